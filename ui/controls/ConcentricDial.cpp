/*
 * Edits two parameters from one dial: the distance from the centre decides whether a press, wheel
 * turn or double-click goes to the drive or the level, and for keys Alt decides. A press stores
 * its choice in the picked pointer, and the drag keeps to that parameter until the release, even
 * when the pointer crosses into the other part. The drive moves in normalised values, while the
 * level moves in control positions that are mapped to decibels with the current range. The
 * attachments only ask for a repaint; painting reads both parameters afresh.
 */
#include "ui/controls/ConcentricDial.h"

#include "ui/controls/EditorKeys.h"
#include "ui/controls/Knob.h"
#include "ui/controls/ParameterGesture.h"
#include "ui/controls/ValueFormat.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"

namespace vl::ui
{
namespace
{
    const juce::Colour levelTrackColour { 0xff15171b };
    const juce::Colour rimSurroundColour { 0xff121418 };

    constexpr int defaultLevelRange = 12;
    // Puts 0 dB halfway round the arc. Reading and writing the level must use the same figure, or
    // a drag would start with a jump.
    constexpr float levelZeroPosition = 0.5f;

    juce::Rectangle<float> square (float x, float y, float size)
    {
        return { x, y, size, size };
    }
}

ConcentricDial::ConcentricDial (juce::RangedAudioParameter& driveParameter, juce::RangedAudioParameter& levelParameterToEdit, int bandIndex)
    : ParameterHandle (driveParameter, "Band " + juce::String (bandIndex + 1) + " drive"),
      levelParameter (levelParameterToEdit),
      band (bandIndex),
      driveAttachment (driveParameter, [this] (float) { repaint(); }),
      levelAttachment (levelParameterToEdit, [this] (float) { repaint(); })
{
    setDescription ("Rim: drive. Centre cap: level. Drag up or down; double-click resets. Arrow keys change drive, Alt + arrow keys level.");
}

// A host may close the editor mid-drag: the handle ends the drive's gesture, the level's ends itself.
ConcentricDial::~ConcentricDial() = default;

//==============================================================================
int ConcentricDial::getLevelRange() const
{
    // Calling an empty std::function throws, so the default stands in until an owner sets one.
    return levelRange ? levelRange() : defaultLevelRange;
}

bool ConcentricDial::isOnCentreCap (juce::Point<float> point) const
{
    const juce::Point<float> centre ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    // The hit area is wider than the drawn cap so that it takes in the level's track. At 96 by 96
    // pixels it reaches 32 pixels from the centre, while the cap's radius is 18 and the track's
    // 27. A point at exactly 32 belongs to the rim.
    return point.getDistanceFrom (centre) < (float) std::min (getWidth(), getHeight()) / 3.0f;
}

float ConcentricDial::getLevelDecibels() const
{
    return plainValueOf (levelParameter);
}

float ConcentricDial::getLevelPosition() const
{
    return levelToPosition (getLevelDecibels(), getLevelRange(), levelZeroPosition);
}

void ConcentricDial::setLevelPosition (float position)
{
    sendPlainValue (levelParameter, positionToLevel (position, getLevelRange(), levelZeroPosition));
}

bool ConcentricDial::isLevelAboveRange() const
{
    // The small margin keeps rounding in a level set to the very top, such as 12 dB in a 12 dB
    // range, from counting as above it.
    return getLevelDecibels() > (float) getLevelRange() + 0.0001f;
}

//==============================================================================
juce::RangedAudioParameter& ConcentricDial::parameterAt (juce::Point<float> point)
{
    return isOnCentreCap (point) ? levelParameter : parameter;
}

void ConcentricDial::beginPickedGesture()
{
    // The drive's drag gesture goes through the handle's flag, so the handle's own writes
    // and its destructor know about it.
    if (picked == &parameter)
        beginGesture();
    else if (picked == &levelParameter)
        levelGesture.begin();
}

void ConcentricDial::endPickedGesture()
{
    // With nothing picked neither branch runs, so this may be called when no drag is open, as each
    // press does.
    if (picked == &parameter)
        endGesture();
    else if (picked == &levelParameter)
        levelGesture.end();

    // Later drag events are ignored until the next press. The draggingLevel flag keeps its value,
    // so the press highlight fades out on the part that was pressed.
    picked = nullptr;
}

void ConcentricDial::writeNormalised (juce::RangedAudioParameter& target, float normalised)
{
    // A wheel turn or key can arrive during a drag. Its write then joins the open gesture, because
    // a second begin on the same parameter would break the begin and end pairing that JUCE
    // expects.
    const bool heldByDrag = (&target == &parameter) ? gestureOpen : levelGesture.isOpen();
    if (heldByDrag)
    {
        target.setValueNotifyingHost (normalised);
        return;
    }

    target.beginChangeGesture();
    target.setValueNotifyingHost (normalised);
    target.endChangeGesture();
}

void ConcentricDial::stepParameter (juce::RangedAudioParameter& target, float step)
{
    // The level steps by position, not by decibels, and is bounded only at the bottom, so it can
    // pass the top of the shown range. The drive stays within 0 to 1.
    if (&target == &levelParameter)
        levelGesture.write (positionToLevel (std::max (getLevelPosition() + step, 0.0f), getLevelRange(), levelZeroPosition));
    else
        writeNormalised (parameter, juce::jlimit (0.0f, 1.0f, parameter.getValue() + step));
}

//==============================================================================
void ConcentricDial::mouseDown (const juce::MouseEvent& e)
{
    // A second press without a release (another pointer) closes the first drag's gesture.
    endPickedGesture();

    picked = &parameterAt (e.position);
    draggingLevel = picked == &levelParameter;
    beginPickedGesture();
    dragStartY = e.position.y;
    // Both start values are control positions, so one drag formula serves either parameter.
    dragStartValue = draggingLevel ? getLevelPosition() : parameter.getValue();
    repaint();
}

void ConcentricDial::mouseDrag (const juce::MouseEvent& e)
{
    if (picked == nullptr)
        return;

    // The value is worked out from the press each time, not added up from event to event. Screen y
    // grows downwards, so start minus current makes an upward drag positive: from 0.4, 20 pixels
    // up at a scale of 0.005 gives 0.5.
    const float value = dragStartValue + (dragStartY - e.position.y) * rotaryDragScale (e.mods);

    // No upper clamp on the level: the position mapping stops at +24 dB whatever the range.
    if (picked == &levelParameter)
        setLevelPosition (std::max (value, 0.0f));
    else
        parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void ConcentricDial::mouseUp (const juce::MouseEvent&)
{
    endPickedGesture();
    repaint();
}

void ConcentricDial::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto& target = parameterAt (e.position);
    // JUCE reports the double-click after the second release, when the press's own gesture has
    // ended, so this write normally opens and closes one of its own.
    writeNormalised (target, juce::jlimit (0.0f, 1.0f, target.getDefaultValue()));
}

void ConcentricDial::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Inertial events keep coming after the fingers have left the trackpad and would carry the
    // value on unasked.
    if (wheel.isInertial)
        return;

    stepParameter (parameterAt (e.position), rotaryWheelStep (wheel));
}

juce::MouseCursor ConcentricDial::getMouseCursor()
{
    return juce::MouseCursor::UpDownResizeCursor;
}

bool ConcentricDial::keyPressed (const juce::KeyPress& key)
{
    // Ctrl keys belong to the editor (undo, redo).
    if (isEditorShortcut (key))
        return false;

    const int direction = rotaryKeyDirection (key);
    if (direction == 0)
        return false;

    auto& target = key.getModifiers().isAltDown() ? levelParameter : parameter;
    stepParameter (target, (float) direction * rotaryKeyStep (key));
    return true;
}

//==============================================================================
void ConcentricDial::paint (juce::Graphics& g)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    const float m = std::min (width, height);
    // All sizes are laid out for a dial 96 units across and scaled by this unit. At 48 pixels it
    // is 0.5, so the rim track's radius of 45 becomes 22.5 pixels.
    const float u = m / 96.0f;
    const float cx = width / 2.0f, cy = height / 2.0f;
    const float left = (width - m) / 2.0f, top = (height - m) / 2.0f;
    // A band index outside 0 to 3 takes the nearest colour instead of reading past the table.
    const auto c = palette::bandColours[(size_t) juce::jlimit (0, 3, band)];
    const auto light = towardsWhite (c, 0.45f);

    if (trackBounds != getLocalBounds())
    {
        trackBounds = getLocalBounds();
        rimTrack = arcPath (cx, cy, 45.0f * u, rotaryAngle (0.0f), rotaryAngle (1.0f));
        levelTrack = arcPath (cx, cy, 27.0f * u, rotaryAngle (0.0f), rotaryAngle (1.0f));
    }

    const bool pointerNearCap = isOnCentreCap (fade.lastMousePosition);
    const float hover = 0.55f * smoothStep (fade.hoverAmount);
    const float press = smoothStep (fade.pressAmount);
    // Hover lights the part under the pointer, press the part that was picked, and the stronger
    // one wins. With the level held and the pointer out on the rim, a hover of 0.55 and a press of
    // 1 give the rim 0.55 and the cap 1.
    const float rimHighlight = std::max (pointerNearCap ? 0.0f : hover, draggingLevel ? 0.0f : press);
    const float capHighlight = std::max (pointerNearCap ? hover : 0.0f, draggingLevel ? press : 0.0f);

    // Rim: track, drive arc, disc.
    g.setColour (rotaryTrackColour);
    g.strokePath (rimTrack, arcStroke (4.5f * u));
    if (rimHighlight > 0.0f)
    {
        g.setColour (c.withAlpha (0.1f * rimHighlight));
        g.strokePath (rimTrack, arcStroke (10.0f * u));
        g.setColour (c.withAlpha (0.3f * rimHighlight));
        g.strokePath (rimTrack, arcStroke (4.5f * u));
    }

    const float driveAngle = rotaryAngle (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
    drawGlowArc (g, cx, cy, 45.0f * u, 0.0f, driveAngle, c, 4.5f * u, 0.6f + 0.4f * rimHighlight);

    const auto rimDisc = square (left + 11.0f * u, top + 11.0f * u, std::max (m - 22.0f * u, 0.0f));
    if (rimHighlight > 0.0f)
    {
        // Drawn before the opaque surround, which covers the inner 4 units and leaves a glowing
        // ring 2.5 units wide.
        g.setColour (c.withAlpha (0.22f * rimHighlight));
        g.fillEllipse (rimDisc.expanded (6.5f * u));
    }
    g.setColour (rimSurroundColour);
    g.fillEllipse (rimDisc.expanded (4.0f * u));
    drawKnobBody (g, rimDisc, driveAngle, false, 3.0f * u, 0.02f, 0.09f);

    // Level: track, arc from the 0 dB point, over-range mark.
    g.setColour (levelTrackColour);
    g.strokePath (levelTrack, arcStroke (5.5f * u));
    if (capHighlight > 0.0f)
    {
        g.setColour (light.withAlpha (0.32f * capHighlight));
        g.strokePath (levelTrack, arcStroke (5.5f * u));
    }

    // The position goes above 1 when the level is beyond the range. The arc then stops at its end,
    // and the mark below shows that there is more.
    const float levelAngle = rotaryAngle (juce::jlimit (0.0f, 1.0f, getLevelPosition()));
    drawGlowArc (g, cx, cy, 27.0f * u, 0.0f, levelAngle, light, 2.4f * u, 0.5f + 0.5f * capHighlight);

    if (isLevelAboveRange())
    {
        const auto mark = pointOnCircle (cx, cy, 27.0f * u, rotaryAngle (1.0f));
        g.setColour (c.withAlpha ((juce::uint8) 89));
        g.fillEllipse (juce::Rectangle<float> (9.0f * u, 9.0f * u).withCentre (mark));
        g.setColour (towardsWhite (c, 0.25f));
        g.fillEllipse (juce::Rectangle<float> (5.0f * u, 5.0f * u).withCentre (mark));
    }

    // Centre cap.
    const auto cap = square (left + 30.0f * u, top + 30.0f * u, std::max (m - 60.0f * u, 0.0f));
    if (capHighlight > 0.0f)
    {
        g.setColour (light.withAlpha (0.3f * capHighlight));
        g.fillEllipse (cap.expanded (3.0f * u));
    }
    // The cap comes last of the dial's parts so that it lies on top of the rim's knob body and its
    // own glow.
    drawKnobBody (g, cap, levelAngle, true, 2.0f * u, 0.09f, 0.26f);

    if (focusRing && hasKeyboardFocus (false))
    {
        g.setColour (palette::focus);
        g.drawEllipse (left + 0.5f, top + 0.5f, std::max (m - 1.0f, 0.0f), std::max (m - 1.0f, 0.0f), 1.0f);
    }
}
}
