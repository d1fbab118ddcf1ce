/*
 * Implements the draggable controls that sit on the frequency plot, with the cached text drawing
 * two of them share. A press opens a parameter gesture and records where pointer and value stood,
 * a drag computes the new value from that starting point through the PlotArea, and the release
 * closes the gesture. Arrow keys and double-clicks change the same parameters without using the
 * recorded drag state. The handles keep a plain pointer to the plot, so it has to outlive them,
 * and a change of its size takes effect at their next event.
 */
#include "ui/displays/DisplayHandles.h"

#include "ui/controls/EditorKeys.h"
#include "ui/controls/ValueFormat.h"
#include "ui/look/ColourShades.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    /** The pointer in the display's coordinates: the handle moves under a drag at the display's next
        layout, so positions relative to the handle itself would jump. */
    juce::Point<float> pointerInDisplay (const juce::MouseEvent& e)
    {
        if (auto* parent = e.eventComponent != nullptr ? e.eventComponent->getParentComponent() : nullptr)
            return e.getEventRelativeTo (parent).position;

        // Without a parent there is no display to measure in, so the handle's own coordinates are
        // used.
        return e.position;
    }

    // The false asks about the handle itself: focus held by a child component does not light the
    // ring.
    bool showsRing (const ParameterHandle& handle)
    {
        return handle.showsFocusRing() && handle.hasKeyboardFocus (false);
    }

    // Split 0 is the low cut, so the crossovers need no offset: index 1 is titled "Crossover 1"
    // and index 3 "Crossover 3".
    juce::String splitTitle (int index)
    {
        if (index == 0)
            return "Low cut";

        if (index == 4)
            return "High cut";

        return "Crossover " + juce::String (index);
    }
}

void HandleLabel::draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    // The flag forces the first layout even when the text and area equal the default-constructed
    // ones.
    if (! laidOut || text != laidOutText || area != laidOutArea)
    {
        // The line is laid out at the origin, measured, then moved as a whole. With a 62 by 20
        // area the centre is (31, 10); glyphs whose box is centred at (15, -4) move by (16, 14).
        // The count of -1 means the whole arrangement.
        glyphs.clear();
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        const auto box = glyphs.getBoundingBox (0, -1, true);
        const auto offset = area.getCentre() - box.getCentre();
        glyphs.moveRangeOfGlyphs (0, -1, offset.x, offset.y);
        laidOutText = text;
        laidOutArea = area;
        laidOut = true;
    }

    glyphs.draw (g);
}

//==============================================================================
SplitHandle::SplitHandle (juce::RangedAudioParameter& frequencyParameter, int splitIndex, const PlotArea& plotToUse)
    : ParameterHandle (frequencyParameter, splitTitle (splitIndex)),
      index (splitIndex),
      plot (&plotToUse),
      label (monoFont (11.0f))
{
    setDescription ("Drag or use the arrow keys. Double-click resets.");
    setSize (62, 20);
}

SplitHandle::~SplitHandle() = default;

void SplitHandle::mouseDown (const juce::MouseEvent& e)
{
    // The offset is kept for the whole drag. With the split at x = 200 and a press at 206 it is 6,
    // so dragging the pointer to 250 puts the split at 244.
    beginGesture();
    grabOffset = pointerInDisplay (e).x - plot->frequencyToX (getValue());
}

void SplitHandle::mouseDrag (const juce::MouseEvent& e)
{
    // A drag without an open gesture is ignored, so the value cannot change outside the begin and
    // end the host is told about.
    if (! isGestureOpen())
        return;

    setValue (plot->xToFrequency (pointerInDisplay (e).x - grabOffset));
}

void SplitHandle::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

void SplitHandle::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefault();
}

juce::MouseCursor SplitHandle::getMouseCursor()
{
    return juce::MouseCursor::LeftRightResizeCursor;
}

bool SplitHandle::keyPressed (const juce::KeyPress& key)
{
    // The shortcut test comes first, and returning false lets JUCE offer the key to the parent
    // components.
    return ! isEditorShortcut (key) && stepLogarithmically (key);
}

void SplitHandle::paint (juce::Graphics& g)
{
    const float m = fade.emphasis();
    const float w = (float) getWidth(), h = (float) getHeight();
    // The half-pixel inset puts a one-pixel outline on whole pixels. The limits at zero keep a
    // tiny handle from getting a negative size.
    const juce::Rectangle<float> box (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));

    g.setColour (lightened (palette::surface, 1.0f / (1.05f + 0.12f * m)));
    g.fillRoundedRectangle (box, 4.0f);

    if (showsRing (*this))
    {
        g.setColour (palette::focus);
        g.drawRoundedRectangle (box, 4.0f, 1.5f);
    }
    else
    {
        g.setColour (lightened (palette::outline, 1.0f / (1.0f + 0.4f * m)));
        g.drawRoundedRectangle (box, 4.0f, 1.0f + 0.4f * smoothStep (fade.pressAmount));
    }

    const float hz = getValue();
    // The cached value starts at -1, which no frequency equals, so the first paint builds the
    // text. A NaN would build it again on each paint instead of leaving an old label.
    if (! (hz == labelHz))
    {
        labelHz = hz;
        labelText = formatFrequency (hz);
    }

    g.setColour (palette::textBright);
    label.draw (g, labelText, { w, h });
}

//==============================================================================
DrivePuck::DrivePuck (juce::RangedAudioParameter& driveParameter, juce::RangedAudioParameter& bandLevelParameter,
                      int bandIndex, const PlotArea& plotToUse, std::function<void (int)> grabCallback)
    : ParameterHandle (driveParameter, "Band " + juce::String (bandIndex + 1) + " drive"),
      band (bandIndex),
      levelParameter (bandLevelParameter),
      plot (&plotToUse),
      onGrab (std::move (grabCallback)),
      labelText (bandIndex + 1),
      label (monoFont (12.0f, true))
{
    setDescription ("Drag for drive, Alt-drag for level. Scroll or arrow keys for drive. Double-click resets.");
    setSize (30, 30);
}

void DrivePuck::mouseDown (const juce::MouseEvent& e)
{
    // A press that arrives without the release of the previous one (a lost release, a second
    // pointer) still closes that drag first, whichever mode it was in.
    levelGesture.end();
    endGesture();

    // The callback runs after the previous drag is closed and before the new gesture opens, so
    // whatever it does falls outside both.
    if (onGrab)
        onGrab (band);

    // Alt is read here once and fixes the mode for the whole drag; mouseDrag and mouseUp look at
    // levelMode, not at the key.
    levelMode = e.mods.isAltDown();
    dragStartY = pointerInDisplay (e).y;

    if (levelMode)
    {
        levelGesture.begin();
        const auto& range = levelParameter.getNormalisableRange();
        // The parameter reports a normalised value, which is limited to 0 to 1 and converted to
        // the plain level before it becomes a plot position. In this mode dragStartValue is
        // therefore a position, while in drive mode it holds the drive in dB.
        const float level = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, levelParameter.getValue()));
        dragStartValue = plot->levelToPosition (level, levelRange());
    }
    else
    {
        beginGesture();
        dragStartValue = getValue();
    }
}

void DrivePuck::mouseDrag (const juce::MouseEvent& e)
{
    // Distances are measured from the press, not from the last event, so steps lost at a limit do
    // not add up. Screen y grows downwards, hence the subtraction below. On a 400-pixel plot, 100
    // pixels up add 10 dB of drive, or 2.5 dB with Shift.
    const float dy = pointerInDisplay (e).y - dragStartY;
    const float speed = e.mods.isShiftDown() ? 0.25f : 1.0f;
    const float plotH = plot->plotHeight();

    if (levelMode)
    {
        if (levelGesture.isOpen())
            sendPlainValue (levelParameter, plot->positionToLevel (dragStartValue - dy / plotH * speed, levelRange()));
    }
    else if (isGestureOpen())
    {
        // The full plot height spans 40 dB of drive; the constraint keeps it within its range.
        setValue (dragStartValue - dy / plotH * 40.0f * speed);
    }
}

void DrivePuck::mouseUp (const juce::MouseEvent&)
{
    // The mode chosen at the press decides, even when Alt was let go during the drag.
    if (levelMode)
        levelGesture.end();
    else
        endGesture();

    levelMode = false;
}

void DrivePuck::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefault();
}

void DrivePuck::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Momentum events that arrive after the fingers have left a trackpad would keep changing the
    // drive.
    if (wheel.isInertial)
        return;

    // A wheel event counts as one fixed step of half a dB, however large its delta. A reversed
    // scrolling direction is undone, so the physical direction decides.
    float step = wheel.deltaY > 0.0f ? 0.5f : -0.5f;
    if (wheel.isReversed)
        step = -step;

    setValue (getValue() + step);
}

juce::MouseCursor DrivePuck::getMouseCursor()
{
    return juce::MouseCursor::UpDownResizeCursor;
}

bool DrivePuck::keyPressed (const juce::KeyPress& key)
{
    if (isEditorShortcut (key))
        return false;

    // The step is in dB: 0.5 normally and 0.1 with Shift.
    const float step = key.getModifiers().isShiftDown() ? 0.1f : 0.5f;
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)
    {
        setValue (getValue() + step);
        return true;
    }

    if (code == juce::KeyPress::downKey)
    {
        setValue (getValue() - step);
        return true;
    }

    return false;
}

void DrivePuck::paint (juce::Graphics& g)
{
    // The limit keeps the lookup inside the four colours whatever band number was given.
    const auto c = palette::bandColours[(size_t) juce::jlimit (0, 3, band)];
    const float m = fade.emphasis();
    const float w = (float) getWidth(), h = (float) getHeight();
    // The disc is inset by 4 pixels on each side, which leaves room for the halo: a 30-pixel puck
    // has a 22-pixel disc.
    const float e = std::max (w - 8.0f, 0.0f), gh = std::max (h - 8.0f, 0.0f);

    if (m > 0.0f)
    {
        g.setColour (c.withAlpha (0.28f * m));
        g.fillEllipse (0.0f, 0.0f, w, h);
    }

    g.setColour (palette::fieldBackground);
    g.fillEllipse (4.0f, 4.0f, e, gh);

    g.setColour (showsRing (*this) ? palette::focus : lightened (c, 1.0f / (1.0f + 0.25f * m)));
    g.drawEllipse (5.0f, 5.0f, std::max (e - 2.0f, 0.0f), std::max (gh - 2.0f, 0.0f), 2.0f + 0.6f * m);

    g.setColour (c);
    label.draw (g, labelText, { w, h });
}

//==============================================================================
LevelHandle::LevelHandle (juce::RangedAudioParameter& bandLevelParameter, int bandIndex, const PlotArea& plotToUse)
    : ParameterHandle (bandLevelParameter, "Band " + juce::String (bandIndex + 1) + " level"),
      band (bandIndex),
      plot (&plotToUse)
{
    setDescription ("Drag the top edge of the band up or down for its output level. Arrow keys nudge. Double-click resets.");
    setSize (40, 12);
}

LevelHandle::~LevelHandle() = default;

void LevelHandle::mouseDown (const juce::MouseEvent& e)
{
    // The start is stored as a plot position rather than a level, so the edge follows the pointer
    // by the same distance wherever the drag begins.
    beginGesture();
    dragStartY = pointerInDisplay (e).y;
    dragStartPosition = plot->levelToPosition (getValue(), levelRange());
}

void LevelHandle::mouseDrag (const juce::MouseEvent& e)
{
    if (! isGestureOpen())
        return;

    const float dy = pointerInDisplay (e).y - dragStartY;
    const float speed = e.mods.isShiftDown() ? 0.25f : 1.0f;
    setValue (plot->positionToLevel (dragStartPosition - dy / plot->plotHeight() * speed, levelRange()));
}

void LevelHandle::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

void LevelHandle::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefault();
}

juce::MouseCursor LevelHandle::getMouseCursor()
{
    return juce::MouseCursor::UpDownResizeCursor;
}

bool LevelHandle::keyPressed (const juce::KeyPress& key)
{
    if (isEditorShortcut (key))
        return false;

    // These are fractions of the plot height, not dB, so a key press moves the edge equally far at
    // any level before the constraint applies. On a 400-pixel plot 0.0125 is 5 pixels, and 1 pixel
    // with Shift.
    const float step = key.getModifiers().isShiftDown() ? 0.0025f : 0.0125f;
    const int code = key.getKeyCode();

    if (code != juce::KeyPress::upKey && code != juce::KeyPress::downKey)
        return false;

    const float position = plot->levelToPosition (getValue(), levelRange());
    setValue (plot->positionToLevel (code == juce::KeyPress::upKey ? position + step : position - step, levelRange()));
    return true;
}

void LevelHandle::paint (juce::Graphics& g)
{
    const float m = fade.emphasis();
    const bool ring = showsRing (*this);

    // At rest nothing is painted, but the component stays in place and still receives the mouse.
    if (m <= 0.0f && ! ring)
        return;

    const auto c = palette::bandColours[(size_t) juce::jlimit (0, 3, band)];
    // Centres the 3-pixel bar: in a height of 12 it spans 4.5 to 7.5, and the 9-pixel glow behind
    // it 1.5 to 10.5.
    const float y = (float) getHeight() / 2.0f - 1.5f;
    const float l = std::max ((float) getWidth() - 4.0f, 0.0f);

    g.setColour (c.withAlpha (0.24f * m));
    g.fillRoundedRectangle (2.0f, y - 3.0f, l, 9.0f, 4.0f);

    // The focus colour ignores the fade, so a focused handle is visible even when neither hover
    // nor press has brought it up.
    g.setColour (ring ? palette::focus : lightened (c, 0.7407407f).withAlpha (m));
    g.fillRoundedRectangle (2.0f, y, l, 3.0f, 1.5f);
}
}
