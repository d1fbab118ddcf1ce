#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vl::ui
{
    /** The colour lightened by a factor: each of red, green and blue becomes the integer part of
        255 - (255 - v) * factor; alpha is kept. */
    inline juce::Colour lightened (juce::Colour c, float factor)
    {
        const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) (int) (255.0f - (255.0f - (float) v) * factor); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
}
