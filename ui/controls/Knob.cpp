/*
 * A drag is computed from its press, not step by step: mouseDown opens the gesture and stores the
 * pointer height and value, mouseDrag writes from those two, and mouseUp closes the gesture. The
 * wheel and the arrow keys go through nudgeValue instead. Changes return through the attachment as
 * a repaint, and paint reads the parameter itself, so no second copy of the value can drift.
 */
#include "ui/controls/Knob.h"

#include "ui/controls/EditorKeys.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"

namespace vl::ui
{
Knob::Knob (juce::RangedAudioParameter& parameterToEdit, const juce::String& title, juce::Colour arcColour, bool isBipolar)
    : ParameterHandle (parameterToEdit, title),
      colour (arcColour),
      bipolar (isBipolar),
      attachment (parameterToEdit, [this] (float) { repaint(); })
{
    setDescription ("Drag up or down. Shift for finer steps. Double-click resets.");
}

// The drag gesture is the handle's own, so the handle closes it when a knob goes mid-drag.
Knob::~Knob() = default;

//==============================================================================
void Knob::mouseDown (const juce::MouseEvent& e)
{
    beginGesture();
    dragStartY = e.position.y;
    dragStartValue = parameter.getValue();
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    // A drag whose press the knob never saw (a modal window held it) writes nothing.
    if (! isGestureOpen())
        return;

    // Y grows downwards, so moving up raises the value: from 0.5, 50 pixels up give 0.75, or
    // 0.5625 with Shift. Past an end the value stays clamped until the pointer comes back to the
    // matching height.
    const float value = dragStartValue + (dragStartY - e.position.y) * rotaryDragScale (e.mods);
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void Knob::mouseUp (const juce::MouseEvent&)
{
    // A release whose press was not seen has no gesture to close.
    if (! isGestureOpen())
        return;

    endGesture();
    repaint();
}

void Knob::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE calls this after the second click's mouseUp, so the drag gesture is already closed.
    resetToDefault();
}

void Knob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Momentum events arrive after the fingers have left the trackpad and would keep turning the
    // knob.
    if (wheel.isInertial)
        return;

    // Each event counts as one step of 1/80, however large its delta.
    nudgeValue (rotaryWheelStep (wheel));
}

juce::MouseCursor Knob::getMouseCursor()
{
    return juce::MouseCursor::UpDownResizeCursor;
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    // Ctrl keys belong to the editor (undo, redo).
    if (isEditorShortcut (key))
        return false;

    const int direction = rotaryKeyDirection (key);
    // Keys the knob does not use go on to the parent.
    if (direction == 0)
        return false;

    nudgeValue ((float) direction * rotaryKeyStep (key));
    return true;
}

//==============================================================================
void Knob::paint (juce::Graphics& g)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    const float m = std::min (width, height);
    const float cx = width / 2.0f, cy = height / 2.0f;
    const float thickness = m >= 56.0f ? 3.5f : (m >= 44.0f ? 3.0f : 2.5f);
    // Leaves half a pixel outside the stroke: for m = 60 the thickness is 3.5 and the radius
    // 27.75, so the outer edge lies at 29.5 of 30.
    const float radius = m / 2.0f - thickness / 2.0f - 0.5f;

    if (trackBounds != getLocalBounds())
    {
        trackBounds = getLocalBounds();
        track = arcPath (cx, cy, radius, rotaryAngle (0.0f), rotaryAngle (1.0f));
    }

    g.setColour (rotaryTrackColour);
    g.strokePath (track, arcStroke (thickness));

    const float highlight = fade.emphasis();
    if (highlight > 0.0f)
    {
        g.setColour (colour.withAlpha (0.28f * highlight));
        g.strokePath (track, arcStroke (thickness));
    }

    // The middle value 0.5 gives angle 0, which is where a bipolar arc starts, so there the arc
    // has no length.
    const float angle = rotaryAngle (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
    drawGlowArc (g, cx, cy, radius, bipolar ? 0.0f : rotaryAngle (0.0f), angle, colour, thickness, 0.6f + 0.4f * highlight);

    // For m = 60 the inset is 11.3 and the cap 37.4 wide. Very small knobs would give a negative
    // diameter, hence the clamp. The cap stays centred when width and height differ.
    const float inset = 0.13f * m + thickness;
    const float diameter = std::max (m - 2.0f * inset, 0.0f);
    const juce::Rectangle<float> cap ((width - m) / 2.0f + inset, (height - m) / 2.0f + inset, diameter, diameter);

    if (highlight > 0.0f)
    {
        // The halo is 2.5 pixels larger than the cap on each side and has to be drawn before the
        // body to lie under it.
        g.setColour (colour.withAlpha (0.22f * highlight));
        g.fillEllipse (cap.expanded (2.5f));
    }

    drawKnobBody (g, cap, angle, true, 2.0f, 0.09f, 0.22f);

    if (focusRing && hasKeyboardFocus (false))
    {
        const float ring = std::max (m - 2.0f, 0.0f);
        g.setColour (palette::focus);
        g.drawEllipse ((width - m) / 2.0f + 1.0f, (height - m) / 2.0f + 1.0f, ring, ring, 1.0f);
    }
}
}
