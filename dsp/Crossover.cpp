/*
 * Turns splits, overlap, order and family into band edges and filters audio through one of two
 * engines fed from them. The split, overlap and rate setters lead to updateBandEdges, which hands
 * the edges to the classic filters and, outside family 0, has designSections refill the section
 * blocks. Processing takes over a changed sample rate first, then runs one classic filter per band
 * or processSections: input block, fan-out to four columns, band sections, gain. Setters and
 * processing touch the same coefficients and states without a lock, so they must not run at the
 * same time.
 */
#include "dsp/Crossover.h"

#include "dsp/FilterDesign.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
    constexpr int kBlock = 64;

    template <size_t NumChannels>
    using LanesFor = std::conditional_t<NumChannels == 2, BiquadLanes::BothLanes, BiquadLanes::LowLane>;

    /** Section s of every band. */
    struct BandSections
    {
        const BiquadLanes::Coefficients* coefficients[kNumBands];
        BiquadLanes::State* states[kNumBands];
    };

    /** One section on one column of work over n samples, states in registers. */
    template <typename Lanes>
    void runColumn (const BiquadLanes::Coefficients& c, BiquadLanes::State& state, size_t column,
                    __m128d (*work)[kNumBands], int n) noexcept
    {
        __m128d z1 = Lanes::load (state.z1), z2 = Lanes::load (state.z2);

        for (int i = 0; i < n; ++i)
            work[i][column] = BiquadLanes::process<Lanes> (work[i][column], c, z1, z2);

        Lanes::store (state.z1, z1);
        Lanes::store (state.z2, z2);
    }

    /** One section of every band: four independent recursions in flight. */
    template <typename Lanes>
    void runBands (const BandSections& sections, __m128d (*work)[kNumBands], int n) noexcept
    {
        __m128d z1[kNumBands], z2[kNumBands];

        for (size_t b = 0; b < kNumBands; ++b)
        {
            z1[b] = Lanes::load (sections.states[b]->z1);
            z2[b] = Lanes::load (sections.states[b]->z2);
        }

        for (int i = 0; i < n; ++i)
            for (size_t b = 0; b < kNumBands; ++b)
                work[i][b] = BiquadLanes::process<Lanes> (work[i][b], *sections.coefficients[b], z1[b], z2[b]);

        for (size_t b = 0; b < kNumBands; ++b)
        {
            Lanes::store (sections.states[b]->z1, z1[b]);
            Lanes::store (sections.states[b]->z2, z2[b]);
        }
    }

    /** Two consecutive sections of every band in one pass: eight recursions in flight. */
    template <typename Lanes>
    void runBandPairs (const BandSections& first, const BandSections& second, __m128d (*work)[kNumBands], int n) noexcept
    {
        __m128d z1[kNumBands], z2[kNumBands], w1[kNumBands], w2[kNumBands];

        for (size_t b = 0; b < kNumBands; ++b)
        {
            z1[b] = Lanes::load (first.states[b]->z1);
            z2[b] = Lanes::load (first.states[b]->z2);
            w1[b] = Lanes::load (second.states[b]->z1);
            w2[b] = Lanes::load (second.states[b]->z2);
        }

        for (int i = 0; i < n; ++i)
            for (size_t b = 0; b < kNumBands; ++b)
            {
                // m is the first section's output for this very sample and feeds the second at
                // once, so the result equals two runBands calls in a row with half the passes over
                // work.
                const __m128d m = BiquadLanes::process<Lanes> (work[i][b], *first.coefficients[b], z1[b], z2[b]);
                work[i][b] = BiquadLanes::process<Lanes> (m, *second.coefficients[b], w1[b], w2[b]);
            }

        for (size_t b = 0; b < kNumBands; ++b)
        {
            Lanes::store (first.states[b]->z1, z1[b]);
            Lanes::store (first.states[b]->z2, z2[b]);
            Lanes::store (second.states[b]->z1, w1[b]);
            Lanes::store (second.states[b]->z2, w2[b]);
        }
    }

    /** Count sections in a row on column 0, one sample through all of them at a time: their
        recursions overlap where a pass per section would wait on each one. */
    template <typename Lanes, size_t Count>
    void runCascade (const BiquadLanes::Coefficients* coefficients, BiquadLanes::State* states,
                     __m128d (*work)[kNumBands], int n) noexcept
    {
        __m128d z1[Count], z2[Count];

        for (size_t k = 0; k < Count; ++k)
        {
            z1[k] = Lanes::load (states[k].z1);
            z2[k] = Lanes::load (states[k].z2);
        }

        for (int i = 0; i < n; ++i)
        {
            __m128d x = work[i][0];

            for (size_t k = 0; k < Count; ++k)
                x = BiquadLanes::process<Lanes> (x, coefficients[k], z1[k], z2[k]);

            work[i][0] = x;
        }

        for (size_t k = 0; k < Count; ++k)
        {
            Lanes::store (states[k].z1, z1[k]);
            Lanes::store (states[k].z2, z2[k]);
        }
    }

    // Linkwitz-Riley orders 2 and 6 sum to an all-pass only with the high-pass inverted.
    double linkwitzRileySign (int order) noexcept
    {
        return (order / 2) % 2 == 1 ? -1.0 : 1.0;
    }
}

//==============================================================================
template <size_t Capacity>
void Crossover::SectionBlock<Capacity>::clear() noexcept
{
    for (auto& state : states)
        state.reset();
}

// With an unchanged count the states stay, so a moving frequency does not restart the filter; with
// a new count they would belong to other sections and are cleared. Entries past newCount keep old
// coefficients but are not run. The caller keeps newCount within Capacity.
template <size_t Capacity>
void Crossover::SectionBlock<Capacity>::store (const BiquadSection* designed, int newCount, double newGain) noexcept
{
    if (newCount != count)
        clear();

    for (int i = 0; i < newCount; ++i)
        coefficients[i].set (designed[i]);

    count = newCount;
    gain = newGain;
}

//==============================================================================
Crossover::Crossover()
{
    for (auto& filter : classic)
    {
        filter.setOrder (static_cast<float> (order));
        filter.setSampleRate (sampleRate);
    }

    updateBandEdges();
}

void Crossover::setSampleRate (float newSampleRate)
{
    // A rate that is not a positive number would make every design NaN: keep the last good one.
    if (! (newSampleRate > 0.0f))
        return;

    sampleRate = newSampleRate;

    for (auto& filter : classic)
        filter.setSampleRate (sampleRate);

    updateBandEdges();
}

void Crossover::reset()
{
    for (auto& block : bandBlocks)
        block.clear();

    input.clear();

    for (auto& filter : classic)
        filter.reset();
}

void Crossover::setSplitFrequency (float hz, int k)
{
    if (! std::isfinite (hz))
        return;

    splits[std::clamp (k, 0, kNumSplits - 1)] = hz;
    updateBandEdges();
}

void Crossover::setOverlap (float octaves)
{
    // The negated comparison is also true for NaN, which therefore ends at -1 instead of spreading
    // into the edges.
    overlap = ! (octaves >= -1.0f) ? -1.0f : std::min (octaves, 1.0f);
    updateBandEdges();
}

void Crossover::setOrder (float newOrder)
{
    // Out-of-range values are caught before the cast, because converting a NaN or a huge float to
    // int is undefined. 5.9 becomes 5 and then 4; 9.7 becomes 9 and then 8.
    const int whole = ! (newOrder >= 2.0f) ? 2 : (newOrder >= 10.0f ? 8 : static_cast<int> (newOrder));
    order = std::clamp (whole - whole % 2, 2, 8);

    for (auto& filter : classic)
        filter.setOrder (static_cast<float> (order));

    if (family != 0)
    {
        designSections();
        reset();
    }
}

void Crossover::setFilterFamily (int newFamily)
{
    newFamily = std::clamp (newFamily, 0, 7);

    if (newFamily == family)
        return;

    family = newFamily;

    if (family != 0)
    {
        // The store calls keep the states when the section count happens to match, so reset is
        // needed to drop the old family's signal.
        designSections();
        reset();
    }
    else
    {
        // No redesign is needed on the way back to family 0: setOrder, setSampleRate and
        // updateBandEdges keep the classic filters current in every family. Only their states are
        // left over from an earlier run.
        for (auto& filter : classic)
            filter.reset();
    }
}

//==============================================================================
void Crossover::updateBandEdges()
{
    // Half the overlap goes to each side of a crossover. With 1 octave, up is about 1.414 and down
    // about 0.707, so a 200 Hz split ends band 0 at 283 Hz and starts band 1 at 141 Hz. A negative
    // overlap leaves a gap instead.
    const float up = std::exp2 (overlap / 2.0f);
    const float down = std::exp2 (-overlap / 2.0f);
    const float nyquistLimit = 0.4995f * sampleRate;
    // At least 10, so the range of clampEdge never turns upside down at very low rates. At 44100
    // Hz the limit is about 22028 Hz.
    const float hi = std::max (nyquistLimit, 10.0f);
    const auto clampEdge = [hi] (float x) { return ! (x >= 10.0f) ? 10.0f : std::min (hi, x); };

    const float f1 = splits[0], f2 = splits[1], f3 = splits[2], f4 = splits[3], f5 = splits[4];

    // Two entries per band, lower then upper: 0 and 1 for band 0, up to 6 and 7 for band 3. The
    // outer edges 0 and 7 ignore the overlap.
    designEdges[0] = clampEdge (f1);
    designEdges[1] = clampEdge (f2 * up);
    designEdges[2] = clampEdge (f2 * down);
    designEdges[3] = clampEdge (f3 * up);
    designEdges[4] = clampEdge (f3 * down);
    designEdges[5] = clampEdge (f4 * up);
    designEdges[6] = clampEdge (f4 * down);
    designEdges[7] = clampEdge (f5);

    const float uppers[kNumBands] { f2 * up, f3 * up, f4 * up, f5 };
    const float rawLowers[kNumBands] { f1, f2 * down, f3 * down, f4 * down };

    for (int b = 0; b < kNumBands; ++b)
    {
        // With split 0 at 300 Hz, split 1 at 200 Hz and no overlap, band 0 has v = 300 and u =
        // 200. Its lower edge becomes 0.98 x 200 = 196 Hz, so crossed splits leave a narrow band
        // rather than an inverted one.
        const float v = rawLowers[b];
        const float u = uppers[b];
        // a band's lower edge stays below 0.98 x its upper edge
        bandEdges[2 * b] = v < 10.0f ? 10.0f : std::min (v, std::max (10.0f, std::min (0.98f * u, nyquistLimit)));
        bandEdges[2 * b + 1] = u;
    }

    if (family != 0)
        designSections();

    for (int b = 0; b < kNumBands; ++b)
    {
        classic[b].setHighPassHz (bandEdges[2 * b]);
        classic[b].setLowPassHz (bandEdges[2 * b + 1]);
    }
}

void Crossover::designSections()
{
    const double fs = sampleRate;
    BiquadSection designed[kMaxBandSections];

    if (family == 1)
    {
        // With r sections in the prototype row, lr writes 2r and allPass r. The input block thus
        // holds 4r and each band 5r, and these equal counts let processSections run the bands side
        // by side. For r = 2 that is 8 and 10, within the capacities of 8 and 16.
        const auto lr = [&] (bool highPass, float hz, BiquadSection* out)
        {
            return designFamilySections (1, order, highPass, hz, fs, out);
        };
        const auto allPass = [&] (float hz, BiquadSection* out) { return designAllPassSections (order, hz, fs, out); };
        const double e = linkwitzRileySign (order);

        int n = lr (true, designEdges[0], designed);
        n += lr (false, designEdges[7], designed + n);
        input.store (designed, n, 1.0);

        // The tree divides at split 2 first, then the lower half at split 1 and the upper half at
        // split 3. Each half also gets the all-pass of the split it does not pass through: bands 0
        // and 1 at split 3, bands 2 and 3 at split 1. Without it the halves would differ in phase
        // and no longer add up to an all-pass.
        n = lr (false, designEdges[1], designed);
        n += lr (false, designEdges[3], designed + n);
        n += allPass (splits[3], designed + n);
        bandBlocks[0].store (designed, n, 1.0);

        n = lr (true, designEdges[2], designed);
        n += lr (false, designEdges[3], designed + n);
        n += allPass (splits[3], designed + n);
        bandBlocks[1].store (designed, n, e);

        n = lr (true, designEdges[4], designed);
        n += lr (false, designEdges[5], designed + n);
        n += allPass (splits[1], designed + n);
        bandBlocks[2].store (designed, n, e);

        n = lr (true, designEdges[4], designed);
        n += lr (true, designEdges[6], designed + n);
        n += allPass (splits[1], designed + n);
        // Band 3 passes two high-passes, so the sign applies twice: for order 2 the four gains are
        // 1, -1, -1 and 1.
        bandBlocks[3].store (designed, n, e * e);
        return;
    }

    // A count of 0 empties the input block, so the raw input reaches the bands; nothing is read
    // from designed.
    input.store (designed, 0, 1.0);

    for (int b = 0; b < kNumBands; ++b)
    {
        int n = designFamilySections (family, order, true, bandEdges[2 * b], fs, designed);
        n += designFamilySections (family, order, false, bandEdges[2 * b + 1], fs, designed + n);
        bandBlocks[b].store (designed, n, 1.0);
    }
}

//==============================================================================
void Crossover::takeSampleRate (float newSampleRate)
{
    // a NaN compares unequal and is then ignored by setSampleRate
    if (newSampleRate != sampleRate)
        setSampleRate (newSampleRate);
}

void Crossover::processStereo (const float* inLeft, const float* inRight, juce::AudioBuffer<float>* bands,
                               int numSamples, float newSampleRate)
{
    float* left[kNumBands];
    float* right[kNumBands];

    for (int b = 0; b < kNumBands; ++b)
    {
        left[b] = bands[b].getWritePointer (0);
        right[b] = bands[b].getWritePointer (1);
    }

    processStereo (inLeft, inRight, left, right, numSamples, newSampleRate);
}

void Crossover::processMono (const float* in, juce::AudioBuffer<float>* bands, int numSamples, float newSampleRate)
{
    float* out[kNumBands];

    for (int b = 0; b < kNumBands; ++b)
        out[b] = bands[b].getWritePointer (0);

    processMono (in, out, numSamples, newSampleRate);
}

void Crossover::processStereo (const float* inLeft, const float* inRight, float* const* bandLeft,
                               float* const* bandRight, int numSamples, float newSampleRate)
{
    takeSampleRate (newSampleRate);

    if (family == 0)
    {
        // Each classic filter reads the whole input again, so the outputs of bands 0 to 2 must not
        // share memory with the input. The stored rate is passed on, not newSampleRate, so a
        // rejected value does not reach the filters.
        for (int b = 0; b < kNumBands; ++b)
            classic[b].processStereo (inLeft, inRight, bandLeft[b], bandRight[b], numSamples, sampleRate);
        return;
    }

    const float* const in[2] { inLeft, inRight };
    float* const* const out[2] { bandLeft, bandRight };
    processSections<2> (in, out, numSamples);
}

void Crossover::processMono (const float* in, float* const* bandOut, int numSamples, float newSampleRate)
{
    takeSampleRate (newSampleRate);

    if (family == 0)
    {
        for (int b = 0; b < kNumBands; ++b)
            classic[b].processMono (in, bandOut[b], numSamples, sampleRate);
        return;
    }

    float* const* const out[1] { bandOut };
    processSections<1> (&in, out, numSamples);
}

// bandOut is indexed by channel, band and sample, while work is indexed by sample and band with
// the channels as lanes. The sections leave their states in the blocks, so cutting a call into
// pieces does not change the signal: 150 samples run as 64, 64 and 22.
template <size_t NumChannels>
void Crossover::processSections (const float* const* in, float* const* const* bandOut, int numSamples) noexcept
{
    // Lane = channel: both channels run in one register through every section. The four bands are
    // four registers (columns of work) that run side by side through the same sections.
    using Lanes = LanesFor<NumChannels>;
    __m128d work[kBlock][kNumBands];

    const float* inLeft = in[0];
    // For one channel this is the left input again, so the loading loop below serves both cases.
    const float* inRight = in[NumChannels - 1];
    const int count = bandBlocks[0].count;

    bool equalCounts = true;
    for (const auto& block : bandBlocks)
        equalCounts = equalCounts && block.count == count;

    const auto sectionPointers = [this] (int s)
    {
        BandSections sections;

        for (size_t b = 0; b < kNumBands; ++b)
        {
            sections.coefficients[b] = &bandBlocks[b].coefficients[s];
            sections.states[b] = &bandBlocks[b].states[s];
        }

        return sections;
    };

    for (int start = 0; start < numSamples; start += kBlock)
    {
        const int n = std::min (kBlock, numSamples - start);

        // _mm_set_pd takes the high lane first, so left lands in lane 0 and right in lane 1.
        for (int i = 0; i < n; ++i)
            work[i][0] = _mm_set_pd (static_cast<double> (inRight[start + i]), static_cast<double> (inLeft[start + i]));

        int s = 0;
        for (; s + 4 <= input.count; s += 4)
            runCascade<Lanes, 4> (input.coefficients + s, input.states + s, work, n);
        for (; s < input.count; ++s)
            runCascade<Lanes, 1> (input.coefficients + s, input.states + s, work, n);

        for (int i = 0; i < n; ++i)
            work[i][1] = work[i][2] = work[i][3] = work[i][0];

        if (equalCounts)
        {
            // Ten sections take five pair passes; an odd count leaves its last section to
            // runBands.
            for (s = 0; s + 1 < count; s += 2)
                runBandPairs<Lanes> (sectionPointers (s), sectionPointers (s + 1), work, n);
            for (; s < count; ++s)
                runBands<Lanes> (sectionPointers (s), work, n);
        }
        else
        {
            // never with the current designs (every band has as many sections), kept for safety
            for (size_t b = 0; b < kNumBands; ++b)
                for (s = 0; s < bandBlocks[b].count; ++s)
                    runColumn<Lanes> (bandBlocks[b].coefficients[s], bandBlocks[b].states[s], b, work, n);
        }

        for (size_t b = 0; b < kNumBands; ++b)
        {
            const __m128d gain = _mm_set1_pd (bandBlocks[b].gain);
            float* outLeft = bandOut[0][b] + start;

            if constexpr (NumChannels == 2)
            {
                float* outRight = bandOut[1][b] + start;

                for (int i = 0; i < n; ++i)
                {
                    // The conversion puts both results in the lower two floats: float 0 is left,
                    // and the shuffle brings float 1 down for right.
                    const __m128 y = _mm_cvtpd_ps (_mm_mul_pd (work[i][b], gain));
                    outLeft[i] = _mm_cvtss_f32 (y);
                    outRight[i] = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, 1));
                }
            }
            else
            {
                for (int i = 0; i < n; ++i)
                    outLeft[i] = _mm_cvtss_f32 (_mm_cvtsd_ss (_mm_setzero_ps(), _mm_mul_sd (work[i][b], gain)));
            }
        }
    }
}
