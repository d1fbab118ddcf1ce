#include "core/VorlithAudioProcessor.h"

// The chain's frame. Until the stages land, a chunk passes through unchanged.

void VorlithAudioProcessor::processChunk (float* const* channels, int numChannels, int start, int n)
{
    // Multiplying under the no-denormals scope flushes denormal input to zero.
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (channels[ch] + start, 1.0f, n);
}

void VorlithAudioProcessor::prepareBuffers (int requestedSize)
{
    const int size = std::max (requestedSize, 1);
    if (size <= chunkCapacity)
        return;

    chunkCapacity = size;
}

void VorlithAudioProcessor::prepareBypassDelay()
{
}

int VorlithAudioProcessor::getTotalLatencySamples() const
{
    return 0;
}

void VorlithAudioProcessor::updateLevelCompensation()
{
}

void VorlithAudioProcessor::resetBandFx()
{
}
