/*
 * Loads the plug-in bundle through JUCE's VST3 hosting and gives tests small helpers to drive it.
 * load scans the bundle with describe, creates an instance from the description and prepares it,
 * so the result is ready for process. Problems in loading are recorded as non-fatal test failures,
 * so callers still have to check for a null instance.
 */
#include "host/PluginHost.h"

#include <gtest/gtest.h>
#include <cmath>

namespace host
{
    juce::File bundle()
    {
        return juce::File (VORLITH_VST3_PATH);
    }

    juce::PluginDescription describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());

        // None or several both count as a failure. The caller then gets an empty description, from
        // which load cannot create an instance.
        if (found.size() != 1)
        {
            ADD_FAILURE() << "expected one plug-in in " << bundle().getFullPathName() << ", found " << found.size();
            return {};
        }

        return *found.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (describe(), sampleRate, blockSize, error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << "could not create the plug-in: " << error;
            return nullptr;
        }

        instance->enableAllBuses();
        // The buses and channel counts are settled before prepareToPlay, so that the plug-in
        // prepares for the layout it will process.
        instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
        return instance;
    }

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;

        return nullptr;
    }

    void setNormalised (juce::AudioProcessorParameter& parameter, float normalised)
    {
        // The gesture calls bracket the change as a host's own control would, marking where one
        // edit starts and ends.
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    }

    void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize)
    {
        juce::MidiBuffer midi;
        const int total = audio.getNumSamples();

        // Each block refers to the caller's samples, so the output replaces the input in place.
        // With 1000 samples and a block size of 512, the calls get 512 and then 488. An empty
        // buffer still makes one call with zero samples, and the step of at least 1 keeps the loop
        // moving when the block size is 0.
        for (int start = 0; start < total || (total == 0 && start == 0); start += std::max (blockSize, 1))
        {
            const int n = std::min (blockSize, total - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
            instance.processBlock (block, midi);

            if (total == 0)
                break;
        }
    }

    bool isClean (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const float x = audio.getSample (ch, i);
                // Zero passes, since it is not classed as subnormal; infinities and NaN fail the
                // first test. A buffer without samples counts as clean.
                if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                    return false;
            }

        return true;
    }
}
