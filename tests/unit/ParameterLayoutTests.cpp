/*
 * Pins down the parameter layout: the order and ids, the conversion between normalised and plain
 * values, and the defaults. The fixture builds a new processor for each test, so values are read
 * as construction left them. A change of index, id or range fails here, and it would also shift
 * what hosts and saved states refer to.
 */
#include <gtest/gtest.h>
#include "core/VorlithAudioProcessor.h"

#include <cmath>

namespace
{
    struct LayoutTest : ::testing::Test
    {
        VorlithAudioProcessor processor;

        juce::RangedAudioParameter& byId (const juce::String& id)
        {
            auto* p = processor.parameters.getParameter (id);
            // The function returns a reference and cannot hand back a null, so a mistyped id
            // throws, which GoogleTest reports as a failure of that test.
            if (p == nullptr)
                throw std::runtime_error (("no parameter " + id).toStdString());
            return *p;
        }
    };
}

TEST_F (LayoutTest, IndicesAndIdsAgree)
{
    // Samples around the points where groups begin. The band effects take 29 entries per band: 59
    // + 29 = 88 starts band 2, and 59 + 4 * 29 = 175 is the first tight filter entry. Ids are
    // compared exactly, so the uneven spacing in "MasterGain (Post)" matters.
    const std::pair<int, const char*> cases[] {
        { 0, "Bypass" }, { 1, "Master Gain (Pre)" }, { 2, "MasterGain (Post)" }, { 3, "Freq 1" }, { 7, "Freq 5" },
        { 11, "Filter Order" }, { 16, "Band Gain (Post) 1" }, { 28, "Limiter" }, { 46, "Spread HQ" }, { 49, "Mix" },
        { 50, "Oversampling" }, { 51, "Filter Type" }, { 58, "Reverb All On" }, { 59, "Crush Bits 1" },
        { 67, "Crush Steps 1" }, { 68, "Chorus Rate 1" }, { 77, "Reverb Size 1" }, { 83, "Reverb High-pass 1" },
        { 87, "Reverb On 1" }, { 88, "Crush Bits 2" }, { 174, "Reverb On 4" }, { 175, "Tight HP On" }, { 178, "Tight LP Slope" },
    };

    const auto& parameters = processor.getParameters();
    // An ASSERT, because the loops below index up to 178 and must not run on a shorter list.
    ASSERT_EQ (parameters.size(), 179);

    for (const auto& [index, id] : cases)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), id) << index;
        EXPECT_EQ (parameterId (index), id);
        EXPECT_EQ (parameterIndexForId (id), index);
    }

    for (int i = 0; i < 179; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        EXPECT_EQ (ranged->getParameterID(), parameterId (i));
        // Compares addresses: the cached pointer must be the very value the parameter tree
        // updates.
        EXPECT_EQ (processor.rawParameterValues[(size_t) i], processor.parameters.getRawParameterValue (parameterId (i)));
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_FALSE (ranged->isDiscrete());
        EXPECT_FALSE (ranged->isBoolean());
        EXPECT_FALSE (ranged->isMetaParameter());
    }

    // One past the last index gives an empty id, and an unknown id gives -1.
    EXPECT_EQ (parameterId (179), "");
    EXPECT_EQ (parameterIndexForId ("Nope"), -1);
}

TEST_F (LayoutTest, BandLevelRange)
{
    auto& level = byId ("Band Gain (Post) 3");
    // The upper half is linear, 48 dB per unit: 0.75 gives 0.25 * 48 = 12. The lower half follows
    // 60 * log10 (x / 0.5): 0.25 gives -18.06 and 0.05 gives -60. It reaches -120 at 0.005 and
    // stays there down to 0.
    const std::pair<float, float> fromNormalised[] {
        { 0.5f, 0.0f }, { 0.75f, 12.0f }, { 1.0f, 24.0f }, { 0.25f, -18.0618f }, { 0.05f, -60.0f },
        { 0.005f, -120.0f }, { 0.001f, -120.0f }, { 0.0f, -120.0f },
    };
    for (const auto& [x, db] : fromNormalised)
        EXPECT_NEAR (level.convertFrom0to1 (x), db, 1.0e-3f) << x;

    // Values outside the range are clamped on the way back: 30 gives 1, and -130 gives 0, not the
    // 0.005 where the curve meets -120.
    const std::pair<float, float> toNormalised[] { { -60.0f, 0.05f }, { 6.0f, 0.625f }, { 30.0f, 1.0f }, { -130.0f, 0.0f }, { 0.0f, 0.5f } };
    for (const auto& [db, x] : toNormalised)
        EXPECT_NEAR (level.convertTo0to1 (db), x, 1.0e-6f) << db;

    // The limits passed in are both 0 and have no effect: the function clamps to -120 and 24 by
    // itself and applies no step, so 3.3 stays 3.3.
    EXPECT_EQ (gainRangeSnapToLegalValue (0, 0, -200.0f), -120.0f);
    EXPECT_EQ (gainRangeSnapToLegalValue (0, 0, 30.0f), 24.0f);
    EXPECT_EQ (gainRangeSnapToLegalValue (0, 0, 3.3f), 3.3f);
}

TEST_F (LayoutTest, SkewedRangesPutTheirCentreInTheMiddle)
{
    const std::pair<const char*, float> cases[] {
        { "Chorus Rate 1", 1.0f }, { "Reverb Length 2", 2.0f }, { "Reverb High-pass 3", 200.0f }, { "Reverb Low-pass 4", 4472.0f },
    };
    for (const auto& [id, centre] : cases)
    {
        auto range = byId (id).getNormalisableRange();
        // Switches snapping off in this copy of the range, so the centre is not rounded to a step.
        range.interval = 0.0f;
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), centre, centre * 1.0e-4f) << id;
    }

    // The skew is the exponent that maps the centre's share of the range to 0.5. A centre one
    // tenth of the way up gives log10 (2) = 0.30103.
    EXPECT_NEAR (byId ("Chorus Rate 1").getNormalisableRange().skew, 0.30103f, 1.0e-5f);
    EXPECT_NEAR (byId ("Reverb Length 1").getNormalisableRange().skew, 0.289065f, 1.0e-5f);
    EXPECT_NEAR (byId ("Reverb Low-pass 1").getNormalisableRange().skew, 0.407804f, 1.0e-5f);

    // The split frequencies are linear.
    EXPECT_NEAR (byId ("Freq 3").convertFrom0to1 (0.5f), 11013.0f, 0.5f);
}

TEST_F (LayoutTest, StepsAndDefaults)
{
    auto& order = byId ("Filter Order");
    // 4.9 and 5.1 lie on either side of a midpoint, while 3 and 7 lie right on one. The test
    // therefore asks only for an even order from 2 to 8, not for a rounding direction.
    for (float plain : { 2.0f, 3.0f, 4.9f, 5.1f, 7.0f, 8.0f })
    {
        const float snapped = order.convertFrom0to1 (order.convertTo0to1 (plain));
        EXPECT_TRUE (snapped == 2.0f || snapped == 4.0f || snapped == 6.0f || snapped == 8.0f) << plain;
    }

    const std::pair<const char*, float> defaults[] {
        { "Distortion Shape", 0.0001f }, { "Distortion Type", 1.0f }, { "Distortion Threshold", 1.0f },
        { "Filter Order", 4.0f }, { "Freq 1", 25.0f }, { "Freq 2", 200.0f }, { "Freq 3", 1000.0f }, { "Freq 4", 5000.0f },
        { "Freq 5", 22000.0f }, { "Limiter", 1.0f }, { "Mono Below", 120.0f }, { "Width 2", 1.0f },
        { "Soft Compensation", 1.0f }, { "Sat Mix", 1.0f }, { "Mix", 1.0f }, { "Crush Amount", 1.0f },
        { "Reverb All On", 1.0f }, { "Crush Bits 1", 24.0f }, { "Crush Downsample 2", 20.0f },
        { "Crush Position 3", 1.0f }, { "Crush On 4", 1.0f }, { "Chorus Rate 1", 0.8f }, { "Chorus Depth 1", 0.4f },
        { "Chorus Delay 1", 12.0f }, { "Chorus Voices 1", 2.0f }, { "Reverb Size 1", 0.5f },
        { "Reverb Pre-delay 1", 10.0f }, { "Reverb Length 1", 2.0f }, { "Reverb High-pass 1", 100.0f },
        { "Reverb Low-pass 1", 9000.0f }, { "Tight HP On", 0.0f }, { "Band Gain (Post) 1", 0.0f },
    };
    for (const auto& [id, value] : defaults)
    {
        auto& p = byId (id);
        // The tolerance grows with the value because the trip through the normalised float costs
        // precision: 22000 may be off by 0.22. The fixed part keeps it above zero for defaults of
        // 0.
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), value, std::abs (value) * 1.0e-5f + 1.0e-7f) << id;
    }
}
