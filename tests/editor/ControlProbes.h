#pragma once

// Probes for controls tested on their own: pixel colours compared per channel with a small
// tolerance for the rasteriser's rounding, and modifier keys held during mouse events.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
    inline ::testing::AssertionResult closeColour (juce::Colour actual, juce::Colour expected)
    {
        constexpr int tolerance = 2;
        const bool close = std::abs (actual.getRed() - expected.getRed()) <= tolerance
                        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
                        && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;

        if (close)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true)
                                             << ", expected " << expected.toDisplayString (true);
    }

    /** Holds modifier keys down while it lives. Mouse events take their keyboard modifiers from the
        framework's current modifier state, which the windowing system's key events keep. */
    struct HeldKeys
    {
        explicit HeldKeys (juce::ModifierKeys keys) : saved (juce::ModifierKeys::currentModifiers)
        {
            juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons();
        }

        ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }

        const juce::ModifierKeys saved;
    };
}

/** The pixel at (x, y) of the image is the expected colour, within the tolerance. */
#define EXPECT_PIXEL(image, x, y, expected) \
    EXPECT_TRUE (testing_support::closeColour ((image).getPixelAt ((x), (y)), (expected))) \
        << "at (" << (x) << ", " << (y) << ")"
