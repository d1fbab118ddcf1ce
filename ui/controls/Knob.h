#pragma once

#include "ui/controls/ParameterHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** Angle of a normalised value or position on the rotary travel: radians clockwise from 12 o'clock,
        -135 degrees at 0 and +135 degrees at 1. */
    inline float rotaryAngle (float position)
    {
        return juce::degreesToRadians (270.0f * position - 135.0f);
    }

    /** Normalised change per pixel of a vertical drag: 200 pixels sweep the whole range, Shift is four times finer. */
    inline float rotaryDragScale (const juce::ModifierKeys& mods)
    {
        return (mods.isShiftDown() ? 0.25f : 1.0f) / 200.0f;
    }

    /** Wheel step of the rotary controls: 1/80 up or down; a still wheel counts as down. */
    inline float rotaryWheelStep (const juce::MouseWheelDetails& wheel)
    {
        const float direction = wheel.deltaY > 0.0f ? 1.0f : -1.0f;
        return (wheel.isReversed ? -direction : direction) / 80.0f;
    }

    /** Arrow-key step of the rotary controls: 0.0125, or 0.0025 with Shift. */
    inline float rotaryKeyStep (const juce::KeyPress& key)
    {
        return key.getModifiers().isShiftDown() ? 0.0025f : 0.0125f;
    }

    /** +1 for Up and Right, -1 for Down and Left, 0 for any other key. */
    inline int rotaryKeyDirection (const juce::KeyPress& key)
    {
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
            return 1;
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
            return -1;
        return 0;
    }

    //==============================================================================
    /** A rotary knob with a coloured value arc. A vertical drag is one gesture written unsnapped;
        the wheel and the arrow keys nudge the value, a double-click resets it. */
    class Knob : public ParameterHandle,
                 public juce::SettableTooltipClient
    {
    public:
        Knob (juce::RangedAudioParameter& parameterToEdit, const juce::String& title, juce::Colour arcColour, bool isBipolar);
        ~Knob() override;

        /** Colour of the value arc, its glow and the halo; owners may change it and repaint. */
        juce::Colour colour;

        /** The value arc starts at 12 o'clock instead of the start of the travel. */
        bool bipolar;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;

    private:
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;
        juce::ParameterAttachment attachment;

        // The track depends on the size only; rebuilt when the size changes.
        juce::Path track;
        juce::Rectangle<int> trackBounds;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
    };
}
