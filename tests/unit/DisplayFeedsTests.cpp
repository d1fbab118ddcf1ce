/*
 * Exercises the code that carries audio data to displays, then the summing of four bands under
 * solo and mute. Feeds take arrays of channel pointers plus a sample count, and readers consume
 * what was stored: taking a peak clears it, and a ring read succeeds only after new samples. The
 * latch and the ring start disabled, so their tests set enabled before expecting data. The mixer
 * test is run once for each row of a table of solo and mute flags.
 */
#include "dsp/BandMixer.h"
#include "dsp/DisplayFeeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
}

TEST (PeakLevel, SkipsNaNAndReportsNothingForInfinity)
{
    const std::vector<float> plain { 0.1f, -0.7f, 0.3f };
    const std::vector<float> withNaN { 0.1f, kNaN, -0.4f, kNaN };
    const std::vector<float> withInf { 0.1f, -kInf, 0.2f };

    // The peak is a magnitude, so -0.7 counts as 0.7. NaN samples are passed over one by one, but
    // a single infinity voids the whole chunk, giving 0 rather than 0.2.
    EXPECT_EQ (peakLevel (plain.data(), 3), 0.7f);
    EXPECT_EQ (peakLevel (withNaN.data(), 4), 0.4f);
    EXPECT_EQ (peakLevel (withInf.data(), 3), 0.0f);
    EXPECT_EQ (peakLevel (plain.data(), 0), 0.0f);
}

TEST (PeakLatch, KeepsTheLargestPeakUntilTaken)
{
    PeakLatch latch;
    std::vector<float> left { 0.2f, -0.5f }, right { 0.1f, 0.05f };
    const float* stereo[] = { left.data(), right.data() };

    latch.push (stereo, 2, 2);
    EXPECT_EQ (latch.takeLeft(), 0.0f) << "disabled feeds write nothing";

    latch.enabled = true;
    latch.push (stereo, 2, 2);
    // The new contents have the same length, so the vectors keep their storage and the pointers in
    // stereo see them. Left now peaks at 0.3, below the held 0.5, while right rises from 0.1 to
    // 0.6.
    left = { 0.3f, 0.0f };
    right = { 0.6f, 0.0f };
    latch.push (stereo, 2, 2);

    EXPECT_EQ (latch.takeLeft(), 0.5f);
    EXPECT_EQ (latch.takeRight(), 0.6f);
    // Taking a peak resets that channel, so a second take without a push reads 0.
    EXPECT_EQ (latch.takeLeft(), 0.0f);

    const std::vector<float> broken { 0.9f, kInf };
    const float* brokenChannels[] = { broken.data(), broken.data() };
    latch.push (brokenChannels, 2, 2);
    EXPECT_EQ (latch.takeLeft(), 0.0f) << "a chunk holding infinity leaves the peaks unchanged";

    const float* mono[] = { left.data() };
    latch.push (mono, 1, 2);
    EXPECT_EQ (latch.takeLeft(), 0.3f);
    EXPECT_EQ (latch.takeRight(), 0.3f);
}

TEST (AnalyserRing, ReadsTheLatestSamplesAcrossTheCounterWrap)
{
    AnalyserRing ring;
    ring.enabled = true;

    // Start 1000 samples before the 32-bit counter wraps and write 6000 samples of a ramp.
    const std::uint32_t start = 0xFFFFFFFFu - 999u;
    ring.setPosition (start);

    std::vector<float> left (6000), right (6000);
    for (int i = 0; i < 6000; ++i)
    {
        // Left i and right i + 2 average to i + 1, so the newest stored value is 5999 + 1 = 6000.
        left[(size_t) i] = (float) i;
        right[(size_t) i] = (float) i + 2.0f;
    }

    const float* channels[] = { left.data(), right.data() };
    for (int offset = 0; offset < 6000; offset += 1500)
    {
        // The first chunk straddles the wrap, with 1000 samples before it and 500 after.
        const float* chunk[] = { channels[0] + offset, channels[1] + offset };
        ring.push (chunk, 2, 1500);
    }

    // Unsigned addition wraps as the counter does, so both sides equal 5000.
    EXPECT_EQ (ring.getWriteIndex(), start + 6000u);

    std::vector<float> latest ((size_t) AnalyserRing::kReadLength);
    ASSERT_TRUE (ring.readLatest (latest.data()));
    EXPECT_FALSE (ring.readLatest (latest.data())) << "nothing new since the last read";

    // The mean of left and right, oldest first, continuous across the wrap.
    for (int i = 0; i < AnalyserRing::kReadLength; ++i)
        ASSERT_EQ (latest[(size_t) i], (float) (6000 - AnalyserRing::kReadLength + i) + 1.0f) << i;
}

TEST (AnalyserRing, DisabledRingKeepsItsContentAndMonoFeedsTheChannel)
{
    AnalyserRing ring;
    std::vector<float> samples (100, 0.5f);
    const float* mono[] = { samples.data() };

    ring.push (mono, 1, 100);
    EXPECT_EQ (ring.getWriteIndex(), 0u);

    ring.enabled = true;
    ring.push (mono, 1, 100);
    EXPECT_EQ (ring.getWriteIndex(), 100u);

    std::vector<float> latest ((size_t) AnalyserRing::kReadLength);
    ASSERT_TRUE (ring.readLatest (latest.data()));
    EXPECT_EQ (latest.back(), 0.5f);
    // The 100 pushed samples fill the end of the read, so this is the slot just before them. It
    // reads 0 because the push made while disabled stored nothing.
    EXPECT_EQ (latest[latest.size() - 101], 0.0f);
}

//==============================================================================
struct MixerCase
{
    std::array<bool, 4> solo, mute;
    std::array<float, 4> expected;
};

class BandMixerGains : public ::testing::TestWithParam<MixerCase> {};

TEST_P (BandMixerGains, SumsTheAudibleBands)
{
    const auto& c = GetParam();
    BandMixer mixer;

    for (int b = 0; b < 4; ++b)
    {
        mixer.setSolo (b, c.solo[(size_t) b]);
        mixer.setMute (b, c.mute[(size_t) b]);
    }

    // Band b carries 10^b, so the sum shows which bands are in it.
    BandMixer::BandBuffers bands;
    for (int b = 0; b < 4; ++b)
    {
        bands[(size_t) b].setSize (2, 1);
        bands[(size_t) b].setSample (0, 0, std::pow (10.0f, (float) b));
        // The right channel is the negated left, so swapped or mixed channels would show up.
        bands[(size_t) b].setSample (1, 0, -std::pow (10.0f, (float) b));
    }

    float left = 0.0f, right = 0.0f;
    mixer.sumStereo (bands, &left, &right, 1);

    float expected = 0.0f;
    for (int b = 0; b < 4; ++b)
        expected += c.expected[(size_t) b] * std::pow (10.0f, (float) b);

    EXPECT_EQ (left, expected);
    EXPECT_EQ (right, -expected);
}

// Any solo silences the bands without one, and solo wins over mute: the last row mutes all four
// bands, yet bands 0 and 3 give 1 + 1000 = 1001.
INSTANTIATE_TEST_SUITE_P (BandMixer, BandMixerGains, ::testing::Values (
    MixerCase { { false, false, false, false }, { false, false, false, false }, { 1, 1, 1, 1 } },
    MixerCase { { false, false, false, false }, { true, false, true, false }, { 0, 1, 0, 1 } },
    MixerCase { { false, false, false, false }, { true, true, true, true }, { 0, 0, 0, 0 } },
    MixerCase { { false, true, false, false }, { false, true, false, false }, { 0, 1, 0, 0 } },
    MixerCase { { true, false, false, true }, { true, true, true, true }, { 1, 0, 0, 1 } }));
