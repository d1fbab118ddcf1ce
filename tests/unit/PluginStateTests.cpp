/*
 * Covers how the plug-in saves its state, restores it and refuses damaged data. Most tests save a
 * processor to a block, read or edit that block as a ValueTree, restore it into a second processor
 * and compare the two. The migration table does this for older and hand-edited trees, one edit and
 * one check per row. The validator tests write streams byte by byte or damage real ones, and
 * expect a refused block to leave the processor exactly as it was. Random data comes from fixed
 * seeds, so a failure can be repeated.
 */
#include "StateTestHelpers.h"
#include "core/PluginState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace statetest;

namespace
{
    // Reads with JUCE's own reader and not with the plug-in's restore code, so the tests see what
    // was really written.
    juce::ValueTree readTree (const juce::MemoryBlock& block)
    {
        return juce::ValueTree::readFromData (block.getData(), block.getSize());
    }

    // A ValueTree is a reference to a shared node, so setting a property on the returned child
    // changes the tree itself, and the child can be handed to removeChild. An unknown id gives an
    // invalid tree.
    juce::ValueTree paramChild (juce::ValueTree& tree, const juce::String& id)
    {
        return tree.getChildWithProperty ("id", id);
    }

    // The sizes are compared first, so memcmp can't read past the shorter block. Comparing bytes
    // also catches a changed order of properties or children, which a comparison by name would
    // miss.
    bool sameBlock (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && std::memcmp (a.getData(), b.getData(), a.getSize()) == 0;
    }
}

//==============================================================================
TEST (PluginState, FreshInstanceHoldsBasicOnTopOfTheDefaults)
{
    auto processor = createInstance();
    auto tree = readTree (saveState (*processor));

    // These two are assertions because the lines below index properties 0 to 2 and make no sense
    // on another tree.
    ASSERT_TRUE (tree.hasType ("Parameters"));
    ASSERT_EQ (tree.getNumProperties(), 3);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "LevelView");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "Classic12Level");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "PresetLocks");

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (tree.getProperty (tree.getPropertyName (i)).isInt());

    EXPECT_EQ ((int) tree["LevelView"], 12);
    EXPECT_EQ ((int) tree["Classic12Level"], 0);
    EXPECT_EQ ((int) tree["PresetLocks"], 0);

    // Plain values the "Basic" preset is expected to give. An id that is not listed here must hold
    // its parameter's default, so a change to the preset needs a change in this map too.
    const std::map<juce::String, double> basic { { "Distortion Type", 3 }, { "Filter Order", 4 }, { "Freq 1", 25 },
                                                 { "Freq 2", 145 }, { "Freq 3", 816 }, { "Freq 4", 4095 },
                                                 { "Freq 5", 22000 }, { "Overlap", 0 } };

    ASSERT_EQ (tree.getNumChildren(), 179);
    // Collects distinct ids. 179 children with 179 distinct ids means that no parameter was
    // written twice, which the child count alone would not show.
    juce::StringArray seen;

    for (const auto& child : tree)
    {
        ASSERT_TRUE (child.hasType ("PARAM"));
        const auto id = child["id"].toString();
        ASSERT_GE (parameterIndexForId (id), 0) << id;
        seen.addIfNotAlreadyThere (id);

        const auto it = basic.find (id);
        const double expected = it != basic.end() ? it->second : (double) defaultPlain (*processor, id);
        // The tolerance takes up the float error of converting between normalised and plain
        // values.
        EXPECT_NEAR ((double) child["value"], expected, 1.0e-4) << id;
    }

    EXPECT_EQ (seen.size(), 179);
    EXPECT_EQ (processor->presetManager->getCurrentPresetName(), "Basic");
    // Loading the preset at start-up must not leave a step that the user could undo.
    EXPECT_FALSE (processor->editHistory.canUndo());
}

TEST (PluginState, RoundTripRestoresEveryParameterAndSetting)
{
    auto source = createInstance();
    // The fixed seed gives the same parameter values on each run.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (auto* p : source->getParameters())
        p->setValueNotifyingHost (unit (random));

    // All three differ from what a fresh instance holds (12, off and 0), so a setting that is not
    // restored shows up in the target.
    source->setLevelViewDb (6);
    source->setClassic12Level (true);
    source->setPresetLocks (0xa5);

    const auto state = saveState (*source);

    auto target = createInstance();
    ASSERT_EQ (target->presetManager->getCurrentPresetName(), "Basic");
    // Read after construction, because loading "Basic" may already have moved the counter; only
    // the change made by the restore is to be counted.
    const int countBefore = target->presetManager->changeCount.load();

    restoreState (*target, state);

    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_FLOAT_EQ (parameter (*target, i).getValue(), parameter (*source, i).getValue()) << parameterId (i);

    EXPECT_EQ (target->levelViewDb.load(), 6);
    EXPECT_TRUE (target->classic12Level.load());
    EXPECT_EQ (target->presetLocks.load(), 0xa5);
    // A restored state belongs to no preset, so the name is emptied. The counter moves by exactly
    // one for the whole restore, not once per parameter.
    EXPECT_EQ (target->presetManager->getCurrentPresetName(), "");
    EXPECT_EQ (target->presetManager->changeCount.load(), countBefore + 1);
    EXPECT_FALSE (target->editHistory.canUndo());

    // A second round trip writes the same bytes.
    EXPECT_TRUE (sameBlock (saveState (*target), state));
}

TEST (PluginState, PresetStreamCarriesOnlyTheLevelMode)
{
    auto source = createInstance();
    // Shows that parameters do travel in the preset stream, next to the one setting that is
    // expected there.
    setPlain (*source, "Mix", 0.25f);
    source->setClassic12Level (true);
    source->setLevelViewDb (24);
    source->setPresetLocks (0x03);

    juce::MemoryBlock preset;
    source->getPresetStateInformation (preset);
    const auto tree = readTree (preset);
    // With exactly one property, the level view range and the preset locks can't be in the stream.
    ASSERT_EQ (tree.getNumProperties(), 1);
    EXPECT_EQ ((int) tree["Classic12Level"], 1);

    auto target = createInstance();
    // Chosen unlike the source's 24 and 0x03, so a value leaking in from the preset would be seen
    // below.
    target->setLevelViewDb (3);
    target->setPresetLocks (0x80);
    target->setPresetStateInformation (preset.getData(), (int) preset.getSize());

    EXPECT_FLOAT_EQ (plain (*target, "Mix"), 0.25f);
    EXPECT_TRUE (target->classic12Level.load());
    EXPECT_EQ (target->levelViewDb.load(), 3);
    EXPECT_EQ (target->presetLocks.load(), 0x80);
    // The flag must be down again once the call returns.
    EXPECT_FALSE (target->loadingPreset);
}

//==============================================================================
// Older and hand-made states: each case edits a fresh state tree and says what the restore gives.
struct MigrationCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Changes the saved tree in place before it is restored.
    std::function<void (juce::ValueTree&)> edit;
    // Looks at the target processor after the restore.
    std::function<void (VorlithAudioProcessor&)> check;
};

class PluginStateMigration : public ::testing::TestWithParam<MigrationCase> {};

// The tree comes from a fresh source, so a row only has to spell out how its state differs from a
// current one. The edited tree then goes into a second processor that was set up differently, and
// the row's check runs on that.
TEST_P (PluginStateMigration, RestoresTo)
{
    auto source = createInstance();
    auto tree = readTree (saveState (*source));
    GetParam().edit (tree);

    auto target = createInstance();
    // Start away from every value the cases expect.
    setPlain (*target, "Mix", 0.5f);
    // A state without a usable entry for this parameter must switch it off, which only shows if it
    // was on before.
    setPlain (*target, "Soft Compensation", 1.0f);
    // Not zero, so the row without any locks proves that the old mask is cleared and not kept.
    target->setPresetLocks (0x01);
    // The row with the level view 9 expects this 3 to survive, and the row with 24 expects it to
    // be replaced.
    target->setLevelViewDb (3);

    restoreState (*target, toBlock (tree));
    GetParam().check (*target);
}

// A value that is no finite number counts as missing: Mix falls back to its default 1, Soft
// Compensation to off. A finite value outside the range is limited instead, so -5 for Freq 2
// becomes 25. For the locks, the old band flag gives 0x78 (bits 3 to 6) and the master flag adds
// bit 2, making 0x7c. They count only when PresetLocks is absent. A stored mask keeps its low
// eight bits, so 0x178 becomes 0x78.
static const MigrationCase migrationCases[] {
    { "NoLevelModeWithoutFilterType",
      [] (auto& t) { t.removeProperty ("Classic12Level", nullptr); t.removeChild (paramChild (t, "Filter Type"), nullptr); },
      [] (auto& p) { EXPECT_TRUE (p.classic12Level.load()); EXPECT_FLOAT_EQ (plain (p, "Filter Type"), 0.0f); } },
    { "NoLevelModeWithFilterType",
      [] (auto& t) { t.removeProperty ("Classic12Level", nullptr); },
      [] (auto& p) { EXPECT_FALSE (p.classic12Level.load()); } },
    { "LevelModeStored",
      [] (auto& t) { t.setProperty ("Classic12Level", 1, nullptr); },
      [] (auto& p) { EXPECT_TRUE (p.classic12Level.load()); } },
    { "SecondFxMovesChorusToReverb",
      [] (auto& t)
      {
          // With this property at 1, the chorus settings of a band are handed to its reverb. The
          // next row sets it to 0 and expects the same 0.7 to stay with the chorus.
          t.setProperty ("SecondFx", 1, nullptr);
          paramChild (t, "Chorus Mix 2").setProperty ("value", 0.7, nullptr);
          paramChild (t, "Chorus Position 2").setProperty ("value", 0.0, nullptr);
          paramChild (t, "Chorus Target 2").setProperty ("value", 2.0, nullptr);
          paramChild (t, "Chorus On 2").setProperty ("value", 0.0, nullptr);
          // With no stored reverb mix left, the 0.7 checked below can only have come from the
          // chorus. The other reverb entries stay in the tree, and the moved values must win over
          // them.
          t.removeChild (paramChild (t, "Reverb Mix 2"), nullptr);
      },
      [] (auto& p)
      {
          EXPECT_NEAR (plain (p, "Reverb Mix 2"), 0.7f, 1.0e-6f);
          EXPECT_FLOAT_EQ (plain (p, "Reverb Position 2"), 0.0f);
          EXPECT_FLOAT_EQ (plain (p, "Reverb Target 2"), 2.0f);
          EXPECT_FLOAT_EQ (plain (p, "Reverb On 2"), 0.0f);
          // The chorus mix must end at 0 on all four bands, or band 2 would sound with both
          // effects.
          for (int band = 1; band <= 4; ++band)
              EXPECT_FLOAT_EQ (plain (p, "Chorus Mix " + juce::String (band)), 0.0f);
          EXPECT_FLOAT_EQ (plain (p, "Chorus Position 2"), 0.0f);
      } },
    { "SecondFxZeroMovesNothing",
      [] (auto& t) { t.setProperty ("SecondFx", 0, nullptr); paramChild (t, "Chorus Mix 2").setProperty ("value", 0.7, nullptr); },
      [] (auto& p) { EXPECT_NEAR (plain (p, "Chorus Mix 2"), 0.7f, 1.0e-6f); EXPECT_FLOAT_EQ (plain (p, "Reverb Mix 2"), 0.0f); } },
    { "LegacyBandLock",
      [] (auto& t) { t.removeProperty ("PresetLocks", nullptr); t.setProperty ("LockBandFx", 1, nullptr); t.setProperty ("LockMasterFx", 0, nullptr); },
      [] (auto& p) { EXPECT_EQ (p.presetLocks.load(), 0x78); } },
    { "LegacyBandAndMasterLocks",
      [] (auto& t) { t.removeProperty ("PresetLocks", nullptr); t.setProperty ("LockBandFx", 1, nullptr); t.setProperty ("LockMasterFx", 1, nullptr); },
      [] (auto& p) { EXPECT_EQ (p.presetLocks.load(), 0x7c); } },
    { "StoredLocksWinOverLegacy",
      [] (auto& t) { t.setProperty ("PresetLocks", 3, nullptr); t.setProperty ("LockBandFx", 1, nullptr); },
      [] (auto& p) { EXPECT_EQ (p.presetLocks.load(), 3); } },
    { "LocksKeepEightBits",
      [] (auto& t) { t.setProperty ("PresetLocks", 0x178, nullptr); },
      [] (auto& p) { EXPECT_EQ (p.presetLocks.load(), 0x78); } },
    { "NoLocksAtAll",
      [] (auto& t) { t.removeProperty ("PresetLocks", nullptr); },
      [] (auto& p) { EXPECT_EQ (p.presetLocks.load(), 0); } },
    { "MissingSoftCompensationIsOff",
      [] (auto& t) { t.removeChild (paramChild (t, "Soft Compensation"), nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Soft Compensation"), 0.0f); } },
    { "MissingMixIsDefault",
      [] (auto& t) { t.removeChild (paramChild (t, "Mix"), nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Mix"), 1.0f); } },
    { "NumberTextStays",
      [] (auto& t) { paramChild (t, "Mix").setProperty ("value", " 0.25 ", nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Mix"), 0.25f); } },
    { "TextWithLettersIsDropped",
      [] (auto& t) { paramChild (t, "Mix").setProperty ("value", "0.25x", nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Mix"), 1.0f); } },
    { "InfiniteTextIsDropped",
      [] (auto& t) { paramChild (t, "Mix").setProperty ("value", "1e999", nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Mix"), 1.0f); } },
    { "NaNIsDropped",
      [] (auto& t) { paramChild (t, "Mix").setProperty ("value", std::nan (""), nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Mix"), 1.0f); } },
    { "InfinityIsDropped",
      [] (auto& t) { paramChild (t, "Band Gain (Post) 2").setProperty ("value", -HUGE_VAL, nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Band Gain (Post) 2"), 0.0f); } },
    { "ArrayIsDropped",
      [] (auto& t) { paramChild (t, "Mix").setProperty ("value", juce::Array<juce::var> { 0.1, 0.2 }, nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Mix"), 1.0f); } },
    { "DroppedSoftCompensationIsOff",
      [] (auto& t) { paramChild (t, "Soft Compensation").setProperty ("value", "on", nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Soft Compensation"), 0.0f); } },
    { "IntAndBoolValuesStay",
      [] (auto& t) { paramChild (t, "Filter Type").setProperty ("value", 5, nullptr); paramChild (t, "Limiter").setProperty ("value", false, nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Filter Type"), 5.0f); EXPECT_FLOAT_EQ (plain (p, "Limiter"), 0.0f); } },
    { "ValueOutsideTheRangeIsLimited",
      [] (auto& t) { paramChild (t, "Mix").setProperty ("value", 1.0e300, nullptr); paramChild (t, "Freq 2").setProperty ("value", -5.0, nullptr); },
      [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "Mix"), 1.0f); EXPECT_FLOAT_EQ (plain (p, "Freq 2"), 25.0f); } },
    { "LevelViewTaken",
      [] (auto& t) { t.setProperty ("LevelView", 24, nullptr); },
      [] (auto& p) { EXPECT_EQ (p.levelViewDb.load(), 24); } },
    { "LevelViewOutsideTheRangesIgnored",
      [] (auto& t) { t.setProperty ("LevelView", 9, nullptr); },
      [] (auto& p) { EXPECT_EQ (p.levelViewDb.load(), 3); } },
    { "UnknownPropertiesAndChildrenKept",
      [] (auto& t) { t.setProperty ("Future", "x", nullptr); t.appendChild (juce::ValueTree ("EXTRA"), nullptr); },
      [] (auto& p)
      {
          // Both temporary blocks live until the end of this statement, so the pointer is still
          // valid while the tree is read. The size comes from a second save, which has to be as
          // long as the first.
          auto tree = juce::ValueTree::readFromData (saveState (p).getData(), saveState (p).getSize());
          EXPECT_EQ (tree["Future"].toString(), "x");
          EXPECT_TRUE (tree.getChildWithName ("EXTRA").isValid());
      } },
};

// The generator puts the row's name in place of a running number, so a failing case can be found
// and run by name.
INSTANTIATE_TEST_SUITE_P (Cases, PluginStateMigration, ::testing::ValuesIn (migrationCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (PluginState, StateWithoutLevelViewKeepsTheRange)
{
    // Unlike the locks, which fall to 0 when they are missing, the level view range keeps what the
    // processor had.
    auto source = createInstance();
    auto tree = readTree (saveState (*source));
    tree.removeProperty ("LevelView", nullptr);

    auto target = createInstance();
    target->setLevelViewDb (6);
    restoreState (*target, toBlock (tree));
    EXPECT_EQ (target->levelViewDb.load(), 6);
}

//==============================================================================
// Hand-written streams for the validator.
namespace
{
    // Writes JUCE's binary tree format piece by piece, so that it can also write what JUCE never
    // would. A node is its type name, a property count, the properties, a child count and the
    // children. A property is its name, the size of its value, a type marker and the data. The
    // calls return the writer and must be chained in just that order, as nothing here checks it.
    struct StreamWriter
    {
        // Must stay declared before the stream, which keeps a reference to it and is initialised
        // second.
        juce::MemoryBlock block;
        juce::MemoryOutputStream out { block, false };

        StreamWriter& text (const char* s) { out.writeString (s); return *this; }
        // A compressed int is a length byte followed by that many bytes, lowest first. 100001 is
        // 0x0186a1 and is written as 3, 0xa1, 0x86, 0x01; zero is the single byte 0.
        StreamWriter& count (int n) { out.writeCompressedInt (n); return *this; }
        StreamWriter& bytes (std::initializer_list<int> values) { for (auto v : values) out.writeByte ((char) v); return *this; }
        // The size 5 is one marker byte plus the four bytes of the int.
        StreamWriter& intValue (const char* name, int v) { text (name); count (5); bytes ({ 1 }); out.writeInt (v); return *this; }

        // Copies just the bytes written, whatever the size of the buffer behind the stream.
        juce::MemoryBlock finish() { out.flush(); return { block.getData(), out.getDataSize() }; }
    };

    /** A node of the given type with no properties, no children. */
    void leaf (StreamWriter& w, const char* type) { w.text (type).count (0).count (0); }

    // Each round opens a node that announces one child, and the leaf closes the chain. nested (2)
    // is therefore three nodes, one inside the other. The validator's limit lies between 16, which
    // is accepted, and 17, which is refused.
    juce::MemoryBlock nested (int levelsBelowRoot)
    {
        StreamWriter w;
        for (int level = 0; level < levelsBelowRoot; ++level)
            w.text ("Parameters").count (0).count (1);
        leaf (w, "Parameters");
        return w.finish();
    }

    bool valid (const juce::MemoryBlock& block) { return isValidStateStream (block.getData(), block.getSize()); }
}

TEST (StateValidator, AcceptsWhatJuceWrites)
{
    auto processor = createInstance();
    EXPECT_TRUE (valid (saveState (*processor)));

    // One property for each kind of value, among them a nested array, a binary block, an empty var
    // and a negative int, so the validator can't be stricter than JUCE's writer.
    juce::ValueTree tree ("Parameters");
    tree.setProperty ("i", 5, nullptr);
    tree.setProperty ("b", true, nullptr);
    tree.setProperty ("d", 0.5, nullptr);
    tree.setProperty ("s", "text", nullptr);
    // The cast comes before the shift, which would overflow in a 32-bit int.
    tree.setProperty ("l", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("a", juce::Array<juce::var> { 1, "x", juce::Array<juce::var> { 2.0 } }, nullptr);
    tree.setProperty ("m", juce::MemoryBlock (100, true), nullptr);
    tree.setProperty ("v", juce::var(), nullptr);
    tree.setProperty ("n", -12345678, nullptr);
    // A node without content takes four bytes here: "C", its terminator and two zero counts. A
    // thousand children therefore fit the bytes that follow, unlike the 5000 announced in one of
    // the refused streams below.
    for (int i = 0; i < 1000; ++i)
        tree.appendChild (juce::ValueTree ("C"), nullptr);
    EXPECT_TRUE (valid (toBlock (tree)));

    EXPECT_TRUE (valid (nested (16)));
}

TEST (StateValidator, AcceptsTrailingBytesAndAnEmptyRoot)
{
    auto processor = createInstance();
    auto block = saveState (*processor);
    // Reading ends with the root node, so bytes behind it don't make the stream invalid.
    block.append ("garbage", 7);
    EXPECT_TRUE (valid (block));

    // A single zero is an empty type name, which is how an invalid tree is stored.
    const char emptyRoot[] { 0 };
    EXPECT_TRUE (isValidStateStream (emptyRoot, 1));
}

TEST (StateValidator, RejectsMalformedStreams)
{
    const auto block = [] (std::function<void (StreamWriter&)> write) { StreamWriter w; write (w); return w.finish(); };

    struct Case { const char* name; juce::MemoryBlock data; };
    // Sizes include the marker byte, so an int must declare 5 and a double 9; the rows with 6 and
    // 5 break that. The range row holds 0x80000000, one more than the largest int. Several rows
    // are correct as far as they go and then stop, so the validator has to notice the end of the
    // data at each stage.
    const Case cases[] {
        { "nested 17 levels", nested (17) },
        { "property count 100001", block ([] (auto& w) { w.text ("Parameters").count (100001); }) },
        { "negative property count", block ([] (auto& w) { w.text ("Parameters").count (-1).count (0); }) },
        { "empty property name", block ([] (auto& w) { w.text ("Parameters").count (1).text ("").count (1).bytes ({ 2 }).count (0); }) },
        { "int declared with size 6", block ([] (auto& w) { w.text ("Parameters").count (1).text ("x").count (6).bytes ({ 1, 0, 0, 0, 0, 0 }).count (0); }) },
        { "double declared with size 5", block ([] (auto& w) { w.text ("Parameters").count (1).text ("x").count (5).bytes ({ 4, 0, 0, 0, 0, 0, 0, 0, 0 }).count (0); }) },
        { "value longer than the block", block ([] (auto& w) { w.text ("Parameters").count (1).text ("x").count (1000).bytes ({ 5, 65, 0 }); }) },
        { "compressed int of five bytes", block ([] (auto& w) { w.text ("Parameters").bytes ({ 5, 1, 0, 0, 0, 0 }).count (0); }) },
        { "compressed int beyond the int range", block ([] (auto& w) { w.text ("Parameters").count (0).bytes ({ 4, 0, 0, 0, 0x80 }); }) },
        { "child count 100001", block ([] (auto& w) { w.text ("Parameters").count (0).count (100001); }) },
        { "negative child count", block ([] (auto& w) { w.text ("Parameters").count (0).count (-3); }) },
        { "more children than bytes", block ([] (auto& w) { w.text ("Parameters").count (0).count (5000); leaf (w, "A"); w.bytes ({ 0 }); }) },
        { "array element larger than the block", block ([] (auto& w) { w.text ("Parameters").count (1).text ("a").count (9).bytes ({ 7, 1, 1, 4, 0xff, 0xff, 0xff, 0x7f, 8 }).count (0); }) },
        { "array count 100001", block ([] (auto& w) { w.text ("Parameters").count (1).text ("a").count (5).bytes ({ 7, 3, 0xa1, 0x86, 0x01 }).count (0); }) },
        { "properties cut off", block ([] (auto& w) { w.text ("Parameters").count (3).intValue ("a", 1); }) },
        { "children cut off", block ([] (auto& w) { w.text ("Parameters").count (0).count (3); leaf (w, "PARAM"); }) },
        { "child count missing", block ([] (auto& w) { w.text ("Parameters").count (0); }) },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (valid (c.data)) << c.name;

    // Arrays nested 17 deep.
    {
        StreamWriter w;
        w.text ("Parameters").count (1).text ("a");
        juce::var deepest;
        // Eighteen rounds make the outermost array and 17 more inside it; the innermost holds an
        // empty var.
        for (int i = 0; i < 18; ++i)
            deepest = juce::Array<juce::var> { deepest };
        // A var writes its own size and marker, so no count is written before it here.
        deepest.writeToStream (w.out);
        w.count (0);
        EXPECT_FALSE (valid (w.finish()));
    }
}

TEST (StateValidator, ChildCountBombIsRejectedWithoutAllocating)
{
    // Each node declares 100,000 children in eight bytes; JUCE's reader would reserve 800 kB for
    // each before reading any.
    StreamWriter w;
    // 100000 is just within the limit on counts, since 100001 is the number refused above. The
    // stream must therefore be turned down for another reason than a single count that is too
    // high.
    w.text ("Parameters").count (0).count (100000);
    for (int i = 0; i < 20000; ++i)
        w.text ("a").count (0).count (100000).bytes ({ 0 });

    const auto bomb = w.finish();
    EXPECT_FALSE (valid (bomb));

    auto processor = createInstance();
    const auto before = saveState (*processor);
    // The restore has to refuse the stream by itself, without the caller validating it first.
    restoreState (*processor, bomb);
    EXPECT_TRUE (sameBlock (saveState (*processor), before));
}

//==============================================================================
namespace
{
    /** Restores a block and checks: never a crash, and a block that is not applied changes nothing. */
    void restoreAndCheck (VorlithAudioProcessor& processor, const juce::MemoryBlock& block, const std::string& what)
    {
        // Everything is recorded before the restore. The settings are also read directly from the
        // processor, so the check does not rest on the save code alone.
        const auto before = saveState (processor);
        const auto levelView = processor.levelViewDb.load();
        const auto locks = processor.presetLocks.load();
        const auto classic = processor.classic12Level.load();

        // Decides which checks apply: a refused block must change nothing, while an accepted one
        // may change the state but is still held to the value check at the end.
        const bool restorable = isRestorableState (block.getData(), block.getSize());
        restoreState (processor, block);

        if (! restorable)
        {
            // A failed ASSERT only leaves this helper, not the test that called it. Loops that
            // should stop at the first failure have to ask HasFatalFailure() after each call.
            ASSERT_TRUE (sameBlock (saveState (processor), before)) << what;
            ASSERT_EQ (processor.levelViewDb.load(), levelView) << what;
            ASSERT_EQ (processor.presetLocks.load(), locks) << what;
            ASSERT_EQ (processor.classic12Level.load(), classic) << what;
        }

        // Runs for refused and accepted blocks alike. Normalised values must lie within 0 to 1,
        // and a NaN fails too.
        for (auto* p : processor.getParameters())
            ASSERT_TRUE (std::isfinite (p->getValue()) && p->getValue() >= 0.0f && p->getValue() <= 1.0f) << what;
    }
}

TEST (StateValidator, TruncatedStatesAreRejected)
{
    auto processor = createInstance();
    // Moves the state away from a fresh one, so a refused block that reset the processor would be
    // noticed.
    setPlain (*processor, "Mix", 0.3f);
    const auto state = saveState (*processor);

    // Takes the lengths 1, 8, 15 and so on. The step of 7 keeps the test short while the cuts
    // still fall at changing places within names, sizes and values.
    for (size_t size = 1; size < state.getSize(); size += 7)
    {
        const juce::MemoryBlock cut (state.getData(), size);
        EXPECT_FALSE (valid (cut)) << size;
        restoreAndCheck (*processor, cut, "truncated to " + std::to_string (size));
    }
}

TEST (StateValidator, RandomBytesNeverHarm)
{
    auto processor = createInstance();
    std::mt19937 random (20240611);

    for (int i = 0; i < 2000; ++i)
    {
        juce::MemoryBlock block ((size_t) std::uniform_int_distribution<int> (1, 300) (random));
        for (size_t b = 0; b < block.getSize(); ++b)
            block[b] = (char) (random() & 0xff);

        restoreAndCheck (*processor, block, "random block " + std::to_string (i));
        // Without this the loop would go on after a failure and report the same damage again for
        // later blocks.
        if (HasFatalFailure())
            return;
    }
}

TEST (StateValidator, MutatedStatesNeverHarm)
{
    auto processor = createInstance();
    setPlain (*processor, "Mix", 0.3f);
    const auto original = saveState (*processor);

    std::mt19937 random (77);
    int accepted = 0;

    for (int i = 0; i < 3000; ++i)
    {
        // Starts from the undamaged state each time, so the changes don't pile up over the rounds.
        // The processor does carry on with whatever an earlier accepted block left in it.
        juce::MemoryBlock block (original);
        const int mutations = std::uniform_int_distribution<int> (1, 4) (random);

        for (int m = 0; m < mutations; ++m)
        {
            // The upper bound is the last index, so the block must not be empty at this point.
            const auto position = (size_t) std::uniform_int_distribution<int> (0, (int) block.getSize() - 1) (random);

            // Overwrites a byte, flips one bit, removes up to eight bytes, inserts up to three, or
            // cuts the block off after the chosen position.
            switch (random() % 5)
            {
                case 0:  block[position] = (char) (random() & 0xff); break;
                case 1:  block[position] = (char) (block[position] ^ (1 << (random() % 8))); break;
                case 2:  block.removeSection (position, 1 + random() % 8); break;
                case 3:  { const char extra[] { (char) (random() & 0xff), (char) 0x84, 0x7f }; block.insert (extra, 1 + random() % 3, position); break; }
                default: block.setSize (position + 1); break;
            }

            // Removing bytes can empty a block that an earlier cut made short. One zero byte is
            // put back so the next round has a position to draw.
            if (block.isEmpty())
                block.append ("\0", 1);
        }

        accepted += isRestorableState (block.getData(), block.getSize()) ? 1 : 0;
        restoreAndCheck (*processor, block, "mutation " + std::to_string (i));
        if (HasFatalFailure())
            return;
    }

    // Both kinds occur, so both paths were exercised.
    EXPECT_GT (accepted, 100);
    // If nearly every block were accepted or nearly every one refused, one side of the check would
    // hardly be tested.
    EXPECT_LT (accepted, 2900);
}

TEST (PluginState, NullAndEmptyBlocksChangeNothing)
{
    auto processor = createInstance();
    const auto before = saveState (*processor);
    // The pointer and the size are each made unusable in turn. The negative size matters because
    // it would turn into a huge length if converted to size_t unchecked.
    processor->setStateInformation (nullptr, 100);
    processor->setStateInformation (before.getData(), 0);
    processor->setStateInformation (before.getData(), -5);
    EXPECT_TRUE (sameBlock (saveState (*processor), before));

    // A tree of another type.
    juce::ValueTree other ("Other");
    // Differs from the fresh 12, so the comparison would fail if the property were taken from a
    // tree of the wrong type.
    other.setProperty ("LevelView", 3, nullptr);
    restoreState (*processor, toBlock (other));
    EXPECT_TRUE (sameBlock (saveState (*processor), before));
    // A restore that goes through empties the preset name, so "Basic" confirms that none took
    // place.
    EXPECT_EQ (processor->presetManager->getCurrentPresetName(), "Basic");
}
