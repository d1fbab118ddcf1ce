// Saturation curves and stage. Expected values come from the curve definitions written out here
// in double precision, not from the engine's code.

#include <gtest/gtest.h>
#include "dsp/BandSaturator.h"
#include "dsp/SaturationStage.h"

#include <cmath>
#include <vector>

namespace
{
    // Amplitude convention: 20 dB is a factor of 10, so -6 dB gives about 0.501 and -120 dB gives
    // 1e-6, not zero.
    double dbToGain (double dB) { return std::pow (10.0, dB / 20.0); }

    /** The curve in the driven domain, from its definition. */
    double referenceCurve (int type, double x, double threshold, double shape)
    {
        switch (type)
        {
            // Hard clip. The input is raised by 10^0.9 (about 7.94) before the clamp and lowered
            // by the same factor afterwards. With threshold 1, clipping starts at |x| = 0.126 and
            // the slope below it is 1. A lower threshold clips earlier, but dividing by it keeps
            // the ceiling at 0.126.
            case 1:
            {
                const double v = juce::jlimit (-threshold, threshold, x * std::pow (10.0, 0.9));
                return v / threshold * std::pow (10.0, -0.9);
            }
            // Arctangent scaled so that x = 1 maps to 1 - shape / 15: 0.933 for shape 1, 0.333 for
            // shape 10. The shape must not be 0 here, since atan (0) would be the divisor.
            case 2:
            {
                const double normaliser = (1.0 - shape * 2.0 / 30.0) / std::atan (shape);
                return std::atan (x * shape) * normaliser;
            }
            case 3: case 4: case 5: case 6:
            {
                // The type number is itself the divisor of the cubic term. The knee is where the
                // slope 1 - 3x²/k reaches zero, and there the cubic equals 2/3 of the knee, so the
                // flat part joins without a step. Type 3 has its knee at 1 and its ceiling at
                // 0.667, type 6 at 1.414 and 0.943.
                const double k = type;
                const double knee = std::sqrt (k / 3.0);
                if (std::abs (x) > knee)
                    return (x > 0 ? 1.0 : -1.0) * 2.0 * knee / 3.0;
                return x - x * x * x / k;
            }
            default: return x;
        }
    }

    // The drive is multiplied in before the curve and divided out after it, so it moves the signal
    // along the curve without making it louder. For type 3 at 12 dB, an input of 0.5 becomes 1.99,
    // lies beyond the knee, and returns 0.667 / 3.98 = 0.167 before the level is applied.
    double reference (int type, double x, double driveDb, double threshold, double shape, double levelDb = 0.0)
    {
        const double drive = dbToGain (driveDb);
        return referenceCurve (type, x * drive, threshold, shape) * dbToGain (levelDb) / drive;
    }

    /** The soft compensation gain from a finely sampled sine, independent of the 64-step sum. */
    double referenceSoftCompensation (double shape)
    {
        const double amplitude = dbToGain (-15.0);
        const double normaliser = (1.0 - shape * 2.0 / 30.0) / std::atan (shape);
        double before = 0.0, after = 0.0;
        for (int i = 0; i < 20000; ++i)
        {
            // The 20000 steps cover exactly one period, so no partial cycle skews the two energy
            // sums.
            const double e = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * i / 20000.0);
            const double h = std::atan (e * shape) * normaliser;
            before += e * e;
            after += h * h;
        }
        // The root of the energy ratio is the ratio of RMS levels, that is, the gain that brings
        // the shaped sine back to its original level.
        return std::sqrt (before / after);
    }

    // In the reference, the threshold matters to type 1 alone and the shape to type 2 alone; cases
    // of other types carry 1 in those fields.
    struct CurveCase { int type; float driveDb; float threshold; float shape; };

    class CurveShapes : public ::testing::TestWithParam<CurveCase> {};
}

TEST_P (CurveShapes, FollowTheCurveDefinitionAcrossTheInputRange)
{
    const auto c = GetParam();
    BandSaturator saturator;
    saturator.setType (c.type);
    saturator.setPreGainDb (c.driveDb);
    saturator.setThreshold (c.threshold);
    saturator.setShape (c.shape);

    for (double x = -3.0; x <= 3.0; x += 0.01)
    {
        // The reference gets x after rounding to float, the same value the saturator sees, so the
        // rounding of the input does not count as an error.
        const double expected = reference (c.type, (float) x, c.driveDb, c.threshold, c.shape);
        // The absolute part of the tolerance covers values near zero, where a relative one would
        // vanish; the relative part covers float rounding at larger outputs.
        EXPECT_NEAR (saturator.processSample ((float) x), expected, 2.0e-6 + std::abs (expected) * 2.0e-5)
            << "type " << c.type << " drive " << c.driveDb << " x " << x;
    }
}

TEST_P (CurveShapes, CeilingIsReachedAndNeverExceeded)
{
    const auto c = GetParam();
    BandSaturator saturator;
    saturator.setType (c.type);
    saturator.setPreGainDb (c.driveDb);
    saturator.setThreshold (c.threshold);
    saturator.setShape (c.shape);

    // The soft curve only approaches its ceiling (pi/2 times its normaliser).
    const double drive = dbToGain (c.driveDb);
    const double softCeiling = juce::MathConstants<double>::halfPi * (1.0 - c.shape * 2.0 / 30.0) / std::atan ((double) c.shape);
    // The ceilings hold in the driven domain, so dividing by the drive gives the output ceiling.
    // Type 3 at 18 dB ends at 0.667 / 7.94 = 0.084.
    const double ceiling = (c.type == 1 ? std::pow (10.0, -0.9)
                            : c.type == 2 ? softCeiling
                                          : 2.0 * std::sqrt (c.type / 3.0) / 3.0) / drive;
    // The arctangent is still about 0.06 % short of its limit at a driven argument of 1000, while
    // the clamped curves reach theirs exactly.
    const double tolerance = c.type == 2 ? 0.01 : 1.0e-5;

    // Far beyond the knee the output sits at the ceiling, whatever the input.
    for (float x : { 1000.0f, 50000.0f })
    {
        // Both signs are checked because the curves are odd: a negative input must end on the
        // mirrored ceiling.
        EXPECT_NEAR (saturator.processSample (x), ceiling, ceiling * tolerance);
        EXPECT_NEAR (saturator.processSample (-x), -ceiling, ceiling * tolerance);
    }

    // The fine sweep looks for overshoot around the knee. A cubic without its clamp would fail
    // here: for type 3, x = 3 would give 3 - 9 = -6.
    for (double x = -20.0; x <= 20.0; x += 0.003)
        EXPECT_LE (std::abs (saturator.processSample ((float) x)), ceiling * (1.0 + 1.0e-6));
}

// The drives place the knee both inside and outside the ±3 sweep. Type 5 at 24 dB bends at an
// input of about 0.08, type 6 at -12 dB only at about 5.6, so there the sweep stays on the cubic
// part.
INSTANTIATE_TEST_SUITE_P (Saturation, CurveShapes, ::testing::Values (
    CurveCase { 1, 0.0f, 1.0f, 1.0f },
    CurveCase { 1, 12.0f, 0.25f, 1.0f },
    CurveCase { 1, -6.0f, 0.05f, 1.0f },
    CurveCase { 2, 0.0f, 1.0f, 1.0f },
    CurveCase { 2, 9.0f, 1.0f, 4.5f },
    CurveCase { 2, -3.0f, 1.0f, 10.0f },
    CurveCase { 3, 0.0f, 1.0f, 1.0f },
    CurveCase { 3, 18.0f, 1.0f, 1.0f },
    CurveCase { 4, 6.0f, 1.0f, 1.0f },
    CurveCase { 5, 0.0f, 1.0f, 1.0f },
    CurveCase { 5, 24.0f, 1.0f, 1.0f },
    CurveCase { 6, -12.0f, 1.0f, 1.0f },
    CurveCase { 6, 6.0f, 1.0f, 1.0f }));

TEST (Saturation, KnownPointsOfTheCurves)
{
    BandSaturator hard;
    // This relies on the defaults of a new saturator: type 1, threshold 1, no drive and no level.
    // 0.05 * 7.94 = 0.397 stays below the threshold, so the input returns unchanged.
    EXPECT_FLOAT_EQ (hard.processSample (0.05f), 0.05f * 7.943282347f * 0.1258925412f);
    EXPECT_NEAR (hard.processSample (0.05f), 0.05f, 1.0e-7);
    EXPECT_NEAR (hard.processSample (1.0f), 0.12589254f, 1.0e-7);

    BandSaturator cubic;
    cubic.setType (3);
    // At the knee 1 - 1/3 = 0.667, and 2.0 beyond it gives the same. Inside it, -0.5 gives -0.5 +
    // 0.125/3 = -0.458.
    EXPECT_FLOAT_EQ (cubic.processSample (1.0f), 0.6666667f);
    EXPECT_FLOAT_EQ (cubic.processSample (2.0f), 0.6666667f);
    EXPECT_FLOAT_EQ (cubic.processSample (-0.5f), -0.4583333f);
    EXPECT_EQ (cubic.processSample (0.0f), 0.0f);

    BandSaturator none;
    none.setType (0);
    // With no curve, the drive must cancel out; the multiplication and division still round, hence
    // the relative tolerance.
    none.setPreGainDb (24.0f);
    for (float x : { -0.9f, -0.01f, 0.3f, 0.77f })
        EXPECT_NEAR (none.processSample (x), x, std::abs (x) * 1.0e-6);

    // A shape of 0 behaves as 0.0001: nearly linear.
    BandSaturator soft;
    soft.setType (2);
    soft.setShape (0.0f);
    // The getter reports the raised value, not the 0 that was passed in.
    EXPECT_FLOAT_EQ (soft.getShape(), 0.0001f);
    for (float x : { -0.8f, 0.1f, 0.5f })
        EXPECT_NEAR (soft.processSample (x), x, 1.0e-4);
}

TEST (Saturation, LevelAndBypass)
{
    BandSaturator saturator;
    saturator.setType (3);
    saturator.setPreGainDb (12.0f);
    saturator.setPostGainDb (-6.0f);
    // The driven input of 1.99 lies beyond the knee, so the expected output is 0.167 * 0.501 =
    // 0.084.
    EXPECT_NEAR (saturator.processSample (0.5f), reference (3, 0.5, 12.0, 1.0, 1.0, -6.0), 1.0e-6);

    // Bypassed: drive and level stay, the curve goes.
    saturator.bypassed = true;
    // Without the curve the drive divides out again, which leaves 0.5 * 0.501 = 0.251.
    EXPECT_NEAR (saturator.processSample (0.5f), 0.5 * dbToGain (-6.0), 1.0e-6);

    saturator.setPostGainDb (-120.0f);
    // The plain formula would leave 5e-7 at -120 dB; exact zero is required, so this level has to
    // count as silence.
    EXPECT_EQ (saturator.processSample (0.5f), 0.0f);
}

TEST (Saturation, ThresholdHasAFloor)
{
    BandSaturator saturator;
    // The curve divides by the threshold, so 0 must not get through. NaN compares false with
    // everything, so whether a clamp stops it depends on the order of its operands.
    saturator.setThreshold (0.0f);
    EXPECT_FLOAT_EQ (saturator.getThreshold(), 1.0e-6f);
    saturator.setThreshold (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (saturator.getThreshold(), 1.0e-6f);
}

TEST (Saturation, SoftCompensationRestoresTheLevelOfAQuietSine)
{
    // The gain does not fall steadily with the shape: at 10 the stronger compression of the sine
    // outweighs the steeper start of the curve, so slightly more gain is needed than at 2.
    EXPECT_NEAR (softCompensationGain (1.0f), 0.848, 0.001);
    EXPECT_NEAR (softCompensationGain (2.0f), 0.658, 0.001);
    EXPECT_NEAR (softCompensationGain (10.0f), 0.666, 0.001);

    for (float shape : { 0.3f, 1.0f, 2.0f, 5.0f, 10.0f })
        EXPECT_NEAR (softCompensationGain (shape), referenceSoftCompensation (shape), 1.0e-5) << shape;

    // The compensation needs the same lower bound on the shape as the saturator, or it would
    // divide by atan (0).
    EXPECT_FLOAT_EQ (softCompensationGain (0.0f), softCompensationGain (0.0001f));
}

//==============================================================================
namespace
{
    struct StageFixture : ::testing::Test
    {
        static constexpr int n = 512;
        std::array<juce::AudioBuffer<float>, 4> bands;

        // Overwrites all four bands, each with its own frequency, and shifts the second channel by
        // one radian, so mixed-up bands or channels would show. Processing works in place, so
        // tests copy the bands first when they need the input later.
        void fillBands (int numChannels, float amplitude)
        {
            for (int b = 0; b < 4; ++b)
            {
                bands[(size_t) b].setSize (numChannels, n);
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < n; ++i)
                        bands[(size_t) b].setSample (ch, i, amplitude * (float) std::sin (0.01 * (i + 1) * (b + 1) + ch));
            }
        }

        // Builds a stage with post gains of 0, -3, -6 and -9 dB for bands 0 to 3, so a gain
        // applied to the wrong band changes the result.
        static SaturationStage makeStage (int type, float satMix)
        {
            SaturationStage stage;
            stage.setType (type);
            stage.setShape (3.0f);
            stage.setSoftCompensation (true);
            for (int b = 0; b < 4; ++b)
            {
                stage.setBandPreGain (12.0f, b);
                stage.setBandPostGain (-3.0f * (float) b, b);
            }
            stage.setSatMix (satMix, true);
            // The rate is set last. The tests expect the returned stage to start at the gains
            // given above, while a post gain changed afterwards ramps.
            stage.setSampleRate (48000.0);
            return stage;
        }
    };
}

TEST_F (StageFixture, SatMixZeroEqualsNoSaturation)
{
    for (int type = 1; type <= 6; ++type)
    {
        auto stage = makeStage (type, 0.0f);
        // Type 0 at full mix stands for "no saturation". Both stages have compensation switched
        // on, so for type 2 this also proves that the gain does not reach the dry share.
        auto reference = makeStage (0, 1.0f);

        fillBands (2, 0.9f);
        auto expected = bands;
        stage.processStereo (bands.data(), n);
        reference.processStereo (expected.data(), n);

        for (size_t b = 0; b < 4; ++b)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (bands[b].getSample (ch, i), expected[b].getSample (ch, i)) << "type " << type;
    }
}

TEST_F (StageFixture, SatMixBlendsLinearly)
{
    auto full = makeStage (3, 1.0f);
    auto none = makeStage (3, 0.0f);
    // At 0.4, swapped weights for wet and dry would show, which they would not at 0.5.
    auto half = makeStage (3, 0.4f);

    fillBands (1, 0.9f);
    auto wet = bands, dry = bands;
    full.processMono (wet.data(), n);
    none.processMono (dry.data(), n);
    half.processMono (bands.data(), n);

    for (size_t b = 0; b < 4; ++b)
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (bands[b].getSample (0, i), 0.6f * dry[b].getSample (0, i) + 0.4f * wet[b].getSample (0, i), 1.0e-6);
}

TEST_F (StageFixture, SoftCompensationAppliesToUnbypassedBandsOnly)
{
    auto stage = makeStage (2, 1.0f);
    stage.setBandBypass (2, true);
    const float g = softCompensationGain (3.0f);
    EXPECT_FLOAT_EQ (stage.getSoftCompensationTarget(), g);

    fillBands (2, 0.5f);
    // Kept because the stage overwrites the bands, and the expected values are computed from the
    // input.
    auto input = bands;
    stage.processStereo (bands.data(), n);

    for (size_t b = 0; b < 4; ++b)
    {
        const double level = dbToGain (-3.0 * (double) b);
        for (int i = 0; i < n; i += 7)
        {
            const double x = input[b].getSample (0, i);
            // The bypassed band gets its level but neither curve nor compensation; the others get
            // the full reference times g.
            const double expected = b == 2 ? x * level : reference (2, x, 12.0, 1.0, 3.0, -3.0 * (double) b) * g;
            ASSERT_NEAR (bands[b].getSample (0, i), expected, 1.0e-5) << "band " << b;
        }
    }
}

TEST_F (StageFixture, LevelChangeRampsOver20msAndDriveJumps)
{
    auto stage = makeStage (0, 1.0f);
    stage.setBandPostGain (-6.0f, 1);
    // With type 0 the drive cancels out, so this change must leave no trace and the output shows
    // the level ramp alone.
    stage.setBandPreGain (0.0f, 1);

    const int steps = (int) std::floor (0.02 * 48000.0);
    const double from = dbToGain (-3.0), to = dbToGain (-6.0);

    std::vector<float> out;
    // The ramp lasts 960 samples and a chunk 512, so it must carry on across two calls; the third
    // chunk checks that it holds its target.
    for (int chunk = 0; chunk < 3; ++chunk)
    {
        for (auto& band : bands)
        {
            band.setSize (1, n);
            band.clear();
            // An input of 1 makes each output sample equal to the gain. It is refilled per chunk
            // because processing overwrites it.
            juce::FloatVectorOperations::fill (band.getWritePointer (0), 1.0f, n);
        }
        stage.processMono (bands.data(), n);
        out.insert (out.end(), bands[1].getReadPointer (0), bands[1].getReadPointer (0) + n);
    }

    for (int i = 0; i < (int) out.size(); ++i)
    {
        // The first sample has already moved by one step, and sample 959 lands exactly on the
        // target.
        const double expected = i < steps ? from + (to - from) * (i + 1) / steps : to;
        ASSERT_NEAR (out[(size_t) i], expected, 1.0e-4) << i;
    }

    stage.setBandPostGain (-120.0f, 3);
    // Without the snap, band 3 would ramp down from -9 dB and its first samples would not be zero.
    stage.snapPostGains();
    fillBands (1, 0.5f);
    stage.processMono (bands.data(), n);
    EXPECT_EQ (bands[3].getMagnitude (0, n), 0.0f);
}
