/*
 * Drives the toggle, effect switch and lock controls through simulated clicks, keys and host
 * automation, then checks the parameter events they cause and the pixels they paint. Each test
 * places controls on a shared bench and binds them to parameters by name. A recorder attached to a
 * parameter logs begin, value and end, so it has to be created after any setup write that should
 * stay out of the log. The look tests take a snapshot of the bench and compare single pixels, or
 * whole clipped areas, with palette colours.
 */
#include "EditorFixture.h"

#include "ui/controls/FxSwitch.h"
#include "ui/controls/LockButton.h"
#include "ui/controls/ParamToggle.h"
#include "ui/look/Palette.h"

using namespace vl::ui;
using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;
using testing_support::pumpMessages;
using testing_support::RepaintRecorder;

namespace
{
    using Events = std::vector<std::string>;

    // Comparing colours as text makes a failed check print readable values. Alpha is included, so
    // two colours that differ only in opacity do not match.
    juce::String hex (juce::Colour c) { return c.toDisplayString (true); }

    // Reads the pixel at a position given in the control's own coordinates. The image has to be an
    // unscaled snapshot of the control's direct parent; the four-times snapshots would need scaled
    // positions.
    juce::Colour pixel (const juce::Image& image, juce::Component& c, int x, int y)
    {
        // A control at (44, 10) sampled at (5, 10) is read from the image at (49, 20).
        const auto p = c.getBoundsInParent().getPosition() + juce::Point<int> (x, y);
        return image.getPixelAt (p.x, p.y);
    }

    /** How far a pixel lies from one colour towards another, by the channel in which they differ most. */
    float coverage (juce::Colour actual, juce::Colour under, juce::Colour ink)
    {
        // Index 0 is red, 1 green and 2 blue. The result is a float so that the differences below
        // are signed and the final division keeps its fraction.
        const auto channel = [] (juce::Colour c, int i) { return (float) (i == 0 ? c.getRed() : i == 1 ? c.getGreen() : c.getBlue()); };
        int widest = 0;
        for (int i = 1; i < 3; ++i)
            if (std::abs (channel (ink, i) - channel (under, i)) > std::abs (channel (ink, widest) - channel (under, widest)))
                widest = i;
        // With under at 40, ink at 240 and the pixel at 174 this gives 134 / 200 = 0.67. An ink
        // darker than what lies under it also gives a positive result, as both differences are
        // then negative. The two colours must differ in at least one channel, or this divides by
        // zero.
        return (channel (actual, widest) - channel (under, widest)) / (channel (ink, widest) - channel (under, widest));
    }

    /** A parent that remembers which area of it was painted. */
    struct ToggleControls : testing_support::ProcessorFixture
    {
        template <typename Control, typename... Args>
        Control& add (juce::Rectangle<int> bounds, Args&&... args)
        {
            // Builds the control in place from the forwarded arguments and hands it to the bench.
            // The caller gets only a reference, which dangles once the bench's children are
            // deleted.
            return bench.place (std::make_unique<Control> (std::forward<Args> (args)...), bounds);
        }

        // Gives the middle of a control in the coordinates that the driver's mouse calls expect.
        juce::Point<float> centreOf (PeerDriver& driver, juce::Component& c)
        {
            return driver.pointIn (c, c.getLocalBounds().toFloat().getCentre());
        }

        // Being a member of the derived fixture, the bench is built after the base fixture and
        // destroyed before it, so the base is still there while the bench goes away.
        ControlBench bench { 460, 200 };
    };
}

//==============================================================================
TEST_F (ToggleControls, EveryStyleFlipsItsParameterWithOneGesturePerClick)
{
    // Each row pairs one style with a parameter of its own, so a flip made for one row cannot
    // change the starting state of the next.
    const struct { const char* id; int style; } cases[] = {
        { "Band Solo 1", 0 }, { "Soft Compensation", 1 }, { "Limiter", 2 }, { "IO Link", 4 }, { "Tight HP Slope", 5 },
    };

    PeerDriver driver (bench);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& toggle = add<ParamToggle> ({ 10, 10, 60, 20 }, parameter (c.id), "T", "Title", c.style, palette::accent);
        // The starting state is read instead of assumed, because the parameters need not share a
        // default. From 0.5 upwards counts as on, and the click is then expected to land on the
        // opposite end, 0 or 1.
        const bool wasOn = normalised (c.id) >= 0.5f;
        EXPECT_EQ (toggle.getToggleState(), wasOn);

        // Attached after the toggle is built, so the log holds only what the click causes.
        ParameterRecorder recorder (parameter (c.id));
        driver.pause();
        driver.click (centreOf (driver, toggle));

        // Exactly one value between begin and end: a second write, or one outside the gesture,
        // would change this list.
        EXPECT_EQ (recorder.events, (Events { "begin", "value", "end" }));
        EXPECT_FLOAT_EQ (normalised (c.id), wasOn ? 0.0f : 1.0f);
        EXPECT_EQ (toggle.getToggleState(), ! wasOn);

        // Every row uses the same bounds, so the old toggle has to go before the next is placed.
        // Removing a child does not delete it, hence the explicit delete.
        bench.removeChildComponent (&toggle);
        delete &toggle;
    }
}

TEST_F (ToggleControls, AToggleFollowsHostAutomationWithoutWriting)
{
    // The label contains a non-ASCII character, so it has to be decoded as UTF-8 explicitly; a
    // plain char literal is expected to be ASCII by juce::String.
    auto& toggle = add<ParamToggle> ({ 10, 10, 78, 18 }, parameter ("Limiter"), juce::String::fromUTF8 ("LIMIT ±1.0"),
                                     "Output limiter", 2, palette::signal);
    EXPECT_EQ (toggle.getButtonText(), juce::String::fromUTF8 ("LIMIT ±1.0"));
    EXPECT_EQ (toggle.getTitle(), "Output limiter");
    EXPECT_FALSE (toggle.getWantsKeyboardFocus());
    // The limiter starts on, which makes the first automation below a real change and the second a
    // change back.
    EXPECT_TRUE (toggle.getToggleState());

    ParameterRecorder recorder (parameter ("Limiter"));
    automate ("Limiter", 0.0f);
    EXPECT_FALSE (toggle.getToggleState());
    automate ("Limiter", 1.0f);
    EXPECT_TRUE (toggle.getToggleState());

    // Only the host's own two changes: the toggle wrote nothing back.
    EXPECT_EQ (recorder.events, (Events { "value", "value" }));
}

TEST_F (ToggleControls, BuildingShowingAndDestroyingWritesNothing)
{
    // The recorders come before the controls and outlive them, so a write made by a constructor or
    // a destructor would be caught as well.
    ParameterRecorder limiter (parameter ("Limiter"));
    ParameterRecorder crush (parameter ("Crush All On"));
    {
        PeerDriver driver (bench);
        add<ParamToggle> ({ 10, 10, 78, 18 }, parameter ("Limiter"), "LIMIT", "Output limiter", 2, palette::signal);
        add<FxSwitch> ({ 10, 40, 70, 18 }, parameter ("Crush All On"), "CRUSH", palette::crush, "Crush on all bands");
        add<LockButton> ({ 10, 70, 16, 16 }, "Input");
        // Lets posted messages run while the controls are alive, so that a write deferred to the
        // message loop would show up too.
        pumpMessages (50);
        // Deletes the controls here, not at the end of the fixture, so that their destructors have
        // run before the logs are checked.
        bench.deleteAllChildren();
    }
    EXPECT_TRUE (limiter.events.empty());
    EXPECT_TRUE (crush.events.empty());
}

TEST_F (ToggleControls, ASwitchDestroyedInsideAGestureEndsIt)
{
    ParameterRecorder recorder (parameter ("Reverb All On"));
    {
        // A local object that is never put on the bench: leaving the block destroys it with its
        // gesture still open.
        FxSwitch fx (parameter ("Reverb All On"), "REVERB", palette::reverb, "Reverb on all bands");
        fx.beginGesture();
        fx.setValue (0.0f);
    }
    // The test never ends the gesture itself, so the closing event has to come from the switch's
    // destructor. Without it the host would be left with a gesture that never finishes.
    EXPECT_EQ (recorder.events, (Events { "begin", "value", "end" }));
}

//==============================================================================
TEST_F (ToggleControls, FxSwitchClickFlipsAtTheHalfWayMark)
{
    // A continuous parameter shows where the switch draws the line: 0.5 counts as lit.
    const struct { float from; bool lit; float to; } cases[] = {
        { 0.5f, true, 0.0f }, { 0.499f, false, 1.0f }, { 1.0f, true, 0.0f }, { 0.0f, false, 1.0f },
    };

    auto& fx = add<FxSwitch> ({ 10, 10, 70, 18 }, parameter ("Mix"), "CRUSH", palette::crush, "Crush on all bands");
    EXPECT_EQ (fx.getTitle(), "Crush on all bands");
    EXPECT_EQ (fx.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    PeerDriver driver (bench);

    // A click writes an end of the range and does not mirror the value: from 0.499 the result is
    // 1.0, not 0.501, and from 0.5 it is 0.0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        // Set before the recorder exists, so this write does not appear among the click's events.
        parameter ("Mix").setValueNotifyingHost (c.from);
        EXPECT_EQ (fx.isLit(), c.lit);

        ParameterRecorder recorder (parameter ("Mix"));
        driver.pause();
        driver.click (centreOf (driver, fx));
        EXPECT_EQ (recorder.events, (Events { "begin", "value", "end" }));
        EXPECT_FLOAT_EQ (normalised ("Mix"), c.to);
    }
}

TEST_F (ToggleControls, FxSwitchKeys)
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    // Only plain space and return flip the switch. Every other row must come back unused, so that
    // the key stays available to others, including space and return with a modifier held.
    const struct { KeyPress key; bool consumed; } cases[] = {
        { KeyPress (KeyPress::spaceKey), true },
        { KeyPress (KeyPress::returnKey), true },
        { KeyPress (KeyPress::spaceKey, ModifierKeys::shiftModifier, ' '), false },
        { KeyPress (KeyPress::returnKey, ModifierKeys::shiftModifier, 0), false },
        { KeyPress (KeyPress::spaceKey, ModifierKeys::ctrlModifier, ' '), false },
        { KeyPress (KeyPress::returnKey, ModifierKeys::ctrlModifier, 0), false },
        { KeyPress (KeyPress::spaceKey, ModifierKeys::altModifier, ' '), false },
        { KeyPress ('z', ModifierKeys::ctrlModifier, 'z'), false },
        { KeyPress ('a', {}, 'a'), false },
        { KeyPress (KeyPress::upKey), false },
    };

    auto& fx = add<FxSwitch> ({ 10, 10, 70, 18 }, parameter ("Crush All On"), "CRUSH", palette::crush, "Crush on all bands");
    PeerDriver driver (bench);
    fx.grabKeyboardFocus();
    // Stops the test if focus was not gained: the keys would then miss the switch, and the rows
    // that expect no reaction would pass without testing anything.
    ASSERT_TRUE (fx.hasKeyboardFocus (false));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        // Read afresh for each row because the first two rows both flip the parameter: the second
        // starts from the value the first one left.
        const float before = normalised ("Crush All On");
        ParameterRecorder recorder (parameter ("Crush All On"));

        // The driver's result tells whether anything used the key, which is checked separately
        // from whether the parameter changed.
        EXPECT_EQ (driver.key (c.key), c.consumed);

        if (c.consumed)
        {
            EXPECT_EQ (recorder.events, (Events { "begin", "value", "end" }));
            EXPECT_FLOAT_EQ (normalised ("Crush All On"), before >= 0.5f ? 0.0f : 1.0f);
        }
        else
        {
            EXPECT_TRUE (recorder.events.empty());
        }
    }
}

TEST_F (ToggleControls, FxSwitchRepaintsWhenTheHostSwitchesIt)
{
    auto& fx = add<FxSwitch> ({ 10, 10, 70, 18 }, parameter ("Crush All On"), "CRUSH", palette::crush, "Crush on all bands");
    // Relies on the parameter starting on. The picture has to be taken before the automation below
    // turns the switch off.
    const auto lit = testing_support::snapshot (bench);
    automate ("Crush All On", 0.0f);
    EXPECT_FALSE (fx.isLit());
    const auto unlit = testing_support::snapshot (bench);

    // The lamp's dot.
    EXPECT_EQ (hex (pixel (lit, fx, 6, 8)), hex (palette::crush));
    // The unlit dot is a fixed grey, independent of the effect's colour; the chorus switch in the
    // looks test is checked against the same value.
    EXPECT_EQ (hex (pixel (unlit, fx, 6, 8)), hex (juce::Colour (0xff3a414c)));
}

//==============================================================================
TEST_F (ToggleControls, LockStateTextsChangeExactlyOnChanges)
{
    // The name passed in is inserted into the button's name, tooltip and title, which is why all
    // the expected texts contain it.
    auto& lock = add<LockButton> ({ 10, 10, 16, 16 }, "Tight");
    const juce::String unlockedTip = "Lock Tight: kept as it is when you change presets";
    const juce::String lockedTip = "Locked: Tight (kept when you change presets). Click to unlock.";

    EXPECT_EQ (lock.getName(), "Lock Tight");
    EXPECT_EQ (lock.getTooltip(), unlockedTip);
    EXPECT_EQ (lock.getTitle(), "");
    EXPECT_FALSE (lock.getWantsKeyboardFocus());

    // No state function yet: unlocked, and never a change.
    EXPECT_FALSE (lock.refreshLockState());
    EXPECT_FALSE (lock.refreshLockState());

    bool locked = false;
    // Captures the local by reference, so each step below changes the state simply by assigning to
    // it. The button learns of it only when refreshLockState is called.
    lock.isLocked = [&] { return locked; };

    // The title is written only on a change, so the history matters. It is empty in the first
    // step, where unlocked meets unlocked, but reads "Lock Tight" in the last, after the button
    // has been locked and unlocked once.
    const struct { bool locked; bool changed; const char* title; juce::String tooltip; } steps[] = {
        { false, false, "", unlockedTip },
        { true, true, "Unlock Tight", lockedTip },
        { true, false, "Unlock Tight", lockedTip },
        { false, true, "Lock Tight", unlockedTip },
        { false, false, "Lock Tight", unlockedTip },
    };

    for (const auto& s : steps)
    {
        locked = s.locked;
        EXPECT_EQ (lock.refreshLockState(), s.changed);
        EXPECT_EQ (lock.lastLocked, s.locked);
        EXPECT_EQ (lock.getTitle(), s.title);
        EXPECT_EQ (lock.getTooltip(), s.tooltip);
    }
}

TEST_F (ToggleControls, ALockClickRepaintsItsParentOnlyOnARealChange)
{
    auto& card = add<juce::Component> ({ 10, 10, 120, 60 });
    // Added to the card as a raw pointer. A plain component does not delete its children, so the
    // test deletes the button itself at the end.
    auto* lockOwned = new LockButton ("Input");
    card.addAndMakeVisible (lockOwned);
    lockOwned->setBounds (90, 30, 16, 16);
    auto& lock = *lockOwned;

    bool locked = false;
    bool flips = true;
    int toggles = 0;
    lock.isLocked = [&] { return locked; };
    // Counts each call but changes the state only while flips is true, which lets the second click
    // run the callback without any real change.
    lock.toggle = [&] { ++toggles; if (flips) locked = ! locked; };

    PeerDriver driver (bench);
    RepaintRecorder repaints (card);
    // Clears the record first, so the returned area belongs to this click alone.
    const auto clickAndSeeRepaints = [&]
    {
        repaints.clear();
        driver.pause();
        driver.click (centreOf (driver, lock));
        return repaints.area;
    };

    const auto flipped = clickAndSeeRepaints();
    EXPECT_TRUE (locked);
    EXPECT_EQ (lock.getTitle(), "Unlock Input");
    // Both rectangles are in the card's coordinates. A real change has to repaint something
    // outside the button, so the painted area must not fit within its bounds.
    EXPECT_FALSE (lock.getBounds().contains (flipped)) << flipped.toString();

    flips = false;
    const auto unchanged = clickAndSeeRepaints();
    // Shows that the second click did reach the callback; otherwise the small repaint area could
    // just mean that the click had missed.
    EXPECT_EQ (toggles, 2);
    EXPECT_TRUE (locked);
    EXPECT_TRUE (lock.getBounds().contains (unchanged)) << unchanged.toString();

    // Deletes the button while the locals captured by its callbacks still exist.
    card.deleteAllChildren();
}

//==============================================================================
TEST_F (ToggleControls, ToggleLooks)
{
    const auto band = palette::bandColours[0];

    // Keeps each toggle with the value it was given, so that all states can be checked together
    // once the whole set has been built.
    struct Shown { ParamToggle* toggle; const char* id; float value; };
    std::vector<Shown> shown;
    // Sets the parameter before building the toggle, so the toggle has to pick up its state on
    // construction. The ids need not suit the look: a band mute parameter stands behind two of the
    // limiter toggles.
    const auto toggle = [&] (const char* id, float value, juce::Rectangle<int> bounds, juce::String text, int style, juce::Colour colour)
    {
        automate (id, value);
        auto& t = add<ParamToggle> (bounds, parameter (id), text, "Title", style, colour);
        shown.push_back ({ &t, id, value });
        return &t;
    };

    // Each style off (left) and on (right); the parameters differ so each toggle keeps its state.
    auto* soloOff = toggle ("Band Solo 1", 0.0f, { 10, 10, 24, 20 }, "S", 0, band);
    auto* soloOn = toggle ("Band Solo 2", 1.0f, { 44, 10, 24, 20 }, "S", 0, band);
    auto* muteOn = toggle ("Band Mute 2", 1.0f, { 78, 10, 24, 20 }, "M", 0, palette::mute);
    auto* bypassOnDisabled = toggle ("Band Bypass 2", 1.0f, { 112, 10, 24, 20 }, "B", 0, palette::bypass);
    bypassOnDisabled->setEnabled (false);

    auto* compOff = toggle ("Tight LP On", 0.0f, { 10, 40, 66, 15 }, "COMP", 1, palette::saturation);
    auto* compOn = toggle ("Soft Compensation", 1.0f, { 86, 40, 66, 15 }, "COMP", 1, palette::saturation);
    // The literal is split before the 1 because a hex escape takes in every hex digit that follows
    // it; joined up, the 1 would become part of the last escape.
    compOn->valueText = juce::String::fromUTF8 ("\xe2\x88\x92" "1.5");
    auto* hpOn = toggle ("Tight HP On", 1.0f, { 162, 40, 24, 22 }, "HP", 1, palette::accent);

    auto* limiterOff = toggle ("Band Mute 3", 0.0f, { 10, 70, 78, 18 }, juce::String::fromUTF8 ("LIMIT ±1.0"), 2, palette::signal);
    // Raises the over flag on a toggle that is off, to show that the flag alone does not light the
    // lamp.
    limiterOff->lamp = true;
    auto* limiterOn = toggle ("Limiter", 1.0f, { 98, 70, 78, 18 }, juce::String::fromUTF8 ("LIMIT ±1.0"), 2, palette::signal);
    auto* limiterOver = toggle ("Band Mute 4", 1.0f, { 186, 70, 78, 18 }, juce::String::fromUTF8 ("LIMIT ±1.0"), 2, palette::signal);
    limiterOver->lamp = true;

    auto* linkOff = toggle ("IO Link", 0.0f, { 10, 100, 20, 16 }, "", 4, palette::buttonOn);
    auto* linkOn = toggle ("Band Solo 3", 1.0f, { 40, 100, 20, 16 }, "", 4, palette::buttonOn);

    auto* slopeOff = toggle ("Tight HP Slope", 0.0f, { 10, 130, 24, 22 }, "24", 5, palette::accent);
    slopeOff->onText = "48";
    auto* slopeOnDimmed = toggle ("Tight LP Slope", 1.0f, { 44, 130, 27, 22 }, "24", 5, palette::accent);
    slopeOnDimmed->onText = "48";
    slopeOnDimmed->dimmed = true;
    // Off, but with "48" as its ordinary text and the same size, style, colour and dimming as the
    // toggle before it. If that one draws its on text and nothing else shows its state, the two
    // are identical.
    auto* slopeReference = toggle ("Band Solo 4", 0.0f, { 81, 130, 27, 22 }, "48", 5, palette::accent);
    slopeReference->dimmed = true;

    // Checked after all parameters are set, so a toggle disturbed by a later parameter would be
    // noticed.
    for (const auto& s : shown)
        EXPECT_EQ (s.toggle->getToggleState(), s.value >= 0.5f) << s.id;

    const auto image = testing_support::snapshot (bench);
    // The saved pictures are for viewing by eye. The checks below use only the unscaled image,
    // where one pixel is one unit of the bench's layout.
    testing_support::savePng (image, "toggles.png");
    testing_support::savePng (testing_support::snapshot (bench, 4.0f), "toggles-x4.png");

    // Letter toggles: filled in their colour when on, in the control fill when off.
    EXPECT_EQ (hex (pixel (image, *soloOn, 5, 10)), hex (band));
    EXPECT_EQ (hex (pixel (image, *muteOn, 5, 10)), hex (palette::mute));
    EXPECT_EQ (hex (pixel (image, *soloOff, 5, 10)), hex (palette::controlFill));

    // Disabled: the body is unchanged; the letter is drawn at half alpha.
    EXPECT_EQ (hex (pixel (image, *bypassOnDisabled, 5, 10)), hex (palette::bypass));

    // Pills: the fill follows the state.
    EXPECT_EQ (hex (pixel (image, *compOn, 2, 7)), hex (palette::saturation));
    EXPECT_EQ (hex (pixel (image, *compOff, 2, 7)), hex (palette::controlFill));
    EXPECT_EQ (hex (pixel (image, *hpOn, 2, 11)), hex (palette::accent));

    // The limiter's lamp: dark while off (even with the over flag), green on, red on and over.
    EXPECT_EQ (hex (pixel (image, *limiterOff, 10, 9)), hex (juce::Colour (0xff3a3f47)));
    EXPECT_EQ (hex (pixel (image, *limiterOn, 10, 9)), hex (palette::signal));
    EXPECT_EQ (hex (pixel (image, *limiterOver, 10, 9)), hex (palette::toggleRed));
    // Near the right end, the body keeps the control fill even while the limiter is on, unlike the
    // pills, whose body takes their colour.
    EXPECT_EQ (hex (pixel (image, *limiterOn, 74, 9)), hex (palette::controlFill));

    // Link: the body follows the state; the icon's bar (1.35 px across y = 8) covers about two thirds
    // of the rows above and below it, in the background colour when on and the text colour when off.
    EXPECT_EQ (hex (pixel (image, *linkOn, 10, 2)), hex (palette::buttonOn));
    EXPECT_EQ (hex (pixel (image, *linkOff, 10, 2)), hex (palette::controlFill));
    // The bar spans 7.325 to 8.675, so it covers 0.675 of row 7 and the same of row 8. The
    // tolerance of 0.1 leaves room for differences in antialiasing.
    for (int row : { 7, 8 })
    {
        EXPECT_NEAR (coverage (pixel (image, *linkOn, 9, row), palette::buttonOn, palette::background), 0.67f, 0.1f);
        EXPECT_NEAR (coverage (pixel (image, *linkOff, 9, row), palette::controlFill, palette::controlText), 0.67f, 0.1f);
    }

    // Slope toggles: the fill never changes with the state, and the on text is drawn while dimmed.
    EXPECT_EQ (hex (pixel (image, *slopeOnDimmed, 3, 11)), hex (palette::controlFill));
    EXPECT_EQ (hex (pixel (image, *slopeOff, 3, 11)), hex (palette::controlFill));
    // Cutting out each toggle by its own bounds gives both images the same origin, so equal
    // coordinates mean the same spot within the toggle.
    const auto onDimmed = image.getClippedImage (slopeOnDimmed->getBoundsInParent());
    const auto reference = image.getClippedImage (slopeReference->getBoundsInParent());
    for (int y = 0; y < onDimmed.getHeight(); ++y)
        for (int x = 0; x < onDimmed.getWidth(); ++x)
            ASSERT_EQ (onDimmed.getPixelAt (x, y), reference.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (ToggleControls, PillValueTextShowsOnlyWhileOnAndTheLabelCentresAlone)
{
    auto& pill = add<ParamToggle> ({ 10, 10, 66, 15 }, parameter ("Soft Compensation"), "COMP", "Title", 1, palette::saturation);

    // Finds the horizontal extent of the text by comparing each pixel with the one at x = 3 in its
    // row, which has to be plain fill. The outer three columns and the rows beyond 4 to 10 are
    // skipped, so the pill's edge is not taken for text.
    const auto inkedColumns = [&]
    {
        const auto image = testing_support::snapshot (pill);
        juce::Range<int> columns;
        for (int x = 3; x < image.getWidth() - 3; ++x)
            for (int y = 4; y <= 10; ++y)
                if (image.getPixelAt (x, y) != image.getPixelAt (3, y))
                {
                    // The first inked column replaces the empty range. That range sits at 0, so a
                    // union with it would stretch the result to the left edge. Later unions also
                    // bridge the gaps between letters.
                    columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith (juce::Range<int> (x, x + 1));
                    break;
                }
        return columns;
    };

    automate ("Soft Compensation", 1.0f);
    const auto alone = inkedColumns();
    // The pill is 66 wide, so its middle is 33. Text inked from column 20 up to and including 45
    // gives the range 20 to 46, whose midpoint is exactly 33.
    EXPECT_NEAR ((float) (alone.getStart() + alone.getEnd()) / 2.0f, 33.0f, 1.5f);

    pill.valueText = "+1.5";
    const auto withValue = inkedColumns();
    // The value has to add more than 15 columns, so a slight shift in the label cannot pass for
    // it. The midpoint check that follows shows that label and value are centred as one group.
    EXPECT_GT (withValue.getLength(), alone.getLength() + 15);
    EXPECT_NEAR ((float) (withValue.getStart() + withValue.getEnd()) / 2.0f, 33.0f, 1.5f);

    automate ("Soft Compensation", 0.0f);
    // Taken while the value text is still set. Matching the later picture pixel for pixel shows
    // that an off pill neither draws the value nor moves its label to make room.
    const auto offWithValue = testing_support::snapshot (pill);
    pill.valueText = {};
    const auto offAlone = testing_support::snapshot (pill);
    for (int y = 0; y < offAlone.getHeight(); ++y)
        for (int x = 0; x < offAlone.getWidth(); ++x)
            ASSERT_EQ (offWithValue.getPixelAt (x, y), offAlone.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (ToggleControls, SwitchAndLockLooks)
{
    // Both states are set explicitly, so the expected colours do not depend on the parameters'
    // defaults.
    automate ("Crush All On", 1.0f);
    automate ("Chorus All On", 0.0f);
    auto& crush = add<FxSwitch> ({ 10, 10, 70, 18 }, parameter ("Crush All On"), "CRUSH", palette::crush, "Crush on all bands");
    auto& chorus = add<FxSwitch> ({ 90, 10, 70, 18 }, parameter ("Chorus All On"), "CHORUS", palette::chorus, "Chorus on all bands");

    auto& locked = add<LockButton> ({ 10, 40, 16, 16 }, "Input");
    locked.isLocked = [] { return true; };
    auto& unlocked = add<LockButton> ({ 36, 40, 16, 16 }, "Output");
    unlocked.isLocked = [] { return false; };
    // Gets no state function on purpose: it is compared below with the lock whose function returns
    // false.
    auto& unset = add<LockButton> ({ 62, 40, 16, 16 }, "Tight");
    auto& effects = add<LockButton> ({ 88, 40, 16, 16 }, "the master effects");
    effects.background = juce::Colour (0xff21262f);

    const auto image = testing_support::snapshot (bench);
    testing_support::savePng (image, "switches-and-locks.png");
    testing_support::savePng (testing_support::snapshot (bench, 4.0f), "switches-and-locks-x4.png");

    // Effect switches: lamp and body follow the state.
    EXPECT_EQ (hex (pixel (image, crush, 6, 8)), hex (palette::crush));
    EXPECT_EQ (hex (pixel (image, chorus, 6, 8)), hex (juce::Colour (0xff3a414c)));
    // The lit body is the control fill moved 16 percent of the way to the effect's colour. It is
    // sampled near the right end of the 70-pixel switch, away from the lamp.
    EXPECT_EQ (hex (pixel (image, crush, 64, 9)), hex (palette::controlFill.interpolatedWith (palette::crush, 0.16f)));
    EXPECT_EQ (hex (pixel (image, chorus, 64, 9)), hex (palette::controlFill));

    // Locks: the amber body and icon when locked; an unset lock draws exactly as an unlocked one.
    EXPECT_EQ (hex (pixel (image, locked, 2, 8)), hex (juce::Colour (0xff2a2316)));
    EXPECT_EQ (hex (pixel (image, locked, 7, 10)), hex (palette::lock));
    EXPECT_EQ (hex (pixel (image, unlocked, 2, 8)), hex (palette::panel));
    // Here the background field replaces the panel colour that the other unlocked button shows at
    // the same spot.
    EXPECT_EQ (hex (pixel (image, effects, 2, 8)), hex (juce::Colour (0xff21262f)));
    // The unlocked icon is drawn halfway between the panel and the text colour. The tight
    // tolerance works because this point lies within the icon's solid part, not on a soft edge.
    EXPECT_NEAR (coverage (pixel (image, unlocked, 7, 10), palette::panel, palette::text), 0.5f, 0.01f);

    const auto a = image.getClippedImage (unlocked.getBoundsInParent());
    const auto b = image.getClippedImage (unset.getBoundsInParent());
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;
}
