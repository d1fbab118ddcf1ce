#pragma once

#include "dsp/BiquadLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Steep filters at the band edges of the bands that distort or crush: a high-pass below bands
    2 to 4 and a low-pass above bands 1 to 3, each only on an active band.

    Every stage is a Linkwitz-Riley all-pass twin minus the opposite Linkwitz-Riley filter, so a
    band's stage can fade in and out without a phase jump, and every band (active or not) and the
    dry path pass the same all-pass phase.

    Stages 0 to 2 are the high-passes below bands 1 to 3 (0-based), stages 3 to 5 the low-passes
    above bands 0 to 2. Modes: 0 off, 1 24 dB/oct (order 4), 2 48 dB/oct (order 8).
*/
class TightFilters
{
public:
    static constexpr int kNumStages = 6;

    TightFilters();

    /** The modes asked for; they take effect through update, after a fade-out. */
    void setModes (int newHpMode, int newLpMode) noexcept;

    /** Re-times the ramps for a rate, applies the requested modes at once and clears every state
        (called outside processing). */
    void prepare (double rate, int maximumChunkSize);

    /** Makes room for chunks of up to numSamples (called outside processing). */
    void prepareChunkSize (int numSamples);

    /** Once per chunk: the band edges and which bands distort or crush. */
    void update (const float* lowerEdges, const float* upperEdges, const bool* bandActive) noexcept;

    /** Designs the enabled stages whose frequency moved, or all of them when forced. */
    void design (bool force) noexcept;

    /** The four bands (numChannels each) in place. */
    void processBands (juce::AudioBuffer<float>* bands, int numChannels, int numSamples) noexcept;

    /** The dry path: the same all-pass twins, faded alike. Relies on processBands of this chunk. */
    void processDry (float* const* channels, int numChannels, int numSamples) noexcept;

    void reset() noexcept;
    void resetDryPath() noexcept;

    int getAppliedHpMode() const noexcept { return appliedHpMode; }
    int getAppliedLpMode() const noexcept { return appliedLpMode; }
    double getCutoff (int stage) const noexcept { return cutoffs[(size_t) stage]; }
    bool isStageEnabled (int stage) const noexcept { return stageEnabled[(size_t) stage]; }

    /** The band whose edge a stage filters. */
    static constexpr int stageOwner (int stage) noexcept { return stage < 3 ? stage + 1 : stage - 3; }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static constexpr int kSwitchBlock = 64;

    template <int numChannels>
    void processBandBlock (juce::AudioBuffer<float>* bands, int start, int count,
                           const float (&switches)[kNumStages][kSwitchBlock]) noexcept;
    template <int numChannels>
    void processDryChannels (float* const* channels, int numSamples) noexcept;

    void applyRequestedModes() noexcept;
    void updateSwitchTargets (bool jump) noexcept;

    double sampleRate = 44100.0;
    int hpMode = 0, lpMode = 0;
    int appliedHpMode = 0, appliedLpMode = 0;
    std::array<bool, kNumStages> stageEnabled {};
    std::array<int, kNumStages> stageSectionCount {};
    std::array<int, kNumStages> stageTwinCount {};   // the twin's sections beyond these are identities
    std::array<float, 4> lowerEdges { 25.0f, 200.0f, 1000.0f, 5000.0f };
    std::array<float, 4> upperEdges { 200.0f, 1000.0f, 5000.0f, 22000.0f };
    std::array<bool, 4> bandActive {};
    std::array<double, kNumStages> cutoffs {};

    // One set of coefficients for every band, both channels and the dry path; each state holds
    // the two channels as lanes. Only the owner band runs a stage's filter.
    std::array<std::array<BiquadLanes::Coefficients, 2>, kNumStages> twinCoefficients;
    std::array<std::array<BiquadLanes::Coefficients, 4>, kNumStages> filterCoefficients;
    std::array<std::array<std::array<BiquadLanes::State, 4>, 2>, kNumStages> twinStates;   // [stage][section][band]
    std::array<std::array<BiquadLanes::State, 4>, kNumStages> filterStates;
    std::array<std::array<BiquadLanes::State, 2>, kNumStages> dryStates;

    Ramp fade { 0.0f };
    std::array<Ramp, kNumStages> stageSwitch;
    bool active = false;
    std::vector<float> fadeValues;
};
