#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace vl::ui
{
    /** A row of pills, each carrying one value of the parameter: the pill whose value equals the
        parameter's is lit, and a click on a pill sets its value as one complete gesture. */
    class ChoiceButtons : public juce::Component
    {
    public:
        struct Choice
        {
            juce::String label;
            /** The parameter's plain value. */
            float value = 0.0f;
            /** The pill's title; the label when empty. */
            juce::String title;
        };

        ChoiceButtons (juce::RangedAudioParameter& parameter, std::vector<Choice> choices, juce::Colour colour,
                       bool mono, juce::String title);
        ~ChoiceButtons() override;

        /** Equal pills across the width, 4 pixels apart, no outer margin. */
        void resized() override;

        //==============================================================================
        std::vector<Choice> choices;
        /** One pill per choice, in order. */
        std::vector<std::unique_ptr<juce::Button>> pills;

    private:
        juce::ParameterAttachment attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButtons)
    };
}
