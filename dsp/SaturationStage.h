#pragma once

#include "dsp/BandSaturator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The saturation of the four bands: one BandSaturator per band, plus what concerns several
    bands or time: the parallel blend "Sat Mix", the band level ramps, the soft curve's level
    compensation and the band bypass. Runs at the host rate or, oversampled, at 2x or 4x.
*/
class SaturationStage
{
public:
    SaturationStage();

    /** Drive of one band in dB; takes effect at once. */
    void setBandPreGain (float dB, int band) noexcept;

    /** Level of one band in dB; ramps over 20 ms once the stage is running. */
    void setBandPostGain (float dB, int band) noexcept;

    void setType (int newType) noexcept;
    void setShape (float newShape) noexcept;
    void setThreshold (float newThreshold) noexcept;
    void setBandBypass (int band, bool shouldBeBypassed) noexcept;
    void setSoftCompensation (bool shouldBeOn) noexcept;

    /** The parallel blend of the curve against the clean band; snap skips the ramp. */
    void setSatMix (float value, bool snap) noexcept;

    /** The rate the stage runs at (host rate times the oversampling factor). */
    void setSampleRate (double rate) noexcept;

    /** Every band level jumps to its target. */
    void snapPostGains() noexcept;

    /** The four bands, two channels each, in place. */
    void processStereo (juce::AudioBuffer<float>* bands, int numSamples) noexcept;

    /** The four bands, one channel each, in place. */
    void processMono (juce::AudioBuffer<float>* bands, int numSamples) noexcept;

    const BandSaturator& getSaturator (int band) const noexcept { return saturators[(size_t) clampBand (band)]; }
    float getSatMixTarget() const noexcept { return satMix.getTargetValue(); }
    float getSoftCompensationTarget() const noexcept { return softCompensation.getTargetValue(); }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static int clampBand (int band) noexcept { return band < 0 ? 0 : (band > 3 ? 3 : band); }

    void updateSoftCompensation() noexcept;
    void process (juce::AudioBuffer<float>* bands, int numChannels, int numSamples) noexcept;

    std::array<float, 4> preGainDb {}, postGainDb {}, postGainTarget { 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<bool, 4> bandBypass {};
    std::array<Ramp, 4> postGainRamps;
    std::array<BandSaturator, 4> saturators;

    float threshold = 1.0f;
    int type = 1;
    float shape = 0.0001f;
    bool softCompensationOn = false;
    bool softCompensationSet = false;

    Ramp softCompensation { 1.0f };
    Ramp satMix { 1.0f };
    bool running = false;
};
