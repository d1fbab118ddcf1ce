/*
 * Exercises a control bound to one processor parameter, from plain writes to drags, wheel steps,
 * keyboard focus and the hover fade. A test makes handles on parameters of the fixture's
 * processor, acts by direct calls or by events sent through the peer, then checks the handle's
 * state and, in several tests, the notices a recorder took from the same parameter. Setup order
 * matters: a recorder hears just what follows its creation, and a driver must be gone before the
 * component it drives.
 */
#include <gtest/gtest.h>

#include "core/VorlithAudioProcessor.h"
#include "PeerDriver.h"
#include "ui/controls/ParameterHandle.h"

using testing_support::ParameterRecorder;
using testing_support::PeerDriver;

namespace
{
    /** A minimal drag control: a gesture from press to release, values written on drag. */
    struct DragHandle : vl::ui::ParameterHandle
    {
        using ParameterHandle::ParameterHandle;

        void mouseDown (const juce::MouseEvent&) override { beginGesture(); }
        // The value depends on the distance from the press, not on the value before it: 50 px to
        // the right writes 0.5. A leftward drag asks for a negative value and leaves the limiting
        // to setValue.
        void mouseDrag (const juce::MouseEvent& e) override { setValue ((float) e.getDistanceFromDragStartX() / 100.0f); }
        void mouseUp (const juce::MouseEvent&) override { endGesture(); }
    };

    struct ParameterHandleTest : ::testing::Test
    {
        // The id has to exist, because the looked-up pointer is dereferenced without a check.
        juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

        // Google Test builds a new fixture for each test, so values and undo history do not carry
        // over.
        VorlithAudioProcessor processor;
    };

    using Events = std::vector<std::string>;
}

TEST_F (ParameterHandleTest, ASingleWriteIsOneCompleteGesture)
{
    vl::ui::ParameterHandle handle (parameter ("Mix"), "Mix");
    ParameterRecorder recorder (handle.parameter);

    handle.setValue (0.25f);

    EXPECT_EQ (recorder.events, (Events { "begin", "value", "end" }));
    EXPECT_FLOAT_EQ (handle.getValue(), 0.25f);
    EXPECT_FALSE (handle.isGestureOpen());
}

TEST_F (ParameterHandleTest, WritesInsideAGestureOnlyChangeTheValue)
{
    vl::ui::ParameterHandle handle (parameter ("Mix"), "Mix");
    ParameterRecorder recorder (handle.parameter);

    handle.beginGesture();
    handle.setValue (0.2f);
    handle.setValue (0.3f);
    // A second begin and end inside the open gesture add nothing to the record, and the parameter
    // hears a single "end".
    handle.beginGesture();
    handle.endGesture();
    handle.endGesture();

    EXPECT_EQ (recorder.events, (Events { "begin", "value", "value", "end" }));
}

TEST_F (ParameterHandleTest, WritesAreConstrainedSnappedAndClamped)
{
    vl::ui::ParameterHandle mix (parameter ("Mix"), "Mix");
    mix.setValue (5.0f);
    EXPECT_FLOAT_EQ (mix.getValue(), 1.0f);
    mix.setValue (-1.0f);
    EXPECT_FLOAT_EQ (mix.getValue(), 0.0f);

    vl::ui::ParameterHandle oversampling (parameter ("Oversampling"), "Oversampling");
    oversampling.setValue (1.4f);
    EXPECT_FLOAT_EQ (oversampling.getValue(), 1.0f);

    // 0.9 lies inside the parameter's own range, so only the constraint can bring it down to 0.5.
    mix.constraint = [] (float v) { return std::min (v, 0.5f); };
    mix.setValue (0.9f);
    EXPECT_FLOAT_EQ (mix.getValue(), 0.5f);
}

TEST_F (ParameterHandleTest, NudgeStepsSteppedParametersByOneStep)
{
    vl::ui::ParameterHandle oversampling (parameter ("Oversampling"), "Oversampling");
    ParameterRecorder recorder (oversampling.parameter);

    oversampling.nudgeValue (0.0125f);
    EXPECT_FLOAT_EQ (oversampling.getValue(), 1.0f);
    oversampling.nudgeValue (0.0125f);
    // The third upward nudge finds the value already at the top step, 2, and leaves it there. It
    // still counts as a gesture, which is why four nudges give four begins and four ends.
    oversampling.nudgeValue (0.0125f);
    EXPECT_FLOAT_EQ (oversampling.getValue(), 2.0f);
    oversampling.nudgeValue (-0.0025f);
    EXPECT_FLOAT_EQ (oversampling.getValue(), 1.0f);
    EXPECT_EQ (recorder.count ("begin"), 4);
    EXPECT_EQ (recorder.count ("end"), 4);

    vl::ui::ParameterHandle mix (parameter ("Mix"), "Mix");
    mix.setValue (0.5f);
    mix.nudgeValue (0.0125f);
    // The exact sum is 0.5125; the tolerance also accepts it rounded to 0.512 or 0.513.
    EXPECT_NEAR (mix.getValue(), 0.513f, 0.0011f);
}

TEST_F (ParameterHandleTest, ToggleAndReset)
{
    vl::ui::ParameterHandle limiter (parameter ("Limiter"), "Limiter");
    // Written past the handle, straight to the parameter, at the exact midpoint. The toggle has to
    // take this as on and go to 0.
    limiter.parameter.setValueNotifyingHost (0.5f);
    limiter.toggleValue();
    EXPECT_FLOAT_EQ (limiter.getValue(), 0.0f);
    limiter.toggleValue();
    EXPECT_FLOAT_EQ (limiter.getValue(), 1.0f);

    vl::ui::ParameterHandle mix (parameter ("Mix"), "Mix");
    mix.setValue (0.2f);
    mix.resetToDefault();
    EXPECT_FLOAT_EQ (mix.getValue(), 1.0f);
}

TEST_F (ParameterHandleTest, ADragThroughThePeerIsOneGesture)
{
    DragHandle handle (parameter ("Mix"), "Mix");
    handle.setBounds (0, 0, 200, 40);
    PeerDriver driver (handle);
    // Set before the recorder exists, so this write's own gesture is not counted with the drag's.
    handle.setValue (0.0f);
    ParameterRecorder recorder (handle.parameter);

    driver.move ({ 10, 20 });
    driver.press ({ 10, 20 });
    // The press was at x = 10, so these moves are 10 to 50 px away from it and write 0.1 to 0.5.
    for (int x = 20; x <= 60; x += 10)
        driver.drag ({ (float) x, 20 });
    driver.release ({ 60, 20 });

    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
    EXPECT_EQ (recorder.events.front(), "begin");
    EXPECT_EQ (recorder.events.back(), "end");
    EXPECT_NEAR (handle.getValue(), 0.5f, 0.001f);
}

TEST_F (ParameterHandleTest, DoubleClickAndWheelArriveAsSingleGestures)
{
    struct ResettingHandle : vl::ui::ParameterHandle
    {
        using ParameterHandle::ParameterHandle;
        void mouseDoubleClick (const juce::MouseEvent&) override { resetToDefault(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
        {
            // Only the wheel's direction matters: a delta of 0.2 still moves the value by 1/80,
            // from 0.5 to 0.5125.
            nudgeValue (wheel.deltaY > 0.0f ? 1.0f / 80.0f : -1.0f / 80.0f);
        }
    } handle (parameter ("Mix"), "Mix");

    handle.setBounds (0, 0, 100, 40);
    PeerDriver driver (handle);
    handle.setValue (0.5f);
    ParameterRecorder recorder (handle.parameter);

    driver.wheel ({ 50, 20 }, 0.2f);
    EXPECT_NEAR (handle.getValue(), 0.5125f, 0.0011f);
    EXPECT_EQ (recorder.events, (Events { "begin", "value", "end" }));

    driver.pause();
    // The driver stamps its events 20 ms apart, so the two presses are 60 ms apart and count as a
    // double click.
    driver.doubleClick ({ 50, 20 });
    EXPECT_FLOAT_EQ (handle.getValue(), 1.0f);
    EXPECT_EQ (recorder.count ("begin"), 2);
    EXPECT_EQ (recorder.count ("end"), 2);
}

TEST_F (ParameterHandleTest, AHandleClosedMidDragEndsItsGesture)
{
    auto& mix = parameter ("Mix");
    ParameterRecorder recorder (mix);
    {
        DragHandle handle (mix, "Mix");
        handle.setBounds (0, 0, 200, 40);
        // No release follows. At the end of the block the driver goes first and takes the handle
        // off the desktop, then the handle is destroyed with its gesture still open.
        PeerDriver driver (handle);
        driver.press ({ 10, 20 });
        driver.drag ({ 30, 20 });
        EXPECT_TRUE (handle.isGestureOpen());
        EXPECT_FALSE (processor.editHistory.canUndo());
    }

    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
    EXPECT_EQ (recorder.events.back(), "end");

    // The edit history saw the gesture end: the drag is one undo step.
    EXPECT_TRUE (processor.editHistory.canUndo());
    // The drag of 20 px had written 0.2; one undo goes back to the value from before the press.
    processor.editHistory.undo();
    EXPECT_FLOAT_EQ (mix.getValue(), 1.0f);
}

TEST_F (ParameterHandleTest, FocusRingOnlyForTabFocus)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 100);
    vl::ui::ParameterHandle first (parameter ("Mix"), "Mix");
    vl::ui::ParameterHandle second (parameter ("Limiter"), "Limiter");
    first.setBounds (0, 0, 100, 100);
    second.setBounds (100, 0, 100, 100);
    parent.addAndMakeVisible (first);
    parent.addAndMakeVisible (second);
    PeerDriver driver (parent);

    first.grabKeyboardFocus();
    ASSERT_TRUE (first.hasKeyboardFocus (false));
    EXPECT_FALSE (first.showsFocusRing());

    // Tab sent to the peer moves the focus on to the sibling, and focus gained this way shows the
    // ring, unlike the direct grab above.
    driver.key (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (second.hasKeyboardFocus (false));
    EXPECT_TRUE (second.showsFocusRing());

    first.grabKeyboardFocus();
    EXPECT_FALSE (second.showsFocusRing());
}

TEST_F (ParameterHandleTest, HoverFadeTimingAndRelease)
{
    juce::Component parent;
    parent.setBounds (0, 0, 300, 100);
    vl::ui::ParameterHandle handle (parameter ("Mix"), "Mix");
    handle.setBounds (0, 0, 100, 100);
    parent.addAndMakeVisible (handle);
    PeerDriver driver (parent);

    driver.move ({ 50, 50 });
    ASSERT_TRUE (handle.fade.hovered);
    const double start = handle.fade.lastTime;
    handle.fade.advance (start + 60.0);
    // Half way after 60 ms.
    EXPECT_NEAR (handle.fade.hoverAmount, 0.5f, 1e-4f);

    // A stall advances the fade by at most 0.1 s.
    handle.fade.advance (start + 560.0);
    EXPECT_NEAR (handle.fade.hoverAmount, 1.0f, 1e-4f);

    driver.move ({ 250, 50 });
    EXPECT_FALSE (handle.fade.hovered);
    const double left = handle.fade.lastTime;
    // Two steps of 100 ms, since a single long one would be cut to the 0.1 s limit.
    handle.fade.advance (left + 100.0);
    handle.fade.advance (left + 200.0);
    EXPECT_NEAR (handle.fade.hoverAmount, 0.0f, 1e-4f);

    // Pressed inside, released outside: no hover; released inside: hovered.
    driver.move ({ 50, 50 });
    driver.press ({ 50, 50 });
    EXPECT_FLOAT_EQ (handle.fade.pressAmount, 1.0f);
    // While the button is held, the pressed handle keeps receiving the mouse events even outside
    // its bounds.
    driver.drag ({ 250, 50 });
    driver.release ({ 250, 50 });
    EXPECT_FALSE (handle.fade.hovered);

    driver.move ({ 50, 50 });
    driver.press ({ 50, 50 });
    driver.release ({ 50, 50 });
    EXPECT_TRUE (handle.fade.hovered);
}
