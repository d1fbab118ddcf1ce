#pragma once

#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"

#include <memory>

namespace statetest
{
    /** A processor as a host gets it: through the plug-in's factory. */
    inline std::unique_ptr<VorlithAudioProcessor> createInstance()
    {
        return std::unique_ptr<VorlithAudioProcessor> (dynamic_cast<VorlithAudioProcessor*> (createPluginFilter()));
    }

    inline juce::MemoryBlock saveState (VorlithAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    inline void restoreState (VorlithAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    inline juce::MemoryBlock toBlock (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        tree.writeToStream (stream);
        stream.flush();
        return block;
    }

    inline juce::RangedAudioParameter& parameter (VorlithAudioProcessor& processor, int index)
    {
        return *processor.parameters.getParameter (parameterId (index));
    }

    inline juce::RangedAudioParameter& parameter (VorlithAudioProcessor& processor, const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    /** The plain value of a parameter. */
    inline float plain (VorlithAudioProcessor& processor, const juce::String& id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    /** Sets a plain value as a host would: no gesture. */
    inline void setPlain (VorlithAudioProcessor& processor, const juce::String& id, float value)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** Sets a plain value as the editor's controls do: inside a change gesture. */
    inline void setPlainWithGesture (VorlithAudioProcessor& processor, const juce::String& id, float value)
    {
        auto& p = parameter (processor, id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        p.endChangeGesture();
    }

    /** The default plain value of a parameter, read from its range. */
    inline float defaultPlain (VorlithAudioProcessor& processor, const juce::String& id)
    {
        auto& p = parameter (processor, id);
        return p.convertFrom0to1 (p.getDefaultValue());
    }
}
