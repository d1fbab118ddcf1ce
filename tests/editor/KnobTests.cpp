/*
 * Sends mouse, wheel and key events to the two rotary controls and checks what the host would see:
 * the final parameter value and the begin and end of each gesture. The input tests run from
 * tables, where a case sets a start value, runs one stored action and compares the outcome. The
 * fixture owns both the bench holding the controls and the event driver, which must be started
 * before its input helpers are used. Further tests cover undo after a control is destroyed
 * mid-drag, building and closing without writes, Ctrl+Z inside an editor, and the colours of the
 * drawn arcs.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ui/controls/ConcentricDial.h"
#include "ui/controls/Knob.h"
#include "ui/controls/ValueFormat.h"
#include "ui/look/Drawing.h"

using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;

namespace
{
    using Events = std::vector<std::string>;

    /** True when every value change lies inside an open gesture and every gesture is closed. */
    bool valuesInsideGestures (const Events& events)
    {
        // Counts open gestures. For begin, value, end the depth goes 1, 1, 0 and the result is
        // true; for begin, end, value the last event meets depth 0 and fails at once. An empty
        // list passes, which suits the cases where no gesture is expected.
        int depth = 0;
        for (const auto& e : events)
        {
            // Anything that is neither "begin" nor "end" counts as a value change.
            if (e == "begin")
                ++depth;
            else if (e == "end")
                --depth;
            else if (depth <= 0)
                return false;
        }
        // A begin without its end leaves the depth at 1, so an unclosed gesture fails here even
        // when its values were all inside it.
        return depth == 0;
    }

    juce::KeyPress arrow (int keyCode, juce::ModifierKeys mods = {})
    {
        // The text character is 0 because an arrow key types nothing.
        return juce::KeyPress (keyCode, mods, 0);
    }

    // These are separate bit flags, so the tables can join them with a plus: ctrl + shift has both
    // bits set and converts back to ModifierKeys.
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    /** A bench on the desktop with real events sent through its peer. */
    struct RotaryTest : testing_support::ProcessorFixture
    {
        RotaryTest()
        {
            // Gives the tests a known level view to start from. The test that reads it from the
            // processor expects 12 first and then changes it to 6.
            processor.setLevelViewDb (12);
        }

        // The driver stays null until this call, so a test makes it before using dragBy,
        // doubleClickAt, wheelAt or a key action. Controls may be added to the bench before or
        // after it.
        void startDriving() { driver = std::make_unique<PeerDriver> (bench); }

        /** A vertical drag of dy pixels (negative is up) from a point of the control, in small steps. */
        void dragBy (juce::Component& c, juce::Point<float> from, float dy, juce::ModifierKeys mods = {})
        {
            // Mouse events take their keyboard modifiers from the global state the windowing system keeps.
            const juce::ScopedValueSetter<juce::ModifierKeys> held (juce::ModifierKeys::currentModifiers, mods.withoutMouseButtons());
            // The modifiers set above stay in force until this function returns, so press, drags
            // and release all see the same keys; the setter then restores the earlier state for
            // the next case.
            driver->pause();
            // The start point is converted once and each later position is an offset from it, so
            // the travel is measured from the press and not from the previous step.
            const auto p = driver->pointIn (c, from);
            driver->move (p, mods);
            driver->press (p, mods);
            constexpr int steps = 10;
            // For dy = -100 the pointer visits -10, -20 and so on to -100. The last step already
            // lands on the full distance, so the release at the same point adds no movement.
            for (int i = 1; i <= steps; ++i)
                driver->drag (p.translated (0.0f, dy * (float) i / (float) steps), mods);
            driver->release (p.translated (0.0f, dy), mods);
        }

        void doubleClickAt (juce::Component& c, juce::Point<float> at)
        {
            driver->pause();
            driver->doubleClick (driver->pointIn (c, at));
        }

        void wheelAt (juce::Component& c, juce::Point<float> at, float deltaY)
        {
            driver->pause();
            driver->wheel (driver->pointIn (c, at), deltaY);
        }

        // The bench is declared before the driver that refers to it. Members are destroyed in
        // reverse order, so the driver goes first.
        ControlBench bench { 320, 200 };
        std::unique_ptr<PeerDriver> driver;
    };

    //==============================================================================
    struct KnobCase
    {
        // Passed to SCOPED_TRACE, so a failing check reports which row of the table it belongs to.
        const char* name;
        float start;                                              // normalised
        std::function<bool (RotaryTest&, vl::ui::Knob&)> act;     // returns whether a key was handled
        float expected;                                           // normalised
        int gestures;                                             // begin / end pairs the host sees
        // The mouse actions return a fixed true, so this tells something only for keys. A false
        // here goes with 0 gestures: a key that is not consumed must not touch the parameter.
        bool handled = true;
    };

    // Middle of the 64 x 64 bounds the knobs get in the input tests. It is in the control's own
    // coordinates, not the bench's.
    const juce::Point<float> knobCentre { 32.0f, 32.0f };

    auto knobDrag (float dy, juce::ModifierKeys mods = {})
    {
        // The distance and modifiers are captured by copy, since the table keeps the action long
        // after this function's arguments are gone.
        return [=] (RotaryTest& t, vl::ui::Knob& k) { t.dragBy (k, knobCentre, dy, mods); return true; };
    }

    auto knobWheel (float deltaY)
    {
        return [=] (RotaryTest& t, vl::ui::Knob& k) { t.wheelAt (k, knobCentre, deltaY); return true; };
    }

    auto knobKey (juce::KeyPress key)
    {
        // The knob argument is ignored because a key goes to whatever has keyboard focus. The test
        // has to focus the knob before running such a case.
        return [=] (RotaryTest& t, vl::ui::Knob&) { return t.driver->key (key); };
    }

    auto knobDoubleClick()
    {
        return [=] (RotaryTest& t, vl::ui::Knob& k) { t.doubleClickAt (k, knobCentre); return true; };
    }
}

TEST_F (RotaryTest, KnobInputAgainstHostValuesAndGestures)
{
    // A plain drag covers the range in 200 px and a Shift drag in 800 px: 100 px up from 0.5 adds
    // 0.5 or 0.125, giving 1.0 or 0.625. An arrow key or a wheel delta of 0.2 moves 0.0125, and
    // Shift with an arrow a fifth of that, 0.0025. Movement past either end is clamped, yet still
    // counts as one gesture, as with Up at 1.0.
    const std::vector<KnobCase> cases {
        { "drag 100 px up from the middle", 0.5f, knobDrag (-100.0f), 1.0f, 1 },
        { "drag 50 px up", 0.5f, knobDrag (-50.0f), 0.75f, 1 },
        { "drag 200 px up sweeps the range", 0.0f, knobDrag (-200.0f), 1.0f, 1 },
        { "drag 100 px down", 1.0f, knobDrag (100.0f), 0.5f, 1 },
        { "Shift drag 100 px up is four times finer", 0.5f, knobDrag (-100.0f, shift), 0.625f, 1 },
        { "Shift drag 800 px up sweeps the range", 0.0f, knobDrag (-800.0f, shift), 1.0f, 1 },
        { "drag beyond the top stays at the top", 0.5f, knobDrag (-300.0f), 1.0f, 1 },
        { "drag beyond the bottom stays at the bottom", 0.5f, knobDrag (300.0f), 0.0f, 1 },
        { "wheel up", 0.5f, knobWheel (0.2f), 0.5125f, 1 },
        { "wheel down", 0.5f, knobWheel (-0.2f), 0.4875f, 1 },
        { "wheel with delta 0 nudges down", 0.5f, knobWheel (0.0f), 0.4875f, 1 },
        { "Up", 0.5f, knobKey (arrow (juce::KeyPress::upKey)), 0.5125f, 1 },
        { "Right", 0.5f, knobKey (arrow (juce::KeyPress::rightKey)), 0.5125f, 1 },
        { "Down", 0.5f, knobKey (arrow (juce::KeyPress::downKey)), 0.4875f, 1 },
        { "Left", 0.5f, knobKey (arrow (juce::KeyPress::leftKey)), 0.4875f, 1 },
        { "Shift Up", 0.5f, knobKey (arrow (juce::KeyPress::upKey, shift)), 0.5025f, 1 },
        { "Up at the top stays there", 1.0f, knobKey (arrow (juce::KeyPress::upKey)), 1.0f, 1 },
        { "Ctrl Up is not consumed", 0.5f, knobKey (arrow (juce::KeyPress::upKey, ctrl)), 0.5f, 0, false },
        { "Ctrl Shift Down is not consumed", 0.5f, knobKey (arrow (juce::KeyPress::downKey, ctrl + shift)), 0.5f, 0, false },
        { "another key is not consumed", 0.5f, knobKey (juce::KeyPress ('a')), 0.5f, 0, false },
        // The two clicks are empty drags (no value); the double-click resets.
        { "double-click resets", 0.8f, knobDoubleClick(), 0.5f, 3 },
    };

    // The bench takes ownership of the knob and hands back a reference, so the knob lives as long
    // as the fixture's bench.
    auto& knob = bench.place (std::make_unique<vl::ui::Knob> (parameter ("Master Gain (Pre)"), "Input", vl::ui::palette::accent, true),
                              { 20, 20, 64, 64 });
    startDriving();
    knob.grabKeyboardFocus();
    // Without focus the key cases would fail for the wrong reason, so the test stops here instead
    // of running the table.
    ASSERT_TRUE (knob.hasKeyboardFocus (false));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The table holds normalised starts while automate takes plain units, so the parameter's
        // own range does the conversion: 0.5 becomes 0 dB.
        automate ("Master Gain (Pre)", knob.parameter.convertFrom0to1 (c.start));
        // Created after the automation, so the start value is not among the recorded events and
        // the counts belong to the action alone.
        ParameterRecorder recorder (knob.parameter);

        EXPECT_EQ (c.act (*this, knob), c.handled);

        // The tolerance is far below the finest step in the table, 0.0025, so a missed or doubled
        // step cannot slip through.
        EXPECT_NEAR (normalised ("Master Gain (Pre)"), c.expected, 1.0e-4f);
        EXPECT_EQ (recorder.count ("begin"), c.gestures);
        EXPECT_EQ (recorder.count ("end"), c.gestures);
        EXPECT_TRUE (valuesInsideGestures (recorder.events));
        // One knob serves all rows, so a gesture left open here would also spoil the counts of the
        // next row.
        EXPECT_FALSE (knob.isGestureOpen());
    }
}

TEST_F (RotaryTest, KnobDragFromZeroDecibelsReachesTwentyInOneGesture)
{
    auto& knob = bench.place (std::make_unique<vl::ui::Knob> (parameter ("Master Gain (Pre)"), "Input", vl::ui::palette::accent, true),
                              { 20, 20, 64, 64 });
    startDriving();
    // 0 dB is the middle of a range reaching 20 dB either way. The 100 px drag covers half of the
    // 200 px sweep, from 0.5 to 1.0, which is +20 dB.
    automate ("Master Gain (Pre)", 0.0f);
    ParameterRecorder recorder (knob.parameter);

    dragBy (knob, knobCentre, -100.0f);

    EXPECT_FLOAT_EQ (plain ("Master Gain (Pre)"), 20.0f);
    EXPECT_EQ (text ("Master Gain (Pre)"), "20");
    // The drag arrives as ten separate moves. A begin in front, an end at the back and exactly one
    // of each show that they were joined into a single gesture.
    EXPECT_EQ (recorder.events.front(), "begin");
    EXPECT_EQ (recorder.events.back(), "end");
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
}

TEST_F (RotaryTest, KnobDragsWriteUnsnappedWhileKeysStepSteppedParameters)
{
    auto& gain = bench.place (std::make_unique<vl::ui::Knob> (parameter ("Master Gain (Pre)"), "Input", vl::ui::palette::accent, true),
                              { 20, 20, 64, 64 });
    auto& downsample = bench.place (std::make_unique<vl::ui::Knob> (parameter ("Crush Downsample 1"), "Downsample",
                                                                    vl::ui::palette::crush, false),
                                    { 100, 20, 64, 64 });
    startDriving();

    // One pixel with Shift is 1/800: the host receives it as written, between the parameter's 0.1 dB steps.
    automate ("Master Gain (Pre)", 0.0f);
    ParameterRecorder gainRecorder (gain.parameter);
    dragBy (gain, knobCentre, -1.0f, shift);
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE (gainRecorder.values.empty());
    // The expected 0.50125 is 0.05 dB on the 40 dB range, halfway between two 0.1 dB steps. A
    // value snapped before being sent would differ from it.
    EXPECT_FLOAT_EQ (gainRecorder.values.back(), 0.5f + 1.0f / 800.0f);

    automate ("Crush Downsample 1", 20.0f);
    // The drag above was on the other knob, so focus is moved here explicitly before sending keys.
    downsample.grabKeyboardFocus();
    EXPECT_TRUE (driver->key (arrow (juce::KeyPress::upKey)));
    EXPECT_FLOAT_EQ (plain ("Crush Downsample 1"), 21.0f);
    // Shift cannot make the move finer than the parameter's whole step: Shift Down and Down
    // together go from 21 to 19, one unit each.
    EXPECT_TRUE (driver->key (arrow (juce::KeyPress::downKey, shift)));
    EXPECT_TRUE (driver->key (arrow (juce::KeyPress::downKey)));
    EXPECT_FLOAT_EQ (plain ("Crush Downsample 1"), 19.0f);
    // A wheel delta of 0.2 also moves a stepped parameter by one whole unit, from 19 back to 20.
    wheelAt (downsample, knobCentre, 0.2f);
    EXPECT_FLOAT_EQ (plain ("Crush Downsample 1"), 20.0f);
}

//==============================================================================
namespace
{
    // A 96-pixel dial: unit 1, centre (48, 48), cap radius 32.
    const juce::Point<float> dialCentre { 48.0f, 48.0f };
    // 40 px above the centre, so it lies outside the 32 px cap and picks the drive.
    const juce::Point<float> dialRim { 48.0f, 8.0f };

    struct DialCase
    {
        const char* name;
        // The level in dB that a control position of 1.0 stands for. It changes the scale of a cap
        // drag, not the limit of the level, which stays at +24 dB.
        int range;
        float startDrive;                                                // normalised
        float startLevel;                                                // dB
        std::function<bool (RotaryTest&, vl::ui::ConcentricDial&)> act;  // returns whether a key was handled
        float expectedDrive;                                             // normalised
        float expectedLevel;                                             // dB
        // Both counts are given in each row so that a case also proves the other parameter was
        // left alone.
        int driveGestures, levelGestures;
        bool handled = true;
    };

    auto dialDrag (juce::Point<float> from, float dy, juce::ModifierKeys mods = {})
    {
        // The start point decides which parameter the drag moves: dialCentre gives the level and
        // dialRim the drive.
        return [=] (RotaryTest& t, vl::ui::ConcentricDial& d) { t.dragBy (d, from, dy, mods); return true; };
    }

    auto dialWheel (juce::Point<float> at, float deltaY)
    {
        return [=] (RotaryTest& t, vl::ui::ConcentricDial& d) { t.wheelAt (d, at, deltaY); return true; };
    }

    auto dialKey (juce::KeyPress key)
    {
        // The pointer plays no part for keys. Alt selects the level and its absence the drive, as
        // the rows with and without Alt show.
        return [=] (RotaryTest& t, vl::ui::ConcentricDial&) { return t.driver->key (key); };
    }

    auto dialDoubleClick (juce::Point<float> at)
    {
        return [=] (RotaryTest& t, vl::ui::ConcentricDial& d) { t.doubleClickAt (d, at); return true; };
    }

    /** The level at a control position, as the dial maps it. */
    float levelAt (float position, int range) { return vl::ui::positionToLevel (position, range, 0.5f); }
}

TEST_F (RotaryTest, DialInputAgainstHostValuesAndGestures)
{
    // Level 0 dB sits at position 0.5 and the range at 1.0. With range 12, 150 px up adds 0.75 to
    // reach 1.25, which is 18 dB; Shift over 100 px reaches 0.625, which is 3 dB. The part is
    // picked at the press and kept, so a cap drag of 100 px leaves the cap and still moves the
    // level. The border rows start 32 and 31.875 px from the centre, on either side of 96 / 3, and
    // 20 px then moves the picked part by 0.1.
    const std::vector<DialCase> cases {
        { "rim drag 100 px up", 12, 0.5f, 0.0f, dialDrag (dialRim, -100.0f), 1.0f, 0.0f, 1, 0 },
        { "rim drag beyond the bottom stays at the bottom", 12, 0.5f, 0.0f, dialDrag (dialRim, 300.0f), 0.0f, 0.0f, 1, 0 },
        { "rim Shift drag 100 px up", 12, 0.5f, 0.0f, dialDrag (dialRim, -100.0f, shift), 0.625f, 0.0f, 1, 0 },
        { "cap drag 100 px up, range 12", 12, 0.5f, 0.0f, dialDrag (dialCentre, -100.0f), 0.5f, 12.0f, 0, 1 },
        { "cap drag 100 px up, range 3", 3, 0.5f, 0.0f, dialDrag (dialCentre, -100.0f), 0.5f, 3.0f, 0, 1 },
        { "cap drag 100 px up, range 24", 24, 0.5f, 0.0f, dialDrag (dialCentre, -100.0f), 0.5f, 24.0f, 0, 1 },
        { "cap drag continues past the range", 12, 0.5f, 0.0f, dialDrag (dialCentre, -150.0f), 0.5f, 18.0f, 0, 1 },
        { "cap drag stops at +24 dB", 6, 0.5f, 0.0f, dialDrag (dialCentre, -400.0f), 0.5f, 24.0f, 0, 1 },
        { "cap Shift drag 100 px up", 12, 0.5f, 0.0f, dialDrag (dialCentre, -100.0f, shift), 0.5f, 3.0f, 0, 1 },
        { "cap drag 50 px down", 12, 0.5f, 0.0f, dialDrag (dialCentre, 50.0f), 0.5f, levelAt (0.25f, 12), 0, 1 },
        { "cap drag beyond the bottom is silence", 12, 0.5f, 0.0f, dialDrag (dialCentre, 300.0f), 0.5f, -120.0f, 0, 1 },
        { "press at exactly a third of the size picks the drive", 12, 0.5f, 0.0f,
          dialDrag ({ 48.0f, 16.0f }, -20.0f), 0.6f, 0.0f, 1, 0 },
        { "press just inside a third of the size picks the level", 12, 0.5f, 0.0f,
          dialDrag ({ 48.0f, 16.125f }, -20.0f), 0.5f, levelAt (0.6f, 12), 0, 1 },
        { "Up raises the drive", 12, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::upKey)), 0.5125f, 0.0f, 1, 0 },
        { "Right raises the drive", 12, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::rightKey)), 0.5125f, 0.0f, 1, 0 },
        { "Shift Down lowers the drive finely", 12, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::downKey, shift)), 0.4975f, 0.0f, 1, 0 },
        { "Alt Up raises the level", 12, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::upKey, alt)), 0.5f, levelAt (0.5125f, 12), 0, 1 },
        { "Alt Left lowers the level", 12, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::leftKey, alt)), 0.5f, levelAt (0.4875f, 12), 0, 1 },
        { "Alt Shift Up raises the level finely", 24, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::upKey, alt + shift)),
          0.5f, levelAt (0.5025f, 24), 0, 1 },
        { "Alt Up at +24 dB stays there", 12, 0.5f, 24.0f, dialKey (arrow (juce::KeyPress::upKey, alt)), 0.5f, 24.0f, 0, 1 },
        { "Ctrl Up is not consumed", 12, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::upKey, ctrl)), 0.5f, 0.0f, 0, 0, false },
        { "Ctrl Alt Up is not consumed", 12, 0.5f, 0.0f, dialKey (arrow (juce::KeyPress::upKey, ctrl + alt)), 0.5f, 0.0f, 0, 0, false },
        { "another key is not consumed", 12, 0.5f, 0.0f, dialKey (juce::KeyPress ('a')), 0.5f, 0.0f, 0, 0, false },
        { "wheel up on the cap", 12, 0.5f, 0.0f, dialWheel (dialCentre, 0.2f), 0.5f, levelAt (0.5125f, 12), 0, 1 },
        { "wheel down on the cap", 12, 0.5f, 12.0f, dialWheel (dialCentre, -0.2f), 0.5f, levelAt (0.9875f, 12), 0, 1 },
        { "wheel with delta 0 on the rim nudges the drive down", 12, 0.5f, 0.0f, dialWheel (dialRim, 0.0f), 0.4875f, 0.0f, 1, 0 },
        // The two clicks are empty drags; the double-click resets the part under the pointer only.
        { "double-click on the rim resets only the drive", 12, 0.8f, 6.0f, dialDoubleClick (dialRim), 0.5f, 6.0f, 3, 0 },
        { "double-click on the cap resets only the level", 12, 0.8f, 6.0f, dialDoubleClick (dialCentre), 0.8f, 0.0f, 0, 3 },
    };

    // The band index is zero-based while the parameter names count from 1, so index 0 goes with
    // "Band Gain (Pre) 1".
    auto& dial = bench.place (std::make_unique<vl::ui::ConcentricDial> (parameter ("Band Gain (Pre) 1"), parameter ("Band Gain (Post) 1"), 0),
                              { 20, 20, 96, 96 });
    int range = 12;
    // Captured by reference, so assigning range inside the loop changes what this one dial uses
    // for each row.
    dial.levelRange = [&range] { return range; };
    startDriving();
    dial.grabKeyboardFocus();
    ASSERT_TRUE (dial.hasKeyboardFocus (false));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set before the action, because the dial needs the row's range to turn movement into a
        // level.
        range = c.range;
        // The drive start is normalised and needs converting; the level start is already in dB and
        // is passed as it is.
        automate ("Band Gain (Pre) 1", dial.parameter.convertFrom0to1 (c.startDrive));
        automate ("Band Gain (Post) 1", c.startLevel);
        // One recorder for each parameter, so an event on the wrong part of the dial shows up in
        // the other's count.
        ParameterRecorder driveRecorder (dial.parameter);
        ParameterRecorder levelRecorder (dial.levelParameter);

        EXPECT_EQ (c.act (*this, dial), c.handled);

        EXPECT_NEAR (normalised ("Band Gain (Pre) 1"), c.expectedDrive, 1.0e-4f);
        // Compared in dB, unlike the drive, because the expected levels are written in dB or come
        // from levelAt.
        EXPECT_NEAR (plain ("Band Gain (Post) 1"), c.expectedLevel, 0.01f);
        EXPECT_EQ (driveRecorder.count ("begin"), c.driveGestures);
        EXPECT_EQ (driveRecorder.count ("end"), c.driveGestures);
        EXPECT_EQ (levelRecorder.count ("begin"), c.levelGestures);
        EXPECT_EQ (levelRecorder.count ("end"), c.levelGestures);
        EXPECT_TRUE (valuesInsideGestures (driveRecorder.events));
        EXPECT_TRUE (valuesInsideGestures (levelRecorder.events));
        // No part may stay picked once the input has ended, whichever row ran.
        EXPECT_EQ (dial.getPickedParameter(), nullptr);
    }
}

TEST_F (RotaryTest, DialCapDragShowsTheLevelAsTheHostDoes)
{
    auto& dial = bench.place (std::make_unique<vl::ui::ConcentricDial> (parameter ("Band Gain (Pre) 1"), parameter ("Band Gain (Post) 1"), 0),
                              { 20, 20, 96, 96 });
    // Reads the processor's value at each call, so the change to 6 further down reaches the dial
    // without setting the function again.
    dial.levelRange = [this] { return processor.levelViewDb.load(); };
    startDriving();
    automate ("Band Gain (Post) 1", 0.0f);

    dragBy (dial, dialCentre, -100.0f);
    EXPECT_EQ (text ("Band Gain (Post) 1"), "+12.0 dB");
    EXPECT_FALSE (dial.isLevelAboveRange());

    processor.setLevelViewDb (6);
    // The level has not moved; only the range shrank below it.
    EXPECT_TRUE (dial.isLevelAboveRange());
    // At range 6, 12 dB is twice the range. Half the travel above 0.5 stands for one range, so the
    // position is 0.5 + 2 x 0.5 = 1.5, past the end of the scale at 1.0.
    EXPECT_FLOAT_EQ (dial.getLevelPosition(), 1.5f);

    // Without a range function the dial uses 12 dB.
    dial.levelRange = nullptr;
    EXPECT_EQ (dial.getLevelRange(), 12);
    automate ("Band Gain (Post) 1", 12.0f);
    EXPECT_FALSE (dial.isLevelAboveRange());
    // Together with the check at exactly 12 dB this fixes the comparison as strict: a level equal
    // to the range is not above it.
    automate ("Band Gain (Post) 1", 12.01f);
    EXPECT_TRUE (dial.isLevelAboveRange());
}

TEST_F (RotaryTest, DialPicksByDistanceFromTheCentre)
{
    vl::ui::ConcentricDial dial (parameter ("Band Gain (Pre) 2"), parameter ("Band Gain (Post) 2"), 1);
    // The sides differ on purpose. The longer one would give a border of 30 px instead of 23.33,
    // and the point tested at 70 / 3 would then fall on the cap.
    dial.setSize (70, 90);

    // A third of the smaller side (70 / 3) is the border; it belongs to the rim.
    const juce::Point<float> centre (35.0f, 45.0f);
    EXPECT_TRUE (dial.isOnCentreCap (centre));
    EXPECT_TRUE (dial.isOnCentreCap (centre.translated (23.3f, 0.0f)));
    EXPECT_FALSE (dial.isOnCentreCap (centre.translated (70.0f / 3.0f, 0.0f)));
    EXPECT_FALSE (dial.isOnCentreCap (centre.translated (0.0f, -30.0f)));

    // The dial was built with band index 1, so the title shows the number one higher.
    EXPECT_EQ (dial.getTitle(), "Band 2 drive");
    EXPECT_EQ (dial.getTooltip(), "");
}

//==============================================================================
TEST_F (RotaryTest, ControlsClosedMidDragLeaveOneUndoStepPerEdit)
{
    struct Case
    {
        const char* name;
        bool dial;
        juce::Point<float> at;
        // The parameter that a press at the given point must change, used to read the value
        // before, during and after the drag.
        const char* dragged;
    };

    const Case cases[] {
        { "dial cap", true, dialCentre, "Band Gain (Post) 1" },
        { "dial rim", true, dialRim, "Band Gain (Pre) 1" },
        { "knob", false, knobCentre, "Master Gain (Pre)" },
    };

    startDriving();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loadBasic();
        // Undo is counted to the end further down, so the history has to be empty at the start of
        // each case.
        ASSERT_FALSE (processor.editHistory.canUndo());
        const float draggedBefore = normalised (c.dragged);
        const float mixBefore = normalised ("Mix");

        // Owned here and not by the bench, so the test can destroy the control while the mouse
        // button is still down.
        std::unique_ptr<juce::Component> control;
        if (c.dial)
            control = std::make_unique<vl::ui::ConcentricDial> (parameter ("Band Gain (Pre) 1"), parameter ("Band Gain (Post) 1"), 0);
        else
            control = std::make_unique<vl::ui::Knob> (parameter ("Master Gain (Pre)"), "Input", vl::ui::palette::accent, true);

        control->setBounds (20, 20, c.dial ? 96 : 64, c.dial ? 96 : 64);
        bench.addAndMakeVisible (*control);

        driver->pause();
        const auto p = driver->pointIn (*control, c.at);
        // Sent step by step because dragBy would also release the button, and the control has to
        // disappear before that.
        driver->press (p);
        driver->drag (p.translated (0.0f, -10.0f));
        driver->drag (p.translated (0.0f, -20.0f));
        const float draggedTo = normalised (c.dragged);
        // If the drag had changed nothing, the undo checks below would compare equal values and
        // prove nothing.
        ASSERT_NE (draggedTo, draggedBefore);

        // The host closes the editor mid-drag; the release goes nowhere.
        control.reset();
        driver->release (p.translated (0.0f, -20.0f));

        // A second edit, on an unrelated parameter, shows whether the interrupted drag was closed
        // as a step of its own or would swallow what follows.
        edit ("Mix", 0.25f);

        // The first undo takes back Mix alone and leaves the dragged value where the drag stopped.
        ASSERT_TRUE (processor.editHistory.undo());
        EXPECT_FLOAT_EQ (normalised ("Mix"), mixBefore);
        EXPECT_FLOAT_EQ (normalised (c.dragged), draggedTo);
        // The second undo takes back the whole drag, both moves at once, to the value before the
        // press. With nothing left to undo after it, the history held exactly two steps.
        ASSERT_TRUE (processor.editHistory.undo());
        EXPECT_FLOAT_EQ (normalised (c.dragged), draggedBefore);
        EXPECT_FALSE (processor.editHistory.canUndo());
    }
}

TEST_F (RotaryTest, BuildingShowingAndClosingWriteNothing)
{
    // Recorders come before the controls here, unlike in the input tests, so that a write made
    // during construction is caught too.
    ParameterRecorder gain (parameter ("Master Gain (Pre)"));
    ParameterRecorder drive (parameter ("Band Gain (Pre) 3"));
    ParameterRecorder level (parameter ("Band Gain (Post) 3"));

    {
        // The inner scope ends before the checks, so destroying the driver, the bench and its
        // controls is part of what is recorded.
        ControlBench localBench (300, 120);
        localBench.place (std::make_unique<vl::ui::Knob> (parameter ("Master Gain (Pre)"), "Input", vl::ui::palette::accent, true),
                          { 10, 10, 64, 64 });
        localBench.place (std::make_unique<vl::ui::ConcentricDial> (parameter ("Band Gain (Pre) 3"), parameter ("Band Gain (Post) 3"), 2),
                          { 100, 10, 96, 96 });
        PeerDriver localDriver (localBench);
        // Painting and then running the message loop gives drawing code and delayed callbacks
        // their chance to write.
        testing_support::snapshot (localBench);
        testing_support::pumpMessages (50);
    }

    EXPECT_TRUE (gain.events.empty());
    EXPECT_TRUE (drive.events.empty());
    EXPECT_TRUE (level.events.empty());
}

//==============================================================================
namespace
{
    struct EditorKeysTest : testing_support::EditorFixture {};
}

TEST_F (EditorKeysTest, CtrlZOverAFocusedKnobOrDialReachesTheEditorsUndo)
{
    loadBasic();
    auto editor = openEditor();
    // Drives the editor itself and not the bench, so that keys travel through the editor's own
    // component tree.
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    // Local objects that the content only refers to; it does not own them.
    vl::ui::Knob knob (parameter ("Sat Mix"), "Sat Mix", vl::ui::palette::saturation, false);
    vl::ui::ConcentricDial dial (parameter ("Band Gain (Pre) 4"), parameter ("Band Gain (Post) 4"), 3);
    knob.setBounds (40, 80, 60, 60);
    dial.setBounds (120, 80, 70, 70);
    content.addAndMakeVisible (knob);
    content.addAndMakeVisible (dial);

    // Runs one edit and its undo on a control. The click and the focus come before the value is
    // read, so only the key step lies between before and the comparison.
    const auto undoneByCtrlZ = [&] (juce::Component& control, juce::KeyPress step, const char* id)
    {
        driver.pause();
        driver.click (driver.pointIn (control, { 2.0f, 2.0f }));
        control.grabKeyboardFocus();
        EXPECT_TRUE (control.hasKeyboardFocus (false));

        const float before = normalised (id);
        EXPECT_TRUE (driver.key (step));
        // Confirms that the step had an effect; otherwise the later equality would hold without
        // any undo.
        EXPECT_NE (normalised (id), before);

        // The control has no use for this key and leaves it to its parents, where the editor's
        // undo takes it.
        EXPECT_TRUE (driver.key (juce::KeyPress ('z', ctrl, 'z')));
        EXPECT_FLOAT_EQ (normalised (id), before);
        // Focus has to stay on the control, so that a user can go on with the arrow keys after
        // undoing.
        EXPECT_TRUE (control.hasKeyboardFocus (false));
    };

    // Starts at the middle, so that the Up step has room to raise the value.
    automate ("Sat Mix", 0.5f);
    undoneByCtrlZ (knob, arrow (juce::KeyPress::upKey), "Sat Mix");
    // The two dial calls cover both of its parameters: with Alt the key edits the level, without
    // it the drive.
    undoneByCtrlZ (dial, arrow (juce::KeyPress::upKey, alt), "Band Gain (Post) 4");
    undoneByCtrlZ (dial, arrow (juce::KeyPress::downKey), "Band Gain (Pre) 4");

    // Taken out while the editor still exists, since both controls are locals that live on after
    // it is closed.
    content.removeChildComponent (&knob);
    content.removeChildComponent (&dial);
    closeEditor (editor);
}

//==============================================================================
namespace
{
    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
    {
        // Finds the pixel that contains the point; the coordinates must already be multiplied by
        // the image's scale.
        return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }

    ::testing::AssertionResult isColour (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        // Each channel, alpha included, may differ by up to the tolerance, which leaves room for
        // rounding when colours are blended. One channel beyond it is enough to fail.
        const auto close = [&] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
        if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
            && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
    }

    // Lets the probes below be written in degrees, while pointOnCircle takes radians.
    float degrees (float d) { return juce::degreesToRadians (d); }
}

TEST_F (RotaryTest, KnobsAndDialsDrawTheirArcsInTheirColours)
{
    using vl::ui::pointOnCircle;
    namespace palette = vl::ui::palette;

    // Row 1: knobs of 64 px (track 3.5 px, radius 29.75): unipolar at 30 %, bipolar at +6 dB, hovered, small.
    auto& unipolar = bench.place (std::make_unique<vl::ui::Knob> (parameter ("Mix"), "Mix", palette::saturation, false), { 10, 10, 64, 64 });
    // The last argument makes the arc start at 12 o'clock instead of at the left end of the track.
    auto& bipolar = bench.place (std::make_unique<vl::ui::Knob> (parameter ("Master Gain (Pre)"), "Input", palette::accent, true), { 84, 10, 64, 64 });
    auto& hovered = bench.place (std::make_unique<vl::ui::Knob> (parameter ("Sat Mix"), "Sat Mix", palette::saturation, false), { 158, 10, 64, 64 });
    // Appears in the saved picture only; no pixel of this small knob is probed.
    bench.place (std::make_unique<vl::ui::Knob> (parameter ("MasterGain (Post)"), "Output", palette::accent, true), { 232, 18, 40, 40 });

    // Row 2: dials of 96 px (unit 1): level at 0 dB, level above the range with the over-range mark; a card-sized one.
    auto& atZero = bench.place (std::make_unique<vl::ui::ConcentricDial> (parameter ("Band Gain (Pre) 1"), parameter ("Band Gain (Post) 1"), 0),
                                { 10, 90, 96, 96 });
    auto& aboveRange = bench.place (std::make_unique<vl::ui::ConcentricDial> (parameter ("Band Gain (Pre) 3"), parameter ("Band Gain (Post) 3"), 2),
                                    { 116, 90, 96, 96 });
    bench.place (std::make_unique<vl::ui::ConcentricDial> (parameter ("Band Gain (Pre) 4"), parameter ("Band Gain (Post) 4"), 3),
                 { 230, 100, 70, 70 });

    // Set after the controls are built, so the picture also depends on them following changes that
    // come from the host.
    automate ("Mix", 0.3f);
    automate ("Master Gain (Pre)", 6.0f);
    automate ("Sat Mix", 0.6f);
    automate ("MasterGain (Post)", -8.0f);
    automate ("Band Gain (Pre) 1", 10.0f);
    automate ("Band Gain (Post) 1", 0.0f);
    automate ("Band Gain (Pre) 3", -6.0f);
    automate ("Band Gain (Post) 3", 18.0f);
    automate ("Band Gain (Pre) 4", 4.0f);
    automate ("Band Gain (Post) 4", -12.0f);
    // Set directly, as this test starts no driver that could hover the pointer over the knob.
    hovered.fade.hoverAmount = 1.0f;

    EXPECT_TRUE (testing_support::savePng (testing_support::snapshot (bench), "knobs-and-dials.png").existsAsFile());

    // Probed at three times the size, so thin strokes cover whole pixels.
    constexpr float scale = 3.0f;
    const auto image = testing_support::snapshot (bench, scale);
    testing_support::savePng (image, "knobs-and-dials-x3.png");

    // Turns a radius and an angle on a control into image pixels: its centre on the bench plus the
    // offset, all times the scale. Angle 0 is 12 o'clock and positive angles run clockwise.
    const auto at = [&] (juce::Component& c, float radius, float angleDegrees)
    {
        return pointOnCircle ((float) c.getX() + (float) c.getWidth() / 2.0f, (float) c.getY() + (float) c.getHeight() / 2.0f,
                              radius, degrees (angleDegrees)) * scale;
    };
    const juce::Colour knobTrack (0xff23272e);

    // Unipolar at 0.3: the value arc runs from -135 to -54 degrees, the track beyond it.
    EXPECT_TRUE (isColour (pixelAt (image, at (unipolar, 29.75f, -100.0f)), palette::saturation));
    EXPECT_TRUE (isColour (pixelAt (image, at (unipolar, 29.75f, 90.0f)), knobTrack));
    EXPECT_TRUE (isColour (pixelAt (image, at (unipolar, 29.75f, 0.0f)), knobTrack));

    // Bipolar at +6 dB (0.65): the arc from 12 o'clock to +40.5 degrees; the left half is bare track.
    EXPECT_TRUE (isColour (pixelAt (image, at (bipolar, 29.75f, 20.0f)), palette::accent));
    EXPECT_TRUE (isColour (pixelAt (image, at (bipolar, 29.75f, -70.0f)), knobTrack));

    // Hovered: the bare track is tinted by the knob's colour at 0.28 x 0.55.
    const auto tinted = knobTrack.overlaidWith (palette::saturation.withAlpha (0.28f * 0.55f));
    // At 0.6 the value arc ends at 0.6 x 270 - 135 = 27 degrees, so 110 degrees is bare track and
    // shows the tint alone.
    EXPECT_TRUE (isColour (pixelAt (image, at (hovered, 29.75f, 110.0f)), tinted));

    // Dial at 0 dB: drive +10 dB (0.75, to +67.5 degrees) in the band colour; the level arc is empty.
    const auto band1 = palette::bandColours[0];
    // The drive ring has radius 45 and the level ring 27. At 35 degrees the probe lies inside the
    // drive arc; at -90 degrees it is on the empty side.
    EXPECT_TRUE (isColour (pixelAt (image, at (atZero, 45.0f, 35.0f)), band1));
    EXPECT_TRUE (isColour (pixelAt (image, at (atZero, 45.0f, -90.0f)), knobTrack));
    // One probe on each side of 12 o'clock shows that a level of 0 dB draws no arc in either
    // direction.
    EXPECT_TRUE (isColour (pixelAt (image, at (atZero, 27.0f, 45.0f)), juce::Colour (0xff15171b)));
    EXPECT_TRUE (isColour (pixelAt (image, at (atZero, 27.0f, -45.0f)), juce::Colour (0xff15171b)));

    // Dial above its range: the level arc fills to +135 degrees in the light band colour, with the mark at its end.
    const auto band3 = palette::bandColours[2];
    // No range function was set, so the default of 12 dB applies and 18 dB is above it.
    EXPECT_TRUE (aboveRange.isLevelAboveRange());
    // A drive of -6 dB is 0.35, so its arc runs from -40.5 degrees up to 12 o'clock and covers
    // -20.
    EXPECT_TRUE (isColour (pixelAt (image, at (aboveRange, 45.0f, -20.0f)), band3));
    EXPECT_TRUE (isColour (pixelAt (image, at (aboveRange, 27.0f, 60.0f)), vl::ui::towardsWhite (band3, 0.45f)));
    // The mark uses a weaker lightening than the arc, 0.25 against 0.45, so this probe tells the
    // two apart.
    EXPECT_TRUE (isColour (pixelAt (image, at (aboveRange, 27.0f, 135.0f)), vl::ui::towardsWhite (band3, 0.25f)));
    EXPECT_FALSE (atZero.isLevelAboveRange());
}
