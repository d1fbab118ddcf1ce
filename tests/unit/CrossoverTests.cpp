// The crossover measured by its signal: band responses against scipy's designs, the
// Linkwitz-Riley sum, state across setting changes, and extreme settings.

#include <gtest/gtest.h>

#include "dsp/Crossover.h"
#include "dsp/FilterDesign.h"
#include "ExpectedCrossoverResponses.h"

#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace
{
    constexpr double kPi = 3.14159265358979323846;
    // Index 0 is the low cut, 1 to 3 divide the four bands and 4 is the high cut.
    const float kInitSplits[5] { 25.0f, 200.0f, 1000.0f, 5000.0f, 22000.0f };
    const int kOrders[] = { 2, 4, 6, 8 };

    // The reset comes last so that each configured crossover starts from silent filters, whatever
    // the setters did to the state. The order goes in as a float.
    void configure (Crossover& x, int family, int order, float sampleRate, const float* splits, float overlap = 0.0f)
    {
        x.setSampleRate (sampleRate);
        for (int k = 0; k < 5; ++k)
            x.setSplitFrequency (splits[k], k);
        x.setOverlap (overlap);
        x.setOrder (static_cast<float> (order));
        x.setFilterFamily (family);
        x.reset();
    }

    /** Mono run of a whole signal in chunks; returns the four bands. */
    std::vector<std::vector<float>> run (Crossover& x, const std::vector<float>& in, int chunk = 512)
    {
        const int n = static_cast<int> (in.size());
        std::vector<std::vector<float>> bands (4, std::vector<float> (in.size()));

        // The filter state carries over from chunk to chunk and from one run to the next:
        // impulseResponses feeds a tail in pieces this way, and the state tests compare runs
        // before and after a change. Passing back the crossover's own rate avoids a redesign.
        for (int start = 0; start < n; start += chunk)
        {
            const int len = std::min (chunk, n - start);
            float* out[4] { bands[0].data() + start, bands[1].data() + start, bands[2].data() + start,
                            bands[3].data() + start };
            x.processMono (in.data() + start, out, len, x.getSampleRate());
        }

        return bands;
    }

    /** The four bands' impulse responses, run until they have died away (at most 2^18 samples). */
    std::vector<std::vector<float>> impulseResponses (Crossover& x)
    {
        // The crossover must be freshly reset, or older ringing would be added to the response.
        // The impulse goes in with the first piece alone; later pieces are silent and collect the
        // tail, up to 64 pieces of 4096 samples.
        constexpr int kPiece = 4096;
        std::vector<std::vector<float>> bands (4);
        std::vector<float> in (kPiece, 0.0f);
        in[0] = 1.0f;

        for (int length = 0; length < (1 << 18); length += kPiece)
        {
            const auto piece = run (x, in);
            in[0] = 0.0f;
            float loudest = 0.0f;

            for (size_t b = 0; b < 4; ++b)
            {
                bands[b].insert (bands[b].end(), piece[b].begin(), piece[b].end());
                for (float v : piece[b])
                    loudest = std::max (loudest, std::abs (v));
            }

            // The stop needs a whole piece with all four bands below the limit, because a low band
            // can ring long after the higher ones have died away.
            if (loudest < 1.0e-11f)
                break;
        }

        return bands;
    }

    std::vector<float> noise (int length, unsigned seed, float level = 0.5f)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-level, level);
        std::vector<float> v (static_cast<size_t> (length));
        for (auto& s : v)
            s = dist (rng);
        return v;
    }

    /** DFT of an impulse response at one frequency (the response once the impulse response has
        died away); samples after the last one above 1e-12 are skipped. */
    std::complex<double> responseAt (const std::vector<double>& ir, double frequencyHz, double sampleRate)
    {
        // Trimming the quiet end saves time on long responses. An all-zero response leaves length
        // 0 and yields a sum of 0.
        size_t length = ir.size();
        while (length > 0 && std::abs (ir[length - 1]) < 1.0e-12)
            --length;

        const double w = 2.0 * kPi * frequencyHz / sampleRate;
        const double cw = std::cos (w), sw = -std::sin (w);
        // pr and pi hold exp (-j w i), turned by one fixed rotation per sample instead of a fresh
        // sine and cosine. The update needs the old pr for both parts, hence the temporary.
        double pr = 1.0, pi = 0.0, sumRe = 0.0, sumIm = 0.0;

        for (size_t i = 0; i < length; ++i)
        {
            sumRe += ir[i] * pr;
            sumIm += ir[i] * pi;
            const double next = pr * cw - pi * sw;
            pi = pr * sw + pi * cw;
            pr = next;

            // Rounding slowly changes the length of the rotating vector, so it is scaled back to 1
            // each 1024 samples. On responses of up to 2^18 samples the drift would otherwise
            // build up.
            if ((i & 1023) == 1023)
            {
                const double norm = std::sqrt (pr * pr + pi * pi);
                pr /= norm;
                pi /= norm;
            }
        }

        return { sumRe, sumIm };
    }

    std::vector<double> toDouble (const std::vector<float>& v) { return { v.begin(), v.end() }; }

    // Adds in double so that rounding does not blur the flatness checks. The bands must have equal
    // lengths, as run returns them.
    std::vector<double> sumOf (const std::vector<std::vector<float>>& bands)
    {
        std::vector<double> s (bands[0].size(), 0.0);
        for (const auto& band : bands)
            for (size_t i = 0; i < s.size(); ++i)
                s[i] += band[i];
        return s;
    }

    // The floor turns a magnitude of zero into -600 dB instead of minus infinity.
    double db (double magnitude) { return 20.0 * std::log10 (std::max (magnitude, 1.0e-30)); }

    // Exact comparison on purpose: a cleared filter fed with zeros outputs exact zeros, so one
    // sample of leftover ringing, however faint, is enough to return false.
    bool allZero (const std::vector<std::vector<float>>& bands)
    {
        for (const auto& band : bands)
            for (float s : band)
                if (s != 0.0f)
                    return false;
        return true;
    }
}

//==============================================================================
TEST (Crossover, BandResponsesMatchTheReferenceDesigns)
{
    // one impulse response per (family, order, rate, overlap), then every expected point of that case
    std::map<std::tuple<int, int, double, double>, std::vector<const ExpectedCrossoverResponse*>> cases;
    // Grouping first means each crossover is designed and measured once, however many table rows
    // ask about it. The exact double keys work because they come straight from the table and
    // aren't computed.
    for (const auto& e : kExpectedCrossoverResponses)
        cases[{ e.family, e.order, e.sampleRate, e.overlap }].push_back (&e);

    const float splits[5] { float (kExpectedResponseSplits[0]), float (kExpectedResponseSplits[1]),
                            float (kExpectedResponseSplits[2]), float (kExpectedResponseSplits[3]),
                            float (kExpectedResponseSplits[4]) };
    // Eight families, four orders and three combinations of rate and overlap make 96 cases. The
    // check guards against a table that has lost some of them, which would otherwise pass
    // unnoticed.
    ASSERT_EQ (cases.size(), 8u * 4u * 3u);

    for (const auto& [key, points] : cases)
    {
        const auto [family, order, rate, overlap] = key;
        SCOPED_TRACE (testing::Message() << "family " << family << " order " << order << " rate " << rate
                                         << " overlap " << overlap);
        Crossover x;
        configure (x, family, order, float (rate), splits, float (overlap));
        const auto bands = impulseResponses (x);

        std::vector<double> irs[5];
        for (int b = 0; b < 4; ++b)
            irs[b] = toDouble (bands[size_t (b)]);
        // Entry 4 is the sum of the bands, so a table row with band 4 describes the recombined
        // signal.
        irs[4] = sumOf (bands);

        for (const auto* p : points)
        {
            const double measured = std::abs (responseAt (irs[p->band], p->frequencyHz, rate));
            const double expected = std::pow (10.0, p->magnitudeDb / 20.0);

            // Deep in the stop band a tiny absolute error becomes many decibels: at -120 dB the
            // magnitude is 1e-6, and float output can't hold that to 0.01 dB. From -60 dB down,
            // which is a magnitude of 0.001, the comparison is therefore linear.
            if (p->magnitudeDb > -60.0)
                EXPECT_NEAR (db (measured), p->magnitudeDb, 0.01) << "band " << p->band << " at " << p->frequencyHz;
            else
                EXPECT_NEAR (measured, expected, 1.0e-5) << "band " << p->band << " at " << p->frequencyHz;
        }
    }
}

TEST (Crossover, LinkwitzRileyBandsSumFlat)
{
    for (float rate : { 44100.0f, 48000.0f })
    {
        for (int order : kOrders)
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " order " << order);
            Crossover x;
            configure (x, 1, order, rate, kInitSplits);
            const auto sum = sumOf (impulseResponses (x));

            // the sum is the input block's band: Linkwitz-Riley high-pass at 25 Hz, low-pass at 22 kHz
            const auto warp = [rate] (double f) { return std::tan (kPi * f / rate); };
            double worstFlat = 0.0;

            // Semitone steps from just above the low cut to just under 20 kHz. The 22 kHz cut
            // needs no clamping in the formula, since even at 44.1 kHz the design limit of 0.4995
            // times the rate is 22028 Hz.
            for (double f = 30.0; f < 20000.0; f *= std::pow (2.0, 1.0 / 12.0))
            {
                const double measured = db (std::abs (responseAt (sum, f, rate)));
                // A Linkwitz-Riley filter is a Butterworth of half the order applied twice, so its
                // magnitude has the warped ratio to the full order without a square root. At 25 Hz
                // lowCut is 1 and the high-pass gives 1/2, about -6 dB.
                const double lowCut = std::pow (warp (f) / warp (25.0), order);
                const double highCut = std::pow (warp (f) / warp (22000.0), order);
                const double expected = db (lowCut / (1.0 + lowCut) / (1.0 + highCut));
                EXPECT_NEAR (measured, expected, 0.005) << f;

                if (f >= 100.0 && f <= 10000.0)
                    worstFlat = std::max (worstFlat, std::abs (measured));
            }

            // At 100 Hz the ratio to the low cut is about 4. With order 4 that is 256/257, or
            // -0.03 dB, inside the limit. With order 2 it is 16/17, about -0.5 dB, so the gentle
            // outer cut alone would exceed it.
            if (order >= 4)
            {
                EXPECT_LT (worstFlat, 0.05);
            }
        }
    }
}

TEST (Crossover, LinkwitzRileyOrdersTwoAndSixInvertTheMiddleBands)
{
    for (int order : kOrders)
    {
        Crossover x;
        configure (x, 1, order, 48000.0f, kInitSplits);
        // At orders 2 and 6 the low and high halves of a split arrive in opposite phase and would
        // cancel at the crossover frequency. With bands 1 and 2 negated, both outer splits and the
        // middle one add up again.
        const double e = (order == 2 || order == 6) ? -1.0 : 1.0;
        EXPECT_EQ (x.getBandGain (0), 1.0);
        EXPECT_EQ (x.getBandGain (1), e);
        EXPECT_EQ (x.getBandGain (2), e);
        EXPECT_EQ (x.getBandGain (3), 1.0);
        // A Butterworth of half the order takes (order / 2 + 1) / 2 sections, rounded down: 1 for
        // orders 2 and 4, 2 for orders 6 and 8. Each of the two filters uses it twice and the
        // all-pass once, giving 5 or 10.
        EXPECT_EQ (x.getBandSectionCount (0), 5 * ((order / 2 + 1) / 2));   // two Linkwitz-Riley filters and the all-pass
    }
}

//==============================================================================
TEST (Crossover, BandEdgesFollowSplitsAndOverlap)
{
    Crossover x;
    // Overlap 1 moves each neighbouring edge by a factor of sqrt (2), so bands 0 and 1 share the
    // octave from 141 to 283 Hz. The outer edge at 22 kHz has no neighbour and stays put.
    configure (x, 2, 4, 48000.0f, kInitSplits, 1.0f);
    EXPECT_FLOAT_EQ (x.getUpperEdge (0), 200.0f * std::sqrt (2.0f));
    EXPECT_FLOAT_EQ (x.getLowerEdge (1), 200.0f / std::sqrt (2.0f));
    EXPECT_FLOAT_EQ (x.getUpperEdge (3), 22000.0f);

    // a low cut above band 0's upper edge is pulled below it
    x.setOverlap (0.0f);
    x.setSplitFrequency (500.0f, 0);
    EXPECT_FLOAT_EQ (x.getLowerEdge (0), 0.98f * 200.0f);

    // the tree designs no lower than 10 Hz and no higher than 0.4995 x the rate
    x.setSplitFrequency (5.0f, 0);
    x.setSplitFrequency (30000.0f, 4);
    EXPECT_FLOAT_EQ (x.getDesignEdge (0), 10.0f);
    EXPECT_FLOAT_EQ (x.getLowerEdge (0), 10.0f);
    // 0.4995 * 48000 = 23976. The cap applies to the design edge, while getUpperEdge still reports
    // the requested 30 kHz, so code that designs from getUpperEdge must apply the cap itself, as
    // ScalarCrossover::butterworth does.
    EXPECT_FLOAT_EQ (x.getDesignEdge (7), 0.4995f * 48000.0f);
    EXPECT_FLOAT_EQ (x.getUpperEdge (3), 30000.0f);
}

TEST (Crossover, StereoEqualsMonoPerChannelAndChunkingChangesNothing)
{
    for (int family = 0; family < 8; ++family)
    {
        SCOPED_TRACE (family);
        const auto left = noise (3000, 1), right = noise (3000, 2);

        Crossover mono, stereo;
        configure (mono, family, 6, 48000.0f, kInitSplits, 0.3f);
        configure (stereo, family, 6, 48000.0f, kInitSplits, 0.3f);

        // The reference runs in one call of 3000 samples, so the comparison covers two things at
        // once: stereo against mono, and chunked against whole.
        const auto expected = run (mono, left, 3000);
        std::vector<float> l[4], r[4];
        float* lp[4];
        float* rp[4];
        for (int b = 0; b < 4; ++b)
        {
            l[b].resize (3000);
            r[b].resize (3000);
        }

        // uneven chunks, including single samples
        int start = 0;
        // The lengths add up to 3000, which the assertion below confirms. State has to survive
        // even the calls of one sample.
        for (int len : { 1, 7, 64, 65, 513, 1, 2349 })
        {
            for (int b = 0; b < 4; ++b)
            {
                lp[b] = l[b].data() + start;
                rp[b] = r[b].data() + start;
            }
            stereo.processStereo (left.data() + start, right.data() + start, lp, rp, len, 48000.0f);
            start += len;
        }
        ASSERT_EQ (start, 3000);

        // The left outputs must match the mono run bit for bit, so any leak from the right channel
        // would show. The check after the loop makes sure that the right channel isn't simply a
        // copy of the left.
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (l[b], expected[size_t (b)]) << "band " << b;

        EXPECT_NE (l[1], r[1]);
    }
}

//==============================================================================
TEST (Crossover, FrequencyAndOverlapChangesKeepTheFilterState)
{
    for (int family = 0; family < 8; ++family)
    {
        for (int change = 0; change < 2; ++change)
        {
            SCOPED_TRACE (testing::Message() << "family " << family << (change == 0 ? " split" : " overlap"));
            // Both crossovers get the same first half, and one setting then changes on moved
            // alone. Differences in the second half therefore come from that change.
            Crossover moved, steady;
            configure (moved, family, 4, 48000.0f, kInitSplits);
            configure (steady, family, 4, 48000.0f, kInitSplits);

            // a steady signal with energy in every band
            std::vector<float> in (8192);
            for (size_t i = 0; i < in.size(); ++i)
            {
                const double t = double (i) / 48000.0;
                // One tone falls inside each band: 90 Hz below 200, 450 below 1000, 2300 below
                // 5000 and 9000 above it. Four tones at 0.25 keep the sum within 1.
                in[i] = float (0.25 * (std::sin (2 * kPi * 90 * t) + std::sin (2 * kPi * 450 * t)
                                       + std::sin (2 * kPi * 2300 * t) + std::sin (2 * kPi * 9000 * t)));
            }

            const std::vector<float> first (in.begin(), in.begin() + 4096), second (in.begin() + 4096, in.end());
            const auto before = run (moved, first);
            // The result is dropped: this call just brings steady to the same filter state as
            // moved.
            run (steady, first);

            if (change == 0)
                moved.setSplitFrequency (206.0f, 1);
            else
                moved.setOverlap (0.05f);

            const auto after = run (moved, second);
            const auto reference = run (steady, second);

            for (int b = 0; b < 4; ++b)
            {
                const auto& band = after[size_t (b)];
                double peak = 0.0, worstJump = 0.0, settledJump = 0.0, offset = 0.0;
                // The largest step between neighbouring samples before the change is the yardstick
                // for a click. The peak comes from the unchanged crossover, so a fault in moved
                // cannot loosen its own limit.
                for (size_t i = 1; i < 4096; ++i)
                    settledJump = std::max (settledJump, double (std::abs (before[size_t (b)][i] - before[size_t (b)][i - 1])));
                for (size_t i = 0; i < 4096; ++i)
                    peak = std::max (peak, double (std::abs (reference[size_t (b)][i])));
                for (size_t i = 0; i < 64; ++i)
                {
                    // The first step spans the change itself, from the last sample before it to
                    // the first one after, where a click would sit.
                    const float previous = i == 0 ? before[size_t (b)].back() : band[i - 1];
                    worstJump = std::max (worstJump, double (std::abs (band[i] - previous)));
                    offset = std::max (offset, double (std::abs (band[i] - reference[size_t (b)][i])));
                }

                // no click: the output right after the change moves hardly faster than before it,
                // and stays close to a crossover that never changed (a cleared state would start
                // from silence, a full band amplitude away)
                EXPECT_LT (worstJump, 2.0 * settledJump) << "band " << b;
                EXPECT_LT (offset, 0.1 * peak) << "band " << b;
            }

            // and the ringing of earlier input is still there after a change
            Crossover ringing;
            configure (ringing, family, 4, 48000.0f, kInitSplits);
            // The noise stops here and the later run gets silence, so a nonzero output can only be
            // the filters' stored energy, kept through a split change and an overlap change in a
            // row.
            run (ringing, noise (2048, 3));
            ringing.setSplitFrequency (1010.0f, 2);
            ringing.setOverlap (-0.2f);
            EXPECT_FALSE (allZero (run (ringing, std::vector<float> (64, 0.0f))));
        }
    }
}

TEST (Crossover, FamilyAndOrderChangesAndResetClearTheState)
{
    const auto loud = noise (2048, 4, 1.0f);
    const std::vector<float> silence (256, 0.0f);

    for (int from = 0; from < 8; ++from)
    {
        // Each ordered pair of different families is tried. State left by one design has no
        // meaning in another and could burst out loudly, so silence in must give exact silence
        // out.
        for (int to = 0; to < 8; ++to)
        {
            if (to == from)
                continue;

            Crossover x;
            configure (x, from, 6, 48000.0f, kInitSplits);
            run (x, loud);
            x.setFilterFamily (to);
            EXPECT_TRUE (allZero (run (x, silence))) << from << " -> " << to;
        }

        // The list includes order 6, which is already set, so setOrder is expected to clear the
        // state even for an unchanged value. setFilterFamily differs: repeating the same family
        // leaves the ringing alone.
        for (int order : kOrders)
        {
            Crossover x;
            configure (x, from, 6, 48000.0f, kInitSplits);
            run (x, loud);
            x.setOrder (float (order));
            EXPECT_TRUE (allZero (run (x, silence))) << "family " << from << " order " << order;
        }

        Crossover x;
        configure (x, from, 8, 48000.0f, kInitSplits);
        run (x, loud);
        x.setFilterFamily (from);   // unchanged: nothing happens
        // This also proves that the filters still ring after the loud input, without which the
        // checks for silence would show nothing. The reset below must then remove what is left.
        EXPECT_FALSE (allZero (run (x, silence)));
        x.reset();
        EXPECT_TRUE (allZero (run (x, silence))) << "reset, family " << from;
    }
}

TEST (Crossover, SampleRateFromTheProcessCallRedesigns)
{
    Crossover x;
    configure (x, 3, 4, 44100.0f, kInitSplits);
    std::vector<float> in (1, 0.0f);
    // One float per band is enough because each call processes a single sample; a longer call
    // would write past these slots.
    float out[4];
    float* bands[4] { out, out + 1, out + 2, out + 3 };

    // The rate passed with the audio wins over the one set in configure and is stored, so a host
    // changing its rate between calls needs no separate setter call.
    x.processMono (in.data(), bands, 1, 96000.0f);
    EXPECT_EQ (x.getSampleRate(), 96000.0f);

    // rates that are no positive number are not taken
    for (float bad : { 0.0f, -48000.0f, std::nanf ("") })
    {
        x.processMono (in.data(), bands, 1, bad);
        EXPECT_EQ (x.getSampleRate(), 96000.0f);
        x.setSampleRate (bad);
        EXPECT_EQ (x.getSampleRate(), 96000.0f);
    }
}

//==============================================================================
TEST (Crossover, ExtremeSettingsStayFiniteAndBounded)
{
    const float lowSplits[5] { 25.0f, 25.0f, 25.0f, 25.0f, 25.0f };
    const float highSplits[5] { 22000.0f, 22000.0f, 22000.0f, 22000.0f, 22000.0f };
    const float wideSplits[5] { 25.0f, 25.0f, 22000.0f, 22000.0f, 22000.0f };
    const float reversedSplits[5] { 22000.0f, 5000.0f, 1000.0f, 200.0f, 25.0f };
    // The sets cover splits piled up at either end, a middle split with nothing between its
    // neighbours, and splits in descending order. The crossover has to cope with lower edges above
    // upper edges.
    const float* splitSets[] { lowSplits, highSplits, wideSplits, reversedSplits, kInitSplits };

    const auto left = noise (4096, 5, 1.0f), right = noise (4096, 6, 1.0f);

    // At 8 kHz the splits of 22 kHz and 5 kHz lie above half the rate, so the cap at 3996 Hz takes
    // effect. At 384 kHz the 25 Hz poles sit very close to the unit circle, where rounding errors
    // count most.
    for (float rate : { 8000.0f, 384000.0f })
        for (const float* splits : splitSets)
            for (float overlap : { -1.0f, 1.0f })
                for (int family = 0; family < 8; ++family)
                    for (int order : kOrders)
                    {
                        Crossover x;
                        configure (x, family, order, rate, splits, overlap);
                        juce::AudioBuffer<float> bands[4];
                        // This overload writes into buffers supplied by the caller, which must
                        // already have two channels and enough samples.
                        for (auto& b : bands)
                            b.setSize (2, 4096);

                        x.processStereo (left.data(), right.data(), bands, 4096, rate);

                        double peak = 0.0;
                        bool finite = true;
                        for (auto& b : bands)
                            for (int c = 0; c < 2; ++c)
                                for (int i = 0; i < 4096; ++i)
                                {
                                    const float s = b.getSample (c, i);
                                    // Tracked apart from the peak because std::max (peak, NaN)
                                    // returns peak, so a NaN would leave no trace there.
                                    finite = finite && std::isfinite (s);
                                    peak = std::max (peak, double (std::abs (s)));
                                }

                        // The input stays within 1, so 20 leaves ample room for resonant ringing
                        // but still catches an output that keeps growing.
                        EXPECT_TRUE (finite && peak < 20.0)
                            << "rate " << rate << " family " << family << " order " << order << " overlap "
                            << overlap << " splits " << splits[0] << ".." << splits[4] << " peak " << peak;
                    }
}

//==============================================================================
namespace
{
    /** The crossover's signal path written out with one scalar BiquadSection per band and channel:
        the reference the two-channel register code must match bit for bit. */
    struct ScalarCrossover
    {
        /** A Butterworth section in direct form II: w = x + f1 w1 + f2 w2, y = gain (w + m w1 + w2),
            m = 2 for the low-pass and -2 for the high-pass. Kept as a BiquadSection with b0 = gain,
            b1 = m, a1 = f1, a2 = f2, and w1, w2 in z1, z2. */
        static double directFormTwo (BiquadSection& s, double x)
        {
            // The feedback terms are added, so a1 and a2 must hold the negated denominator
            // coefficients, as butterworth stores them. Sections filled that way belong in this
            // function and not in processSample. Regrouping the sums would change the rounding and
            // break the bit-for-bit match.
            const double w = x + s.a1 * s.z1 + s.a2 * s.z2;
            const double y = s.b0 * (w + s.b1 * s.z1 + s.z2);
            // z2 must take the old z1 before z1 is overwritten, or one delay would be lost.
            s.z2 = s.z1;
            s.z1 = w;
            return y;
        }

        /** Low-pass k then high-pass k at the bilinear-transformed Butterworth poles. */
        static void butterworth (std::vector<BiquadSection>& out, float lowerHz, float upperHz, int order, double fs)
        {
            // The low-pass sits at the upper edge and the high-pass at the lower one. The cap
            // keeps the tangent finite: it reaches about 637 at 0.4995 and would run off towards
            // infinity at half the rate.
            const double kl = std::tan (kPi * std::fmin ((double) upperHz, 0.4995 * fs) / fs);
            const double kh = std::tan (kPi * std::fmin ((double) lowerHz, 0.4995 * fs) / fs);
            const int count = order / 2;
            out.clear();

            for (int k = 0; k < count; ++k)
            {
                // Half the damping term of each pole pair. For order 4, count is 2 and c is sin
                // (pi / 8) = 0.383 and sin (3 pi / 8) = 0.924, the usual Butterworth pair. For
                // order 2 it is 0.707.
                const double c = std::sin ((2 * k + 1) * kPi / (4.0 * count));
                const double a = 1.0 + 2.0 * c * kl + kl * kl, b = 1.0 + 2.0 * c * kh + kh * kh;
                BiquadSection low, high;
                // With this gain, a constant input comes out unchanged: the numerator 4 kl^2 / a
                // equals the denominator 1 - a1 - a2.
                low.b0 = kl * kl / a;
                low.b1 = 2.0;
                low.a1 = 2.0 * (1.0 - kl * kl) / a;
                low.a2 = -(1.0 - 2.0 * c * kl + kl * kl) / a;
                high.b0 = 1.0 / b;
                high.b1 = -2.0;
                high.a1 = 2.0 * (1.0 - kh * kh) / b;
                high.a2 = -(1.0 - 2.0 * c * kh + kh * kh) / b;
                // Low and high sections alternate, and the order is part of the contract: the same
                // filters in another sequence have the same response but round differently.
                out.push_back (low);
                out.push_back (high);
            }
        }

        bool directForm = false;
        // input holds the sections that come before the bands and is filled for family 1 alone;
        // otherwise it is empty and the sample passes through. Filter state lives in the sections,
        // so each channel needs its own set.
        std::vector<BiquadSection> input[2], bands[4][2];
        double gain[4] {};

        explicit ScalarCrossover (const Crossover& x)
        {
            // Takes a snapshot of the settings, so the crossover must be fully configured before
            // this object is built, and later changes to it are not followed.
            const int family = x.getFilterFamily(), order = x.getOrder();
            const double fs = x.getSampleRate();
            directForm = family == 0;
            // Room for three parts in a row, the largest number a band uses: two filters and an
            // all-pass.
            BiquadSection designed[3 * kMaxFamilySections];
            const auto design = [&] (std::vector<BiquadSection>& out, std::initializer_list<std::pair<int, float>> parts)
            {
                // part: 0 low-pass, 1 high-pass, 2 all-pass, at the given frequency
                int n = 0;
                // Each design call writes after the sections already there and returns how many it
                // added, so the parts run in the order listed.
                for (const auto& [kind, hz] : parts)
                    n += kind == 2 ? designAllPassSections (order, hz, fs, designed + n)
                                   : designFamilySections (family, order, kind == 1, hz, fs, designed + n);
                out.assign (designed, designed + n);
            };

            for (int b = 0; b < 4; ++b)
            {
                gain[b] = family == 0 ? 1.0 : x.getBandGain (b);

                if (family == 0)
                    butterworth (bands[b][0], x.getLowerEdge (b), x.getUpperEdge (b), order, fs);
                else if (family != 1)
                    design (bands[b][0], { { 1, x.getLowerEdge (b) }, { 0, x.getUpperEdge (b) } });
            }

            if (family == 1)
            {
                const auto edge = [&x] (int k) { return x.getDesignEdge (k); };
                // The outer cuts apply once to the signal before it divides, so the bands can sum
                // to a flat response between them.
                design (input[0], { { 1, edge (0) }, { 0, edge (7) } });
                // Bands 0 and 1 share the low-pass at edge 3, bands 2 and 3 the high-pass at edge
                // 4: together these form the middle split. Each half then gets an all-pass at the
                // split that only the other half passes through, split 3 for the low pair and
                // split 1 for the high pair, so their phases agree when summed.
                design (bands[0][0], { { 0, edge (1) }, { 0, edge (3) }, { 2, x.getSplitFrequency (3) } });
                design (bands[1][0], { { 1, edge (2) }, { 0, edge (3) }, { 2, x.getSplitFrequency (3) } });
                design (bands[2][0], { { 1, edge (4) }, { 0, edge (5) }, { 2, x.getSplitFrequency (1) } });
                design (bands[3][0], { { 1, edge (4) }, { 1, edge (6) }, { 2, x.getSplitFrequency (1) } });
            }

            // Copied while no sample has run yet, so the second channel gets the same coefficients
            // and the same initial state.
            input[1] = input[0];
            for (auto& band : bands)
                band[1] = band[0];
        }

        void run (const std::vector<float>& in, int channel, std::vector<float>* out)
        {
            for (size_t i = 0; i < in.size(); ++i)
            {
                double x = in[i];
                for (auto& s : input[channel])
                    x = s.processSample (x);

                for (int b = 0; b < 4; ++b)
                {
                    // Each band starts from the same filtered input, not from the output of the
                    // band before it.
                    double y = x;
                    for (auto& s : bands[b][channel])
                        y = directForm ? directFormTwo (s, y) : s.processSample (y);
                    // The signal stays in double up to here. Gain first and one rounding to float
                    // at the end is the order that the register code has to reproduce.
                    out[b][i] = static_cast<float> (y * gain[b]);
                }
            }
        }
    };
}

TEST (Crossover, StereoAndMonoEqualScalarSectionsBitForBit)
{
    const auto left = noise (2000, 11), right = noise (2000, 12);

    for (int family = 0; family < 8; ++family)
    {
        for (int order : { 2, 6, 8 })
        {
            SCOPED_TRACE (testing::Message() << "family " << family << " order " << order);

            Crossover stereo, mono;
            // A nonzero overlap moves the edges away from the split frequencies, so a filter
            // designed at the wrong one of the two would be noticed.
            configure (stereo, family, order, 44100.0f, kInitSplits, -0.4f);
            configure (mono, family, order, 44100.0f, kInitSplits, -0.4f);
            // Built from stereo before it processes audio; mono has the same settings, so one
            // reference serves both.
            ScalarCrossover reference (stereo);

            std::vector<float> expected[2][4], l[4], r[4];
            for (int b = 0; b < 4; ++b)
            {
                for (auto& e : expected)
                    e[b].resize (left.size());
                l[b].resize (left.size());
                r[b].resize (left.size());
            }
            reference.run (left, 0, expected[0]);
            reference.run (right, 1, expected[1]);

            int start = 0;
            // Adds up to 2000. The reference runs in one pass, so errors at chunk borders would
            // appear as differences too.
            for (int len : { 1, 63, 64, 130, 1, 1741 })
            {
                float* lp[4];
                float* rp[4];
                for (int b = 0; b < 4; ++b)
                {
                    lp[b] = l[b].data() + start;
                    rp[b] = r[b].data() + start;
                }
                stereo.processStereo (left.data() + start, right.data() + start, lp, rp, len, 44100.0f);
                start += len;
            }
            ASSERT_EQ (start, 2000);

            const auto monoBands = run (mono, left, 100);

            for (int b = 0; b < 4; ++b)
            {
                // Vector comparison without tolerance: even a different order of two additions in
                // the fast code can fail here. The mono run repeats the left channel in chunks of
                // 100 and must agree as exactly.
                EXPECT_EQ (l[b], expected[0][b]) << "band " << b;
                EXPECT_EQ (r[b], expected[1][b]) << "band " << b;
                EXPECT_EQ (monoBands[(size_t) b], expected[0][b]) << "band " << b;
            }
        }
    }
}
