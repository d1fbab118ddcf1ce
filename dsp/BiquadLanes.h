#pragma once

#include "dsp/BiquadSection.h"

#include <emmintrin.h>

/** BiquadSection's transposed direct form II on the two double lanes of an SSE2 register, for two
    channels that share one set of coefficients. Every lane does exactly the operations of
    BiquadSection::processSample in the same order (no fused multiply-add), so each lane's result
    equals the scalar code bit for bit.

    BothLanes runs the two lanes (stereo); LowLane runs lane 0 alone and leaves lane 1 of every
    state in memory untouched (mono on channel 0's states). */
struct BiquadLanes
{
    /** One section's coefficients, each held in both lanes. */
    struct Coefficients
    {
        __m128d b0 = _mm_set1_pd (1.0), b1 = _mm_setzero_pd(), b2 = _mm_setzero_pd(),
                a1 = _mm_setzero_pd(), a2 = _mm_setzero_pd();

        void set (const BiquadSection& s) noexcept
        {
            b0 = _mm_set1_pd (s.b0);
            b1 = _mm_set1_pd (s.b1);
            b2 = _mm_set1_pd (s.b2);
            a1 = _mm_set1_pd (s.a1);
            a2 = _mm_set1_pd (s.a2);
        }
    };

    /** One section's two states; lane = channel. */
    struct State
    {
        alignas (16) double z1[2] {};
        alignas (16) double z2[2] {};

        void reset() noexcept { z1[0] = z1[1] = z2[0] = z2[1] = 0.0; }
    };

    struct BothLanes
    {
        static __m128d load (const double* p) noexcept { return _mm_load_pd (p); }
        static void store (double* p, __m128d v) noexcept { _mm_store_pd (p, v); }
        static __m128d mul (__m128d a, __m128d b) noexcept { return _mm_mul_pd (a, b); }
        static __m128d add (__m128d a, __m128d b) noexcept { return _mm_add_pd (a, b); }
        static __m128d sub (__m128d a, __m128d b) noexcept { return _mm_sub_pd (a, b); }
    };

    struct LowLane
    {
        static __m128d load (const double* p) noexcept { return _mm_load_sd (p); }
        static void store (double* p, __m128d v) noexcept { _mm_store_sd (p, v); }
        static __m128d mul (__m128d a, __m128d b) noexcept { return _mm_mul_sd (a, b); }
        static __m128d add (__m128d a, __m128d b) noexcept { return _mm_add_sd (a, b); }
        static __m128d sub (__m128d a, __m128d b) noexcept { return _mm_sub_sd (a, b); }
    };

    /** One sample through one section with its states in registers. */
    template <typename Lanes>
    static inline __m128d process (__m128d x, const Coefficients& c, __m128d& z1, __m128d& z2) noexcept
    {
        const __m128d y = Lanes::add (Lanes::mul (c.b0, x), z1);
        z1 = Lanes::add (Lanes::sub (Lanes::mul (c.b1, x), Lanes::mul (c.a1, y)), z2);
        z2 = Lanes::sub (Lanes::mul (c.b2, x), Lanes::mul (c.a2, y));
        return y;
    }

    /** One sample through one section with its states in memory. */
    template <typename Lanes>
    static inline __m128d process (__m128d x, const Coefficients& c, State& state) noexcept
    {
        __m128d z1 = Lanes::load (state.z1), z2 = Lanes::load (state.z2);
        const __m128d y = process<Lanes> (x, c, z1, z2);
        Lanes::store (state.z1, z1);
        Lanes::store (state.z2, z2);
        return y;
    }
};
