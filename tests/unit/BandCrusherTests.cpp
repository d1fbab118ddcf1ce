/*
 * Checks a BandCrusher on its own against a simple model of it: drive, clip, round to steps, undo
 * the drive, and hold values over a period when downsampling. makeCrusher gives a fully wet
 * crusher with its drive already settled, and processMono runs a vector through it in place.
 * Expected values are computed separately from the same input, with roundHalfAway for the steps.
 * Hold counter, held values, envelope and ramps survive from call to call, and several tests
 * depend on that or read them directly.
 */
#include <gtest/gtest.h>

#include "dsp/BandCrusher.h"

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;

    // The amplitude decides whether a test stays below the clip level of 1 or goes past it, as 1.5
    // and 2.0 do.
    std::vector<float> noise (int length, float amplitude, unsigned seed = 1)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
        std::vector<float> samples ((size_t) length);

        for (auto& s : samples)
            s = distribution (generator);

        return samples;
    }

    std::vector<float> sine (int length, double frequency, float amplitude)
    {
        std::vector<float> samples ((size_t) length);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / kRate);

        return samples;
    }

    struct CrushSettings
    {
        // Tests fill these by position and may leave off the tail, so the order and the defaults
        // both matter.
        float bits = 24.0f;
        float downsample = 1.0f;
        float driveDb = 0.0f;
        bool raw = false;
        bool follow = false;
    };

    BandCrusher makeCrusher (const CrushSettings& settings)
    {
        BandCrusher crusher;
        crusher.prepare (kRate);
        crusher.setBits (settings.bits);
        crusher.setDownsample (settings.downsample);
        crusher.setDrive (settings.driveDb);
        // Without this the drive would still be on its 1440-sample ramp and the steps, which
        // depend on the gain, would shift from sample to sample.
        crusher.snapDrive();
        crusher.setRawDownsample (settings.raw);
        crusher.setFollowSteps (settings.follow);
        crusher.setMix (1.0f, true);
        return crusher;
    }

    void processMono (BandCrusher& crusher, std::vector<float>& samples)
    {
        float* channels[] = { samples.data() };
        crusher.process (channels, 1, (int) samples.size());
    }

    // Nearest integer with halves away from zero, independent of the crusher's own rounding.
    double roundHalfAway (double v)
    {
        // For -0.5 this gives -floor(1.0) = -1, whereas floor(v + 0.5) alone would give 0.
        return v < 0.0 ? -std::floor (-v + 0.5) : std::floor (v + 0.5);
    }
}

TEST (BandCrusher, IdleMixLeavesAudioAndStateUntouchedButAdvancesDrive)
{
    BandCrusher crusher;
    crusher.prepare (kRate);
    // Following is on, so an envelope that stays at 0 below shows the idle path really skips the
    // follower.
    crusher.setFollowSteps (true);
    crusher.setDrive (20.0f);

    auto input = noise (1000, 0.9f);
    auto samples = input;
    processMono (crusher, samples);

    EXPECT_EQ (samples, input);
    EXPECT_EQ (crusher.holdCounter, 0);
    EXPECT_EQ (crusher.envelope, 0.0f);
    EXPECT_TRUE (crusher.drive.isSmoothing());   // 1000 of 1440 ramp samples gone

    // These bring the total to 1500 samples, past the 1440 of the ramp.
    std::vector<float> more (500, 0.0f);
    processMono (crusher, more);
    EXPECT_FALSE (crusher.drive.isSmoothing());
    // 20 dB is a gain of 10.
    EXPECT_FLOAT_EQ (crusher.drive.getCurrentValue(), 10.0f);
}

TEST (BandCrusher, FixedStepsQuantiseTheClippedDrivenInput)
{
    struct Case { CrushSettings settings; double clipLevel; double step; };

    // With gain g, the output clips at 1 / g and moves in steps of 1 / (2^(bits - 1) * g). For 4
    // bits at 6 dB, g is about 1.995, so the step is about 0.0627.
    const Case cases[] = {
        { { 24.0f, 1.0f, 0.0f }, 1.0, std::ldexp (1.0, -23) },
        { { 1.0f, 1.0f, 0.0f }, 1.0, 1.0 },
        { { 24.0f, 1.0f, 20.0f }, 0.1, std::ldexp (1.0, -23) / 10.0 },
        { { 4.0f, 1.0f, 6.0f }, 1.0 / std::pow (10.0, 0.3), 1.0 / (8.0 * std::pow (10.0, 0.3)) },
    };

    // The peak of 1.5 lies above each clip level, so the limit is exercised as well as the steps.
    const auto input = noise (4000, 1.5f);

    for (const auto& c : cases)
    {
        auto crusher = makeCrusher (c.settings);
        auto samples = input;
        processMono (crusher, samples);

        for (size_t i = 0; i < input.size(); ++i)
        {
            const double clipped = juce::jlimit (-c.clipLevel, c.clipLevel, (double) input[i]);
            // With the 4-bit case an input of 0.3 is about 4.79 steps, which rounds to 5 and gives
            // about 0.313.
            const double expected = roundHalfAway (clipped / c.step) * c.step;
            ASSERT_NEAR (samples[i], expected, 1.0e-5 * c.clipLevel) << "bits " << c.settings.bits << " sample " << i;
        }
    }
}

TEST (BandCrusher, OneBitGivesOnlyMinusOneZeroOrOne)
{
    auto crusher = makeCrusher ({ 1.0f, 1.0f, 0.0f });

    // Covers both sides of the half-step, the exact halves, which go away from zero, and inputs
    // beyond the clip.
    std::vector<float> samples = { 0.49f, -0.49f, 0.5f, -0.5f, 0.51f, 2.0f, -3.0f, 0.0f };
    const std::vector<float> expected = { 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 0.0f };
    processMono (crusher, samples);
    EXPECT_EQ (samples, expected);

    auto noisy = noise (10000, 2.0f);
    processMono (crusher, noisy);
    // The set treats -0 and +0 as one value, so the sign of a zero does not matter here.
    const std::set<float> values (noisy.begin(), noisy.end());
    EXPECT_EQ (values, (std::set<float> { -1.0f, 0.0f, 1.0f }));
}

TEST (BandCrusher, RawHoldsTheFirstSampleOfEachPeriod)
{
    for (int factor : { 1, 4, 7, 40 })
    {
        auto crusher = makeCrusher ({ 8.0f, (float) factor, 0.0f, true });
        // The three extra samples end the input inside a period for the factors above 3, so an
        // unfinished hold is checked too.
        const auto input = noise (40 * factor + 3, 0.9f);
        auto samples = input;
        processMono (crusher, samples);

        for (size_t i = 0; i < input.size(); ++i)
        {
            // With factor 4, sample 9 belongs to the period starting at 8 and must repeat the
            // value taken there.
            const auto first = (i / (size_t) factor) * (size_t) factor;
            const double expected = roundHalfAway (128.0 * input[first]) / 128.0;
            ASSERT_FLOAT_EQ (samples[i], (float) expected) << "factor " << factor << " sample " << i;
        }
    }
}

TEST (BandCrusher, SmoothHoldsEachPeriodsMeanFromItsLastSample)
{
    for (int factor : { 2, 4, 13 })
    {
        auto crusher = makeCrusher ({ 8.0f, (float) factor, 0.0f, false });
        const auto input = noise (30 * factor, 0.9f);
        auto samples = input;
        processMono (crusher, samples);

        for (size_t i = 0; i < input.size(); ++i)
        {
            // The value changes on the last sample of a period and holds through the next period.
            const auto periodEnd = ((i + 1) / (size_t) factor) * (size_t) factor;   // one past the last finished period
            // Stays 0 until a period has finished. With factor 4, samples 0 to 2 are silent, 3 to
            // 6 carry the mean of 0 to 3, and 7 switches to the mean of 4 to 7.
            double expected = 0.0;

            if (periodEnd > 0)
            {
                double sum = 0.0;
                for (size_t p = periodEnd - (size_t) factor; p < periodEnd; ++p)
                    sum += input[p];

                expected = roundHalfAway (128.0 * sum / factor) / 128.0;
            }

            ASSERT_NEAR (samples[i], expected, 1.0e-6) << "factor " << factor << " sample " << i;
        }
    }
}

TEST (BandCrusher, RawAndSmoothAgreeWithoutDownsampling)
{
    const auto input = noise (3000, 1.2f);
    // With a period of one sample its mean is the sample itself, so both modes must agree to the
    // bit, even with drive and clipping.
    auto raw = makeCrusher ({ 6.0f, 1.0f, 12.0f, true });
    auto smooth = makeCrusher ({ 6.0f, 1.0f, 12.0f, false });
    auto a = input, b = input;
    processMono (raw, a);
    processMono (smooth, b);
    EXPECT_EQ (a, b);
}

TEST (BandCrusher, FollowingStepsRaiseQuietMaterialUpToHundredTimes)
{
    // A steady sine of peak 0.05 is raised about 10 times: 3 bits give steps of 1 / (4 k) in the output.
    {
        auto crusher = makeCrusher ({ 3.0f, 1.0f, 0.0f, false, true });
        auto samples = sine (48000, 997.0, 0.05f);
        processMono (crusher, samples);

        float smallestStep = 1.0f;
        // Skips the first half second so that the follower has settled. The smallest non-zero
        // output is then one step, about 0.025.
        for (size_t i = 24000; i < samples.size(); ++i)
            if (samples[i] != 0.0f)
                smallestStep = std::min (smallestStep, std::abs (samples[i]));

        EXPECT_NEAR (smallestStep, 1.0f / (4.0f * 10.0f), 0.02f / 40.0f);
    }

    // A near-silent sine is raised by the cap of 100 only.
    {
        auto crusher = makeCrusher ({ 8.0f, 1.0f, 0.0f, false, true });
        auto samples = sine (4800, 997.0, 1.0e-4f);
        processMono (crusher, samples);
        const auto peak = *std::max_element (samples.begin(), samples.end());
        // Raised by 100 the peak is 0.01, or 1.28 steps of 1 / 128, which rounds to one step;
        // undoing the factor gives 1 / 12800.
        EXPECT_FLOAT_EQ (peak, 1.0f / (128.0f * 100.0f));

        auto fixed = makeCrusher ({ 8.0f, 1.0f, 0.0f, false, false });
        auto plain = sine (4800, 997.0, 1.0e-4f);
        processMono (fixed, plain);
        // Without the raise the peak is only 0.0128 of a step and rounds to silence.
        EXPECT_EQ (*std::max_element (plain.begin(), plain.end()), 0.0f);
    }
}

TEST (BandCrusher, FollowingStepsLeaveLoudMaterialAsFixed)
{
    // Starting on a peak, so the follower sits at 0.5 or more from the first sample on.
    std::vector<float> input (9600);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.8f * (float) std::cos (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / kRate);

    // Peaks of the rectified 440 Hz tone are about 55 samples apart, far less than the 7200 of the
    // release, so the follower hardly drops between them and the steps stay as fixed.
    auto follow = makeCrusher ({ 5.0f, 3.0f, 0.0f, false, true });
    auto fixed = makeCrusher ({ 5.0f, 3.0f, 0.0f, false, false });
    auto a = input, b = input;
    processMono (follow, a);
    processMono (fixed, b);
    EXPECT_EQ (a, b);
}

TEST (BandCrusher, FollowerReleasesWithA150msTimeConstant)
{
    auto crusher = makeCrusher ({ 24.0f, 1.0f, 0.0f, false, true });
    // One sample for the impulse and 7200 zeros, which is exactly one time constant of release at
    // 48 kHz.
    std::vector<float> samples (1 + (size_t) (0.15 * kRate), 0.0f);
    samples[0] = 0.8f;
    processMono (crusher, samples);
    // The expectation also requires the follower to jump to 0.8 on the impulse itself.
    EXPECT_NEAR (crusher.envelope, 0.8 * std::exp (-1.0), 1.0e-3);
}

TEST (BandCrusher, NewDownsampleRestartsThePeriodButKeepsTheHeldValue)
{
    auto crusher = makeCrusher ({ 8.0f, 20.0f, 0.0f, false });
    // Exactly one period, so its mean reaches the output only on the last sample.
    std::vector<float> first (20, 0.5f);
    processMono (crusher, first);
    EXPECT_FLOAT_EQ (first.back(), 0.5f);

    crusher.setDownsample (10.0f);
    std::vector<float> second (10, -0.25f);
    processMono (crusher, second);

    // The old 0.5 is held for nine samples until the new ten-sample period completes on the tenth.
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ (second[(size_t) i], 0.5f) << i;

    EXPECT_FLOAT_EQ (second[9], -0.25f);
}

TEST (BandCrusher, ResetClearsTheHeldValues)
{
    auto crusher = makeCrusher ({ 8.0f, 4.0f, 0.0f, false });
    std::vector<float> loud (8, 0.5f);
    processMono (crusher, loud);
    crusher.reset();

    std::vector<float> next (4, 0.5f);
    processMono (crusher, next);
    // If the held value survived the reset, the first three samples would be 0.5; the fourth is
    // the mean of the new period.
    EXPECT_EQ (next, (std::vector<float> { 0.0f, 0.0f, 0.0f, 0.5f }));
}

TEST (BandCrusher, ChannelCountsZeroToThree)
{
    const auto left = noise (64, 0.9f, 1), right = noise (64, 0.9f, 2), third = noise (64, 0.9f, 3);

    // Two channels are held on the same samples, each from its own input.
    auto stereo = makeCrusher ({ 8.0f, 4.0f, 0.0f, true });
    auto mono = makeCrusher ({ 8.0f, 4.0f, 0.0f, true });
    auto l = left, r = right, t = third, m = right;
    float* three[] = { l.data(), r.data(), t.data() };
    stereo.process (three, 3, 64);
    processMono (mono, m);
    EXPECT_EQ (r, m);
    EXPECT_EQ (t, third);

    // No channel: audio untouched, counter and ramps advance as in a real call.
    auto idle = makeCrusher ({ 8.0f, 4.0f, 0.0f, true });
    idle.setMix (0.5f, false);
    idle.process (nullptr, 0, 7);
    // Seven samples at a period of four leave the counter at 7 - 4 = 3.
    EXPECT_EQ (idle.holdCounter, 3);
    EXPECT_TRUE (idle.mix.isSmoothing());
}

TEST (BandCrusher, MixRampsOver30ms)
{
    auto crusher = makeCrusher ({ 1.0f, 1.0f, 0.0f });
    // makeCrusher leaves the mix at 1, so it is first snapped to 0 to give the ramp its full
    // length.
    crusher.setMix (0.0f, true);
    crusher.setMix (1.0f, false);

    const int ramp = (int) std::floor (0.03 * kRate);
    std::vector<float> samples ((size_t) ramp + 10, 0.25f);   // crushed to 0 at one bit
    processMono (crusher, samples);

    // The crushed signal is 0, so the output is just the dry share, 0.25 * (1 - mix), and shows
    // the ramp directly.
    for (int i = 0; i < ramp; ++i)
        ASSERT_NEAR (samples[(size_t) i], 0.25f * (1.0f - (float) (i + 1) / (float) ramp), 1.0e-5f) << i;

    EXPECT_EQ (samples.back(), 0.0f);
}

TEST (BandCrusher, SplitCallsMatchOneCall)
{
    const auto input = noise (2000, 0.7f);
    auto whole = makeCrusher ({ 5.5f, 7.0f, 9.0f, false, true });
    auto split = makeCrusher ({ 5.5f, 7.0f, 9.0f, false, true });
    // The drive glides from 9 to 30 dB during the run, so the ramp has to continue across the
    // cuts.
    whole.setDrive (30.0f);
    split.setDrive (30.0f);

    auto a = input, b = input;
    processMono (whole, a);

    // Sizes run 1, 4, 13, 40, 24 and so on, so cuts fall inside the seven-sample periods and test
    // the carried sum and counter.
    for (int start = 0, size = 1; start < (int) b.size(); start += size, size = size * 3 % 97 + 1)
    {
        float* channels[] = { b.data() + start };
        split.process (channels, 1, std::min (size, (int) b.size() - start));
    }

    EXPECT_EQ (a, b);
}
