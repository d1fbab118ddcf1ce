#pragma once

#include "core/ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/**
    Band solo and mute, and the sum of the four bands.

    When any band is soloed only the soloed bands are heard and mute is ignored; otherwise muted
    bands are silent. Gains switch at once.
*/
class BandMixer
{
public:
    void setSolo (int band, bool shouldSolo) noexcept;
    void setMute (int band, bool shouldMute) noexcept;

    /** The gain (0 or 1) that band b gets in the sum. */
    float getGain (int band) const noexcept { return gains[(size_t) band]; }

    using BandBuffers = std::array<juce::AudioBuffer<float>, kNumBands>;

    /** Writes the first n samples of the two channels of the band sum into left and right. */
    void sumStereo (const BandBuffers& bands, float* left, float* right, int n) const noexcept;

    /** Writes the first n samples of the one-channel band sum into out. */
    void sumMono (const BandBuffers& bands, float* out, int n) const noexcept;

private:
    void updateGains() noexcept;
    void sumChannel (const BandBuffers& bands, int channel, float* out, int n) const noexcept;

    std::array<bool, kNumBands> solo {};
    std::array<bool, kNumBands> mute {};
    std::array<float, kNumBands> gains { 1.0f, 1.0f, 1.0f, 1.0f };
};
