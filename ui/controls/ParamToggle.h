#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** A button bound to a two-state parameter: on while the parameter is at 0.5 or above, and a click
        writes 1 or 0 as one complete gesture. Drawn in one of five styles:
        0 round letter toggle with a glow (solo, mute, bypass), 1 pill with an optional value after the
        label, 2 switch with a lamp, 4 link icon on a pill, 5 text toggle showing onText while on. */
    class ParamToggle : public juce::Button // a juce::Button is already a SettableTooltipClient
    {
    public:
        ParamToggle (juce::RangedAudioParameter& parameter, juce::String text, juce::String title,
                     int style, juce::Colour colour);

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        //==============================================================================
        /** The label; for style 5 the text shown while off. */
        juce::String text;
        /** Style 1: a value drawn after the label while the toggle is on. Owners repaint after writing it. */
        juce::String valueText;
        /** Style 5: the text shown while on. */
        juce::String onText;
        /** 0, 1, 2, 4 or 5. */
        int style;
        /** The accent of the toggle. */
        juce::Colour colour;
        /** Style 2: the lamp shows red instead of green while on. Owners repaint after writing it. */
        bool lamp = false;
        /** Style 5: the text is drawn dim; the toggle still works. Owners repaint after writing it. */
        bool dimmed = false;

    private:
        juce::ButtonParameterAttachment attachment;

        // The link icon of style 4, kept until the size changes.
        juce::Path linkIcon;
        juce::Rectangle<int> linkIconBounds;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamToggle)
    };
}
