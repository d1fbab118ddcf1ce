#include "editor/ButtonClasses.h"

NoKeyTextButton::NoKeyTextButton()
{
    setWantsKeyboardFocus (false);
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
    const float r = (float) std::min (getWidth(), getHeight()) / 2.0f;
    const float b = 0.42f * r;

    auto colour = findColour (juce::TextButton::textColourOffId);
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt ((float) colour.getAlpha() * 0.35f)));

    g.setColour (colour);

    if (iconKind == previousPreset || iconKind == nextPreset)
    {
        const float c = iconKind == nextPreset ? b : -b;
        juce::Path triangle;
        triangle.addTriangle (cx - 0.6f * c, cy - 0.5f * r, cx - 0.6f * c, cy + 0.5f * r, cx + c, cy);
        g.fillPath (triangle);
        return;
    }

    const float y0 = cy + 0.35f * b;
    juce::Path arch;
    arch.addCentredArc (cx, y0, b, b, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    g.strokePath (arch, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float ex = iconKind == undo ? cx - b : cx + b;
    const float a = 0.17f * r;
    juce::Path head;
    head.addTriangle (ex - a, y0 - 0.2f * a, ex + a, y0 - 0.2f * a, ex, y0 + 1.3f * a);
    g.fillPath (head);
}

//==============================================================================
LockMenuButton::~LockMenuButton()
{
    lockCount = nullptr;
}
