/*
 * Tests preset loading, saving, stepping and deleting through a real processor and real files on
 * disk. A text table of the factory presets is parsed into expected values, and the fixture gives
 * each test a fresh processor and an emptied presets folder, so tests don't see each other's
 * presets. Most tests set parameters or plant files, call the manager, then read back parameters,
 * the current preset name or a byte snapshot of the whole state. Those snapshots prove that a
 * refused or failed action left nothing half applied.
 */
#include "StateTestHelpers.h"
#include "core/PluginState.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace statetest;

namespace
{
    // The factory presets as published: name|category|id=value;...
    const char* const factoryTable = R"(
Init|Init|Distortion Type=0
Basic|Basic|Distortion Type=3;Filter Order=4;Freq 1=25;Freq 2=145;Freq 3=816;Freq 4=4095;Freq 5=22000;Overlap=0
Hard Edge|Hard|Distortion Type=1;Distortion Threshold=0.7;Band Gain (Pre) 2=3;Band Gain (Pre) 3=3;MasterGain (Post)=-1
Mid Crunch|Hard|Distortion Type=1;Distortion Threshold=0.5;Freq 2=250;Freq 3=1200;Freq 4=4000;Band Bypass 1=1;Band Bypass 4=1;Band Gain (Pre) 2=6;Band Gain (Pre) 3=4;MasterGain (Post)=0.3
Brick Fuzz|Hard|Distortion Type=1;Distortion Threshold=0.3;Filter Order=6;Band Gain (Pre) 1=6;Band Gain (Pre) 2=10;Band Gain (Pre) 3=10;Band Gain (Pre) 4=6;Band Gain (Post) 4=-4;MasterGain (Post)=3.5
Warm Glue|Soft|Distortion Type=2;Distortion Shape=2;Soft Compensation=1;Filter Order=2;MasterGain (Post)=0.6
Tube Push|Soft|Distortion Type=2;Distortion Shape=5;Soft Compensation=1;Freq 2=180;Freq 3=900;Freq 4=4500;Band Gain (Pre) 1=3;Band Gain (Pre) 2=6;Band Gain (Pre) 3=2;MasterGain (Post)=0.3
Bass Thicken|Soft|Distortion Type=2;Distortion Shape=6;Soft Compensation=1;Freq 2=160;Freq 3=700;Band Gain (Pre) 1=8;Band Gain (Pre) 2=3;Band Bypass 3=1;Band Bypass 4=1;Source Mono Below=120;MasterGain (Post)=1
Velvet Wide|Soft|Distortion Type=2;Distortion Shape=3;Soft Compensation=1;Band Gain (Pre) 3=3;Band Gain (Pre) 4=2;Spread 3=0.35;Spread 4=0.5;Mono Below=150;MasterGain (Post)=0.2
Tape Lean|Sat|Distortion Type=4;Filter Order=2;Band Gain (Pre) 1=2;Band Gain (Pre) 2=2;Band Gain (Pre) 3=2;Band Gain (Pre) 4=1;MasterGain (Post)=0.8
Console Drive|Sat|Distortion Type=5;Band Gain (Pre) 1=5;Band Gain (Pre) 2=5;Band Gain (Pre) 3=5;Band Gain (Pre) 4=4;MasterGain (Post)=0.8
Drum Bus|Sat|Distortion Type=3;Freq 2=120;Freq 3=1500;Freq 4=6000;Band Gain (Pre) 1=6;Band Gain (Pre) 3=4;Band Gain (Pre) 4=2;MasterGain (Post)=0.7
Air Exciter|Sat|Distortion Type=6;Filter Order=6;Freq 4=6500;Band Bypass 1=1;Band Bypass 2=1;Band Bypass 3=1;Band Gain (Pre) 4=10;Band Gain (Post) 4=-2;MasterGain (Post)=2.2
LR Clean Split|Crossover Types|Filter Type=1;Distortion Type=3;Band Gain (Pre) 1=2;Band Gain (Pre) 2=2;Band Gain (Pre) 3=2;Band Gain (Pre) 4=2;MasterGain (Post)=1.8
Elliptic Carve|Crossover Types|Filter Type=4;Filter Order=8;Distortion Type=1;Distortion Threshold=0.6;Freq 2=220;Freq 3=1100;Freq 4=4200;Band Bypass 1=1;Band Bypass 4=1;Band Gain (Pre) 2=6;Band Gain (Pre) 3=6;MasterGain (Post)=1.2
Bessel Punch|Crossover Types|Filter Type=5;Distortion Type=5;Freq 2=100;Freq 3=1200;Freq 4=6000;Band Gain (Pre) 1=6;Band Gain (Pre) 2=4;Band Gain (Pre) 3=3;Band Gain (Pre) 4=2;MasterGain (Post)=0.9
Gaussian Blend|Crossover Types|Filter Type=7;Filter Order=2;Distortion Type=2;Distortion Shape=4;Soft Compensation=1;Band Gain (Pre) 1=3;Band Gain (Pre) 2=3;Band Gain (Pre) 3=3;Band Gain (Pre) 4=3;MasterGain (Post)=0.8
Chebyshev Bite|Crossover Types|Filter Type=2;Filter Order=6;Distortion Type=1;Distortion Threshold=0.5;Band Gain (Pre) 3=6;Band Gain (Pre) 4=6;Band Gain (Post) 4=-2;MasterGain (Post)=-1.2
Legendre Focus|Crossover Types|Filter Type=6;Distortion Type=4;Band Gain (Pre) 2=4;Band Gain (Pre) 3=4;Width 1=0;Width 2=0.7;MasterGain (Post)=1.3
Bit Bass|Crush|Distortion Type=3;Crush Mix 1=0.6;Crush Bits 1=6;Crush Downsample 1=1;Crush Drive 1=6;MasterGain (Post)=0.8
Vocal Mids|Crush|Distortion Type=3;Crush Mix 2=0.5;Crush Bits 2=8;Crush Downsample 2=12;Crush Mix 3=0.5;Crush Bits 3=8;Crush Downsample 3=10;MasterGain (Post)=1.9
Fizzy Top|Crush|Distortion Type=3;Crush Mix 4=0.5;Crush Bits 4=10;Crush Downsample 4=6;Crush Downsample Mode 4=1;MasterGain (Post)=1.4
Lo-Fi Glue|Crush|Distortion Type=4;Crush Mix 1=0.35;Crush Bits 1=10;Crush Downsample 1=3;Crush Steps 1=1;Crush Mix 2=0.35;Crush Bits 2=10;Crush Downsample 2=3;Crush Steps 2=1;Crush Mix 3=0.35;Crush Bits 3=10;Crush Downsample 3=3;Crush Steps 3=1;Crush Mix 4=0.35;Crush Bits 4=10;Crush Downsample 4=3;Crush Steps 4=1;MasterGain (Post)=1.5
Crushed Width|Crush|Distortion Type=3;Spread 3=0.5;Spread 4=0.6;Mono Below=150;Crush Mix 3=0.8;Crush Bits 3=5;Crush Downsample 3=4;Crush Target 3=1;Crush Mix 4=0.8;Crush Bits 4=5;Crush Downsample 4=4;Crush Target 4=1;MasterGain (Post)=0.6
Wide Shimmer|Chorus|Distortion Type=3;Spread 3=0.5;Spread 4=0.5;Mono Below=150;Chorus Mix 3=0.7;Chorus Rate 3=0.6;Chorus Depth 3=0.5;Chorus Delay 3=8;Chorus Target 3=1;Chorus Mix 4=0.7;Chorus Rate 4=0.8;Chorus Depth 4=0.5;Chorus Delay 4=6;Chorus Target 4=1;MasterGain (Post)=0.7
Detuned Mids|Chorus|Distortion Type=2;Distortion Shape=3;Soft Compensation=1;Chorus Mix 2=0.5;Chorus Rate 2=0.3;Chorus Depth 2=0.3;Chorus Delay 2=18;Chorus Voices 2=3;Chorus Mix 3=0.5;Chorus Rate 3=0.35;Chorus Depth 3=0.3;Chorus Delay 3=16;Chorus Voices 3=3;MasterGain (Post)=2.3
Still Doubler|Chorus|Distortion Type=3;Spread 3=0.6;Spread 4=0.6;Mono Below=150;Chorus Mix 3=0.5;Chorus Rate 3=0;Chorus Delay 3=22;Chorus Target 3=1;Chorus Mix 4=0.5;Chorus Rate 4=0;Chorus Delay 4=17;Chorus Target 4=1;MasterGain (Post)=0.5
Flanged Top|Chorus|Distortion Type=3;Chorus Mix 4=0.6;Chorus Rate 4=0.25;Chorus Depth 4=0.7;Chorus Delay 4=2;Chorus Feedback 4=0.6;MasterGain (Post)=1.5
Mid Room|Reverb|Distortion Type=3;Reverb Mix 2=0.25;Reverb Size 2=0.35;Reverb Length 2=0.8;Reverb Mix 3=0.25;Reverb Size 3=0.35;Reverb Length 3=0.8;MasterGain (Post)=1.7
Airy Hall|Reverb|Distortion Type=3;Reverb Mix 4=0.35;Reverb Size 4=0.8;Reverb Length 4=3.5;Reverb High-pass 4=800;Reverb Width 4=1;MasterGain (Post)=1.3
Spread Ambience|Reverb|Distortion Type=3;Spread 2=0.3;Spread 3=0.4;Spread 4=0.4;Mono Below=150;Reverb Mix 2=0.6;Reverb Size 2=0.6;Reverb Length 2=1.6;Reverb Target 2=1;Reverb Mix 3=0.6;Reverb Size 3=0.6;Reverb Length 3=1.6;Reverb Target 3=1;Reverb Mix 4=0.6;Reverb Size 4=0.6;Reverb Length 4=1.6;Reverb Target 4=1;MasterGain (Post)=0.6
Pre-Sat Wash|Reverb|Distortion Type=1;Distortion Threshold=0.6;Reverb Mix 2=0.4;Reverb Length 2=2.5;Reverb Position 2=0;Reverb Mix 3=0.4;Reverb Length 3=2.5;Reverb Position 3=0;Band Gain (Pre) 2=4;Band Gain (Pre) 3=4;MasterGain (Post)=-0.9
Broken Radio|FX Combos|Distortion Type=1;Distortion Threshold=0.5;Freq 2=300;Freq 3=1200;Freq 4=3500;Band Gain (Post) 1=-18;Band Gain (Post) 4=-12;Band Gain (Pre) 2=6;Band Gain (Pre) 3=4;Crush Mix 2=0.6;Crush Bits 2=6;Crush Downsample 2=8;Reverb Mix 3=0.2;Reverb Size 3=0.2;Reverb Length 3=0.5;MasterGain (Post)=4.2
Tape Room|FX Combos|Distortion Type=4;Filter Order=2;Band Gain (Pre) 1=2;Band Gain (Pre) 2=2;Band Gain (Pre) 3=2;Band Gain (Pre) 4=1;Crush Mix 3=0.3;Crush Bits 3=12;Crush Downsample 3=2;Crush Mix 4=0.3;Crush Bits 4=12;Crush Downsample 4=2;Chorus Mix 3=0.3;Chorus Rate 3=0.4;Chorus Depth 3=0.2;Reverb Mix 2=0.2;Reverb Size 2=0.3;Reverb Length 2=0.9;Reverb Mix 3=0.2;Reverb Size 3=0.3;Reverb Length 3=0.9;MasterGain (Post)=1.7
Space Fuzz|FX Combos|Distortion Type=1;Distortion Threshold=0.4;Band Gain (Pre) 2=8;Band Gain (Pre) 3=8;Band Gain (Pre) 4=6;Spread 3=0.5;Spread 4=0.5;Mono Below=150;Chorus Mix 3=0.6;Chorus Rate 3=0.5;Chorus Depth 3=0.6;Chorus Target 3=1;Chorus Mix 4=0.6;Chorus Rate 4=0.7;Chorus Depth 4=0.6;Chorus Target 4=1;Reverb Mix 4=0.4;Reverb Size 4=0.85;Reverb Length 4=5;Reverb Width 4=1;MasterGain (Post)=-0.1
Dream Bass|FX Combos|Distortion Type=2;Distortion Shape=6;Soft Compensation=1;Freq 2=160;Freq 3=900;Band Gain (Pre) 1=6;Source Mono Below=120;Spread 3=0.4;Mono Below=150;Chorus Mix 3=0.5;Chorus Rate 3=0.3;Chorus Depth 3=0.5;Chorus Target 3=2;Reverb Mix 4=0.35;Reverb Size 4=0.7;Reverb Length 4=3;MasterGain (Post)=1.8
Bit Cathedral|FX Combos|Distortion Type=3;Crush Mix 2=0.5;Crush Bits 2=7;Crush Downsample 2=6;Crush Mix 3=0.5;Crush Bits 3=7;Crush Downsample 3=6;Crush Mix 4=0.5;Crush Bits 4=7;Crush Downsample 4=6;Reverb Mix 2=0.35;Reverb Size 2=0.9;Reverb Length 2=6;Reverb Mix 3=0.35;Reverb Size 3=0.9;Reverb Length 3=6;Reverb Mix 4=0.35;Reverb Size 4=0.9;Reverb Length 4=6;Reverb Width 4=1;MasterGain (Post)=3.8
Mono Bass|Clean & Stereo|Distortion Type=0;Source Mono Below=150
Stereo Widen|Clean & Stereo|Distortion Type=0;Spread 2=0.15;Spread 3=0.4;Spread 4=0.6;Mono Below=150;Source Mono Below=120
Focus Center|Clean & Stereo|Distortion Type=0;Width 1=0;Width 2=0.6;Width 3=0.8
)";

    // One parsed table row. The map holds just the parameters the row names; an id missing from it
    // means the parameter is expected at its default, not that it goes unchecked.
    struct ExpectedPreset
    {
        juce::String name, category;
        std::map<juce::String, float> values;
    };

    // Turns the table text into rows in the order written. That order matters, because the order
    // test compares row i with factory preset i.
    std::vector<ExpectedPreset> expectedPresets()
    {
        std::vector<ExpectedPreset> presets;

        for (const auto& line : juce::StringArray::fromLines (factoryTable))
        {
            // The raw string opens with a line break right after its opening delimiter, so the
            // first line is empty and must not become a preset.
            if (line.isEmpty())
                continue;

            // Splits on the bar only, with no quote characters, so names and categories keep their
            // blanks. "Mono Bass|Clean & Stereo|Distortion Type=0;Source Mono Below=150" gives the
            // name, the category and one settings field.
            auto fields = juce::StringArray::fromTokens (line, "|", "");
            ExpectedPreset preset { fields[0], fields[1], {} };

            // Cuts each pair at its first equals sign: "Freq 2=145" becomes key "Freq 2" with
            // value 145. Values are in plain units, not normalised 0 to 1. If a row names an id
            // twice, the last value wins.
            for (const auto& pair : juce::StringArray::fromTokens (fields[2], ";", ""))
                preset.values[pair.upToFirstOccurrenceOf ("=", false, false)] = pair.fromFirstOccurrenceOf ("=", false, false).getFloatValue();

            presets.push_back (preset);
        }

        return presets;
    }

    // Shared setup for all tests here. A fresh instance starts with "Basic" as the current preset,
    // which several tests rely on without loading it first.
    struct PresetTest : ::testing::Test
    {
        // The folder is emptied before the processor is built, so files left by an aborted run
        // can't change list lengths or step targets.
        void SetUp() override { PresetManager::getPresetsFolder().deleteRecursively(); processor = createInstance(); }
        // The processor goes first, so it no longer exists when its presets folder is removed.
        void TearDown() override { processor.reset(); PresetManager::getPresetsFolder().deleteRecursively(); }

        // The reference belongs to the processor and stays valid until TearDown resets it.
        // Restoring state works on the same instance, so tests may hold on to it across a restore.
        PresetManager& presets() { return *processor->presetManager; }

        std::vector<float> values()
        {
            std::vector<float> result;
            for (auto* p : processor->getParameters())
                result.push_back (p->getValue());
            return result;
        }

        // Gives every parameter a normalised value drawn from a seeded generator. The same seed
        // repeats the same sequence, so a failing preset can be reproduced.
        void randomise (unsigned seed)
        {
            std::mt19937 random (seed);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            for (auto* p : processor->getParameters())
                p->setValueNotifyingHost (unit (random));
        }

        // Builds the path where the manager is expected to store a user preset. Tests use it both
        // to look for saved files and to plant damaged ones.
        juce::File userFile (const juce::String& name) { return PresetManager::getPresetsFolder().getChildFile (name + ".vorpreset"); }

        std::unique_ptr<VorlithAudioProcessor> processor;
    };

    // Compares sizes first, so memcmp never reads past the end of the shorter block.
    bool sameBlock (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && std::memcmp (a.getData(), b.getData(), a.getSize()) == 0;
    }
}

//==============================================================================
TEST_F (PresetTest, FactoryTableIsInOrder)
{
    const auto expected = expectedPresets();
    const auto& table = PresetManager::getFactoryPresets();
    // Both counts are asserted before the loop, because it walks the manager's table but also
    // indexes the expected rows.
    ASSERT_EQ (expected.size(), 40u);
    ASSERT_EQ (table.size(), 40u);

    const auto names = PresetManager::getFactoryPresetNames();
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (names[(int) i], expected[i].name);
        EXPECT_EQ (table[i].category, expected[i].category);
    }

    // Spot checks that don't depend on parsing the table: the first two entries and the last,
    // index 39 of 40.
    EXPECT_EQ (names[0], "Init");
    EXPECT_EQ (names[1], "Basic");
    EXPECT_EQ (names[39], "Focus Center");
}

// Proves that a factory load sets every parameter, not just those the preset names. Scrambling
// everything first means a parameter the load skipped would most likely keep its random value and
// miss the expected one.
TEST_F (PresetTest, EveryFactoryPresetLoadsToItsValues)
{
    unsigned seed = 1;

    for (const auto& preset : expectedPresets())
    {
        // Each preset gets its own seed, 1 for the first and 40 for the last, so the starting
        // point differs from load to load.
        randomise (seed++);
        // Switched on beforehand so that the check after the load means something: a factory
        // preset must turn it off again.
        processor->setClassic12Level (true);
        ASSERT_TRUE (presets().loadPreset (preset.name)) << preset.name;
        EXPECT_FALSE (processor->classic12Level.load());
        EXPECT_EQ (presets().getCurrentPresetName(), preset.name);

        for (int i = 0; i < kNumParameters; ++i)
        {
            const auto& id = parameterId (i);
            auto& p = parameter (*processor, i);
            const auto it = preset.values.find (id);
            // A parameter the row doesn't name must be back at its default. For "Init" that covers
            // everything except "Distortion Type".
            const float expected = it != preset.values.end() ? it->second : defaultPlain (*processor, id);
            const auto& range = p.getNormalisableRange();
            // The tolerance scales with the parameter's range, since converting to normalised and
            // back loses some float precision. A range 20 wide allows an error of 0.002.
            EXPECT_NEAR (plain (*processor, id), expected, 1.0e-4f * (range.end - range.start)) << preset.name << ": " << id;
        }
    }
}

// Pins the five frequencies with literal numbers. "Init" names none of them in the table, so its
// values are the parameter defaults, while "Basic" sets all five itself.
TEST_F (PresetTest, InitAndBasicSplits)
{
    ASSERT_TRUE (presets().loadPreset ("Init"));
    const float initSplits[] { 25, 200, 1000, 5000, 22000 };
    // Parameter names count from 1 and the array from 0, so "Freq 2" is compared with element 1,
    // which is 200.
    for (int n = 1; n <= 5; ++n)
        EXPECT_FLOAT_EQ (plain (*processor, "Freq " + juce::String (n)), initSplits[n - 1]);

    ASSERT_TRUE (presets().loadPreset ("Basic"));
    const float basicSplits[] { 25, 145, 816, 4095, 22000 };
    for (int n = 1; n <= 5; ++n)
        EXPECT_FLOAT_EQ (plain (*processor, "Freq " + juce::String (n)), basicSplits[n - 1]);
}

// Sets values in several groups, locks all but one of them, then loads a preset that would
// otherwise reset or change them. Locked groups must keep their values and the unlocked one must
// not.
TEST_F (PresetTest, LocksKeepTheirGroups)
{
    setPlain (*processor, "Master Gain (Pre)", 5.0f);
    // "Hard Edge" sets this gain to -1, so finding 7 after the load shows that the lock beat an
    // explicit preset value and not just a default.
    setPlain (*processor, "MasterGain (Post)", 7.0f);
    std::vector<float> band2;
    for (int k = 0; k < kBandFxParameterCount; ++k)
    {
        // Band indexes count from 0, so 1 means band 2, the same band the lock bit below selects
        // with an offset of 1. The value is read back after setting, because a stepped parameter
        // may snap 0.37 to its nearest step.
        parameter (*processor, bandFxParameterIndex (1, k)).setValueNotifyingHost (0.37f);
        band2.push_back (parameter (*processor, bandFxParameterIndex (1, k)).getValue());
    }
    setPlain (*processor, "Crush Amount", 0.2f);
    setPlain (*processor, "Tight HP On", 1.0f);
    // Belongs to band 1, whose effects stay unlocked. "Hard Edge" doesn't name it, so the load
    // must return it to its default of 0.
    setPlain (*processor, "Crush Mix 1", 0.9f);

    // Each lock constant is a bit position, so it has to be shifted before it is combined with the
    // others.
    processor->setPresetLocks ((1 << lockInput) | (1 << lockOutput) | (1 << (lockBand1Fx + 1)) | (1 << lockMasterFx) | (1 << lockTight));
    ASSERT_TRUE (presets().loadPreset ("Hard Edge"));

    EXPECT_NEAR (plain (*processor, "Master Gain (Pre)"), 5.0f, 1.0e-4f);
    EXPECT_NEAR (plain (*processor, "MasterGain (Post)"), 7.0f, 1.0e-4f);
    for (int k = 0; k < kBandFxParameterCount; ++k)
        EXPECT_NEAR (parameter (*processor, bandFxParameterIndex (1, k)).getValue(), band2[(size_t) k], 1.0e-6f) << k;
    EXPECT_NEAR (plain (*processor, "Crush Amount"), 0.2f, 1.0e-6f);
    EXPECT_FLOAT_EQ (plain (*processor, "Tight HP On"), 1.0f);
    // Band 1 was not locked.
    EXPECT_FLOAT_EQ (plain (*processor, "Crush Mix 1"), 0.0f);
    // Loading must leave the lock mask itself alone. 0x97 has bits 0, 1, 2, 4 and 7 set, one for
    // each of the five locks requested, which also pins their combined numbering.
    EXPECT_EQ (processor->presetLocks.load(), 0x97);
}

// Follows user presets through their whole life: listing order, trimmed names, which settings
// travel with the file, and deletion.
TEST_F (PresetTest, UserPresetSaveListLoadDelete)
{
    const juce::String names[] { "Take 10", "take 2", "Alpha" };
    for (const auto& name : names)
        ASSERT_TRUE (presets().savePreset (name));

    // Sorting ignores case and compares digits as numbers: "take 2" comes before "Take 10",
    // although a plain character sort would put the capital T, and 1 before 2, first.
    EXPECT_EQ (presets().getUserPresetNames(), juce::StringArray ({ "Alpha", "take 2", "Take 10" }));
    const auto all = presets().getAllPresetNames();
    // 40 factory presets plus the 3 just saved. Factory entries come first, so index 39 is the
    // last of them and 40 is the first user preset.
    ASSERT_EQ (all.size(), 43);
    EXPECT_EQ (all[39], "Focus Center");
    EXPECT_EQ (all[40], "Alpha");

    // Save with blanks around the name.
    setPlain (*processor, "Mix", 0.4f);
    processor->setClassic12Level (true);
    const int count = presets().changeCount.load();
    ASSERT_TRUE (presets().savePreset ("  My Mix  "));
    EXPECT_TRUE (userFile ("My Mix").existsAsFile());
    EXPECT_EQ (presets().getCurrentPresetName(), "My Mix");
    // One save raises the counter by exactly one. Failed loads are checked elsewhere to leave it
    // unchanged.
    EXPECT_EQ (presets().changeCount.load(), count + 1);

    // Loading another preset in between moves the settings away from the saved ones, so the later
    // checks can't pass on leftover values.
    ASSERT_TRUE (presets().loadPreset ("Init"));
    EXPECT_FALSE (processor->classic12Level.load());
    // The level view and the locks are changed after the save. Both must still hold these newer
    // values after the load, which shows that a preset doesn't bring back its own.
    processor->setLevelViewDb (24);
    processor->setPresetLocks (0x80);

    ASSERT_TRUE (presets().loadPreset ("My Mix"));
    EXPECT_NEAR (plain (*processor, "Mix"), 0.4f, 1.0e-6f);
    // "Init" has just set this to 0, so the 3 can only have come from the saved file.
    EXPECT_FLOAT_EQ (plain (*processor, "Distortion Type"), 3.0f);
    EXPECT_TRUE (processor->classic12Level.load());
    EXPECT_EQ (processor->levelViewDb.load(), 24);
    EXPECT_EQ (processor->presetLocks.load(), 0x80);
    EXPECT_EQ (presets().getCurrentPresetName(), "My Mix");

    // Delete leaves the current name.
    EXPECT_TRUE (presets().deleteUserPreset ("My Mix"));
    EXPECT_FALSE (userFile ("My Mix").exists());
    EXPECT_EQ (presets().getCurrentPresetName(), "My Mix");
    // Deleting a preset that has no file counts as success, because the wanted result already
    // holds. A factory name is refused instead.
    EXPECT_TRUE (presets().deleteUserPreset ("Never Saved"));
    EXPECT_FALSE (presets().deleteUserPreset ("Basic"));
}

TEST_F (PresetTest, SaveRefusesFactoryAndEmptyNames)
{
    EXPECT_FALSE (presets().savePreset ("Basic"));
    EXPECT_FALSE (presets().savePreset ("   "));
    // Nothing is left of this name once characters that aren't legal in file names are dropped, so
    // it is refused just like a blank one.
    EXPECT_FALSE (presets().savePreset ("/\\:*?"));
    // The clash with factory names is case sensitive: "basic" is a valid user preset although
    // "Basic" is taken.
    EXPECT_TRUE (presets().savePreset ("basic"));
    EXPECT_TRUE (userFile ("basic").existsAsFile());
    // On a file system that ignores case, both paths find the same file. File comparison ignores
    // case there too, so the second half of the condition keeps the check from failing on those
    // platforms.
    EXPECT_FALSE (userFile ("Basic").existsAsFile() && userFile ("Basic") != userFile ("basic"));
}

// Covers names that point outside the presets folder. Loading and deleting refuse them outright,
// while saving is allowed to succeed as long as the file ends up inside the folder.
TEST_F (PresetTest, NamesThatLeaveTheFolderAreRefused)
{
    const auto folder = PresetManager::getPresetsFolder();
    const auto outside = folder.getParentDirectory().getChildFile ("x.vorpreset");
    const auto absolute = folder.getParentDirectory().getChildFile ("victim");

    juce::MemoryBlock state;
    processor->getPresetStateInformation (state);
    // The planted files hold a valid preset state, so a refused load must be due to the name and
    // not to missing or unreadable content.
    ASSERT_TRUE (outside.replaceWithData (state.getData(), state.getSize()));
    ASSERT_TRUE (absolute.withFileExtension ("vorpreset").replaceWithData (state.getData(), state.getSize()));

    const auto before = saveState (*processor);
    // Besides plain parent paths, the list has an absolute path, an empty name and "sub/../../x",
    // which steps into a folder and back out twice, so it ends at the planted x file. "a/b" stays
    // inside the folder but is refused as well.
    const juce::String hostile[] { "../x", "..", ".", "", absolute.getFullPathName(), "sub/../../x", "..\\x", "a/b" };

    for (const auto& name : hostile)
    {
        EXPECT_FALSE (presets().loadPreset (name)) << name;
        EXPECT_FALSE (presets().deleteUserPreset (name)) << name;
    }

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (absolute.withFileExtension ("vorpreset").existsAsFile());
    EXPECT_TRUE (sameBlock (saveState (*processor), before));
    EXPECT_EQ (presets().getCurrentPresetName(), "Basic");

    // Saving such a name keeps the file inside the folder.
    ASSERT_TRUE (presets().savePreset ("../evil"));
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("evil.vorpreset").exists());
    // Searches the parent folder and everything below it, so a stray file is caught wherever it
    // lands. Only the two planted files and files inside the presets folder are accepted.
    for (const auto& file : folder.getParentDirectory().findChildFiles (juce::File::findFiles, true, "*.vorpreset"))
        EXPECT_TRUE (file == outside || file == absolute.withFileExtension ("vorpreset") || file.isAChildOf (folder)) << file.getFullPathName();

    // These two lie outside the folder that TearDown removes, so the test has to delete them
    // itself.
    outside.deleteFile();
    absolute.withFileExtension ("vorpreset").deleteFile();
}

// Tries four kinds of bad file: one that doesn't exist, one of zero bytes, one holding plain text,
// and a directory with the preset extension. Each must fail without touching the state, the name
// or the change counter.
TEST_F (PresetTest, FailedLoadsChangeNothing)
{
    ASSERT_TRUE (presets().savePreset ("Good"));
    // Moves the state away from the saved "Good" preset, so a load that reset or partly applied
    // something would show up in the snapshot comparison.
    setPlain (*processor, "Mix", 0.6f);

    ASSERT_TRUE (userFile ("Empty").create());
    ASSERT_TRUE (userFile ("Broken").replaceWithText ("this is not a preset"));
    ASSERT_TRUE (userFile ("Folder").createDirectory());

    const auto before = saveState (*processor);
    const int count = presets().changeCount.load();

    for (const auto& name : { "Missing", "Empty", "Broken", "Folder" })
    {
        EXPECT_FALSE (presets().loadPreset (name)) << name;
        EXPECT_TRUE (sameBlock (saveState (*processor), before)) << name;
        EXPECT_EQ (presets().getCurrentPresetName(), "Good") << name;
        EXPECT_EQ (presets().changeCount.load(), count) << name;
    }
}

// Stepping uses the list order: Init, Basic, Hard Edge and so on. A step at either end still
// returns true but stays on the same preset.
TEST_F (PresetTest, StepsMoveThroughTheListWithoutWrapping)
{
    auto& manager = presets();
    ASSERT_EQ (manager.getCurrentPresetName(), "Basic");

    ASSERT_TRUE (manager.stepPreset (1));
    EXPECT_EQ (manager.getCurrentPresetName(), "Hard Edge");
    ASSERT_TRUE (manager.stepPreset (-1));
    ASSERT_TRUE (manager.stepPreset (-1));
    EXPECT_EQ (manager.getCurrentPresetName(), "Init");
    ASSERT_TRUE (manager.stepPreset (-1));
    EXPECT_EQ (manager.getCurrentPresetName(), "Init");

    ASSERT_TRUE (manager.loadPreset ("Focus Center"));
    ASSERT_TRUE (manager.stepPreset (1));
    EXPECT_EQ (manager.getCurrentPresetName(), "Focus Center");

    // After a host restore there is no current name.
    restoreState (*processor, saveState (*processor));
    // Restoring host state clears the name even though the state is the processor's own. With no
    // current position, a step back starts at the last entry and a step forward at the first.
    ASSERT_EQ (manager.getCurrentPresetName(), "");
    ASSERT_TRUE (manager.stepPreset (-1));
    EXPECT_EQ (manager.getCurrentPresetName(), "Focus Center");
    restoreState (*processor, saveState (*processor));
    ASSERT_TRUE (manager.stepPreset (1));
    EXPECT_EQ (manager.getCurrentPresetName(), "Init");
}

// The three files sort as A, B, C, and B is listed but can't be loaded. A step goes on in its
// direction until something loads, so A leads straight to C and back again.
TEST_F (PresetTest, StepsPassOverUnloadableFiles)
{
    auto& manager = presets();
    ASSERT_TRUE (manager.savePreset ("A"));
    ASSERT_TRUE (manager.savePreset ("C"));
    ASSERT_TRUE (userFile ("B").replaceWithText ("not a state"));
    ASSERT_TRUE (manager.loadPreset ("A"));

    ASSERT_TRUE (manager.stepPreset (1));
    EXPECT_EQ (manager.getCurrentPresetName(), "C");
    ASSERT_TRUE (manager.stepPreset (-1));
    EXPECT_EQ (manager.getCurrentPresetName(), "A");

    // Nothing loadable beyond: the step fails and nothing changes.
    ASSERT_TRUE (userFile ("D").replaceWithText ("not a state either"));
    ASSERT_TRUE (manager.loadPreset ("C"));
    const auto before = saveState (*processor);
    // Differs from stepping at the end of the list, which succeeds and stays put: here an entry
    // does follow, but D can't be loaded and nothing comes after it, so the step reports failure.
    EXPECT_FALSE (manager.stepPreset (1));
    EXPECT_EQ (manager.getCurrentPresetName(), "C");
    EXPECT_TRUE (sameBlock (saveState (*processor), before));
}

// Loading may widen the level view to fit the band gains but never narrows it. The highest gain
// decides: 4 dB doesn't fit a view of 3, so it becomes 6.
TEST_F (PresetTest, LoadWidensTheLevelRange)
{
    setPlain (*processor, "Band Gain (Post) 1", 4.0f);
    setPlain (*processor, "Band Gain (Post) 2", -2.0f);
    // A very low gain must not widen the view. If its size counted regardless of sign, -120 would
    // push the view well past 6.
    setPlain (*processor, "Band Gain (Post) 3", -120.0f);
    ASSERT_TRUE (presets().savePreset ("Loud"));

    processor->setLevelViewDb (3);
    ASSERT_TRUE (presets().loadPreset ("Loud"));
    EXPECT_EQ (processor->levelViewDb.load(), 6);

    // The same preset would fit in 6, but a view already at 24 has to stay there.
    processor->setLevelViewDb (24);
    ASSERT_TRUE (presets().loadPreset ("Loud"));
    EXPECT_EQ (processor->levelViewDb.load(), 24);

    // A gain of 24 needs the widest view used here, so loading must take it from 12 to 24.
    setPlain (*processor, "Band Gain (Post) 4", 24.0f);
    ASSERT_TRUE (presets().savePreset ("Max"));
    processor->setLevelViewDb (12);
    ASSERT_TRUE (presets().loadPreset ("Max"));
    EXPECT_EQ (processor->levelViewDb.load(), 24);
}

TEST_F (PresetTest, PresetsFolderIsBelowTheUserConfigFolder)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Qorv Trelm/Vorlith/Presets");
    EXPECT_EQ (PresetManager::getPresetsFolder(), expected);
    // SetUp deleted the folder, so finding it here means it has been created again since then.
    EXPECT_TRUE (expected.isDirectory());
}
