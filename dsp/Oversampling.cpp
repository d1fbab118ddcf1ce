#include "core/VorlithAudioProcessor.h"

// Oversampling of the saturation: the four bands go up and down together through one eight-channel
// oversampler (one channel per band when mono); the dry path passes an oversampler of the same
// factor (see runDryPath).

bool VorlithAudioProcessor::setOversampling (int choice)
{
    const int index = oversamplersPrepared ? juce::jlimit (0, 2, choice) : 0;

    if (index == oversamplingIndex.load (std::memory_order_relaxed))
        return false;

    oversamplingIndex.store (index, std::memory_order_relaxed);

    if (index > 0)
    {
        oversamplers[(size_t) index - 1]->reset();
        oversamplers[(size_t) index + 1]->reset();
    }

    saturation.setSampleRate (sampleRate * (1 << index));

    const float satMix = lastParameterValues[kSatMix];
    saturation.setSatMix (std::isfinite (satMix) ? juce::jlimit (0.0f, 1.0f, satMix) : 1.0f, true);
    return true;
}

int VorlithAudioProcessor::getBandOversamplerLatency() const
{
    const int index = oversamplingIndex.load (std::memory_order_relaxed);

    if (index == 0)
        return 0;

    return (int) std::nearbyint (oversamplers[(size_t) index - 1]->getLatencyInSamples());
}

void VorlithAudioProcessor::processBandsOversampled (int numChannels, int n)
{
    const int index = oversamplingIndex.load (std::memory_order_relaxed);
    auto& oversampler = *oversamplers[(size_t) index - 1];

    // Left channels of the four bands first, then the right ones: a mono chunk runs one SIMD group.
    constexpr int kChannels = kNumBands * 2;
    const int active = kNumBands * numChannels;
    float* channels[kChannels] = {};
    for (int ch = 0; ch < numChannels; ++ch)
        for (int b = 0; b < kNumBands; ++b)
            channels[ch * kNumBands + b] = bandBuffers[(size_t) b].getWritePointer (ch);

    oversampler.processSamplesUp (channels, active, n);
    const int upLength = n * oversampler.getOversamplingFactor();

    // Buffers that refer to the oversampled channels; with so few channels they keep their
    // pointer tables inside themselves and allocate nothing.
    juce::AudioBuffer<float> upBands[kNumBands];
    for (int b = 0; b < kNumBands; ++b)
    {
        float* upChannels[2] = {};
        for (int ch = 0; ch < numChannels; ++ch)
            upChannels[ch] = oversampler.getOversampledChannel (ch * kNumBands + b);

        upBands[b].setDataToReferTo (upChannels, numChannels, upLength);
    }

    saturateBands (upBands, numChannels, upLength);

    oversampler.processSamplesDown (channels, active, n);
}
