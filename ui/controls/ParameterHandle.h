#pragma once

#include "ui/controls/HighlightFade.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vl::ui
{
    /** Base of every control that edits one parameter directly. Every write is a plain value passed
        through the constraint, snapped and normalised by the parameter's range and sent to the host,
        always inside a change gesture: one a drag opened with beginGesture, or one around the write. */
    class ParameterHandle : public juce::Component
    {
    public:
        ParameterHandle (juce::RangedAudioParameter& parameterToEdit, const juce::String& title);

        /** Ends a gesture that is still open, so a control closed mid-drag leaves no edit hanging. */
        ~ParameterHandle() override;

        /** Writes a plain value; one complete gesture unless a drag gesture is open. */
        void setValue (float plainValue);

        /** The parameter's plain value. */
        float getValue() const;

        /** Opens the drag gesture (nothing when one is open). */
        void beginGesture();

        /** Closes the drag gesture (nothing when none is open). */
        void endGesture();

        /** Switches a two-state parameter: 0 when at 0.5 or above, else 1. */
        void toggleValue();

        /** One step up or down for stepped parameters, else the normalised value moved by delta. */
        void nudgeValue (float normalisedDelta);

        /** Writes the parameter's default value. */
        void resetToDefault();

        /** The arrow-key step of frequencies: Up and Right multiply the value by 1.03 (1.005 with
            Shift), Down and Left divide it by as much, and a step that would snap back to the same
            value moves by the parameter's own step instead. True when the key was one of the four;
            other modifiers are the caller's to check. */
        bool stepLogarithmically (const juce::KeyPress& key);

        bool isGestureOpen() const noexcept { return gestureOpen; }

        /** True while keyboard focus came from the Tab key. */
        bool showsFocusRing() const noexcept { return focusRing; }

        //==============================================================================
        /** Applied to every plain value before it is written; the identity by default. */
        std::function<float (float)> constraint = [] (float v) { return v; };

        HighlightFade fade { *this };
        juce::RangedAudioParameter& parameter;

        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    protected:
        bool gestureOpen = false;
        /** Painters draw the focus ring only while this is set and the handle has focus. */
        bool focusRing = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterHandle)
    };
}
