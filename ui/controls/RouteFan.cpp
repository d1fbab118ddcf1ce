/*
 * Shows a routing choice as a ring of sectors around a centre button and edits it by mouse or
 * keys. The route is not stored: getRoute derives it from the position and target parameters, and
 * setRoute writes it back to them. A click goes through hitPart to clickPart or setRoute, and the
 * attachments repaint on parameter changes. Geometry is in units of 1/35 of the smaller side;
 * resized builds the paths, paint colours them, and hitPart measures in the same units.
 */
#include "ui/controls/RouteFan.h"

#include "core/ParameterIds.h"
#include "ui/controls/EditorKeys.h"
#include "ui/controls/ParameterGesture.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    const juce::Colour inactiveColour { 0xff606874 };
    const juce::Colour offFill { 0xff181c23 };
    const juce::Colour offOutline { 0xff343a44 };
    const juce::Colour unlitLabel { 0xff9aa3b0 };

    constexpr float glowAlpha = 76.0f / 255.0f;

    float radians (float degrees) { return juce::degreesToRadians (degrees); }
}

// The base class edits the position parameter; target and on are extra. The attachment callbacks
// ignore the delivered value and just repaint, because painting reads the route afresh.
RouteFan::RouteFan (juce::RangedAudioParameter& positionParameter, juce::RangedAudioParameter& target,
                    juce::RangedAudioParameter& on, juce::Colour effectColour, const juce::String& title)
    : ParameterHandle (positionParameter, title),
      targetParameter (target),
      onParameter (on),
      colour (effectColour),
      positionAttachment (positionParameter, [this] (float) { repaint(); }),
      targetAttachment (target, [this] (float) { repaint(); }),
      onAttachment (on, [this] (float) { repaint(); })
{
    setDescription ("Routing: M = the band, S = its spread, PRE = before the saturation. Centre: the second page of "
                    "controls. Left / right arrows: routing; Space or Return: the second page.");
}

RouteFan::~RouteFan() = default;

//==============================================================================
int RouteFan::getRoute() const
{
    // While the position is at its low end the target has no say in the route, whatever it holds.
    if (parameter.convertFrom0to1 (parameter.getValue()) < 0.5f)
        return routePre;

    switch (juce::roundToInt (targetParameter.convertFrom0to1 (targetParameter.getValue())))
    {
        case fxSource: return routeBand;
        case fxSpread: return routeSpread;
        default:       return routeBandAndSpread;
    }
}

juce::String RouteFan::routeLabel (int route)
{
    switch (route)
    {
        case routePre:    return "before sat";
        case routeBand:   return "band";
        case routeSpread: return "spread only";
        default:          return "band + spread";
    }
}

void RouteFan::toggleOn()
{
    // This parameter is not the handle's own, so setValue cannot reach it and the write needs its
    // own gesture.
    writeAsOneGesture (onParameter, onParameter.getValue() >= 0.5f ? 0.0f : 1.0f);
    repaint();
}

void RouteFan::setRoute (int route)
{
    // The Target's gesture nests inside the Position's: the host still hears a gesture per
    // parameter, and the edit history makes one undo step of the click.
    const bool openedHere = ! isGestureOpen();
    beginGesture();
    // With the gesture already open, setValue joins it instead of closing one of its own before
    // the target is written.
    setValue (route != routePre ? (float) fxPost : (float) fxPre);

    // Choosing PRE leaves the target as it was. For the other routes the target is written even if
    // unchanged.
    if (route != routePre)
        writeAsOneGesture (targetParameter, route == routeSpread ? (float) fxSpread
                                          : route == routeBandAndSpread ? (float) fxAll
                                                                        : (float) fxSource);

    // A gesture the caller had open before this call stays open.
    if (openedHere)
        endGesture();

    repaint();
}

int RouteFan::hitPart (juce::Point<float> point) const
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto offset = point - centre;
    const float u = unit();

    if (u <= 0.0f)
        return noPart;

    // From here on distances are in units. In a 70 pixel square u is 2, so a point 12 pixels from
    // the middle is at 6 and hits the centre. The limits add a margin to the drawn radii: 6.5 for
    // the button, 8.5 to 17 for the ring. Between 7.1 and 7.9 nothing is hit.
    const float distance = offset.getDistanceFromOrigin() / u;

    if (distance <= 7.1f)
        return centrePart;

    if (distance < 7.9f || distance > 18.0f)
        return noPart;

    // Since y grows downwards, angles run clockwise from the right: 90 is straight down and 270
    // straight up. A point straight up gives -90, which becomes 270 and lands on the band.
    float angle = juce::radiansToDegrees (std::atan2 (offset.y, offset.x));
    if (angle < 0.0f)
        angle += 360.0f;

    if (angle >= 45.0f && angle < 135.0f)
        return prePart;

    if (angle >= 225.0f && angle < 315.0f)
        return bandPart;

    return spreadPart;
}

void RouteFan::clickPart (int part)
{
    const int route = getRoute();

    switch (part)
    {
        case prePart:
            setRoute (routePre);
            break;

        case bandPart:
            // A click switches the band on or off beside the spread: spread becomes both, both
            // becomes spread. When the band is the sole part lit it stays, so a click cannot leave
            // nothing selected; from PRE it selects the band alone. The spread case mirrors this.
            setRoute (route == routeSpread ? routeBandAndSpread : route == routeBandAndSpread ? routeSpread : routeBand);
            break;

        case spreadPart:
            setRoute (route == routeBand ? routeBandAndSpread : route == routeBandAndSpread ? routeBand : routeSpread);
            break;

        case centrePart:
            if (onCentre)
                onCentre();
            break;

        default:
            break;
    }
}

juce::Colour RouteFan::dimColour (juce::Colour c)
{
    // Hue and alpha are kept, so a dimmed fan is still recognisable by its colour.
    return c.withMultipliedSaturation (0.7f).withMultipliedBrightness (0.62f);
}

//==============================================================================
void RouteFan::mouseMove (const juce::MouseEvent& e)
{
    const int part = hitPart (e.position);
    if (part != hoverPart)
    {
        hoverPart = part;
        repaint();
    }
}

void RouteFan::mouseExit (const juce::MouseEvent&)
{
    if (hoverPart != noPart)
    {
        hoverPart = noPart;
        repaint();
    }
}

void RouteFan::mouseDown (const juce::MouseEvent& e)
{
    const int part = hitPart (e.position);

    // Alt picks the part alone instead of adding or removing it; on PRE and the centre Alt changes
    // nothing.
    if (e.mods.isAltDown() && part == bandPart)
        setRoute (routeBand);
    else if (e.mods.isAltDown() && part == spreadPart)
        setRoute (routeSpread);
    else
        clickPart (part);
}

juce::MouseCursor RouteFan::getMouseCursor()
{
    return hoverPart != noPart ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

bool RouteFan::keyPressed (const juce::KeyPress& key)
{
    // Ctrl+Z, Ctrl+Y and Ctrl+arrows belong to the editor.
    if (isEditorShortcut (key))
        return false;

    if (isPlainActivationKey (key))
    {
        if (onCentre)
            onCentre();

        // The key counts as used even when no onCentre callback is set.
        return true;
    }

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
    {
        // Adding 3 modulo 4 steps back by one without going negative: 0 becomes 3. Adding 5 below
        // steps forward, 3 becoming 0. Both need the route values to be 0 to 3.
        setRoute ((getRoute() + 3) % 4);
        return true;
    }

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
    {
        setRoute ((getRoute() + 5) % 4);
        return true;
    }

    return false;
}

//==============================================================================
float RouteFan::unit() const
{
    return (float) std::min (getWidth(), getHeight()) / 35.0f;
}

juce::Path RouteFan::sectorPath (float fromDegrees, float toDegrees) const
{
    // Insets of constant width along both edges leave a gap of 0.8 units between neighbours.
    const float u = unit();
    const auto c = getLocalBounds().toFloat().getCentre();
    // The same 0.4 units span a larger angle on the smaller circle: about 1.3 degrees outside and
    // 2.7 inside.
    const float outerInset = std::asin (0.4f / 17.0f);
    const float innerInset = std::asin (0.4f / 8.5f);
    // Callers count degrees from the right, as hitPart does, while JUCE arcs start at twelve
    // o'clock, hence the added 90.
    const float from = radians (fromDegrees + 90.0f);
    const float to = radians (toDegrees + 90.0f);

    juce::Path path;
    path.addCentredArc (c.x, c.y, 17.0f * u, 17.0f * u, 0.0f, from + outerInset, to - outerInset, true);
    // The inner arc runs backwards and continues the same sub-path, so closing it yields one ring
    // segment.
    path.addCentredArc (c.x, c.y, 8.5f * u, 8.5f * u, 0.0f, to - innerInset, from + innerInset, false);
    path.closeSubPath();
    return path;
}

void RouteFan::resized()
{
    const float u = unit();
    const auto c = getLocalBounds().toFloat().getCentre();

    spreadLeftPath = sectorPath (135.0f, 225.0f);
    // 405 stands for 45: the end must exceed the start for the arc to run clockwise through 0.
    spreadRightPath = sectorPath (315.0f, 405.0f);
    bandPath = sectorPath (225.0f, 315.0f);
    prePath = sectorPath (45.0f, 135.0f);

    // The path members are reused, so without clearing, each resize would add another arc to the
    // old ones.
    pageArc.clear();
    // These angles are already JUCE's own. The arc stops at 358, underneath the arrowhead, whose
    // base lies further back.
    pageArc.addCentredArc (c.x, c.y, 3.1f * u, 3.1f * u, 0.0f, radians (60.0f), radians (358.0f), true);

    // Arrowhead: tip on the arc's circle 20 degrees past straight up, pointing clockwise.
    const float tipAngle = radians (380.0f);
    const juce::Point<float> radial { std::sin (tipAngle), -std::cos (tipAngle) };
    const juce::Point<float> clockwise { std::cos (tipAngle), std::sin (tipAngle) };
    const auto tip = c + radial * (3.1f * u);
    const auto baseCentre = tip - clockwise * (1.9f * u);
    pageArrow.clear();
    pageArrow.addTriangle (tip, baseCentre + radial * (1.3f * u), baseCentre - radial * (1.3f * u));

    labelFont = sansFont (6.0f * u, FontWeight::semiBold);
}

void RouteFan::drawSector (juce::Graphics& g, const juce::Path& path, bool lit, int part, juce::Colour c) const
{
    const float u = unit();
    const float thin = std::max (0.45f * u, 0.8f);
    const float thick = std::max (0.65f * u, 1.2f);
    const bool focused = showsFocusRing() && hasKeyboardFocus (false);
    const auto base = inactive ? inactiveColour : dimmed ? dimColour (colour) : colour;

    juce::Colour fill;

    if (lit)
    {
        if (! inactive)
        {
            // The glow goes first so that the fill and outline are painted over its inner half.
            g.setColour (c.withAlpha (glowAlpha));
            g.strokePath (path, juce::PathStrokeType (1.6f * u, juce::PathStrokeType::curved));
        }

        fill = palette::controlFill.interpolatedWith (c, 0.55f);
    }
    else
    {
        // While PRE is chosen the unlit sectors carry a faint tint of the fan's colour; with other
        // routes they are plain.
        fill = getRoute() == routePre && part != prePart ? palette::controlFill.interpolatedWith (base, 0.14f) : offFill;
    }

    g.setColour (fill);
    g.fillPath (path);

    // Keyboard focus highlights all the sectors at once, the mouse just the part under it, and a
    // highlight overrides the lit colour.
    const bool highlighted = part == hoverPart || focused;
    g.setColour (highlighted ? palette::accent : lit ? c : offOutline);
    g.strokePath (path, juce::PathStrokeType (highlighted ? thick : thin, juce::PathStrokeType::curved));
}

void RouteFan::paint (juce::Graphics& g)
{
    const float u = unit();
    if (u <= 0.0f)
        return;

    const auto c = getLocalBounds().toFloat().getCentre();
    const auto base = inactive ? inactiveColour : dimmed ? dimColour (colour) : colour;
    const bool focused = showsFocusRing() && hasKeyboardFocus (false);
    const float thin = std::max (0.45f * u, 0.8f);
    const float thick = std::max (0.65f * u, 1.2f);
    const int route = getRoute();
    const bool preLit = route == routePre;
    const bool bandLit = route == routeBand || route == routeBandAndSpread;
    const bool spreadLit = route == routeSpread || route == routeBandAndSpread;

    // The warning colour needs the spread to be in use and the fan not inactive.
    const auto spreadColour = spreadWarning && spreadLit && ! inactive ? palette::pre : base;
    drawSector (g, spreadLeftPath, spreadLit, spreadPart, spreadColour);
    drawSector (g, spreadRightPath, spreadLit, spreadPart, spreadColour);
    drawSector (g, bandPath, bandLit, bandPart, base);
    drawSector (g, prePath, preLit, prePart, base);

    g.setFont (labelFont);
    const auto label = [&] (const char* text, juce::Point<float> at, bool lit)
    {
        g.setColour (lit ? palette::background : unlitLabel);
        g.drawText (text, juce::Rectangle<float> (12.0f * u, 6.0f * u).withCentre (at), juce::Justification::centred, false);
    };

    // Halfway between the ring's radii of 8.5 and 17.
    const float labelRadius = 12.75f * u;
    label ("S", { c.x - labelRadius, c.y }, spreadLit);
    label ("S", { c.x + labelRadius, c.y }, spreadLit);
    label ("M", { c.x, c.y - labelRadius }, bandLit);
    label ("PRE", { c.x, c.y + labelRadius }, preLit);

    const auto button = juce::Rectangle<float> (13.0f * u, 13.0f * u).withCentre (c);
    const bool centreHighlighted = hoverPart == centrePart || focused;

    if (secondPage && ! inactive)
    {
        g.setColour (base.withAlpha (glowAlpha));
        g.drawEllipse (button, 1.6f * u);
    }

    g.setColour (secondPage ? base : palette::controlFill);
    g.fillEllipse (button);
    g.setColour (centreHighlighted ? palette::accent : secondPage ? base : offOutline);
    g.drawEllipse (button, centreHighlighted ? thick : thin);

    g.setColour (secondPage ? palette::background : centreHighlighted ? palette::textBright : palette::text);
    g.strokePath (pageArc, juce::PathStrokeType (std::max (0.75f * u, 1.0f), juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    // Uses the colour set for the arc, so arc and arrowhead read as one sign.
    g.fillPath (pageArrow);
}
}
