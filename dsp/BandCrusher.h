#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The per-band bit crusher.

    Drives the band into a hard clip at +-1, quantises it to a number of steps derived from a bit depth,
    holds one value per period of 1 to 40 samples (the period's first sample, or its mean), optionally
    lets the steps follow the band's own level, and blends the result with the input through a ramped mix.

    One instance handles one or two channels in a single call; the hold counter, the level follower and
    both ramps are shared by the channels so a stereo band is held and released on the same samples.
    Nothing here allocates; prepare() only re-times the ramps.
*/
class BandCrusher
{
public:
    BandCrusher() = default;

    /** Re-times the ramps for the sample rate, jumps them to their targets and clears the state. */
    void prepare (double sampleRate);

    /** Clears the hold period and the level follower; settings and ramps stay. */
    void reset() noexcept;

    /** Bit depth 1 to 24; fractional depths give non-integer step counts. */
    void setBits (float newBits) noexcept;

    /** Hold period in samples, rounded and limited to 1..40; a new period restarts the hold. */
    void setDownsample (float newFactor) noexcept;

    /** Drive in dB (0 to 50), reached over 30 ms. */
    void setDrive (float newDriveDb) noexcept;

    /** True holds each period's first sample, false outputs the period's mean. */
    void setRawDownsample (bool shouldHoldRaw) noexcept { rawDownsample = shouldHoldRaw; }

    /** True lets the quantiser steps follow the band's peak level. */
    void setFollowSteps (bool shouldFollow) noexcept { followSteps = shouldFollow; }

    /** The wet share, reached over 30 ms, or at once with snap. */
    void setMix (float newMix, bool snap) noexcept;

    /** Jumps the drive ramp to its target. */
    void snapDrive() noexcept { drive.setCurrentAndTargetValue (drive.getTargetValue()); }

    /** True while the mix ramps or heads for a value above 0. */
    bool isActive() const noexcept { return mix.isSmoothing() || mix.getTargetValue() > 0.0f; }

    /** Crushes the first min (numChannels, 2) channels in place. With no channel the counter, the
        follower and the ramps still advance, so an idle instance stays in time. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** process() for a fixed number of channels (0 to 2), past the idle test. */
    template <int numChannels>
    void crushChannels (float* const* channels, int numSamples) noexcept;

    //==============================================================================
    float bits = 24.0f;
    float levels = 8388608.0f;
    int downsample = 20;
    int holdCounter = 0;
    bool rawDownsample = false;
    bool followSteps = false;
    float envelope = 0.0f;
    float envelopeRelease = 0.9998f;
    float held[2] {};
    float sums[2] {};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> drive { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mix { 0.0f };
};
