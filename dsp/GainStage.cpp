/*
 * Scales audio in place by a linear gain worked out from decibels. Input chunks are only
 * multiplied; the output calls clear the clip flag, then pass each channel through limit, whose
 * returned peak sets the flag.
 */
#include "dsp/GainStage.h"

#include <algorithm>
#include <cmath>

void GainStage::setGainDb (float newGainDb) noexcept
{
    gainDb = newGainDb;
    gain = std::pow (10.0f, newGainDb / 20.0f);
}

void GainStage::processInput (float* const* channels, int numChannels, int n) const noexcept
{
    // 0 dB gives exactly 1, so unity gain skips the loop.
    if (gain == 1.0f)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < n; ++i)
            channels[ch][i] *= gain;
}

float GainStage::limit (float* samples, int n) const noexcept
{
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    if (limiterOn && peak > 1.0f)
        for (int i = 0; i < n; ++i)
            samples[i] = std::clamp (samples[i], -1.0f, 1.0f);

    // The peak dates from before the clamp, so clipping shows even when the limiter removed it.
    return peak;
}

void GainStage::processOutput (float* const* channels, int numChannels, int n) noexcept
{
    clipped = false;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = channels[ch];

        if (gain != 1.0f)
            for (int i = 0; i < n; ++i)
                samples[i] *= gain;

        // limit stands first so that it runs on every channel; behind the || it would be skipped
        // once clipped is true.
        clipped = limit (samples, n) > 1.0f || clipped;
    }
}

void GainStage::processBlend (float* const* wet, const float* const* dry, const float* mix,
                              int numChannels, int n) noexcept
{
    clipped = false;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* w = wet[ch];
        const float* d = dry[ch];

        for (int i = 0; i < n; ++i)
            w[i] = (w[i] * gain - d[i]) * mix[i] + d[i];

        clipped = limit (w, n) > 1.0f || clipped;
    }
}
