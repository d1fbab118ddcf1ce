#pragma once

/** One second-order IIR section in transposed direct form II, double precision:
    y = b0 x + z1; z1 = b1 x - a1 y + z2; z2 = b2 x - a2 y (a0 is 1).

    A default section is the identity. Designs write the five coefficients only, so a section
    keeps its state (and the signal stays continuous) when its frequency moves. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    /** Filters one sample. */
    inline double processSample (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    /** Filters n samples in place. */
    inline void process (double* samples, int n) noexcept
    {
        const double c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        double s1 = z1, s2 = z2;

        for (int i = 0; i < n; ++i)
        {
            const double x = samples[i];
            const double y = c0 * x + s1;
            s1 = c1 * x - d1 * y + s2;
            s2 = c2 * x - d2 * y;
            samples[i] = y;
        }

        z1 = s1;
        z2 = s2;
    }

    /** Clears the two states. */
    void reset() noexcept { z1 = z2 = 0.0; }

    /** Takes another section's coefficients and keeps this section's states. */
    void copyCoefficientsFrom (const BiquadSection& other) noexcept
    {
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }
};
