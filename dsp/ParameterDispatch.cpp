#include "core/VorlithAudioProcessor.h"

#include <cmath>

void VorlithAudioProcessor::applyChangedParameters()
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float value = rawParameterValues[(size_t) i]->load (std::memory_order_relaxed);

        // An unordered comparison counts as a change, so a NaN cache entry always hands the value over.
        if (! (value == lastParameterValues[(size_t) i]))
        {
            lastParameterValues[(size_t) i] = value;
            applyParameter (i, value);
        }
    }
}

void VorlithAudioProcessor::applyParameter (int index, float value)
{
    if (! juce::isPositiveAndBelow (index, kNumParameters) || ! std::isfinite (value))
        return;
}
