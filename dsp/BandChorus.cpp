#include "dsp/BandChorus.h"
#include "dsp/RampTarget.h"

#include <cmath>

#include <emmintrin.h>

#if defined (__SSE4_1__)
 #include <smmintrin.h>
#endif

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
    // Read positions and mix values are worked out for a sub-block at a time, then each channel runs its
    // delay line over the sub-block with them.
    constexpr int kSubBlock = 64;

    struct VoiceReads
    {
        alignas (16) float fraction[3][kSubBlock];   // per voice: the read position's fraction
        int first[3][kSubBlock];                     // per voice: the first interpolation point, masked
        alignas (16) float mix[kSubBlock];
        bool farEnough = false;                      // every read at least 6 samples behind the write
    };

    /** The Catmull-Rom read between y0 and y1 at fraction t. */
    template <typename Value>
    inline Value catmullRom (Value ym1, Value y0, Value y1, Value y2, Value t) noexcept
    {
        return y0 + t * (Value (0.5f) * (y1 - ym1)
                         + t * ((ym1 - Value (2.5f) * y0 + Value (2.0f) * y1 - Value (0.5f) * y2)
                                + t * (Value (1.5f) * (y0 - y1) + Value (0.5f) * (y2 - ym1))));
    }

    /** Four floats in an SSE register, with the operators the interpolation needs. */
    struct Lanes
    {
        __m128 v;

        Lanes (__m128 x) noexcept : v (x) {}
        explicit Lanes (float x) noexcept : v (_mm_set1_ps (x)) {}

        friend Lanes operator+ (Lanes a, Lanes b) noexcept { return _mm_add_ps (a.v, b.v); }
        friend Lanes operator- (Lanes a, Lanes b) noexcept { return _mm_sub_ps (a.v, b.v); }
        friend Lanes operator* (Lanes a, Lanes b) noexcept { return _mm_mul_ps (a.v, b.v); }
        friend Lanes operator/ (Lanes a, Lanes b) noexcept { return _mm_div_ps (a.v, b.v); }
    };

    /** The four points from first on, wrapping through the mask. */
    inline __m128 loadPoints (const float* line, int first, int mask) noexcept
    {
        if (first <= mask - 3)
            return _mm_loadu_ps (line + first);

        return _mm_setr_ps (line[first], line[(first + 1) & mask], line[(first + 2) & mask], line[(first + 3) & mask]);
    }

    /** One channel over a sub-block: the voices' mean read from the line, fed back and mixed. */
    template <int numVoices>
    void runLine (float* line, float* samples, const VoiceReads& reads, int count, int writeIndex,
                  int mask, float feedback) noexcept
    {
        constexpr float voiceCount = (float) numVoices;
        int i = 0;

        // When no read can reach the three samples written just before it, four samples run side by side,
        // one per lane, each with the same operations as on its own.
        if (reads.farEnough)
        {
            for (; i + 4 <= count; i += 4)
            {
                Lanes sum (0.0f);

                for (int v = 0; v < numVoices; ++v)
                {
                    auto p0 = loadPoints (line, reads.first[v][i], mask);
                    auto p1 = loadPoints (line, reads.first[v][i + 1], mask);
                    auto p2 = loadPoints (line, reads.first[v][i + 2], mask);
                    auto p3 = loadPoints (line, reads.first[v][i + 3], mask);
                    _MM_TRANSPOSE4_PS (p0, p1, p2, p3);
                    sum = sum + catmullRom<Lanes> (p0, p1, p2, p3, _mm_load_ps (reads.fraction[v] + i));
                }

                const auto w = sum / Lanes (voiceCount);
                const Lanes x = _mm_loadu_ps (samples + i);
                const Lanes m = _mm_load_ps (reads.mix + i);
                const auto fed = x + Lanes (feedback) * w;

                if (writeIndex <= mask - 3)
                {
                    _mm_storeu_ps (line + writeIndex, fed.v);
                }
                else
                {
                    alignas (16) float values[4];
                    _mm_store_ps (values, fed.v);

                    for (int j = 0; j < 4; ++j)
                        line[(writeIndex + j) & mask] = values[j];
                }

                _mm_storeu_ps (samples + i, ((Lanes (1.0f) - m) * x + m * w).v);
                writeIndex = (writeIndex + 4) & mask;
            }
        }

        for (; i < count; ++i)
        {
            const float x = samples[i];
            float sum = 0.0f;

            for (int v = 0; v < numVoices; ++v)
            {
                const int k = reads.first[v][i];
                sum += catmullRom (line[k], line[(k + 1) & mask], line[(k + 2) & mask], line[(k + 3) & mask],
                                   reads.fraction[v][i]);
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

    // The running state in locals, so the compiler keeps it in registers over the loops.
    auto delayRamp = delayMs;
    auto mixRamp = mix;
    double phase = lfoPhase, phasorCos = lfoCos, phasorSin = lfoSin;
    int write = writeIndex;

    VoiceReads reads;
    const auto maskLanes = _mm_set1_epi32 (mask);
    const auto oneLanes = _mm_set1_epi32 (1);

    for (int start = 0; start < numSamples; start += kSubBlock)
    {
        const int count = std::min (kSubBlock, numSamples - start);
        const int firstWrite = write;
        auto shortest = _mm_set1_pd (1.0e9);

        // Two samples at a time: the ramps and the LFO run sample after sample, then every voice's read
        // position is worked out for both samples side by side (an odd count repeats its last sample).
        for (int i = 0; i < count; i += 2)
        {
            double centres[2], sines[2], cosines[2];

            for (int j = 0; j < 2; ++j)
            {
                if (i + j == count)
                {
                    centres[j] = centres[0];
                    sines[j] = sines[0];
                    cosines[j] = cosines[0];
                    break;
                }

                centres[j] = delayRamp.getNextValue();

                if ((write & (kLfoAnchorInterval - 1)) == 0)
                {
                    phasorCos = std::cos (twoPi * phase);
                    phasorSin = std::sin (twoPi * phase);
                }

                sines[j] = phasorSin;
                cosines[j] = phasorCos;

                const double nextCos = phasorCos * stepCos - phasorSin * stepSin;
                phasorSin = phasorSin * stepCos + phasorCos * stepSin;
                phasorCos = nextCos;
                phase += increment;

                if (phase >= 1.0)
                    phase -= 1.0;

                reads.mix[i + j] = mixRamp.getNextValue();
                write = (write + 1) & mask;
            }

            const auto centre = _mm_setr_pd (centres[0], centres[1]);
            const auto sweep = _mm_mul_pd (_mm_min_pd (_mm_mul_pd (_mm_set1_pd (0.9), centre), _mm_set1_pd (10.0)),
                                           _mm_set1_pd ((double) depth));
            const auto sine = _mm_setr_pd (sines[0], sines[1]);
            const auto cosine = _mm_setr_pd (cosines[0], cosines[1]);
            const auto written = _mm_cvtepi32_pd (_mm_and_si128 (_mm_setr_epi32 (firstWrite + i, firstWrite + i + 1, 0, 0), maskLanes));

            for (int v = 0; v < numVoices; ++v)
            {
                const auto rotated = _mm_add_pd (_mm_mul_pd (sine, _mm_set1_pd (voiceCos[v])), _mm_mul_pd (cosine, _mm_set1_pd (voiceSin[v])));
                const auto delay = _mm_mul_pd (_mm_mul_pd (_mm_add_pd (_mm_mul_pd (rotated, sweep), centre), _mm_set1_pd (0.001)),
                                               _mm_set1_pd (sampleRate));
                shortest = _mm_min_pd (shortest, delay);

                // floor() of the read position, which stays far inside the int range.
                const auto position = _mm_sub_pd (written, delay);
               #if defined (__SSE4_1__)
                const auto whole = _mm_floor_pd (position);
               #else
                auto whole = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (position));
                whole = _mm_sub_pd (whole, _mm_and_pd (_mm_cmpgt_pd (whole, position), _mm_set1_pd (1.0)));
               #endif

                const auto first = _mm_and_si128 (_mm_sub_epi32 (_mm_cvttpd_epi32 (whole), oneLanes), maskLanes);
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (reads.first[v] + i), first);
                _mm_storel_pi (reinterpret_cast<__m64*> (reads.fraction[v] + i), _mm_cvtpd_ps (_mm_sub_pd (position, whole)));
            }
        }

        alignas (16) double shortestPair[2];
        _mm_store_pd (shortestPair, shortest);
        const double shortestDelay = std::min (shortestPair[0], shortestPair[1]);

        // A read 6 samples or more behind its write position stays clear of the three writes before it.
        reads.farEnough = shortestDelay >= 6.0;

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

    delayMs = delayRamp;
    mix = mixRamp;
    lfoPhase = phase;
    lfoCos = phasorCos;
    lfoSin = phasorSin;
    writeIndex = write;
}
