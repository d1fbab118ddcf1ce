#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Comb and all-pass tunings at 44.1 kHz, in samples; channel 1 adds kReverbStereoSpread to each. */
constexpr std::array<int, 8> reverbCombTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr std::array<int, 4> reverbAllpassTunings { 556, 441, 341, 225 };
constexpr int kReverbStereoSpread = 23;

/** One damped feedback comb of the reverb. */
struct ReverbComb
{
    std::vector<float> buffer;
    int length = 1;
    int pos = 0;
    float damped = 0.0f;
    float feedback = 0.0f;
};

/** One series all-pass of the reverb (feedback 0.5). */
struct ReverbAllpass
{
    std::vector<float> buffer;
    int length = 1;
    int pos = 0;
};

/** A second-order section for the wet signal's tone, transposed direct form II; a pass-through until designed. */
struct ToneBiquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double processSample (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** The per-band reverb.

    A pre-delay line feeds, per channel, eight parallel damped feedback combs and four series all-passes;
    the comb lengths follow a room size and their feedback a decay time, and the input gain is normalised
    to the mean feedback. The wet pair is narrowed by a width, shaped by a Butterworth high-pass and
    low-pass, and blended with the input through a ramped mix. The dry signal is not delayed.

    Every buffer is sized in prepare() for the largest room at that rate, so no setter allocates.
*/
class BandReverb
{
public:
    BandReverb() = default;

    /** Sizes every buffer for the rate (the wet and ramp buffers for maxBlockSize samples), re-times the
        mix ramp and clears the state. */
    void prepare (double newSampleRate, int maxBlockSize);

    /** Empties every delay line and filter state; lengths, coefficients, settings and the mix stay. */
    void reset() noexcept;

    /** Room size 0 to 1: the comb lengths run from 0.4 to 1.6 times their tunings. */
    void setSize (float newSize) noexcept;

    /** Decay time to -60 dB in seconds, 0.2 to 20. */
    void setLength (float newLengthSeconds) noexcept;

    /** High-frequency damping inside the combs, 0 to 1. */
    void setDamping (float newDamping) noexcept;

    /** Stereo width of the wet signal, 0 (mono) to 1. */
    void setWidth (float newWidth) noexcept;

    /** Pre-delay of the wet path in ms, 0 to 100. */
    void setPreDelay (float newPreDelayMs) noexcept;

    /** Corner of the wet high-pass in Hz, 20 to 2000. */
    void setHighPass (float newHighPassHz) noexcept;

    /** Corner of the wet low-pass in Hz, 1000 to 20000. */
    void setLowPass (float newLowPassHz) noexcept;

    /** The wet share, reached over 30 ms, or at once with snap. */
    void setMix (float newMix, bool snap) noexcept;

    /** True while the mix ramps or heads for a value above 0. */
    bool isActive() const noexcept { return mix.isSmoothing() || mix.getTargetValue() > 0.0f; }

    /** Processes the first min (numChannels, 2) channels in place. With no channel the mix ramp and the
        pre-delay write position still advance. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The same as band.process (bandChannels, bandNumChannels, numSamples) followed by
        feed.process (feedChannels, feedNumChannels, numSamples), for two instances with separate signals;
        a stereo band with its one-channel spread feed runs the two in one loop. */
    static void processPair (BandReverb& band, float* const* bandChannels, int bandNumChannels,
                             BandReverb& feed, float* const* feedChannels, int feedNumChannels, int numSamples) noexcept;

    /** True when process() would return at once: the mix rests at 0 or the instance is not prepared. */
    bool isIdle() const noexcept;

    /** Runs the pre-delay, combs and all-passes of samples start ... start + m - 1 (m at most the
        sub-block size) of the first n channels into the wet buffers, and the mix ramp into mixValues. */
    void renderWet (const float* const* channels, int n, int start, int m) noexcept;

    /** Recomputes comb lengths, feedbacks and the input gain from size, length and rate. */
    void updateRoom() noexcept;

    /** Redesigns the high-pass and low-pass; their states are kept. */
    void updateToneFilters() noexcept;

    //==============================================================================
    double sampleRate = 48000.0;
    float size = 0.5f;
    float lengthSeconds = 2.0f;
    float damping = 0.5f;
    float preDelayMs = 10.0f;
    float width = 0.5f;
    float highPassHz = 100.0f;
    float lowPassHz = 9000.0f;
    float combInputGain = 0.015f;
    int preDelayWrite = 0;
    std::array<ReverbComb, 16> combs;
    std::array<ReverbAllpass, 8> allpasses;
    ToneBiquad highPass[2];
    ToneBiquad lowPass[2];
    std::vector<float> preDelayBuffers[2];
    std::vector<float> wetBuffers[2];
    std::vector<float> mixValues;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mix { 0.0f };
};
