#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** The parameter of the tree with this ID; every ID a card asks for is in the layout. */
    inline juce::RangedAudioParameter& cardParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        auto* parameter = tree.getParameter (id);
        jassert (parameter != nullptr);
        return *parameter;
    }

    /** The atomic plain value of the tree's parameter with this ID, read on the editor's ticks. */
    inline const std::atomic<float>& cardValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        auto* value = tree.getRawParameterValue (id);
        jassert (value != nullptr);
        return *value;
    }

    /** The ID of a band's parameter: the stem and the band's number, "Width 2" for band index 1. */
    inline juce::String bandParameterId (const juce::String& stem, int band)
    {
        return stem + " " + juce::String (band + 1);
    }

    /** A band's parameter of the tree, by stem and band index. */
    inline juce::RangedAudioParameter& bandCardParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& stem, int band)
    {
        return cardParameter (tree, bandParameterId (stem, band));
    }
}
