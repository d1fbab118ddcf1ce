#pragma once

#include "core/ParameterIds.h"
#include "dsp/BiquadLanes.h"
#include "dsp/ClassicBandFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Splits one or two channels into four bands at five split frequencies: split 0 is the low cut
    (lower edge of band 0), splits 1 to 3 are the crossovers, split 4 the high cut (upper edge of
    band 3). The overlap (octaves, -1 to 1) widens or narrows every band around the crossovers.

    Family 0 (Butterworth) runs one ClassicBandFilter per band. Family 1 (Linkwitz-Riley) is a
    phase-matched tree behind a common input block, so the bands sum to an all-pass; every other
    family is four independent band-passes from the family's prototype. Double precision inside.

    Filter states survive frequency and overlap changes; they are cleared when a band's section
    count changes, on a change of family or order, and by reset(). Nothing here allocates. */
class Crossover
{
public:
    static constexpr int kMaxBandSections = 16;
    static constexpr int kMaxInputSections = 8;

    Crossover();

    //==============================================================================
    /** Takes the sample rate (rates not above 0 are ignored) and recomputes the band edges. */
    void setSampleRate (float newSampleRate);
    /** Clears every filter state. */
    void reset();
    /** Sets split k (0 to 4, clamped) in Hz; states are kept. A non-finite value is ignored. */
    void setSplitFrequency (float hz, int k);
    /** Sets the overlap in octaves, clamped to -1 to 1; states are kept. */
    void setOverlap (float octaves);
    /** Even part of the value, 2 to 8. Clears the Butterworth filters' states, and for other
        families redesigns and clears every state. */
    void setOrder (float newOrder);
    /** Filter family 0 to 7 (clamped); a change clears the states of the family taking over. */
    void setFilterFamily (int newFamily);

    //==============================================================================
    /** Splits two channels into the first two channels of the four band buffers (samples 0 to
        numSamples - 1). A sample rate that differs from the stored one is taken first. */
    void processStereo (const float* inLeft, const float* inRight, juce::AudioBuffer<float>* bands,
                        int numSamples, float sampleRate);
    /** Splits one channel into channel 0 of the four band buffers. */
    void processMono (const float* in, juce::AudioBuffer<float>* bands, int numSamples, float sampleRate);

    /** Pointer form: bandLeft[b] and bandRight[b] receive band b. */
    void processStereo (const float* inLeft, const float* inRight, float* const* bandLeft,
                        float* const* bandRight, int numSamples, float sampleRate);
    /** Pointer form: bandOut[b] receives band b. */
    void processMono (const float* in, float* const* bandOut, int numSamples, float sampleRate);

    //==============================================================================
    int getFilterFamily() const noexcept { return family; }
    int getOrder() const noexcept { return order; }
    float getSampleRate() const noexcept { return sampleRate; }
    float getOverlap() const noexcept { return overlap; }
    float getSplitFrequency (int k) const noexcept { return splits[juce::jlimit (0, kNumSplits - 1, k)]; }

    /** Lower edge of band b as the band-pass families and the Butterworth filters use it. */
    float getLowerEdge (int band) const noexcept { return bandEdges[2 * juce::jlimit (0, 3, band)]; }
    /** Upper edge of band b (not clamped to the sample rate). */
    float getUpperEdge (int band) const noexcept { return bandEdges[2 * juce::jlimit (0, 3, band) + 1]; }
    /** The shifted and clamped edges of the Linkwitz-Riley tree: lower and upper edge per band. */
    float getDesignEdge (int index) const noexcept { return designEdges[juce::jlimit (0, 7, index)]; }

    /** Gain applied to band b's output (-1 for the inverted Linkwitz-Riley bands). */
    double getBandGain (int band) const noexcept { return bandBlocks[juce::jlimit (0, 3, band)].gain; }
    /** Number of sections band b runs (family 1 to 7). */
    int getBandSectionCount (int band) const noexcept { return bandBlocks[juce::jlimit (0, 3, band)].count; }

private:
    // Both channels share one set of coefficients; each state holds the two channels as lanes.
    template <size_t Capacity>
    struct SectionBlock
    {
        BiquadLanes::Coefficients coefficients[Capacity];
        BiquadLanes::State states[Capacity];
        int count = 0;
        double gain = 1.0;

        void clear() noexcept;
        void store (const BiquadSection* designed, int newCount, double newGain) noexcept;
    };

    void updateBandEdges();
    void designSections();
    template <size_t NumChannels>
    void processSections (const float* const* in, float* const* const* bandOut, int numSamples) noexcept;
    void takeSampleRate (float newSampleRate);

    float splits[kNumSplits] { 25.0f, 200.0f, 500.0f, 1000.0f, 22000.0f };
    float overlap = 0.0f;
    int family = 0;
    int order = 4;
    float sampleRate = 44100.0f;

    float bandEdges[8] {};
    float designEdges[8] {};

    SectionBlock<kMaxBandSections> bandBlocks[kNumBands];
    SectionBlock<kMaxInputSections> input;
    ClassicBandFilter classic[kNumBands];
};
