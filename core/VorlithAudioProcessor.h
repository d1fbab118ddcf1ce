#pragma once

#include "core/EditHistory.h"
#include "core/LevelViewPreferences.h"
#include "core/NonParameterSettings.h"
#include "core/ParameterLayout.h"
#include "dsp/BandChorus.h"
#include "dsp/BandCrusher.h"
#include "dsp/BandReverb.h"
#include "dsp/BandMixer.h"
#include "dsp/Crossover.h"
#include "dsp/DisplayFeeds.h"
#include "dsp/GainStage.h"
#include "dsp/PolyphaseOversampler.h"
#include "dsp/SaturationStage.h"
#include "dsp/StereoStage.h"
#include "dsp/TightFilters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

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

    /** Applies one plain parameter value to the engine. Non-finite values and unknown indices are ignored. */
    void applyParameter (int index, float value);

    /** Renders samples [start, start + n) of the given channels (1 or 2) in place; n <= chunkCapacity. */
    void processChunk (float* const* channels, int numChannels, int start, int n);

    /** Grows the working buffers to requestedSize samples (at least 1) when that exceeds chunkCapacity. */
    void prepareBuffers (int requestedSize);

    /** Sizes and clears the bypass delay rings. */
    void prepareBypassDelay();

    /** The latency the host must be told, in samples. */
    int getTotalLatencySamples() const;

    /** The rounded latency of the active band oversampler; 0 when oversampling is off. */
    int getBandOversamplerLatency() const;

    /** Selects the oversampling factor (0 off, 1 2x, 2 4x); stays off until the first prepare.
        Returns true when the effective choice changed. */
    bool setOversampling (int choice);

    /** Sets the target of the level-compensation ramp from the filter family and order. */
    void updateLevelCompensation();

    /** Clears every band effect's state. */
    void resetBandFx();

    /** Every band's drive from its cached "Band Gain (Pre)" plus the saturation input offset. */
    void updateBandPreGains();

    /** "Saturation Input" in dB while a cubic curve is chosen, else 0. */
    float saturationInputOffset() const;

    /** The band's spread from its cached parameter times the spread amount; NaN leaves it. */
    void updateBandSpread (int band);

    /** Both tight-filter modes from the four cached tight parameters. */
    void updateTightModes();

    //==============================================================================
    // Band effects (dsp/BandEffectRouting.cpp). Instance b of each effect works on band b, instance
    // b + 4 on the band's mono spread feed; both always carry the same settings and mix.

    /** Recomputes the wet mix of one band effect from its mix, switch, master amount and all-on switch. */
    void updateBandFxMix (int band, int kind);

    /** Sends a wet mix to both instances of one band effect: a 30 ms ramp, or at once with snap. */
    void setBandFxMix (int band, int kind, float x, bool snap);

    /** The wet mix that the band's settings and the master amount and switch give. */
    float effectiveBandFxMix (int band, int kind) const noexcept;

    /** True while either instance of the effect ramps its mix or heads for a mix above 0. */
    bool isBandFxActive (int band, int kind) const;

    /** Clears the state of both instances of one band effect. */
    void resetBandFxInstances (int band, int kind);

    /** One of the 29 effect parameters of a band (k as in BandFxParameter). */
    void setBandFxParameter (int band, int k, float value);

    /** A master amount or all-on switch, applied to the mixes of all four bands. */
    void setBandFxAmount (int kind, float amount);
    void setBandFxAllOn (int kind, bool on);

    /** Prepares every instance for the sample rate and chunk capacity and snaps the mixes. */
    void prepareBandFx();

    /** Jumps every band effect's mix, chorus delay and crusher drive to its target. */
    void snapBandFx();

    /** Runs the effects placed before the saturation on all channels of each band. */
    void processBandFxPre (int numChannels, int n);

    /** Stereo chunks: runs the active Post effects on the bands and on their spread feeds; a band's
        pointer is set to its feed when any of its Post effects is active, else cleared. */
    void processBandFxPost (int numChannels, int n, const float** spreadFeedPointers);

    /** Mono chunks: runs the active Post effects on each band's one channel; targets play no part. */
    void processBandFxPostMono (int n);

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
    // Engine block. Stages are listed in signal order; see processChunk in dsp/SignalChain.cpp.
    GainStage inputGain;
    Crossover crossover;
    SaturationStage saturation;
    BandMixer bandMixer;
    StereoStage stereo;
    TightFilters tightFilters;
    GainStage outputGain;
    Crossover dryCrossover;     // the dry path's split, always set like crossover

    /** Working buffers, sized by prepareBuffers: the wet bands, the dry path's bands, the dry input,
        the dry sum, the input delayed by the latency, and one chunk of each ramp's values. */
    std::array<juce::AudioBuffer<float>, kNumBands> bandBuffers;
    std::array<juce::AudioBuffer<float>, kNumBands> dryBandBuffers;
    juce::AudioBuffer<float> dryInput, drySum, delayedInput, mixRamp, compensationRamp;
    std::array<juce::AudioBuffer<float>, kNumBands> spreadFeeds;

    /** The band effects, eight instances each, and their routing, indexed [band][BandFxKind]. */
    std::array<BandCrusher, 2 * kNumBands> crushers;
    std::array<BandChorus, 2 * kNumBands> choruses;
    std::array<BandReverb, 2 * kNumBands> reverbs;
    using BandFxTable = std::array<std::array<float, kNumBandFxKinds>, kNumBands>;
    using BandFxSwitches = std::array<std::array<bool, kNumBandFxKinds>, kNumBands>;
    using BandFxChoices = std::array<std::array<int, kNumBandFxKinds>, kNumBands>;
    BandFxTable bandFxMix {};
    BandFxSwitches bandFxOn {};
    BandFxChoices bandFxPosition { { { fxPost, fxPost, fxPost }, { fxPost, fxPost, fxPost },
                                     { fxPost, fxPost, fxPost }, { fxPost, fxPost, fxPost } } };
    BandFxChoices bandFxTarget {};
    std::array<float, kNumBandFxKinds> bandFxAmount {};
    std::array<bool, kNumBandFxKinds> bandFxAllOn {};

    using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    LinearRamp mixSmoother { 1.0f };
    LinearRamp levelCompensation { 1.0f };

    float saturationInputDb = 0.0f;
    float spreadAmount = 0.0f;

    std::atomic<bool> classic12Level { false };
    std::atomic<bool> levelCompensationDirty { false };
    std::atomic<int> presetLocks { 0 };

    LinearRamp bypassSmoother { 1.0f };
    std::array<std::vector<float>, 2> bypassDelay;
    int bypassDelayMask = 0;
    int bypassDelayWrite = 0;
    bool hostBypassed = false;
    bool dryPathActive = false;

    std::array<std::unique_ptr<PolyphaseOversampler>, 4> oversamplers;
    std::atomic<int> oversamplingIndex { 0 };
    bool oversamplersPrepared = false;
    bool snapSmoothersPending = true;
    int chunkCapacity = 0;
    double sampleRate = 44100.0;

    /** Display feeds: set on the audio thread, read by the interface without a lock. */
    std::atomic<bool> outputClipped { false };
    AnalyserRing inputAnalyser, outputAnalyser;
    PeakLatch inputPeaks, outputPeaks;

private:
    /** Tells the host that a setting outside the parameters changed, so it marks the project modified. */
    void reportNonParameterStateChange();

    /** Adds or removes this processor as a listener of the shared preferences. */
    void listenToPreferences (bool shouldListen);

    //==============================================================================
    // The chain's steps (dsp/SignalChain.cpp).
    void delayInputForBypass (const float* const* input, int numChannels, int n);
    void processBandsOversampled (int numChannels, int n);
    void runDryPath (int numChannels, int n, bool applyCompensation, double rate);
    void applyBypassCrossfade (float* const* io, int numChannels, int n);
    void clearBypassDelay();
    void snapEngineRamps();

    /** Clears filter, oversampler, delay, stereo-stage and band-effect states. */
    void resetEngineStates();

    // Places where the stages that are built as separate types join the chain.
    void splitBands (const float* const* input, int numChannels, int n, double rate);
    void splitDryBands (int numChannels, int n, double rate);
    void saturateBands (juce::AudioBuffer<float>* bands, int numChannels, int n);
    void processStereoBands (int n, const float* const* spreadFeedPointers);
    void processStereoDry (float* const* dry, int numChannels, int n);
    void delayMonoWet (float* wet, int n);
    void updateTightRouting();
    void processTightBands (int numChannels, int n);
    void processTightDry (float* const* dry, int numChannels, int n);
    void resetDryPathStages();
    void resetFilterStates();
    void resetStereoStage();
    int stereoHighQualityLength() const;
    bool stereoHighQualityOn() const;

    /** Runs one band effect instance (kind as in BandFxKind) on the given channels. */
    void processBandFxInstance (int kind, int instance, float* const* channels, int numChannels, int n);

    int reportedLatency = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlithAudioProcessor)
};
