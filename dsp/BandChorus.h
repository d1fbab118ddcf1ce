#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The per-band chorus.

    One to three voices read a circular delay line at delays that a sine LFO sweeps around a centre
    delay, spaced evenly over the LFO cycle; their mean is fed back into the line and blended with the
    input through a ramped mix. The LFO, the write position and the ramps are shared by the channels, so
    both channels of a stereo band are modulated identically. Only prepare() allocates.
*/
class BandChorus
{
public:
    BandChorus() = default;

    /** Sizes both delay lines for the longest delay at this rate, re-times the ramps and clears the state. */
    void prepare (double newSampleRate);

    /** Empties both delay lines and restarts the LFO; settings and ramps stay. */
    void reset() noexcept;

    /** LFO rate in Hz, 0 to 20. */
    void setRate (float newRateHz) noexcept;

    /** Sweep depth 0 to 1. */
    void setDepth (float newDepth) noexcept;

    /** Centre delay in ms (1 to 30), reached over 50 ms. */
    void setDelay (float newDelayMs) noexcept;

    /** Share of the voices' mean fed back into the line, 0 to 0.9. */
    void setFeedback (float newFeedback) noexcept;

    /** Number of voices, rounded and limited to 1..3. */
    void setVoices (float newVoices) noexcept;

    /** The wet share, reached over 30 ms, or at once with snap. */
    void setMix (float newMix, bool snap) noexcept;

    /** Jumps the delay ramp to its target. */
    void snapDelay() noexcept { delayMs.setCurrentAndTargetValue (delayMs.getTargetValue()); }

    /** True while the mix ramps or heads for a value above 0. */
    bool isActive() const noexcept { return mix.isSmoothing() || mix.getTargetValue() > 0.0f; }

    /** Processes the first min (numChannels, 2) channels in place. With no channel the LFO, the write
        position and the ramps still advance. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    //==============================================================================
    double sampleRate = 48000.0;
    double lfoPhase = 0.0;
    double lfoCos = 1.0, lfoSin = 0.0;   // the LFO phasor at lfoPhase
    static constexpr int kLfoAnchorInterval = 64;
    int bufferSize = 0;
    int writeIndex = 0;
    int voices = 2;
    float rateHz = 0.8f;
    float depth = 0.4f;
    float feedback = 0.0f;
    std::vector<float> buffers[2];
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> delayMs { 12.0 };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mix { 0.0f };
};
