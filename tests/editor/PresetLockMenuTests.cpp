// The preset-lock menu and its button: what the menu holds, what its rows and pairs change, what the
// host hears of it, and how the button shows the locks.

#include "EditorFixture.h"
#include "MenuWindowDriver.h"
#include "core/NonParameterSettings.h"
#include "editor/PresetLockMenu.h"

using testing_support::PeerDriver;
using testing_support::pumpMessages;

namespace
{
    /** Counts what the host hears of non-parameter changes. */
    struct HostReports : juce::AudioProcessorListener
    {
        // Registers for as long as the object lives, and the destructor takes the listener off
        // again, so the processor has to outlive it. Only changes made after construction are
        // counted.
        explicit HostReports (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostReports() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // One callback can announce several kinds of change, so parameter info or latency
            // updates are left out of the count.
            if (details.nonParameterStateChanged)
                ++count;
        }

        juce::AudioProcessor& processor;
        int count = 0;
    };

    /** A top-level window holding menu items (which the menu owns by reference count) on their own. */
    struct ItemBench : juce::Component
    {
        ItemBench() { setSize (300, 120); }

        ~ItemBench() override
        {
            // The body runs before the members are destroyed, so the items leave the window while
            // `held` still keeps them alive.
            removeAllChildren();
        }

        // Gives the item the size it asks for itself, so a pair becomes 230 x 24 at x 10 and the
        // tests' local coordinates match what an open menu would show.
        void hold (juce::PopupMenu::CustomComponent& item, int y)
        {
            int w = 0, h = 0;
            item.getIdealSize (w, h);
            item.setBounds (10, y, w, h);
            addAndMakeVisible (item);
            // Shares ownership with the menu, so the item stays valid here whichever of the two
            // goes first.
            held.add (&item);
        }

        // A plain known background: a pixel that differs from it was painted by an item.
        void paint (juce::Graphics& g) override { g.fillAll (vl::ui::palette::surface); }

        juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> defaultLookAndFeel;
        juce::ReferenceCountedArray<juce::PopupMenu::CustomComponent> held;
    };

    struct LockMenuTest : testing_support::EditorFixture
    {
        // Reads the lock mask back from the state a host would save, which shows that a change
        // reached the saved data and not just the live atomic. A tree without the property reads
        // as 0, the same as no locks.
        int savedLocks()
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            return (int) juce::ValueTree::readFromData (state.getData(), state.getSize())["PresetLocks"];
        }

        /** The menu's custom items by id. */
        static std::map<int, juce::PopupMenu::CustomComponent*> customItems (const juce::PopupMenu& menu)
        {
            // The pointers are borrowed from the menu's reference-counted items, so use them only
            // while the menu or another holder is alive. Entries without a custom component are
            // skipped.
            std::map<int, juce::PopupMenu::CustomComponent*> items;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (auto* c = it.getItem().customComponent.get())
                    items[it.getItem().itemID] = c;
            return items;
        }
    };

    // Depth-first search that tests the root before its children and returns the first match, or
    // null if there is none. The caller names Item explicitly, which lets a plain lambda convert
    // to the std::function.
    template <typename Item>
    Item* findIn (juce::Component& root, const std::function<bool (Item&)>& matches)
    {
        if (auto* item = dynamic_cast<Item*> (&root); item != nullptr && matches (*item))
            return item;

        for (auto* child : root.getChildren())
            if (auto* found = findIn<Item> (*child, matches))
                return found;

        return nullptr;
    }
}

TEST (PresetLockGroups, Names)
{
    // The index is also the group's bit in the lock mask: "Band 2 effects" is 4, so its lock is 1
    // << 4 = 16, and "Tight" is 7, or 0x80.
    const char* names[] { "Input", "Output", "Master effects", "Band 1 effects", "Band 2 effects",
                          "Band 3 effects", "Band 4 effects", "Tight" };
    for (int group = 0; group < 8; ++group)
        EXPECT_EQ (presetLockGroupName (group), names[group]);
}

TEST_F (LockMenuTest, HoldsARowPerGroupAndTwoPairs)
{
    auto editor = openEditor();
    juce::PopupMenu menu;
    editor->getContent()->buildPresetLockMenu (menu);

    // Flattens the menu into one string, so that order, ids, labels and separators are all
    // compared at once and a failure prints the whole menu.
    juce::StringArray shape;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
        {
            shape.add ("-");
        }
        else if (item.isSectionHeader)
        {
            shape.add ("[" + item.text + "]");
        }
        else
        {
            ASSERT_NE (item.customComponent, nullptr);
            // A custom item that triggers automatically would end the menu on a click; these
            // handle their clicks themselves, which is how the menu can stay open.
            EXPECT_FALSE (item.customComponent->isTriggeredAutomatically());

            int w = 0, h = 0;
            item.customComponent->getIdealSize (w, h);
            EXPECT_EQ (w, 230);

            if (auto* row = dynamic_cast<LockMenuRow*> (item.customComponent.get()))
            {
                EXPECT_EQ (h, 26);
                // A row's id is 100 plus its group number. The display order differs from the
                // group order: Tight, group 7, comes before the bands as 107.
                shape.add (juce::String (item.itemID) + " " + row->label);
            }
            else if (auto* pair = dynamic_cast<LockMenuPair*> (item.customComponent.get()))
            {
                EXPECT_EQ (h, 24);
                shape.add (juce::String (item.itemID) + " " + pair->left.text + " / " + pair->right.text);
            }
        }
    }

    EXPECT_EQ (shape.joinIntoString ("|"),
               "[Kept when changing presets]|100 Input|101 Output|102 Master effects|107 Tight|-"
               "|103 Band 1 effects|104 Band 2 effects|105 Band 3 effects|106 Band 4 effects"
               "|200 Lock all bands / Unlock all bands|-|201 Lock all / Unlock all");
    closeEditor (editor);
}

TEST_F (LockMenuTest, ARowClickedInAnOpenMenuTogglesItsLockOnceAndTheMenuStays)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    HostReports reports (processor);
    editor->grabKeyboardFocus();

    driver.click (driver.pointIn (content.lockMenuButton, { 24, 15 }));
    // Runs the message loop so that the menu window exists before it is looked up.
    pumpMessages (50);
    auto* window = testing_support::findMenuWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_GE (window->getWidth(), 230);

    auto* row = findIn<LockMenuRow> (*window, [] (LockMenuRow& r) { return r.label == "Band 2 effects"; });
    auto* bands = findIn<LockMenuPair> (*window, [] (LockMenuPair& p) { return p.left.text == "Lock all bands"; });
    auto* everything = findIn<LockMenuPair> (*window, [] (LockMenuPair& p) { return p.left.text == "Lock all"; });
    ASSERT_NE (row, nullptr);
    ASSERT_NE (bands, nullptr);
    ASSERT_NE (everything, nullptr);
    // With nothing locked there is nothing to unlock, so both right halves start disabled. The
    // same pointers are asked again after the click.
    EXPECT_FALSE (row->isLocked());
    EXPECT_FALSE (bands->right.isEnabled());
    EXPECT_FALSE (everything->right.isEnabled());

    pumpMessages (300);
    // The row and the pairs live in this window. Had it closed during the wait, the pointers would
    // no longer be good to use, so the test stops here unless the same window is still up.
    ASSERT_EQ (testing_support::findMenuWindow(), window);
    ASSERT_TRUE (testing_support::clickInMenu (*window, window->getLocalPoint (row, row->getLocalBounds().getCentre().toFloat())));
    pumpMessages (100);

    // Band 2 is group 4, so the mask becomes 1 << 4 = 16. A click handled twice would bring it
    // back to 0 and report two changes.
    EXPECT_EQ (processor.presetLocks.load(), 16);
    EXPECT_EQ (savedLocks(), 16);
    EXPECT_EQ (reports.count, 1);
    // The items were created before the click, so these answers show that they look up the current
    // locks instead of keeping the state they were built with.
    EXPECT_TRUE (row->isLocked());
    EXPECT_TRUE (bands->right.isEnabled());
    EXPECT_TRUE (everything->right.isEnabled());

    // Still open, the row drawn as locked; the button shows one lock.
    ASSERT_EQ (testing_support::findMenuWindow(), window);
    const auto image = testing_support::snapshot (*window);
    testing_support::savePng (image, "lock-menu.png");
    const auto rowArea = window->getLocalArea (row, row->getLocalBounds());
    // Probes 6 px in from the row's left edge at mid height; any colour other than the bare
    // surface shows that the locked row is highlighted.
    EXPECT_NE (image.getPixelAt (rowArea.getX() + 6, rowArea.getCentreY()), vl::ui::palette::surface);
    EXPECT_EQ (content.lockMenuButton.shownLockCount, 1);

    // The result is true only if a menu was still open to dismiss. Closing it must neither toggle
    // the row again nor send another report.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages (50);
    EXPECT_EQ (processor.presetLocks.load(), 16);
    EXPECT_EQ (reports.count, 1);
    closeEditor (editor);
}

TEST_F (LockMenuTest, PairsActOnlyWhenTheyWouldChangeSomething)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();
    juce::PopupMenu menu;
    content.buildPresetLockMenu (menu);
    auto items = customItems (menu);

    ItemBench bench;
    // The reference cast throws on a wrong type, as at() does on an unknown id, so a changed menu
    // fails the test here instead of giving a null pointer.
    auto& bands = dynamic_cast<LockMenuPair&> (*items.at (presetLockAllBandsId));
    auto& everything = dynamic_cast<LockMenuPair&> (*items.at (presetLockEverythingId));
    bench.hold (bands, 10);
    bench.hold (everything, 50);
    PeerDriver driver (bench);
    HostReports reports (processor);

    // In a pair 230 px wide, x 40 lies in the left half and x 190 in the right one; pointIn turns
    // them into positions in the bench window.
    const auto left = [&] (LockMenuPair& pair) { return driver.pointIn (pair, { 40.0f, 12.0f }); };
    const auto right = [&] (LockMenuPair& pair) { return driver.pointIn (pair, { 190.0f, 12.0f }); };

    struct Case
    {
        const char* what;
        int before;
        LockMenuPair* pair;
        bool leftHalf;
        int after;
        int reportCount;
    };

    // Masks before and after, then the expected reports. The band pair reports once per band that
    // changes: 0x28 holds bands 1 and 3, so reaching 0x78 adds bands 2 and 4 and gives 2 reports.
    // The "all" pair reports once however many bits change. Locks outside the bands survive the
    // band pair: 0x99 becomes 0x81, keeping input and tight.
    const Case cases[] {
        { "lock all bands with bands 1 and 3 locked", 0x28, &bands, true, 0x78, 2 },
        { "lock all", 0x78, &everything, true, 0xff, 1 },
        { "lock all bands when all are locked", 0xff, &bands, true, 0xff, 0 },
        { "lock all when all are locked", 0xff, &everything, true, 0xff, 0 },
        { "unlock all", 0xff, &everything, false, 0x00, 1 },
        { "unlock all when none is locked", 0x00, &everything, false, 0x00, 0 },
        { "unlock all bands when none is locked", 0x00, &bands, false, 0x00, 0 },
        { "unlock all bands with input, bands 1 and 2 and tight locked", 0x99, &bands, false, 0x81, 2 },
        { "lock all bands with input locked", 0x01, &bands, true, 0x79, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Writes the mask directly to set up the case, then zeroes the count so that only the
        // click is measured.
        processor.presetLocks = c.before;
        reports.count = 0;

        auto& side = c.leftHalf ? c.pair->left : c.pair->right;
        // A half is enabled exactly when using it would alter the mask, so the rows with equal
        // masks also check that clicking a disabled half does nothing.
        EXPECT_EQ (side.isEnabled(), c.after != c.before);

        driver.pause();
        driver.click (c.leftHalf ? left (*c.pair) : right (*c.pair));
        EXPECT_EQ (processor.presetLocks.load(), c.after);
        EXPECT_EQ (savedLocks(), c.after);
        EXPECT_EQ (reports.count, c.reportCount);
    }

    closeEditor (editor);
}

TEST_F (LockMenuTest, HoverMarksOnlyAnEnabledHalf)
{
    auto editor = openEditor();
    juce::PopupMenu menu;
    editor->getContent()->buildPresetLockMenu (menu);
    auto& pair = dynamic_cast<LockMenuPair&> (*customItems (menu).at (presetLockAllBandsId));

    ItemBench bench;
    bench.hold (pair, 10);
    PeerDriver driver (bench);

    driver.move (driver.pointIn (pair, { 190.0f, 12.0f }));
    // hoveredSide follows the pointer even over the disabled right half; being enabled matters
    // only when the highlight is painted.
    EXPECT_EQ (pair.hoveredSide, 1);
    driver.move (driver.pointIn (pair, { 40.0f, 12.0f }));
    EXPECT_EQ (pair.hoveredSide, 0);

    // The left half (lock) is enabled with no lock set: it is lit; the right half is not.
    const auto lit = testing_support::snapshot (bench);
    driver.move (driver.pointIn (pair, { 190.0f, 12.0f }));
    const auto unlit = testing_support::snapshot (bench);
    // Both probes sit 8 px in from an end of the 230 px pair and near its top, at x 8 and x 222.
    const auto leftPoint = bench.getLocalPoint (&pair, juce::Point<int> (8, 4));
    const auto rightPoint = bench.getLocalPoint (&pair, juce::Point<int> (222, 4));
    EXPECT_NE (lit.getPixelAt (leftPoint.x, leftPoint.y), vl::ui::palette::surface);
    EXPECT_EQ (unlit.getPixelAt (leftPoint.x, leftPoint.y), vl::ui::palette::surface);
    EXPECT_EQ (unlit.getPixelAt (rightPoint.x, rightPoint.y), vl::ui::palette::surface);

    // The pair covers x 10 to 240 and y 10 to 34 of the bench, so this point is outside it and
    // clears the hovered side to -1.
    driver.move ({ 290.0f, 110.0f });
    EXPECT_EQ (pair.hoveredSide, -1);
    closeEditor (editor);
}

TEST_F (LockMenuTest, ItemsOutlivingTheEditorShowNothingAndDoNothing)
{
    // 0x10 is the bit of group 4, the row fetched below with presetLockRowId + 4.
    processor.presetLocks = 0x10;
    auto editor = openEditor();
    juce::PopupMenu menu;
    editor->getContent()->buildPresetLockMenu (menu);
    auto items = customItems (menu);
    auto& row = dynamic_cast<LockMenuRow&> (*items.at (presetLockRowId + 4));
    auto& everything = dynamic_cast<LockMenuPair&> (*items.at (presetLockEverythingId));
    EXPECT_TRUE (row.isLocked());

    // The menu still owns the items after the editor and its content are gone. From here they must
    // answer without reaching the old content, although the processor's mask is still 0x10.
    closeEditor (editor);
    HostReports reports (processor);
    EXPECT_FALSE (row.isLocked());
    EXPECT_FALSE (everything.left.isEnabled());
    EXPECT_FALSE (everything.right.isEnabled());
    row.toggle();
    // Calls the action directly, past the disabled state. A working "Unlock all" would turn 0x10
    // into 0, so the unchanged mask shows that the action itself does nothing.
    everything.right.action();
    EXPECT_EQ (processor.presetLocks.load(), 0x10);
    EXPECT_EQ (reports.count, 0);
}

TEST_F (LockMenuTest, ToggleFlipsOneBitAndIgnoresOtherGroups)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();
    HostReports reports (processor);

    content.togglePresetLock (lockTight);
    EXPECT_EQ (processor.presetLocks.load(), 0x80);
    // The button is up to date as soon as the toggle returns, with no message loop run in between.
    EXPECT_EQ (content.lockMenuButton.shownLockCount, 1);
    content.togglePresetLock (lockInput);
    EXPECT_EQ (processor.presetLocks.load(), 0x81);
    EXPECT_EQ (content.lockMenuButton.shownLockCount, 2);
    content.togglePresetLock (lockTight);
    EXPECT_EQ (processor.presetLocks.load(), 0x01);
    EXPECT_EQ (reports.count, 3);

    // The mask has bits 0 to 7. Without a range check, 8 would set 0x100, 31 would reach the sign
    // bit of an int, and shifting by -1 is undefined.
    for (const int outside : { -1, 8, 31 })
        content.togglePresetLock (outside);

    EXPECT_EQ (processor.presetLocks.load(), 0x01);
    EXPECT_EQ (reports.count, 3);
    EXPECT_EQ (content.lockMenuButton.shownLockCount, 1);
    closeEditor (editor);
}

TEST (LockMenuButtonLook, OpenPadlockWithoutLocksClosedWithCountAndAmberWithLocks)
{
    testing_support::ControlBench bench (120, 50);
    auto& idle = bench.place (std::make_unique<LockMenuButton>(), { 10, 10, 48, 30 });
    auto& locked = bench.place (std::make_unique<LockMenuButton>(), { 62, 10, 48, 30 });
    // Only this button gets a lockCount callback; the idle one has none and must draw as if
    // nothing were locked.
    locked.lockCount = [] { return 3; };

    const auto image = testing_support::snapshot (bench);
    testing_support::savePng (testing_support::snapshot (bench, 4.0f), "lock-menu-button-x4.png");

    // Positions are relative to a button's top left corner, read from the unscaled image; the x4
    // picture is only for viewing.
    const auto at = [&] (const juce::Component& button, int x, int y) { return image.getPixelAt (button.getX() + x, button.getY() + y); };

    // Backgrounds: the look-and-feel's surface, or the dark fill inside an amber outline.
    EXPECT_EQ (at (idle, 3, 15), vl::ui::palette::surface);
    EXPECT_EQ (at (locked, 3, 15), juce::Colour (0xff16232a));
    // The fill's red is 0x16 = 22, so the outline at the left edge must have a red above 62.
    EXPECT_GT (at (locked, 0, 15).getRed(), at (locked, 3, 15).getRed() + 40);

    // The padlock's body in the 11 x 13 box from (8, 8.5).
    EXPECT_EQ (at (idle, 13, 17), vl::ui::palette::text);
    EXPECT_EQ (at (locked, 13, 17), vl::ui::palette::lock);

    // The count only with locks, between x 22.5 and 33.5.
    const auto amberIn = [&] (const juce::Component& button, int x0, int x1, int y0, int y1)
    {
        // Counts pixels that are clearly amber, with red above 150 and more than 60 above blue.
        // The loose test accepts antialiased edges, and the upper bounds are exclusive.
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (const auto c = at (button, x, y); c.getRed() > 150 && c.getRed() > c.getBlue() + 60)
                    ++n;
        return n;
    };

    EXPECT_GT (amberIn (locked, 23, 33, 9, 22), 5);
    EXPECT_EQ (amberIn (idle, 20, 33, 2, 28), 0);

    // The chevron: around (37, 15) in amber with locks, around (36.5, 15) in the text colour without.
    EXPECT_GT (amberIn (locked, 34, 41, 13, 18), 3);
    // The chevron is made of thin antialiased strokes, so the brightest pixel of the area is taken
    // instead of relying on one exact position.
    float brightest = 0.0f;
    for (int x = 33; x < 40; ++x)
        for (int y = 13; y < 18; ++y)
            brightest = std::max (brightest, at (idle, x, y).getBrightness());
    EXPECT_GT (brightest, 0.6f);
}
