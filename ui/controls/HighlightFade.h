#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vl::ui
{
    /** The hover and press fades every control carries: watches its owner's mouse events and
        animates hoverAmount and pressAmount (0 to 1), repainting the owner while they move. */
    class HighlightFade : private juce::MouseListener,
                          private juce::Timer
    {
    public:
        explicit HighlightFade (juce::Component& ownerToWatch);
        ~HighlightFade() override;

        /** When set and returning false, hovering does not count and presses are ignored. */
        std::function<bool()> enabled;

        juce::Component& owner;
        bool hovered = false;
        bool pressed = false;
        float hoverAmount = 0.0f;
        float pressAmount = 0.0f;
        double lastTime = 0.0;
        juce::Point<float> lastMousePosition;

        /** Starts the fade timer unless it already runs. */
        void restart();

        /** Advances the fades to the given time (milliseconds of the high-resolution counter). */
        void advance (double nowMs);

        /** How strongly a control shows hover or press: a hover reaches 0.55, a press 1. */
        float emphasis() const;

    private:
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void timerCallback() override;

        bool isEnabled() const { return ! enabled || enabled(); }
        bool isOwnEvent (const juce::MouseEvent& e) const { return e.eventComponent == &owner; }

        JUCE_DECLARE_NON_COPYABLE (HighlightFade)
    };
}
