// The preset bar as a user meets it: stepping, the name and its position, the preset menu, the
// save dialog, and the label following loads made elsewhere.

#include "EditorFixture.h"
#include "MenuWindowDriver.h"
#include "ui/look/Typefaces.h"

using testing_support::PeerDriver;
using testing_support::pumpMessages;
using testing_support::clickInMenu;
using testing_support::findMenuWindow;

namespace
{
    // Gives the tests an empty user preset folder and a loaded starting preset, so the positions
    // they expect ("2 / 40", "41 / 41") depend only on the factory presets and on what the test
    // itself saves.
    struct PresetBarTest : testing_support::EditorFixture
    {
        void SetUp() override
        {
            // Cleared here as well as in TearDown, because files left by a run that was cut short
            // would change the totals and the menu ids.
            PresetManager::getPresetsFolder().deleteRecursively();
            loadBasic();
        }

        void TearDown() override { PresetManager::getPresetsFolder().deleteRecursively(); }

        juce::File userFile (const juce::String& name) const
        {
            return PresetManager::getPresetsFolder().getChildFile (name + ".vorpreset");
        }

        int userFileCount() const
        {
            // Counts files directly in the folder, not in subfolders, so one saved preset adds
            // exactly one.
            return PresetManager::getPresetsFolder().getNumberOfChildFiles (juce::File::findFiles, "*.vorpreset");
        }

        std::vector<float> allValues()
        {
            // Normalised values in the processor's parameter order. Tests compare two such lists
            // with exact equality, so an undo has to restore each float unchanged, not just
            // closely.
            std::vector<float> values;
            for (auto* p : processor.getParameters())
                values.push_back (p->getValue());
            return values;
        }

        /** Opens the save dialog as the menu's "Save As..." does, types a name and presses a key on it. */
        void saveThroughDialog (VorlithContent& content, const juce::String& typed, const juce::KeyPress& key)
        {
            // The names and the current name are left empty, since saving does not pick an entry
            // from the menu's list.
            content.handlePresetMenuResult (VorlithContent::presetMenuSaveAs, {}, {});
            auto* dialog = content.getSavePresetDialog();
            // A failed ASSERT in this helper leaves the helper, not the test that called it; the
            // test goes on with its own checks.
            ASSERT_NE (dialog, nullptr);
            ASSERT_TRUE (dialog->isCurrentlyModal());
            ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
            // The dialog opens filled in with the current preset's name; setText below replaces
            // that text rather than adding to it.
            EXPECT_EQ (dialog->getTextEditorContents ("name"), processor.presetManager->getCurrentPresetName());

            dialog->getTextEditor ("name")->setText (typed);
            PeerDriver driver (*dialog);
            EXPECT_TRUE (driver.key (key));

            // The result arrives asynchronously.
            for (int i = 0; i < 50 && content.getSavePresetDialog() != nullptr; ++i)
                pumpMessages (10);
            // The loop above gives up after 50 rounds of 10 ms, so a dialog that stays open fails
            // here instead of hanging the test.
            EXPECT_EQ (content.getSavePresetDialog(), nullptr);
        }
    };

    /** One item of a menu as a user reads it. */
    struct MenuEntry
    {
        juce::String text;
        int id = 0;
        bool enabled = false, ticked = false, separator = false, header = false;
        // Borrowed from the menu the entry was read from, and null for an item without a submenu.
        // The menu has to outlive the entry.
        const juce::PopupMenu* subMenu = nullptr;
    };

    // Lists one level in menu order: the iterator does not go into submenus by itself, and
    // collectItems does that by recursion.
    std::vector<MenuEntry> entries (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSeparator, item.isSectionHeader,
                                item.subMenu.get() });
        }
        return result;
    }

    /** Every preset item with its id, submenus included, in menu order. */
    void collectItems (const juce::PopupMenu& menu, std::vector<MenuEntry>& into)
    {
        // A submenu's own entry is left out and its contents are taken in its place. Action items
        // such as "Save As..." also have ids above 0 and are collected too, so callers that want
        // presets alone must filter by id. Results are appended; the list is not cleared first.
        for (const auto& e : entries (menu))
        {
            if (e.subMenu != nullptr)
                collectItems (*e.subMenu, into);
            else if (! e.separator && e.id > 0)
                into.push_back (e);
        }
    }

    // Returns the first entry with exactly this text, or null. The pointer leads into the given
    // list, so with a temporary list it may be used only within the same expression.
    const MenuEntry* find (const std::vector<MenuEntry>& list, const juce::String& text)
    {
        for (const auto& e : list)
            if (e.text == text)
                return &e;
        return nullptr;
    }
}

TEST_F (PresetBarTest, ANewInstanceShowsBasicAndItsPosition)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Basic");
    EXPECT_EQ (content.presetNameButton.positionText, "2 / 40");
    EXPECT_FALSE (content.undoButton.isEnabled());
    closeEditor (editor);
}

TEST_F (PresetBarTest, PreviousLoadsInitAndOneCtrlZReturnsToBasic)
{
    // Taken before the load, as the state that one undo must bring back.
    const auto basic = allValues();
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    // The driver sends positions in the editor's coordinates, so the point inside the button is
    // converted first.
    driver.click (driver.pointIn (content.previousPresetButton, { 15, 15 }));
    EXPECT_EQ (processor.presetManager->getCurrentPresetName(), "Init");
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Init");
    EXPECT_EQ (content.presetNameButton.positionText, "1 / 40");
    // Shows that the load really changed something; otherwise the comparison after the undo would
    // prove nothing.
    EXPECT_NE (allValues(), basic);
    EXPECT_FALSE (content.previousPresetButton.hasKeyboardFocus (false));

    // A real key on the open editor: the whole load goes back in one step.
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (allValues(), basic);
    // One undo has emptied the history, so the load was recorded as a single step and not as one
    // per parameter.
    EXPECT_FALSE (processor.editHistory.canUndo());
    EXPECT_TRUE (processor.editHistory.canRedo());

    // Next from "Init" goes to "Basic", then "Hard Edge".
    driver.pause();
    // The undo gave the values back but did not move the preset position: stepping still starts
    // from "Init". Had it gone back to "Basic", this click would show "Hard Edge".
    driver.click (driver.pointIn (content.nextPresetButton, { 15, 15 }));
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Basic");
    driver.pause();
    driver.click (driver.pointIn (content.nextPresetButton, { 15, 15 }));
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Hard Edge");
    EXPECT_EQ (content.presetNameButton.positionText, "3 / 40");
    closeEditor (editor);
}

TEST_F (PresetBarTest, ClicksOnTheBarLeaveTheKeyboardFocusWhereItWas)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    editor->grabKeyboardFocus();

    // The casts give the list a single element type, as the buttons need not share one class.
    for (auto* button : { static_cast<juce::Button*> (&content.previousPresetButton), static_cast<juce::Button*> (&content.nextPresetButton),
                          static_cast<juce::Button*> (&content.undoButton), static_cast<juce::Button*> (&content.optionsButton) })
    {
        // Another window of the display may take the focus away meanwhile; a click never hands it on.
        auto* before = juce::Component::getCurrentlyFocusedComponent();
        driver.pause();
        driver.click (driver.pointIn (*button, { 10, 10 }));
        auto* after = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (after == before || after == nullptr) << button->getTitle();
        EXPECT_FALSE (content.bypassButton.hasKeyboardFocus (false)) << button->getTitle();
    }

    closeEditor (editor);
}

TEST_F (PresetBarTest, SavingTrimsTheNameAndShowsItsPosition)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();

    saveThroughDialog (content, "  My Mix  ", juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (userFile ("My Mix").existsAsFile());
    EXPECT_EQ (userFileCount(), 1);
    EXPECT_EQ (content.presetNameButton.getButtonText(), "My Mix");
    // User presets are counted after the 40 factory ones, so the first saved preset is number 41
    // of 41.
    EXPECT_EQ (content.presetNameButton.positionText, "41 / 41");
    closeEditor (editor);
}

TEST_F (PresetBarTest, RefusedNamesAndCancelSaveNothing)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();

    struct Case { const char* typed; juce::KeyPress key; };
    // A factory preset's name, blanks and an empty text are refused on Return. The last name would
    // be acceptable, so it shows that Escape alone prevents the save.
    const Case cases[] { { "Basic", juce::KeyPress (juce::KeyPress::returnKey) },
                         { "   ", juce::KeyPress (juce::KeyPress::returnKey) },
                         { "", juce::KeyPress (juce::KeyPress::returnKey) },
                         { "Kept Out", juce::KeyPress (juce::KeyPress::escapeKey) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        saveThroughDialog (content, c.typed, c.key);
        // The four cases run in one editor, so a file or a changed label left by one would also
        // show up in those after it.
        EXPECT_EQ (userFileCount(), 0);
        EXPECT_EQ (content.presetNameButton.getButtonText(), "Basic");
        EXPECT_EQ (content.presetNameButton.positionText, "2 / 40");
    }

    closeEditor (editor);
}

TEST_F (PresetBarTest, DeleteRemovesTheFileAndKeepsTheNameWithoutAPosition)
{
    // Saving also makes the new preset the current one, so the editor opens on it at "41 / 41".
    ASSERT_TRUE (processor.presetManager->savePreset ("My Mix"));
    auto editor = openEditor();
    auto& content = *editor->getContent();
    EXPECT_EQ (content.presetNameButton.positionText, "41 / 41");

    juce::PopupMenu menu;
    juce::StringArray names;
    // Building fills the menu and the list of names behind its ids and returns the current
    // preset's name. The test hands the same list and name on to the result handler.
    const auto current = content.buildPresetMenu (menu, names);
    const auto top = entries (menu);
    const auto* deleteItem = find (top, "Delete \"My Mix\"");
    ASSERT_NE (deleteItem, nullptr);
    EXPECT_EQ (deleteItem->id, VorlithContent::presetMenuDelete);
    EXPECT_TRUE (deleteItem->enabled);

    content.handlePresetMenuResult (VorlithContent::presetMenuDelete, names, current);
    EXPECT_FALSE (userFile ("My Mix").exists());
    EXPECT_EQ (content.presetNameButton.getButtonText(), "My Mix");
    // The sound is still loaded, so its name stays, but it is no longer in the list and has no
    // number to show.
    EXPECT_EQ (content.presetNameButton.positionText, "");

    juce::PopupMenu after;
    content.buildPresetMenu (after, names);
    const auto afterTop = entries (after);
    ASSERT_NE (find (afterTop, "Delete \"My Mix\""), nullptr);
    // The delete item stays in the menu under the same name and is merely disabled once the file
    // is gone. The "User" submenu disappears with its last preset.
    EXPECT_FALSE (find (afterTop, "Delete \"My Mix\"")->enabled);
    EXPECT_EQ (find (afterTop, "User"), nullptr);
    closeEditor (editor);
}

TEST_F (PresetBarTest, AHostStateRestoreShowsPresetWithinOneRefresh)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The processor gets back its own state. The preset name does not survive this, and the bar
    // falls back to the plain label "Preset".
    processor.setStateInformation (state.getData(), (int) state.getSize());

    content.refresh();
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Preset");
    EXPECT_EQ (content.presetNameButton.positionText, "");

    // Next without a name starts from the top of the list.
    PeerDriver driver (*editor);
    driver.click (driver.pointIn (content.nextPresetButton, { 15, 15 }));
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Init");
    closeEditor (editor);
}

TEST_F (PresetBarTest, MenuListsFactoryCategoriesUserPresetsAndActions)
{
    // Saved as "b" then "a", yet the checks below expect "a" at 41 and "b" at 42: the user presets
    // are sorted, not kept in the order of saving.
    ASSERT_TRUE (processor.presetManager->savePreset ("b"));
    ASSERT_TRUE (processor.presetManager->savePreset ("a"));
    ASSERT_TRUE (processor.presetManager->loadPreset ("Init"));

    auto editor = openEditor();
    auto& content = *editor->getContent();

    juce::PopupMenu menu;
    juce::StringArray names;
    EXPECT_EQ (content.buildPresetMenu (menu, names), "Init");

    // The top level, in order.
    juce::StringArray shape;
    // Writes the top level as one string: "-" for a separator, ">" after an item with a submenu,
    // "*" after a ticked one. "Init*" is thus a ticked item without a submenu.
    for (const auto& e : entries (menu))
        shape.add (e.separator ? "-" : e.text + (e.subMenu != nullptr ? ">" : "") + (e.ticked ? "*" : ""));

    EXPECT_EQ (shape.joinIntoString ("|"),
               "Init*|-|Basic|Hard>|Soft>|Sat>|Crossover Types>|Crush>|Chorus>|Reverb>|FX Combos>|Clean & Stereo>"
               "|-|User>|-|Save As...|Delete \"Init\"|Open presets folder");

    // Ids 1 to 40 are the factory presets in table order, the user presets follow.
    std::vector<MenuEntry> items;
    collectItems (menu, items);
    // 40 factory presets, 2 user presets and 3 actions. The names list holds the presets alone,
    // hence 42.
    ASSERT_EQ (items.size(), 45u);
    const auto factory = PresetManager::getFactoryPresetNames();
    ASSERT_EQ (names.size(), 42);

    for (const auto& item : items)
    {
        if (item.id >= 10001)
            continue;

        ASSERT_GE (item.id, 1);
        ASSERT_LE (item.id, 42);
        // Ids start at 1 because a menu reports 0 when it is dismissed, so the name for an id is
        // found one place earlier: id 42 stands for names[41].
        EXPECT_EQ (names[item.id - 1], item.text);
        EXPECT_EQ (item.ticked, item.text == "Init") << item.text;

        if (item.id <= 40)
        {
            EXPECT_EQ (factory[item.id - 1], item.text);
        }
    }

    EXPECT_EQ (find (items, "a")->id, 41);
    EXPECT_EQ (find (items, "b")->id, 42);

    const auto top = entries (menu);
    EXPECT_EQ (find (top, "Save As...")->id, 10001);
    EXPECT_FALSE (find (top, "Delete \"Init\"")->enabled);
    EXPECT_EQ (find (top, "Open presets folder")->id, 10003);

    // Choosing "b" loads it as one undo step and shows its place.
    content.handlePresetMenuResult (42, names, "Init");
    EXPECT_EQ (processor.presetManager->getCurrentPresetName(), "b");
    EXPECT_EQ (content.presetNameButton.positionText, "42 / 42");
    EXPECT_TRUE (processor.editHistory.canUndo());

    // Its own item and the "User" submenu are ticked; delete is enabled for it.
    juce::PopupMenu again;
    content.buildPresetMenu (again, names);
    const auto againTop = entries (again);
    EXPECT_TRUE (find (againTop, "User")->ticked);
    EXPECT_FALSE (find (againTop, "Init")->ticked);
    EXPECT_TRUE (find (againTop, "Delete \"b\"")->enabled);
    EXPECT_TRUE (find (entries (*find (againTop, "User")->subMenu), "b")->ticked);

    // Dismissed menus and unknown ids do nothing.
    const auto before = processor.presetManager->changeCount.load();
    content.handlePresetMenuResult (0, names, "b");
    // 43 is one past the last preset and 10004 one past the last action.
    content.handlePresetMenuResult (43, names, "b");
    content.handlePresetMenuResult (10004, names, "b");
    EXPECT_EQ (processor.presetManager->changeCount.load(), before);
    closeEditor (editor);
}

TEST_F (PresetBarTest, ASubmenuPresetTicksItsItemAndItsSubmenu)
{
    ASSERT_TRUE (processor.presetManager->loadPreset ("Tape Lean"));
    auto editor = openEditor();
    auto& content = *editor->getContent();

    juce::PopupMenu menu;
    juce::StringArray names;
    content.buildPresetMenu (menu, names);

    for (const auto& e : entries (menu))
    {
        // Exactly one top-level entry may be ticked, the submenu that holds the preset. The inner
        // loop checks that no other submenu has a ticked item.
        EXPECT_EQ (e.ticked, e.text == "Sat") << e.text;

        if (e.subMenu != nullptr)
        {
            for (const auto& item : entries (*e.subMenu))
                EXPECT_EQ (item.ticked, item.text == "Tape Lean") << item.text;
        }
    }

    EXPECT_EQ (find (entries (menu), "User"), nullptr);
    closeEditor (editor);
}

TEST_F (PresetBarTest, APresetClickedInAnOpenMenuIsOneUndoStep)
{
    const auto basic = allValues();
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    editor->grabKeyboardFocus();

    driver.click (driver.pointIn (content.presetNameButton, { 100, 15 }));
    pumpMessages (300);
    auto* window = findMenuWindow();
    ASSERT_NE (window, nullptr);

    // The first item, "Init", clicked in the menu window itself.
    ASSERT_TRUE (clickInMenu (*window, { (float) window->getWidth() / 2.0f, 12.0f }));

    // The choice comes back through the message loop after the click, so the test polls for up to
    // 50 rounds before it checks the result.
    for (int i = 0; i < 50 && processor.presetManager->getCurrentPresetName() != "Init"; ++i)
        pumpMessages (10);

    EXPECT_EQ (findMenuWindow(), nullptr);
    EXPECT_EQ (processor.presetManager->getCurrentPresetName(), "Init");
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Init");

    EXPECT_TRUE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (allValues(), basic);
    EXPECT_FALSE (processor.editHistory.canUndo());

    // Opened again and dismissed: nothing happens.
    driver.pause();
    driver.click (driver.pointIn (content.presetNameButton, { 100, 15 }));
    pumpMessages (50);
    // Returns true only if a menu was open, so this also proves that the second click opened one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages (50);
    // The label still reads "Init" although the undo restored the values of "Basic", and
    // dismissing the menu has not altered it.
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Init");
    closeEditor (editor);
}

TEST_F (PresetBarTest, APresetMenuLeftOpenClosesWithTheLastEditorInItsOwnLookInAnOpenMenu)
{
    const auto pluginLookIsDefault = []
    {
        return dynamic_cast<vl::ui::VorlithLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
    };

    auto editor = openEditor();
    {
        // The driver refers to the editor, and its destructor may still touch it, so the block
        // ends it before the editor is closed.
        PeerDriver driver (*editor);
        editor->grabKeyboardFocus();
        driver.click (driver.pointIn (editor->getContent()->presetNameButton, { 100, 15 }));
        pumpMessages (300);
    }

    // Becomes null when the window is deleted, which lets the test go on asking about it after the
    // editor has closed.
    juce::Component::SafePointer<juce::Component> window (findMenuWindow());
    ASSERT_NE (window, nullptr);
    closeEditor (editor);

    // The menu closes with the editor; while its window is still on its way out, it keeps the
    // plug-in's look, which goes with the window.
    EXPECT_FALSE (window != nullptr && window->isCurrentlyModal());
    // The window may be gone already or still be closing, and both are accepted; the look is
    // checked only in the second case.
    if (window != nullptr)
        EXPECT_TRUE (pluginLookIsDefault());

    for (int i = 0; i < 20 && window != nullptr; ++i)
        pumpMessages (10);

    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (pluginLookIsDefault());
}

TEST_F (PresetBarTest, ClosingTheEditorEndsAnOpenSaveDialogWithoutSaving)
{
    // A processor of its own, because this test destroys it part way through and the fixture's has
    // to live until TearDown.
    auto local = std::make_unique<VorlithAudioProcessor>();
    ASSERT_TRUE (local->presetManager->loadDefaultPreset());
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();

    std::unique_ptr<juce::AudioProcessorEditor> editor (local->createEditorIfNeeded());
    auto& content = *dynamic_cast<VorlithAudioProcessorEditor&> (*editor).getContent();
    content.handlePresetMenuResult (VorlithContent::presetMenuSaveAs, {}, {});
    juce::Component::SafePointer<juce::AlertWindow> dialog (content.getSavePresetDialog());
    ASSERT_NE (dialog, nullptr);
    // A name that could be saved, so a missing file afterwards shows that closing did not confirm
    // the dialog.
    dialog->getTextEditor ("name")->setText ("Too Late");

    // The processor has to forget its active editor before the editor is deleted; JUCE's editor
    // destructor asserts this.
    local->editorBeingDeleted (editor.get());
    editor.reset();
    // Checked before any message is pumped: the dialog must go together with the editor, not at
    // some later turn of the loop.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // Callbacks still waiting run here with the editor gone and the processor alive, and once more
    // below after the processor is gone too.
    pumpMessages (50);
    local.reset();
    pumpMessages (50);

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    EXPECT_FALSE (userFile ("Too Late").exists());
    EXPECT_EQ (userFileCount(), 0);
}

TEST_F (PresetBarTest, TheNameIsCutAndThePositionKeepsItsPlace)
{
    testing_support::ControlBench bench (400, 50);
    auto& button = bench.place (std::make_unique<PresetNameButton>(), { 10, 10, 372, 30 });
    button.setColour (juce::TextButton::buttonColourId, vl::ui::palette::surface);
    button.setButtonText ("A preset name far too long for its field, so long that it runs past the position text");
    button.positionText = "12 / 47";

    const auto image = testing_support::snapshot (bench);
    testing_support::savePng (image, "preset-name-button.png");

    const int available = 372 - 20;
    const int positionWidth = (int) std::ceil (vl::ui::monoFont (10.0f).getStringWidthFloat ("12 / 47")) + 2;
    // Mirrors the button's layout. The field is 372 - 20 = 352 px wide and starts at x = 20 in the
    // image. If the position took 44 px, the name would end at 20 + 352 - 44 - 6 = 322 and the
    // position start at 328, leaving columns 322 to 327 empty. The font and its size must match
    // those the button draws with.
    const int nameEnd = 10 + 10 + available - positionWidth - 6;
    const int positionStart = 10 + available - positionWidth + 10;

    // The gap between the name's field and the position stays empty: the name is cut, not squeezed over.
    for (int x = nameEnd; x < positionStart; ++x)
        for (int y = 14; y < 36; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), vl::ui::palette::surface) << x << ", " << y;

    // The position is drawn in the muted text colour and ends 10 px before the button's right edge.
    bool positionDrawn = false;
    // One bright pixel is enough, as the digits cover little of the area. Rows 14 to 35 keep 4 px
    // away from the button's top and bottom.
    for (int x = positionStart; x < 10 + 372 - 10; ++x)
        for (int y = 14; y < 36; ++y)
            positionDrawn = positionDrawn || image.getPixelAt (x, y).getBrightness() > 0.5f;
    EXPECT_TRUE (positionDrawn);

    // Columns 373 to 379 along the middle row: the margin to the right of the position, without
    // the button's last two columns.
    for (int x = 10 + 372 - 9; x < 10 + 372 - 2; ++x)
        EXPECT_EQ (image.getPixelAt (x, 25), vl::ui::palette::surface) << x;

    // The name is bright text from 10 px in.
    float brightest = 0.0f;
    // The highest brightness is taken because antialiased glyph edges are darker. The limit is
    // above the 0.5 asked of the position, since the name is drawn in a brighter colour.
    for (int x = 20; x < 60; ++x)
        for (int y = 14; y < 36; ++y)
            brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
    EXPECT_GT (brightest, 0.85f);
}
