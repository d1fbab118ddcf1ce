#include "dsp/BandReverb.h"
#include "dsp/RampTarget.h"

#include <cmath>

void BandReverb::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    const double r = sampleRate / 44100.0;

    for (int c = 0; c < 2; ++c)
    {
        for (size_t k = 0; k < reverbCombTunings.size(); ++k)
        {
            // Room for the largest size, 1.6 times the tuning.
            auto& comb = combs[(size_t) c * 8 + k];
            const double tuning = reverbCombTunings[k] + kReverbStereoSpread * c;
            comb.buffer.assign ((size_t) std::ceil (tuning * r * 1.6) + 2, 0.0f);
        }

        for (size_t k = 0; k < reverbAllpassTunings.size(); ++k)
        {
            auto& allpass = allpasses[(size_t) c * 4 + k];
            const double tuning = reverbAllpassTunings[k] + kReverbStereoSpread * c;
            allpass.length = std::max (1, (int) std::round (tuning * r));
            allpass.buffer.assign ((size_t) allpass.length, 0.0f);
        }

        preDelayBuffers[c].assign ((size_t) std::ceil (0.1 * sampleRate) + 2, 0.0f);
        wetBuffers[c].assign ((size_t) std::max (1, maxBlockSize), 0.0f);
    }

    mixValues.assign ((size_t) std::max (1, maxBlockSize), 0.0f);
    mix.reset ((int) std::floor (0.03 * sampleRate));

    updateRoom();
    updateToneFilters();
    reset();
}

void BandReverb::reset() noexcept
{
    for (auto& comb : combs)
    {
        std::fill (comb.buffer.begin(), comb.buffer.end(), 0.0f);
        comb.pos = 0;
        comb.damped = 0.0f;
    }

    for (auto& allpass : allpasses)
    {
        std::fill (allpass.buffer.begin(), allpass.buffer.end(), 0.0f);
        allpass.pos = 0;
    }

    for (auto& buffer : preDelayBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);

    for (int c = 0; c < 2; ++c)
    {
        highPass[c].z1 = highPass[c].z2 = 0.0;
        lowPass[c].z1 = lowPass[c].z2 = 0.0;
    }

    preDelayWrite = 0;
}

void BandReverb::setSize (float newSize) noexcept
{
    if (! std::isfinite (newSize))
        return;

    size = juce::jlimit (0.0f, 1.0f, newSize);
    updateRoom();
}

void BandReverb::setLength (float newLengthSeconds) noexcept
{
    if (! std::isfinite (newLengthSeconds))
        return;

    lengthSeconds = newLengthSeconds < 0.2f ? 0.2f : std::min (newLengthSeconds, 20.0f);
    updateRoom();
}

void BandReverb::setDamping (float newDamping) noexcept
{
    if (std::isfinite (newDamping))
        damping = juce::jlimit (0.0f, 1.0f, newDamping);
}

void BandReverb::setWidth (float newWidth) noexcept
{
    if (std::isfinite (newWidth))
        width = juce::jlimit (0.0f, 1.0f, newWidth);
}

void BandReverb::setPreDelay (float newPreDelayMs) noexcept
{
    if (std::isfinite (newPreDelayMs))
        preDelayMs = juce::jlimit (0.0f, 100.0f, newPreDelayMs);
}

void BandReverb::setHighPass (float newHighPassHz) noexcept
{
    if (! std::isfinite (newHighPassHz))
        return;

    highPassHz = juce::jlimit (20.0f, 2000.0f, newHighPassHz);
    updateToneFilters();
}

void BandReverb::setLowPass (float newLowPassHz) noexcept
{
    if (! std::isfinite (newLowPassHz))
        return;

    lowPassHz = juce::jlimit (1000.0f, 20000.0f, newLowPassHz);
    updateToneFilters();
}

void BandReverb::setMix (float newMix, bool snap) noexcept
{
    setRampTarget (mix, newMix, snap);
}

void BandReverb::updateRoom() noexcept
{
    if (combs[0].buffer.empty())
        return;

    const double scale = (double) (1.2f * size + 0.4f) * sampleRate / 44100.0;
    double feedbackSum = 0.0;

    for (int c = 0; c < 2; ++c)
    {
        for (size_t k = 0; k < reverbCombTunings.size(); ++k)
        {
            auto& comb = combs[(size_t) c * 8 + k];
            const auto rounded = (int) std::round ((reverbCombTunings[k] + kReverbStereoSpread * c) * scale);
            comb.length = rounded < 1 ? 1 : std::min (rounded, (int) comb.buffer.size());

            if (comb.pos >= comb.length)
                comb.pos = 0;

            // Every comb loses 60 dB over the decay time, whatever its length.
            comb.feedback = (float) std::pow (10.0, -3.0 * comb.length / ((double) lengthSeconds * sampleRate));
            feedbackSum += comb.feedback;
        }
    }

    const double mean = feedbackSum / (double) combs.size();
    combInputGain = (float) (0.015 * std::sqrt ((1.0 - mean * mean) / 0.2944));
}

void BandReverb::updateToneFilters() noexcept
{
    const auto design = [this] (double frequency, bool isHighPass, ToneBiquad& target)
    {
        const double w0 = juce::MathConstants<double>::twoPi * std::min (0.45 * sampleRate, frequency) / sampleRate;
        const double c = std::cos (w0);
        const double alpha = std::sin (w0) / juce::MathConstants<double>::sqrt2;
        const double a0 = 1.0 + alpha;

        if (isHighPass)
        {
            target.b0 = target.b2 = (1.0 + c) / 2.0 / a0;
            target.b1 = -(1.0 + c) / a0;
        }
        else
        {
            target.b0 = target.b2 = (1.0 - c) / 2.0 / a0;
            target.b1 = (1.0 - c) / a0;
        }

        target.a1 = -2.0 * c / a0;
        target.a2 = (1.0 - alpha) / a0;
    };

    for (int c = 0; c < 2; ++c)
    {
        design ((double) highPassHz, true, highPass[c]);
        design ((double) lowPassHz, false, lowPass[c]);
    }
}

void BandReverb::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! mix.isSmoothing() && mix.getTargetValue() <= 0.0f)
        return;

    if (preDelayBuffers[0].empty() || numSamples <= 0)
        return;

    // A silent tail decays through the denormal range; keep it flushed even outside the processor's guard.
    const juce::ScopedNoDenormals noDenormals;

    const int n = juce::jlimit (0, 2, numChannels);
    const int preDelaySize = (int) preDelayBuffers[0].size();
    const int delay = juce::jlimit (0, preDelaySize - 1, (int) std::round ((double) preDelayMs * 0.001 * sampleRate));
    const float damp = 0.4f * damping;
    const float undamped = 1.0f - damp;
    const int subBlockCapacity = (int) mixValues.size();

    for (int start = 0; start < numSamples; start += subBlockCapacity)
    {
        const int m = std::min (subBlockCapacity, numSamples - start);

        for (int i = 0; i < m; ++i)
            mixValues[(size_t) i] = mix.getNextValue();

        for (int c = 0; c < n; ++c)
        {
            const float* const input = channels[c] + start;
            float* const preDelay = preDelayBuffers[c].data();
            float* const wet = wetBuffers[c].data();
            ReverbComb* const channelCombs = combs.data() + c * 8;
            ReverbAllpass* const channelAllpasses = allpasses.data() + c * 4;
            int w = preDelayWrite;

            // The filter states in locals for the sub-block: writes to the delay lines could otherwise
            // alias them, and force a reload of every state after every write.
            float* combLines[8];
            int combLengths[8], combPositions[8];
            float combFeedbacks[8], combDamped[8];

            for (int k = 0; k < 8; ++k)
            {
                combLines[k] = channelCombs[k].buffer.data();
                combLengths[k] = channelCombs[k].length;
                combPositions[k] = channelCombs[k].pos;
                combFeedbacks[k] = channelCombs[k].feedback;
                combDamped[k] = channelCombs[k].damped;
            }

            float* allpassLines[4];
            int allpassLengths[4], allpassPositions[4];

            for (int k = 0; k < 4; ++k)
            {
                allpassLines[k] = channelAllpasses[k].buffer.data();
                allpassLengths[k] = channelAllpasses[k].length;
                allpassPositions[k] = channelAllpasses[k].pos;
            }

            for (int i = 0; i < m; ++i)
            {
                preDelay[w] = input[i];
                int read = w - delay;

                if (read < 0)
                    read += preDelaySize;

                const float v = preDelay[read] * combInputGain;
                float s = 0.0f;

                for (int k = 0; k < 8; ++k)
                {
                    float* const line = combLines[k];
                    int& pos = combPositions[k];
                    const float y = line[pos];
                    combDamped[k] = damp * combDamped[k] + undamped * y;
                    line[pos] = combDamped[k] * combFeedbacks[k] + v;

                    if (++pos >= combLengths[k])
                        pos = 0;

                    s += y;
                }

                for (int k = 0; k < 4; ++k)
                {
                    float* const line = allpassLines[k];
                    int& pos = allpassPositions[k];
                    const float b = line[pos];
                    line[pos] = 0.5f * b + s;
                    s = b - s;

                    if (++pos >= allpassLengths[k])
                        pos = 0;
                }

                wet[i] = 3.0f * s;

                if (++w >= preDelaySize)
                    w = 0;
            }

            for (int k = 0; k < 8; ++k)
            {
                channelCombs[k].pos = combPositions[k];
                channelCombs[k].damped = combDamped[k];
            }

            for (int k = 0; k < 4; ++k)
                channelAllpasses[k].pos = allpassPositions[k];
        }

        if (n == 2)
        {
            float* const left = wetBuffers[0].data();
            float* const right = wetBuffers[1].data();

            for (int i = 0; i < m; ++i)
            {
                const float mid = (left[i] + right[i]) / 2.0f;
                const float side = (left[i] - right[i]) / 2.0f * width;
                left[i] = mid + side;
                right[i] = mid - side;
            }
        }

        for (int c = 0; c < n; ++c)
        {
            float* const out = channels[c] + start;
            const float* const wet = wetBuffers[c].data();

            for (int i = 0; i < m; ++i)
            {
                const auto filtered = (float) lowPass[c].processSample (highPass[c].processSample ((double) wet[i]));
                const float mixValue = mixValues[(size_t) i];
                out[i] = (1.0f - mixValue) * out[i] + mixValue * filtered;
            }
        }

        preDelayWrite = (preDelayWrite + m) % preDelaySize;
    }
}
