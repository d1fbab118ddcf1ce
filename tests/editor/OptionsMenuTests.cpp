/*
 * Tests the options menu three ways: the menu as built, item ids handed straight to
 * handleOptionsMenuResult, and clicks and keys on the open popup. MenuView copies a menu into
 * plain entries, so a test builds a new one after a change to see the new ticks and titles.
 * ParameterRecorder and HostListener show what a choice tells the host: a parameter gesture, a
 * changed project, a new latency, or nothing. A latency change needs a processed block and then
 * the message loop, which runBlockAndPump supplies in that order.
 */
#include "EditorFixture.h"

#include "core/LevelViewPreferences.h"

#include <map>

using testing_support::EditorFixture;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;
using testing_support::pumpMessages;
using testing_support::pumpUntil;

namespace
{
    using Editor = VorlithAudioProcessorEditor;

    /** One item of a menu as a user sees it, with the title of the submenu that holds it. */
    struct Entry
    {
        juce::String text, submenu;
        int id = 0;
        bool enabled = false, ticked = false, separator = false, header = false, hasSubMenu = false;
    };

    /** A menu walked with the framework's iterator: the top level in order, and every item by id. */
    struct MenuView
    {
        explicit MenuView (const juce::PopupMenu& menu)
        {
            // Assigned in the body, not in an initialiser: walk also fills submenus and byId,
            // which are declared after topLevel and would not be constructed yet.
            topLevel = walk (menu, {});
        }

        std::vector<Entry> walk (const juce::PopupMenu& menu, const juce::String& title)
        {
            std::vector<Entry> entries;
            juce::PopupMenu::MenuItemIterator it (menu);

            while (it.next())
            {
                const auto& item = it.getItem();
                Entry e { item.text, title, item.itemID, item.isEnabled, item.isTicked,
                          item.isSeparator, item.isSectionHeader, item.subMenu != nullptr };
                entries.push_back (e);

                // Separators and headers have id 0 and stay out of byId. If an id occurred twice,
                // the entry walked last would replace the earlier one.
                if (item.itemID != 0)
                    byId[item.itemID] = e;

                if (item.subMenu != nullptr)
                    submenus[item.text] = walk (*item.subMenu, item.text);
            }

            return entries;
        }

        const Entry& item (int id) const
        {
            // An unknown id records a failure and yields this blank entry, so the caller's
            // remaining checks still run. It is static because the function returns a reference. A
            // reference into byId lasts no longer than its MenuView, which for a temporary means
            // the end of the full expression.
            static const Entry none;
            const auto found = byId.find (id);
            EXPECT_NE (found, byId.end()) << "no item " << id;
            return found != byId.end() ? found->second : none;
        }

        /** The top-level texts, separators as "-". */
        juce::StringArray topLevelTexts() const
        {
            juce::StringArray texts;
            for (const auto& e : topLevel)
                texts.add (e.separator ? juce::String ("-") : e.text);
            return texts;
        }

        /** The ids of the ticked items. */
        std::vector<int> tickedIds() const
        {
            // The map iterates in ascending id order, so expected lists must be sorted by id
            // rather than by position in the menu.
            std::vector<int> ids;
            for (const auto& [id, e] : byId)
                if (e.ticked)
                    ids.push_back (id);
            return ids;
        }

        std::vector<Entry> topLevel;
        std::map<juce::String, std::vector<Entry>> submenus;
        std::map<int, Entry> byId;
    };

    /** Counts what the host hears through AudioProcessorListener. */
    struct HostListener : juce::AudioProcessorListener
    {
        // Registered for the listener's own lifetime. As a local in a test it is removed before
        // the fixture's processor is destroyed, and it counts only what is reported after its
        // construction.
        explicit HostListener (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostListener() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++dirtyReports;
            if (details.latencyChanged)
                ++latencyReports;
        }

        juce::AudioProcessor& processor;
        int dirtyReports = 0;
        int latencyReports = 0;
    };

    /** Every test starts and ends without a settings file, so shared preferences never leak
        between tests. A base of the fixture, so it runs before the processor is built. */
    struct FreshSettings
    {
        FreshSettings() { LevelViewPreferences::getSettingsFile().deleteFile(); }
        ~FreshSettings() { LevelViewPreferences::getSettingsFile().deleteFile(); }
    };

    // FreshSettings must stay the first base: bases are constructed in this order and destroyed in
    // reverse, so the file is deleted again after EditorFixture has gone, along with anything
    // written during its teardown.
    struct OptionsMenu : FreshSettings, EditorFixture
    {
        /** The processor's saved state as a host stores it. */
        juce::ValueTree savedState()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return juce::ValueTree::readFromData (block.getData(), block.getSize());
        }

        /** Runs one block, so the engine takes the parameters, then lets the message loop deliver
            what the block posted. */
        void runBlockAndPump()
        {
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            // The block changes the engine's latency, but the value the host reads follows later.
            // Waiting for the two to agree avoids a fixed delay; callers then check the number
            // itself.
            pumpUntil ([this] { return processor.getLatencySamples() == processor.getTotalLatencySamples(); });
        }
    };

    /** The window-size items on a 1316 x 900 screen: run by their own CTest test on an Xvfb
        screen of that size; on any other they fail. */
    struct OptionsMenuSmallScreen : OptionsMenu
    {
        void SetUp() override
        {
            // userArea leaves out taskbars, so a panel on the screen fails this too. A fatal
            // failure in SetUp makes GoogleTest skip the test body, and the message below stands
            // alone instead of a string of wrong widths.
            const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
            ASSERT_TRUE (display != nullptr && display->userArea.getWidth() == 1316 && display->userArea.getHeight() == 900)
                << "needs a 1316 x 900 screen (the OptionsMenuOnA1316x900Screen test gives it one)";
        }
    };

    juce::Component* findMenuWindow (const juce::Component& editor)
    {
        // Searched from the front window backwards and recognised by being modal, not by name. The
        // editor is excluded because it can be a desktop window as well.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != &editor && c->isVisible() && c->isCurrentlyModal())
                return c;
        return nullptr;
    }
}

TEST_F (OptionsMenu, ShowsEveryItemInOrderWithTheCurrentState)
{
    loadBasic();
    auto editor = openEditor();
    const MenuView menu (editor->buildOptionsMenu());

    EXPECT_EQ (menu.topLevelTexts(), juce::StringArray ({ "Vorlith 1.0.2", "Band level range", "12 dB/oct level", "-",
                                                          "Oversampling", "Spread quality", "Window size", "Show tooltips",
                                                          "-", "About Vorlith" }));
    EXPECT_TRUE (menu.topLevel.front().header);

    for (const auto& e : menu.topLevel)
        EXPECT_TRUE (e.enabled || ! e.hasSubMenu) << e.text;

    const auto texts = [&] (const juce::String& submenu)
    {
        juce::StringArray list;
        for (const auto& e : menu.submenus.at (submenu))
            list.add (e.separator ? juce::String ("-") : e.text);
        return list;
    };

    EXPECT_EQ (texts ("Band level range"), juce::StringArray ({ "Up to +3 dB", "Up to +6 dB", "Up to +12 dB", "Up to +24 dB", "-", "Use for all instances" }));
    EXPECT_EQ (texts ("12 dB/oct level"), juce::StringArray ({ "Compensated (+4 dB)", "As in 1.0.0" }));
    EXPECT_EQ (texts ("Oversampling"), juce::StringArray ({ "Off", "2x", "4x" }));
    EXPECT_EQ (texts ("Spread quality"), juce::StringArray ({ "Standard (no latency)", "High quality (5 ms latency)" }));
    EXPECT_EQ (texts ("Window size"), juce::StringArray ({ "75 %", "100 %", "125 %", "150 %", "-", "Fit to screen" }));

    struct Expected { int id; const char* text; bool enabled; };
    // The sizes are percentages of a 1040 px width, so 150 % needs 1560 px. Whether that fits
    // depends on the screen running the test, hence an expectation computed from the editor's own
    // limit.
    const bool roomFor150 = editor->getMaxEditorWidth() >= 1560;
    // Range ids are 5100 plus the decibel limit, so 5112 is +12 dB. Oversampling, spread and size
    // ids count up from 5400, 5500 and 5600, apart from 5699 for the fit item.
    const Expected table[] {
        { 5103, "Up to +3 dB", true }, { 5106, "Up to +6 dB", true }, { 5112, "Up to +12 dB", true }, { 5124, "Up to +24 dB", true },
        { 5200, "Use for all instances", true },       // no shared range stored yet
        { 5300, "Compensated (+4 dB)", true }, { 5301, "As in 1.0.0", true },
        { 5400, "Off", true }, { 5401, "2x", true }, { 5402, "4x", true },
        { 5500, "Standard (no latency)", true }, { 5501, "High quality (5 ms latency)", true },
        { 5600, "75 %", true }, { 5601, "100 %", true }, { 5602, "125 %", true }, { 5603, "150 %", roomFor150 },
        { 5699, "Fit to screen", true }, { 5800, "Show tooltips", true }, { 5002, "About Vorlith", true } };

    for (const auto& e : table)
    {
        EXPECT_EQ (menu.item (e.id).text, e.text) << e.id;
        EXPECT_EQ (menu.item (e.id).enabled, e.enabled) << e.id;
    }

    // A new instance: 12 dB range, compensated, no oversampling, standard spread, 100 %, tooltips on.
    EXPECT_EQ (menu.tickedIds(), (std::vector<int> { 5112, 5300, 5400, 5500, 5601, 5800 }));
    closeEditor (editor);
}

TEST_F (OptionsMenu, TwoTimesOversamplingIsOneHostGestureWithANewLatencyAndUndoes)
{
    loadBasic();
    processor.prepareToPlay (48000.0, 512);
    ASSERT_EQ (processor.getLatencySamples(), 0);

    auto editor = openEditor();
    PeerDriver driver (*editor);
    editor->grabKeyboardFocus();
    // Attached after prepareToPlay and the opening of the editor, so the counts and events below
    // come from the menu choice and what follows it.
    HostListener host (processor);
    ParameterRecorder recorder (parameter ("Oversampling"));

    editor->handleOptionsMenuResult (5401);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
    EXPECT_FLOAT_EQ (normalised ("Oversampling"), 0.5f);
    EXPECT_EQ (text ("Oversampling"), "2x");

    runBlockAndPump();
    EXPECT_EQ (processor.getLatencySamples(), processor.getBandOversamplerLatency());
    EXPECT_GT (processor.getLatencySamples(), 0);
    EXPECT_EQ (host.latencyReports, 1);

    {
        const MenuView menu (editor->buildOptionsMenu());
        // Index 4 counts the header and the first separator: header, range, 12 dB level,
        // separator, oversampling. The title names the choice unless it is Off.
        EXPECT_EQ (menu.topLevelTexts()[4], "Oversampling (2x)");
        EXPECT_EQ (menu.submenus.count ("Oversampling (2x)"), 1u);
        EXPECT_TRUE (menu.item (5401).ticked);
        EXPECT_FALSE (menu.item (5400).ticked);
    }

    // The host's undo key, as the window receives it.
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (text ("Oversampling"), "Off");
    runBlockAndPump();
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (MenuView (editor->buildOptionsMenu()).topLevelTexts()[4], "Oversampling");

    editor->handleOptionsMenuResult (5402);
    EXPECT_EQ (text ("Oversampling"), "4x");
    EXPECT_EQ (MenuView (editor->buildOptionsMenu()).topLevelTexts()[4], "Oversampling (4x)");
    closeEditor (editor);
}

TEST_F (OptionsMenu, HighQualitySpreadReportsFiveMillisecondsOfLatency)
{
    loadBasic();
    processor.prepareToPlay (48000.0, 512);
    auto editor = openEditor();
    ParameterRecorder recorder (parameter ("Spread HQ"));

    editor->handleOptionsMenuResult (5501);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
    EXPECT_EQ (plain ("Spread HQ"), 1.0f);
    runBlockAndPump();
    // 5 ms at the 48000 Hz given to prepareToPlay: 48000 * 0.005 = 240 samples. Another rate there
    // needs another number here.
    EXPECT_EQ (processor.getLatencySamples(), 240);
    EXPECT_TRUE (MenuView (editor->buildOptionsMenu()).item (5501).ticked);
    EXPECT_FALSE (MenuView (editor->buildOptionsMenu()).item (5500).ticked);

    editor->handleOptionsMenuResult (5500);
    EXPECT_EQ (plain ("Spread HQ"), 0.0f);
    runBlockAndPump();
    EXPECT_EQ (processor.getLatencySamples(), 0);
    closeEditor (editor);
}

TEST_F (OptionsMenu, TwelveDbLevelModeMarksTheProjectOnlyWhenItChanges)
{
    loadBasic();
    auto editor = openEditor();
    // The mode lives in the saved state but is no parameter, so the host learns of it through
    // nonParameterStateChanged. dirtyReports counts those reports from here on.
    HostListener host (processor);

    editor->handleOptionsMenuResult (5301);
    EXPECT_TRUE (processor.classic12Level.load());
    EXPECT_EQ ((int) savedState()["Classic12Level"], 1);
    EXPECT_EQ (host.dirtyReports, 1);
    EXPECT_TRUE (MenuView (editor->buildOptionsMenu()).item (5301).ticked);
    EXPECT_FALSE (MenuView (editor->buildOptionsMenu()).item (5300).ticked);

    // Choosing the mode already in force must not mark the project as changed: the count stays at
    // 1, and reaches 2 with the real change back to 5300.
    editor->handleOptionsMenuResult (5301);
    EXPECT_EQ (host.dirtyReports, 1);

    editor->handleOptionsMenuResult (5300);
    EXPECT_FALSE (processor.classic12Level.load());
    EXPECT_EQ ((int) savedState()["Classic12Level"], 0);
    EXPECT_EQ (host.dirtyReports, 2);

    // Not a parameter: nothing to undo.
    EXPECT_FALSE (processor.editHistory.canUndo());
    closeEditor (editor);
}

TEST_F (OptionsMenu, LevelRangeIsSavedWithoutMarkingTheProjectAndSharedOnRequest)
{
    loadBasic();
    // A second instance in the same process, built before the change, shows whether a range stays
    // private or is shared. It must keep 12 dB until item 5200 is chosen.
    VorlithAudioProcessor other;
    auto editor = openEditor();
    HostListener host (processor);
    ASSERT_EQ (processor.levelViewDb.load(), 12);

    editor->handleOptionsMenuResult (5124);
    EXPECT_EQ (processor.levelViewDb.load(), 24);
    EXPECT_EQ ((int) savedState()["LevelView"], 24);
    EXPECT_EQ (host.dirtyReports, 0);
    EXPECT_EQ (other.levelViewDb.load(), 12);

    {
        const MenuView menu (editor->buildOptionsMenu());
        EXPECT_TRUE (menu.item (5124).ticked);
        EXPECT_FALSE (menu.item (5112).ticked);
        EXPECT_TRUE (menu.item (5200).enabled);
    }

    // Ids in the range's span that name no range change nothing.
    for (const int id : { 5100, 5101, 5109, 5125, 5199 })
    {
        editor->handleOptionsMenuResult (id);
        EXPECT_EQ (processor.levelViewDb.load(), 24) << id;
    }

    editor->handleOptionsMenuResult (5200);
    EXPECT_EQ (processor.levelViewPreferences->levelViewDb.load(), 24);
    // The shared value is set within the call above, but the other instance takes it over through
    // the message loop, so this waits instead of reading at once.
    EXPECT_TRUE (pumpUntil ([&] { return other.levelViewDb.load() == 24; }));
    EXPECT_EQ (other.levelViewDb.load(), 24);
    // With this instance's range equal to the shared one there is nothing left to share, and the
    // item is greyed.
    EXPECT_FALSE (MenuView (editor->buildOptionsMenu()).item (5200).enabled);

    VorlithAudioProcessor later;
    EXPECT_EQ (later.levelViewDb.load(), 24);
    EXPECT_EQ (host.dirtyReports, 0);
    closeEditor (editor);
}

TEST_F (OptionsMenu, IdsOutsideTheTableChangeNothing)
{
    loadBasic();
    auto editor = openEditor();
    juce::MemoryBlock before;
    // Comparing the whole saved block catches a change to any stored setting. Bounds, about panel
    // and undo history get checks of their own.
    processor.getStateInformation (before);
    const auto bounds = editor->getBounds();

    // 0 is what a dismissed PopupMenu returns. Many of the others sit just past a group, such as
    // 5302 after 5301 or 5604 after 5603, or just before an item, as 5698 before 5699.
    for (const int id : { 0, -1, 1, 5000, 5001, 5003, 5201, 5302, 5403, 5502, 5604, 5698, 5801, 9999 })
        editor->handleOptionsMenuResult (id);

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (before, after);
    EXPECT_EQ (editor->getBounds(), bounds);
    EXPECT_EQ (editor->getAboutPanel(), nullptr);
    EXPECT_FALSE (processor.editHistory.canUndo());

    // setParameterValue with an ID that names no parameter.
    editor->setParameterValue ("No Such Parameter", 1.0f);
    closeEditor (editor);
}

TEST_F (OptionsMenu, WindowSizeItemsTickWithinTwoPixelsAndResize)
{
    auto editor = openEditor();
    ASSERT_GE (editor->getMaxEditorWidth(), 1300);

    // The tolerance is 2 px either side of a size: 1038 and 1042 tick 100 % (1040), while 1037 and
    // 1043 tick nothing. 1302 is 125 % (1300) plus 2.
    const std::pair<int, std::vector<int>> cases[] {
        { 1040, { 5601 } }, { 1041, { 5601 } }, { 1042, { 5601 } }, { 1043, {} },
        { 1038, { 5601 } }, { 1037, {} }, { 780, { 5600 } }, { 1302, { 5602 } } };

    for (const auto& [width, ticked] : cases)
    {
        // The height stays 632 throughout, so the ticks must follow the width alone. The next line
        // stops the test if the width was constrained, as the expected ticks belong to the exact
        // value.
        editor->setSize (width, 632);
        ASSERT_EQ (editor->getWidth(), width);
        const MenuView menu (editor->buildOptionsMenu());
        std::vector<int> windowTicks;
        for (const int id : { 5600, 5601, 5602, 5603, 5699 })
            if (menu.item (id).ticked)
                windowTicks.push_back (id);
        EXPECT_EQ (windowTicks, ticked) << width;
    }

    // Choosing a size scales both dimensions of 1040 x 632: 125 % gives 1300 x 790, 75 % gives 780
    // x 474.
    editor->handleOptionsMenuResult (5602);
    EXPECT_EQ (editor->getBounds().getWidth(), 1300);
    EXPECT_EQ (editor->getHeight(), 790);
    editor->handleOptionsMenuResult (5600);
    EXPECT_EQ (editor->getWidth(), 780);
    EXPECT_EQ (editor->getHeight(), 474);
    editor->handleOptionsMenuResult (5699);
    EXPECT_EQ (editor->getWidth(), editor->getMaxEditorWidth());
    closeEditor (editor);
}

TEST_F (OptionsMenuSmallScreen, OneHundredFiftyPercentIsDisabledAndFitGivesThirteenHundred)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    EXPECT_EQ (editor->getMaxEditorWidth(), 1300);

    const MenuView menu (editor->buildOptionsMenu());
    EXPECT_TRUE (menu.item (5600).enabled);
    EXPECT_TRUE (menu.item (5601).enabled);
    EXPECT_TRUE (menu.item (5602).enabled);
    EXPECT_FALSE (menu.item (5603).enabled);
    EXPECT_TRUE (menu.item (5699).enabled);

    editor->handleOptionsMenuResult (5699);
    EXPECT_EQ (editor->getWidth(), 1300);
    EXPECT_EQ (editor->getHeight(), 790);

    // Chosen anyway, 150 % is cut to what fits.
    editor->handleOptionsMenuResult (5600);
    // The 75 % step first moves the window away from 1300, so the width checked next comes from
    // this choice, cut from 1560.
    editor->handleOptionsMenuResult (5603);
    EXPECT_EQ (editor->getWidth(), 1300);
    EXPECT_EQ (editor->getHeight(), 790);
    // The tick follows the width reached, not the item chosen, so 125 % is ticked after a choice
    // of 150 %.
    EXPECT_TRUE (MenuView (editor->buildOptionsMenu()).item (5602).ticked);
    closeEditor (editor);
}

TEST_F (OptionsMenu, ShowTooltipsFlipsTheSharedPreferenceAndTheWindowAtOnce)
{
    auto& preferences = *processor.levelViewPreferences;
    ASSERT_TRUE (preferences.showTooltips.load());
    auto editor = openEditor();
    ASSERT_NE (editor->getTooltipWindow(), nullptr);
    EXPECT_TRUE (MenuView (editor->buildOptionsMenu()).item (5800).ticked);

    editor->handleOptionsMenuResult (5800);
    EXPECT_FALSE (preferences.showTooltips.load());
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);
    EXPECT_FALSE (MenuView (editor->buildOptionsMenu()).item (5800).ticked);

    // Written to the settings file at once.
    const auto xml = juce::parseXML (LevelViewPreferences::getSettingsFile());
    ASSERT_NE (xml, nullptr);
    // The atomic alone would not show that the choice was saved, so the file is parsed: the
    // setting is a child element with name and val attributes, and false is stored as 0.
    const auto* value = xml->getChildByAttribute ("name", "showTooltips");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "0");

    editor->handleOptionsMenuResult (5800);
    EXPECT_TRUE (preferences.showTooltips.load());
    EXPECT_NE (editor->getTooltipWindow(), nullptr);
    closeEditor (editor);
}

TEST_F (OptionsMenu, OptionsButtonOpensTheMenuAndTheChoiceArrivesAsynchronously)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    editor->grabKeyboardFocus();
    auto& button = editor->getContent()->optionsButton;

    auto& preferences = *processor.levelViewPreferences;
    ASSERT_TRUE (preferences.showTooltips.load());

    // "Show tooltips": up from no selection lands on the last item, then past the separator.
    driver.click (driver.pointIn (button, { 20, 16 }));
    ASSERT_NE (findMenuWindow (*editor), nullptr);
    // The driver belongs to the editor's window; the keys below reach the menu because JUCE hands
    // a blocked window's key presses to the modal component.
    EXPECT_TRUE (editor->isCurrentlyBlockedByAnotherModalComponent());
    driver.key (juce::KeyPress (juce::KeyPress::upKey));
    driver.key (juce::KeyPress (juce::KeyPress::upKey));
    driver.key (juce::KeyPress (juce::KeyPress::returnKey));
    // Return picks the item, but its result arrives in a later message. The preference must still
    // be true here and flips while the loop is pumped.
    EXPECT_TRUE (preferences.showTooltips.load());

    pumpUntil ([&] { return ! preferences.showTooltips.load(); });
    EXPECT_FALSE (preferences.showTooltips.load());
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);
    EXPECT_EQ (findMenuWindow (*editor), nullptr);

    // "About Vorlith", the last item.
    driver.pause();
    driver.click (driver.pointIn (button, { 20, 16 }));
    ASSERT_NE (findMenuWindow (*editor), nullptr);
    driver.key (juce::KeyPress (juce::KeyPress::upKey));
    driver.key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (editor->getAboutPanel(), nullptr);

    pumpUntil ([&] { return editor->getAboutPanel() != nullptr; });
    EXPECT_NE (editor->getAboutPanel(), nullptr);
    EXPECT_EQ (findMenuWindow (*editor), nullptr);
    closeEditor (editor);
}

TEST_F (OptionsMenu, AChoiceMadeInAnOpenMenuDoesNothingOnceTheEditorClosed)
{
    auto& preferences = *processor.levelViewPreferences;
    ASSERT_TRUE (preferences.showTooltips.load());

    // The editor has the keys, as after a real click in it: a menu sees the click that opened it too,
    // and closes itself there when no window of the process has had the keyboard.
    auto editor = openEditor();
    // Becomes null when the menu window is deleted, so the waits below can watch for that without
    // touching a dangling pointer.
    juce::Component::SafePointer<juce::Component> menu;
    {
        PeerDriver driver (*editor);
        editor->grabKeyboardFocus();
        driver.click (driver.pointIn (editor->getContent()->optionsButton, { 20, 16 }));
        menu = findMenuWindow (*editor);
        ASSERT_NE (menu, nullptr);

        // "Show tooltips": above "About Vorlith", past the separator.
        driver.key (juce::KeyPress (juce::KeyPress::upKey));
        driver.key (juce::KeyPress (juce::KeyPress::upKey));
        driver.key (juce::KeyPress (juce::KeyPress::returnKey));
    }

    // The choice arrives in the message that deletes the menu window.
    closeEditor (editor);
    EXPECT_TRUE (pumpUntil ([&] { return menu == nullptr; }));
    // Nothing signals that a choice was dropped, so this gives a late result 200 ms to arrive
    // before the preference is checked to be unchanged.
    pumpMessages (200);
    EXPECT_TRUE (preferences.showTooltips.load());

    // A menu left open when the editor closes goes with it.
    editor = openEditor();
    {
        PeerDriver driver (*editor);
        editor->grabKeyboardFocus();
        driver.click (driver.pointIn (editor->getContent()->optionsButton, { 20, 16 }));
        menu = findMenuWindow (*editor);
        ASSERT_NE (menu, nullptr);
    }
    closeEditor (editor);
    EXPECT_TRUE (pumpUntil ([&] { return menu == nullptr; }));
    // A component left modal would block windows opened by later tests in this process.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
