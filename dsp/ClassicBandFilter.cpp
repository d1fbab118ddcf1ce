#include "dsp/ClassicBandFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kBlock = 64;
}

ClassicBandFilter::ClassicBandFilter()
{
    updateCoefficients();
}

void ClassicBandFilter::setSampleRate (float newSampleRate)
{
    if (newSampleRate > 0.0f)
    {
        sampleRate = newSampleRate;
        updateCoefficients();
    }
}

void ClassicBandFilter::setOrder (float newOrder)
{
    const int whole = ! (newOrder >= 2.0f) ? 2 : (newOrder >= 10.0f ? 8 : static_cast<int> (newOrder));
    order = std::clamp (whole - whole % 2, 2, 8);
    sectionCount = order / 2;
    reset();
    updateCoefficients();
}

void ClassicBandFilter::setHighPassHz (float newFrequencyHz)
{
    highPassHz = newFrequencyHz;
    updateCoefficients();
}

void ClassicBandFilter::setLowPassHz (float newFrequencyHz)
{
    lowPassHz = newFrequencyHz;
    updateCoefficients();
}

void ClassicBandFilter::reset()
{
    for (auto& channel : state)
        for (auto& section : channel)
            for (auto& pair : section)
                pair[0] = pair[1] = 0.0;
}

void ClassicBandFilter::updateCoefficients()
{
    const double fs = sampleRate;
    const double limit = 0.4995 * fs;
    // written so that a NaN frequency designs at the limit rather than producing NaN coefficients
    const double KL = std::tan (kPi * std::fmin (static_cast<double> (lowPassHz), limit) / fs);
    const double KH = std::tan (kPi * std::fmin (static_cast<double> (highPassHz), limit) / fs);

    for (int k = 0; k < sectionCount; ++k)
    {
        const double c = std::sin ((2 * k + 1) * kPi / (4.0 * sectionCount));

        const double A = 1.0 + 2.0 * c * KL + KL * KL;
        lowPass[k] = { KL * KL / A, 2.0 * (1.0 - KL * KL) / A, -(1.0 - 2.0 * c * KL + KL * KL) / A };

        const double B = 1.0 + 2.0 * c * KH + KH * KH;
        highPass[k] = { 1.0 / B, 2.0 * (1.0 - KH * KH) / B, -(1.0 - 2.0 * c * KH + KH * KH) / B };
    }
}

void ClassicBandFilter::takeSampleRate (float newSampleRate)
{
    if (newSampleRate > 0.0f && newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        updateCoefficients();
    }
}

void ClassicBandFilter::processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                       int numSamples, float newSampleRate)
{
    takeSampleRate (newSampleRate);
    const float* in[2] { inLeft, inRight };
    float* out[2] { outLeft, outRight };
    processChannels<2> (in, out, numSamples);
}

void ClassicBandFilter::processMono (const float* in, float* out, int numSamples, float newSampleRate)
{
    takeSampleRate (newSampleRate);
    processChannels<1> (&in, &out, numSamples);
}

template <size_t NumChannels>
void ClassicBandFilter::processChannels (const float* const* in, float* const* out, int numSamples) noexcept
{
    // both channels run side by side, so their recursions overlap
    double buffer[kBlock][NumChannels];

    for (int start = 0; start < numSamples; start += kBlock)
    {
        const int n = std::min (kBlock, numSamples - start);

        for (size_t c = 0; c < NumChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer[i][c] = in[c][start + i];

        // low-pass k, then high-pass k; section by section over the block gives the same result
        // as sample by sample
        for (int k = 0; k < sectionCount; ++k)
        {
            for (int type = 0; type < 2; ++type)
            {
                const auto& s = type == 0 ? lowPass[k] : highPass[k];
                const double middle = type == 0 ? 2.0 : -2.0;
                double w1[NumChannels], w2[NumChannels];

                for (size_t c = 0; c < NumChannels; ++c)
                {
                    w1[c] = state[c][k][type][0];
                    w2[c] = state[c][k][type][1];
                }

                for (int i = 0; i < n; ++i)
                {
                    for (size_t c = 0; c < NumChannels; ++c)
                    {
                        const double w = buffer[i][c] + s.f1 * w1[c] + s.f2 * w2[c];
                        buffer[i][c] = s.gain * (w + middle * w1[c] + w2[c]);
                        w2[c] = w1[c];
                        w1[c] = w;
                    }
                }

                for (size_t c = 0; c < NumChannels; ++c)
                {
                    state[c][k][type][0] = w1[c];
                    state[c][k][type][1] = w2[c];
                }
            }
        }

        for (size_t c = 0; c < NumChannels; ++c)
            for (int i = 0; i < n; ++i)
                out[c][start + i] = static_cast<float> (buffer[i][c]);
    }
}
