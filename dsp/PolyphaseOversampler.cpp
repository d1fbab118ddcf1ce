/*
 * Raises the sample rate by two per stage, in one or two stages, through half-band filters made of
 * all-pass cascades, and brings it back down with a fractional delay that makes the total latency
 * a whole number. The constructor designs the filters, and initProcessing must size upData before
 * the first chunk. processSamplesUp fills upData, the caller may edit it in place, and
 * processSamplesDown reads it back with the same sample count. Filter memory stays in groups
 * between calls. Objects of one or two channels use the paired routines, larger ones handle four
 * channels per register.
 */
#include "dsp/PolyphaseOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

// Every lane runs exactly the float operations of JUCE's scalar code, in the same order (no FMA), so
// the results match bit for bit.

namespace
{
    /** A cascade of first-order all-pass sections: y = a x + s; s = x - a y. */
    inline __m128 allpassChain (__m128 x, const __m128* alpha, __m128* state, int begin, int end) noexcept
    {
        // Expanded, y[n] = a x[n] + x[n-1] - a y[n-1], with gain 1 at every frequency. With a =
        // 0.5 and zero state, an input of 1 followed by 0 gives 0.5 and then 0.75. Each section
        // feeds the next, so their order matters; an empty range returns x unchanged.
        for (int k = begin; k < end; ++k)
        {
            const __m128 y = _mm_add_ps (_mm_mul_ps (alpha[k], x), state[k]);
            state[k] = _mm_sub_ps (x, _mm_mul_ps (alpha[k], y));
            x = y;
        }

        return x;
    }

    /** With snapping on, JUCE flushes states within +-1e-8 (and NaN) to zero at the end of every call. */
    inline __m128 snapToZero (__m128 x) noexcept
    {
       #if JUCE_DSP_ENABLE_SNAP_TO_ZERO
        // Both comparisons are false for NaN, so its mask is zero and the state restarts from zero
        // instead of feeding the NaN back forever.
        const __m128 keep = _mm_or_ps (_mm_cmplt_ps (x, _mm_set1_ps (-1.0e-8f)), _mm_cmpgt_ps (x, _mm_set1_ps (1.0e-8f)));
        return _mm_and_ps (x, keep);
       #else
        return x;
       #endif
    }

    // Both helpers use aligned moves, so lanes.v must lie on a 16-byte boundary.
    template <typename LanesType>
    inline __m128 load (const LanesType& lanes) noexcept  { return _mm_load_ps (lanes.v); }

    template <typename LanesType>
    inline void store (LanesType& lanes, __m128 x) noexcept  { _mm_store_ps (lanes.v, x); }

    /** One filter direction of one stage with its states in locals. With the section counts as
        template arguments the cascades unroll and the states stay in registers; Chain<> takes them
        from the filter at run time. */
    template <int kSections = 0, int kDirect = 0>
    struct Chain
    {
        // A fixed chain holds exactly its sections; the run-time version reserves room for the
        // largest count.
        static constexpr std::size_t kCapacity = (std::size_t) (kSections > 0 ? kSections : PolyphaseOversampler::kMaxSections);

        __m128 alpha[kCapacity];
        __m128 state[kCapacity];
        int runtimeSections = kSections;
        int runtimeDirect = kDirect;

        int numSections() const noexcept
        {
            if constexpr (kSections > 0)
                return kSections;
            else
                return runtimeSections;
        }

        int directSections() const noexcept
        {
            if constexpr (kSections > 0)
                return kDirect;
            else
                return runtimeDirect;
        }

        template <typename Filter>
        static bool fits (const Filter& filter) noexcept
        {
            // The run-time chain takes any filter. A fixed one ignores the filter's counts, so
            // using it on a filter that doesn't fit would run the wrong sections; the constructor
            // settles this through standardUp and standardDown.
            return kSections == 0 || (filter.numSections == kSections && filter.directSections == kDirect);
        }

        template <typename Filter, typename LanesType>
        void load (const Filter& filter, const LanesType* states) noexcept
        {
            jassert (fits (filter));
            runtimeSections = filter.numSections;
            runtimeDirect = filter.directSections;

            for (int k = 0; k < numSections(); ++k)
            {
                alpha[k] = _mm_set1_ps (filter.alpha[k]);
                // The leading :: reaches the free function, which the member of the same name
                // hides.
                state[k] = ::load (states[k]);
            }
        }

        template <typename LanesType>
        void storeSnapped (LanesType* states) const noexcept
        {
            // The states live in locals during a block, so leaving this out would make the next
            // call resume from old ones. Snapping happens here, once per call, not per sample.
            for (int k = 0; k < numSections(); ++k)
                ::store (states[k], snapToZero (state[k]));
        }

        /** Upsampling: one input sample gives the even and the odd output sample. */
        inline void up (__m128 x, __m128& even, __m128& odd) noexcept
        {
            // Both paths take the same sample and touch separate ranges of state. Each has gain 1
            // at DC, so a constant input settles at its own level on even and odd outputs without
            // a factor of 2.
            even = allpassChain (x, alpha, state, 0, directSections());
            odd = allpassChain (x, alpha, state, directSections(), numSections());
        }

        /** Downsampling: an even and an odd input sample give one output sample. */
        inline __m128 down (__m128 even, __m128 odd, __m128& delay) noexcept
        {
            const __m128 direct = allpassChain (even, alpha, state, 0, directSections());
            const __m128 delayed = allpassChain (odd, alpha, state, directSections(), numSections());
            // The delayed path enters one output sample late, which is why delay must survive
            // between calls. For a constant 1 both terms settle at 1 and the factor 0.5 brings the
            // sum back to 1.
            const __m128 out = _mm_mul_ps (_mm_add_ps (delay, direct), _mm_set1_ps (0.5f));
            delay = delayed;
            return out;
        }
    };

    /** Two channels' direct and delayed paths side by side in one register: lanes (0, 1) run the
        direct path of channels 0 and 1, lanes (2, 3) their delayed path. A delayed path one section
        shorter gets an extra section with alpha 0 whose output is not used. */
    template <int kSections = 0, int kDirect = 0>
    struct PairedChain
    {
        // The direct path is never the shorter one, as load asserts, so its length is enough for
        // both.
        static constexpr std::size_t kCapacity = (std::size_t) (kSections > 0 ? kDirect : PolyphaseOversampler::kMaxSections);

        __m128 alpha[kCapacity];
        __m128 state[kCapacity];
        int runtimeSections = kSections;
        int runtimeDirect = kDirect;

        int directSections() const noexcept
        {
            if constexpr (kSections > 0)
                return kDirect;
            else
                return runtimeDirect;
        }

        int delayedSections() const noexcept
        {
            if constexpr (kSections > 0)
                return kSections - kDirect;
            else
                return runtimeSections - runtimeDirect;
        }

        template <typename Filter>
        static bool fits (const Filter& filter) noexcept
        {
            return kSections == 0 || (filter.numSections == kSections && filter.directSections == kDirect);
        }

        template <typename Filter, typename LanesType>
        void load (const Filter& filter, const LanesType* states) noexcept
        {
            jassert (fits (filter) && filter.numSections - filter.directSections <= filter.directSections);
            runtimeSections = filter.numSections;
            runtimeDirect = filter.directSections;

            for (int k = 0; k < directSections(); ++k)
            {
                const float direct = filter.alpha[k];
                // With 7 sections, 4 of them direct, step 3 pairs the last direct coefficient with
                // 0, since the delayed path has only 3.
                const float delayed = k < delayedSections() ? filter.alpha[directSections() + k] : 0.0f;
                alpha[k] = _mm_setr_ps (direct, direct, delayed, delayed);
                state[k] = ::load (states[k]);
            }
        }

        template <typename LanesType>
        void storeSnapped (LanesType* states) const noexcept
        {
            for (int k = 0; k < directSections(); ++k)
                ::store (states[k], snapToZero (state[k]));
        }

        /** Both paths of both channels: (x0, x1, x0', x1') in, (direct0, direct1, delayed0, delayed1) out. */
        inline __m128 run (__m128 x) noexcept
        {
            // Stays the plain input if the delayed path has no sections, as an empty allpassChain
            // would return.
            __m128 delayedOut = x;

            for (int k = 0; k < directSections(); ++k)
            {
                const __m128 y = _mm_add_ps (_mm_mul_ps (alpha[k], x), state[k]);
                state[k] = _mm_sub_ps (x, _mm_mul_ps (alpha[k], y));
                x = y;

                // The delayed result is taken here, before a padding section can change it: with
                // an alpha of 0 that section outputs its stored state, which would add one sample
                // of delay.
                if (k + 1 == delayedSections())
                    delayedOut = x;
            }

            return _mm_shuffle_ps (x, delayedOut, _MM_SHUFFLE (3, 2, 1, 0));
        }

        /** Downsampling: (even0, even1, odd0, odd1) in, the two outputs in lanes 0 and 1. */
        inline __m128 down (__m128 x, __m128& delay) noexcept
        {
            const __m128 y = run (x);
            // movehl brings the previous delayed results down to lanes 0 and 1, where they meet
            // the new direct ones; lanes 2 and 3 of the result carry nothing usable.
            const __m128 out = _mm_mul_ps (_mm_add_ps (_mm_movehl_ps (delay, delay), y), _mm_set1_ps (0.5f));
            delay = y;
            return out;
        }
    };

    /** Reads count (1 to 4) consecutive samples of four channels as one vector per sample. */
    inline void loadTransposed (const float* const* src, int offset, int count, __m128* x) noexcept
    {
        // Four samples can be read as whole vectors and transposed. A shorter rest is read one by
        // one, so nothing from offset + count on is touched.
        if (count == 4)
        {
            __m128 r0 = _mm_loadu_ps (src[0] + offset), r1 = _mm_loadu_ps (src[1] + offset);
            __m128 r2 = _mm_loadu_ps (src[2] + offset), r3 = _mm_loadu_ps (src[3] + offset);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            x[0] = r0;
            x[1] = r1;
            x[2] = r2;
            x[3] = r3;
            return;
        }

        for (int j = 0; j < count; ++j)
            x[j] = _mm_setr_ps (src[0][offset + j], src[1][offset + j], src[2][offset + j], src[3][offset + j]);
    }

    /** Writes count (1 to 4) sample vectors back to the first numValid of four channels. */
    inline void storeTransposed (float* const* dst, int numValid, int offset, int count, const __m128* x) noexcept
    {
        if (count == 4)
        {
            __m128 r0 = x[0], r1 = x[1], r2 = x[2], r3 = x[3];
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            const __m128 rows[4] = { r0, r1, r2, r3 };

            for (int lane = 0; lane < numValid; ++lane)
                _mm_storeu_ps (dst[lane] + offset, rows[lane]);

            return;
        }

        alignas (16) float lanes[4][4];
        for (int j = 0; j < count; ++j)
            _mm_store_ps (lanes[j], x[j]);

        for (int lane = 0; lane < numValid; ++lane)
            for (int j = 0; j < count; ++j)
                dst[lane][offset + j] = lanes[j][lane];
    }

    // The section counts JUCE's designs give for the maximum-quality stages (first stage, second stage).
    using StandardUp0 = Chain<7, 4>;
    using StandardUp1 = Chain<5, 3>;
    using StandardDown0 = Chain<6, 3>;
    using StandardDown1 = Chain<4, 2>;
    using PairedUp0 = PairedChain<7, 4>;
    using PairedUp1 = PairedChain<5, 3>;
    using PairedDown0 = PairedChain<6, 3>;
    using PairedDown1 = PairedChain<4, 2>;
}

//==============================================================================
PolyphaseOversampler::PolyphaseOversampler (int channels, int factorLog2)
    : numChannels (juce::jlimit (1, kMaxChannels, channels)),
      numStages (juce::jlimit (1, kMaxStages, factorLog2))
{
    // The stage settings (transition width, gains) of juce::dsp::Oversampling at maximum quality.
    for (int n = 0; n < numStages; ++n)
    {
        // The first stage gets half the transition width, 0.05 up and 0.06 down against 0.10 and
        // 0.12, because it has to separate the band from what lies directly next to it; the second
        // stage works on a signal that already leaves half its range empty.
        const float twUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const float twDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const float dBUp = -90.0f + 10.0f * (float) n;
        const float dBDown = -75.0f + 10.0f * (float) n;

        auto fill = [] (HalfBandFilter& filter, float transitionWidth, float stopbandDb)
        {
            const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
            int count = 0;

            for (int i = 0; i < structure.directPath.size(); ++i)
                filter.alpha[count++] = structure.directPath.getObjectPointer (i)->coefficients[0];

            // The delayed path's first element is the pure delay that the polyphase split provides.
            for (int i = 1; i < structure.delayedPath.size(); ++i)
                filter.alpha[count++] = structure.delayedPath.getObjectPointer (i)->coefficients[0];

            jassert (count <= kMaxSections);
            filter.numSections = count;
            // An odd count gives the direct path the extra section: 7 splits into 4 and 3, 6 into
            // 3 and 3. The filling order above, direct before delayed, must match this split.
            filter.directSections = count - count / 2;
        };

        fill (stages[n].up, twUp, dBUp);
        fill (stages[n].down, twDown, dBDown);
    }

    // The second stage is checked only when it exists. A design with other counts sends processing
    // to the run-time chains.
    standardUp = StandardUp0::fits (stages[0].up) && (numStages == 1 || StandardUp1::fits (stages[1].up));
    standardDown = StandardDown0::fits (stages[0].down) && (numStages == 1 || StandardDown1::fits (stages[1].down));

    // The latency of the filters alone (phase delay near DC), read from JUCE's own computation; the
    // integer-latency delay adds the fraction that rounds it up, at least 0.618 samples.
    const juce::dsp::Oversampling<float> reference ((size_t) numChannels, (size_t) numStages,
                                                    juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    const float filterLatency = reference.getLatencyInSamples();

    // A filter latency of 5.2 gets a delay of 0.8 and becomes 6; 5.7 would get 0.3, below the
    // limit, so it takes 1.3 and becomes 7; a whole 5 yields 1, which turns into 0 and needs no
    // delay.
    float fractionalDelay = 1.0f - (filterLatency - std::floor (filterLatency));
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;

    latency = filterLatency + fractionalDelay;
    thiranActive = fractionalDelay > 0.0f;

    // The Thiran delay line's split of that delay: a whole part of zero and a fraction of 0.618 to 1.618.
    const float delay = juce::jlimit (0.0f, 8.0f, fractionalDelay);
    int delayInt = (int) std::floor (delay);
    float delayFrac = delay - (float) delayInt;

    // A delay of 1.3 splits into 1 and 0.3 and is folded back to 0 and 1.3, so the filter alone
    // realises it, without a whole-sample delay line.
    if (delayFrac < 0.618f && delayInt >= 1)
    {
        delayFrac++;
        delayInt--;
    }

    jassert (delayInt == 0);
    // 1.3 gives -0.3 / 2.3, about -0.130, and 0.8 gives 0.2 / 1.8, about 0.111. A delay of 0 gives
    // 1, which goes unused because thiranActive is then false.
    thiranAlpha = (1 - delayFrac) / (1 + delayFrac);
}

void PolyphaseOversampler::initProcessing (int maxSamples)
{
    capacity = std::max (1, maxSamples);
    // Row length and row count are rounded up to multiples of four: 5 samples in one stage need 10
    // and get 12, and 2 channels get 4 rows.
    stride = ((capacity << numStages) + 3) & ~3;
    upData.assign ((size_t) stride * (size_t) ((numChannels + 3) & ~3), 0.0f);
    reset();
}

void PolyphaseOversampler::reset() noexcept
{
    // Clears the section, delay and Thiran memory of every group, so the next chunk starts without
    // a tail; upData keeps its contents.
    for (auto& group : groups)
        group = GroupState();
}

//==============================================================================
void PolyphaseOversampler::processSamplesUp (const float* const* input, int channels, int n) noexcept
{
    jassert (channels >= 1 && channels <= numChannels && n <= capacity);
    channels = juce::jlimit (0, numChannels, channels);
    // The limits also hold in builds without assertions, where a longer chunk would otherwise run
    // past the rows of upData.
    n = juce::jlimit (0, capacity, n);

    // The path depends on the channels of the object, not of the chunk: the paired and grouped
    // routines lay out the lanes of GroupState differently, so a mono chunk in a stereo object
    // must stay on the paired path.
    if (numChannels <= 2)
    {
        if (standardUp)
            upPaired<PairedUp0, PairedUp1> (input, channels, n);
        else
            upPaired<PairedChain<>, PairedChain<>> (input, channels, n);

        return;
    }

    // Five channels make two groups, the first with 4 valid lanes and the second with 1.
    for (int g = 0; g * 4 < channels; ++g)
    {
        if (standardUp)
            upGroup<StandardUp0, StandardUp1> (g, input + g * 4, std::min (4, channels - g * 4), n);
        else
            upGroup<Chain<>, Chain<>> (g, input + g * 4, std::min (4, channels - g * 4), n);
    }
}

void PolyphaseOversampler::processSamplesDown (float* const* output, int channels, int n) noexcept
{
    jassert (channels >= 1 && channels <= numChannels && n <= capacity);
    channels = juce::jlimit (0, numChannels, channels);
    n = juce::jlimit (0, capacity, n);

    if (numChannels <= 2)
    {
        if (standardDown)
            downPaired<PairedDown0, PairedDown1> (output, channels, n);
        else
            downPaired<PairedChain<>, PairedChain<>> (output, channels, n);

        return;
    }

    for (int g = 0; g * 4 < channels; ++g)
    {
        if (standardDown)
            downGroup<StandardDown0, StandardDown1> (g, output + g * 4, std::min (4, channels - g * 4), n);
        else
            downGroup<Chain<>, Chain<>> (g, output + g * 4, std::min (4, channels - g * 4), n);
    }
}

template <typename First, typename Second>
void PolyphaseOversampler::upGroup (int group, const float* const* input, int numValid, int n) noexcept
{
    auto& state = groups[group];

    // Lanes without a channel of their own repeat the last one; their results are not stored.
    const float* src[4];
    float* dst[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        src[lane] = input[std::min (lane, numValid - 1)];
        dst[lane] = getOversampledChannel (group * 4 + std::min (lane, numValid - 1));
    }

    First first;
    Second second;
    first.load (stages[0].up, state.up[0]);
    if (numStages > 1)
        second.load (stages[1].up, state.up[1]);

    for (int i = 0; i < n; i += 4)
    {
        const int count = std::min (4, n - i);
        __m128 x[4];
        loadTransposed (src, i, count, x);

        __m128 out[16];

        if (numStages == 1)
        {
            for (int j = 0; j < count; ++j)
                first.up (x[j], out[2 * j], out[2 * j + 1]);
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                __m128 even, odd;
                first.up (x[j], even, odd);
                // The second stage is one filter at twice the rate, so the even sample must pass
                // before the odd one; the other order would scramble its state.
                second.up (even, out[4 * j], out[4 * j + 1]);
                second.up (odd, out[4 * j + 2], out[4 * j + 3]);
            }
        }

        const int m = count << numStages;
        // With two stages, input sample 4 starts at output 16, and a rest of 3 samples gives 12
        // outputs, written in three rounds.
        const int base = i << numStages;

        for (int q = 0; q < m; q += 4)
            storeTransposed (dst, numValid, base + q, std::min (4, m - q), out + q);
    }

    first.storeSnapped (state.up[0]);
    if (numStages > 1)
        second.storeSnapped (state.up[1]);
}

template <typename First, typename Second>
void PolyphaseOversampler::downGroup (int group, float* const* output, int numValid, int n) noexcept
{
    auto& state = groups[group];

    const float* src[4];
    for (int lane = 0; lane < 4; ++lane)
        src[lane] = getOversampledChannel (group * 4 + std::min (lane, numValid - 1));

    First first;
    Second second;
    first.load (stages[0].down, state.down[0]);
    __m128 firstDelay = load (state.downDelay[0]);
    __m128 secondDelay = _mm_setzero_ps();

    if (numStages > 1)
    {
        second.load (stages[1].down, state.down[1]);
        secondDelay = load (state.downDelay[1]);
    }

    const bool thiran = thiranActive;
    const __m128 alpha = _mm_set1_ps (thiranAlpha);
    __m128 previousInput = load (state.thiranInput);
    __m128 previousOutput = load (state.thiranOutput);

    for (int i = 0; i < n; i += 4)
    {
        const int count = std::min (4, n - i);
        const int m = count << numStages;
        const int base = i << numStages;

        __m128 in[16];
        for (int q = 0; q < m; q += 4)
            loadTransposed (src, base + q, std::min (4, m - q), in + q);

        __m128 out[4];

        for (int j = 0; j < count; ++j)
        {
            __m128 y;

            if (numStages == 1)
            {
                y = first.down (in[2 * j], in[2 * j + 1], firstDelay);
            }
            else
            {
                // Four samples shrink to two and then to one, in time order because both calls
                // advance the same states and secondDelay.
                const __m128 even = second.down (in[4 * j], in[4 * j + 1], secondDelay);
                const __m128 odd = second.down (in[4 * j + 2], in[4 * j + 3], secondDelay);
                y = first.down (even, odd, firstDelay);
            }

            // First-order Thiran fractional delay: out = x[n-1] + alpha (x[n] - out[n-1]).
            if (thiran)
            {
                // With alpha 0.111 and empty memory, a constant 1 gives 0.111, then 1 + 0.111 x (1
                // - 0.111), about 1.099, and settles at 1.
                const __m128 delayed = _mm_add_ps (previousInput, _mm_mul_ps (alpha, _mm_sub_ps (y, previousOutput)));
                previousInput = y;
                previousOutput = delayed;
                y = delayed;
            }

            out[j] = y;
        }

        storeTransposed (output, numValid, i, count, out);
    }

    // Only the section states are snapped; the delay and Thiran values go back unchanged.
    first.storeSnapped (state.down[0]);
    store (state.downDelay[0], firstDelay);

    if (numStages > 1)
    {
        second.storeSnapped (state.down[1]);
        store (state.downDelay[1], secondDelay);
    }

    store (state.thiranInput, previousInput);
    store (state.thiranOutput, previousOutput);
}

//==============================================================================
template <typename First, typename Second>
void PolyphaseOversampler::upPaired (const float* const* input, int numValid, int n) noexcept
{
    auto& state = groups[0];
    const float* src0 = input[0];
    // A mono chunk has numValid 1, so both lanes read and write channel 0.
    const float* src1 = input[numValid - 1];
    float* dst0 = getOversampledChannel (0);
    float* dst1 = getOversampledChannel (numValid - 1);

    First first;
    Second second;
    first.load (stages[0].up, state.up[0]);
    if (numStages > 1)
        second.load (stages[1].up, state.up[1]);

    for (int i = 0; i < n; ++i)
    {
        // Builds (x0, x1, x0, x1), since both paths take the same input sample.
        const __m128 pair = _mm_unpacklo_ps (_mm_load_ss (src0 + i), _mm_load_ss (src1 + i));
        const __m128 r = first.run (_mm_movelh_ps (pair, pair));   // even0, even1, odd0, odd1

        if (numStages == 1)
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, r);
            // Lane 1 goes first so that in mono the results of lane 0 overwrite it; lane 1 can
            // hold different states after a stereo chunk.
            dst1[2 * i] = lanes[1];
            dst1[2 * i + 1] = lanes[3];
            dst0[2 * i] = lanes[0];
            dst0[2 * i + 1] = lanes[2];
        }
        else
        {
            // a holds output samples 0 and 1 of both channels, b samples 2 and 3, so the shuffles
            // pick lanes 1 and 3 for channel 1 and lanes 0 and 2 for channel 0. The even pair has
            // to run before the odd pair.
            const __m128 a = second.run (_mm_movelh_ps (r, r));
            const __m128 b = second.run (_mm_movehl_ps (r, r));
            _mm_storeu_ps (dst1 + 4 * i, _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)));
            _mm_storeu_ps (dst0 + 4 * i, _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)));
        }
    }

    first.storeSnapped (state.up[0]);
    if (numStages > 1)
        second.storeSnapped (state.up[1]);
}

template <typename First, typename Second>
void PolyphaseOversampler::downPaired (float* const* output, int numValid, int n) noexcept
{
    auto& state = groups[0];
    const float* src0 = getOversampledChannel (0);
    const float* src1 = getOversampledChannel (numValid - 1);
    float* out0 = output[0];
    float* out1 = output[numValid - 1];

    First first;
    Second second;
    first.load (stages[0].down, state.down[0]);
    __m128 firstDelay = load (state.downDelay[0]);
    __m128 secondDelay = _mm_setzero_ps();

    if (numStages > 1)
    {
        second.load (stages[1].down, state.down[1]);
        secondDelay = load (state.downDelay[1]);
    }

    const bool thiran = thiranActive;
    const __m128 alpha = _mm_set1_ps (thiranAlpha);
    __m128 previousInput = load (state.thiranInput);
    __m128 previousOutput = load (state.thiranOutput);

    for (int i = 0; i < n; ++i)
    {
        __m128 y;

        if (numStages == 1)
        {
            y = first.down (_mm_setr_ps (src0[2 * i], src1[2 * i], src0[2 * i + 1], src1[2 * i + 1]), firstDelay);
        }
        else
        {
            const __m128 v0 = _mm_loadu_ps (src0 + 4 * i);
            const __m128 v1 = _mm_loadu_ps (src1 + 4 * i);
            // Interleaving v0 and v1 gives (even0, even1, odd0, odd1), first for samples 0 and 1,
            // then for samples 2 and 3.
            const __m128 p = second.down (_mm_unpacklo_ps (v0, v1), secondDelay);
            const __m128 q = second.down (_mm_unpackhi_ps (v0, v1), secondDelay);
            // The useful lower halves of p and q become the even and the odd pair of the first
            // stage.
            y = first.down (_mm_movelh_ps (p, q), firstDelay);
        }

        if (thiran)
        {
            const __m128 delayed = _mm_add_ps (previousInput, _mm_mul_ps (alpha, _mm_sub_ps (y, previousOutput)));
            previousInput = y;
            previousOutput = delayed;
            y = delayed;
        }

        // Lane 1 is moved to lane 0 for the single store. Channel 1 is written first for the same
        // reason as in upPaired: in mono, the result of lane 0 has to remain.
        _mm_store_ss (out1 + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
        _mm_store_ss (out0 + i, y);
    }

    first.storeSnapped (state.down[0]);
    store (state.downDelay[0], firstDelay);

    if (numStages > 1)
    {
        second.storeSnapped (state.down[1]);
        store (state.downDelay[1], secondDelay);
    }

    store (state.thiranInput, previousInput);
    store (state.thiranOutput, previousOutput);
}
