// The filter card (crossover family and slope, the tight filters and their lock) and the mono card
// (the two mono-below frequencies), driven with real clicks and keys and read as the host sees them.

#include "TextEntrySupport.h"

#include "ui/cards/FilterCard.h"
#include "ui/cards/MonoCard.h"

using namespace testing_support;
using vl::ui::FilterCard;
using vl::ui::MonoCard;
using vl::ui::ParamMenu;
namespace palette = vl::ui::palette;

namespace
{
    struct MenuEntry
    {
        juce::String text;
        int id;
        bool ticked, header;
    };

    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;
        // Reads the top level of the menu in order. A section header is an entry too, so in these
        // menus the first choice is at index 1.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.text, item.itemID, item.isTicked, item.isSectionHeader });
        }
        return entries;
    }

    struct FilterCardTest : ProcessorFixture
    {
        juce::Point<float> centreOf (juce::Component& c)
        {
            // Works from the control's current bounds, so a click still lands if the layout moves.
            return driver.pointIn (c, c.getLocalBounds().toFloat().getCentre());
        }

        // Members are built in this order and destroyed in reverse: the bench must exist before
        // the card is placed in it and before the driver is set on it.
        ControlBench bench { 220, 100 };
        FilterCard& card = bench.place (std::make_unique<FilterCard> (processor.parameters), { 0, 0, 188, 62 });
        PeerDriver driver { bench };
    };

    struct MonoCardTest : ProcessorFixture
    {
        MonoCardTest()
        {
            bench.addAndMakeVisible (elsewhere);
            // Lies clear of the card, which covers x 10 to 198 and y 10 to 50, so the pointer can
            // rest here without hovering over the card.
            elsewhere.setBounds (200, 60, 40, 30);
        }

        juce::Point<float> centreOf (juce::Component& c)
        {
            return driver.pointIn (c, c.getLocalBounds().toFloat().getCentre());
        }

        void typeInto (vl::ui::ValueField& field, const juce::String& typed)
        {
            // Goes the way a user does: a click opens the text editor, the text is typed, and
            // Return commits it and closes the editor. Whether the text was accepted is for the
            // calling test to check.
            driver.pause();
            driver.click (centreOf (field));
            ASSERT_TRUE (field.isEditing());
            typeText (driver, typed);
            pressKey (driver, juce::KeyPress::returnKey);
            EXPECT_FALSE (field.isEditing());
        }

        ControlBench bench { 260, 100 };
        MonoCard& card = bench.place (std::make_unique<MonoCard> (processor.parameters), { 10, 10, 188, 40 });
        FocusTarget elsewhere;
        PeerDriver driver { bench };
    };

    /** How much redder than blue a pixel is: the lock's amber stands out on the blue-grey card. */
    int amber (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue(); }

    /** The most amber pixel of a small area. */
    int mostAmber (const juce::Image& image, juce::Rectangle<int> area)
    {
        // -255 is the lowest result amber() can give, for red 0 and blue 255, so any pixel at
        // least equals it. An empty area returns it unchanged.
        int most = -255;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                most = std::max (most, amber (image.getPixelAt (x, y)));
        return most;
    }
}

//==============================================================================
TEST_F (FilterCardTest, LayoutAtTheDesignSize)
{
    EXPECT_EQ (card.slopeMenu.getBounds(), juce::Rectangle<int> (54, 7, 50, 22));
    EXPECT_EQ (card.typeMenu.getBounds(), juce::Rectangle<int> (107, 7, 75, 22));
    EXPECT_EQ (card.tightHpToggle.getBounds(), juce::Rectangle<int> (54, 33, 24, 22));
    EXPECT_EQ (card.tightHpSlopeToggle.getBounds(), juce::Rectangle<int> (81, 33, 24, 22));
    EXPECT_EQ (card.tightLpToggle.getBounds(), juce::Rectangle<int> (111, 33, 24, 22));
    // This switch is 27 wide, 3 more than the others in the row, and ends at x 165; the outline of
    // the locked group is measured from that edge.
    EXPECT_EQ (card.tightLpSlopeToggle.getBounds(), juce::Rectangle<int> (138, 33, 27, 22));
    EXPECT_EQ (card.lockButton.getBounds(), juce::Rectangle<int> (168, 36, 16, 16));
    EXPECT_EQ (card.getTitle(), "Filter");
}

TEST_F (FilterCardTest, ButtonTextsFollowFamilyAndOrder)
{
    // Each order adds 6 dB per octave, so order 4 reads "24 dB" and order 6 "36 dB". The
    // Linkwitz-Riley family, number 1, shows the order itself, as in "LR4".
    const struct { float family, order; const char* familyText; const char* slopeText; } cases[] = {
        { 0, 4, "Butterworth",    "24 dB" },
        { 1, 2, "Linkwitz-Riley", "LR2" },
        { 1, 4, "Linkwitz-Riley", "LR4" },
        { 1, 8, "Linkwitz-Riley", "LR8" },
        { 2, 6, "Chebyshev I",    "36 dB" },
        { 3, 8, "Chebyshev II",   "48 dB" },
        { 4, 2, "Elliptic",       "12 dB" },
        { 5, 4, "Bessel",         "24 dB" },
        { 6, 6, "Legendre",       "36 dB" },
        { 7, 4, "Gaussian",       "24 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + " " + juce::String (c.order));
        automate ("Filter Type", c.family);
        automate ("Filter Order", c.order);
        EXPECT_EQ (card.typeMenu.getButtonText(), c.familyText);
        EXPECT_EQ (card.slopeMenu.getButtonText(), c.slopeText);
    }

    // Orders off the menu's steps are shown as they are, and limited to 2 to 8.
    EXPECT_EQ (FilterCard::slopeText (3.0f, 5), "18 dB");
    // The order comes first and the family second. Above, order 3 gives 3 x 6 = 18 dB; here order
    // 1 is raised to 2 and gives 12 dB, and below 11 is cut to 8, which family 1 writes as "LR8".
    EXPECT_EQ (FilterCard::slopeText (1.0f, 0), "12 dB");
    EXPECT_EQ (FilterCard::slopeText (11.0f, 1), "LR8");
    // Family numbers outside 0 to 7 go to the nearest end: 9 becomes 7 and -2 becomes 0.
    EXPECT_EQ (FilterCard::familyText (9.0f), "Gaussian");
    EXPECT_EQ (FilterCard::familyText (-2.0f), "Butterworth");
}

TEST_F (FilterCardTest, AFamilyChangeRewritesTheSlopeAtOnceWithoutTouchingTheOrder)
{
    automate ("Filter Type", 1.0f);
    automate ("Filter Order", 4.0f);
    ASSERT_EQ (card.slopeMenu.getButtonText(), "LR4");

    ParameterRecorder order (parameter ("Filter Order"));
    // The menu is built but not shown, and handleMenuResult() plays the user's choice. Ids start
    // at 1, so choice 6 sets the parameter to 5.
    card.typeMenu.createMenu();
    card.typeMenu.handleMenuResult (6);  // "Bessel (Thomson)"

    EXPECT_FLOAT_EQ (plain ("Filter Type"), 5.0f);
    EXPECT_EQ (text ("Filter Type"), "Bessel (Thomson)");
    // The parameter's text keeps the long name, while the button uses a shorter one.
    EXPECT_EQ (card.typeMenu.getButtonText(), "Bessel");
    EXPECT_EQ (card.slopeMenu.getButtonText(), "24 dB");
    // "LR4" and "24 dB" are two ways to write order 4, so only the text may change. A write to the
    // order would reach the host as an edit the user did not make.
    EXPECT_TRUE (order.events.empty());
}

TEST_F (FilterCardTest, MenusListTheExactTexts)
{
    automate ("Filter Type", 1.0f);
    automate ("Filter Order", 4.0f);

    const auto slopes = entriesOf (card.slopeMenu.createMenu());
    ASSERT_EQ (slopes.size(), 5u);
    EXPECT_TRUE (slopes[0].header);
    EXPECT_EQ (slopes[0].text, "Slope");
    const char* lrTexts[] { "12 dB/oct  (LR2)", "24 dB/oct  (LR4)", "36 dB/oct  (LR6)", "48 dB/oct  (LR8)" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (slopes[(size_t) i + 1].text, lrTexts[i]);
        // The orders 2, 4, 6 and 8 have the ids 1 to 4. Order 4 was set above, so the entry at
        // loop index 1 carries the tick.
        EXPECT_EQ (slopes[(size_t) i + 1].id, i + 1);
        EXPECT_EQ (slopes[(size_t) i + 1].ticked, i == 1);
    }

    automate ("Filter Type", 0.0f);
    const auto plainSlopes = entriesOf (card.slopeMenu.createMenu());
    ASSERT_EQ (plainSlopes.size(), 5u);
    const char* texts[] { "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (plainSlopes[(size_t) i + 1].text, texts[i]);

    const auto families = entriesOf (card.typeMenu.createMenu());
    ASSERT_EQ (families.size(), 9u);
    EXPECT_TRUE (families[0].header);
    EXPECT_EQ (families[0].text, "Filter type");
    const char* familyTexts[] { "Butterworth", "Linkwitz-Riley", "Chebyshev I", "Chebyshev II",
                                "Elliptic (Cauer)", "Bessel (Thomson)", "Legendre (Optimum-L)", "Gaussian" };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (families[(size_t) i + 1].text, familyTexts[i]);
        EXPECT_EQ (families[(size_t) i + 1].ticked, i == 0);
    }

    // A choice is one gesture.
    ParameterRecorder recorder (parameter ("Filter Order"));
    card.slopeMenu.createMenu();
    // Id 4 stands for the order 2 x 4 = 8. The family is now 0, so the button reads "48 dB" and
    // not "LR8".
    card.slopeMenu.handleMenuResult (4);
    EXPECT_FLOAT_EQ (plain ("Filter Order"), 8.0f);
    EXPECT_EQ (card.slopeMenu.getButtonText(), "48 dB");
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
}

TEST_F (FilterCardTest, TightSwitchesAndSlopesByClicks)
{
    // The clicks below toggle, so their results hold only from a known start, which the two
    // assertions confirm.
    loadBasic();
    ASSERT_EQ (text ("Tight HP On"), "Off");
    ASSERT_EQ (text ("Tight HP Slope"), "24 dB/oct");

    ParameterRecorder on (parameter ("Tight HP On"));
    ParameterRecorder slope (parameter ("Tight HP Slope"));

    driver.click (centreOf (card.tightHpToggle));
    EXPECT_EQ (text ("Tight HP On"), "On");
    EXPECT_EQ (on.count ("begin"), 1);
    EXPECT_EQ (on.count ("end"), 1);

    driver.pause();
    driver.click (centreOf (card.tightHpSlopeToggle));
    EXPECT_EQ (text ("Tight HP Slope"), "48 dB/oct");
    EXPECT_TRUE (card.tightHpSlopeToggle.getToggleState());
    EXPECT_EQ (slope.count ("begin"), 1);

    driver.pause();
    driver.click (centreOf (card.tightHpSlopeToggle));
    EXPECT_EQ (text ("Tight HP Slope"), "24 dB/oct");
    // The counts run on over both clicks: one begin after the first, two after the second, so each
    // click is one gesture.
    EXPECT_EQ (slope.count ("begin"), 2);
    EXPECT_EQ (slope.count ("end"), 2);

    // The low-pass pair is untouched.
    EXPECT_EQ (text ("Tight LP On"), "Off");
    EXPECT_EQ (text ("Tight LP Slope"), "24 dB/oct");
}

TEST_F (FilterCardTest, ASlopeSwitchIsDimmedWhileItsFilterIsOffAndStillWorks)
{
    // The two filters are set opposite ways, so a slope switch that followed the wrong filter
    // would show.
    automate ("Tight HP On", 1.0f);
    automate ("Tight LP On", 0.0f);
    card.refresh();
    EXPECT_FALSE (card.tightHpSlopeToggle.dimmed);
    EXPECT_TRUE (card.tightLpSlopeToggle.dimmed);

    const auto bright = snapshot (card);
    automate ("Tight HP On", 0.0f);
    card.refresh();
    EXPECT_TRUE (card.tightHpSlopeToggle.dimmed);
    const auto dim = snapshot (card);

    // The digits are drawn darker; the switch's frame is the same.
    const auto digits = card.tightHpSlopeToggle.getBounds().reduced (5);
    // Taking 5 pixels off each side of the 24 by 22 switch leaves 14 by 12 around the digits, so
    // the unchanged frame cannot decide the comparison.
    EXPECT_LT (brightestChannel (dim, digits), brightestChannel (bright, digits));
    EXPECT_EQ (dim.getPixelAt (card.tightHpSlopeToggle.getX() + 2, card.tightHpSlopeToggle.getBottom() - 4),
               bright.getPixelAt (card.tightHpSlopeToggle.getX() + 2, card.tightHpSlopeToggle.getBottom() - 4));

    ParameterRecorder slope (parameter ("Tight HP Slope"));
    // Dimming changes the look alone: the slope can be chosen before the filter is turned on.
    driver.click (centreOf (card.tightHpSlopeToggle));
    EXPECT_EQ (text ("Tight HP Slope"), "48 dB/oct");
    EXPECT_EQ (slope.count ("begin"), 1);
}

TEST_F (FilterCardTest, ALockedTightGroupIsOutlinedFromTheHighPassToTheLowPassSlope)
{
    bool locked = false;
    // The button asks this callback for its state, so the test can turn the lock with a local
    // variable. refreshLockState() follows each change to make the button ask again.
    card.lockButton.isLocked = [&locked] { return locked; };
    card.lockButton.refreshLockState();
    const auto open = snapshot (card);

    locked = true;
    card.lockButton.refreshLockState();
    const auto closed = snapshot (card);
    // An enlarged picture for viewing; the checks below use the snapshots at normal size.
    savePng (snapshot (card, 4.0f), "filter-card-locked.png");

    // The outline: the row from (54, 33) to (165, 55), grown by 2 pixels, stroked along its edge.
    const int top = 31, bottom = 57, left = 52, right = 167;
    // The edges are the row's own moved out by 2: 33 - 2 = 31, 55 + 2 = 57, 54 - 2 = 52 and 165 +
    // 2 = 167. Each strip is two pixels deep and lies across its edge, so it catches the stroke on
    // either side.
    for (const auto& edge : { juce::Rectangle<int> (100, top - 1, 4, 2), juce::Rectangle<int> (140, bottom - 1, 4, 2),
                              juce::Rectangle<int> (left - 1, 42, 2, 4), juce::Rectangle<int> (right - 1, 42, 2, 4) })
    {
        SCOPED_TRACE (edge.toString());
        // Compared with the same strip of the unlocked picture, so a tint that the card has anyway
        // does not count as an outline.
        EXPECT_GT (mostAmber (closed, edge), mostAmber (open, edge) + 20);
    }

    // Nothing changes inside the row or away from it, but the padlock itself turns amber.
    EXPECT_TRUE (sameArea (open, closed, { 56, 36, 20, 16 }));
    EXPECT_TRUE (sameArea (open, closed, { 10, 5, 40, 20 }));
    // This point is 3 right and 2 down from the lock button's corner at (168, 36).
    EXPECT_EQ (closed.getPixelAt (171, 38), juce::Colour (0xff2a2316));
}

//==============================================================================
TEST_F (MonoCardTest, SourceTakesOffAsZeroAndShowsIt)
{
    ParameterRecorder recorder (parameter ("Source Mono Below"));

    typeInto (card.sourceField, "150");
    EXPECT_EQ (text ("Source Mono Below"), "150 Hz");
    EXPECT_EQ (recorder.count ("begin"), 1);

    // Capitals and a blank at the end are accepted. The parameter becomes 0 and its own text says
    // "0 Hz", while the field's format writes the same value as "off".
    typeInto (card.sourceField, "OFF ");
    EXPECT_FLOAT_EQ (plain ("Source Mono Below"), 0.0f);
    EXPECT_EQ (text ("Source Mono Below"), "0 Hz");
    EXPECT_EQ (card.sourceField.format.toText (card.sourceField.getShownValue()), "off");
    EXPECT_EQ (recorder.count ("begin"), 2);
    EXPECT_EQ (recorder.count ("end"), 2);
}

TEST_F (MonoCardTest, SpreadRefusesOff)
{
    automate ("Mono Below", 150.0f);
    ParameterRecorder recorder (parameter ("Mono Below"));

    typeInto (card.spreadMonoField, "off");
    // A refused text leaves no trace: no gesture reaches the host, the value stays at 150, and the
    // field goes back to showing it.
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FLOAT_EQ (plain ("Mono Below"), 150.0f);
    EXPECT_EQ (text ("Mono Below"), "150 Hz");
    EXPECT_EQ (card.spreadMonoField.format.toText (card.spreadMonoField.getShownValue()), "150 Hz");
}

TEST_F (MonoCardTest, ActiveWhileHoveredDraggedOrTyping)
{
    const auto outside = driver.pointIn (elsewhere, { 20, 15 });
    // Starting outside makes sure that the active state seen next comes from the move onto the
    // card.
    driver.move (outside);
    EXPECT_FALSE (card.isActive());

    // Over the card's own face, then over a field.
    driver.move (driver.pointIn (card, { 20, 20 }));
    EXPECT_TRUE (card.isActive());
    driver.move (centreOf (card.spreadMonoField));
    EXPECT_TRUE (card.isActive());
    driver.move (outside);
    EXPECT_FALSE (card.isActive());

    // A drag that leaves the card keeps it active until the release.
    const auto start = centreOf (card.sourceField);
    driver.move (start);
    driver.press (start);
    driver.drag (start + juce::Point<float> (0, -10));
    // Asserted because the step outside would otherwise test hovering and not an unfinished drag.
    ASSERT_TRUE (card.sourceField.isDragging());
    driver.drag (outside);
    EXPECT_TRUE (card.isActive());
    driver.release (outside);
    // The button is released away from the card, so neither drag, hover nor typing is left to keep
    // it active.
    EXPECT_FALSE (card.isActive());

    // An open editor keeps it active with the pointer elsewhere.
    driver.pause();
    driver.click (centreOf (card.spreadMonoField));
    ASSERT_TRUE (card.spreadMonoField.isEditing());
    driver.move (outside);
    EXPECT_TRUE (card.isActive());
    // The pointer is already outside, so the open editor was the last thing holding the card
    // active.
    pressKey (driver, juce::KeyPress::escapeKey);
    EXPECT_FALSE (card.isActive());
}

TEST_F (MonoCardTest, LayoutTitlesAndTooltips)
{
    EXPECT_EQ (card.sourceField.getBounds(), juce::Rectangle<int> (52, 10, 62, 20));
    EXPECT_EQ (card.spreadMonoField.getBounds(), juce::Rectangle<int> (118, 10, 62, 20));
    EXPECT_EQ (card.getTitle(), "Mono below");
    EXPECT_EQ (card.sourceField.getTitle(), "Source mono below, Hz (0 = off)");
    EXPECT_EQ (card.spreadMonoField.getTitle(), "Spread mono below, Hz");
    EXPECT_EQ (card.sourceField.getTooltip(), "Source mono below: folds the original signal to mono under this frequency (0 = off).");
    EXPECT_EQ (card.spreadMonoField.getTooltip(), "Spread mono below: the spreader leaves everything under this frequency mono.");
    EXPECT_TRUE (card.sourceField.draggable && card.spreadMonoField.draggable);
}

TEST_F (FilterCardTest, ASettledCardRepaintsNothingOnATick)
{
    // A card that counts its paints; its children are transparent, so theirs count too.
    struct CountingCard : FilterCard
    {
        using FilterCard::FilterCard;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            FilterCard::paint (g);
        }
        int paints = 0;
    };

    auto& counting = bench.place (std::make_unique<CountingCard> (processor.parameters), { 0, 64, 188, 62 });
    card.setVisible (false);
    PeerDriver::deliverWindowSystemEvents();
    // The card must have been painted once. In a window not yet on screen no paint would arrive,
    // and the zero counts below would prove nothing.
    ASSERT_TRUE (pumpUntil ([&] { return counting.paints > 0; }));  // shown

    // Counting starts once the paints asked for earlier have landed; five ticks follow the change.
    const auto paintsDuring = [&] (std::function<void()> change)
    {
        EXPECT_TRUE (pumpUntilStill ([&] { return counting.paints; }, 150));
        counting.paints = 0;
        change();
        for (int tick = 0; tick < 5; ++tick)
        {
            counting.refresh();
            // A repaint request is carried out later by the message loop, so messages run after
            // each refresh() to let a paint it asked for be counted.
            pumpMessages (40);
        }
        return counting.paints;
    };

    // A change's paint comes from the message loop, on a loaded machine after the ticks.
    const auto paintsAfter = [&] (std::function<void()> change)
    {
        // The returned count is ignored because it may still be 0 on a slow machine. The counter
        // is not reset afterwards, so a paint that came during the ticks ends the wait at once.
        paintsDuring (change);
        return pumpUntil ([&] { return counting.paints > 0; });
    };

    // The order carries the proof: the change in the middle shows that the counter does notice
    // paints, and the last line shows that the card settles again once the change is drawn.
    EXPECT_EQ (paintsDuring ([] {}), 0);
    EXPECT_TRUE (paintsAfter ([&] { automate ("Tight LP On", 1.0f); }));
    EXPECT_EQ (paintsDuring ([] {}), 0);
}
