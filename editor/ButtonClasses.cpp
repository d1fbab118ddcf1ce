/*
 * Paints the small buttons of an editor's toolbar: icons, a preset name with its position, and a
 * lock menu with a counter. Each paintButton takes its background from the look-and-feel, except
 * the lock button while locks are set, and then draws its own content over it. Sizes derive from
 * the current bounds on each paint and are clamped, so narrow buttons lose content instead of
 * getting negative widths.
 */
#include "editor/ButtonClasses.h"

#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <cmath>

using namespace vl::ui;

NoKeyTextButton::NoKeyTextButton()
{
    setWantsKeyboardFocus (false);

    // Otherwise a click hands the focus on to the first focusable control of the content.
    setMouseClickGrabsKeyboardFocus (false);
}

//==============================================================================
IconButton::IconButton (int kind)
    : iconKind (kind)
{
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);

    const float cx = (float) getWidth() / 2.0f;
    const float cy = (float) getHeight() / 2.0f;
    // The icon scales with the shorter side: a 28 x 28 button gives r = 14 and b = 5.88.
    const float r = (float) std::min (getWidth(), getHeight()) / 2.0f;
    const float b = 0.42f * r;

    auto colour = findColour (juce::TextButton::textColourOffId);
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt ((float) colour.getAlpha() * 0.35f)));

    g.setColour (colour);

    if (iconKind == previousPreset || iconKind == nextPreset)
    {
        // The sign of c mirrors the triangle: its tip lies b to the right of the centre for next
        // and b to the left for previous.
        const float c = iconKind == nextPreset ? b : -b;
        juce::Path triangle;
        triangle.addTriangle (cx - 0.6f * c, cy - 0.5f * r, cx - 0.6f * c, cy + 0.5f * r, cx + c, cy);
        g.fillPath (triangle);
        return;
    }

    // The arch reaches up from y0 only, so y0 is moved down to bring the shape nearer to the
    // middle.
    const float y0 = cy + 0.35f * b;
    juce::Path arch;
    // Angles count clockwise from the top, so this runs from the left end over the top to the
    // right end.
    arch.addCentredArc (cx, y0, b, b, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    g.strokePath (arch, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The arrowhead sits on the left end for undo and on the right end for the other kind,
    // pointing down. Its base starts slightly above y0 to overlap the end of the stroke.
    const float ex = iconKind == undo ? cx - b : cx + b;
    const float a = 0.17f * r;
    juce::Path head;
    head.addTriangle (ex - a, y0 - 0.2f * a, ex + a, y0 - 0.2f * a, ex, y0 + 1.3f * a);
    g.fillPath (head);
}

//==============================================================================
PresetNameButton::~PresetNameButton()
{
    positionText = {};
}

void PresetNameButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);

    const int w = getWidth();
    const int h = getHeight();
    // Takes off 10 px on each side; widths up to 20 leave nothing.
    const int available = w < 21 ? 0 : w - 20;

    // The position ends 10 px before the right edge; the name takes what is left of it.
    const auto positionFont = monoFont (10.0f);
    // The position is served first. In a 120 px button 100 px are available; a position slot of 30
    // px spans 80 to 110, and the name gets 100 - 30 - 6 = 64 px from 10 on, which leaves a gap of
    // 6.
    const int positionWidth = std::min (available, (int) std::ceil (positionFont.getStringWidthFloat (positionText)) + 2);

    g.setFont (positionFont);
    g.setColour (palette::textMuted);
    g.drawText (positionText, available - positionWidth + 10, 0, positionWidth, h, juce::Justification::centredRight, false);

    auto nameColour = palette::textBright;
    if (! isEnabled())
        nameColour = nameColour.withMultipliedAlpha (0.5f);

    // Cut at the field's end rather than squeezed.
    g.setFont (sansFont (13.0f));
    g.setColour (nameColour);
    g.drawFittedText (getButtonText(), 10, 0, std::max (0, available - positionWidth - 6), h,
                      juce::Justification::centredLeft, 1, 1.0f);
}

//==============================================================================
LockMenuButton::~LockMenuButton()
{
    lockCount = nullptr;
}

void LockMenuButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Asked anew on each paint, so a repaint is enough to show a changed count. Without a callback
    // the count is 0.
    const int count = lockCount ? lockCount() : 0;
    const bool active = count >= 1;

    const float width = (float) getWidth();
    const float height = (float) getHeight();
    const juce::Rectangle<float> bounds (0.5f, 0.5f, std::max (width - 1.0f, 0.0f), std::max (height - 1.0f, 0.0f));

    // The active look fills the background itself and reacts to the highlight but not to a press.
    if (active)
    {
        const juce::Colour fill (0xff16232a);
        g.setColour (highlighted ? fill.brighter (0.15f) : fill);
        g.fillRoundedRectangle (bounds, 6.0f);
        g.setColour (palette::lock.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (bounds, 6.0f, 1.0f);
    }
    else
    {
        getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);
    }

    // Slots are cut from this area in turn: icon and count from the left, then the chevron from
    // the right. Each is limited to the width that remains.
    auto area = juce::Rectangle<float> (7.5f, bounds.getY(), std::max (width - 15.0f, 0.0f), bounds.getHeight());
    const auto colour = active ? palette::lock : palette::text;

    const auto iconSlot = area.removeFromLeft (std::min (area.getWidth(), 12.0f));
    drawLockIcon (g, iconSlot.withSizeKeepingCentre (11.0f, 13.0f), active, colour);
    g.setColour (colour);

    if (active)
    {
        const auto countSlot = area.removeFromLeft (std::min (area.getWidth(), 14.0f));
        g.setFont (monoFont (11.0f, true));
        g.drawText (juce::String (count), countSlot.withTrimmedLeft (3.0f), juce::Justification::centredLeft, false);
    }

    const auto centre = juce::Point<float> (area.removeFromRight (std::min (area.getWidth(), 8.0f)).getCentreX(), height / 2.0f);

    // The path is rebuilt only when its centre moves, for instance after a resize; other paints
    // reuse it. In an 80 px wide button the centre lies at 7.5 + 65 - 4 = 68.5.
    if (centre != chevronCentre)
    {
        chevronCentre = centre;
        chevron.clear();
        chevron.startNewSubPath (centre.x - 3.0f, centre.y - 1.5f);
        chevron.lineTo (centre.x, centre.y + 1.5f);
        chevron.lineTo (centre.x + 3.0f, centre.y - 1.5f);
    }

    g.strokePath (chevron, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
