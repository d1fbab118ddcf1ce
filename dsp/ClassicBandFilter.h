#pragma once

#include <cstddef>

/** The Butterworth band-pass of one crossover band (filter family 0): a Butterworth high-pass at
    highPassHz and low-pass at lowPassHz of the same order, run as interleaved low- and high-pass
    second-order sections in direct form II, double precision, with state for two channels.

    Changing a frequency only recomputes coefficients; changing the order clears the states. */
class ClassicBandFilter
{
public:
    static constexpr int kMaxSections = 4;

    ClassicBandFilter();

    /** Takes a new sample rate (ignored unless above 0) and recomputes the coefficients. */
    void setSampleRate (float newSampleRate);
    /** Even part of the value, 2 to 8; clears the states. */
    void setOrder (float newOrder);
    /** Lower edge of the band. */
    void setHighPassHz (float newFrequencyHz);
    /** Upper edge of the band; designs at no more than 0.4995 x the sample rate. */
    void setLowPassHz (float newFrequencyHz);

    /** Clears both channels' states. */
    void reset();

    /** Filters two channels; a rate above 0 that differs from the stored one is taken first.
        Input and output may be the same buffer. */
    void processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                        int numSamples, float sampleRate);
    /** Filters one channel (channel 0's states). */
    void processMono (const float* in, float* out, int numSamples, float sampleRate);

    int getOrder() const noexcept { return order; }
    float getHighPassHz() const noexcept { return highPassHz; }
    float getLowPassHz() const noexcept { return lowPassHz; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    struct Section
    {
        double gain = 1.0, f1 = 0.0, f2 = 0.0;
    };

    void updateCoefficients();
    void takeSampleRate (float newSampleRate);
    template <size_t NumChannels>
    void processChannels (const float* const* in, float* const* out, int numSamples) noexcept;

    float lowPassHz = 5000.0f;
    float highPassHz = 1000.0f;
    int order = 4;
    int sectionCount = 2;
    float sampleRate = 44100.0f;

    Section lowPass[kMaxSections], highPass[kMaxSections];
    // The two channels of one section's states side by side (lane = channel).
    struct LaneState
    {
        alignas (16) double w1[2] {};
        alignas (16) double w2[2] {};
    };

    // [section][0 low-pass, 1 high-pass]
    LaneState state[kMaxSections][2];
};
