#include "dsp/BandChorus.h"
#include "dsp/RampTarget.h"

#include <cmath>

void BandChorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Room for the longest delay (30 ms centre + 10 ms sweep) with margin for the interpolation points.
    const auto needed = (int) std::ceil (0.042 * sampleRate) + 8;
    bufferSize = juce::nextPowerOfTwo (needed);

    for (auto& buffer : buffers)
        buffer.assign ((size_t) bufferSize, 0.0f);

    mix.reset ((int) std::floor (0.03 * sampleRate));
    delayMs.reset ((int) std::floor (0.05 * sampleRate));

    reset();
}

void BandChorus::reset() noexcept
{
    for (auto& buffer : buffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);

    writeIndex = 0;
    lfoPhase = 0.0;
    lfoCos = 1.0;
    lfoSin = 0.0;
}

void BandChorus::setRate (float newRateHz) noexcept
{
    if (std::isfinite (newRateHz))
        rateHz = newRateHz < 0.0f ? 0.0f : std::min (newRateHz, 20.0f);
}

void BandChorus::setDepth (float newDepth) noexcept
{
    if (std::isfinite (newDepth))
        depth = juce::jlimit (0.0f, 1.0f, newDepth);
}

void BandChorus::setDelay (float newDelayMs) noexcept
{
    if (std::isfinite (newDelayMs))
        delayMs.setTargetValue ((double) juce::jlimit (1.0f, 30.0f, newDelayMs));
}

void BandChorus::setFeedback (float newFeedback) noexcept
{
    if (std::isfinite (newFeedback))
        feedback = juce::jlimit (0.0f, 0.9f, newFeedback);
}

void BandChorus::setVoices (float newVoices) noexcept
{
    if (std::isfinite (newVoices))
        voices = (int) std::nearbyint (juce::jlimit (1.0f, 3.0f, newVoices));
}

void BandChorus::setMix (float newMix, bool snap) noexcept
{
    setRampTarget (mix, newMix, snap);
}

void BandChorus::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! mix.isSmoothing() && mix.getTargetValue() <= 0.0f)
        return;

    if (bufferSize == 0 || numSamples <= 0)
        return;

    // Feedback tails decay towards denormals; keep them flushed even outside the processor's guard.
    const juce::ScopedNoDenormals noDenormals;

    const double increment = (double) rateHz / sampleRate;
    const int n = juce::jlimit (0, 2, numChannels);
    const int mask = bufferSize - 1;
    const int numVoices = voices;
    const float voiceCount = (float) numVoices;

    // The LFO is a rotating phasor, set exactly from lfoPhase every kLfoAnchorInterval samples of the
    // write position, so the result does not depend on how the calls are split; voices are fixed rotations of it.
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const double stepCos = std::cos (twoPi * increment);
    const double stepSin = std::sin (twoPi * increment);
    double voiceCos[3] {}, voiceSin[3] {};

    for (int v = 0; v < numVoices; ++v)
    {
        voiceCos[v] = std::cos (twoPi * (double) v / (double) numVoices);
        voiceSin[v] = std::sin (twoPi * (double) v / (double) numVoices);
    }

    double delays[3] {};

    for (int i = 0; i < numSamples; ++i)
    {
        const double centre = delayMs.getNextValue();
        const double sweep = std::min (0.9 * centre, 10.0) * (double) depth;

        if ((writeIndex & (kLfoAnchorInterval - 1)) == 0)
        {
            lfoCos = std::cos (twoPi * lfoPhase);
            lfoSin = std::sin (twoPi * lfoPhase);
        }

        for (int v = 0; v < numVoices; ++v)
            delays[v] = ((lfoSin * voiceCos[v] + lfoCos * voiceSin[v]) * sweep + centre) * 0.001 * sampleRate;

        const double nextCos = lfoCos * stepCos - lfoSin * stepSin;
        lfoSin = lfoSin * stepCos + lfoCos * stepSin;
        lfoCos = nextCos;
        lfoPhase += increment;

        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;

        const float m = mix.getNextValue();

        // Read positions are shared by the channels.
        int readIndex[3] {};
        float fraction[3] {};

        for (int v = 0; v < numVoices; ++v)
        {
            const double position = (double) writeIndex - delays[v];
            const double whole = std::floor (position);
            readIndex[v] = (int) whole;
            fraction[v] = (float) (position - whole);
        }

        for (int j = 0; j < n; ++j)
        {
            float* const line = buffers[j].data();
            const float x = channels[j][i];
            float sum = 0.0f;

            for (int v = 0; v < numVoices; ++v)
            {
                const int k = readIndex[v];
                const float t = fraction[v];

                const float ym1 = line[(k - 1) & mask];
                const float y0 = line[k & mask];
                const float y1 = line[(k + 1) & mask];
                const float y2 = line[(k + 2) & mask];

                sum += y0 + t * (0.5f * (y1 - ym1)
                                 + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
                                        + t * (1.5f * (y0 - y1) + 0.5f * (y2 - ym1))));
            }

            const float w = sum / voiceCount;
            line[writeIndex] = x + feedback * w;
            channels[j][i] = (1.0f - m) * x + m * w;
        }

        writeIndex = (writeIndex + 1) & mask;
    }
}
