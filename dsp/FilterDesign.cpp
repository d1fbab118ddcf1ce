/*
 * Turns analog prototype sections into digital biquads with the bilinear transform. The cutoff is
 * first prewarped to K; a section's numerator c and denominator d are then mapped with s = (1 -
 * z^-1) / (K (1 + z^-1)) and divided by the leading denominator term, so a0 is 1 and is not
 * stored. The design functions write to out and return the number of sections, so a caller can
 * append the next filter at that offset and must provide the room.
 */
#include "dsp/FilterDesign.h"

#include <cmath>

namespace
{
    constexpr double kPi = 3.14159265358979323846;

    /** K = tan (pi fc / fs) with fc held within 1 Hz and 0.4995 x sampleRate (a NaN cutoff gives 1 Hz). */
    double prewarp (double cutoffHz, double sampleRate) noexcept
    {
        const double fc = ! (cutoffHz >= 1.0) ? 1.0 : std::fmin (cutoffHz, 0.4995 * sampleRate);
        // The upper limit keeps the angle below pi / 2, where the tangent has its pole; at 0.4995
        // x sampleRate K is about 637.
        return std::tan (kPi * fc / sampleRate);
    }

    void setCoefficients (BiquadSection& s, double b0, double b1, double b2, double a1, double a2) noexcept
    {
        s.b0 = b0;
        s.b1 = b1;
        s.b2 = b2;
        s.a1 = a1;
        s.a2 = a2;
        s.z1 = 0.0;
        s.z2 = 0.0;
    }

    void designLowPass (const PrototypeSection& p, double K, BiquadSection& out) noexcept
    {
        if (p.c2 == 0.0 && p.d2 == 0.0)
        {
            // First order, with no squared term. With c0 = d0 = d1 = 1, c1 = 0 and K = 1 (a cutoff
            // at a quarter of the rate), D is 2, b0 and b1 are 0.5 and a1 is 0.
            const double D = p.d0 * K + p.d1;
            setCoefficients (out, (p.c0 * K + p.c1) / D, (p.c0 * K - p.c1) / D, 0.0, (p.d0 * K - p.d1) / D, 0.0);
            return;
        }

        const double K2 = K * K;
        const double N = p.d0 * K2 + p.d1 * K + p.d2;
        setCoefficients (out,
                         (p.c0 * K2 + p.c1 * K + p.c2) / N,
                         (2.0 * p.c0 * K2 - 2.0 * p.c2) / N,
                         (p.c0 * K2 - p.c1 * K + p.c2) / N,
                         (2.0 * p.d0 * K2 - 2.0 * p.d2) / N,
                         (p.d0 * K2 - p.d1 * K + p.d2) / N);
    }

    // The prototype with s replaced by 1/s.
    void designHighPass (const PrototypeSection& p, double K, BiquadSection& out) noexcept
    {
        if (p.c2 == 0.0 && p.d2 == 0.0)
        {
            const double D = p.d0 + p.d1 * K;
            setCoefficients (out, (p.c0 + p.c1 * K) / D, (p.c1 * K - p.c0) / D, 0.0, (p.d1 * K - p.d0) / D, 0.0);
            return;
        }

        if (p.c0 == 0.0 && p.d0 == 0.0)
        {
            // Numerator and denominator share a factor s here, which is cancelled. The general
            // formula would keep it as a pole and zero at z = -1, on the unit circle, where the
            // recursion does not decay.
            const double D = p.d1 + p.d2 * K;
            setCoefficients (out, (p.c1 + p.c2 * K) / D, (p.c2 * K - p.c1) / D, 0.0, (p.d2 * K - p.d1) / D, 0.0);
            return;
        }

        const double K2 = K * K;
        const double N = p.d2 * K2 + p.d1 * K + p.d0;
        setCoefficients (out,
                         (p.c2 * K2 + p.c1 * K + p.c0) / N,
                         (2.0 * p.c2 * K2 - 2.0 * p.c0) / N,
                         (p.c2 * K2 - p.c1 * K + p.c0) / N,
                         (2.0 * p.d2 * K2 - 2.0 * p.d0) / N,
                         (p.d2 * K2 - p.d1 * K + p.d0) / N);
    }

    const PrototypeRow& rowFor (int family, int order) noexcept
    {
        const int f = family < 0 ? 0 : (family >= kNumFilterFamilies ? kNumFilterFamilies - 1 : family);
        return kAnalogPrototypes[f * kNumPrototypeOrders + prototypeOrderIndex (order)];
    }
}

int designPrototypeSections (const PrototypeRow& row, bool highPass, double cutoffHz, double sampleRate,
                             BiquadSection* out) noexcept
{
    const double K = prewarp (cutoffHz, sampleRate);

    for (int i = 0; i < row.sectionCount; ++i)
    {
        if (highPass)
            designHighPass (row.sections[i], K, out[i]);
        else
            designLowPass (row.sections[i], K, out[i]);
    }

    return row.sectionCount;
}

int designFamilySections (int family, int order, bool highPass, double cutoffHz, double sampleRate,
                          BiquadSection* out) noexcept
{
    const auto& row = rowFor (family, order);
    int count = designPrototypeSections (row, highPass, cutoffHz, sampleRate, out);

    // Running the row twice squares its response, so out needs room for twice the row's sections.
    if (family == 1)
        count += designPrototypeSections (row, highPass, cutoffHz, sampleRate, out + count);

    return count;
}

int designAllPassSections (int order, double frequencyHz, double sampleRate, BiquadSection* out) noexcept
{
    const auto& row = rowFor (1, order);
    const double K = prewarp (frequencyHz, sampleRate);
    const double K2 = K * K;

    for (int i = 0; i < row.sectionCount; ++i)
    {
        const auto& p = row.sections[i];

        if (p.d2 == 0.0)
        {
            // The numerator is the denominator reversed, so the magnitude is 1 at every frequency
            // and only the phase changes.
            const double c = (p.d0 * K - p.d1) / (p.d0 * K + p.d1);
            setCoefficients (out[i], c, 1.0, 0.0, c, 0.0);
        }
        else
        {
            const double N = p.d0 * K2 + p.d1 * K + p.d2;
            const double a1 = (2.0 * p.d0 * K2 - 2.0 * p.d2) / N;
            const double a2 = (p.d0 * K2 - p.d1 * K + p.d2) / N;
            setCoefficients (out[i], a2, a1, 1.0, a1, a2);
        }
    }

    return row.sectionCount;
}
