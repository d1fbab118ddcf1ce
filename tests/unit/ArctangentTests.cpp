// The float arctangent of the soft curve against the exact value, and the curve loops against
// the per-sample definition.

#include <gtest/gtest.h>
#include "dsp/Arctangent.h"
#include "dsp/BandSaturator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    float floatFromBits (std::uint32_t bits)
    {
        float x;
        std::memcpy (&x, &bits, sizeof (float));
        return x;
    }

    /** The error of y in units of the last place of the float nearest to the exact value. */
    double ulpError (float y, double exact)
    {
        const float nearest = (float) exact;
        const double ulp = (double) std::nextafter (std::abs (nearest), std::numeric_limits<float>::infinity()) - std::abs (nearest);
        return std::abs ((double) y - exact) / ulp;
    }

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
}

TEST (Arctangent, IsWithinTwoAndAHalfUlpOverTheWholeFloatRange)
{
    // Every 61st positive finite float, from the smallest denormal to the largest float
    // (all of them were checked once: at most 2.34 ulp), and both signs.
    double worst = 0.0;
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 61)
    {
        const float x = floatFromBits (bits);
        const double error = ulpError (arctangent (x), std::atan ((double) x));
        worst = std::max (worst, error);
        ASSERT_LE (error, 2.5) << x;
        ASSERT_TRUE (sameBits (arctangent (-x), -arctangent (x))) << x;
    }

    EXPECT_GT (worst, 0.5);   // the check does see rounding

    // The edges of the reduction ranges, where the error is largest.
    for (float edge : { 0.414213562f, 2.41421356f, 1.0f })
        for (float x = edge * 0.999f; x < edge * 1.001f; x = std::nextafter (x, 3.0f))
            ASSERT_LE (ulpError (arctangent (x), std::atan ((double) x)), 2.5) << x;
}

TEST (Arctangent, SpecialValues)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float halfPi = (float) (0.5 * 3.141592653589793);

    EXPECT_TRUE (sameBits (arctangent (0.0f), 0.0f));
    EXPECT_TRUE (sameBits (arctangent (-0.0f), -0.0f));
    EXPECT_EQ (arctangent (infinity), halfPi);
    EXPECT_EQ (arctangent (-infinity), -halfPi);
    EXPECT_EQ (arctangent (std::numeric_limits<float>::max()), halfPi);
    EXPECT_EQ (arctangent (std::numeric_limits<float>::lowest()), -halfPi);
    EXPECT_EQ (arctangent (1.0e-30f), 1.0e-30f);
    EXPECT_EQ (arctangent (std::numeric_limits<float>::denorm_min()), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE (std::isnan (arctangent (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (arctangent (-std::numeric_limits<float>::quiet_NaN())));

    // Never beyond pi/2 rounded to float, so the soft curve stays below its ceiling.
    for (float x = 1.0f; x < 1.0e30f; x *= 1.37f)
        ASSERT_LE (arctangent (x), halfPi);
}

TEST (SaturationCurves, LoopsGiveWhatProcessSampleGives)
{
    // processMono runs one loop per curve; it must agree bit for bit with processSample,
    // also exactly at and around the knees of the cubic curves.
    std::vector<float> input;
    for (float x = -4.0f; x <= 4.0f; x += 0.00390625f)
        input.push_back (x);
    for (double knee : { 1.0, 1.1547005383, 1.2909944487, 1.4142135623 })
        for (float x = std::nextafter ((float) knee, 0.0f); x < (float) knee * 1.000001f; x = std::nextafter (x, 2.0f))
        {
            input.push_back (x);
            input.push_back (-x);
        }
    for (float x : { 0.0f, -0.0f, 1.0e6f, -1.0e6f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        input.push_back (x);

    for (int type = 0; type <= 7; ++type)
        for (bool bypassed : { false, true })
        {
            BandSaturator saturator;
            saturator.setType (type);
            saturator.setShape (3.5f);
            saturator.setThreshold (0.4f);
            saturator.setPostGainDb (-2.0f);
            saturator.bypassed = bypassed;

            auto output = input;
            saturator.processMono (output.data(), (int) output.size());

            for (size_t i = 0; i < input.size(); ++i)
                ASSERT_TRUE (sameBits (output[i], saturator.processSample (input[i])) || (std::isnan (output[i]) && std::isnan (input[i])))
                    << "type " << type << " x " << input[i];
        }
}

TEST (SaturationCurves, CubicKneesAreComparedAsInDoublePrecision)
{
    // Around each knee the curve switches to its ceiling exactly where |x| passes the knee
    // written in double precision.
    const double knees[] { 1.0, 1.1547005383, 1.2909944487, 1.4142135623 };
    const double ceilings[] { 0.6666666667, 0.7698003589, 0.8606629658, 0.9428090416 };

    for (int k = 3; k <= 6; ++k)
    {
        BandSaturator saturator;
        saturator.setType (k);
        const double knee = knees[k - 3];

        float x = std::nextafter (std::nextafter ((float) knee, 0.0f), 0.0f);
        for (int step = 0; step < 5; ++step, x = std::nextafter (x, 2.0f))
        {
            const float expected = (double) x > knee ? (float) ceilings[k - 3] : x - x * x * x / (float) k;
            EXPECT_EQ (saturator.processSample (x), expected) << k << " " << x;
            EXPECT_EQ (saturator.processSample (-x), -expected) << k << " " << x;
        }
    }
}
