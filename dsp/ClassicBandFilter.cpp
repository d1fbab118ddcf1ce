/*
 * Band-limits one or two channels with a chain of Butterworth low-pass and high-pass sections,
 * computed in double precision on SSE2 lanes. Setters redesign the coefficients at once, and the
 * process calls also redesign when they are handed a different sample rate. Audio then passes in
 * short blocks through groups of sections, whose states are loaded from the object before each
 * group and stored back after it. Changing a corner or the rate keeps those states, while setting
 * the order clears them.
 */
#include "dsp/ClassicBandFilter.h"

#include "dsp/BiquadLanes.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
    constexpr double kPi = 3.14159265358979323846;
    // Bounds the stack buffer in processChannels; 150 samples run as blocks of 64, 64 and 22.
    constexpr int kBlock = 64;

    /** One direct form II section's coefficients in both lanes, and its two channels' states. */
    struct LaneSection
    {
        __m128d gain, f1, f2, middle;
        // These point into the filter's own state, so it carries over between blocks and calls.
        // BothLanes uses aligned loads and stores, so each must point to two doubles on a 16-byte
        // boundary.
        double* w1;
        double* w2;
    };

    /** Count sections in a row, one sample through all of them at a time with the states in
        registers, so their recursions overlap. Per lane the operations of the scalar form:
        w = x + f1 w1 + f2 w2; y = gain (w + middle w1 + w2). */
    template <typename Lanes, int Count>
    void cascade (const LaneSection* sections, __m128d* samples, int n) noexcept
    {
        __m128d w1[(size_t) Count], w2[(size_t) Count];

        for (int k = 0; k < Count; ++k)
        {
            w1[k] = Lanes::load (sections[k].w1);
            w2[k] = Lanes::load (sections[k].w2);
        }

        for (int i = 0; i < n; ++i)
        {
            __m128d x = samples[i];

            for (int k = 0; k < Count; ++k)
            {
                const auto& s = sections[k];
                const __m128d w = Lanes::add (Lanes::add (x, Lanes::mul (s.f1, w1[k])), Lanes::mul (s.f2, w2[k]));
                // The output becomes x, the input of the next section for the same sample.
                x = Lanes::mul (s.gain, Lanes::add (Lanes::add (w, Lanes::mul (s.middle, w1[k])), w2[k]));
                // The older state must take w1 before w1 is overwritten, or both delays would hold
                // the new value.
                w2[k] = w1[k];
                w1[k] = w;
            }

            samples[i] = x;
        }

        for (int k = 0; k < Count; ++k)
        {
            Lanes::store (sections[k].w1, w1[k]);
            Lanes::store (sections[k].w2, w2[k]);
        }
    }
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
    // The negated test sends NaN to 2 along with small values, and large values are caught before
    // the cast, which would be undefined for a float outside int's range.
    const int whole = ! (newOrder >= 2.0f) ? 2 : (newOrder >= 10.0f ? 8 : static_cast<int> (newOrder));
    // Odd orders round down to even, as each section supplies two poles: 7.9 becomes 7, then 6,
    // giving three sections per filter type.
    order = std::clamp (whole - whole % 2, 2, 8);
    sectionCount = order / 2;
    // Clearing keeps a section that comes back into use from resuming with old states. It happens
    // even when the order is unchanged, so a call during playback interrupts the filter's memory.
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
    for (auto& section : state)
        for (auto& lanes : section)
            lanes = {};
}

void ClassicBandFilter::updateCoefficients()
{
    const double fs = sampleRate;
    // Stays just below half the rate, where the tangent would blow up; at 48 kHz the corner stops
    // at 23976 Hz.
    const double limit = 0.4995 * fs;
    // written so that a NaN frequency designs at the limit rather than producing NaN coefficients
    const double KL = std::tan (kPi * std::fmin (static_cast<double> (lowPassHz), limit) / fs);
    const double KH = std::tan (kPi * std::fmin (static_cast<double> (highPassHz), limit) / fs);

    for (int k = 0; k < sectionCount; ++k)
    {
        // Butterworth damping of pole pair k. Order 2 has one pair with c = 0.707; order 4 has
        // two, 0.383 and 0.924, and only all of them together give the flat passband.
        const double c = std::sin ((2 * k + 1) * kPi / (4.0 * sectionCount));

        const double A = 1.0 + 2.0 * c * KL + KL * KL;
        // Bilinear-transform design with the feedback terms already negated, so cascade adds them.
        // The gain makes the section pass DC at exactly 1; the high-pass below is scaled to 1 at
        // half the rate.
        lowPass[k] = { KL * KL / A, 2.0 * (1.0 - KL * KL) / A, -(1.0 - 2.0 * c * KL + KL * KL) / A };

        const double B = 1.0 + 2.0 * c * KH + KH * KH;
        highPass[k] = { 1.0 / B, 2.0 * (1.0 - KH * KH) / B, -(1.0 - 2.0 * c * KH + KH * KH) / B };
    }
}

void ClassicBandFilter::takeSampleRate (float newSampleRate)
{
    // Comparing first spares the tangents and sines on calls where the rate has not changed. A
    // zero, negative or NaN rate leaves the current design in place.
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

// Gathers coefficients and state pointers into one table, then per block widens the input to
// doubles, filters it and narrows it back. A block is read in full before any of it is written, so
// output may be the same buffer as input.
template <size_t NumChannels>
void ClassicBandFilter::processChannels (const float* const* in, float* const* out, int numSamples) noexcept
{
    // Lane = channel: both channels run in one register. Low-pass k, then high-pass k; a few
    // sections per pass over the block give the same result as sample by sample.
    using Lanes = std::conditional_t<NumChannels == 2, BiquadLanes::BothLanes, BiquadLanes::LowLane>;
    LaneSection sections[2 * kMaxSections];
    const int numSections = 2 * sectionCount;

    for (int k = 0; k < sectionCount; ++k)
    {
        for (int type = 0; type < 2; ++type)
        {
            const auto& s = type == 0 ? lowPass[k] : highPass[k];
            auto& lanes = state[k][type];
            // The middle factor sets the double zero: 2 places it at half the sample rate for the
            // low-pass, -2 at DC for the high-pass.
            sections[2 * k + type] = { _mm_set1_pd (s.gain), _mm_set1_pd (s.f1), _mm_set1_pd (s.f2),
                                       _mm_set1_pd (type == 0 ? 2.0 : -2.0), lanes.w1, lanes.w2 };
        }
    }

    const float* inLeft = in[0];
    // For mono this is channel 0 again; lane 1 then carries a value that is never stored to state
    // or output.
    const float* inRight = in[NumChannels - 1];
    __m128d buffer[kBlock];

    for (int start = 0; start < numSamples; start += kBlock)
    {
        const int n = std::min (kBlock, numSamples - start);

        for (int i = 0; i < n; ++i)
            buffer[i] = _mm_set_pd (static_cast<double> (inRight[start + i]), static_cast<double> (inLeft[start + i]));

        // Larger groups go first, and k carries on between the loops so section order is kept:
        // order 6 has six sections, run as four and then two.
        int k = 0;
        for (; k + 4 <= numSections; k += 4)
            cascade<Lanes, 4> (sections + k, buffer, n);
        for (; k + 2 <= numSections; k += 2)
            cascade<Lanes, 2> (sections + k, buffer, n);
        for (; k < numSections; ++k)
            cascade<Lanes, 1> (sections + k, buffer, n);

        float* outLeft = out[0] + start;

        for (int i = 0; i < n; ++i)
            outLeft[i] = static_cast<float> (_mm_cvtsd_f64 (buffer[i]));

        if constexpr (NumChannels == 2)
        {
            float* outRight = out[1] + start;

            // The unpack moves lane 1 into the low position, the one _mm_cvtsd_f64 reads.
            for (int i = 0; i < n; ++i)
                outRight[i] = static_cast<float> (_mm_cvtsd_f64 (_mm_unpackhi_pd (buffer[i], buffer[i])));
        }
    }
}
