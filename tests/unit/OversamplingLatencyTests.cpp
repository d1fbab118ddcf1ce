// Oversampling, latency and the stereo stage inside a running processor: the latency the host is
// told, the bypass aligned to it, the dry path matched to the oversampled bands, and recovery of
// the stereo stage after a non-finite chunk.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
    /** Counts the latency changes the processor reports to its host. */
    struct LatencyListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // JUCE sets latencyChanged only when setLatencySamples gets a new value, so setting the
        // same latency again does not count.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyReports;
        }

        int latencyReports = 0;
    };

    // Energy of a - b relative to the energy of b, in dB, over all channels from sample start on.
    // b is the reference and must not be silent there, since its level is the divisor. An error of
    // one millionth of b's amplitude gives -120 dB.
    double rmsDifferenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start)
    {
        double difference = 0.0, level = 0.0;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = start; i < a.getNumSamples(); ++i)
            {
                const double d = (double) a.getSample (ch, i) - b.getSample (ch, i);
                difference += d * d;
                level += (double) b.getSample (ch, i) * b.getSample (ch, i);
            }
        // The floor keeps the logarithm finite when both buffers are identical.
        return 10.0 * std::log10 (std::max (difference, 1.0e-300) / level);
    }
}

//==============================================================================
struct LatencyCase
{
    double rate;
    // 0 is off; 1 and 2 select oversamplers[0] and oversamplers[1].
    int oversampling;
    bool spreadHq;
    int expected;   // what JUCE 7.0.5's polyphase IIR oversampler reports, plus the spread delay
};

class Latency : public ::testing::TestWithParam<LatencyCase> {};

// Checks three figures against the table: the sum of the parts, the processor's own total and the
// latency the host reads. At 48000 Hz with choice 2 and the spread on, that is 6 + 240 = 246. The
// spread delay corresponds to 5 ms: 240 samples at 48000 Hz, and 220.5 at 44100 Hz, where 221 is
// expected.
TEST_P (Latency, IsTheOversamplerPlusTheSpreadDelay)
{
    const auto c = GetParam();
    Harness h;
    h.set (kOversampling, (float) c.oversampling);
    h.set (kSpreadHq, c.spreadHq ? 1.0f : 0.0f);
    h.prepare (c.rate, 512);

    // The oversampler gives its latency as a floating-point number, so it is rounded to whole
    // samples. Choice 0 has no oversampler, and the index below it would be out of range.
    const int oversampler = c.oversampling == 0 ? 0 : (int) std::lround (h.processor->oversamplers[(size_t) c.oversampling - 1]->getLatencyInSamples());
    EXPECT_EQ (oversampler + (c.spreadHq ? StereoStage::hqLengthFor (c.rate) : 0), c.expected);
    EXPECT_EQ (h.processor->getTotalLatencySamples(), c.expected);
    EXPECT_EQ (h.processor->getLatencySamples(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (OversamplingLatency, Latency, ::testing::Values (
    LatencyCase { 48000.0, 0, false, 0 },
    LatencyCase { 48000.0, 1, false, 4 },
    LatencyCase { 48000.0, 2, false, 6 },
    LatencyCase { 48000.0, 0, true, 240 },
    LatencyCase { 48000.0, 2, true, 246 },
    LatencyCase { 44100.0, 0, true, 221 },
    LatencyCase { 44100.0, 1, true, 225 }));

// Separates the total the processor works with, which changes inside processBlock, from the
// latency the host is told, which changes only when the pending asynchronous update is delivered.
TEST (OversamplingLatency, ChangesReachTheHostOnceFromTheMessageThread)
{
    Harness h;
    h.prepare (48000.0, 256);
    LatencyListener listener;
    h.processor->addListener (&listener);

    const auto input = noise (2, 2048);

    // Oversampling during playback: the chain uses the new latency at once, the host learns it once.
    h.set (kOversampling, 2.0f);
    h.run (input, 256);
    EXPECT_EQ (h.processor->getTotalLatencySamples(), 6);
    EXPECT_EQ (listener.latencyReports, 0);
    // Delivers a pending update right here, so the test needs no running message loop. With
    // nothing pending the call does nothing, as the second one shows.
    h.processor->handleUpdateNowIfNeeded();
    EXPECT_EQ (h.processor->getLatencySamples(), 6);
    EXPECT_EQ (listener.latencyReports, 1);
    h.processor->handleUpdateNowIfNeeded();
    EXPECT_EQ (listener.latencyReports, 1);

    // Two changes before the message arrives give one report of their sum.
    h.set (kSpreadHq, 1.0f);
    h.run (input, 256);
    h.set (kOversampling, 1.0f);
    h.run (input, 256);
    h.processor->handleUpdateNowIfNeeded();
    // The total went from 6 to 246 and then to 244 (4 + 240); the host never sees the 246.
    EXPECT_EQ (h.processor->getLatencySamples(), 244);
    EXPECT_EQ (listener.latencyReports, 2);

    // A change and its undoing before delivery report nothing.
    h.set (kSpreadHq, 0.0f);
    h.run (input, 256);
    h.set (kSpreadHq, 1.0f);
    h.run (input, 256);
    h.processor->handleUpdateNowIfNeeded();
    // The total went from 244 to 4 and back, so the delivered value equals the one the host
    // already has.
    EXPECT_EQ (listener.latencyReports, 2);

    // A repeated prepare with an unchanged latency tells the host nothing either.
    h.prepare (48000.0, 256);
    EXPECT_EQ (listener.latencyReports, 2);

    h.processor->removeListener (&listener);
}

TEST (OversamplingLatency, ChoiceBeforeTheFirstPrepareWaitsForIt)
{
    Harness h;
    h.set (kOversampling, 2.0f);
    // Audio runs here before any prepare: the choice must stay pending, with index and latency at
    // 0, until prepare applies it.
    h.run (noise (2, 512), 512);
    EXPECT_EQ (h.processor->oversamplingIndex.load(), 0);
    EXPECT_EQ (h.processor->getTotalLatencySamples(), 0);

    h.prepare (48000.0, 512);
    EXPECT_EQ (h.processor->oversamplingIndex.load(), 2);
    EXPECT_EQ (h.processor->getLatencySamples(), 6);
}

TEST (OversamplingLatency, BypassStaysAlignedWithTheHighQualitySpread)
{
    for (int numChannels : { 2, 1 })
    {
        Harness h (numChannels);
        h.set (kOversampling, 2.0f);
        h.set (kSpreadHq, 1.0f);
        h.set (kSpread1, 1.0f);
        h.set (kSpreadAmount, 1.0f);
        h.prepare (48000.0, 480);
        ASSERT_EQ (h.processor->getLatencySamples(), 246);

        const auto input = noise (numChannels, 48000);
        // Starts as a copy of the input and is processed in place, which leaves the input
        // untouched for the comparison.
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += 480)
        {
            // Bypass comes on after 20 blocks, when the 246 samples of delay have long been filled
            // with signal.
            if (start == 9600)
                h.set (kBypass, 1.0f);
            // Refers to the samples of output without copying them, so processBlock writes
            // straight into it.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), numChannels, start, 480);
            h.processor->processBlock (block, midi);
        }

        // Three blocks after the switch are left out to let it settle. From then on each sample
        // must equal the input 246 samples earlier exactly, so a bypass that is off by one sample
        // fails.
        for (int i = 9600 + 1440; i < input.getNumSamples(); ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - 246)) << i;
    }
}

//==============================================================================
TEST (OversamplingLatency, DryPathMatchesTheOversampledBands)
{
    // Nothing saturates: Mix 0.5 must null against Mix 1, so dry and wet carry the same filtering.
    const auto input = noise (2, 24000, 0.25f, 3);

    for (auto [oversampling, spreadHq] : { std::pair { 1, false }, std::pair { 2, false }, std::pair { 2, true } })
    {
        juce::AudioBuffer<float> outputs[2];

        // Pass 0 is fully wet and is the reference; pass 1 mixes in half of the dry path. Each
        // pass builds its own Harness, so no filter state carries over.
        for (int m = 0; m < 2; ++m)
        {
            Harness h;
            h.set (kDistortionType, distortionNone);
            h.set (kOversampling, (float) oversampling);
            h.set (kSpreadHq, spreadHq ? 1.0f : 0.0f);
            h.set (kMix, m == 0 ? 1.0f : 0.5f);
            h.prepare (48000.0, 512);
            outputs[m] = h.run (input, 512);
        }

        // The first 4800 samples, 100 ms, are skipped as start-up. A dry path with another delay
        // or phase would cancel parts of the wet signal and lift the difference far above -120 dB.
        EXPECT_LT (rmsDifferenceDb (outputs[1], outputs[0], 4800), -120.0) << oversampling << " " << spreadHq;
    }
}

TEST (OversamplingLatency, DryPathPassesTheTightFiltersAllPass)
{
    // Tight filters on while no band distorts: every band and the dry path pass the same all-pass,
    // so Mix 0.5 still nulls against Mix 1, in both slopes and with oversampling.
    const auto input = noise (2, 24000, 0.25f, 4);

    for (float slope : { 0.0f, 1.0f })
    {
        juce::AudioBuffer<float> outputs[3];

        // Pass 0 is wet with the tight filters on, pass 1 is half dry with them on, and pass 2 is
        // half dry with them off. Passes 0 and 1 must match, while pass 2 must differ.
        for (int m = 0; m < 3; ++m)
        {
            Harness h;
            h.set (kDistortionType, distortionNone);
            h.set (kOversampling, 1.0f);
            h.set (kTightHpOn, m < 2 ? 1.0f : 0.0f);
            h.set (kTightLpOn, m < 2 ? 1.0f : 0.0f);
            h.set (kTightHpSlope, slope);
            h.set (kTightLpSlope, slope);
            h.set (kMix, m == 0 ? 1.0f : 0.5f);
            h.prepare (48000.0, 512);
            outputs[m] = h.run (input, 512);
        }

        EXPECT_LT (rmsDifferenceDb (outputs[1], outputs[0], 4800), -120.0) << "slope " << slope;

        // The all-pass is really there: it turns the phase against the filters switched off.
        EXPECT_GT (rmsDifferenceDb (outputs[2], outputs[0], 4800), -40.0) << "slope " << slope;
    }
}

TEST (OversamplingLatency, SatMixZeroEqualsNoSaturationWhenOversampled)
{
    const auto input = noise (2, 12000, 0.5f, 5);
    juce::AudioBuffer<float> outputs[2];

    for (int m = 0; m < 2; ++m)
    {
        Harness h;
        h.set (kOversampling, 1.0f);
        h.set (kDistortionType, m == 0 ? (float) distortionHardClip : (float) distortionNone);
        h.set (kSatMix, m == 0 ? 0.0f : 1.0f);
        // The high pre-gain drives the bands into the clipper, so any clipped signal leaking past
        // a Sat Mix of 0 would show.
        for (int b = 0; b < kNumBands; ++b)
            h.set (kBandGainPre1 + b, 12.0f);
        h.prepare (48000.0, 512);
        outputs[m] = h.run (input, 512);
    }

    // -1 means that no sample differs: the two runs must be identical, not just close.
    EXPECT_EQ (firstDifference (outputs[0], outputs[1]), -1);
}

TEST (OversamplingLatency, SwitchingFactorsWhilePlayingStaysClean)
{
    Harness h;
    h.set (kDistortionType, distortionSoft);
    h.prepare (48000.0, 256);

    const auto input = noise (2, 256);
    for (int round = 0; round < 12; ++round)
    {
        // Cycles through 0, 1 and 2 four times, including the jump from 2 back to 0. Each run is a
        // single block, so the new factor must be in use within that block.
        h.set (kOversampling, (float) (round % 3));
        const auto output = h.run (input, 256);
        // The finite check is needed beside the peak limit, because a peak search can pass over
        // NaN while an RMS sum carries it through.
        EXPECT_TRUE (output.getMagnitude (0, 256) < 2.0f && std::isfinite (output.getRMSLevel (0, 0, 256)));
        EXPECT_EQ (h.processor->oversamplingIndex.load(), round % 3);
    }
}

//==============================================================================
TEST (StereoChain, WidthZeroMakesLeftEqualRight)
{
    Harness h;
    // Every band has to be narrowed: one band left wide would keep the channels apart.
    for (int b = 0; b < kNumBands; ++b)
        h.set (kWidth1 + b, 0.0f);
    h.set (kDistortionType, distortionSat4);
    h.prepare (48000.0, 512);

    const auto output = h.run (noise (2, 9600), 512);
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << i;
}

TEST (StereoChain, ChunkAfterANonFiniteOneIsAudibleWithSpreadOn)
{
    for (bool hq : { false, true })
    {
        Harness h;
        h.set (kSpread1, 1.0f);
        h.set (kSpreadAmount, 1.0f);
        h.set (kSpreadHq, hq ? 1.0f : 0.0f);
        h.set (kLimiter, 0.0f);
        h.prepare (48000.0, 512);

        h.run (noise (2, 4096), 512);

        auto bad = noise (2, 512);
        bad.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        const auto silenced = h.run (bad, 512);
        // One NaN in the left channel silences the whole chunk on both channels.
        EXPECT_EQ (silenced.getMagnitude (0, 512), 0.0f);

        // Every later chunk plays again (after the high-quality delay has refilled).
        const auto after = h.run (noise (2, 4096, 0.25f, 9), 512);
        // With high quality on, the 240 samples of delay refill within the first 512, so skipping
        // one chunk is enough.
        const int from = hq ? 512 : 0;
        EXPECT_GT (after.getRMSLevel (0, from, 4096 - from), 0.05f) << "hq " << hq;
        EXPECT_GT (after.getRMSLevel (1, from, 4096 - from), 0.05f) << "hq " << hq;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                ASSERT_TRUE (std::isfinite (after.getSample (ch, i)));
    }
}

TEST (StereoChain, SpreadAmountScalesEveryBandsSpread)
{
    // A centred input stays centred without spread; the amount alone decides whether it spreads.
    auto input = noise (2, 9600);
    // Copies left into right, so any difference at the output comes from the spread.
    input.copyFrom (1, 0, input, 0, 0, 9600);

    for (float amount : { 0.0f, 0.5f })
    {
        Harness h;
        for (int b = 0; b < kNumBands; ++b)
            h.set (kSpread1 + b, 1.0f);
        h.set (kSpreadAmount, amount);
        h.prepare (48000.0, 512);
        const auto output = h.run (input, 512);

        double side = 0.0;
        // Only the second half is summed, which keeps the start-up out; dividing by 4800 below
        // gives the mean difference per sample.
        for (int i = 4800; i < 9600; ++i)
            side += std::abs ((double) output.getSample (0, i) - output.getSample (1, i));

        if (amount == 0.0f)
        {
            // Exactly 0: with no amount the channels must stay identical even though each band has
            // its spread on.
            EXPECT_EQ (side, 0.0);
        }
        else
        {
            EXPECT_GT (side / 4800.0, 0.01);
        }
    }
}
