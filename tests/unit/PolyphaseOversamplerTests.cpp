// The SIMD oversampler against juce::dsp::Oversampling with the same settings (polyphase IIR,
// maximum quality, integer latency): same latency, and bit-identical oversampled and output samples
// over blocks of many sizes, through silence and tiny levels, a NaN, and a reset.

#include <gtest/gtest.h>

#include "dsp/PolyphaseOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
    // Copying the bytes is the defined way to see a float's bits; reading it through an integer
    // pointer would break the aliasing rules.
    std::uint32_t bits (float x)
    {
        std::uint32_t b;
        std::memcpy (&b, &x, sizeof b);
        return b;
    }

    /** Bit-identical, or both NaN. */
    bool same (float a, float b)
    {
        // Comparing bits is stricter than ==, as it tells 0 from -0. NaNs are let through with
        // different bits, because which payload comes out of a calculation is not fixed.
        return bits (a) == bits (b) || (std::isnan (a) && std::isnan (b));
    }

    struct OversamplerCase
    {
        int channels;      // the oversampler's channel count
        int active;        // channels passed to each call
        // The factor is 2 to this power, so 1 means 2x and 2 means 4x.
        int factorLog2;
    };

    class PolyphaseOversamplerNull : public ::testing::TestWithParam<OversamplerCase> {};
}

// Feeds the same input to both oversamplers, compares the high-rate samples, changes them in the
// same way, then compares the output after filtering down. The filters keep state between blocks,
// so one early difference can show up in later blocks as well.
TEST_P (PolyphaseOversamplerNull, MatchesJuceBitForBit)
{
    const auto c = GetParam();
    constexpr int kMaxBlock = 512;

    PolyphaseOversampler ours (c.channels, c.factorLog2);
    ours.initProcessing (kMaxBlock);

    // Built for the active channels only, while ours is built for the full count. Cases such as 6
    // of 8 therefore also show that unused channels don't disturb the used ones.
    juce::dsp::Oversampling<float> reference ((size_t) c.active, (size_t) c.factorLog2,
                                              juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    reference.initProcessing (kMaxBlock);

    ASSERT_EQ (bits (ours.getLatencyInSamples()), bits (reference.getLatencyInSamples()));
    ASSERT_EQ ((size_t) ours.getOversamplingFactor(), reference.getOversamplingFactor());

    // Each case gets its own seed: 8 channels, 8 active and power 2 give 1234 + 80 + 24 + 2 =
    // 1340.
    std::mt19937 random (1234u + (unsigned) (c.channels * 10 + c.active * 3 + c.factorLog2));
    std::uniform_real_distribution<float> level (-1.0f, 1.0f);

    // Each side needs its own buffers because the output is written over the input.
    std::vector<std::vector<float>> oursIo ((size_t) c.active, std::vector<float> (kMaxBlock));
    std::vector<std::vector<float>> referenceIo ((size_t) c.active, std::vector<float> (kMaxBlock));
    std::vector<float*> oursPointers, referencePointers;
    for (int ch = 0; ch < c.active; ++ch)
    {
        oursPointers.push_back (oursIo[(size_t) ch].data());
        referencePointers.push_back (referenceIo[(size_t) ch].data());
    }

    // The largest size equals kMaxBlock, and the small and odd ones leave remainders that don't
    // fill a SIMD register.
    const int blockSizes[] = { 1, 7, 64, 3, 512, 33, 2, 5, 128, 1, 255, 4, 511 };
    size_t mismatches = 0;

    // The second pass repeats everything after a reset, which must clear the NaN left by the
    // first.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int round = 0; round < 6; ++round)
        {
            for (const int n : blockSizes)
            {
                // Rounds: noise, silence (states decay through the flush threshold), noise with a NaN.
                for (int ch = 0; ch < c.active; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        // Rounds 0 and 3 are full-level noise, and 1, 2 and 4 stay silent. Round 5
                        // is noise around 1e-6, with a NaN at sample 16 of the 33-sample block on
                        // the first channel.
                        float x = 0.0f;
                        if (round % 3 == 0)
                            x = level (random);
                        else if (round == 5 && i == n / 2 && n == 33 && ch == 0)
                            x = std::numeric_limits<float>::quiet_NaN();
                        else if (round == 5)
                            x = 1.0e-6f * level (random);

                        oursIo[(size_t) ch][(size_t) i] = referenceIo[(size_t) ch][(size_t) i] = x;
                    }

                ours.processSamplesUp (oursPointers.data(), c.active, n);
                // Refers to the reference buffers without copying, so filtering down later writes
                // the result back into them.
                juce::dsp::AudioBlock<float> block (referencePointers.data(), (size_t) c.active, (size_t) n);
                auto up = reference.processSamplesUp (block);

                // Something nonlinear at the high rate, the same on both sides.
                const int upLength = n * ours.getOversamplingFactor();
                ASSERT_EQ ((size_t) upLength, up.getNumSamples());

                for (int ch = 0; ch < c.active; ++ch)
                {
                    // Both pointers lead into the oversamplers' own buffers; what is written there
                    // is what gets filtered down.
                    float* a = ours.getOversampledChannel (ch);
                    float* b = up.getChannelPointer ((size_t) ch);

                    for (int i = 0; i < upLength; ++i)
                    {
                        // Counted and checked once at the end, so a difference doesn't produce a
                        // message for every sample. The comparison comes before tanh, which could
                        // hide small differences.
                        mismatches += same (a[i], b[i]) ? 0u : 1u;
                        a[i] = std::tanh (2.0f * a[i]);
                        b[i] = std::tanh (2.0f * b[i]);
                    }
                }

                ours.processSamplesDown (oursPointers.data(), c.active, n);
                reference.processSamplesDown (block);

                for (int ch = 0; ch < c.active; ++ch)
                    for (int i = 0; i < n; ++i)
                        mismatches += same (oursIo[(size_t) ch][(size_t) i], referenceIo[(size_t) ch][(size_t) i]) ? 0u : 1u;
            }
        }

        // The NaN stays in JUCE's delay states until a reset; both start over cleanly after one.
        ours.reset();
        // Both have to be reset at the same point, or their filter states would differ in the next
        // pass.
        reference.reset();
    }

    EXPECT_EQ (mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P (PolyphaseOversampler, PolyphaseOversamplerNull, ::testing::Values (
    OversamplerCase { 8, 8, 1 },
    OversamplerCase { 8, 8, 2 },
    OversamplerCase { 2, 2, 1 },
    OversamplerCase { 2, 2, 2 },
    OversamplerCase { 8, 4, 2 },
    OversamplerCase { 8, 6, 1 },
    OversamplerCase { 2, 1, 2 }),
    [] (const ::testing::TestParamInfo<OversamplerCase>& param)
    {
        // The case with 8 channels, 6 active and power 1 is named "2x_6of8Channels".
        const auto& c = param.param;
        return std::to_string (1 << c.factorLog2) + "x_" + std::to_string (c.active) + "of" + std::to_string (c.channels) + "Channels";
    });

TEST (PolyphaseOversampler, LatencyIsWholeAtBothFactors)
{
    // What JUCE 7.0.5 reports for these filters with integer latency.
    EXPECT_EQ (PolyphaseOversampler (8, 1).getLatencyInSamples(), 4.0f);
    // Compared without a tolerance, so a latency that is only close to a whole number fails.
    EXPECT_EQ (PolyphaseOversampler (2, 2).getLatencyInSamples(), 6.0f);
}
