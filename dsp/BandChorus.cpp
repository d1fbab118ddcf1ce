#include "dsp/BandChorus.h"
#include "dsp/RampTarget.h"

#include <cmath>

#include <emmintrin.h>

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

namespace
{
    // Per-sample read positions and mix values are worked out for a sub-block at a time, then each
    // channel runs its delay line over the sub-block with them.
    constexpr int kSubBlock = 64;

    struct VoiceReads
    {
        alignas (16) float fraction[kSubBlock][4];
        int index[kSubBlock][4];
        float mix[kSubBlock];
    };

    /** The delay line's Catmull-Rom read between y0 and y1 at fraction t, for each lane. */
    inline __m128 catmullRom (__m128 ym1, __m128 y0, __m128 y1, __m128 y2, __m128 t) noexcept
    {
        const auto half = _mm_set1_ps (0.5f);
        const auto c1 = _mm_mul_ps (half, _mm_sub_ps (y1, ym1));
        const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0)),
                                                _mm_mul_ps (_mm_set1_ps (2.0f), y1)),
                                    _mm_mul_ps (half, y2));
        const auto c3 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)),
                                    _mm_mul_ps (half, _mm_sub_ps (y2, ym1)));
        return _mm_add_ps (y0, _mm_mul_ps (t, _mm_add_ps (c1, _mm_mul_ps (t, _mm_add_ps (c2, _mm_mul_ps (t, c3))))));
    }

    inline float catmullRom (float ym1, float y0, float y1, float y2, float t) noexcept
    {
        return y0 + t * (0.5f * (y1 - ym1)
                         + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
                                + t * (1.5f * (y0 - y1) + 0.5f * (y2 - ym1))));
    }

    /** One channel over a sub-block: the voices' mean read from the line, fed back and mixed. */
    template <int numVoices>
    void runLine (float* line, float* samples, const VoiceReads& reads, int count, int writeIndex,
                  int mask, float feedback) noexcept
    {
        constexpr float voiceCount = (float) numVoices;

        for (int i = 0; i < count; ++i)
        {
            const float x = samples[i];
            const int* const index = reads.index[i];
            float sum = 0.0f;

            if constexpr (numVoices == 1)
            {
                const int k = index[0];
                sum += catmullRom (line[(k - 1) & mask], line[k & mask], line[(k + 1) & mask], line[(k + 2) & mask],
                                   reads.fraction[i][0]);
            }
            else
            {
                // The voices side by side in the lanes of one register, summed in voice order.
                const auto tap = [line, index, mask] (int offset) noexcept
                {
                    return _mm_setr_ps (line[(index[0] + offset) & mask], line[(index[1] + offset) & mask],
                                        numVoices > 2 ? line[(index[2] + offset) & mask] : 0.0f, 0.0f);
                };

                const auto values = catmullRom (tap (-1), tap (0), tap (1), tap (2), _mm_load_ps (reads.fraction[i]));
                sum += _mm_cvtss_f32 (values);
                sum += _mm_cvtss_f32 (_mm_shuffle_ps (values, values, _MM_SHUFFLE (1, 1, 1, 1)));

                if constexpr (numVoices > 2)
                    sum += _mm_cvtss_f32 (_mm_movehl_ps (values, values));
            }

            const float w = sum / voiceCount;
            const float m = reads.mix[i];
            line[writeIndex] = x + feedback * w;
            samples[i] = (1.0f - m) * x + m * w;
            writeIndex = (writeIndex + 1) & mask;
        }
    }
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
    const double toSamples = sampleRate;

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

    VoiceReads reads;

    for (int start = 0; start < numSamples; start += kSubBlock)
    {
        const int count = std::min (kSubBlock, numSamples - start);
        const int firstWrite = writeIndex;

        for (int i = 0; i < count; ++i)
        {
            const double centre = delayMs.getNextValue();
            const double sweep = std::min (0.9 * centre, 10.0) * (double) depth;

            if ((writeIndex & (kLfoAnchorInterval - 1)) == 0)
            {
                lfoCos = std::cos (twoPi * lfoPhase);
                lfoSin = std::sin (twoPi * lfoPhase);
            }

            for (int v = 0; v < 3; ++v)
            {
                const double delay = ((lfoSin * voiceCos[v] + lfoCos * voiceSin[v]) * sweep + centre) * 0.001 * toSamples;

                // floor() of the read position; it stays far inside the int range.
                const double position = (double) writeIndex - delay;
                int whole = (int) position;

                if ((double) whole > position)
                    --whole;

                reads.index[i][v] = whole;
                reads.fraction[i][v] = (float) (position - (double) whole);
            }

            reads.fraction[i][3] = 0.0f;
            reads.index[i][3] = 0;

            const double nextCos = lfoCos * stepCos - lfoSin * stepSin;
            lfoSin = lfoSin * stepCos + lfoCos * stepSin;
            lfoCos = nextCos;
            lfoPhase += increment;

            if (lfoPhase >= 1.0)
                lfoPhase -= 1.0;

            reads.mix[i] = mix.getNextValue();
            writeIndex = (writeIndex + 1) & mask;
        }

        for (int j = 0; j < n; ++j)
        {
            float* const line = buffers[j].data();
            float* const samples = channels[j] + start;

            switch (numVoices)
            {
                case 1:  runLine<1> (line, samples, reads, count, firstWrite, mask, feedback); break;
                case 2:  runLine<2> (line, samples, reads, count, firstWrite, mask, feedback); break;
                default: runLine<3> (line, samples, reads, count, firstWrite, mask, feedback); break;
            }
        }
    }
}
