#pragma once

#include "core/EditHistory.h"
#include "core/LevelViewPreferences.h"
#include "core/NonParameterSettings.h"
#include "core/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

class PresetManager;

/** The plug-in's audio processor: one per plug-in instance. Owns the parameter tree and every
    object of the audio engine; the engine's operations are implemented in dsp/. */
class VorlithAudioProcessor : public juce::AudioProcessor,
                              public juce::AsyncUpdater,
                              public juce::ChangeListener
{
public:
    VorlithAudioProcessor();
    ~VorlithAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Vorlith"; }

    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;

    /** The shared preferences changed: adopts their level range. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    //==============================================================================
    // State and non-parameter settings (core/).

    /** The content of a user preset file: the parameters and the 12 dB/oct level mode. */
    void getPresetStateInformation (juce::MemoryBlock& destData);

    /** Restores a preset file's content: as setStateInformation, keeping the level range and the locks. */
    void setPresetStateInformation (const void* data, int sizeInBytes);

    /** Sets the band level range the editor shows; only 3, 6, 12 and 24 dB are taken. */
    void setLevelViewDb (int db);

    /** Makes this instance's level range the default of every instance. */
    void storeLevelViewAsDefault();

    /** Widens the level range so that every band level shows; never narrows it. */
    void fitLevelViewToBandGains();

    /** Sets the 12 dB/oct level mode; a change reaches the engine at the next block and the host
        is told that non-parameter state changed. */
    void setClassic12Level (bool shouldBeClassic);

    /** Sets the preset-lock mask (low eight bits); a change is reported to the host. */
    void setPresetLocks (int mask);

    //==============================================================================
    // Engine operations (dsp/).

    /** Hands every parameter whose raw value changed since the last block to applyParameter. */
    void applyChangedParameters();

    /** Applies one plain parameter value to the engine. Non-finite values are ignored. */
    void applyParameter (int index, float value);

    /** Renders samples [start, start + n) of the given channels in place; n <= chunkCapacity. */
    void processChunk (float* const* channels, int numChannels, int start, int n);

    /** Grows the working buffers to requestedSize samples when that exceeds chunkCapacity. */
    void prepareBuffers (int requestedSize);

    /** Sizes and clears the bypass delay rings. */
    void prepareBypassDelay();

    /** The latency the host must be told, in samples. */
    int getTotalLatencySamples() const;

    /** Sets the target of the level-compensation ramp. */
    void updateLevelCompensation();

    /** Clears every band effect's state. */
    void resetBandFx();

    //==============================================================================
    // View state that outlives a closed editor; used on the message thread only, never saved.
    int selectedBand = 1;
    int shownBandEffect = 0;
    int editorWidth = 1040;

    std::unique_ptr<PresetManager> presetManager;
    std::shared_ptr<LevelViewPreferences> levelViewPreferences;

    std::atomic<int> levelViewDb { 12 };
    bool loadingPreset = false;

    juce::AudioProcessorValueTreeState parameters;

    /** The parameters' atomic plain values in index order, and the values last handed to the engine. */
    std::array<std::atomic<float>*, kNumParameters> rawParameterValues {};
    std::array<float, kNumParameters> lastParameterValues {};

    EditHistory editHistory;

    //==============================================================================
    // Engine block.
    std::atomic<bool> classic12Level { false };
    std::atomic<bool> levelCompensationDirty { false };
    std::atomic<int> presetLocks { 0 };

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassSmoother { 1.0f };
    bool hostBypassed = false;

    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 4> oversamplers;
    int oversamplingIndex = 0;
    bool oversamplersPrepared = false;
    bool snapSmoothersPending = true;
    int chunkCapacity = 0;
    double sampleRate = 44100.0;

    std::atomic<bool> outputClipped { false };

private:
    /** Tells the host that a setting outside the parameters changed, so it marks the project modified. */
    void reportNonParameterStateChange();

    /** Adds or removes this processor as a listener of the shared preferences. */
    void listenToPreferences (bool shouldListen);

    /** Silences a chunk that produced NaN or infinity and clears the states that carry it. */
    void recoverFromNonFiniteChunk (float* const* channels, int numChannels, int start, int n);

    int reportedLatency = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlithAudioProcessor)
};
