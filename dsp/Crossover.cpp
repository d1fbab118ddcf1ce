#include "dsp/Crossover.h"

#include "dsp/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int kBlock = 64;
    constexpr BiquadSection kIdentitySection {};

    /** Runs one section per lane over n samples of interleaved lanes; a null lane passes unchanged. */
    template <size_t Lanes>
    void processLanes (BiquadSection* const* lanes, double (*samples)[Lanes], int n) noexcept
    {
        double b0[Lanes], b1[Lanes], b2[Lanes], a1[Lanes], a2[Lanes], z1[Lanes], z2[Lanes];

        for (size_t l = 0; l < Lanes; ++l)
        {
            const auto& s = lanes[l] != nullptr ? *lanes[l] : kIdentitySection;
            b0[l] = s.b0;
            b1[l] = s.b1;
            b2[l] = s.b2;
            a1[l] = s.a1;
            a2[l] = s.a2;
            z1[l] = s.z1;
            z2[l] = s.z2;
        }

        for (int i = 0; i < n; ++i)
        {
            for (size_t l = 0; l < Lanes; ++l)
            {
                const double x = samples[i][l];
                const double y = b0[l] * x + z1[l];
                z1[l] = b1[l] * x - a1[l] * y + z2[l];
                z2[l] = b2[l] * x - a2[l] * y;
                samples[i][l] = y;
            }
        }

        for (size_t l = 0; l < Lanes; ++l)
        {
            if (lanes[l] != nullptr)
            {
                lanes[l]->z1 = z1[l];
                lanes[l]->z2 = z2[l];
            }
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
    for (auto& channel : sections)
        for (auto& section : channel)
            section.reset();
}

template <size_t Capacity>
void Crossover::SectionBlock<Capacity>::store (const BiquadSection* designed, int newCount, double newGain) noexcept
{
    if (newCount != count)
        clear();

    for (auto& channel : sections)
        for (int i = 0; i < newCount; ++i)
            channel[i].copyCoefficientsFrom (designed[i]);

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
    overlap = ! (octaves >= -1.0f) ? -1.0f : std::min (octaves, 1.0f);
    updateBandEdges();
}

void Crossover::setOrder (float newOrder)
{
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
        designSections();
        reset();
    }
    else
    {
        for (auto& filter : classic)
            filter.reset();
    }
}

//==============================================================================
void Crossover::updateBandEdges()
{
    const float up = std::exp2 (overlap / 2.0f);
    const float down = std::exp2 (-overlap / 2.0f);
    const float nyquistLimit = 0.4995f * sampleRate;
    const float hi = std::max (nyquistLimit, 10.0f);
    const auto clampEdge = [hi] (float x) { return ! (x >= 10.0f) ? 10.0f : std::min (hi, x); };

    const float f1 = splits[0], f2 = splits[1], f3 = splits[2], f4 = splits[3], f5 = splits[4];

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
        const auto lr = [&] (bool highPass, float hz, BiquadSection* out)
        {
            return designFamilySections (1, order, highPass, hz, fs, out);
        };
        const auto allPass = [&] (float hz, BiquadSection* out) { return designAllPassSections (order, hz, fs, out); };
        const double e = linkwitzRileySign (order);

        int n = lr (true, designEdges[0], designed);
        n += lr (false, designEdges[7], designed + n);
        input.store (designed, n, 1.0);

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
        bandBlocks[3].store (designed, n, e * e);
        return;
    }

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

template <size_t NumChannels>
void Crossover::processSections (const float* const* in, float* const* const* bandOut, int numSamples) noexcept
{
    // Every band and channel is one lane; the lanes run side by side through section s, so their
    // independent recursions overlap in the processor. Lane = band * NumChannels + channel.
    constexpr size_t kLanes = NumChannels * size_t (kNumBands);
    double source[kBlock][NumChannels];
    double work[kBlock][kLanes];
    BiquadSection* lanes[kLanes];

    int mostSections = 0;
    for (const auto& block : bandBlocks)
        mostSections = std::max (mostSections, block.count);

    for (int start = 0; start < numSamples; start += kBlock)
    {
        const int n = std::min (kBlock, numSamples - start);

        for (size_t c = 0; c < NumChannels; ++c)
            for (int i = 0; i < n; ++i)
                source[i][c] = in[c][start + i];

        for (int s = 0; s < input.count; ++s)
        {
            for (size_t c = 0; c < NumChannels; ++c)
                lanes[c] = &input.sections[c][s];

            processLanes<NumChannels> (lanes, source, n);
        }

        for (int i = 0; i < n; ++i)
            for (size_t b = 0; b < kNumBands; ++b)
                for (size_t c = 0; c < NumChannels; ++c)
                    work[i][b * NumChannels + c] = source[i][c];

        for (int s = 0; s < mostSections; ++s)
        {
            for (size_t b = 0; b < kNumBands; ++b)
                for (size_t c = 0; c < NumChannels; ++c)
                    lanes[b * NumChannels + c] = s < bandBlocks[b].count ? &bandBlocks[b].sections[c][s] : nullptr;

            processLanes<kLanes> (lanes, work, n);
        }

        for (size_t b = 0; b < kNumBands; ++b)
        {
            const double gain = bandBlocks[b].gain;

            for (size_t c = 0; c < NumChannels; ++c)
            {
                float* out = bandOut[c][b] + start;
                const size_t lane = b * NumChannels + c;

                for (int i = 0; i < n; ++i)
                    out[i] = static_cast<float> (work[i][lane] * gain);
            }
        }
    }
}
