/*
 * Exercises the preferences object that processors share: what it reads from its settings file,
 * what it writes back and which changes it passes on. A processor takes its range from that object
 * when it is created and uses 12 when the object holds 0. Storing a range writes the file at once
 * but reaches the instances through a change message, so the tests deliver messages by hand with
 * dispatchPendingMessages. The last tests turn to settings that are not parameters and to whether
 * the host hears of a change.
 */
#include "StateTestHelpers.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
    struct PreferencesTest : ::testing::Test
    {
        // Deleting before as well as after keeps a file left by an interrupted run from becoming
        // the defaults of the next test.
        void SetUp() override { settingsFile().deleteFile(); }
        void TearDown() override { settingsFile().deleteFile(); }

        static juce::File settingsFile() { return LevelViewPreferences::getSettingsFile(); }

        /** The keys as the file on disk holds them. */
        static std::map<juce::String, juce::String> fileKeys()
        {
            // Parses the file afresh instead of asking the preferences object, so a value held
            // only in memory cannot pass for a stored one. A missing or unreadable file gives an
            // empty map, and the lookup then fails the comparison.
            std::map<juce::String, juce::String> keys;
            if (auto xml = juce::parseXML (settingsFile()))
                for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                    keys[e->getStringAttribute ("name")] = e->getStringAttribute ("val");
            return keys;
        }

        // Call this before the first instance is created: the file is read when a new preferences
        // object is made, not while one is alive.
        static void writeFile (const juce::String& levelView)
        {
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                            "  <VALUE name=\"levelViewDb\" val=\"" + levelView + "\"/>\n</PROPERTIES>\n");
        }

    };

    struct ChangeCounter : juce::ChangeListener
    {
        // JUCE merges change messages that are still pending, so this counts deliveries and not
        // single changes.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
}

TEST_F (PreferencesTest, SettingsFileIsBelowTheUserConfigFolder)
{
    EXPECT_EQ (settingsFile(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                   .getChildFile ("Vorlith/Data/Preferences.settings"));
}

TEST_F (PreferencesTest, NoFileGivesTheDefaults)
{
    auto processor = createInstance();
    // 0 stands for "no default stored"; the processor turns it into its own 12.
    EXPECT_EQ (processor->levelViewPreferences->levelViewDb.load(), 0);
    EXPECT_TRUE (processor->levelViewPreferences->showTooltips.load());
    EXPECT_EQ (processor->levelViewDb.load(), 12);
}

TEST_F (PreferencesTest, StoredRangesAreReadAndOthersIgnored)
{
    // "5" is a number but not a known range and "abc" is no number; both leave the preferences at
    // 0.
    const std::pair<const char*, int> cases[] { { "6", 6 }, { "24", 24 }, { "5", 0 }, { "abc", 0 }, { "", 0 }, { "-3", 0 } };

    for (const auto& [text, expected] : cases)
    {
        writeFile (text);
        // The instance dies at the end of each pass and takes the shared object with it, so the
        // next pass reads the file just written.
        auto processor = createInstance();
        EXPECT_EQ (processor->levelViewPreferences->levelViewDb.load(), expected) << text;
        EXPECT_EQ (processor->levelViewDb.load(), expected != 0 ? expected : 12) << text;
    }
}

TEST_F (PreferencesTest, DamagedFileFallsBackToDefaults)
{
    settingsFile().getParentDirectory().createDirectory();
    // A file cut off while it was written.
    ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" enc"));

    auto processor = createInstance();
    EXPECT_EQ (processor->levelViewDb.load(), 12);
    EXPECT_TRUE (processor->levelViewPreferences->showTooltips.load());

    // The instance keeps working and the file is written whole again.
    processor->setLevelViewDb (24);
    // Storing takes no argument: it saves the range the processor has now, so setLevelViewDb has
    // to come first.
    processor->storeLevelViewAsDefault();
    EXPECT_EQ (fileKeys()["levelViewDb"], "24");
}

TEST_F (PreferencesTest, StoringTheRangeWritesAtOnceAndReachesEveryInstance)
{
    auto first = createInstance();
    auto second = createInstance();
    // Compares the pointers: both instances hold the same object, not two with equal values.
    ASSERT_EQ (first->levelViewPreferences, second->levelViewPreferences);

    first->setLevelViewDb (6);
    first->storeLevelViewAsDefault();
    EXPECT_EQ (fileKeys()["levelViewDb"], "6");
    // The file already holds 6, but the second instance follows only when the change message is
    // delivered.
    EXPECT_EQ (second->levelViewDb.load(), 12);

    first->levelViewPreferences->dispatchPendingMessages();
    EXPECT_EQ (second->levelViewDb.load(), 6);
    EXPECT_EQ (first->levelViewDb.load(), 6);
}

TEST_F (PreferencesTest, InvalidRangesAreNeitherStoredNorSent)
{
    auto processor = createInstance();
    auto& preferences = *processor->levelViewPreferences;
    ChangeCounter counter;
    preferences.addChangeListener (&counter);

    // 0 marks an empty setting and 5 is not a known range. Neither may send a message or even
    // create the file.
    preferences.setLevelViewDb (0);
    preferences.setLevelViewDb (5);
    preferences.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);
    EXPECT_FALSE (settingsFile().exists());

    // A valid range must get through; otherwise the count of 0 above could just mean that the
    // listener was never connected.
    preferences.setLevelViewDb (3);
    preferences.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    preferences.removeChangeListener (&counter);
}

TEST_F (PreferencesTest, TooltipsAreWrittenWithoutAMessage)
{
    auto processor = createInstance();
    auto& preferences = *processor->levelViewPreferences;
    ChangeCounter counter;
    preferences.addChangeListener (&counter);

    preferences.setShowTooltips (false);
    EXPECT_EQ (fileKeys()["showTooltips"], "0");
    preferences.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);
    preferences.removeChangeListener (&counter);

    // Dropping the only instance destroys the shared object, so the next one can know the false
    // only from the file.
    processor.reset();
    auto next = createInstance();
    EXPECT_FALSE (next->levelViewPreferences->showTooltips.load());
}

TEST_F (PreferencesTest, ObjectLivesWhileAnInstanceHoldsIt)
{
    // A weak pointer watches the object without keeping it alive; a shared one here would hide its
    // end.
    std::weak_ptr<LevelViewPreferences> shared;
    {
        auto first = createInstance();
        auto second = createInstance();
        shared = first->levelViewPreferences;
        first.reset();
        EXPECT_FALSE (shared.expired());
    }

    EXPECT_TRUE (shared.expired());

    // A new object reads the file again.
    writeFile ("3");
    auto third = createInstance();
    EXPECT_EQ (third->levelViewPreferences->levelViewDb.load(), 3);
    EXPECT_EQ (third->levelViewDb.load(), 3);
}

//==============================================================================
// The settings that are not parameters.
namespace
{
    struct HostReports : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // Latency and parameter information changes arrive through this callback too, so only the
        // non-parameter flag is counted.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++nonParameterChanges;
        }

        int nonParameterChanges = 0;
    };
}

TEST (NonParameterSettings, LevelRangeTakesOnlyKnownRangesAndIsNotReported)
{
    auto processor = createInstance();
    HostReports reports;
    processor->addListener (&reports);

    processor->setLevelViewDb (9);
    EXPECT_EQ (processor->levelViewDb.load(), 12);
    processor->setLevelViewDb (24);
    EXPECT_EQ (processor->levelViewDb.load(), 24);
    EXPECT_EQ (reports.nonParameterChanges, 0);

    processor->removeListener (&reports);
}

TEST (NonParameterSettings, LevelModeChangeIsReportedOnce)
{
    auto processor = createInstance();
    HostReports reports;
    processor->addListener (&reports);
    // Cleared first so that the check below sees only what setClassic12Level does, not a flag left
    // from construction.
    processor->levelCompensationDirty = false;

    processor->setClassic12Level (true);
    // exchange reads and clears in one step, so the flag can be set again only by the second,
    // unchanged call.
    EXPECT_TRUE (processor->levelCompensationDirty.exchange (false));
    processor->setClassic12Level (true);
    EXPECT_FALSE (processor->levelCompensationDirty.load());
    EXPECT_EQ (reports.nonParameterChanges, 1);

    // 0x178 has bits 3 to 6 and bit 8 set; bit 8 is dropped, which leaves 0x78. Setting 0x78 again
    // changes nothing, so the reports stop at two: one for the level mode and one for the locks.
    processor->setPresetLocks (0x178);
    EXPECT_EQ (processor->presetLocks.load(), 0x78);
    processor->setPresetLocks (0x78);
    EXPECT_EQ (reports.nonParameterChanges, 2);

    processor->removeListener (&reports);
}
