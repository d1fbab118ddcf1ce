#include "dsp/BandCrusher.h"
#include "dsp/RampTarget.h"

#include <cmath>

void BandCrusher::prepare (double sampleRate)
{
    envelopeRelease = (float) std::exp (-1.0 / (0.15 * sampleRate));

    const auto rampSteps = (int) std::floor (0.03 * sampleRate);
    drive.reset (rampSteps);
    mix.reset (rampSteps);

    reset();
}

void BandCrusher::reset() noexcept
{
    holdCounter = 0;
    envelope = 0.0f;
    held[0] = held[1] = 0.0f;
    sums[0] = sums[1] = 0.0f;
}

void BandCrusher::setBits (float newBits) noexcept
{
    if (! std::isfinite (newBits))
        return;

    bits = newBits < 1.0f ? 1.0f : std::min (newBits, 24.0f);
    levels = std::pow (2.0f, bits - 1.0f);
}

void BandCrusher::setDownsample (float newFactor) noexcept
{
    if (! std::isfinite (newFactor))
        return;

    const auto factor = (int) std::nearbyint (juce::jlimit (1.0f, 40.0f, newFactor));

    if (factor == downsample)
        return;

    downsample = factor;
    holdCounter = 0;
    sums[0] = sums[1] = 0.0f;
}

void BandCrusher::setDrive (float newDriveDb) noexcept
{
    if (! std::isfinite (newDriveDb))
        return;

    drive.setTargetValue (std::pow (10.0f, 0.05f * juce::jlimit (0.0f, 50.0f, newDriveDb)));
}

void BandCrusher::setMix (float newMix, bool snap) noexcept
{
    setRampTarget (mix, newMix, snap);
}

namespace
{
    inline float clipUnit (float v) noexcept
    {
        return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    }
}

void BandCrusher::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (! mix.isSmoothing() && mix.getTargetValue() <= 0.0f)
    {
        drive.skip (numSamples);
        return;
    }

    const int n = juce::jlimit (0, 2, numChannels);
    const float r = 1.0f / (float) downsample;
    const float stepCount = levels;

    // Halves round away from zero, as std::round does.
    const auto quantise = [stepCount] (float v) noexcept { return std::round (stepCount * v) / stepCount; };

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = drive.getNextValue();
        float k = 1.0f;

        if (followSteps)
        {
            float peak = 0.0f;

            for (int j = 0; j < n; ++j)
                peak = std::max (peak, std::abs (channels[j][i]));

            envelope = std::max (envelope * envelopeRelease, peak);

            // Below the 0.0001 floor the value no longer matters; dropping it keeps the follower out of denormals.
            if (envelope < 1.0e-20f)
                envelope = 0.0f;

            k = juce::jlimit (1.0f, 100.0f, 0.5f / std::max (envelope, 0.0001f));
        }

        const float a = g * k;
        const float s = (1.0f / g) / k;

        if (rawDownsample)
        {
            if (holdCounter == 0)
                for (int j = 0; j < n; ++j)
                    held[j] = quantise (clipUnit (a * channels[j][i])) * s;

            if (++holdCounter >= downsample)
                holdCounter = 0;
        }
        else
        {
            for (int j = 0; j < n; ++j)
                sums[j] += clipUnit (a * channels[j][i]);

            if (++holdCounter >= downsample)
            {
                holdCounter = 0;

                for (int j = 0; j < n; ++j)
                {
                    held[j] = quantise (sums[j] * r) * s;
                    sums[j] = 0.0f;
                }
            }
        }

        const float m = mix.getNextValue();

        for (int j = 0; j < n; ++j)
            channels[j][i] = (1.0f - m) * channels[j][i] + m * held[j];
    }
}
