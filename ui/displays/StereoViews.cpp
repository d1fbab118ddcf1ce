/*
 * Turns vertical mouse movement into normalised parameter values and draws those values as a radar
 * or a bar. A press stores the pointer's y and the current value, and each drag event computes the
 * new value from that pair, so rounding never accumulates. Nothing is redrawn directly from a
 * drag: the value goes to the parameter, and its attachment asks for the repaint, as it does for
 * changes from the host. The radar picks one of its two parameters on the press and keeps to it
 * until the release, with a gesture open around the writes.
 */
#include "ui/displays/StereoViews.h"

#include "ui/controls/EditorKeys.h"
#include "ui/look/ColourShades.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    const juce::Colour scaleColour { 0xff2a2f37 };
    const juce::Colour fanColour { 0xffeef1f4 };
    const juce::Colour trackWell { 0xff0b0d10 };
    const juce::Colour trackOutline { 0xff23272e };

    // 1.5 degrees: a width or spread of zero still shows as a sliver.
    constexpr float minimumShownAngle = juce::MathConstants<float>::pi * 1.5f / 180.0f;
    constexpr float fanGrabMargin = 0.10471976f; // 6 degrees
    constexpr float quarterTurn = juce::MathConstants<float>::halfPi;
    constexpr float eighthTurn = juce::MathConstants<float>::pi * 0.25f;

    float dragSpeed (const juce::MouseEvent& e) { return e.mods.isShiftDown() ? 0.25f : 1.0f; }

    float defaultNormalised (const juce::RangedAudioParameter& p)
    {
        // The parameter reports its default already normalised, so it needs no conversion through
        // the range.
        return juce::jlimit (0.0f, 1.0f, p.getDefaultValue());
    }
}

//==============================================================================
StereoRadar::StereoRadar (juce::RangedAudioParameter& widthParameter, juce::RangedAudioParameter& spread, int bandIndex)
    : ParameterHandle (widthParameter, "Band " + juce::String (bandIndex + 1) + " width and spread"),
      spreadParameter (spread),
      band (bandIndex),
      labelFont (sansFont (10.0f, FontWeight::semiBold)),
      widthAttachment (widthParameter, [this] (float) { repaint(); }),
      spreadAttachment (spread, [this] (float) { repaint(); })
{
    // The tracks beside the radar take the keys.
    setWantsKeyboardFocus (false);
    setDescription ("Centre fan: width. Outer wedges: spread. Drag up or down; double-click resets.");
}

StereoRadar::Geometry StereoRadar::geometry() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    Geometry g;
    // The drawing is laid out in units, 92 wide and 56 high, and the tighter direction sets the
    // scale. A component of 96 x 62 px gives scale 1, centre (48, 53) and radius 44. One too small
    // for the margins gives a scale of zero or less, which rebuildPaths answers with empty paths.
    g.scale = std::min ((h - 6.0f) / 56.0f, (w - 4.0f) / 92.0f);
    g.centre = { w / 2.0f, 3.0f + 50.0f * g.scale };
    g.radius = 44.0f * g.scale;
    return g;
}

float StereoRadar::widthNormalised() const
{
    return juce::jlimit (0.0f, 1.0f, parameter.getValue());
}

bool StereoRadar::hitsCentreFan (juce::Point<float> point) const
{
    const auto centre = geometry().centre;
    // The angle is measured from straight up, positive to the right, as in pointOnCircle. Distance
    // from the centre plays no part, so a press beyond the arc counts by its direction alone.
    const float angle = std::atan2 (point.x - (float) getWidth() / 2.0f, centre.y - point.y);
    // The fan's half angle reaches 45 degrees at full width, so with the margin the grab zone is
    // 51 degrees to each side; at zero width 6 degrees remain.
    return std::abs (angle) <= widthNormalised() * eighthTurn + fanGrabMargin;
}

bool StereoRadar::isGestureOpenOn (const juce::RangedAudioParameter& p) const
{
    // Parameters are told apart by address. The base class tracks the width's gesture and
    // spreadGesture the other one.
    return &p == &parameter ? isGestureOpen() : spreadGesture.isOpen();
}

void StereoRadar::beginGestureOn (juce::RangedAudioParameter& p)
{
    if (&p == &parameter)
    {
        beginGesture();
        return;
    }

    spreadGesture.begin();
}

void StereoRadar::endActiveGesture()
{
    // Without an active drag neither branch matches, so this can be called at any time.
    if (activeParameter == &parameter)
        endGesture();
    else if (activeParameter == &spreadParameter)
        spreadGesture.end();

    activeParameter = nullptr;
}

void StereoRadar::mouseDown (const juce::MouseEvent& e)
{
    // A press that arrives without the release of the previous one still closes that drag first.
    endActiveGesture();

    // The choice is made once, here: the fan changes its angle while the width is dragged, and
    // testing again during the drag could switch parameters.
    widthActive = hitsCentreFan (e.position);
    activeParameter = widthActive ? &parameter : &spreadParameter;
    // The gesture opens before the first value is written, so the host sees the whole drag as one
    // edit.
    beginGestureOn (*activeParameter);
    dragStartY = e.position.y;
    dragStartValue = activeParameter->getValue();
    repaint();
}

void StereoRadar::mouseDrag (const juce::MouseEvent& e)
{
    // No value is written outside a gesture.
    if (activeParameter == nullptr)
        return;

    // Moving up raises the value, since y grows downwards. 50 px up adds 0.25, or 0.0625 with
    // Shift, to the value at the press.
    const float v = juce::jlimit (0.0f, 1.0f, dragStartValue + (dragStartY - e.position.y) * dragSpeed (e) / 200.0f);
    activeParameter->setValueNotifyingHost (v);
}

void StereoRadar::mouseUp (const juce::MouseEvent&)
{
    endActiveGesture();
    repaint();
}

void StereoRadar::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto& target = hitsCentreFan (e.position) ? parameter : spreadParameter;
    // Only a gesture opened here is closed here. If a drag already holds one on this parameter,
    // the reset joins it and the begin and end calls stay paired.
    const bool openedHere = ! isGestureOpenOn (target);

    if (openedHere)
        target.beginChangeGesture();

    target.setValueNotifyingHost (defaultNormalised (target));

    if (openedHere)
        target.endChangeGesture();
}

juce::MouseCursor StereoRadar::getMouseCursor()
{
    return juce::MouseCursor::UpDownResizeCursor;
}

void StereoRadar::rebuildPaths (float strokeAccuracy)
{
    const auto g = geometry();
    const float W = widthNormalised();
    const float P = juce::jlimit (0.0f, 1.0f, spreadParameter.getValue());
    const auto c = g.centre;
    const float R = g.radius;

    // The cache key is stored before the early return below, so a radar without a radius is not
    // rebuilt on each paint. It holds the limited values, the same ones paint compares with.
    pathBounds = getLocalBounds();
    pathWidth = W;
    pathSpread = P;
    pathAccuracy = strokeAccuracy;

    scalePath.clear();
    centreLine.clear();
    fanPath.clear();
    fanOutline.clear();
    wedgePath.clear();
    scaleStroke.clear();
    wedgeGlow.clear();
    wedgeEdge.clear();

    if (R <= 0.0f)
        return;

    // Half circles from left to right through the top, each started as a new sub-path so that no
    // line joins one to the next.
    for (const float r : { 15.0f * g.scale, 30.0f * g.scale, R })
        scalePath.addCentredArc (c.x, c.y, r, r, 0.0f, -quarterTurn, quarterTurn, true);

    for (const float angle : { -quarterTurn, -eighthTurn, eighthTurn, quarterTurn })
    {
        scalePath.startNewSubPath (c);
        scalePath.lineTo (pointOnCircle (c.x, c.y, R, angle));
    }

    // The stroke is kept as an outline, so paint only has to fill it.
    juce::PathStrokeType (0.8f).createStrokedPath (scaleStroke, scalePath, {}, strokeAccuracy);

    juce::Path line;
    line.startNewSubPath (c);
    line.lineTo (c.x, c.y - R);
    const float lineDashes[] { 2.0f, 3.0f };
    juce::PathStrokeType (0.8f).createDashedStroke (centreLine, line, lineDashes, 2);

    const float a = W * eighthTurn;
    // The spread takes its share of the angle left between the fan and the horizontal. With both
    // values at 0.5, a is 22.5 degrees and b is 0.5 * 67.5 = 33.75, so the right wedge runs from
    // 22.5 to 56.25 degrees. At full spread it ends at 90, whatever the width.
    const float b = std::max (P * (quarterTurn - a), minimumShownAngle);
    // Only the fan's drawn angle is raised to the minimum; the wedges still start at a, so near
    // zero width they overlap the fan's sliver.
    const float fanHalf = std::max (a, minimumShownAngle);
    const auto circle = juce::Rectangle<float> (2.0f * R, 2.0f * R).withCentre (c);

    fanPath.addPieSegment (circle, -fanHalf, fanHalf, 0.0f);
    const float fanDashes[] { 3.0f * g.scale, 2.0f * g.scale };
    juce::PathStrokeType (0.9f).createDashedStroke (fanOutline, fanPath, fanDashes, 2);

    // The right wedge and its mirror image, both measured outwards from the fan's edge.
    wedgePath.addPieSegment (circle, a, a + b, 0.0f);
    wedgePath.addPieSegment (circle, -(a + b), -a, 0.0f);

    // Curved joints: mitred ones would spike far out of the narrow wedges' tips.
    juce::PathStrokeType (3.5f, juce::PathStrokeType::curved).createStrokedPath (wedgeGlow, wedgePath, {}, strokeAccuracy);
    juce::PathStrokeType (1.2f, juce::PathStrokeType::curved).createStrokedPath (wedgeEdge, wedgePath, {}, strokeAccuracy);
}

void StereoRadar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    const float strokeAccuracy = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Exact comparison works because both sides come from the same calculation. The initial -1
    // never equals a value limited to 0 to 1, so the first paint builds the paths.
    if (pathBounds != getLocalBounds() || pathWidth != widthNormalised()
        || pathSpread != juce::jlimit (0.0f, 1.0f, spreadParameter.getValue()) || pathAccuracy != strokeAccuracy)
        rebuildPaths (strokeAccuracy);

    // Hover gives at most 0.55 of the emphasis that a press gives.
    const float hover = 0.55f * smoothStep (fade.hoverAmount);
    const float press = smoothStep (fade.pressAmount);
    const bool inFan = hitsCentreFan (fade.lastMousePosition);
    // Hover follows the pointer, press follows the part that was grabbed. Dragging the width with
    // the pointer outside the fan therefore keeps the fan lit fully, while the wedges get only the
    // hover share.
    const float fanEmphasis = std::max (inFan ? hover : 0.0f, widthActive ? press : 0.0f);
    const float wedgeEmphasis = std::max (inFan ? 0.0f : hover, widthActive ? 0.0f : press);

    const auto body = juce::Rectangle<float> (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
    g.setColour (palette::controlFill);
    g.fillRoundedRectangle (body, 8.0f);
    g.setColour (palette::track);
    g.drawRoundedRectangle (body, 8.0f, 1.0f);

    g.setColour (scaleColour);
    g.fillPath (scaleStroke);

    g.setColour (fanColour.withAlpha (0.1f + 0.12f * fanEmphasis));
    g.fillPath (fanPath);
    g.setColour (fanColour.withAlpha (0.55f + 0.4f * fanEmphasis));
    g.fillPath (fanOutline);

    // A band index outside 0 to 3 takes the colour at the nearer end.
    const auto bandColour = palette::bandColours[(size_t) juce::jlimit (0, 3, band)];
    g.setColour (bandColour.withAlpha (0.22f + 0.18f * wedgeEmphasis));
    g.fillPath (wedgePath);
    g.setColour (bandColour.withAlpha (0.18f + 0.17f * wedgeEmphasis));
    g.fillPath (wedgeGlow);
    g.setColour (bandColour);
    g.fillPath (wedgeEdge);

    // The centre line and dot come last so that the fan and wedges don't cover them.
    const auto centre = geometry().centre;
    g.setColour (fanColour.withAlpha ((juce::uint8) 89));
    g.fillPath (centreLine);
    g.setColour (fanColour);
    g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (centre));

    g.setColour (palette::textMuted);
    g.setFont (labelFont);
    g.drawText ("L", juce::Rectangle<float> (4.0f, h - 12.0f, 10.0f, 11.0f), juce::Justification::centredLeft, false);
    g.drawText ("R", juce::Rectangle<float> (w - 14.0f, h - 12.0f, 10.0f, 11.0f), juce::Justification::centredRight, false);
}

//==============================================================================
StereoTrack::StereoTrack (juce::RangedAudioParameter& parameterToEdit, const juce::String& title, juce::Colour barColour)
    : ParameterHandle (parameterToEdit, title),
      colour (barColour),
      attachment (parameterToEdit, [this] (float) { repaint(); })
{
    setDescription ("Drag up or down. Double-click resets.");
}

StereoTrack::~StereoTrack() = default;

void StereoTrack::mouseDown (const juce::MouseEvent& e)
{
    beginGesture();
    dragStartY = e.position.y;
    dragStartValue = parameter.getValue();
}

void StereoTrack::mouseDrag (const juce::MouseEvent& e)
{
    if (! isGestureOpen())
        return;

    // The track is more sensitive than the radar: 40 px up adds 0.25, or 0.0625 with Shift.
    const float v = juce::jlimit (0.0f, 1.0f, dragStartValue + (dragStartY - e.position.y) * dragSpeed (e) / 160.0f);
    parameter.setValueNotifyingHost (v);
}

void StereoTrack::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

void StereoTrack::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefault();
}

juce::MouseCursor StereoTrack::getMouseCursor()
{
    return juce::MouseCursor::UpDownResizeCursor;
}

bool StereoTrack::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Ctrl+Z, Ctrl+Y and Ctrl+arrows belong to the editor.
    if (isEditorShortcut (key))
        return false;

    // Returning false for other keys lets them travel on to the parent components.
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::upKey && code != juce::KeyPress::downKey)
        return false;

    const bool up = code == juce::KeyPress::upKey;
    const float step = mods.isShiftDown() ? 0.002f : 0.01f;
    const float normalised = juce::jlimit (0.0f, 1.0f, parameter.getValue() + (up ? step : -step));
    // From here on the step is in the parameter's own units, snapped in advance, so that comparing
    // with the current value shows whether it moved at all.
    const auto& range = parameter.getNormalisableRange();
    const float current = getValue();
    float target = range.snapToLegalValue (range.convertFrom0to1 (normalised));

    // A fine step smaller than the parameter's interval (Shift on the width) would snap back to
    // where it was and never move: it moves by one interval instead.
    if (target == current && range.interval > 0.0f)
        target = juce::jlimit (range.start, range.end, current + (up ? range.interval : -range.interval));

    // At the end of the range the target equals the current value. The key still counts as
    // handled, so it doesn't reach a parent.
    setValue (target);
    return true;
}

void StereoTrack::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float emphasis = fade.emphasis();
    const float gw = std::max (w - 2.0f, 0.0f);
    const float gh = std::max (h, 0.0f);
    const auto well = juce::Rectangle<float> (1.0f, 0.0f, gw, gh);

    g.setColour (trackWell);
    g.fillRoundedRectangle (well, 5.0f);
    g.setColour (trackOutline.interpolatedWith (colour, 0.35f * emphasis));
    g.drawRoundedRectangle ({ 1.5f, 0.5f, std::max (gw - 1.0f, 0.0f), std::max (gh - 1.0f, 0.0f) }, 5.0f, 1.0f);

    // The bar keeps 3 px free at top and bottom: in a height of 106 px a value of 0.5 gives a
    // length of 50 and a top edge at 53.
    const float length = juce::jlimit (0.0f, 1.0f, parameter.getValue()) * (h - 6.0f);
    // Also covers heights under 6 px, where the length would be negative.
    if (length > 0.5f)
    {
        const float top = h - 3.0f - length;
        // The halo reaches 2.5 px past both ends of the bar and lies under it.
        g.setColour (colour.withAlpha (0.18f + 0.22f * emphasis));
        g.fillRoundedRectangle ({ 1.5f, top - 2.5f, std::max (w - 3.0f, 0.0f), std::max (length + 5.0f, 0.0f) }, 3.0f);
        // Without emphasis the factor is 1 and the colour is unchanged; at an emphasis of 1 it is
        // 0.83, which lifts a channel of 100 to 125.
        g.setColour (lightened (colour, 1.0f / (1.0f + 0.2f * emphasis)));
        g.fillRoundedRectangle ({ 4.0f, top, std::max (w - 8.0f, 0.0f), length }, 2.0f);
    }

    if (showsFocusRing() && hasKeyboardFocus (false))
    {
        g.setColour (palette::focus);
        g.drawRoundedRectangle (well, 5.0f, 1.0f);
    }
}
}
