// Stereo stage: width, spread, mono below and the high-quality delay, checked by their signals.

#include <gtest/gtest.h>
#include "dsp/StereoStage.h"

#include <complex>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int kChunk = 256;

    /** Four stereo bands of independent noise, chunk by chunk. */
    struct Signal
    {
        // The seed is fixed, so signals of equal length and seed hold the same noise and a failure
        // can be repeated.
        explicit Signal (int lengthIn, unsigned seed = 1) : length (lengthIn)
        {
            std::mt19937 random (seed);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
            for (auto& band : bands)
                for (auto& channel : band)
                {
                    channel.resize ((size_t) length);
                    for (auto& x : channel)
                        x = noise (random);
                }
            for (auto& channel : dry)
            {
                channel.resize ((size_t) length);
                for (auto& x : channel)
                    x = noise (random);
            }
        }

        int length;
        std::array<std::array<std::vector<float>, 2>, 4> bands;
        std::array<std::vector<float>, 2> dry;
    };

    /** Runs the stage over the whole signal in chunks, bands then dry path, as the chain does. */
    Signal run (StereoStage& stage, const Signal& input, const std::array<std::vector<float>, 4>* feeds = nullptr,
                int chunk = kChunk)
    {
        // The copy gives the output its sizes. The dry path is then processed in place inside it,
        // while the bands pass through the buffers and are written back.
        Signal output = input;
        std::array<juce::AudioBuffer<float>, 4> buffers;
        for (auto& buffer : buffers)
            buffer.setSize (2, chunk);

        for (int start = 0; start < input.length; start += chunk)
        {
            // The last chunk may be short: 3000 samples in chunks of 257 leave 173 for the
            // twelfth.
            const int n = std::min (chunk, input.length - start);
            for (size_t b = 0; b < 4; ++b)
                for (int ch = 0; ch < 2; ++ch)
                    buffers[b].copyFrom (ch, 0, input.bands[b][(size_t) ch].data() + start, n);

            // Stays null for a band without a feed. A feed must be as long as the signal, since it
            // is read at the same offset.
            const float* feedPointers[4] {};
            if (feeds != nullptr)
                for (size_t b = 0; b < 4; ++b)
                    if (! (*feeds)[b].empty())
                        feedPointers[b] = (*feeds)[b].data() + start;

            stage.processBands (buffers.data(), n, feedPointers);
            stage.processDryStereo (output.dry[0].data() + start, output.dry[1].data() + start, n);

            for (size_t b = 0; b < 4; ++b)
                for (int ch = 0; ch < 2; ++ch)
                    std::copy (buffers[b].getReadPointer (ch), buffers[b].getReadPointer (ch) + n,
                               output.bands[b][(size_t) ch].data() + start);
        }

        return output;
    }

    std::unique_ptr<StereoStage> makeStage (double rate)
    {
        auto stage = std::make_unique<StereoStage>();
        stage->setSampleRate (rate);
        return stage;
    }

    /** The complex amplitude of a sine at the given frequency over samples [from, from + count). */
    std::complex<double> toneAt (const std::vector<double>& x, double frequency, double rate, int from, int count)
    {
        // The phase runs on the absolute index i, not on i - from, so two signals measured over
        // the same window can be compared in phase. The window should hold whole cycles. The sum
        // for a sine of amplitude A has magnitude A * count / 2, hence the factor at the end.
        std::complex<double> sum;
        for (int i = from; i < from + count; ++i)
            sum += x[(size_t) i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency * i / rate);
        return sum * (2.0 / count);
    }
}

TEST (StereoStage, NeutralSettingsLeaveEverythingBitIdentical)
{
    auto stage = makeStage (48000.0);
    const Signal input (4 * kChunk);
    const auto output = run (*stage, input);

    EXPECT_EQ (output.bands, input.bands);
    EXPECT_EQ (output.dry, input.dry);
}

TEST (StereoStage, WidthZeroMakesEveryBandMono)
{
    auto stage = makeStage (48000.0);
    for (int b = 0; b < 4; ++b)
        stage->setBandWidth (0.0f, b);

    const Signal input (4 * kChunk);
    const auto output = run (*stage, input);

    for (size_t b = 0; b < 4; ++b)
        for (size_t i = 0; i < (size_t) input.length; ++i)
        {
            // The check starts at sample 0, so a width set before the first chunk has to apply
            // without a ramp. For 0.4 and -0.2 both sides become 0.1, give or take rounding.
            ASSERT_EQ (output.bands[b][0][i], output.bands[b][1][i]);
            ASSERT_NEAR (output.bands[b][0][i], (input.bands[b][0][i] + input.bands[b][1][i]) * 0.5f, 1.0e-7);
        }
}

TEST (StereoStage, HighQualityDelaysEveryPathByItsLength)
{
    // The lengths equal 5 ms rounded to whole samples: 44100 * 0.005 = 220.5 gives 221, and 48000
    // * 0.005 = 240.
    for (auto [rate, expectedLength] : { std::pair { 44100.0, 221 }, std::pair { 48000.0, 240 } })
    {
        auto stage = makeStage (rate);
        stage->setHighQuality (true);
        ASSERT_EQ (stage->getHqLength(), expectedLength);

        const Signal input (8 * kChunk);
        const auto output = run (*stage, input);

        for (size_t i = 0; i < (size_t) input.length; ++i)
        {
            // The delay starts out empty, so silence comes first. The conditional also keeps i -
            // expectedLength from wrapping round, as both are unsigned.
            const bool before = i < (size_t) expectedLength;
            for (size_t b = 0; b < 4; ++b)
                for (size_t ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (output.bands[b][ch][i], before ? 0.0f : input.bands[b][ch][i - (size_t) expectedLength]);
            for (size_t ch = 0; ch < 2; ++ch)
                ASSERT_EQ (output.dry[ch][i], before ? 0.0f : input.dry[ch][i - (size_t) expectedLength]);
        }

        // Both mono paths, in uneven pieces.
        auto mono = input.dry[0];
        auto dryMono = input.dry[1];
        for (int start = 0; start < input.length; start += 100)
        {
            const int n = std::min (100, input.length - start);
            stage->delayMono (mono.data() + start, n);
            stage->delayDryMono (dryMono.data() + start, n);
        }
        // The stage has already run the stereo paths and is not reset, so the first samples may be
        // old content; the check starts where the new input must appear.
        for (size_t i = (size_t) expectedLength; i < (size_t) input.length; ++i)
        {
            ASSERT_EQ (mono[i], input.dry[0][i - (size_t) expectedLength]);
            ASSERT_EQ (dryMono[i], input.dry[1][i - (size_t) expectedLength]);
        }
    }
}

TEST (StereoStage, MonoPathsPassUnchangedInStandardQuality)
{
    auto stage = makeStage (48000.0);
    // These settings would change a stereo signal; the mono paths have to ignore them. Both calls
    // below work in place on the same vector.
    stage->setBandWidth (0.2f, 0);
    stage->setBandSpread (1.0f, 1);
    std::vector<float> mono (300, 0.25f), original = mono;
    stage->delayMono (mono.data(), 300);
    stage->delayDryMono (mono.data(), 300);
    EXPECT_EQ (mono, original);
}

TEST (StereoStage, HighQualityShapesLikeStandardQualityDelayed)
{
    // Width and source mono below without spread: the high quality output is the standard one,
    // delayed by the high-quality length.
    const Signal input (8 * kChunk);
    Signal outputs[2] { input, input };

    for (bool hq : { false, true })
    {
        auto stage = makeStage (48000.0);
        stage->setBandWidth (0.3f, 1);
        stage->setSourceMonoBelow (300.0f);
        stage->setHighQuality (hq);
        outputs[hq ? 1 : 0] = run (*stage, input);
    }

    // Must match the high-quality length at the 48 kHz used above.
    const size_t delay = 240;
    for (size_t b = 0; b < 4; ++b)
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = delay; i < (size_t) input.length; ++i)
                ASSERT_NEAR (outputs[1].bands[b][ch][i], outputs[0].bands[b][ch][i - delay], 1.0e-6) << b << " " << ch << " " << i;
}

TEST (StereoStage, HighQualitySpreadIsTheSameForEveryChunkSize)
{
    // The spread FIR runs over blocks of samples; where the chunks cut them must not matter.
    const Signal input (3000, 7);
    std::array<std::vector<float>, 4> feeds;
    // Band index 2 gets a feed; the other vectors stay empty and are passed as null, so one render
    // covers bands with and without a feed.
    feeds[2] = input.dry[0];

    auto render = [&] (int chunk)
    {
        // A new stage for each render, so that no filter state or ramp position carries over from
        // one chunk size to the next.
        auto stage = makeStage (44100.0);
        stage->setHighQuality (true);
        stage->setSourceMonoBelow (80.0f);
        for (int b = 0; b < 4; ++b)
        {
            stage->setBandSpread (0.25f * (float) (b + 1), b);
            stage->setBandWidth (0.6f, b);
        }
        return run (*stage, input, &feeds, chunk);
    };

    // Chunks of one sample are the reference. Equality with the other sizes is exact, so a ramp
    // that advanced per chunk rather than per sample would fail.
    const auto reference = render (1);
    for (int chunk : { 2, 3, 63, 64, 65, 257, 3000 })
    {
        const auto output = render (chunk);
        EXPECT_EQ (output.bands, reference.bands) << chunk;
        EXPECT_EQ (output.dry, reference.dry) << chunk;
    }
}

TEST (StereoStage, SpreadIsAQuadratureCopyInBothQualities)
{
    // A mono tone with full spread: the side signal is the tone turned by 90 degrees, at the level
    // of the mid signal times the mono-below high-pass, in both qualities alike.
    const double rate = 48000.0;
    const int length = 48000;

    for (double frequency : { 500.0, 2000.0, 8000.0 })
    {
        std::complex<double> ratio[2];

        for (bool hq : { false, true })
        {
            auto stage = makeStage (rate);
            // 20 Hz is the lowest setting, so the high-pass hardly changes tones from 500 Hz up
            // and the ratio can be near 1.
            stage->setMonoBelow (20.0f);
            stage->setBandSpread (1.0f, 2);
            stage->setHighQuality (hq);

            Signal input (length);
            for (size_t i = 0; i < (size_t) length; ++i)
                input.bands[2][0][i] = input.bands[2][1][i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / rate);

            const auto output = run (*stage, input);
            std::vector<double> mid ((size_t) length), side ((size_t) length);
            for (size_t i = 0; i < (size_t) length; ++i)
            {
                mid[i] = 0.5 * (output.bands[2][0][i] + output.bands[2][1][i]);
                side[i] = 0.5 * (output.bands[2][0][i] - output.bands[2][1][i]);
            }

            // Leaves out the first half second with its ramps and filter start-up. The 24000
            // samples left hold whole cycles of the tested tones, 250 at 500 Hz, as toneAt needs.
            const int from = length / 2, count = length / 2;
            // Dividing side by mid removes any delay or phase the two share, so the high-quality
            // delay drops out and both qualities can be compared.
            ratio[hq ? 1 : 0] = toneAt (side, frequency, rate, from, count) / toneAt (mid, frequency, rate, from, count);
        }

        for (auto r : ratio)
        {
            EXPECT_NEAR (std::abs (r), 1.0, 0.02) << frequency;
            // Accepts a turn either way; +90 and -90 degrees lie 180 apart, which the last check
            // would catch.
            EXPECT_NEAR (std::abs (std::arg (r)), juce::MathConstants<double>::halfPi, 0.03) << frequency;
        }

        // The same side of the image: both turn the tone the same way.
        EXPECT_NEAR (std::arg (ratio[0]), std::arg (ratio[1]), 0.05) << frequency;
    }
}

TEST (StereoStage, SpreadOnOneBandKeepsTheOtherBandsAlignedWithTheDryPath)
{
    for (bool hq : { false, true })
    {
        auto stage = makeStage (44100.0);
        stage->setBandSpread (0.8f, 0);
        stage->setHighQuality (hq);

        Signal input (8 * kChunk);
        // Band index 3, which has no spread of its own, and the dry path get the same input, so a
        // difference between their outputs means misaligned paths.
        input.dry[0] = input.bands[3][0];
        input.dry[1] = input.bands[3][1];
        const auto output = run (*stage, input);

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < (size_t) input.length; ++i)
                ASSERT_NEAR (output.bands[3][ch][i], output.dry[ch][i], 1.0e-6) << hq << " " << i;

        // The direct path only changes phase: the band's energy stays.
        double in = 0.0, out = 0.0;
        // Skips the first 1024 samples. Input and output are summed over the same indices although
        // the output may be delayed, hence the tolerance of 10 percent.
        for (size_t i = 4 * kChunk; i < (size_t) input.length; ++i)
        {
            in += (double) input.bands[3][0][i] * input.bands[3][0][i];
            out += (double) output.bands[3][0][i] * output.bands[3][0][i];
        }
        EXPECT_NEAR (out / in, 1.0, 0.1);
    }
}

TEST (StereoStage, SpreadRampsInLinearlyOver30ms)
{
    // With a spread feed that is a constant tone, the spread's level grows linearly over 30 ms.
    const double rate = 48000.0;
    auto stage = makeStage (rate);
    stage->setMonoBelow (20.0f);
    stage->setBandSpread (1.0f, 0);

    const int length = 8 * kChunk;
    // With the bands silent, what comes out is the spread alone. The 2048 samples cover the ramp
    // and the late window, which ends at 1840.
    Signal input (length);
    for (auto& band : input.bands)
        for (auto& channel : band)
            std::fill (channel.begin(), channel.end(), 0.0f);

    std::array<std::vector<float>, 4> feeds;
    feeds[0].resize ((size_t) length);
    for (size_t i = 0; i < (size_t) length; ++i)
        feeds[0][i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * (double) i / rate);

    const auto output = run (*stage, input, &feeds);

    // The spread is scaled by both ramps (spread and compensation), each linear over 1440 samples.
    const int steps = (int) (0.03 * rate);
    // 3000 Hz repeats every 16 samples, so the 16-sample window around 360 spans a full cycle and
    // catches a peak. A quarter of the way in, both ramps are at 0.25 and their product is 0.0625.
    // The late window starts 200 samples after the ramps have ended.
    double early = 0.0, late = 0.0;
    for (int i = steps / 4 - 8; i < steps / 4 + 8; ++i)
        early = std::max (early, (double) std::abs (output.bands[0][0][(size_t) i]));
    for (int i = steps + 200; i < steps + 400; ++i)
        late = std::max (late, (double) std::abs (output.bands[0][0][(size_t) i]));

    EXPECT_NEAR (late, 1.0, 0.05);
    EXPECT_NEAR (early, 0.0625, 0.01);
    EXPECT_EQ (output.bands[0][0][(size_t) length - 1], -output.bands[0][1][(size_t) length - 1]);
}

TEST (StereoStage, SettingsAreLimited)
{
    auto stage = makeStage (44100.0);
    stage->setMonoBelow (5.0f);
    EXPECT_EQ (stage->getMonoBelowHz(), 20.0f);
    stage->setMonoBelow (30000.0f);
    EXPECT_FLOAT_EQ (stage->getMonoBelowHz(), 0.49f * 44100.0f);
    // Below its range this setting reads back as 0, where the other mono-below is raised to 20.
    stage->setSourceMonoBelow (19.0f);
    EXPECT_EQ (stage->getSourceMonoBelowHz(), 0.0f);
    // Value and band index are both limited: 3.0 becomes 1.0 and index 7 becomes 3; below, index
    // -2 becomes 0.
    stage->setBandSpread (3.0f, 7);
    EXPECT_EQ (stage->getSpreadTarget (3), 1.0f);
    stage->setBandWidth (-1.0f, -2);
    EXPECT_EQ (stage->getWidth (0), 0.0f);

    EXPECT_EQ (StereoStage::hqLengthFor (44100.0), 221);
    EXPECT_EQ (StereoStage::hqLengthFor (48000.0), 240);
    EXPECT_EQ (StereoStage::hqLengthFor (88200.0), 441);
    // 5 ms would be 5 samples here; the length is held at 8.
    EXPECT_EQ (StereoStage::hqLengthFor (1000.0), 8);
    EXPECT_EQ (StereoStage().getHqLength(), 221);
}
