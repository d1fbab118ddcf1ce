/*
 * Tests three controls that set a parameter to one of several fixed values: a segmented selector,
 * a row of pills and a button with a popup menu. A typical test sets the parameter from the host's
 * side, starts a recorder, clicks or hands in a menu result, and then compares the recorded
 * events, the parameter's value and the state of the control. The value must be set before the
 * recorder starts, or the setup would be recorded too. A choice is written as one gesture;
 * segments and pills write nothing for the value already set, while the menu writes it again. The
 * drawing is checked at single pixels of a snapshot of the bench.
 */
#include "EditorFixture.h"

#include "ui/controls/ChoiceButtons.h"
#include "ui/controls/ParamMenu.h"
#include "ui/controls/Segmented.h"
#include "ui/look/Palette.h"

using namespace vl::ui;
using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;
using testing_support::pumpMessages;
using testing_support::pumpUntil;
using testing_support::pumpUntilStill;

namespace
{
    using Events = std::vector<std::string>;
    // Compared with the whole list of events, so a missing end, a second value or a wrong order
    // fails.
    const Events oneGesture { "begin", "value", "end" };

    // Colours are compared as text, alpha included, so that a failed check prints both of them
    // readably.
    juce::String hex (juce::Colour c) { return c.toDisplayString (true); }

    // The point counts from the component's corner and is moved by its position in the parent.
    // This fits direct children of the bench and a snapshot at scale 1: point 53, 10 of a control
    // placed at 10, 10 is read at 63, 20.
    juce::Colour pixel (const juce::Image& image, juce::Component& c, int x, int y)
    {
        const auto p = c.getBoundsInParent().getPosition() + juce::Point<int> (x, y);
        return image.getPixelAt (p.x, p.y);
    }

    // For blended colours, whose channels may be off by the rounding. Each channel has to be
    // within the tolerance by itself.
    bool closeTo (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // The values are even numbers from 2 to 8, so 0 and the odd values have no item; the tests for
    // the tick rely on these gaps.
    std::vector<ParamMenu::Item> evenItems()
    {
        return { { "12 dB", 2.0f }, { "24 dB", 4.0f }, { "36 dB", 6.0f }, { "48 dB", 8.0f } };
    }

    // Six decibels for each step of the order: 4 gives "24 dB", the same text as the item with the
    // value 4.
    juce::String orderText (float value) { return juce::String (6 * juce::roundToInt (value)) + " dB"; }

    // The part of a menu item that the tests look at, in a form that can be compared and printed.
    struct MenuEntry
    {
        juce::String text;
        int id;
        bool ticked, enabled, header;
        bool operator== (const MenuEntry& o) const
        {
            return text == o.text && id == o.id && ticked == o.ticked && enabled == o.enabled && header == o.header;
        }
    };

    // Lets a failed comparison print the entries; flags in their usual state are left out.
    std::ostream& operator<< (std::ostream& os, const MenuEntry& e)
    {
        return os << "{" << e.text << " " << e.id << (e.ticked ? " ticked" : "") << (e.enabled ? "" : " disabled")
                  << (e.header ? " header" : "") << "}";
    }

    // Copies the entries in the order of the menu, with a section header as an entry of its own.
    // Submenus are not entered.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.text, item.itemID, item.isTicked, item.isEnabled, item.isSectionHeader });
        }
        return entries;
    }

    /** A menu button that counts its paints. */
    struct CountingMenu : ParamMenu
    {
        using ParamMenu::ParamMenu;
        // Counts the call and then draws as the plain button does, so counting changes nothing on
        // the screen.
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override
        {
            ++paints;
            ParamMenu::paintButton (g, highlighted, down);
        }
        int paints = 0;
    };

    struct ChoiceControls : testing_support::ProcessorFixture
    {
        // Builds the control from the arguments after the bounds and hands it to the bench. The
        // reference returned is valid as long as the control lives.
        template <typename Control, typename... Args>
        Control& add (juce::Rectangle<int> bounds, Args&&... args)
        {
            return bench.place (std::make_unique<Control> (std::forward<Args> (args)...), bounds);
        }

        juce::Point<float> at (PeerDriver& driver, juce::Component& c, float x, float y)
        {
            return driver.pointIn (c, { x, y });
        }

        // The menu on the crossover order, with even items and a header, shared by the tests that
        // choose from it.
        ParamMenu& addOrderMenu (juce::Rectangle<int> bounds)
        {
            return add<ParamMenu> (bounds, parameter ("Filter Order"), evenItems, orderText, palette::accent,
                                   "Crossover slope", "Slope");
        }

        ControlBench bench { 400, 200 };
    };

    // Each choice has the label on the pill, the value it writes and the title for accessibility.
    std::vector<ChoiceButtons::Choice> typeChoices()
    {
        return { { "None", 0.0f, "None" }, { "Hard", 1.0f, "Hard clip" }, { "Soft", 2.0f, "Soft (atan)" } };
    }

    // Continues the values of the row above on the same parameter, 3 to 6 after 0 to 2, so no
    // value belongs to both rows. The last title is left empty to test what stands in for it.
    std::vector<ChoiceButtons::Choice> cubicChoices()
    {
        return { { "3", 3.0f, "Sat 3" }, { "4", 4.0f, "Sat 4" }, { "5", 5.0f, "Sat 5" }, { "6", 6.0f, "" } };
    }
}

//==============================================================================
TEST_F (ChoiceControls, SegmentClicksSelectTheSegmentUnderThePointer)
{
    // Two segments share 100 pixels, so the border lies at 50. A press at 50 belongs to the right
    // segment, one at 49.9 still to the left.
    const char* id = "Crush Downsample Mode 1";
    auto& selector = add<Segmented> ({ 10, 10, 100, 20 }, parameter (id), juce::StringArray { "Smooth", "Raw" },
                                     palette::crush, "Band 1 crush downsampling mode");
    EXPECT_EQ (selector.getTitle(), "Band 1 crush downsampling mode");
    EXPECT_FALSE (selector.getWantsKeyboardFocus());
    EXPECT_EQ (selector.selected, 0);

    // Clicking the selected segment writes nothing: the value is already there.
    const struct { float from; float x; float to; bool writes; } cases[] = {
        { 0.0f, 75.0f, 1.0f, true },
        { 1.0f, 25.0f, 0.0f, true },
        { 0.0f, 50.0f, 1.0f, true },
        { 0.0f, 99.0f, 1.0f, true },  // the last pixel column
        { 1.0f, 0.0f, 0.0f, true },
        { 1.0f, 49.9f, 0.0f, true },
        { 0.0f, 10.0f, 0.0f, false },
    };

    PeerDriver driver (bench);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // This also checks the way from the host to the control, since the selected segment must
        // follow before the click for the case without a write to hold.
        automate (id, c.from);
        ParameterRecorder recorder (parameter (id));
        driver.pause();
        driver.click (at (driver, selector, c.x, 10.0f));
        EXPECT_EQ (recorder.events, c.writes ? oneGesture : Events {});
        EXPECT_FLOAT_EQ (plain (id), c.to);
        EXPECT_EQ (selector.selected, (int) c.to);
    }
}

TEST_F (ChoiceControls, SegmentedLimitsTheValueAndThePointer)
{
    auto& selector = add<Segmented> ({ 10, 10, 100, 20 }, parameter ("Filter Type"), juce::StringArray { "Smooth", "Raw" },
                                     palette::crush, "Title");
    // The parameter can take more values than there are segments. A value of 7 is shown as the
    // last segment, index 1.
    automate ("Filter Type", 7.0f);
    EXPECT_EQ (selector.selected, 1);
    automate ("Filter Type", 0.0f);
    EXPECT_EQ (selector.selected, 0);

    // The peer hands over whole pixels; a press reported exactly on the right edge still picks the last segment.
    automate ("Filter Type", 0.0f);
    // Built by hand and passed straight to the control. At 50 pixels a segment, 100 would give
    // index 2, one past the end, and must be held at 1.
    const juce::MouseEvent onEdge (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 10.0f }, {},
                                   1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &selector, &selector, juce::Time::getCurrentTime(),
                                   { 100.0f, 10.0f }, juce::Time::getCurrentTime(), 1, false);
    selector.mouseDown (onEdge);
    EXPECT_FLOAT_EQ (plain ("Filter Type"), 1.0f);

    // No labels still make one segment.
    auto& empty = add<Segmented> ({ 10, 40, 100, 20 }, parameter ("Filter Type"), juce::StringArray(), palette::crush, "Title");
    // The press above left the parameter at 1, yet the selected index is 0, as no other segment
    // exists.
    EXPECT_EQ (empty.getNumSegments(), 1);
    EXPECT_EQ (empty.selected, 0);
}

TEST_F (ChoiceControls, AVerticalSelectorDividesItsHeight)
{
    const char* id = "Crush Steps 2";
    auto& selector = add<Segmented> ({ 10, 10, 52, 40 }, parameter (id), juce::StringArray { "FIXED", "FOLLOW" },
                                     palette::bandColours[1], "Band 2 crush steps");
    // From here the 40 pixels of height are divided, with the border at 20.
    selector.setVertical (true);
    EXPECT_TRUE (selector.isVertical());

    PeerDriver driver (bench);
    // The first two points would give the opposite answer if the width were still divided: 50 of
    // 52 lies far to the right but selects segment 0, and 2 lies far to the left but selects
    // segment 1.
    const struct { float x, y; float to; } cases[] = {
        { 50.0f, 5.0f, 0.0f }, { 2.0f, 30.0f, 1.0f }, { 50.0f, 19.0f, 0.0f }, { 50.0f, 21.0f, 1.0f }, { 40.0f, 39.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Starts from the other value, so that each click has something to write.
        automate (id, 1.0f - c.to);
        ParameterRecorder recorder (parameter (id));
        driver.pause();
        driver.click (at (driver, selector, c.x, c.y));
        EXPECT_EQ (recorder.events, oneGesture) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ (plain (id), c.to) << c.x << ", " << c.y;
    }

    // Drawn stacked: the lower segment is filled while it is selected.
    automate (id, 1.0f);
    const auto image = testing_support::snapshot (bench);
    // Both points are close to the left edge, one in each half of the height.
    EXPECT_EQ (hex (pixel (image, selector, 3, 35)), hex (palette::bandColours[1]));
    EXPECT_EQ (hex (pixel (image, selector, 3, 5)), hex (palette::controlFill));
}

TEST_F (ChoiceControls, DimmingChangesOnlyTheSelectedFill)
{
    const char* id = "Crush Downsample Mode 3";
    auto& selector = add<Segmented> ({ 10, 10, 100, 20 }, parameter (id), juce::StringArray { "SMOOTH", "RAW" },
                                     palette::bandColours[2], "Title");
    // Selects the right segment, which begins at 50; the pixel at 53 read below is in its fill.
    automate (id, 1.0f);
    const auto bright = testing_support::snapshot (bench);
    selector.dimmed = true;
    const auto dimmed = testing_support::snapshot (bench);

    // Dimmed means 40 percent of the saturation and 60 percent of the brightness, not a lower
    // alpha.
    const auto dimColour = palette::bandColours[2].withMultipliedSaturation (0.4f).withMultipliedBrightness (0.6f);
    EXPECT_EQ (hex (pixel (dimmed, selector, 53, 10)), hex (dimColour));
    EXPECT_EQ (hex (pixel (bright, selector, 53, 10)), hex (palette::bandColours[2]));

    // Every pixel that changed lies inside the selected segment's fill.
    const auto fill = juce::Rectangle<int> (51, 1, 48, 18) + selector.getPosition();
    // The fill is the right segment without a border of one pixel: x from 51 to 98, y from 1 to
    // 18. The frame and the other segment must stay as they were.
    for (int y = 0; y < bright.getHeight(); ++y)
        for (int x = 0; x < bright.getWidth(); ++x)
        {
            if (bright.getPixelAt (x, y) != dimmed.getPixelAt (x, y))
            {
                ASSERT_TRUE (fill.contains (x, y)) << x << ", " << y;
            }
        }

    // Still works.
    PeerDriver driver (bench);
    // A dimmed selector still takes clicks and writes: the press at 20 selects the left segment.
    ParameterRecorder recorder (parameter (id));
    driver.click (at (driver, selector, 20.0f, 10.0f));
    EXPECT_EQ (recorder.events, oneGesture);
    EXPECT_FLOAT_EQ (plain (id), 0.0f);
}

//==============================================================================
TEST_F (ChoiceControls, PillsShareTheWidthWithFourPixelGaps)
{
    auto& buttons = add<ChoiceButtons> ({ 10, 10, 100, 20 }, parameter ("Distortion Type"), typeChoices(),
                                        palette::saturation, false, "Saturation type");
    ASSERT_EQ (buttons.pills.size(), 3u);

    // Two gaps of 4 leave 92 pixels for three pills, or 30.67 each. The edges fall at 0 to 30.67,
    // 34.67 to 65.33 and 69.33 to 100; rounding the edges, not the widths, gives 31, 30 and 31 and
    // ends the last pill exactly at 100.
    const juce::Rectangle<int> expected[] = { { 0, 0, 31, 20 }, { 35, 0, 30, 20 }, { 69, 0, 31, 20 } };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (buttons.pills[i]->getBounds(), expected[i]) << i;

    EXPECT_EQ (buttons.getTitle(), "Saturation type");
    // The pills form one group for screen readers, but no group for moving the keyboard focus.
    EXPECT_TRUE (buttons.isFocusContainer());
    EXPECT_FALSE (buttons.isKeyboardFocusContainer());
    EXPECT_EQ (buttons.pills[1]->getButtonText(), "Hard");
    EXPECT_EQ (buttons.pills[1]->getTitle(), "Hard clip");
    EXPECT_FALSE (buttons.pills[1]->getWantsKeyboardFocus());
    EXPECT_TRUE (buttons.pills[1]->isVisible());
    EXPECT_EQ (buttons.pills[1]->getParentComponent(), &buttons);

    auto& cubic = add<ChoiceButtons> ({ 10, 40, 100, 20 }, parameter ("Distortion Type"), cubicChoices(),
                                      palette::saturation, true, "Saturation type, cubic curves");
    // A choice with an empty title takes its label as the title, so no pill is left without a
    // name.
    EXPECT_EQ (cubic.pills[3]->getTitle(), "6");
}

TEST_F (ChoiceControls, OnlyThePillOfTheCurrentValueIsLit)
{
    auto& types = add<ChoiceButtons> ({ 10, 10, 100, 20 }, parameter ("Distortion Type"), typeChoices(),
                                      palette::saturation, false, "Saturation type");
    auto& cubic = add<ChoiceButtons> ({ 10, 40, 100, 20 }, parameter ("Distortion Type"), cubicChoices(),
                                      palette::saturation, true, "Saturation type, cubic curves");

    // Goes through all values of both rows. For each value a single pill of the seven is lit: at
    // 4, none of the types and the second cubic pill, as 1 + 3 = 4.
    for (int type = 0; type <= 6; ++type)
    {
        automate ("Distortion Type", (float) type);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (types.pills[(size_t) i]->getToggleState(), i == type) << type << " " << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (cubic.pills[(size_t) i]->getToggleState(), i + 3 == type) << type << " " << i;
    }
}

TEST_F (ChoiceControls, APillClickIsOneGesture)
{
    auto& cubic = add<ChoiceButtons> ({ 10, 10, 100, 20 }, parameter ("Distortion Type"), cubicChoices(),
                                      palette::saturation, true, "Saturation type, cubic curves");
    // A value that none of the cubic pills stands for, so the row starts with no pill lit.
    automate ("Distortion Type", 1.0f);

    PeerDriver driver (bench);
    // The recorder lives for one click, so each result holds the events of that click alone.
    const auto clickPill = [&] (size_t i)
    {
        ParameterRecorder recorder (parameter ("Distortion Type"));
        driver.pause();
        driver.click (driver.pointIn (*cubic.pills[i], cubic.pills[i]->getLocalBounds().toFloat().getCentre()));
        return recorder.events;
    };

    EXPECT_EQ (clickPill (2), oneGesture);
    EXPECT_FLOAT_EQ (plain ("Distortion Type"), 5.0f);
    EXPECT_TRUE (cubic.pills[2]->getToggleState());
    EXPECT_FALSE (cubic.pills[0]->getToggleState());

    EXPECT_EQ (clickPill (0), oneGesture);
    EXPECT_FLOAT_EQ (plain ("Distortion Type"), 3.0f);

    // The lit pill: already the value, nothing to write, and it stays lit.
    EXPECT_EQ (clickPill (0), Events {});
    EXPECT_TRUE (cubic.pills[0]->getToggleState());
}

//==============================================================================
TEST_F (ChoiceControls, TheMenuTicksTheItemOfTheRoundedValue)
{
    // The second number is the id of the ticked item, counted from 1, with 0 for none. A value
    // between two items, such as 3, ticks neither of them and not the nearest.
    const struct { float value; int ticked; } cases[] = {
        { 2.0f, 1 }, { 3.0f, 0 }, { 4.0f, 2 }, { 6.0f, 3 }, { 7.0f, 0 }, { 0.0f, 0 },
    };

    // The button's text and the items are independent: the text comes from its own function, which
    // also covers values that have no item.
    auto& menu = add<ParamMenu> ({ 10, 10, 120, 22 }, parameter ("Filter Type"), evenItems,
                                 [] (float v) { return "Family " + juce::String (juce::roundToInt (v)); },
                                 palette::accent, "Crossover filter type", "Filter type");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        automate ("Filter Type", c.value);
        EXPECT_FLOAT_EQ (menu.value, c.value);

        // The header comes first and has the id 0. It does not shift the ids of the items, which
        // start at 1 below it.
        const std::vector<MenuEntry> expected {
            { "Filter type", 0, false, true, true },
            { "12 dB", 1, c.ticked == 1, true, false },
            { "24 dB", 2, c.ticked == 2, true, false },
            { "36 dB", 3, c.ticked == 3, true, false },
            { "48 dB", 4, c.ticked == 4, true, false },
        };
        // The menu is built anew for each value, so its tick follows the parameter.
        EXPECT_EQ (entriesOf (menu.createMenu()), expected);
    }

    // No header: only the items.
    menu.header = {};
    EXPECT_EQ (entriesOf (menu.createMenu()).size(), 4u);
}

TEST_F (ChoiceControls, ChoosingAnItemIsOneGestureEvenWhenItIsTheCurrentOne)
{
    auto& menu = addOrderMenu ({ 10, 10, 120, 22 });
    EXPECT_EQ (menu.getName(), "Crossover slope");
    EXPECT_EQ (menu.getTitle(), "Crossover slope");
    EXPECT_FALSE (menu.getWantsKeyboardFocus());
    EXPECT_TRUE (menu.getTriggeredOnMouseDown());
    EXPECT_EQ (menu.getButtonText(), "24 dB");

    automate ("Filter Order", 4.0f);
    // Builds the menu before any result is handed in, as happens when it is opened.
    menu.createMenu();

    // The id is the item's position counted from 1: 3 is the third item, with the value 6. The ids
    // 0, 5 and -1 match no item and leave the 6 in place without opening a gesture. Unlike a
    // segment or a pill, the ticked item is written again.
    const struct { int id; float to; bool writes; } cases[] = {
        { 2, 4.0f, true },   // the ticked item
        { 3, 6.0f, true },
        { 0, 6.0f, false },  // dismissed
        { 5, 6.0f, false },  // no such item
        { -1, 6.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        ParameterRecorder recorder (parameter ("Filter Order"));
        menu.handleMenuResult (c.id);
        EXPECT_EQ (recorder.events, c.writes ? oneGesture : Events {});
        EXPECT_FLOAT_EQ (plain ("Filter Order"), c.to);
    }
    EXPECT_EQ (menu.getButtonText(), "36 dB");
}

TEST_F (ChoiceControls, TheButtonActsOnAChoiceMadeInAnOpenMenu)
{
    auto& menu = addOrderMenu ({ 10, 10, 120, 22 });
    PeerDriver driver (bench);
    auto& desktop = juce::Desktop::getInstance();

    // A menu sees the press that opened it too, and closes itself there when no window of the process
    // has had the keyboard and the menu took more than a few milliseconds to open: the bench's window
    // has it, as after a real press.
    driver.activate();
    ASSERT_TRUE (juce::Process::isForegroundProcess());

    // The menu window exists as soon as the press has opened it.
    const auto open = [&]() -> juce::Component*
    {
        // A new window goes to the end of the desktop's list, so its index is the count taken
        // before the press. The button opens the menu on the press; the release is left to the
        // caller.
        const int windowsBefore = desktop.getNumComponents();
        driver.pause();
        driver.press (driver.pointIn (menu, { 30.0f, 11.0f }));
        // Anything but exactly one new window gives a null pointer, which the callers report as a
        // failure.
        return desktop.getNumComponents() == windowsBefore + 1 ? desktop.getComponent (windowsBefore) : nullptr;
    };

    // The menu answers from the message loop, in the same message that deletes its window.
    const auto answered = [] (const juce::Component::SafePointer<juce::Component>& window)
    {
        // The safe pointer becomes null when the window is deleted. It is taken by reference, so
        // each turn of the loop sees its present state.
        return pumpUntil ([&window] { return window == nullptr; });
    };

    // Opens the menu, runs the given step while it is open and then picks its first item with the
    // keyboard. Returns false if the menu didn't open or its window didn't go away.
    const auto openAndChooseFirst = [&] (std::function<void()> beforeChoosing)
    {
        // Worked out before the menu opens, because the step in between may delete the button, and
        // a point could then no longer be taken from it.
        const auto releasePoint = driver.pointIn (menu, { 30.0f, 11.0f });
        juce::Component::SafePointer<juce::Component> window (open());
        if (window == nullptr)
            return false;

        beforeChoosing();
        // The keys go to the menu's own window. From a fresh menu one press of the down key
        // reaches the first item, past the header, and Return chooses it.
        window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        driver.release (releasePoint);
        return answered (window);
    };

    // The last item's value, so that choosing the first one is a real change from 8 to 2.
    automate ("Filter Order", 8.0f);
    {
        ParameterRecorder recorder (parameter ("Filter Order"));
        ASSERT_TRUE (openAndChooseFirst ([] {}));
        EXPECT_EQ (recorder.events, oneGesture);
        EXPECT_FLOAT_EQ (plain ("Filter Order"), 2.0f);
        EXPECT_EQ (menu.getButtonText(), "12 dB");
    }

    // The menu dismissed without a choice changes nothing.
    {
        ParameterRecorder recorder (parameter ("Filter Order"));
        juce::Component::SafePointer<juce::Component> window (open());
        EXPECT_NE (window, nullptr);
        // Closes the menu without a result. The button is released afterwards, so that the next
        // press starts afresh.
        juce::PopupMenu::dismissAllActiveMenus();
        driver.release (driver.pointIn (menu, { 30.0f, 11.0f }));
        EXPECT_TRUE (answered (window));
        EXPECT_TRUE (recorder.events.empty());
        EXPECT_FLOAT_EQ (plain ("Filter Order"), 2.0f);
    }

    // A choice that arrives after the button was deleted changes nothing.
    automate ("Filter Order", 8.0f);
    {
        ParameterRecorder recorder (parameter ("Filter Order"));
        ASSERT_TRUE (openAndChooseFirst ([&]
        {
            // Runs with the menu window still open. The button is taken off the bench before it is
            // deleted by hand, and its reference must not be used after this.
            bench.removeChildComponent (&menu);
            delete &menu;
        }));
        EXPECT_TRUE (recorder.events.empty());
        // The item was chosen with Return as before, but the parameter keeps the 8 because its
        // button is gone.
        EXPECT_FLOAT_EQ (plain ("Filter Order"), 8.0f);
    }

    // Leaves no open menu and no waiting message to the next test.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);
}

TEST_F (ChoiceControls, RefreshRepaintsOnlyForANewTextButAlwaysRewritesTheDescription)
{
    // The menu's text function reads this variable by reference, so the test can change the text
    // without changing the parameter.
    juce::String shown = "Butterworth";
    auto& menu = add<CountingMenu> ({ 10, 10, 120, 22 }, parameter ("Filter Type"), evenItems,
                                    [&shown] (float) { return shown; }, palette::accent, "Crossover filter type", "Filter type");
    EXPECT_EQ (menu.getButtonText(), "Butterworth");
    EXPECT_EQ (menu.getDescription(), "Crossover filter type: Butterworth");

    PeerDriver driver (bench);
    PeerDriver::deliverWindowSystemEvents();
    // The first paint, which comes from showing the window, has to be over before any is counted.
    ASSERT_TRUE (pumpUntil ([&] { return menu.paints > 0; }));  // shown

    // Counting starts once the paints asked for earlier have landed.
    const auto paintsDuring = [&] (std::function<void()> change)
    {
        // Waits until the count has stood still, so that a late paint isn't put down to the change
        // that follows.
        EXPECT_TRUE (pumpUntilStill ([&] { return menu.paints; }, 150));
        menu.paints = 0;
        change();
        // Gives a repaint time to arrive; an expected count of 0 means little without this wait.
        pumpMessages (150);
        return menu.paints;
    };

    // A change's paint comes from the message loop, on a loaded machine after the while.
    const auto paintsAfter = [&] (std::function<void()> change)
    {
        // The count returned here is ignored and not reset, so a paint that came during the change
        // counts, and a later one is waited for.
        paintsDuring (change);
        return pumpUntil ([&] { return menu.paints > 0; });
    };

    // Same text: no repaint, but the description follows the title.
    EXPECT_EQ (paintsDuring ([&]
    {
        // The new title alone is not what is tested: the change of value after it makes the button
        // refresh, and that refresh must rewrite the description though the text is the same.
        menu.setTitle ("Family");
        automate ("Filter Type", 3.0f);
    }), 0);
    EXPECT_FLOAT_EQ (menu.value, 3.0f);
    EXPECT_EQ (menu.getDescription(), "Family: Butterworth");

    // A new text from another parameter's change: the owner's refresh shows it.
    EXPECT_TRUE (paintsAfter ([&]
    {
        shown = "Linkwitz-Riley";
        menu.refresh();
    }));
    EXPECT_EQ (menu.getButtonText(), "Linkwitz-Riley");
    EXPECT_EQ (menu.getDescription(), "Family: Linkwitz-Riley");
}

//==============================================================================
TEST_F (ChoiceControls, ChoiceLooks)
{
    // One value may drive several controls below: the steps are shown by the dimmed and the
    // vertical selector, and the saturation type by both rows of pills.
    automate ("Crush Downsample Mode 1", 0.0f);
    automate ("Crush Steps 1", 1.0f);
    automate ("Distortion Type", 4.0f);
    automate ("Filter Order", 4.0f);

    auto& mode = add<Segmented> ({ 10, 10, 100, 20 }, parameter ("Crush Downsample Mode 1"), juce::StringArray { "Smooth", "Raw" },
                                 palette::crush, "Title");
    auto& dim = add<Segmented> ({ 120, 10, 100, 20 }, parameter ("Crush Steps 1"), juce::StringArray { "FIXED", "FOLLOW" },
                                palette::crush, "Title");
    dim.dimmed = true;
    auto& vertical = add<Segmented> ({ 230, 10, 52, 40 }, parameter ("Crush Steps 1"), juce::StringArray { "FIXED", "FOLLOW" },
                                     palette::bandColours[0], "Title");
    vertical.setVertical (true);

    auto& types = add<ChoiceButtons> ({ 10, 60, 168, 22 }, parameter ("Distortion Type"), typeChoices(),
                                      palette::saturation, false, "Saturation type");
    auto& cubic = add<ChoiceButtons> ({ 10, 90, 168, 22 }, parameter ("Distortion Type"), cubicChoices(),
                                      palette::saturation, true, "Saturation type, cubic curves");

    auto& menu = addOrderMenu ({ 10, 125, 120, 22 });
    // The text is too long for 60 pixels, which shows in the saved pictures how a narrow button
    // draws it.
    auto& narrow = add<ParamMenu> ({ 140, 125, 60, 22 }, parameter ("Filter Type"), evenItems,
                                   [] (float) { return juce::String ("Linkwitz-Riley"); }, palette::accent, "Crossover filter type", "");

    // The points checked below count in pixels of this snapshot at scale 1; the one enlarged four
    // times is just saved.
    const auto image = testing_support::snapshot (bench);
    testing_support::savePng (image, "choices.png");
    testing_support::savePng (testing_support::snapshot (bench, 4.0f), "choices-x4.png");

    // Segments: the selected one filled in the colour, the other in the control fill.
    EXPECT_EQ (hex (pixel (image, mode, 4, 10)), hex (palette::crush));
    EXPECT_EQ (hex (pixel (image, mode, 95, 10)), hex (palette::controlFill));
    // The steps are at 1, so the right segment is the selected one here and has the dimmed colour.
    EXPECT_EQ (hex (pixel (image, dim, 95, 10)), hex (palette::crush.withMultipliedSaturation (0.4f).withMultipliedBrightness (0.6f)));

    // Pills: the lit cubic pill in the colour, the others in the control fill.
    auto& lit = *cubic.pills[1];
    // The value 4 lights the second cubic pill. The point is 3 pixels in from its left edge, at
    // half the height of 22.
    EXPECT_EQ (hex (pixel (image, cubic, lit.getX() + 3, 11)), hex (palette::saturation));
    EXPECT_EQ (hex (pixel (image, cubic, 3, 11)), hex (palette::controlFill));
    // The first row has no pill for 4, so its pills keep the control fill.
    EXPECT_EQ (hex (pixel (image, types, 3, 11)), hex (palette::controlFill));

    // The menu: control fill, chevron in the accent at three quarters.
    EXPECT_EQ (hex (pixel (image, menu, 3, 11)), hex (palette::controlFill));
    // Three quarters of 255 is about 191. The accent is laid over the fill with that alpha, and 2
    // steps a channel are allowed for rounding.
    EXPECT_TRUE (closeTo (pixel (image, menu, 111, 10), palette::controlFill.overlaidWith (palette::accent.withAlpha ((juce::uint8) 191)), 2))
        << hex (pixel (image, menu, 111, 10));
    // The button keeps the whole text whatever its width; any shortening is left to the drawing.
    EXPECT_EQ (narrow.getButtonText(), "Linkwitz-Riley");
}
