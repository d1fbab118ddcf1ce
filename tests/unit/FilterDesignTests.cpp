// The prototype table against the rule it is built by, and the digital designs by their responses.

#include <gtest/gtest.h>

#include "dsp/ClassicBandFilter.h"
#include "dsp/FilterDesign.h"

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    using Complex = std::complex<double>;
    constexpr double kPi = 3.14159265358979323846;
    const int kOrders[] = { 2, 4, 6, 8 };

    // Each family takes four consecutive rows, for orders 2, 4, 6 and 8. Family 2 with order 6
    // gives 2 * 4 + 3 - 1 = 10. An odd order would silently pick a neighbouring row, and one
    // outside 2 to 8 would land in another family or outside the table.
    const PrototypeRow& row (int family, int order) { return kAnalogPrototypes[family * 4 + order / 2 - 1]; }

    // Evaluates the cascade at s = jw by multiplying the section ratios, with coefficients in
    // ascending powers of s. Frequencies are normalised, so w = 1 is the prototype's cutoff.
    Complex analogResponse (const PrototypeRow& r, double w)
    {
        const Complex s (0.0, w);
        Complex h (1.0, 0.0);

        for (int i = 0; i < r.sectionCount; ++i)
        {
            const auto& p = r.sections[i];
            h *= (p.c0 + p.c1 * s + p.c2 * s * s) / (p.d0 + p.d1 * s + p.d2 * s * s);
        }

        return h;
    }

    // Expects a magnitude. Given a squared magnitude from std::norm, it returns twice the
    // decibels, which is how the Linkwitz-Riley check gets the level of a row applied twice.
    double db (double magnitude) { return 20.0 * std::log10 (magnitude); }

    // Damping of a section; first-order sections count as the most damped.
    double damping (const PrototypeSection& p)
    {
        // This is the damping ratio of d0 + d1 s + d2 s^2: with d0 = d2 = 1 and d1 = 1.4142 it
        // gives 0.7071. A first-order section has d2 = 0, which would divide by zero.
        return p.d2 == 0.0 ? 1.0e9 : p.d1 / (2.0 * std::sqrt (p.d0 * p.d2));
    }

    Complex digitalResponse (const BiquadSection* sections, int count, double frequencyHz, double sampleRate)
    {
        // z1 is one sample of delay, z^-1, on the unit circle: 1 at DC and -1 at Nyquist. The
        // denominators have a leading coefficient of 1, so a0 is not stored.
        const Complex z1 = std::polar (1.0, -2.0 * kPi * frequencyHz / sampleRate);
        Complex h (1.0, 0.0);

        for (int i = 0; i < count; ++i)
        {
            const auto& s = sections[i];
            h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
        }

        return h;
    }
}

//==============================================================================
TEST (FilterPrototypes, EveryRowHasUnitDcGainAndHalfPowerAtOne)
{
    for (int family = 0; family < kNumFilterFamilies; ++family)
    {
        for (int order : kOrders)
        {
            SCOPED_TRACE (testing::Message() << "family " << family << " order " << order);
            const auto& r = row (family, order);
            // Family 1 stores a filter of half the order, because its row is applied twice. Order
            // 6 needs a third-order half, so (3 + 1) / 2 = 2 sections, while the other families
            // use 6 / 2 = 3.
            const int expectedSections = family == 1 ? (order / 2 + 1) / 2 : order / 2;
            ASSERT_EQ (r.sectionCount, expectedSections);

            for (int i = 0; i < r.sectionCount; ++i)
                EXPECT_EQ (r.sections[i].c0, r.sections[i].d0);

            for (int i = r.sectionCount; i < 4; ++i)
            {
                // An unused slot evaluates to 0 / 1 = 0, so a loop running past sectionCount would
                // silence the filter instead of leaving it unchanged.
                const auto& p = r.sections[i];
                EXPECT_TRUE (p.c0 == 0 && p.c1 == 0 && p.c2 == 0 && p.d0 == 1 && p.d1 == 0 && p.d2 == 0);
            }

            EXPECT_NEAR (std::abs (analogResponse (r, 0.0)), 1.0, 1e-15);
            // std::norm is the squared magnitude, so 0.5 here means -3.01 dB at w = 1.
            EXPECT_NEAR (std::norm (analogResponse (r, 1.0)), 0.5, 2e-9);

            for (int i = 1; i < r.sectionCount; ++i)
                EXPECT_GE (damping (r.sections[i - 1]), damping (r.sections[i]));
        }
    }
}

TEST (FilterPrototypes, FamiliesHaveTheirDefiningShape)
{
    for (int order : kOrders)
    {
        SCOPED_TRACE (testing::Message() << "order " << order);

        // Butterworth: d1 = 2 sin ((2k + 1) pi / 2N), most damped first
        const auto& butterworth = row (0, order);
        for (int i = 0; i < butterworth.sectionCount; ++i)
        {
            // The formula's index runs from least to most damped, so it is reversed to match the
            // row. For order 4, section 0 takes k = 1 and d1 = 1.848, and section 1 takes k = 0
            // and d1 = 0.765.
            const int k = order / 2 - 1 - i;
            EXPECT_NEAR (butterworth.sections[i].d1, 2.0 * std::sin ((2 * k + 1) * kPi / (2.0 * order)), 1e-9);
        }

        // Linkwitz-Riley: the row applied twice is -6.02 dB at w = 1
        EXPECT_NEAR (db (std::norm (analogResponse (row (1, order), 1.0))), -6.0206, 1e-4);

        // Chebyshev I: the pass band ripples up to +0.5 dB
        double peak = 0.0;
        for (double w = 0.0; w <= 1.0; w += 1.0e-5)
            peak = std::max (peak, std::abs (analogResponse (row (2, order), w)));
        EXPECT_NEAR (db (peak), 0.5, 1e-3);

        // Chebyshev II: -40 dB stop band; Elliptic: 40 dB below the +0.5 dB ripple peak
        EXPECT_NEAR (db (std::abs (analogResponse (row (3, order), 1.0e7))), -40.0, 1e-6);
        // At w = 1e7 the even-order response has settled at its limit. Levels are relative to DC
        // at 0 dB, so 40 dB below a peak of +0.5 dB reads -39.5.
        EXPECT_NEAR (db (std::abs (analogResponse (row (4, order), 1.0e7))), -39.5, 1e-6);
    }
}

//==============================================================================
TEST (FilterDesign, LowPassesPassDcAndHighPassesPassNyquistExactly)
{
    for (double fs : { 8000.0, 44100.0, 384000.0 })
        for (int family = 0; family < kNumFilterFamilies; ++family)
            for (int order : kOrders)
                for (double cutoff : { 20.0, 1000.0, 15000.0 })
                {
                    SCOPED_TRACE (testing::Message() << family << " " << order << " " << cutoff << " " << fs);
                    BiquadSection s[kMaxFamilySections];

                    // exact in the algebra; the sum of the coefficients cancels at very low cutoffs
                    int n = designFamilySections (family, order, false, cutoff, fs, s);
                    EXPECT_NEAR (std::abs (digitalResponse (s, n, 0.0, fs)), 1.0, 1e-7);

                    n = designFamilySections (family, order, true, cutoff, fs, s);
                    EXPECT_NEAR (std::abs (digitalResponse (s, n, fs / 2, fs)), 1.0, 1e-7);

                    // the pre-warped cutoff lands on the prototype's -3.01 dB point (-6.02 for Linkwitz-Riley)
                    const double atCutoff = db (std::abs (digitalResponse (s, n, std::min (cutoff, 0.4995 * fs), fs)));
                    // The array holds the high-pass by now. A cutoff of 15000 Hz is beyond Nyquist
                    // at a rate of 8000, so the response is read at 0.4995 * 8000 = 3996 Hz, the
                    // limit the design is held to.
                    EXPECT_NEAR (atCutoff, family == 1 ? -6.0206 : -3.0103, 1e-4);
                }
}

TEST (FilterDesign, LinkwitzRileyIsTheButterworthPairAndItsAllPassTwinSumsWithIt)
{
    const double fs = 48000.0;

    for (int order : kOrders)
    {
        SCOPED_TRACE (order);
        BiquadSection low[kMaxFamilySections], high[kMaxFamilySections], all[kMaxFamilySections];
        const int nl = designFamilySections (1, order, false, 1000.0, fs, low);
        const int nh = designFamilySections (1, order, true, 1000.0, fs, high);
        const int na = designAllPassSections (order, 1000.0, fs, all);

        // The low-pass cascades two equal halves and the all-pass needs the sections of one half
        // only: four against two for order 8, two against one for order 2.
        ASSERT_EQ (nl, 2 * na);
        ASSERT_EQ (nh, nl);

        // the second half repeats the first
        for (int i = 0; i < na; ++i)
        {
            EXPECT_EQ (low[i].b0, low[i + na].b0);
            EXPECT_EQ (low[i].a1, low[i + na].a1);
            EXPECT_EQ (low[i].a2, low[i + na].a2);
        }

        // The high-pass is subtracted for orders 2 and 6 and added for 4 and 8. For order 2, low
        // minus high is (1 - s^2) / (1 + s)^2 = (1 - s) / (1 + s), an all-pass, whereas adding
        // them would cancel at the cutoff.
        const double sign = (order / 2) % 2 == 1 ? -1.0 : 1.0;

        for (double f : { 20.0, 300.0, 1000.0, 3000.0, 20000.0 })
        {
            const Complex sum = digitalResponse (low, nl, f, fs) + sign * digitalResponse (high, nh, f, fs);
            const Complex twin = digitalResponse (all, na, f, fs);
            EXPECT_NEAR (std::abs (twin), 1.0, 1e-12);
            // The difference is taken between complex values, so the phase of the twin has to
            // match as well as its level.
            EXPECT_NEAR (std::abs (sum - twin), 0.0, 1e-9);
        }
    }

    // order 4: two identical second-order Butterworth sections, Q 0.7071; its twin is one section
    BiquadSection s[kMaxFamilySections];
    ASSERT_EQ (designFamilySections (1, 4, false, 1000.0, fs, s), 2);
    EXPECT_NEAR (row (1, 4).sections[0].d1, std::sqrt (2.0), 1e-9);
    EXPECT_EQ (designAllPassSections (4, 1000.0, fs, s), 1);

    // order 2: two first-order sections; its twin is one first-order section
    ASSERT_EQ (designFamilySections (1, 2, false, 1000.0, fs, s), 2);
    EXPECT_TRUE (s[0].b2 == 0.0 && s[0].a2 == 0.0 && s[1].b2 == 0.0 && s[1].a2 == 0.0);
    ASSERT_EQ (designAllPassSections (2, 1000.0, fs, s), 1);
    EXPECT_TRUE (s[0].b2 == 0.0 && s[0].a2 == 0.0);
}

TEST (FilterDesign, CutoffsAreHeldBetweenOneHertzAndJustBelowNyquist)
{
    const double fs = 48000.0;

    struct Case { double asked, designed; };
    // At 48000 Hz the upper limit is 0.4995 * 48000 = 23976, which is asked for directly and also
    // exceeded. NaN fails every ordered comparison, so the limiting has to send it to 1 Hz
    // explicitly or through its order of comparisons.
    const Case cases[] { { 0.25, 1.0 }, { -5.0, 1.0 }, { std::nan (""), 1.0 },
                         { 23976.0, 0.4995 * fs }, { 30000.0, 0.4995 * fs } };

    for (const auto& c : cases)
    {
        for (bool highPass : { false, true })
        {
            BiquadSection a[kMaxFamilySections], b[kMaxFamilySections];
            // A held cutoff must give the same coefficients as asking for the limit itself.
            const int n = designFamilySections (4, 8, highPass, c.asked, fs, a);
            designFamilySections (4, 8, highPass, c.designed, fs, b);

            for (int i = 0; i < n; ++i)
            {
                EXPECT_DOUBLE_EQ (a[i].b0, b[i].b0) << c.asked;
                EXPECT_DOUBLE_EQ (a[i].a1, b[i].a1) << c.asked;
                EXPECT_DOUBLE_EQ (a[i].a2, b[i].a2) << c.asked;
            }
        }
    }
}

TEST (FilterDesign, SectionsProcessAsTransposedDirectFormTwo)
{
    BiquadSection s;
    EXPECT_EQ (s.processSample (0.5), 0.5);   // a new section is the identity

    // Assigning a new section clears the delay state together with the coefficients, so the
    // impulse starts from rest.
    s = {};
    s.b0 = 0.5; s.b1 = 0.25; s.b2 = 0.125; s.a1 = -0.5; s.a2 = 0.25;

    // impulse response of (0.5 + 0.25 z^-1 + 0.125 z^-2) / (1 - 0.5 z^-1 + 0.25 z^-2), by long division
    const double expected[] { 0.5, 0.5, 0.25, 0.0, -0.0625, -0.03125, 0.0 };
    double block[7] { 1.0, 0, 0, 0, 0, 0, 0 };
    // The copy is made before s has processed anything, so block and single-sample processing
    // start from the same state.
    BiquadSection t = s;
    t.process (block, 7);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_DOUBLE_EQ (s.processSample (i == 0 ? 1.0 : 0.0), expected[i]);
        EXPECT_DOUBLE_EQ (block[i], expected[i]);
    }
}

//==============================================================================
TEST (ClassicBandFilter, OrderTakesTheEvenPartWithinTwoToEight)
{
    // The fraction and any odd unit are dropped, then the result is held to 2 to 8: 7.9 becomes 7
    // and then 6, 64 is cut to 8, and 0 and -3 are raised to 2.
    const std::pair<float, int> cases[] { { 0.0f, 2 }, { 1.0f, 2 }, { 3.0f, 2 }, { 4.0f, 4 }, { 5.0f, 4 },
                                          { 7.9f, 6 }, { 9.0f, 8 }, { 10.0f, 8 }, { 64.0f, 8 }, { -3.0f, 2 } };
    for (auto [value, order] : cases)
    {
        ClassicBandFilter f;
        f.setOrder (value);
        EXPECT_EQ (f.getOrder(), order) << value;
    }
}
