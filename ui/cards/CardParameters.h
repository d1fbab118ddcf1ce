#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** The parameter of the tree with this ID; every ID a card asks for is in the layout. */
    inline juce::RangedAudioParameter& cardParameter (juce::AudioProcessorValueTreeState& tree, const char* id)
    {
        auto* parameter = tree.getParameter (id);
        jassert (parameter != nullptr);
        return *parameter;
    }

    /** The atomic plain value of the tree's parameter with this ID, read on the editor's ticks. */
    inline const std::atomic<float>& cardValue (juce::AudioProcessorValueTreeState& tree, const char* id)
    {
        auto* value = tree.getRawParameterValue (id);
        jassert (value != nullptr);
        return *value;
    }
}
