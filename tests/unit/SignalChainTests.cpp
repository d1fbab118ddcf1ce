// The chain's frame, verified by its signal: mix, master gains, limiter, bypass, block sizes,
// level compensation, the non-finite guard and the display feeds of a running processor.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace enginetest;

namespace
{
    // The rate most tests prepare with; the ramp lengths below are counted in samples at this
    // rate.
    constexpr double kRate = 48000.0;

    // Length of a ramp in whole samples: 0.02 s gives 960, 0.03 s gives 1440.
    int rampSamples (double seconds) { return (int) std::floor (seconds * kRate); }
}

//==============================================================================
TEST (SignalChain, MixDoesNotChangeAnUnsaturatedSignal)
{
    const auto input = noise (2, 24000);

    // Oversampled, the dry path passes an oversampler of the same kind as the bands: equal up to
    // rounding, since the bands are oversampled one by one and the dry path as their sum.
    for (int oversampling : { 0, 1, 2 })
    {
        juce::AudioBuffer<float> reference;

        // Mix 1 must come first, since its output becomes the reference for the other two.
        for (float mix : { 1.0f, 0.5f, 0.0f })
        {
            Harness h;
            // Without distortion and at default gains the wet signal should equal the dry one, so
            // a difference points to the paths themselves.
            h.set (kDistortionType, distortionNone);
            h.set (kOversampling, (float) oversampling);
            h.set (kMix, mix);
            h.prepare (kRate, 512);
            const auto output = h.run (input, 512);

            if (mix == 1.0f)
            {
                reference = output;
            }
            else if (oversampling == 0)
            {
                // A result of -1 means that no sample differs; without oversampling the paths must
                // agree bit for bit.
                EXPECT_EQ (firstDifference (output, reference), -1) << "Mix " << mix;
            }
            else
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < input.getNumSamples(); ++i)
                        ASSERT_NEAR (output.getSample (ch, i), reference.getSample (ch, i), 1.0e-6f)
                            << "Mix " << mix << ", oversampling " << oversampling << ", sample " << i;
            }
        }
    }
}

TEST (SignalChain, MasterGainsApplyToTheWetSignalOnly)
{
    const auto input = noise (2, 12000);

    // Each render builds its own harness, so no filter or ramp state passes from one setting to
    // the next.
    auto render = [&] (float mix, float preDb, float postDb)
    {
        Harness h;
        h.set (kDistortionType, distortionNone);
        // The limiter is off because +5 dB could push peaks over full scale, and clamping would
        // break the constant ratio checked below.
        h.set (kLimiter, 0.0f);
        h.set (kMix, mix);
        h.set (kMasterGainPre, preDb);
        h.set (kMasterGainPost, postDb);
        h.prepare (kRate, 512);
        return h.run (input, 512);
    };

    // Mix 0: the dry path at unity, whatever the gains.
    EXPECT_EQ (firstDifference (render (0.0f, 12.0f, -7.0f), render (0.0f, 0.0f, 0.0f)), -1);

    // Mix 1: both gains act on the signal, together +5 dB.
    const auto plain = render (1.0f, 0.0f, 0.0f);
    const auto gained = render (1.0f, 12.0f, -7.0f);
    // 12 - 7 = 5 dB, a factor of about 1.778.
    const float expectedGain = std::pow (10.0f, 5.0f / 20.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (gained.getSample (ch, i), plain.getSample (ch, i) * expectedGain, 1.0e-5f) << i;
}

//==============================================================================
struct LimiterCase
{
    // Whether the output is clamped to full scale.
    bool limiterOn;
    // Share of the wet signal. The post gain acts on that share alone, so the mix decides how far
    // the output exceeds full scale.
    float mix;
};

class Limiter : public ::testing::TestWithParam<LimiterCase> {};

// Plays a full-scale sine at 0 dB and at +6 dB post gain. The louder render peaks near 2.0 at mix
// 1 and near 1.5 at mix 0.5, so in both cases the limiter has something to clamp.
TEST_P (Limiter, ClampsAtFullScaleWhenOnAndPassesTheGainWhenOff)
{
    const auto [limiterOn, mix] = GetParam();
    const auto input = sine (2, 9600, 1000.0, kRate, 1.0f);

    auto render = [&] (float postDb, bool& clipped)
    {
        Harness h;
        h.set (kDistortionType, distortionNone);
        h.set (kLimiter, limiterOn ? 1.0f : 0.0f);
        h.set (kMix, mix);
        h.set (kMasterGainPost, postDb);
        h.prepare (kRate, 512);
        auto output = h.run (input, 512);
        // The flag is taken here because the harness, and the processor with it, ends with this
        // lambda.
        clipped = h.processor->outputClipped.exchange (false);
        return output;
    };

    bool clippedAtUnity = true, clippedAtSix = false;
    const auto unity = render (0.0f, clippedAtUnity);
    const auto louder = render (6.0f, clippedAtSix);

    // The clip flag reports the overshoot whether or not the limiter removes it.
    EXPECT_TRUE (clippedAtSix);

    if (limiterOn)
    {
        EXPECT_LE (peakOf (louder), 1.0f);
        // The lower bound shows that peaks are clamped at full scale and the signal is not simply
        // turned down.
        EXPECT_GT (peakOf (louder), 0.999f);
    }
    else
    {
        // The wet part carries the gain: y = (w * g - d) * mix + d.
        const float g = std::pow (10.0f, 6.0f / 20.0f);

        // At unity gain and without distortion, wet and dry are equal, so the unity render serves
        // as both w and d. For d = 0.5 and mix 0.5 the expected value is (0.998 - 0.5) * 0.5 + 0.5
        // = 0.749.
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const float d = unity.getSample (0, i);
            ASSERT_NEAR (louder.getSample (0, i), (d * g - d) * mix + d, 1.0e-5f) << i;
        }

        EXPECT_GT (peakOf (louder), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (SignalChain, Limiter,
                          ::testing::Values (LimiterCase { true, 1.0f }, LimiterCase { false, 1.0f },
                                             LimiterCase { true, 0.5f }, LimiterCase { false, 0.5f }),
                          [] (const auto& caseInfo)
                          {
                              // Test names allow letters, digits and underscores, so the mix is
                              // written as a whole percentage, for example "off_mix50".
                              return std::string (caseInfo.param.limiterOn ? "on" : "off") + "_mix"
                                     + std::to_string ((int) (caseInfo.param.mix * 100.0f));
                          });

TEST (SignalChain, ClipFlagStaysSetUntilTaken)
{
    Harness h;
    h.set (kDistortionType, distortionNone);
    h.set (kMasterGainPost, 6.0f);
    h.prepare (kRate, 512);

    h.run (sine (2, 512, 1000.0, kRate, 1.0f), 512);
    // This quiet run peaks near 0.02 after the gain. It must not clear the flag that the loud run
    // before it has raised.
    h.run (sine (2, 4096, 1000.0, kRate, 0.01f), 512);

    // The first exchange takes the flag and clears it, so the second finds nothing.
    EXPECT_TRUE (h.processor->outputClipped.exchange (false));
    EXPECT_FALSE (h.processor->outputClipped.exchange (false));

    h.run (sine (2, 4096, 1000.0, kRate, 0.01f), 512);
    EXPECT_FALSE (h.processor->outputClipped.load());
}

//==============================================================================
struct BypassCase
{
    int oversampling;
    int numChannels;
    // Chooses between the two ways into bypass: the host calling processBlockBypassed, or the
    // plug-in's own parameter.
    bool fromHost;
};

class Bypass : public ::testing::TestWithParam<BypassCase> {};

// Switches to bypass after 20 blocks and, once the fade is over, requires the exact input shifted
// by the latency. Mix and pre gain are not neutral, so processed signal left in the output would
// show.
TEST_P (Bypass, EndsOnTheInputDelayedByTheReportedLatency)
{
    const auto [oversampling, numChannels, fromHost] = GetParam();

    Harness h (numChannels);
    h.set (kMix, 0.7f);
    h.set (kMasterGainPre, 4.0f);
    h.set (kOversampling, (float) oversampling);
    h.prepare (kRate, 256);

    // Read after the prepare, with the oversampling already chosen, since the comparison below
    // shifts the input by this amount.
    const int latency = h.processor->getLatencySamples();
    EXPECT_EQ (latency > 0, oversampling != 0);

    const int before = 4800, after = 9600;
    const auto input = noise (numChannels, before + after);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < before + after; start += 240)
    {
        // The parameter is set once, just before the first bypassed block, and keeps its value.
        // Host bypass has no such memory and is chosen again for each block below.
        if (start == before && ! fromHost)
            h.set (kBypass, 1.0f);

        // This buffer refers to the memory of output and copies nothing, so processing a block
        // writes its result straight into output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), numChannels, start, 240);

        if (start >= before && fromHost)
            h.processor->processBlockBypassed (block, midi);
        else
            h.processor->processBlock (block, midi);
    }

    // The fade begins at sample 4800 and takes 1440 samples, so exact equality is required from
    // sample 6240 on.
    for (int i = before + rampSamples (0.03); i < before + after; ++i)
        for (int ch = 0; ch < numChannels; ++ch)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << "sample " << i;

    // After a host-bypassed run, too, the flag must not stay set once the call has returned.
    EXPECT_FALSE (h.processor->hostBypassed);
}

INSTANTIATE_TEST_SUITE_P (SignalChain, Bypass,
                          ::testing::Values (BypassCase { 0, 2, false }, BypassCase { 1, 2, false },
                                             BypassCase { 2, 2, false }, BypassCase { 2, 1, false },
                                             BypassCase { 0, 1, true }, BypassCase { 1, 2, true }),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return "oversampling" + std::to_string (c.oversampling) + (c.numChannels == 1 ? "_mono" : "_stereo")
                                     + (c.fromHost ? "_host" : "_parameter");
                          });

// Renders the same second half with and without bypass and rebuilds the fade from the two. The -20
// dB post gain keeps processed signal and input far apart, so an error in the fade is visible.
TEST (SignalChain, BypassFadesLinearlyOverThirtyMilliseconds)
{
    const auto input = noise (2, 9600);

    auto render = [&] (bool bypassHalfWay)
    {
        Harness h;
        h.set (kMasterGainPost, -20.0f);
        h.prepare (kRate, 4800);

        // The first half brings filters and ramps to the same state in both renders, so they
        // differ through the bypass alone.
        h.run (slice (input, 0, 4800), 4800);

        if (bypassHalfWay)
            h.set (kBypass, 1.0f);

        return h.run (slice (input, 4800, 4800), 4800);
    };

    const auto processed = render (false);
    const auto output = render (true);
    const int steps = rampSamples (0.03);

    // Without latency the bypassed signal is the input itself.
    for (int i = 0; i < 4800; ++i)
    {
        // Share of the processed signal: 1 - 1/1440 at the first sample, 0 from sample 1439 on.
        const float b = i < steps ? 1.0f - (float) (i + 1) / (float) steps : 0.0f;
        const float x = input.getSample (0, 4800 + i);
        ASSERT_NEAR (output.getSample (0, i), x + (processed.getSample (0, i) - x) * b, 1.0e-5f) << i;
    }
}

//==============================================================================
struct BlockSizeCase
{
    // Used both as the announced size and as the size of the blocks that are run.
    int blockSize;
    bool everyStage;
};

class BlockSize : public ::testing::TestWithParam<BlockSizeCase> {};

// Compares a render with one in blocks of 512, bit for bit. Ramps, modulation or parameter updates
// that advance per block instead of per sample would move with the block size and fail here.
TEST_P (BlockSize, DoesNotChangeTheOutput)
{
    const auto input = noise (2, 48000, 0.5f);

    auto render = [&] (int blockSize, bool everyStage)
    {
        Harness h;
        h.set (kMix, 0.6f);
        h.set (kMasterGainPre, 3.0f);
        h.set (kMasterGainPost, 2.0f);
        h.set (kOversampling, 1.0f);

        if (everyStage)
        {
            // The first entry names std::pair so that the list has a type; the braces after it are
            // converted to the same pair.
            for (auto [index, value] : { std::pair { kDistortionType, 2.0f }, { kSatMix, 0.7f }, { kFilterType, 4.0f },
                                         { kSpreadHq, 1.0f }, { kSourceMonoBelow, 150.0f }, { kTightHpOn, 1.0f },
                                         { kTightLpOn, 1.0f } })
                h.set (index, value);

            for (int b = 0; b < kNumBands; ++b)
            {
                h.set (kSpread1 + b, 0.4f);
                h.set (kWidth1 + b, 0.6f);
                h.set (bandFxParameterIndex (b, crushMix), 0.5f);
                h.set (bandFxParameterIndex (b, crushSteps), 1.0f);
                h.set (bandFxParameterIndex (b, chorusMix), 0.5f);
                h.set (bandFxParameterIndex (b, chorusTarget), (float) fxAll);
                h.set (bandFxParameterIndex (b, reverbMix), 0.5f);
                // Even bands get position 0 and odd bands position 1, so both places of the reverb
                // are covered in one render.
                h.set (bandFxParameterIndex (b, reverbPosition), (float) (b % 2));
            }
        }

        h.prepare (kRate, blockSize);
        return h.run (input, blockSize);
    };

    const auto [blockSize, everyStage] = GetParam();
    EXPECT_EQ (firstDifference (render (blockSize, everyStage), render (512, everyStage)), -1);
}

// The sizes range from single samples to 4096. 1300 is not a multiple of 512, so its block borders
// fall at places other than those of the reference.
INSTANTIATE_TEST_SUITE_P (SignalChain, BlockSize,
                          ::testing::Values (BlockSizeCase { 1, false }, BlockSizeCase { 32, false },
                                             BlockSizeCase { 1300, false }, BlockSizeCase { 4096, false },
                                             BlockSizeCase { 1, true }, BlockSizeCase { 32, true },
                                             BlockSizeCase { 1300, true }, BlockSizeCase { 4096, true }),
                          [] (const auto& caseInfo)
                          {
                              return std::to_string (caseInfo.param.blockSize) + (caseInfo.param.everyStage ? "_everyStage" : "_frame");
                          });

TEST (SignalChain, BlocksLongerThanAnnouncedAreCutIntoChunks)
{
    const auto input = noise (2, 6000);

    Harness announcedLarge;
    announcedLarge.set (kMix, 0.5f);
    announcedLarge.prepare (kRate, 4096);

    Harness announcedSmall;
    announcedSmall.set (kMix, 0.5f);
    // 64 is announced, yet the capacity is expected to be 512. The 3000-sample blocks below are
    // still longer than that and need at least six chunks, while the other harness was told of
    // blocks up to 4096.
    announcedSmall.prepare (kRate, 64);

    EXPECT_EQ (announcedSmall.processor->chunkCapacity, 512);
    EXPECT_EQ (firstDifference (announcedSmall.run (input, 3000), announcedLarge.run (input, 3000)), -1);
}

TEST (SignalChain, DryPathStartsFromClearedStatesWhenMixLeavesOne)
{
    const auto input = noise (2, 19200);
    const auto last = slice (input, 9600, 9600);

    // Both harnesses share this setup, so the mix at the prepare and the input seen before the
    // last part are what sets them apart.
    auto configure = [] (Harness& h, float mix)
    {
        h.set (kFilterType, (float) FilterFamily::linkwitzRiley);
        h.set (kOversampling, 1.0f);
        h.set (kMix, mix);
        h.prepare (kRate, 480);
    };

    // The dry path runs (Mix 0.5), idles (Mix 1), then runs alone (Mix 0): once the ramp is over
    // only the dry path is heard ...
    Harness switched;
    configure (switched, 0.5f);
    switched.run (slice (input, 0, 4800), 480);
    switched.set (kMix, 1.0f);
    // 4800 samples at Mix 1 outlast the 1440-sample ramp, so the dry path has really stopped
    // before it is needed again.
    switched.run (slice (input, 4800, 4800), 480);
    switched.set (kMix, 0.0f);
    const auto output = switched.run (last, 480);

    // ... and it equals a dry path that never saw the earlier input.
    Harness fresh;
    configure (fresh, 0.0f);
    const auto expected = fresh.run (last, 480);

    // The comparison starts after the ramp. Filter memory kept from the first part would ring on
    // into the output and make the two differ.
    EXPECT_EQ (firstDifference (output, expected, rampSamples (0.03)), -1);
}

TEST (SignalChain, FirstBlockAfterAPrepareStartsAtTheTargets)
{
    const auto input = noise (2, 4800);

    // Values that change between the prepare and the first block take effect without a ramp.
    Harness changedLate;
    // The order matters: here the prepare comes before the changes, in the second harness after
    // them. Equal output from sample 0 on means that no ramp from the old values was heard.
    changedLate.prepare (kRate, 512);
    changedLate.set (kMix, 0.0f);
    changedLate.set (kFilterOrder, 2.0f);

    Harness setEarly;
    setEarly.set (kMix, 0.0f);
    setEarly.set (kFilterOrder, 2.0f);
    setEarly.prepare (kRate, 512);

    EXPECT_EQ (firstDifference (changedLate.run (input, 512), setEarly.run (input, 512)), -1);

    Harness bypassedLate;
    bypassedLate.prepare (kRate, 512);
    bypassedLate.set (kBypass, 1.0f);
    // No oversampling is set and so there is no latency; the output must be the input itself from
    // the first sample, without a fade.
    EXPECT_EQ (firstDifference (bypassedLate.run (input, 512), input), -1);
}

//==============================================================================
TEST (SignalChain, TwelveDbLevelModeDropsButterworthOrderTwoByFourDb)
{
    const auto input = noise (2, 9600);

    auto render = [&] (int family, bool classic)
    {
        Harness h;
        h.set (kDistortionType, distortionNone);
        h.set (kFilterType, (float) family);
        h.set (kFilterOrder, 2.0f);
        // The limiter is off because a clamped peak would no longer keep the fixed ratio between
        // the two modes.
        h.set (kLimiter, 0.0f);
        h.prepare (kRate, 512);

        // This run lets filters and gains settle; its output is not used.
        h.run (input, 512);
        h.processor->classic12Level = classic;
        // The mode is written straight into its field, so the dirty flag is raised with it for the
        // next run to take up the change.
        h.processor->levelCompensationDirty = true;
        return h.run (input, 512);
    };

    const auto standard = render (butterworth, false);
    const auto classicLevel = render (butterworth, true);
    // 4 dB is a factor of about 1.585.
    const float fourDb = std::pow (10.0f, 4.0f / 20.0f);

    // The change ramps over 20 ms, then holds.
    for (int i = rampSamples (0.02); i < input.getNumSamples(); ++i)
        ASSERT_NEAR (standard.getSample (0, i), classicLevel.getSample (0, i) * fourDb, 1.0e-5f) << i;

    // The mode must leave other families alone, so for Bessel the outputs agree from the first
    // sample, with no ramp at all.
    EXPECT_EQ (firstDifference (render (bessel, false), render (bessel, true)), -1);
}

//==============================================================================
TEST (SignalChain, NonFiniteOutputSilencesTheChunkAndTheNextStartsClean)
{
    auto input = noise (2, 4096);
    // Sample 700 lies in the second block of 512, samples 512 to 1023. In a recursive filter one
    // NaN would feed back into all later output unless the states are cleared.
    input.setSample (0, 700, std::numeric_limits<float>::quiet_NaN());

    // The same signal with silence up to the end of the broken chunk: every filter starts from rest.
    auto clean = input;
    clean.clear (0, 1024);

    auto render = [&] (const juce::AudioBuffer<float>& signal)
    {
        Harness h;
        h.set (kDistortionType, distortionNone);
        // At Mix 0.5 the wet and the dry path both run, and with oversampling each has further
        // states that have to be cleared.
        h.set (kMix, 0.5f);
        h.set (kOversampling, 1.0f);
        h.prepare (kRate, 512);
        return h.run (signal, 512);
    };

    const auto output = render (input);
    const auto expected = render (clean);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Both channels must be silent over the whole chunk, although the NaN went into channel 0
        // and came after 188 good samples.
        for (int i = 512; i < 1024; ++i)
            ASSERT_EQ (output.getSample (ch, i), 0.0f) << ch << " " << i;

        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (ch, i)));
    }

    // The clean render reaches sample 1024 after pure silence, so equality from there on proves
    // that the guard put the states back to rest.
    EXPECT_EQ (firstDifference (output, expected, 1024), -1);
}

//==============================================================================
TEST (SignalChain, PeakFeedsReportTheInputAfterItsGainAndTheFinalOutput)
{
    for (int numChannels : { 1, 2 })
    {
        Harness h (numChannels);
        h.set (kMasterGainPre, 6.0f);
        h.set (kBypass, 1.0f);
        h.prepare (kRate, 512);

        auto& processor = *h.processor;
        processor.inputPeaks.enabled = true;
        processor.outputPeaks.enabled = true;

        juce::AudioBuffer<float> input (numChannels, 1024);
        input.clear();
        // The two peaks differ in sign, channel and block. The feed must therefore use absolute
        // values and hold its maximum across both blocks until it is taken.
        input.setSample (0, 100, -0.1f);
        input.setSample (numChannels - 1, 900, 0.2f);

        h.run (input, 512);

        // Bypassed, the output is the input; the input feed sees it after +6 dB.
        const float gain = std::pow (10.0f, 6.0f / 20.0f);
        // In mono both samples land in the one channel, so the larger one, 0.2, is reported for
        // left and right alike.
        const float left = numChannels == 1 ? 0.2f : 0.1f;
        EXPECT_FLOAT_EQ (processor.inputPeaks.takeLeft(), left * gain);
        EXPECT_FLOAT_EQ (processor.inputPeaks.takeRight(), 0.2f * gain);
        EXPECT_FLOAT_EQ (processor.outputPeaks.takeLeft(), left);
        EXPECT_FLOAT_EQ (processor.outputPeaks.takeRight(), 0.2f);
        // Taking a peak resets it, so a second take without new audio gives 0.
        EXPECT_EQ (processor.outputPeaks.takeLeft(), 0.0f);

        // The input peaks were taken above and start from 0, so anything found after this run
        // would have been collected while the feed was off.
        processor.inputPeaks.enabled = false;
        h.run (input, 512);
        EXPECT_EQ (processor.inputPeaks.takeLeft(), 0.0f);
    }
}

TEST (SignalChain, AnalysersTapTheGainedInputAndTheOutput)
{
    Harness h;
    h.set (kMasterGainPre, -6.0f);
    // Bypass makes the output equal to the input, so the two taps differ by the pre gain alone.
    h.set (kBypass, 1.0f);
    h.prepare (kRate, 512);

    auto& processor = *h.processor;
    processor.inputAnalyser.enabled = true;
    processor.outputAnalyser.enabled = true;

    auto input = noise (2, 4096);
    h.run (input, 512);

    std::vector<float> in ((size_t) AnalyserRing::kReadLength), out (in.size());
    ASSERT_TRUE (processor.inputAnalyser.readLatest (in.data()));
    ASSERT_TRUE (processor.outputAnalyser.readLatest (out.data()));

    const float gain = std::pow (10.0f, -6.0f / 20.0f);

    // Position i of each read is paired with input sample i, which relies on the 4096 samples of
    // this run filling the read window from its start. A step of 97 checks 43 of them.
    for (int i = 0; i < 4096; i += 97)
    {
        // The analysers receive the average of both channels, not their sum.
        const float mean = (input.getSample (0, i) + input.getSample (1, i)) * 0.5f;
        EXPECT_FLOAT_EQ (out[(size_t) i], mean);
        EXPECT_NEAR (in[(size_t) i], mean * gain, 1.0e-6f);
    }
}

//==============================================================================
TEST (ParameterDispatch, FirstBlockHandsEveryValueToTheEngine)
{
    Harness h;
    h.set (kMasterGainPost, -6.5f);
    h.set (kLimiter, 0.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // The test makes no prepare call of its own; the first block has to hand over the values by
    // itself.
    h.processor->processBlock (buffer, midi);

    // The processor remembers the last value it passed on for each parameter, so equality with the
    // raw values shows that none was skipped.
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (h.processor->lastParameterValues[(size_t) i], h.processor->rawParameterValues[(size_t) i]->load()) << i;

    EXPECT_FLOAT_EQ (h.processor->outputGain.getGainDb(), -6.5f);
    EXPECT_FALSE (h.processor->outputGain.isLimiterOn());
}

// Sets two known values, sends NaN and both infinities to each parameter, and expects the known
// values to survive.
TEST (ParameterDispatch, NonFiniteValuesAndUnknownIndicesChangeNothing)
{
    VorlithAudioProcessor processor;
    processor.applyParameter (kMasterGainPost, -3.0f);
    processor.applyParameter (kMix, 0.25f);

    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (float value : bad)
    {
        for (int index = 0; index < kNumParameters; ++index)
            processor.applyParameter (index, value);

        // -1 and kNumParameters lie just outside the valid range 0 to kNumParameters - 1.
        processor.applyParameter (-1, 1.0f);
        processor.applyParameter (kNumParameters, 1.0f);
    }

    EXPECT_FLOAT_EQ (processor.outputGain.getGainDb(), -3.0f);
    EXPECT_FLOAT_EQ (processor.mixSmoother.getTargetValue(), 0.25f);
    // This gain is derived from other settings, so a non-finite value accepted elsewhere could
    // surface here.
    EXPECT_TRUE (std::isfinite (processor.levelCompensation.getTargetValue()));
}

TEST (ParameterDispatch, ConvertsValuesForTheStages)
{
    VorlithAudioProcessor processor;

    // One step of the table: the value to apply, the state expected after it, and the text shown
    // on failure.
    struct Case { int index; float value; std::function<bool (const VorlithAudioProcessor&)> check; const char* what; };

    // The steps share one processor, so earlier values stay in force: band 3 is still muted when
    // band 2 is soloed. Band offsets count from 0, so kBandMute1 + 2 is the third band.
    const Case cases[] = {
        { kMasterGainPre,  -20.0f, [] (auto& p) { return std::abs (p.inputGain.getGain() - 0.1f) < 1.0e-6f; }, "dB to gain" },
        { kMasterGainPost,  20.0f, [] (auto& p) { return std::abs (p.outputGain.getGain() - 10.0f) < 1.0e-5f; }, "dB to gain" },
        { kLimiter,          0.49f, [] (auto& p) { return ! p.outputGain.isLimiterOn(); }, "switch below 0.5 is off" },
        { kLimiter,          0.5f,  [] (auto& p) { return p.outputGain.isLimiterOn(); }, "switch at 0.5 is on" },
        { kMix,              1.5f,  [] (auto& p) { return p.mixSmoother.getTargetValue() == 1.0f; }, "mix clamped" },
        { kMix,             -0.5f,  [] (auto& p) { return p.mixSmoother.getTargetValue() == 0.0f; }, "mix clamped" },
        { kBandMute1 + 2,    1.0f,  [] (auto& p) { return p.bandMixer.getGain (2) == 0.0f; }, "mute band 3" },
        { kBandSolo1 + 1,    1.0f,  [] (auto& p) { return p.bandMixer.getGain (1) == 1.0f && p.bandMixer.getGain (0) == 0.0f; }, "solo band 2" },
        { kOversampling,     2.0f,  [] (auto& p) { return p.oversamplingIndex.load() == 0; }, "no oversampling before a prepare" },
    };

    for (const auto& c : cases)
    {
        processor.applyParameter (c.index, c.value);
        EXPECT_TRUE (c.check (processor)) << c.what;
    }
}

//==============================================================================
class LinkwitzRileySum : public ::testing::TestWithParam<int> {};

TEST_P (LinkwitzRileySum, IsFlatThroughTheWholeChain)
{
    // An impulse through the chain; its spectrum between the low and the high cut must be flat,
    // since the Linkwitz-Riley bands add up to an all-pass.
    constexpr int fftOrder = 15;
    // 32768 samples, which puts the spectrum's bins about 1.46 Hz apart at 48 kHz.
    constexpr int length = 1 << fftOrder;

    Harness h;
    h.set (kDistortionType, distortionNone);
    h.set (kFilterType, (float) FilterFamily::linkwitzRiley);
    h.set (kFilterOrder, (float) GetParam());
    // No overlap, so neighbouring bands meet at one shared frequency; the flat sum depends on
    // that.
    h.set (kOverlap, 0.0f);
    h.set (kFreq1 + 1, 145.0f);
    h.set (kFreq1 + 2, 816.0f);
    h.set (kFreq1 + 3, 4095.0f);
    h.prepare (kRate, 512);

    juce::AudioBuffer<float> impulse (2, length);
    impulse.clear();
    // A single sample of 1 has a magnitude of 1 at all frequencies, so the spectrum of the output
    // is directly the response of the chain, and 0 dB means unity gain.
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);

    const auto response = h.run (impulse, 512);

    // The transform works in place and needs twice its length as room, though only the first half
    // holds input.
    std::vector<float> spectrum (2 * length, 0.0f);
    std::copy (response.getReadPointer (0), response.getReadPointer (0) + length, spectrum.begin());
    juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (spectrum.data());

    // Well inside the low cut (25 Hz) and the high cut (22 kHz), whose own slopes are not part of the sum.
    for (int bin = 0; bin < length / 2; ++bin)
    {
        const double frequency = bin * kRate / length;
        // The range checked contains the crossovers at 816 and 4095 Hz, where an error in phase or
        // level between bands would show as a dip or a bump.
        if (frequency < 400.0 || frequency > 5000.0)
            continue;

        ASSERT_NEAR (juce::Decibels::gainToDecibels (spectrum[(size_t) bin]), 0.0f, 0.05f) << frequency << " Hz";
    }
}

// Linkwitz-Riley filters are two equal Butterworth filters in series, so their orders are even.
INSTANTIATE_TEST_SUITE_P (SignalChain, LinkwitzRileySum, ::testing::Values (2, 4, 6, 8));
