/*
 * Adds a reverb tail to one or two channels in place, with the inner loops written in SSE2. Each
 * sub-block goes through renderWet, where a channel passes a pre-delay line, eight parallel combs
 * and four all-passes in series into its wet buffer; a finish stage then applies the tone filters
 * and mixes wet with dry. prepare allocates the lines and has to come first, as isIdle keeps an
 * unprepared reverb from running. The setters change values and lengths within that memory.
 * processPair does the same work for a band and its feed with the two finish stages in one loop.
 */
#include "dsp/BandReverb.h"
#include "dsp/RampTarget.h"

#include <cmath>

#include <emmintrin.h>

void BandReverb::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    // The tunings are sample counts at 44100 Hz; r carries them over to the current rate.
    const double r = sampleRate / 44100.0;

    for (int c = 0; c < 2; ++c)
    {
        for (size_t k = 0; k < reverbCombTunings.size(); ++k)
        {
            // Room for the largest size, 1.6 times the tuning.
            auto& comb = combs[(size_t) c * 8 + k];
            // The second channel's lines are longer by the stereo spread, so the two channels'
            // echoes do not coincide.
            const double tuning = reverbCombTunings[k] + kReverbStereoSpread * c;
            // Taking the largest size now lets updateRoom change lengths later without allocating.
            comb.buffer.assign ((size_t) std::ceil (tuning * r * 1.6) + 2, 0.0f);
        }

        for (size_t k = 0; k < reverbAllpassTunings.size(); ++k)
        {
            auto& allpass = allpasses[(size_t) c * 4 + k];
            const double tuning = reverbAllpassTunings[k] + kReverbStereoSpread * c;
            // All-pass lengths depend on the rate alone, not on the size setting, so their buffers
            // fit exactly. At least one sample is kept so the wrap logic has something to step
            // over.
            allpass.length = std::max (1, (int) std::round (tuning * r));
            allpass.buffer.assign ((size_t) allpass.length, 0.0f);
        }

        // Holds the longest pre-delay setPreDelay allows, 100 ms: 4800 samples at 48000 Hz, plus
        // two.
        preDelayBuffers[c].assign ((size_t) std::ceil (0.1 * sampleRate) + 2, 0.0f);
        wetBuffers[c].assign ((size_t) std::max (1, maxBlockSize), 0.0f);
    }

    // Never empty, because process steps through the block by this size and a step of 0 would not
    // end.
    mixValues.assign ((size_t) std::max (1, maxBlockSize), 0.0f);
    mix.reset ((int) std::floor (0.03 * sampleRate));

    // After the buffers, since updateRoom leaves at once while the combs are empty and limits
    // lengths to the buffer sizes.
    updateRoom();
    updateToneFilters();
    reset();
}

// Clears the sound still in the lines and filters. Lengths, feedback, filter coefficients and the
// mix ramp stay, so processing can go on straight away.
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
    // NaN would spread into the comb feedback and from there into the lines, where it would keep
    // circulating; the old setting stays instead.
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

// Damping, width and pre-delay need no recalculation, as they are read afresh for each sub-block.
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
    // The upper limit matches the 0.1 s that prepare reserves for the line.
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
    // Before prepare there are no buffers to measure against. The setting is already stored, and
    // prepare calls this again.
    if (combs[0].buffer.empty())
        return;

    // Size 0 gives 0.4 times the tuning, 0.5 gives 1.0 and 1 gives 1.6, the factor prepare made
    // room for.
    const double scale = (double) (1.2f * size + 0.4f) * sampleRate / 44100.0;
    double feedbackSum = 0.0;

    for (int c = 0; c < 2; ++c)
    {
        for (size_t k = 0; k < reverbCombTunings.size(); ++k)
        {
            auto& comb = combs[(size_t) c * 8 + k];
            const auto rounded = (int) std::round ((reverbCombTunings[k] + kReverbStereoSpread * c) * scale);
            comb.length = rounded < 1 ? 1 : std::min (rounded, (int) comb.buffer.size());

            // A shorter length can leave the position past the new end. runCombs takes length
            // minus pos as its run, which must stay at least 1.
            if (comb.pos >= comb.length)
                comb.pos = 0;

            // Every comb loses 60 dB over the decay time, whatever its length.
            comb.feedback = (float) std::pow (10.0, -3.0 * comb.length / ((double) lengthSeconds * sampleRate));
            // For example, 4410 samples at 44100 Hz with a 1 s decay give 10^-0.3, about 0.5 per
            // pass; ten passes make 0.001, which is -60 dB.
            feedbackSum += comb.feedback;
        }
    }

    // Feedback near 1 lets more energy pile up in the combs, so the input is turned down to match.
    // A mean of 0.84 gives a gain of 0.015, and 0.98 gives about 0.0055. Lengths of at least 1
    // keep the feedback below 1 and the root real.
    const double mean = feedbackSum / (double) combs.size();
    combInputGain = (float) (0.015 * std::sqrt ((1.0 - mean * mean) / 0.2944));
}

void BandReverb::updateToneFilters() noexcept
{
    const auto design = [this] (double frequency, bool isHighPass, ToneBiquad& target)
    {
        // The cutoff stops at 0.45 of the sample rate, below Nyquist: at 32000 Hz a setting of
        // 20000 Hz becomes 14400.
        const double w0 = juce::MathConstants<double>::twoPi * std::min (0.45 * sampleRate, frequency) / sampleRate;
        const double c = std::cos (w0);
        // Dividing by the root of 2 gives a Q of about 0.707, the Butterworth response without a
        // peak at the cutoff.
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

        // Both filter types share these feedback terms. z1 and z2 are not touched, so a cutoff can
        // move while sound is running.
        target.a1 = -2.0 * c / a0;
        target.a2 = (1.0 - alpha) / a0;
    };

    for (int c = 0; c < 2; ++c)
    {
        design ((double) highPassHz, true, highPass[c]);
        design ((double) lowPassHz, false, lowPass[c]);
    }
}

namespace
{
    /** Stores the four lanes of a register to sample i of four delay lines. */
    inline void scatter (float* const* lines, int i, __m128 values) noexcept
    {
        // _mm_store_ss writes just the lowest lane, so the other three are each moved down there
        // first.
        _mm_store_ss (lines[0] + i, values);
        _mm_store_ss (lines[1] + i, _mm_shuffle_ps (values, values, _MM_SHUFFLE (1, 1, 1, 1)));
        _mm_store_ss (lines[2] + i, _mm_movehl_ps (values, values));
        _mm_store_ss (lines[3] + i, _mm_shuffle_ps (values, values, _MM_SHUFFLE (3, 3, 3, 3)));
    }

    /** Runs one channel's eight combs over m samples: the comb input in io, their summed outputs back into io.
        A comb only reads what it wrote a whole length earlier, so between two wraps of any comb the lines
        can be addressed straight; the eight damping states run side by side in two registers. */
    void runCombs (ReverbComb* combs, float* io, int m, float damp, float undamped) noexcept
    {
        // Comb 0 sits in the lowest lane, the order in which the states are written back at the
        // end.
        auto state0 = _mm_setr_ps (combs[0].damped, combs[1].damped, combs[2].damped, combs[3].damped);
        auto state1 = _mm_setr_ps (combs[4].damped, combs[5].damped, combs[6].damped, combs[7].damped);
        const auto feedback0 = _mm_setr_ps (combs[0].feedback, combs[1].feedback, combs[2].feedback, combs[3].feedback);
        const auto feedback1 = _mm_setr_ps (combs[4].feedback, combs[5].feedback, combs[6].feedback, combs[7].feedback);
        const auto dampVector = _mm_set1_ps (damp);
        const auto undampedVector = _mm_set1_ps (undamped);
        __m128 feedbacks[8];

        // The feedback is held in two layouts: feedback0 and feedback1 have one comb per lane for
        // the single-sample loop, while these repeat one comb's value for four of its samples.
        for (int k = 0; k < 8; ++k)
            feedbacks[k] = _mm_set1_ps (combs[k].feedback);

        for (int done = 0; done < m;)
        {
            int segment = m - done;
            float* lines[8];

            for (int k = 0; k < 8; ++k)
            {
                // The run ends at the nearest wrap: with 64 samples to go and one comb at 990 of
                // 1000, this run is 10 long. As each pos is below its length, a run has at least
                // one sample and the loop moves on.
                segment = std::min (segment, combs[k].length - combs[k].pos);
                lines[k] = combs[k].buffer.data() + combs[k].pos;
            }

            float* const samples = io + done;
            int i = 0;

            // Four samples at a time: each line gives four samples in one load; a transpose puts the eight
            // combs side by side for the damping recurrence, and another turns them back for the stores.
            for (; i + 4 <= segment; i += 4)
            {
                const auto v = _mm_loadu_ps (samples + i);
                auto sum = _mm_setzero_ps();
                __m128 rows[8];

                for (int k = 0; k < 8; ++k)
                {
                    rows[k] = _mm_loadu_ps (lines[k] + i);
                    sum = _mm_add_ps (sum, rows[k]);   // the outputs summed in comb order, per sample
                }

                // From here rows[j] holds sample j of combs 0 to 3 and rows[j + 4] the same sample
                // of combs 4 to 7.
                _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);
                _MM_TRANSPOSE4_PS (rows[4], rows[5], rows[6], rows[7]);

                // Goes in time order, since each damping state needs the one from the sample
                // before.
                for (int j = 0; j < 4; ++j)
                {
                    state0 = _mm_add_ps (_mm_mul_ps (dampVector, state0), _mm_mul_ps (undampedVector, rows[j]));
                    state1 = _mm_add_ps (_mm_mul_ps (dampVector, state1), _mm_mul_ps (undampedVector, rows[j + 4]));
                    rows[j] = state0;
                    rows[j + 4] = state1;
                }

                _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);
                _MM_TRANSPOSE4_PS (rows[4], rows[5], rows[6], rows[7]);

                // rows[k] is again four samples of comb k, now damped. They go back scaled by the
                // feedback plus the new input, over the places just read.
                for (int k = 0; k < 8; ++k)
                    _mm_storeu_ps (lines[k] + i, _mm_add_ps (_mm_mul_ps (rows[k], feedbacks[k]), v));

                _mm_storeu_ps (samples + i, sum);
            }

            // Up to three samples left before a wrap or the end, with the same arithmetic one
            // sample at a time.
            for (; i < segment; ++i)
            {
                float y[8];

                for (int k = 0; k < 8; ++k)
                    y[k] = lines[k][i];

                // The input is taken before samples[i] is replaced by the combs' sum; likewise y
                // holds the old line values that scatter overwrites.
                const auto v = _mm_set1_ps (samples[i]);
                state0 = _mm_add_ps (_mm_mul_ps (dampVector, state0), _mm_mul_ps (undampedVector, _mm_setr_ps (y[0], y[1], y[2], y[3])));
                state1 = _mm_add_ps (_mm_mul_ps (dampVector, state1), _mm_mul_ps (undampedVector, _mm_setr_ps (y[4], y[5], y[6], y[7])));
                scatter (lines, i, _mm_add_ps (_mm_mul_ps (state0, feedback0), v));
                scatter (lines + 4, i, _mm_add_ps (_mm_mul_ps (state1, feedback1), v));

                // The outputs are summed in comb order.
                float s = 0.0f;

                for (int k = 0; k < 8; ++k)
                    s += y[k];

                samples[i] = s;
            }

            // No run passes a comb's end, so pos reaches length at most and restarts at 0.
            for (int k = 0; k < 8; ++k)
                if ((combs[k].pos += segment) >= combs[k].length)
                    combs[k].pos = 0;

            done += segment;
        }

        // _mm_store_ps needs 16-byte alignment. The states go back to the combs so the next call
        // continues the damping without a jump.
        alignas (16) float states[8];
        _mm_store_ps (states, state0);
        _mm_store_ps (states + 4, state1);

        for (int k = 0; k < 8; ++k)
            combs[k].damped = states[k];
    }

    /** Writes m input samples into the circular pre-delay line from position write on and gives each
        sample's pre-delayed value times gain. */
    void writePreDelay (float* line, int size, int write, int delay, const float* input, float* output,
                        int m, float gain) noexcept
    {
        // With a size of 100 and a delay of 90, sample 0 reads the place that write number 10
        // would land on. Ten samples can therefore be written ahead, but eleven would destroy a
        // value not yet read.
        if (m > size - delay)
        {
            // The block reaches round the line to reads still to come: one sample at a time.
            for (int i = 0, w = write; i < m; ++i)
            {
                // Written before the read, so that a delay of 0 returns the current sample.
                line[w] = input[i];
                int read = w - delay;

                if (read < 0)
                    read += size;

                output[i] = line[read] * gain;

                if (++w >= size)
                    w = 0;
            }

            return;
        }

        // No write lands on a read still to come, so all writes can go first.
        for (int done = 0, w = write; done < m;)
        {
            // The block is no longer than the line here, so it splits into two pieces at most: up
            // to the end and on from the start.
            const int run = std::min (m - done, size - w);
            std::copy (input + done, input + done + run, line + w);
            done += run;
            w = 0;
        }

        // Write 5 with a delay of 20 in a line of 100 starts at 85. When the delay is shorter than
        // the block, the later reads meet samples written just above.
        int read = write - delay;

        if (read < 0)
            read += size;

        for (int done = 0; done < m;)
        {
            const int run = std::min (m - done, size - read);
            const float* const source = line + read;
            float* const destination = output + done;

            for (int i = 0; i < run; ++i)
                destination[i] = source[i] * gain;

            done += run;
            read = 0;
        }
    }

    /** Runs the four series all-passes over m samples in place. Each reads only what it wrote a whole
        length earlier, so it can take the samples four at a time between its wraps. */
    void runAllpasses (ReverbAllpass* allpasses, float* io, int m) noexcept
    {
        const auto half = _mm_set1_ps (0.5f);

        // One all-pass finishes the whole block before the next starts, which works because its
        // output in io is the next one's input.
        for (int k = 0; k < 4; ++k)
        {
            auto& allpass = allpasses[k];

            for (int done = 0; done < m;)
            {
                const int segment = std::min (m - done, allpass.length - allpass.pos);
                float* const line = allpass.buffer.data() + allpass.pos;
                float* const s = io + done;
                int i = 0;

                for (; i + 4 <= segment; i += 4)
                {
                    const auto b = _mm_loadu_ps (line + i);
                    const auto x = _mm_loadu_ps (s + i);
                    _mm_storeu_ps (line + i, _mm_add_ps (_mm_mul_ps (half, b), x));
                    _mm_storeu_ps (s + i, _mm_sub_ps (b, x));
                }

                for (; i < segment; ++i)
                {
                    // The old line value is kept in b, and the line takes s[i] before s[i] becomes
                    // the output.
                    const float b = line[i];
                    line[i] = 0.5f * b + s[i];
                    s[i] = b - s[i];
                }

                if ((allpass.pos += segment) >= allpass.length)
                    allpass.pos = 0;

                done += segment;
            }
        }
    }

    /** Both channels' tone filters side by side, one channel per lane. */
    struct ToneBiquadPair
    {
        // Lane 0 is the first channel and lane 1 the second, held as a working copy of the
        // filters.
        __m128d b0, b1, b2, a1, a2, z1, z2;

        explicit ToneBiquadPair (const ToneBiquad* filters) noexcept
            : b0 (_mm_setr_pd (filters[0].b0, filters[1].b0)), b1 (_mm_setr_pd (filters[0].b1, filters[1].b1)),
              b2 (_mm_setr_pd (filters[0].b2, filters[1].b2)), a1 (_mm_setr_pd (filters[0].a1, filters[1].a1)),
              a2 (_mm_setr_pd (filters[0].a2, filters[1].a2)), z1 (_mm_setr_pd (filters[0].z1, filters[1].z1)),
              z2 (_mm_setr_pd (filters[0].z2, filters[1].z2))
        {
        }

        __m128d processSample (__m128d x) noexcept
        {
            // The output uses the old z1, and z1 uses the old z2, so these three steps cannot
            // change places.
            const auto y = _mm_add_pd (_mm_mul_pd (b0, x), z1);
            z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), z2);
            z2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
            return y;
        }

        // Just the states go back, z1 of both channels and then z2; processing never alters the
        // coefficients.
        void storeStates (ToneBiquad* filters) const noexcept
        {
            alignas (16) double states[4];
            _mm_store_pd (states, z1);
            _mm_store_pd (states + 2, z2);
            filters[0].z1 = states[0];
            filters[1].z1 = states[1];
            filters[0].z2 = states[2];
            filters[1].z2 = states[3];
        }
    };
    /** The last stage of a stereo call: width, both channels' tone filters side by side and the mix. */
    struct StereoFinish
    {
        // The channel pointers must already be moved to the sub-block's start, as step counts from
        // 0 along with the wet and mix buffers.
        float* left;
        float* right;
        const float* wetLeft;
        const float* wetRight;
        const float* mixValues;
        float width;
        ToneBiquadPair highPasses, lowPasses;

        StereoFinish (float* const* channels, const std::vector<float>* wet, const float* mixes, float w,
                      const ToneBiquad* highPass, const ToneBiquad* lowPass) noexcept
            : left (channels[0]), right (channels[1]), wetLeft (wet[0].data()), wetRight (wet[1].data()),
              mixValues (mixes), width (w), highPasses (highPass), lowPasses (lowPass)
        {
        }

        void step (int i) noexcept
        {
            const float l = 3.0f * wetLeft[i];
            const float r = 3.0f * wetRight[i];
            // Width scales the side part alone. With l 0.6 and r 0.2, mid is 0.4 and side 0.2:
            // width 1 gives back 0.6 and 0.2, width 0 puts 0.4 on both.
            const float mid = (l + r) / 2.0f;
            const float side = (l - r) / 2.0f * width;
            const auto filtered = lowPasses.processSample (highPasses.processSample (_mm_setr_pd ((double) (mid + side),
                                                                                                  (double) (mid - side))));
            alignas (16) double pair[2];
            _mm_store_pd (pair, filtered);
            const float mixValue = mixValues[i];
            // A straight crossfade: a mix of 0.25 keeps 0.75 of the dry sample, which is read
            // before it is overwritten.
            left[i] = (1.0f - mixValue) * left[i] + mixValue * (float) pair[0];
            right[i] = (1.0f - mixValue) * right[i] + mixValue * (float) pair[1];
        }

        // Has to follow the loop, or the next sub-block would start from outdated filter states.
        void storeStates (ToneBiquad* highPass, ToneBiquad* lowPass) const noexcept
        {
            highPasses.storeStates (highPass);
            lowPasses.storeStates (lowPass);
        }
    };

    /** The last stage of a one-channel call: the tone filters and the mix. */
    struct MonoFinish
    {
        float* out;
        const float* wet;
        const float* mixValues;
        // Copies of the filters, advanced by step; the caller puts them back afterwards.
        ToneBiquad highPass, lowPass;

        void step (int i) noexcept
        {
            const auto filtered = (float) lowPass.processSample (highPass.processSample ((double) (3.0f * wet[i])));
            const float mixValue = mixValues[i];
            out[i] = (1.0f - mixValue) * out[i] + mixValue * filtered;
        }
    };
}

bool BandReverb::isIdle() const noexcept
{
    // Runs until a fade-out has reached 0, then stops. The lines keep their content while idle;
    // reset is what clears them.
    return (! mix.isSmoothing() && mix.getTargetValue() <= 0.0f) || preDelayBuffers[0].empty();
}

// Needs n from 0 to 2 and m no larger than the buffers sized in prepare.
void BandReverb::renderWet (const float* const* channels, int n, int start, int m) noexcept
{
    const int preDelaySize = (int) preDelayBuffers[0].size();
    // 20 ms at 48000 Hz is 960 samples. The limit of one below the line's size keeps a wrapped
    // read position inside it.
    const int delay = juce::jlimit (0, preDelaySize - 1, (int) std::round ((double) preDelayMs * 0.001 * sampleRate));
    // Full damping weighs the old state 0.4 and the new sample 0.6. The weights add up to 1, so
    // damping does not change a comb's gain for the lowest frequencies.
    const float damp = 0.4f * damping;
    const float undamped = 1.0f - damp;

    // Taken once for both channels, and with n at 0 too, so the ramp keeps time when no audio is
    // processed.
    for (int i = 0; i < m; ++i)
        mixValues[(size_t) i] = mix.getNextValue();

    for (int c = 0; c < n; ++c)
    {
        float* const wet = wetBuffers[c].data();

        // The pre-delayed input of every comb, then the combs' sum in its place, then the all-passes.
        writePreDelay (preDelayBuffers[c].data(), preDelaySize, preDelayWrite, delay, channels[c] + start, wet, m, combInputGain);
        runCombs (combs.data() + c * 8, wet, m, damp, undamped);
        runAllpasses (allpasses.data() + c * 4, wet, m);
    }

    // Moved after the loop because both channels write from the same position.
    preDelayWrite = (preDelayWrite + m) % preDelaySize;
}

void BandReverb::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (isIdle() || numSamples <= 0)
        return;

    // A silent tail decays through the denormal range; keep it flushed even outside the processor's guard.
    const juce::ScopedNoDenormals noDenormals;

    const int n = juce::jlimit (0, 2, numChannels);
    const int subBlockCapacity = (int) mixValues.size();

    for (int start = 0; start < numSamples; start += subBlockCapacity)
    {
        // With a capacity of 512, a block of 1200 samples runs as 512, 512 and 176.
        const int m = std::min (subBlockCapacity, numSamples - start);
        renderWet (channels, n, start, m);

        if (n == 2)
        {
            float* const samples[] = { channels[0] + start, channels[1] + start };
            StereoFinish finish (samples, wetBuffers, mixValues.data(), width, highPass, lowPass);

            for (int i = 0; i < m; ++i)
                finish.step (i);

            finish.storeStates (highPass, lowPass);
        }
        else if (n == 1)
        {
            // A single channel has no side part, so width plays no role; it uses the first
            // channel's filters.
            MonoFinish finish { channels[0] + start, wetBuffers[0].data(), mixValues.data(), highPass[0], lowPass[0] };

            for (int i = 0; i < m; ++i)
                finish.step (i);

            highPass[0] = finish.highPass;
            lowPass[0] = finish.lowPass;
        }
    }
}

void BandReverb::processPair (BandReverb& band, float* const* bandChannels, int bandNumChannels,
                              BandReverb& feed, float* const* feedChannels, int feedNumChannels, int numSamples) noexcept
{
    // The joint loop covers a stereo band with its one-channel feed, both running, in one sub-block.
    if (bandNumChannels != 2 || feedNumChannels != 1 || band.isIdle() || feed.isIdle() || numSamples <= 0
        || numSamples > (int) band.mixValues.size() || numSamples > (int) feed.mixValues.size())
    {
        // Other cases take the ordinary route, where process handles 0 channels, idling and
        // splitting for each reverb on its own.
        band.process (bandChannels, bandNumChannels, numSamples);
        feed.process (feedChannels, feedNumChannels, numSamples);
        return;
    }

    const juce::ScopedNoDenormals noDenormals;

    // Both wet signals are complete before the first band sample is overwritten. The two must be
    // different reverbs, since each renders into its own buffers.
    band.renderWet (bandChannels, 2, 0, numSamples);
    feed.renderWet (feedChannels, 1, 0, numSamples);

    // Each tone filter's recursion waits on its previous sample; two independent ones in one loop overlap.
    StereoFinish bandFinish (bandChannels, band.wetBuffers, band.mixValues.data(), band.width, band.highPass, band.lowPass);
    MonoFinish feedFinish { feedChannels[0], feed.wetBuffers[0].data(), feed.mixValues.data(), feed.highPass[0], feed.lowPass[0] };

    // Gives what two process calls would for one sub-block; the feed reads nothing the band's step
    // writes.
    for (int i = 0; i < numSamples; ++i)
    {
        bandFinish.step (i);
        feedFinish.step (i);
    }

    // Both sets of filter states return to their own reverb, so a later call may take either route
    // without a break in the filters.
    bandFinish.storeStates (band.highPass, band.lowPass);
    feed.highPass[0] = feedFinish.highPass;
    feed.lowPass[0] = feedFinish.lowPass;
}
