#pragma once

// Helpers shared by the tests of the controls that open a text editor for typing a value.

#include "EditorFixture.h"
#include "PeerDriver.h"

namespace testing_support
{
    /** Types text key by key into whatever has keyboard focus, as a keyboard would. */
    inline void typeText (PeerDriver& driver, const juce::String& text)
    {
        for (auto c : text)
            driver.key (juce::KeyPress ((int) c, {}, c));
    }

    /** Presses a key and lets the editor's posted return, escape and focus messages run. */
    inline bool pressKey (PeerDriver& driver, int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        const bool used = driver.key (juce::KeyPress (keyCode, mods, character));
        pumpMessages (30);
        return used;
    }

    /** Holds keyboard modifiers down while it lives. Mouse events read the keyboard's modifiers
        from the framework's current state, which the windowing system keeps up to date. */
    struct HeldModifiers
    {
        explicit HeldModifiers (juce::ModifierKeys held)
        {
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (held.getRawFlags());
        }

        ~HeldModifiers()
        {
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withOnlyMouseButtons();
        }
    };

    /** A component that takes keyboard focus when clicked: somewhere else to click. */
    struct FocusTarget : juce::Component
    {
        FocusTarget() { setWantsKeyboardFocus (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };

    /** Records the keys that reach a component and lets them pass on. */
    struct KeyRecorder : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keys.add (key);
            return false;
        }

        juce::Array<juce::KeyPress> keys;
    };

    /** The largest of red, green and blue over an area: how bright the text drawn there is. */
    inline int brightestChannel (const juce::Image& image, juce::Rectangle<int> area)
    {
        int brightest = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                brightest = std::max ({ brightest, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue() });
            }
        return brightest;
    }

    inline bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    /** The colours as ARGB text, so a failed comparison reads well. */
    inline std::string argb (juce::Colour c) { return c.toDisplayString (true).toStdString(); }
}
