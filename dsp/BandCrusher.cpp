/*
 * Lowers the sample rate and bit depth of up to two channels in place and blends the result with
 * the input. The setters limit their values and ignore non-finite ones; process() then picks a
 * loop built for the channel count. For each sample that loop applies gain, clips, gathers or
 * picks a value per hold period, rounds it to the step grid and divides the gain out again. Ramps,
 * envelope, hold counter and sums carry over between calls, so a hold period may span blocks.
 */
#include "dsp/BandCrusher.h"
#include "dsp/RampTarget.h"

#include <cmath>

void BandCrusher::prepare (double sampleRate)
{
    // Per-sample factor that lets the envelope fall to 1/e in 150 ms, about 0.99986 at 48 kHz.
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
    // Steps per unit of amplitude: 1 bit gives 1, leaving only -1, 0 and 1; 3 bits give 4, a grid
    // of 0.25.
    levels = std::pow (2.0f, bits - 1.0f);
}

void BandCrusher::setDownsample (float newFactor) noexcept
{
    if (! std::isfinite (newFactor))
        return;

    const auto factor = (int) std::nearbyint (juce::jlimit (1.0f, 40.0f, newFactor));

    // Setting the same factor again must not restart the hold period in progress.
    if (factor == downsample)
        return;

    downsample = factor;
    // The old count could lie beyond the new period, and a part sum would be scaled by the wrong 1
    // / period.
    holdCounter = 0;
    sums[0] = sums[1] = 0.0f;
}

void BandCrusher::setDrive (float newDriveDb) noexcept
{
    if (! std::isfinite (newDriveDb))
        return;

    // Decibels to gain, 20 dB giving 10. The gain is at least 1, so dividing by it later is
    // harmless.
    drive.setTargetValue (std::pow (10.0f, 0.05f * juce::jlimit (0.0f, 50.0f, newDriveDb)));
}

void BandCrusher::setMix (float newMix, bool snap) noexcept
{
    setRampTarget (mix, newMix, snap);
}

#include <emmintrin.h>

namespace
{
    /** v limited to -1 ... 1; a NaN passes, as with two comparisons. */
    inline float clipUnit (float v) noexcept
    {
        // The operand order matters: these instructions return the second operand when either is
        // NaN.
        const auto lower = _mm_max_ss (_mm_set_ss (-1.0f), _mm_set_ss (v));   // v < -1 ? -1 : v
        return _mm_cvtss_f32 (_mm_min_ss (_mm_set_ss (1.0f), lower));         // then > 1 ? 1 : itself
    }
}

void BandCrusher::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (! mix.isSmoothing() && mix.getTargetValue() <= 0.0f)
    {
        // Keeps the drive ramp on time while nothing is heard.
        drive.skip (numSamples);
        return;
    }

    switch (juce::jlimit (0, 2, numChannels))
    {
        case 0:  crushChannels<0> (channels, numSamples); break;
        case 1:  crushChannels<1> (channels, numSamples); break;
        default: crushChannels<2> (channels, numSamples); break;
    }
}

template <int numChannels>
void BandCrusher::crushChannels (float* const* channels, int numSamples) noexcept
{
    const float r = 1.0f / (float) downsample;
    const float stepCount = levels;
    const float release = envelopeRelease;
    const int period = downsample;
    const bool follow = followSteps;
    const bool raw = rawDownsample;

    // Halves round away from zero, as std::round does.
    const auto quantise = [stepCount] (float v) noexcept { return std::round (stepCount * v) / stepCount; };

    // The running state in locals, so the compiler keeps it in registers over the loop.
    auto driveRamp = drive;
    auto mixRamp = mix;
    float level = envelope;
    int counter = holdCounter;
    float heldValues[2] { held[0], held[1] };
    float sumValues[2] { sums[0], sums[1] };
    float* samples[2] {};

    for (int j = 0; j < numChannels; ++j)
        samples[j] = channels[j];

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = driveRamp.getNextValue();
        float k = 1.0f;

        if (follow)
        {
            // One peak for both channels gives them the same gain, which keeps the stereo balance.
            float peak = 0.0f;

            for (int j = 0; j < numChannels; ++j)
                peak = std::max (peak, std::abs (samples[j][i]));

            level = std::max (level * release, peak);

            // Below the 0.0001 floor the value no longer matters; dropping it keeps the follower out of denormals.
            if (level < 1.0e-20f)
                level = 0.0f;

            // Brings the level towards 0.5: 0.25 gives 2, 0.5 or more gives 1, 0.005 or less gives
            // 100.
            k = juce::jlimit (1.0f, 100.0f, 0.5f / std::max (level, 0.0001f));
        }

        const float a = g * k;

        // The output scale (1 / g) / k is only needed when a held value changes.
        if (raw)
        {
            if (counter == 0)
            {
                const float s = (1.0f / g) / k;

                for (int j = 0; j < numChannels; ++j)
                    heldValues[j] = quantise (clipUnit (a * samples[j][i])) * s;
            }

            if (++counter >= period)
                counter = 0;
        }
        else
        {
            for (int j = 0; j < numChannels; ++j)
                sumValues[j] += clipUnit (a * samples[j][i]);

            // The mean appears on the period's last sample: with period 4, samples 0 to 3 are
            // heard from 3 to 6.
            if (++counter >= period)
            {
                counter = 0;
                const float s = (1.0f / g) / k;

                for (int j = 0; j < numChannels; ++j)
                {
                    heldValues[j] = quantise (sumValues[j] * r) * s;
                    sumValues[j] = 0.0f;
                }
            }
        }

        const float m = mixRamp.getNextValue();

        for (int j = 0; j < numChannels; ++j)
            samples[j][i] = (1.0f - m) * samples[j][i] + m * heldValues[j];
    }

    drive = driveRamp;
    mix = mixRamp;
    envelope = level;
    holdCounter = counter;

    // With one channel, the second channel's stored values stay as they were.
    for (int j = 0; j < numChannels; ++j)
    {
        held[j] = heldValues[j];
        sums[j] = sumValues[j];
    }
}
