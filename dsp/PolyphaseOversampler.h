#pragma once

#include <cstddef>
#include <vector>

/** Two or four times oversampling with the polyphase IIR half-band filters of juce::dsp::Oversampling
    (filterHalfBandPolyphaseIIR, maximum quality, integer latency): the same all-pass coefficients,
    the same cascade of two-times stages, the same first-order Thiran delay that rounds the latency
    up to whole samples, and, when JUCE_DSP_ENABLE_SNAP_TO_ZERO is on, the same flushing of tiny
    filter states at the end of every call. Each channel's output is bit-identical to JUCE's.

    Channels run four at a time in the lanes of one SSE register: channels 4g to 4g + 3 form group g.
    A call that passes fewer channels runs only the groups those channels need; the other groups keep
    their states untouched. With at most two channels, one register holds both paths of both channels.

    The constructor designs the filters and initProcessing sizes the oversampled buffers; these two
    allocate, nothing else does. */
class PolyphaseOversampler
{
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxStages = 2;      // two-times stages: 4x at most
    static constexpr int kMaxSections = 16;   // first-order all-pass sections per stage filter

    PolyphaseOversampler() = default;

    /** numChannels 1 to kMaxChannels; factorLog2 1 (2x) or 2 (4x). */
    PolyphaseOversampler (int numChannels, int factorLog2);

    /** Sizes the oversampled buffers for blocks of up to maxSamples (at the base rate), then resets. */
    void initProcessing (int maxSamples);

    /** Clears all filter and delay states. */
    void reset() noexcept;

    /** The whole latency at the base rate, the integer-latency delay included (a whole number). */
    float getLatencyInSamples() const noexcept { return latency; }

    int getOversamplingFactor() const noexcept { return 1 << numStages; }

    /** Upsamples n samples of input channels [0, numChannels) into the oversampled buffers. */
    void processSamplesUp (const float* const* input, int numChannels, int n) noexcept;

    /** Oversampled samples of a channel: n * getOversamplingFactor() of them after processSamplesUp. */
    float* getOversampledChannel (int channel) noexcept { return upData.data() + (std::size_t) channel * (std::size_t) stride; }

    /** Downsamples the oversampled buffers of channels [0, numChannels) into n output samples. */
    void processSamplesDown (float* const* output, int numChannels, int n) noexcept;

private:
    struct alignas (16) Lanes
    {
        float v[4] = {};
    };

    /** One direction of one two-times stage: all-pass sections of the direct path, then of the delayed one. */
    struct HalfBandFilter
    {
        float alpha[kMaxSections] = {};
        int numSections = 0;
        int directSections = 0;
    };

    struct Stage
    {
        HalfBandFilter up, down;
    };

    struct GroupState
    {
        Lanes up[kMaxStages][kMaxSections];
        Lanes down[kMaxStages][kMaxSections];
        Lanes downDelay[kMaxStages];
        Lanes thiranInput, thiranOutput;
    };

    template <typename First, typename Second>
    void upGroup (int group, const float* const* input, int numValid, int n) noexcept;

    template <typename First, typename Second>
    void downGroup (int group, float* const* output, int numValid, int n) noexcept;

    template <typename First, typename Second>
    void upPaired (const float* const* input, int numValid, int n) noexcept;

    template <typename First, typename Second>
    void downPaired (float* const* output, int numValid, int n) noexcept;

    Stage stages[kMaxStages];
    GroupState groups[kMaxChannels / 4];
    int numChannels = 0;
    int numStages = 0;
    int capacity = 0;
    int stride = 0;

    bool standardUp = false, standardDown = false;   // the section counts the kernels are unrolled for
    float latency = 0.0f;
    bool thiranActive = false;
    float thiranAlpha = 0.0f;

    std::vector<float> upData;
};
