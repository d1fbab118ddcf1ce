/*
 * Paints the shared pieces of the interface, such as cards, icons, knob bodies and glowing arcs,
 * in layers from back to front. The functions keep no state, but the painting ones leave their
 * last colour, gradient or font set on the Graphics, so a caller must set its own before drawing
 * further. Angles are in radians from straight up, growing clockwise; pointOnCircle and JUCE's
 * centred arcs agree on this, which keeps pointers and arcs aligned.
 */
#include "ui/look/Drawing.h"

#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <cmath>

namespace vl::ui
{
namespace
{
    constexpr float kCardRadius = 10.0f;

    juce::Rectangle<float> strokeBounds (juce::Rectangle<float> area)
    {
        // A 1 px line is centred on its path. Half a pixel of inset puts it on whole pixels inside
        // the area: 100 x 40 at the origin becomes 99 x 39 at (0.5, 0.5).
        return { area.getX() + 0.5f, area.getY() + 0.5f,
                 std::max (area.getWidth() - 1.0f, 0.0f), std::max (area.getHeight() - 1.0f, 0.0f) };
    }

    void drawTopHighlight (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        // One pixel below the top, a corner of radius 10 has its edge about 5.6 px in, so 7 px
        // keeps the line within the card.
        const float left = area.getX() + 7.0f;
        const float right = area.getRight() - 7.0f;

        if (right <= left)
            return;

        g.setColour (colour);
        // Rounding y makes the line cover one row of pixels instead of blurring over two.
        g.fillRect (juce::Rectangle<float> (left, (float) juce::roundToInt (area.getY() + 1.0f), right - left, 1.0f));
    }
}

void drawCardPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff262c35), 0.0f, area.getY(),
                                             juce::Colour (0xff1b2028), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, kCardRadius);

    g.setColour (juce::Colour (0xff3a424e));
    g.drawRoundedRectangle (strokeBounds (area), kCardRadius, 1.0f);

    drawTopHighlight (g, area, juce::Colour (0x38e9edf2));
}

void drawLockFrame (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setColour (palette::lock.withAlpha ((juce::uint8) 0x73));
    // The line is centred on the edge of the area as given, without the half-pixel inset that the
    // card outlines get.
    g.drawRoundedRectangle (area, cornerSize, 1.0f);
}

void drawAccentCard (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent,
                     float fillAlpha, float outlineAlpha, float highlightAlpha)
{
    g.setColour (palette::card);
    g.fillRoundedRectangle (area, kCardRadius);

    juce::ColourGradient gradient (accent.withAlpha (fillAlpha), 0.0f, area.getY(),
                                   accent.withAlpha ((juce::uint8) 0), 0.0f, area.getBottom(), false);
    // The tint fades quickly: from fillAlpha at the top to 5 of 255 just past the middle, then to
    // nothing at the bottom.
    gradient.addColour (0.55, accent.withAlpha ((juce::uint8) 5));
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (area, kCardRadius);

    g.setColour (accent.withAlpha (outlineAlpha));
    g.drawRoundedRectangle (strokeBounds (area), kCardRadius, 1.0f);

    drawTopHighlight (g, area, accent.withAlpha (highlightAlpha));
}

void drawCardHeader (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setFont (sansFont (11.0f, FontWeight::semiBold).withExtraKerningFactor (0.14f));
    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centredLeft, false);
}

void drawCardShadow (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The box is 2 px smaller on each side than the card, so the shadow starts beneath the card's
    // edge; the offset of 6 px pushes it out mostly below.
    const juce::Rectangle<int> box (juce::roundToInt (area.getX()) + 2,
                                    juce::roundToInt (area.getY()) + 2,
                                    std::max (juce::roundToInt (area.getWidth()) - 4, 0),
                                    std::max (juce::roundToInt (area.getHeight()) - 4, 0));

    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x66), 14, { 0, 6 }).drawForRectangle (g, box);
}

void drawLockIcon (juce::Graphics& g, juce::Rectangle<float> area, bool locked, juce::Colour colour)
{
    // The icon is laid out on a grid of 12 x 14 units and centred. In an area of 24 x 14 px the
    // scale is 1 and 6 px stay free on each side.
    const float s = std::min (area.getHeight() / 14.0f, area.getWidth() / 12.0f);
    const float left = area.getX() + area.getWidth() / 2.0f - 6.0f * s;
    const float top = area.getY() + area.getHeight() / 2.0f - 7.0f * s;

    juce::Path shackle;
    shackle.startNewSubPath (left + 3.0f * s, top + 6.5f * s);
    shackle.lineTo (left + 3.0f * s, top + 4.3f * s);
    // A closed shackle runs the full half circle and gets its right leg below; an open one stops
    // 55 degrees past the top and has no leg, which leaves the gap.
    const float endAngle = locked ? juce::MathConstants<float>::halfPi : 0.9599311f;
    shackle.addCentredArc (left + 6.0f * s, top + 4.3f * s, 3.0f * s, 3.0f * s, 0.0f,
                           -juce::MathConstants<float>::halfPi, endAngle, false);
    if (locked)
        shackle.lineTo (left + 9.0f * s, top + 6.5f * s);

    g.setColour (colour);
    g.strokePath (shackle, juce::PathStrokeType (1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The body starts at 6 units, above the legs' ends at 6.5, so it hides them.
    g.fillRoundedRectangle (left + s, top + 6.0f * s, 10.0f * s, 7.5f * s, 1.6f * s);
}

void drawMakerLogo (juce::Graphics& g, juce::Rectangle<float> area, float logoHeight, juce::Justification justification)
{
    // The first line gets 17/15 of the logo height, but no more than the area has. The second
    // line's height is therefore never negative, and shrinks to zero when the first fills the
    // area.
    const float firstHeight = std::min (area.getHeight(), 17.0f * logoHeight / 15.0f);

    g.setColour (palette::logoFirst);
    g.setFont (logoFont (logoHeight, true));
    g.drawText ("QORV", juce::Rectangle<float> (area.getX(), area.getY(), area.getWidth(), firstHeight), justification, false);

    g.setColour (palette::logoSecond);
    g.setFont (logoFont (12.5f * logoHeight / 15.0f, false));
    g.drawText ("TRELM", juce::Rectangle<float> (area.getX(), area.getY() + firstHeight, area.getWidth(),
                                                 std::min (area.getHeight() - firstHeight, logoHeight)),
                justification, false);
}

void drawKnobBody (juce::Graphics& g, juce::Rectangle<float> area, float angle, bool activeStyle,
                   float pointerThickness, float pointerInset, float pointerLength)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    // The shadow is 1 px larger all round and shifted down by 8% of the height, 4 px for a knob of
    // 50.
    g.fillEllipse (x - 1.0f, y + 0.08f * h - 1.0f, std::max (w + 2.0f, 0.0f), std::max (h + 2.0f, 0.0f));

    const auto top = juce::Colour (activeStyle ? 0xffa5a9af : 0xff70747b);
    const auto middle = juce::Colour (activeStyle ? 0xff75797f : 0xff4a4e54);
    const auto bottom = juce::Colour (activeStyle ? 0xff4f5359 : 0xff2f3237);
    // A radial gradient: its centre lies up and left of the knob's middle and its outer colour is
    // reached at the lower right corner, so the light seems to come from above left.
    juce::ColourGradient body (top, x + 0.35f * w, y + 0.28f * h, bottom, x + w, y + h, true);
    body.addColour (0.5, middle);
    g.setGradientFill (body);
    g.fillEllipse (area);

    g.setColour (juce::Colours::white.withAlpha (activeStyle ? 0.3f : 0.2f));
    g.drawEllipse (strokeBounds (area), 0.8f);

    const float r = w / 2.0f;
    const float cx = x + w / 2.0f, cy = y + h / 2.0f;
    // Inset and length are fractions of the diameter, hence the factor 2 on a radius. A width of
    // 40 with inset 0.1 and length 0.2 draws the pointer from radius 16 inwards to 8.
    const auto from = pointOnCircle (cx, cy, r * (1.0f - 2.0f * pointerInset), angle);
    const auto to = pointOnCircle (cx, cy, r * (1.0f - 2.0f * pointerInset - 2.0f * pointerLength), angle);
    g.setColour (juce::Colour (0xe6eef1f4));
    g.drawLine ({ from, to }, pointerThickness);
}

juce::PathStrokeType arcStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void drawGlowArc (juce::Graphics& g, float centreX, float centreY, float radius, float fromAngle, float toAngle,
                  juce::Colour colour, float thickness, float glow)
{
    // The round caps would otherwise leave a dot where the arc has no length.
    if (std::abs (toAngle - fromAngle) < 0.01f)
        return;

    const auto arc = arcPath (centreX, centreY, radius, fromAngle, toAngle);
    const auto stroke = [&] (float width, juce::Colour c)
    {
        g.setColour (c);
        g.strokePath (arc, arcStroke (width));
    };

    // Widest and faintest first, so the solid arc ends up on top. A thickness of 3 gives strokes
    // of 10, 6 and 3.
    stroke (thickness + 7.0f, colour.withAlpha (0.1f * glow));
    stroke (thickness + 3.0f, colour.withAlpha (0.22f * glow));
    stroke (thickness, colour);
}

juce::Point<float> pointOnCircle (float centreX, float centreY, float radius, float angle)
{
    // The cosine is subtracted because y grows downwards: angle 0 is the top, a quarter turn the
    // right.
    return { centreX + radius * std::sin (angle), centreY - radius * std::cos (angle) };
}

juce::Path arcPath (float centreX, float centreY, float radius, float angleA, float angleB)
{
    juce::Path path;
    // Sorting the angles lets callers pass them in either order, as for an arc growing left from a
    // centre value: 0 to -1 gives the same path as -1 to 0.
    path.addCentredArc (centreX, centreY, radius, radius, 0.0f, std::min (angleA, angleB), std::max (angleA, angleB), true);
    return path;
}

juce::Colour towardsWhite (juce::Colour colour, float amount)
{
    return colour.interpolatedWith (juce::Colours::white, amount);
}
}
