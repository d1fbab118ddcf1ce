// Tight filters: responses of the Linkwitz-Riley stages at the band edges, the shared all-pass
// phase of idle bands and the dry path, and click-free switching.

#include <gtest/gtest.h>
#include "dsp/FilterDesign.h"
#include "dsp/TightFilters.h"

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    // The expected magnitudes, the test tones and the scalar reference are all computed for this
    // rate, so the filters under test must be prepared with it too.
    constexpr double kRate = 48000.0;
    constexpr int kChunk = 256;
    const float kLower[4] { 25.0f, 200.0f, 1000.0f, 5000.0f };
    const float kUpper[4] { 200.0f, 1000.0f, 5000.0f, 15000.0f };

    /** Linkwitz-Riley magnitude of order n after the bilinear transform pre-warped at the cutoff. */
    double lrMagnitude (double frequency, double cutoff, int order, bool highPass)
    {
        // r is the frequency ratio after warping. At the cutoff r = 1 and both responses are 0.5,
        // which is -6 dB; high-pass and low-pass magnitudes add up to 1 at any frequency.
        const double r = std::tan (juce::MathConstants<double>::pi * frequency / kRate)
                         / std::tan (juce::MathConstants<double>::pi * cutoff / kRate);
        const double p = std::pow (r, order);
        return highPass ? p / (1.0 + p) : 1.0 / (1.0 + p);
    }

    // Runs a TightFilters in mono, chunk by chunk. The filter state lives on between calls of
    // run(), so a long signal can be fed in pieces, and a test may change the modes or the active
    // flags between calls.
    struct Rig
    {
        TightFilters tight;
        std::array<juce::AudioBuffer<float>, 4> bands;
        juce::AudioBuffer<float> dry { 1, kChunk };
        bool active[4] {};

        Rig (int hpMode, int lpMode, std::array<bool, 4> activeBands)
        {
            for (size_t b = 0; b < 4; ++b)
            {
                bands[b].setSize (1, kChunk);
                active[b] = activeBands[b];
            }
            // Modes go in before prepare, but the edges and active flags arrive with the first
            // update, so the start of the output may not have settled; level measurements skip it.
            tight.setModes (hpMode, lpMode);
            tight.prepare (kRate, kChunk);
        }

        /** Feeds the same signal to every band and to the dry path; returns band outputs and dry. */
        std::array<std::vector<float>, 5> run (const std::vector<float>& input)
        {
            std::array<std::vector<float>, 5> out;
            for (auto& o : out)
                o.resize (input.size());

            for (size_t start = 0; start < input.size(); start += kChunk)
            {
                const int n = (int) std::min ((size_t) kChunk, input.size() - start);
                for (size_t b = 0; b < 4; ++b)
                    bands[b].copyFrom (0, 0, input.data() + start, n);
                dry.copyFrom (0, 0, input.data() + start, n);

                // The update comes before the processing of each chunk, which is how a change of
                // the active flags between two runs gets through.
                tight.update (kLower, kUpper, active);
                tight.processBands (bands.data(), 1, n);
                float* dryChannel = dry.getWritePointer (0);
                tight.processDry (&dryChannel, 1, n);

                for (size_t b = 0; b < 4; ++b)
                    std::copy (bands[b].getReadPointer (0), bands[b].getReadPointer (0) + n, out[b].data() + start);
                std::copy (dryChannel, dryChannel + n, out[4].data() + start);
            }
            return out;
        }
    };

    std::vector<float> sine (double frequency, int length, double amplitude = 0.5)
    {
        std::vector<float> x ((size_t) length);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / kRate));
        return x;
    }

    // Correlates the output from the given sample on with a complex sine and returns the
    // amplitude, so a sine of 0.5 gives 0.5. The window needs whole cycles: one second at 48 kHz
    // fits any whole number of hertz.
    double levelOf (const std::vector<float>& y, double frequency, int from)
    {
        std::complex<double> sum;
        const int count = (int) y.size() - from;
        for (int i = from; i < (int) y.size(); ++i)
            sum += (double) y[(size_t) i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency * i / kRate);
        return std::abs (sum) * 2.0 / count;
    }
}

TEST (TightFilters, ResponsesAtTheBandEdgesInBothSlopes)
{
    // Band 2 (index 1) distorts: high-pass below 200 Hz and low-pass above 1 kHz.
    for (int mode : { 1, 2 })
    {
        // Mode 1 is order 4 with the cutoffs a factor of 4 outside the band, mode 2 order 8 with a
        // factor of 2: 50 and 4000 Hz against 100 and 2000 Hz. The loss at the edge is nearly the
        // same, as 4^4 = 2^8 = 256 gives 256 / 257, about -0.03 dB.
        const int order = mode == 2 ? 8 : 4;
        const double divisor = mode == 2 ? 2.0 : 4.0;
        const double hpCutoff = 200.0 / divisor, lpCutoff = 1000.0 * divisor;

        for (double frequency : { hpCutoff / 2.0, hpCutoff, 200.0, 1000.0, lpCutoff, lpCutoff * 2.0 })
        {
            Rig rig (mode, mode, { false, true, false, false });
            const auto out = rig.run (sine (frequency, 96000));
            const double expected = lrMagnitude (frequency, hpCutoff, order, true) * lrMagnitude (frequency, lpCutoff, order, false);

            EXPECT_NEAR (juce::Decibels::gainToDecibels (levelOf (out[1], frequency, 48000) / 0.5),
                         juce::Decibels::gainToDecibels (expected), 0.05) << "mode " << mode << " at " << frequency;

            // Idle bands only change phase.
            EXPECT_NEAR (levelOf (out[3], frequency, 48000), 0.5, 0.5e-3) << frequency;
        }
    }
}

TEST (TightFilters, IdleBandsAndTheDryPathShareTheAllPass)
{
    Rig rig (2, 1, { false, true, true, false });
    std::vector<float> noise (20000);
    juce::Random random (7);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;

    const auto out = rig.run (noise);
    // Equality is exact because an idle band and the dry path must do the same arithmetic on the
    // same input. Band index 1 is active and has to differ.
    EXPECT_EQ (out[0], out[4]);
    EXPECT_EQ (out[3], out[4]);
    EXPECT_NE (out[1], out[4]);

    // Band 1 never gets a high-pass and band 4 never a low-pass.
    EXPECT_FALSE (TightFilters::stageOwner (0) == 0 || TightFilters::stageOwner (1) == 0 || TightFilters::stageOwner (2) == 0);
    // Stages 0 to 2 are the high-passes and 3 to 5 the low-passes; owners count from 0.
    for (int s = 3; s < 6; ++s)
        EXPECT_NE (TightFilters::stageOwner (s), 3);
}

TEST (TightFilters, CutoffsAreHeldInRange)
{
    TightFilters tight;
    tight.setModes (1, 1);
    tight.prepare (kRate, kChunk);
    // The edges are picked to hit the limits: lower[1] = 30 gives 7.5 and upper[2] = 6000 gives
    // 24000, both out of range, while upper[1] = 1000 gives 4000. The outermost edges, 10 and
    // 22000, drive no stage.
    const float lower[4] { 10.0f, 30.0f, 1000.0f, 5000.0f };
    const float upper[4] { 30.0f, 1000.0f, 6000.0f, 22000.0f };
    const bool active[4] { true, true, true, true };
    tight.update (lower, upper, active);

    EXPECT_EQ (tight.getCutoff (0), 10.0);          // 30 / 4 raised to 10 Hz
    EXPECT_EQ (tight.getCutoff (5), 0.45 * kRate);  // 6000 * 4 held at 0.45 x rate
    EXPECT_EQ (tight.getCutoff (4), 4000.0);
}

TEST (TightFilters, SwitchingDoesNotClick)
{
    Rig rig (0, 0, { false, true, false, false });
    // 150 Hz repeats every 320 samples, so the 10240 samples hold exactly 32 cycles. The loop
    // below replays them four times, and a join out of phase would count as a click.
    const auto input = sine (150.0, 40 * kChunk);

    double steadyStep = 0.0;
    for (size_t i = 1; i < input.size(); ++i)
        steadyStep = std::max (steadyStep, (double) std::abs (input[i] - input[i - 1]));

    std::vector<float> output;
    for (int chunk = 0; chunk < 160; ++chunk)
    {
        // A chunk lasts 5.3 ms. The changes are at least 20 chunks, about 107 ms, apart, which
        // leaves time for a 30 ms fade-out and the return.
        if (chunk == 10) rig.tight.setModes (1, 1);
        if (chunk == 40) rig.tight.setModes (2, 1);
        if (chunk == 70) rig.active[1] = false;
        if (chunk == 90) rig.active[1] = true;
        if (chunk == 120) rig.tight.setModes (0, 0);

        std::vector<float> piece (input.begin() + (chunk % 40) * kChunk, input.begin() + (chunk % 40 + 1) * kChunk);
        const auto out = rig.run (piece);
        output.insert (output.end(), out[1].begin(), out[1].end());

        // A slope change fades out for 30 ms before the new slope is applied.
        if (chunk == 40)
        {
            EXPECT_EQ (rig.tight.getAppliedHpMode(), 1);
        }
        else if (chunk == 48)
        {
            // Nine chunks, 2304 samples, have run since the change by now, more than the 1440 of
            // the fade.
            EXPECT_EQ (rig.tight.getAppliedHpMode(), 2);
        }
    }

    double largestStep = 0.0;
    for (size_t i = 1; i < output.size(); ++i)
        largestStep = std::max (largestStep, (double) std::abs (output[i] - output[i - 1]));

    // The sine itself moves by up to about 0.0098 per sample. A step of 0.0128 or more fails,
    // while the level and phase changes of the fades fit into the margin.
    EXPECT_LT (largestStep, steadyStep * 1.3);

    // Switched off, once faded, the band passes untouched.
    const auto last = rig.run (input);
    EXPECT_EQ (last[1], input);
}

//==============================================================================
namespace
{
    /** The stages written out with one scalar BiquadSection per band and channel (all switches and
        the fade held still): the reference the two-channel register code must match bit for bit. */
    struct ScalarTightFilters
    {
        struct Stage
        {
            bool enabled = false;
            std::vector<BiquadSection> twin, filter;
        };

        std::array<Stage, TightFilters::kNumStages> stages;
        std::array<float, TightFilters::kNumStages> switches {};

        // Takes the enabled stages and cutoffs from tight, which must already have its modes,
        // edges and rate. The comparison therefore checks the arithmetic, not the choice of
        // cutoffs.
        ScalarTightFilters (const TightFilters& tight, int hpMode, int lpMode, const bool* active)
        {
            for (int s = 0; s < TightFilters::kNumStages; ++s)
            {
                const bool highPass = s < 3;
                const int mode = highPass ? hpMode : lpMode;
                auto& stage = stages[(size_t) s];
                stage.enabled = tight.isStageEnabled (s);
                switches[(size_t) s] = active[TightFilters::stageOwner (s)] ? 1.0f : 0.0f;

                if (! stage.enabled)
                    continue;

                const int order = mode == 2 ? 8 : 4;
                // One buffer serves both designs, so the all-pass sections have to be copied out
                // before the second call overwrites them.
                BiquadSection designed[kMaxFamilySections];
                const int twins = designAllPassSections (order, tight.getCutoff (s), kRate, designed);
                stage.twin.assign (designed, designed + twins);
                // The filter designed here is the part to take away: all-pass minus low-pass
                // leaves a high-pass, and the other way round, hence ! highPass.
                const int sections = designFamilySections (1, order, ! highPass, tight.getCutoff (s), kRate, designed);
                stage.filter.assign (designed, designed + sections);
            }
        }

        /** One channel of band b (or the dry path, b = 4) in place; a copy per channel keeps its states. */
        void run (std::vector<float>& samples, int b) const
        {
            auto own = stages;

            for (auto& x : samples)
            {
                double a = x;

                for (int s = 0; s < TightFilters::kNumStages; ++s)
                {
                    auto& stage = own[(size_t) s];
                    if (! stage.enabled)
                        continue;

                    double m = a;
                    for (auto& section : stage.twin)
                        m = section.processSample (m);

                    // No stage is owned by 4, so the dry path takes the all-pass alone, as does a
                    // band that does not own the stage.
                    if (b == TightFilters::stageOwner (s))
                    {
                        // Starts from the stage input a, not from m: the all-pass and the filter
                        // run side by side and are then subtracted.
                        double f = a;
                        for (auto& section : stage.filter)
                            f = section.processSample (f);
                        m -= switches[(size_t) s] * f;
                    }

                    a = m;
                }

                // The mix at a fade of 1, spelled out. It is not the same as x = (float) a, since
                // the float subtraction and addition can round, and the result has to match bit
                // for bit.
                x = x + ((float) a - x) * 1.0f;
            }
        }
    };
}

TEST (TightFilters, StereoAndMonoEqualScalarSectionsBitForBit)
{
    const int modes[][2] { { 1, 1 }, { 2, 2 }, { 1, 2 }, { 0, 2 } };
    const bool active[4] { true, false, true, true };
    constexpr int kLength = 1500;

    std::vector<float> input[2];
    juce::Random random (5);
    for (auto& channel : input)
    {
        channel.resize (kLength);
        for (auto& x : channel)
            x = random.nextFloat() - 0.5f;
    }

    for (const auto& mode : modes)
    {
        for (int numChannels : { 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << "modes " << mode[0] << "/" << mode[1] << ", channels " << numChannels);

            // Edges and activity before prepare, so the fade and the switches start where they stay.
            TightFilters tight;
            tight.setModes (mode[0], mode[1]);
            tight.update (kLower, kUpper, active);
            tight.prepare (kRate, kLength);
            const ScalarTightFilters reference (tight, mode[0], mode[1], active);

            std::array<juce::AudioBuffer<float>, 4> bands;
            juce::AudioBuffer<float> dry (numChannels, kLength);
            for (auto& band : bands)
                band.setSize (numChannels, kLength);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // The bands get the noise times 1, 2, 3 and 4, so results swapped between bands
                // would show. The expected signal below repeats the factor.
                for (int b = 0; b < 4; ++b)
                    for (int i = 0; i < kLength; ++i)
                        bands[(size_t) b].setSample (ch, i, input[ch][(size_t) i] * (float) (b + 1));
                dry.copyFrom (ch, 0, input[ch].data(), kLength);
            }

            int start = 0;
            // The lengths add up to 1500 and include single samples, so the filter state must
            // carry across uneven cuts; the reference runs the whole length at once.
            for (int len : { 1, 64, 65, 300, 1, 1069 })
            {
                float* bandPointers[4][2];
                std::array<juce::AudioBuffer<float>, 4> views;
                for (size_t b = 0; b < 4; ++b)
                {
                    for (int ch = 0; ch < numChannels; ++ch)
                        bandPointers[b][ch] = bands[b].getWritePointer (ch, start);
                    // The view points at the band's own samples, so the processing writes straight
                    // into bands.
                    views[b].setDataToReferTo (bandPointers[b], numChannels, len);
                }
                // In mono the second pointer repeats channel 0, so both entries are valid for
                // either channel count.
                float* dryPointers[2] { dry.getWritePointer (0, start), dry.getWritePointer (numChannels - 1, start) };

                tight.update (kLower, kUpper, active);
                tight.processBands (views.data(), numChannels, len);
                tight.processDry (dryPointers, numChannels, len);
                start += len;
            }
            ASSERT_EQ (start, kLength);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                for (int b = 0; b < 5; ++b)
                {
                    std::vector<float> expected (kLength);
                    for (int i = 0; i < kLength; ++i)
                        expected[(size_t) i] = input[ch][(size_t) i] * (b < 4 ? (float) (b + 1) : 1.0f);
                    reference.run (expected, b);

                    const float* got = b < 4 ? bands[(size_t) b].getReadPointer (ch) : dry.getReadPointer (ch);
                    EXPECT_EQ (std::vector<float> (got, got + kLength), expected) << "band " << b << ", channel " << ch;
                }
            }
        }
    }
}
