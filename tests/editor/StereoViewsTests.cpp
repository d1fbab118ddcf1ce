/*
 * Drives the stereo radar and the vertical stereo tracks with presses, drags, double-clicks and
 * keys sent through a window peer, then checks the parameter values, the recorded gesture events,
 * the undo history and the painted pixels. Starting values are set without a gesture, so whatever
 * stands in the edit history afterwards comes from the control under test. Points on the radar are
 * worked out from an independent copy of its geometry, so a change to the radar's layout has to be
 * repeated here. The drawing tests compare single pixels with colours blended by hand, and save
 * enlarged pictures for viewing by eye.
 */
#include <gtest/gtest.h>

#include "ControlProbes.h"
#include "EditorFixture.h"
#include "PeerDriver.h"
#include "ui/controls/RouteFan.h"
#include "ui/displays/StereoViews.h"
#include "ui/look/Palette.h"

using namespace vl::ui;
using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;

namespace
{
    // Opaque base colour of the radar's centre fan; the drawing tests blend it over the control
    // fill at the alpha expected for each state.
    const juce::Colour fanColour { 0xffeef1f4 };

    /** The radar's geometry as a user sees it: the centre near the bottom edge and the radius. */
    struct RadarGeometry
    {
        // Reads the component's current size once, so build it after the radar has been placed; a
        // later resize would leave the stored values stale.
        explicit RadarGeometry (const juce::Component& c)
        {
            const auto w = (float) c.getWidth();
            const auto h = (float) c.getHeight();
            // The tighter of the two fits wins, so the figure keeps its proportions. For the 149 x
            // 74 radar used here, the height gives 68 / 56 = 1.214 and the width 145 / 92 = 1.576,
            // so the scale is 1.214.
            scale = std::min ((h - 6.0f) / 56.0f, (w - 4.0f) / 92.0f);
            // With the scale at 1.214 the centre falls at (74.5, 63.7), and the radius becomes
            // 53.4 px.
            centre = { w / 2.0f, 3.0f + 50.0f * scale };
            radius = 44.0f * scale;
        }

        /** A point at the angle (degrees, clockwise from straight up) and distance from the centre. */
        juce::Point<float> at (float degrees, float distance) const
        {
            // Angles are counted from the vertical, which is why sine gives x and cosine gives y.
            // The minus sign is there because y grows downwards on screen: 0 degrees gives (0,
            // -distance) and 90 degrees gives (distance, 0).
            const float a = juce::degreesToRadians (degrees);
            return centre + juce::Point<float> (std::sin (a), -std::cos (a)) * distance;
        }

        float scale = 0.0f;
        juce::Point<float> centre;
        float radius = 0.0f;
    };

    // Adds shortcuts for band 1 to the processor fixture. The controls and the recorders are built
    // on the same parameter objects, so a test sees exactly what a control writes.
    struct StereoViewsTest : testing_support::ProcessorFixture
    {
        juce::RangedAudioParameter& width() { return parameter ("Width 1"); }
        juce::RangedAudioParameter& spread() { return parameter ("Spread 1"); }

        /** Sets a normalised value as automation does: no gesture, no undo step. */
        static void setNormalised (juce::RangedAudioParameter& p, float v) { p.setValueNotifyingHost (v); }

        // The bench takes over the radar and hands back a reference, which is valid only while the
        // radar exists there. The last constructor argument is the band's zero-based index.
        StereoRadar& placeRadar (ControlBench& bench)
        {
            // The band card's place for the radar: (24, 200, w - 48, 74) in a 197-px card.
            return bench.place (std::make_unique<StereoRadar> (width(), spread(), 0), { 24, 20, 149, 74 });
        }

        // The x position lets a test stand two tracks side by side, at 8 and 40, without
        // overlapping their 12 px width.
        StereoTrack& placeTrack (ControlBench& bench, juce::RangedAudioParameter& p, juce::Colour colour, int x = 8)
        {
            return bench.place (std::make_unique<StereoTrack> (p, "Band 1 spread", colour), { x, 20, 12, 74 });
        }

        /** A press, a drag in steps to dy pixels above, and a release, all through the peer. */
        static void dragUp (PeerDriver& driver, juce::Component& c, juce::Point<float> from, float dy,
                            juce::ModifierKeys mods = {})
        {
            // The modifiers are held for the whole scope, and are also passed with each event, so
            // that press, drag and release agree about Shift.
            const testing_support::HeldKeys held (mods);
            driver.pause();
            // The start is converted to the peer's coordinates once, and all later positions are
            // offsets from it. The drag therefore stays exact even when it runs far outside the
            // control, as the 200 px drags do.
            const auto start = driver.pointIn (c, from);
            driver.move (start, mods);
            driver.press (start, mods);
            // Four equal steps end exactly at dy: 40 px passes through 10, 20, 30 and 40. A
            // negative dy drags downwards. The release repeats the last position, so it adds no
            // movement.
            for (int i = 1; i <= 4; ++i)
                driver.drag (start - juce::Point<float> (0.0f, dy * (float) i / 4.0f), mods);
            driver.release (start - juce::Point<float> (0.0f, dy), mods);
        }
    };
}

//==============================================================================
TEST_F (StereoViewsTest, RadarGrabsWidthInsideTheFanAndSpreadOutsideIt)
{
    ControlBench bench (200, 120);
    auto& radar = placeRadar (bench);
    PeerDriver driver (bench);
    const RadarGeometry geometry (radar);

    // The fan grabs within W x 45 degrees + 6 degrees of straight up.
    const struct { float width, spread, degrees; bool grabsWidth; float dragUp, expected; } cases[] = {
        { 0.5f, 0.2f,   0.0f, true,   40.0f, 0.7f },
        { 0.5f, 0.2f,  25.0f, true,   40.0f, 0.7f },
        { 0.5f, 0.2f, -28.0f, true,  -40.0f, 0.3f },
        { 0.5f, 0.2f,  31.0f, false,  40.0f, 0.4f },
        { 0.5f, 0.2f, -60.0f, false,  40.0f, 0.4f },
        { 0.5f, 0.2f,  85.0f, false, -60.0f, 0.0f },
        { 0.0f, 0.0f,   5.0f, true,   40.0f, 0.2f },   // a fan drawn 1.5 degrees wide still grabs within 6
        { 0.0f, 0.0f,  -8.0f, false,  40.0f, 0.2f },   // spread 0: the wedge area raises the spread
        { 1.0f, 0.3f,  50.0f, true,  -20.0f, 0.9f },
        { 1.0f, 0.3f, -52.0f, false, 200.0f, 1.0f },
    };

    // The upward drags show a full range of 200 px: 40 px adds 40 / 200 = 0.2, taking 0.5 to 0.7.
    // At width 0.5 the fan's limit is 0.5 x 45 + 6 = 28.5 degrees, so -28 still takes the width
    // while 31 takes the spread. Two rows run past the ends: 0.2 - 0.3 stops at 0, and 0.3 + 1.0
    // stops at 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width << ", spread " << c.spread << ", angle " << c.degrees);
        setNormalised (width(), c.width);
        setNormalised (spread(), c.spread);
        // Created after the starting values are set, so those writes are not recorded and the
        // first event can be expected to be the gesture's begin.
        ParameterRecorder widthEvents (width()), spreadEvents (spread());

        // Pressing at 0.6 of the radius, about 32 px from the centre, keeps the point well inside
        // the half-circle at each tested angle.
        dragUp (driver, radar, geometry.at (c.degrees, geometry.radius * 0.6f), c.dragUp);

        auto& grabbed = c.grabsWidth ? widthEvents : spreadEvents;
        auto& other = c.grabsWidth ? spreadEvents : widthEvents;
        // Which part was grabbed can still be read after the release, whereas the active parameter
        // is cleared by it.
        EXPECT_EQ (radar.isWidthActive(), c.grabsWidth);
        EXPECT_EQ (radar.getActiveParameter(), nullptr);
        EXPECT_TRUE (other.events.empty());
        EXPECT_EQ (grabbed.count ("begin"), 1);
        EXPECT_EQ (grabbed.count ("end"), 1);
        // Has to stop the test when nothing was recorded, because front() and back() on an empty
        // vector are undefined.
        ASSERT_FALSE (grabbed.events.empty());
        EXPECT_EQ (grabbed.events.front(), "begin");
        EXPECT_EQ (grabbed.events.back(), "end");
        EXPECT_NEAR ((c.grabsWidth ? width() : spread()).getValue(), c.expected, 0.0011f);
        // The part that was not grabbed must keep its starting value; together with its empty
        // event list this shows that one drag never touches both parameters.
        EXPECT_FLOAT_EQ ((c.grabsWidth ? spread() : width()).getValue(), c.grabsWidth ? c.spread : c.width);
    }

    // Shift drags at a quarter of the speed: 200 px cover a quarter of the range.
    setNormalised (spread(), 0.0f);
    // At a quarter of the speed the 200 px count as 50, and 50 / 200 = 0.25. The width is still 1
    // from the last case, so the fan reaches 51 degrees and 70 lies safely in the wedge.
    dragUp (driver, radar, geometry.at (70.0f, geometry.radius * 0.6f), 200.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (spread().getValue(), 0.25f, 0.0011f);
}

TEST_F (StereoViewsTest, RadarDoubleClickResetsOnlyThePartUnderThePointer)
{
    ControlBench bench (200, 120);
    auto& radar = placeRadar (bench);
    PeerDriver driver (bench);
    const RadarGeometry geometry (radar);
    setNormalised (width(), 0.3f);
    setNormalised (spread(), 0.6f);
    // Confirms that the two starting values left no undo step; otherwise the counts below would
    // prove nothing.
    ASSERT_FALSE (processor.editHistory.canUndo());

    // At width 0.3 the fan grabs up to 0.3 x 45 + 6 = 19.5 degrees, so 0 degrees hits the fan and
    // -70 the left wedge.
    const auto fan = driver.pointIn (radar, geometry.at (0.0f, geometry.radius * 0.5f));
    const auto wedge = driver.pointIn (radar, geometry.at (-70.0f, geometry.radius * 0.5f));

    driver.doubleClick (fan);
    // The width resets to full while the spread, further down, resets to zero: each part returns
    // to its own parameter's default.
    EXPECT_FLOAT_EQ (width().getValue(), 1.0f);
    EXPECT_NEAR (spread().getValue(), 0.6f, 1e-6f);

    // One undo step brings the width back.
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (width().getValue(), 0.3f, 1e-6f);
    // The two clicks of a double-click each press and release the radar, yet only one step may
    // remain. An empty history after a single undo shows that the presses added none of their own.
    EXPECT_FALSE (processor.editHistory.canUndo());

    // The width is back at 0.3 here, so the second double-click meets the same fan limits as the
    // first, and -70 degrees is still in the wedge.
    driver.pause();
    driver.doubleClick (wedge);
    EXPECT_FLOAT_EQ (spread().getValue(), 0.0f);
    EXPECT_NEAR (width().getValue(), 0.3f, 1e-6f);
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (spread().getValue(), 0.6f, 1e-6f);
    EXPECT_FALSE (processor.editHistory.canUndo());

}

TEST_F (StereoViewsTest, RadarTakesNoFocusAndNoKeys)
{
    ControlBench bench (200, 120);
    auto& radar = placeRadar (bench);
    PeerDriver driver (bench);
    const RadarGeometry geometry (radar);
    ParameterRecorder widthEvents (width()), spreadEvents (spread());

    // A plain click in the fan, 10 px above the centre, would give the radar focus if it accepted
    // any; the keys that follow go through the peer to whatever holds the focus.
    driver.click (driver.pointIn (radar, geometry.at (0.0f, 10.0f)));
    EXPECT_FALSE (radar.hasKeyboardFocus (false));
    EXPECT_FALSE (driver.key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    // Only value events are ruled out. A click may still open and close a gesture without breaking
    // this test.
    EXPECT_EQ (widthEvents.count ("value"), 0);
    EXPECT_EQ (spreadEvents.count ("value"), 0);
}

//==============================================================================
TEST_F (StereoViewsTest, TrackCoversTheRangeIn160Pixels)
{
    ControlBench bench (100, 120);
    auto& track = placeTrack (bench, spread(), palette::bandColours[0]);
    PeerDriver driver (bench);

    const struct { float start, dragUp; bool shift; float expected; } cases[] = {
        { 0.0f,  160.0f, false, 1.0f },
        { 0.0f,   80.0f, false, 0.5f },
        { 0.5f, -160.0f, false, 0.0f },
        { 0.9f,   80.0f, false, 1.0f },   // limited to the range
        { 0.2f,  160.0f, true,  0.45f },  // Shift: a quarter of the range
    };

    // Each pixel is worth 1 / 160 of the range, so 80 px moves the value by 0.5. With Shift, 160
    // px gives 0.25 and takes 0.2 to 0.45. Dragging 0.5 down by a full range stops at 0, and 0.9 +
    // 0.5 stops at 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << ", drag " << c.dragUp << (c.shift ? " with Shift" : ""));
        setNormalised (spread(), c.start);
        ParameterRecorder events (spread());

        // The press lands in the middle of the track whatever the starting value is, and the
        // expected results start from the old value, so pressing must not make the value jump to
        // the pointer.
        dragUp (driver, track, { 6.0f, 37.0f }, c.dragUp, c.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());

        EXPECT_NEAR (spread().getValue(), c.expected, 0.0011f);
        EXPECT_EQ (events.count ("begin"), 1);
        EXPECT_EQ (events.count ("end"), 1);
        EXPECT_EQ (events.events.front(), "begin");
        EXPECT_EQ (events.events.back(), "end");
    }
}

TEST_F (StereoViewsTest, TrackDoubleClickResetsAsOneUndoStep)
{
    ControlBench bench (100, 120);
    auto& widthTrack = placeTrack (bench, width(), juce::Colour (0xffe9edf2), 8);
    auto& spreadTrack = placeTrack (bench, spread(), palette::bandColours[0], 40);
    PeerDriver driver (bench);

    setNormalised (width(), 0.2f);
    setNormalised (spread(), 0.4f);

    driver.doubleClick (driver.pointIn (widthTrack, { 6.0f, 40.0f }));
    EXPECT_FLOAT_EQ (width().getValue(), 1.0f);
    driver.pause();
    driver.doubleClick (driver.pointIn (spreadTrack, { 6.0f, 40.0f }));
    EXPECT_FLOAT_EQ (spread().getValue(), 0.0f);

    // Steps come back newest first: the first undo restores the spread and must leave the width at
    // its reset value, and only the second restores the width.
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (spread().getValue(), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ (width().getValue(), 1.0f);
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (width().getValue(), 0.2f, 1e-6f);
    // Two double-clicks on two tracks make exactly two steps, so nothing may be left after two
    // undos.
    EXPECT_FALSE (processor.editHistory.canUndo());
}

TEST_F (StereoViewsTest, TrackKeysStepTheValueAndLeaveCtrlKeysToTheEditor)
{
    ControlBench bench (100, 120);
    auto& widthTrack = placeTrack (bench, width(), juce::Colour (0xffe9edf2), 8);
    auto& spreadTrack = placeTrack (bench, spread(), palette::bandColours[0], 40);
    PeerDriver driver (bench);

    using KP = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    // A plain arrow moves by 0.01 and Shift by 0.002. The width can only hold whole percents, so
    // there a Shift step still moves by 0.01 instead of being rounded away. Alt changes nothing.
    // At the ends the key is still consumed, although the value cannot move further.
    const struct { bool onWidth; float start; KP key; bool consumed; float expected; } cases[] = {
        { false, 0.5f, KP (KP::upKey),               true,  0.51f },
        { false, 0.5f, KP (KP::downKey),             true,  0.49f },
        { false, 0.5f, KP (KP::upKey, shift, 0),     true,  0.502f },
        { false, 0.5f, KP (KP::downKey, shift, 0),   true,  0.498f },
        { false, 0.5f, KP (KP::upKey, alt, 0),       true,  0.51f },
        { false, 0.995f, KP (KP::upKey),             true,  1.0f },
        { false, 0.0f, KP (KP::downKey),             true,  0.0f },
        { true,  0.5f, KP (KP::upKey),               true,  0.51f },
        { true,  0.5f, KP (KP::upKey, shift, 0),     true,  0.51f },   // the width moves in steps of 1 %
        { true,  0.5f, KP (KP::downKey, shift, 0),   true,  0.49f },
        { true,  1.0f, KP (KP::upKey, shift, 0),     true,  1.0f },
        { false, 0.5f, KP (KP::upKey, ctrl, 0),      false, 0.5f },
        { false, 0.5f, KP (KP::downKey, ctrl, 0),    false, 0.5f },
        { false, 0.5f, KP ('z', ctrl, 0),            false, 0.5f },
        { false, 0.5f, KP (KP::leftKey),             false, 0.5f },
        { false, 0.5f, KP (KP::rightKey),            false, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.key.getTextDescription() << " from " << c.start);
        auto& track = c.onWidth ? widthTrack : spreadTrack;
        auto& p = c.onWidth ? width() : spread();
        setNormalised (p, c.start);
        // Keys reach only the focused component, and the cases switch between the two tracks, so
        // the focus is taken anew each time and confirmed before a key is sent.
        track.grabKeyboardFocus();
        ASSERT_TRUE (track.hasKeyboardFocus (false));
        ParameterRecorder events (p);

        // A result of false means the track let the key pass, which leaves shortcuts such as
        // Ctrl+Z to its parents.
        EXPECT_EQ (driver.key (c.key), c.consumed);
        EXPECT_NEAR (p.getValue(), c.expected, 1e-5f);
        // A consumed key makes a complete gesture of its own, even at a limit: Down at 0 still
        // records begin, value and end, though the value stays the same.
        if (c.consumed)
            EXPECT_EQ (events.events, (std::vector<std::string> { "begin", "value", "end" }));
        else
            EXPECT_TRUE (events.events.empty());
    }
}

TEST_F (StereoViewsTest, TrackLeavesTheWheelAlone)
{
    ControlBench bench (100, 120);
    auto& track = placeTrack (bench, spread(), palette::bandColours[0]);
    PeerDriver driver (bench);
    // Starting in the middle leaves room in both directions, so a reaction to either wheel turn
    // would show and could not be hidden by a limit.
    setNormalised (spread(), 0.5f);
    ParameterRecorder events (spread());

    driver.wheel (driver.pointIn (track, { 6.0f, 37.0f }), 0.2f);
    driver.wheel (driver.pointIn (track, { 6.0f, 37.0f }), -0.2f);

    EXPECT_TRUE (events.events.empty());
    EXPECT_FLOAT_EQ (spread().getValue(), 0.5f);
}

//==============================================================================
TEST_F (StereoViewsTest, ControlsClosedMidDragEndEveryGestureTheyOpened)
{
    enum Kind { radarFan, radarWedge, track, routeFan };
    // The id names the parameter the press is expected to grab; it selects both the recorder and
    // the value checked at the end.
    const struct { Kind kind; const char* id; } cases[] = {
        { radarFan, "Width 1" },
        { radarWedge, "Spread 1" },
        { track, "Spread 1" },
        { routeFan, "Crush Position 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The processor is shared by all the cases, so steps left by the previous one must go
        // before the undos are counted.
        processor.editHistory.clear();
        // Each starting value leaves room for an upward drag of 30 px: the radar takes the width
        // from 0.5 to 0.65 and the spread from 0.3 to 0.45, and the track takes the spread to
        // 0.4875. Mix starts at 1 so that its undo can be recognised.
        setNormalised (width(), 0.5f);
        setNormalised (spread(), 0.3f);
        setNormalised (parameter ("Crush Position 1"), 0.0f);
        setNormalised (parameter ("Mix"), 1.0f);
        auto& grabbed = parameter (c.id);
        const float before = grabbed.getValue();
        // Declared before the bench, so it outlives the control and also records what the control
        // sends while it is being destroyed.
        ParameterRecorder events (grabbed);

        ControlBench bench (200, 120);
        juce::Component* control = nullptr;
        juce::Point<float> pressAt;

        if (c.kind == radarFan || c.kind == radarWedge)
        {
            auto& radar = placeRadar (bench);
            const RadarGeometry geometry (radar);
            // At width 0.5 the fan ends at 28.5 degrees, so 0 presses the fan and 70 the right
            // wedge.
            pressAt = geometry.at (c.kind == radarFan ? 0.0f : 70.0f, geometry.radius * 0.6f);
            control = &radar;
        }
        else if (c.kind == track)
        {
            control = &placeTrack (bench, spread(), palette::bandColours[0]);
            pressAt = { 6.0f, 37.0f };
        }
        else
        {
            control = &bench.place (std::make_unique<RouteFan> (parameter ("Crush Position 1"), parameter ("Crush Target 1"),
                                                                parameter ("Crush On 1"), palette::crush, "Band 1 crush routing, on / off"),
                                    { 60, 30, 58, 58 });
            // Scales an offset of 12.75 by 58 / 35, which presses about 21 px above the centre of
            // the 58 px control, at y 7.9.
            pressAt = { 29.0f, 29.0f - 12.75f * 58.0f / 35.0f };
        }

        PeerDriver driver (bench);
        const auto start = driver.pointIn (*control, pressAt);
        driver.move (start);
        driver.press (start);
        driver.drag (start - juce::Point<float> (0.0f, 30.0f));
        // Read while the control still exists, to show later that closing keeps the dragged value
        // and does not roll it back.
        const float dragged = grabbed.getValue();
        EXPECT_NE (dragged, before);

        // The host closes the editor while the button is held.
        delete control;
        // This release comes after the control has gone, so it cannot be what ends the gesture;
        // the matching end has to come from the control's destruction.
        driver.release (start - juce::Point<float> (0.0f, 30.0f));

        EXPECT_EQ (events.count ("begin"), events.count ("end"));
        EXPECT_EQ (events.events.back(), "end");

        // The edit history is not left inside a gesture: the next edit is one step of its own.
        edit ("Mix", 0.25f);
        // Had the drag's gesture stayed open, the Mix edit would have been merged into it. Instead
        // the first undo restores Mix alone, with the dragged value still in place, and the second
        // undoes the drag.
        ASSERT_TRUE (processor.editHistory.undo());
        EXPECT_FLOAT_EQ (parameter ("Mix").getValue(), 1.0f);
        EXPECT_FLOAT_EQ (grabbed.getValue(), dragged);
        ASSERT_TRUE (processor.editHistory.undo());
        EXPECT_FLOAT_EQ (grabbed.getValue(), before);
        EXPECT_FALSE (processor.editHistory.canUndo());
    }
}

TEST_F (StereoViewsTest, TitlesAndDescriptionsForTheHelpTable)
{
    // The radar builds its title from the zero-based index, so 2 reads as band 3, while the track
    // shows the title it is given. No bench is needed, since nothing is painted or clicked.
    StereoRadar radar (parameter ("Width 3"), parameter ("Spread 3"), 2);
    EXPECT_EQ (radar.getTitle(), "Band 3 width and spread");
    EXPECT_EQ (radar.getDescription(), "Centre fan: width. Outer wedges: spread. Drag up or down; double-click resets.");
    EXPECT_TRUE (radar.getTooltip().isEmpty());
    // The radar stays out of keyboard focus while the track accepts it, so the keyboard reaches
    // width and spread through the tracks.
    EXPECT_FALSE (radar.getWantsKeyboardFocus());

    StereoTrack track (parameter ("Width 3"), "Band 3 width", juce::Colour (0xffe9edf2));
    EXPECT_EQ (track.getTitle(), "Band 3 width");
    EXPECT_EQ (track.getDescription(), "Drag up or down. Double-click resets.");
    EXPECT_TRUE (track.getTooltip().isEmpty());
    EXPECT_TRUE (track.getWantsKeyboardFocus());
    EXPECT_EQ (track.getMouseCursor(), juce::MouseCursor::UpDownResizeCursor);
    EXPECT_EQ (radar.getMouseCursor(), juce::MouseCursor::UpDownResizeCursor);
}

//==============================================================================
TEST_F (StereoViewsTest, RadarDrawsFanAndWedgesAtTheirAngles)
{
    ControlBench bench (200, 120);
    auto& radar = placeRadar (bench);
    PeerDriver driver (bench);
    const RadarGeometry geometry (radar);
    const auto band = palette::bandColours[0];
    const auto fill = palette::controlFill;
    // At the scale of 1.214 this is 26.7 px from the centre, a distance at which no arc line
    // covers the fills being probed.
    const float r = 22.0f * geometry.scale;   // between the scale's inner arcs

    // Converting to whole numbers cuts off the fraction: 10 degrees gives (79.1, 37.4), which
    // reads pixel (79, 37). It relies on pictures taken at scale 1; the enlarged ones are only
    // saved.
    const auto pixel = [&] (const juce::Image& image, float degrees)
    {
        const auto p = geometry.at (degrees, r).toInt();
        return image.getPixelAt (p.x, p.y);
    };

    // Width 0.5 (fan to 22.5 degrees) and spread 0.5 (wedges from 22.5 to 56.25 degrees).
    setNormalised (width(), 0.5f);
    // The wedge takes its share of the angle left between the fan's edge and the horizontal: 22.5
    // + 0.5 x (90 - 22.5) = 56.25 degrees. That puts 10 in the fan, 40 in the wedge and 70 on bare
    // fill.
    setNormalised (spread(), 0.5f);
    auto image = testing_support::snapshot (radar);
    testing_support::savePng (testing_support::snapshot (radar, 3.0f), "StereoRadar-half.png");
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 10.0f), fill.overlaidWith (fanColour.withAlpha (0.1f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, -10.0f), fill.overlaidWith (fanColour.withAlpha (0.1f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 40.0f), fill.overlaidWith (band.withAlpha (0.22f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, -40.0f), fill.overlaidWith (band.withAlpha (0.22f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 70.0f), fill));
    EXPECT_PIXEL (image, 140, 10, fill);                 // body, outside the half-circle
    EXPECT_PIXEL (image, 0, 40, palette::track);                   // outline

    // Pressed on a wedge: the wedges light up at once, the fan does not.
    const auto wedgePoint = driver.pointIn (radar, geometry.at (45.0f, r));
    driver.move (wedgePoint);
    driver.press (wedgePoint);
    // Taken while the button is still down. The press was on the right at 45 degrees, but the
    // probe is on the left at -40, which shows that both wedges light up together.
    image = testing_support::snapshot (radar);
    testing_support::savePng (testing_support::snapshot (radar, 3.0f), "StereoRadar-pressed-wedge.png");
    EXPECT_TRUE (testing_support::closeColour (pixel (image, -40.0f), fill.overlaidWith (band.withAlpha (0.4f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 10.0f), fill.overlaidWith (fanColour.withAlpha (0.1f))));
    driver.release (wedgePoint);

    // Pressed in the fan: the fan lights up.
    driver.pause();
    const auto fanPoint = driver.pointIn (radar, geometry.at (-5.0f, r));
    driver.move (fanPoint);
    driver.press (fanPoint);
    image = testing_support::snapshot (radar);
    testing_support::savePng (testing_support::snapshot (radar, 3.0f), "StereoRadar-pressed-fan.png");
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 10.0f), fill.overlaidWith (fanColour.withAlpha (0.22f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 40.0f), fill.overlaidWith (band.withAlpha (0.22f))));
    driver.release (fanPoint);

    // The pointer leaves and the fades run out on the fade's own clock.
    driver.move ({ 2.0f, 110.0f });
    // Moves the fade on by hand in five steps of 100, so the test does not have to wait for real
    // time. Without this the fills below could still be blended part of the way towards their
    // pressed or hovered look.
    for (int step = 1; step <= 5; ++step)
        radar.fade.advance (radar.fade.lastTime + 100.0);
    ASSERT_EQ (radar.fade.pressAmount, 0.0f);
    ASSERT_EQ (radar.fade.hoverAmount, 0.0f);

    // Width and spread at 0: both still drawn 1.5 degrees wide, nothing at 10 degrees.
    setNormalised (width(), 0.0f);
    setNormalised (spread(), 0.0f);
    image = testing_support::snapshot (radar);
    testing_support::savePng (testing_support::snapshot (radar, 3.0f), "StereoRadar-zero.png");
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 10.0f), fill));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, -10.0f), fill));

    // Full width and spread: the fan reaches 45 degrees and the wedges the horizontal.
    setNormalised (width(), 1.0f);
    setNormalised (spread(), 1.0f);
    image = testing_support::snapshot (radar);
    testing_support::savePng (testing_support::snapshot (radar, 3.0f), "StereoRadar-full.png");
    // 35 degrees lies inside the fan's 45, and 80 inside a wedge running from 45 to 45 + 1.0 x 45
    // = 90.
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 35.0f), fill.overlaidWith (fanColour.withAlpha (0.1f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 80.0f), fill.overlaidWith (band.withAlpha (0.22f))));
    EXPECT_TRUE (testing_support::closeColour (pixel (image, -80.0f), fill.overlaidWith (band.withAlpha (0.22f))));

    // Other bands draw in their own colour.
    StereoRadar band4 (parameter ("Width 4"), parameter ("Spread 4"), 3);
    // Takes the first radar's bounds because the pixel probe uses that radar's geometry; another
    // size would move the probed points off the wedge.
    band4.setBounds (radar.getBounds());
    setNormalised (parameter ("Width 4"), 0.5f);
    setNormalised (parameter ("Spread 4"), 0.5f);
    image = testing_support::snapshot (band4);
    testing_support::savePng (testing_support::snapshot (band4, 3.0f), "StereoRadar-band4.png");
    EXPECT_TRUE (testing_support::closeColour (pixel (image, 40.0f), fill.overlaidWith (palette::bandColours[3].withAlpha (0.22f))));
}

TEST_F (StereoViewsTest, TrackDrawsItsBarFromTheBottom)
{
    ControlBench bench (100, 120);
    auto& widthTrack = placeTrack (bench, width(), juce::Colour (0xffe9edf2), 8);
    auto& spreadTrack = placeTrack (bench, spread(), palette::bandColours[0], 40);
    PeerDriver driver (bench);
    const juce::Colour well { 0xff0b0d10 };
    const auto band = palette::bandColours[0];

    // Value 0.5 of a 74-px track: a bar 34 px long from y 37 to 71.
    setNormalised (spread(), 0.5f);
    // The bar runs in the 68 px between 3 px margins: 0.5 x 68 = 34, ending at 74 - 3 = 71 and so
    // starting at 37. Row 38 is just inside it and row 33 just above.
    auto image = testing_support::snapshot (spreadTrack);
    testing_support::savePng (testing_support::snapshot (spreadTrack, 4.0f), "StereoTrack-half.png");
    EXPECT_PIXEL (image, 6, 55, band);
    EXPECT_PIXEL (image, 6, 38, band);
    EXPECT_PIXEL (image, 2, 55, well.overlaidWith (band.withAlpha (0.18f)));   // glow beside the bar
    EXPECT_PIXEL (image, 6, 20, well);                                           // above the bar and its glow
    EXPECT_PIXEL (image, 6, 33, well);

    // Value 0: no bar at all.
    setNormalised (spread(), 0.0f);
    image = testing_support::snapshot (spreadTrack);
    testing_support::savePng (testing_support::snapshot (spreadTrack, 4.0f), "StereoTrack-zero.png");
    EXPECT_PIXEL (image, 6, 70, well);
    // At x 3, beside where a bar would stand, the plain well colour shows that the glow disappears
    // along with the bar.
    EXPECT_PIXEL (image, 3, 60, well);

    // Full width track in its light colour.
    setNormalised (width(), 1.0f);
    image = testing_support::snapshot (widthTrack);
    testing_support::savePng (testing_support::snapshot (widthTrack, 4.0f), "StereoTrack-width-full.png");
    // A full bar covers rows 3 to 71, so 4 and 68 probe it close to either end.
    EXPECT_PIXEL (image, 6, 4, juce::Colour (0xffe9edf2));
    EXPECT_PIXEL (image, 6, 68, juce::Colour (0xffe9edf2));

    // Pressed: the bar lightens by 1 / 1.2 and the glow strengthens.
    setNormalised (spread(), 0.5f);
    const auto p = driver.pointIn (spreadTrack, { 6.0f, 50.0f });
    driver.move (p);
    driver.press (p);
    image = testing_support::snapshot (spreadTrack);
    testing_support::savePng (testing_support::snapshot (spreadTrack, 4.0f), "StereoTrack-pressed.png");
    // Shrinks each channel's distance from white by 1.2: a channel of 135 lies 120 below 255, 120
    // / 1.2 = 100, and the result is 155. White itself stays unchanged.
    const auto light = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) / 1.2f); };
    EXPECT_PIXEL (image, 6, 55, juce::Colour (light (band.getRed()), light (band.getGreen()), light (band.getBlue())));
    EXPECT_PIXEL (image, 2, 55, well.overlaidWith (band.withAlpha (0.4f)));
    driver.release (p);

    // Keyboard focus from Tab draws the focus ring (probed at twice the size, where the line is whole).
    widthTrack.grabKeyboardFocus();
    // The focus starts on the width track so that Tab moves it on to the spread track; focus
    // gained from the keyboard is what brings up the ring.
    driver.key (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (spreadTrack.hasKeyboardFocus (false));
    image = testing_support::snapshot (spreadTrack, 2.0f);
    testing_support::savePng (testing_support::snapshot (spreadTrack, 4.0f), "StereoTrack-focused.png");
    // At twice the size the track is 24 x 148 px, so row 74 is half-way down, and columns 2 and 21
    // are mirror images on the left and right of the ring.
    EXPECT_PIXEL (image, 2, 74, palette::focus);
    EXPECT_PIXEL (image, 21, 74, palette::focus);
}

TEST_F (StereoViewsTest, BuildingShowingAndDestroyingWriteNothing)
{
    // Set up before any control exists and kept until after the last one is gone, so that events
    // from construction and destruction are recorded too.
    std::vector<std::unique_ptr<ParameterRecorder>> recorders;
    for (const char* id : { "Width 2", "Spread 2", "Chorus Position 2", "Chorus Target 2", "Chorus On 2" })
        recorders.push_back (std::make_unique<ParameterRecorder> (parameter (id)));

    {
        // The inner block destroys the driver, the bench and its controls before the counts are
        // checked; without it, whatever they send while closing would come too late to be seen.
        ControlBench bench (197, 80);
        bench.place (std::make_unique<StereoTrack> (parameter ("Width 2"), "Band 2 width", juce::Colour (0xffe9edf2)), { 8, 3, 12, 74 });
        bench.place (std::make_unique<StereoRadar> (parameter ("Width 2"), parameter ("Spread 2"), 1), { 24, 3, 149, 74 });
        bench.place (std::make_unique<StereoTrack> (parameter ("Spread 2"), "Band 2 spread", palette::bandColours[1]), { 177, 3, 12, 74 });
        bench.place (std::make_unique<RouteFan> (parameter ("Chorus Position 2"), parameter ("Chorus Target 2"),
                                                 parameter ("Chorus On 2"), palette::chorus, "Band 2 chorus routing, on / off"),
                     { 70, 10, 58, 58 });
        PeerDriver driver (bench);
        // The picture is thrown away: taking it makes each control paint itself, which must not
        // open a gesture either.
        testing_support::snapshot (bench);
        automate ("Width 2", 0.4f);
        automate ("Spread 2", 0.7f);
    }

    // Only gestures are counted, because the two automated changes move the values themselves.
    for (auto& r : recorders)
        EXPECT_EQ (r->count ("begin") + r->count ("end"), 0) << r->parameter.getName (100);
    EXPECT_FALSE (processor.editHistory.canUndo());
}

TEST_F (StereoViewsTest, StereoRowAsTheBandCardPlacesIt)
{
    // The band card's stereo row: width track, radar and spread track, band 3, in a 197-px card.
    ControlBench bench (197, 80);
    // The row fills the 197 px card with 8 px margins and 4 px gaps: the tracks cover 8 to 20 and
    // 177 to 189, the radar 24 to 173.
    auto& widthTrack = bench.place (std::make_unique<StereoTrack> (parameter ("Width 3"), "Band 3 width", juce::Colour (0xffe9edf2)),
                                    { 8, 3, 12, 74 });
    bench.place (std::make_unique<StereoRadar> (parameter ("Width 3"), parameter ("Spread 3"), 2), { 24, 3, 149, 74 });
    auto& spreadTrack = bench.place (std::make_unique<StereoTrack> (parameter ("Spread 3"), "Band 3 spread", palette::bandColours[2]),
                                     { 177, 3, 12, 74 });
    automate ("Width 3", 0.7f);
    automate ("Spread 3", 0.35f);

    const auto image = testing_support::snapshot (bench);
    testing_support::savePng (testing_support::snapshot (bench, 3.0f), "StereoRow-band3.png");

    // Each bar stands as high as its value: 0.7 and 0.35 of the 68 px between the track's ends.
    const auto barTop = [&] (const StereoTrack& track)
    {
        // The picture shows the whole bench, so the track's position within the bench is added to
        // reach its middle column.
        const int x = track.getX() + 6;
        for (int y = track.getY(); y < track.getBottom(); ++y)
            if (testing_support::closeColour (image.getPixelAt (x, y), track.colour))
                return y - track.getY();
        // No row matched the track's colour. The value is far from either expected height, so a
        // missing bar fails the checks below.
        return -1;
    };

    // 74 - 3 - 47.6 = 23.4 for the width and 74 - 3 - 23.8 = 47.2 for the spread. The tolerance of
    // 1 px covers tops that fall between two rows.
    EXPECT_NEAR (barTop (widthTrack), 74 - 3 - 0.7f * 68.0f, 1.0f);
    EXPECT_NEAR (barTop (spreadTrack), 74 - 3 - 0.35f * 68.0f, 1.0f);
}
