#pragma once

#include "ui/controls/HighlightFade.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** A strip of equal segments, one per label, side by side or stacked: the parameter's rounded value
        selects a segment, and a click sets the parameter to the index of the segment under the pointer
        as one complete gesture. */
    class Segmented : public juce::Component,
                      public juce::SettableTooltipClient
    {
    public:
        Segmented (juce::RangedAudioParameter& parameter, juce::StringArray labels, juce::Colour colour, juce::String title);

        /** Stacks the segments top to bottom instead of left to right. */
        void setVertical (bool shouldBeVertical);
        bool isVertical() const noexcept { return vertical; }

        /** The number of segments: one per label, at least one. */
        int getNumSegments() const noexcept { return juce::jmax (labels.size(), 1); }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

        //==============================================================================
        juce::StringArray labels;
        /** Fill of the selected segment. */
        juce::Colour colour;
        /** The selected index, 0 to getNumSegments() - 1. */
        int selected = 0;
        /** The selected fill is drawn desaturated; behaviour is unchanged. Owners repaint after writing it. */
        bool dimmed = false;

    private:
        bool vertical = false;

    public:
        HighlightFade fade { *this };

    private:
        juce::ParameterAttachment attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segmented)
    };
}
