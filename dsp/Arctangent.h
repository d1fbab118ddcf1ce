#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Inlined also under link-time optimisation, so that the loops calling it vectorise.
#if defined (__GNUC__)
 #define VORLITH_ALWAYS_INLINE inline __attribute__ ((always_inline))
#elif defined (_MSC_VER)
 #define VORLITH_ALWAYS_INLINE __forceinline
#else
 #define VORLITH_ALWAYS_INLINE inline
#endif

namespace arctangentDetail
{
    /** a where choice holds, else b, by bit masks: a ternary would be compiled as a branch. */
    VORLITH_ALWAYS_INLINE float select (bool choice, float a, float b) noexcept
    {
        std::uint32_t bitsA, bitsB;
        std::memcpy (&bitsA, &a, sizeof (float));
        std::memcpy (&bitsB, &b, sizeof (float));
        const std::uint32_t mask = 0u - (std::uint32_t) choice;
        const std::uint32_t bits = (bitsA & mask) | (bitsB & ~mask);
        float result;
        std::memcpy (&result, &bits, sizeof (float));
        return result;
    }
}

/** A float arctangent within 2.5 ulp of the exact value, without branches, so that a loop calling
    it vectorises. |x| is reduced to [0, tan(pi/8)] by atan(x) = pi/4 + atan((x - 1)/(x + 1)) above
    tan(pi/8) and atan(x) = pi/2 - atan(1/x) above tan(3pi/8); a polynomial in x^2 does the rest.
    Odd, exact at 0 and +-inf (+-pi/2 rounded to float, as std::atan), NaN stays NaN.
*/
VORLITH_ALWAYS_INLINE float arctangent (float x) noexcept
{
    using arctangentDetail::select;

    const float a = std::abs (x);
    const bool far = a > 2.41421356f;     // tan(3pi/8)
    const bool middle = a > 0.414213562f; // tan(pi/8)

    // How many times pi/4 to add back: 0, 1 or 2. As numbers, they save selects.
    const float inMiddle = select (middle, 1.0f, 0.0f);
    const float eighths = inMiddle + select (far, 1.0f, 0.0f);

    const float numerator = select (far, -1.0f, a - inMiddle);
    const float denominator = select (far, a, a * inMiddle + 1.0f);

    // pi/4 as a float plus the float nearest to the remainder; doubling either is exact.
    const float offset = eighths * 0.785398185f;
    const float offsetLow = eighths * -2.18556941e-8f;

    const float t = numerator / denominator;
    const float z = t * t;
    const float p = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * t + t;

    return std::copysign (offset + (p + offsetLow), x);
}
