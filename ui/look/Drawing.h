#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vl::ui
{
    /** The plain card background: a dark vertical gradient, an outline and a faint top highlight. */
    void drawCardPanel (juce::Graphics& g, juce::Rectangle<float> area);

    /** The frame a card draws around what a set preset lock keeps: a 1 px rounded outline in the lock colour. */
    void drawLockFrame (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

    /** The card background tinted by an accent colour; alphas are 0 to 1. */
    void drawAccentCard (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent,
                         float fillAlpha, float outlineAlpha, float highlightAlpha);

    /** A card title: small semi-bold sans, left-aligned and vertically centred in the area. */
    void drawCardHeader (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour);

    /** The soft drop shadow under a card. */
    void drawCardShadow (juce::Graphics& g, juce::Rectangle<float> area);

    /** A padlock centred in the area, closed or open. */
    void drawLockIcon (juce::Graphics& g, juce::Rectangle<float> area, bool locked, juce::Colour colour);

    /** The two-word maker logo; logoHeight is the height of the first word's font. */
    void drawMakerLogo (juce::Graphics& g, juce::Rectangle<float> area, float logoHeight, juce::Justification justification);

    /** A round knob body filling the area, with its pointer at the angle (radians, clockwise from 12 o'clock).
        pointerInset and pointerLength are fractions of the diameter. */
    void drawKnobBody (juce::Graphics& g, juce::Rectangle<float> area, float angle, bool activeStyle,
                       float pointerThickness, float pointerInset, float pointerLength);

    /** The colour of a rotary control's track, the empty travel under its value arc. */
    inline const juce::Colour rotaryTrackColour { 0xff23272e };

    /** The stroke of rotary arcs and their tracks: curved joins and round ends. */
    juce::PathStrokeType arcStroke (float thickness);

    /** A value arc with a soft glow; nothing when the angles are less than 0.01 radians apart. */
    void drawGlowArc (juce::Graphics& g, float centreX, float centreY, float radius, float fromAngle, float toAngle,
                      juce::Colour colour, float thickness, float glow);

    /** The point at the angle (clockwise from 12 o'clock) on a circle. */
    juce::Point<float> pointOnCircle (float centreX, float centreY, float radius, float angle);

    /** The circular arc between two angles, smaller angle first, as a new sub-path. */
    juce::Path arcPath (float centreX, float centreY, float radius, float angleA, float angleB);

    /** The colour moved towards white by the amount (0 to 1). */
    juce::Colour towardsWhite (juce::Colour colour, float amount);

    /** The smoothstep a^2 (3 - 2a) that shapes every drawn fade. */
    inline float smoothStep (float a) { return a * a * (3.0f - 2.0f * a); }
}
