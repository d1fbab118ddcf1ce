#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built Vorlith.vst3 bundle through JUCE's VST3 hosting, as a DAW does. */
namespace host
{
    /** The bundle under test. */
    juce::File bundle();

    /** The bundle's description as a host's scan reports it; fails the test when there is none. */
    juce::PluginDescription describe();

    /** A new instance, created and prepared at the given rate and block size (stereo in and out). */
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512);

    /** Runs the message loop for a while, so asynchronous host notifications arrive. */
    void pumpMessages (int milliseconds = 50);

    /** The instance's parameter whose name (the display name) matches, or nullptr. */
    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance&, const juce::String& name);

    /** Sets a parameter from its plain value through the host's normalised interface. */
    void setNormalised (juce::AudioProcessorParameter&, float normalised);

    /** Runs blocks of silence or of the given signal until the requested number of samples is done. */
    void process (juce::AudioPluginInstance&, juce::AudioBuffer<float>& audio, int blockSize);

    /** True when every sample is finite and not denormal. */
    bool isClean (const juce::AudioBuffer<float>&);
}
