#include "core/VorlithAudioProcessor.h"

// Oversampling of the saturation: the four bands go up and down together through one eight-channel
// oversampler; the dry path passes an oversampler of the same factor (see runDryPath).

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

    // Always all eight channels: the oversampler's latency delay expects its full channel count.
    // A mono chunk leaves the second channel of each band unused.
    constexpr int kChannels = kNumBands * 2;
    float* channels[kChannels] = {};
    for (int b = 0; b < kNumBands; ++b)
        for (int ch = 0; ch < 2; ++ch)
            channels[b * 2 + ch] = bandBuffers[(size_t) b].getWritePointer (ch);

    juce::dsp::AudioBlock<float> block (channels, (size_t) kChannels, (size_t) n);
    auto up = oversampler.processSamplesUp (block);
    const int upLength = (int) up.getNumSamples();

    // Buffers that refer to the oversampled channels; with so few channels they keep their
    // pointer tables inside themselves and allocate nothing.
    float* upChannels[kChannels] = {};
    for (int c = 0; c < kChannels; ++c)
        upChannels[c] = up.getChannelPointer ((size_t) c);

    juce::AudioBuffer<float> upBands[kNumBands];
    for (int b = 0; b < kNumBands; ++b)
        upBands[b].setDataToReferTo (upChannels + b * 2, numChannels, upLength);

    saturateBands (upBands, numChannels, upLength);

    oversampler.processSamplesDown (block);
}
