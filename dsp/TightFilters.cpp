#include "dsp/TightFilters.h"

#include "dsp/FilterDesign.h"

#include <cmath>

namespace
{
    bool anyOn (int hp, int lp) noexcept { return hp != 0 || lp != 0; }
}

TightFilters::TightFilters()
{
    for (auto& ramp : stageSwitch)
        ramp.setCurrentAndTargetValue (0.0f);
}

void TightFilters::setModes (int newHpMode, int newLpMode) noexcept
{
    hpMode = juce::jlimit (0, 2, newHpMode);
    lpMode = juce::jlimit (0, 2, newLpMode);
}

void TightFilters::prepareChunkSize (int numSamples)
{
    if ((int) fadeValues.size() < numSamples)
        fadeValues.resize ((size_t) numSamples);
}

void TightFilters::prepare (double rate, int maximumChunkSize)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    prepareChunkSize (maximumChunkSize);

    const int steps = (int) std::floor (0.03 * sampleRate);
    fade.reset (steps);
    for (auto& ramp : stageSwitch)
        ramp.reset (steps);

    applyRequestedModes();
    fade.setCurrentAndTargetValue (anyOn (appliedHpMode, appliedLpMode) ? 1.0f : 0.0f);
    updateSwitchTargets (true);
    reset();
}

void TightFilters::applyRequestedModes() noexcept
{
    appliedHpMode = hpMode;
    appliedLpMode = lpMode;

    for (int s = 0; s < kNumStages; ++s)
        stageEnabled[(size_t) s] = (s < 3 ? appliedHpMode : appliedLpMode) != 0;

    design (true);
}

void TightFilters::updateSwitchTargets (bool jump) noexcept
{
    for (int s = 0; s < kNumStages; ++s)
    {
        const float target = bandActive[(size_t) stageOwner (s)] ? 1.0f : 0.0f;

        if (jump)
            stageSwitch[(size_t) s].setCurrentAndTargetValue (target);
        else
            stageSwitch[(size_t) s].setTargetValue (target);
    }
}

void TightFilters::update (const float* lower, const float* upper, const bool* activeBands) noexcept
{
    for (size_t b = 0; b < 4; ++b)
    {
        lowerEdges[b] = lower[b];
        upperEdges[b] = upper[b];
        bandActive[b] = activeBands[b];
    }

    updateSwitchTargets (false);

    bool idle = ! fade.isSmoothing() && ! (fade.getCurrentValue() > 0.0f);

    if (hpMode != appliedHpMode || lpMode != appliedLpMode)
    {
        // A new slope fades the whole stage out before it is redesigned.
        if (! idle)
        {
            fade.setTargetValue (0.0f);
            return;
        }

        applyRequestedModes();
        updateSwitchTargets (true);
        idle = true;
    }

    // Filters start from silence before they fade in.
    if (idle && anyOn (appliedHpMode, appliedLpMode))
        reset();

    fade.setTargetValue (anyOn (appliedHpMode, appliedLpMode) ? 1.0f : 0.0f);
    design (false);
}

void TightFilters::design (bool force) noexcept
{
    for (int s = 0; s < kNumStages; ++s)
    {
        if (! stageEnabled[(size_t) s])
            continue;

        const bool highPassStage = s < 3;
        const int mode = highPassStage ? appliedHpMode : appliedLpMode;
        const double divisor = mode == 2 ? 2.0 : 4.0;
        const int order = mode == 2 ? 8 : 4;

        double frequency = highPassStage ? lowerEdges[(size_t) s + 1] / divisor
                                         : upperEdges[(size_t) s - 3] * divisor;
        frequency = frequency < 10.0 ? 10.0 : std::min (frequency, 0.45 * sampleRate);

        if (! force && frequency == cutoffs[(size_t) s])
            continue;

        cutoffs[(size_t) s] = frequency;

        BiquadSection twin[2], filter[kMaxFamilySections];
        stageTwinCount[(size_t) s] = juce::jlimit (1, 2, designAllPassSections (order, frequency, sampleRate, twin));

        // The opposite filter: twin minus a low-pass is the high-pass, and the other way round.
        const int count = designFamilySections (1, order, ! highPassStage, frequency, sampleRate, filter);
        stageSectionCount[(size_t) s] = std::min (count, 4);

        const int owner = stageOwner (s);
        for (int b = 0; b < 4; ++b)
            for (auto& channel : bandSections[(size_t) b])
            {
                auto& stage = channel[(size_t) s];
                for (int k = 0; k < 2; ++k)
                    stage.twin[(size_t) k].copyCoefficientsFrom (twin[k]);

                if (b == owner)
                    for (int k = 0; k < stageSectionCount[(size_t) s]; ++k)
                        stage.filter[(size_t) k].copyCoefficientsFrom (filter[k]);
            }

        for (auto& channel : drySections)
            for (int k = 0; k < 2; ++k)
                channel[(size_t) s][(size_t) k].copyCoefficientsFrom (twin[k]);
    }
}

template <int numChannels>
void TightFilters::processBandBlock (juce::AudioBuffer<float>& band, int b, int start, int count,
                                     const float (&switches)[kNumStages][kSwitchBlock]) noexcept
{
    // The channels run side by side: their filter chains do not depend on each other.
    float* samples[(size_t) numChannels];
    ChannelStages* stages[(size_t) numChannels];
    for (int ch = 0; ch < numChannels; ++ch)
    {
        samples[ch] = band.getWritePointer (ch, start);
        stages[ch] = &bandSections[(size_t) b][(size_t) ch];
    }

    const float* fades = fadeValues.data() + start;

    for (int i = 0; i < count; ++i)
    {
        float x[(size_t) numChannels];
        double a[(size_t) numChannels];
        for (int ch = 0; ch < numChannels; ++ch)
            a[ch] = x[ch] = samples[ch][i];

        for (int s = 0; s < kNumStages; ++s)
        {
            if (! stageEnabled[(size_t) s])
                continue;

            const bool owned = stageOwner (s) == b;
            const bool secondTwin = stageTwinCount[(size_t) s] > 1;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto& stage = (*stages[ch])[(size_t) s];
                double m = stage.twin[0].processSample (a[ch]);
                if (secondTwin)
                    m = stage.twin[1].processSample (m);

                if (owned)
                {
                    double f = a[ch];
                    for (int k = 0; k < stageSectionCount[(size_t) s]; ++k)
                        f = stage.filter[(size_t) k].processSample (f);
                    m -= switches[s][i] * f;
                }

                a[ch] = m;
            }
        }

        for (int ch = 0; ch < numChannels; ++ch)
            samples[ch][i] = x[ch] + ((float) a[ch] - x[ch]) * fades[i];
    }
}

void TightFilters::processBands (juce::AudioBuffer<float>* bands, int numChannels, int numSamples) noexcept
{
    if (! fade.isSmoothing() && ! (fade.getCurrentValue() > 0.0f))
    {
        active = false;
        return;
    }

    active = true;
    const int n = std::min ((int) fadeValues.size(), numSamples);
    for (int i = 0; i < n; ++i)
        fadeValues[(size_t) i] = fade.getNextValue();

    float switches[kNumStages][kSwitchBlock];

    for (int start = 0; start < n; start += kSwitchBlock)
    {
        const int count = std::min (kSwitchBlock, n - start);

        for (int s = 0; s < kNumStages; ++s)
            for (int i = 0; i < count; ++i)
                switches[s][i] = stageEnabled[(size_t) s] ? stageSwitch[(size_t) s].getNextValue() : 0.0f;

        for (int b = 0; b < 4; ++b)
        {
            if (numChannels == 2)
                processBandBlock<2> (bands[b], b, start, count, switches);
            else
                processBandBlock<1> (bands[b], b, start, count, switches);
        }
    }
}

void TightFilters::processDry (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! active)
        return;

    const int n = std::min ((int) fadeValues.size(), numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& stages = drySections[(size_t) ch];
        float* samples = channels[ch];

        for (int i = 0; i < n; ++i)
        {
            const float x = samples[i];
            double a = x;

            for (int s = 0; s < kNumStages; ++s)
            {
                if (! stageEnabled[(size_t) s])
                    continue;

                a = stages[(size_t) s][0].processSample (a);
                if (stageTwinCount[(size_t) s] > 1)
                    a = stages[(size_t) s][1].processSample (a);
            }

            samples[i] = x + ((float) a - x) * fadeValues[(size_t) i];
        }
    }
}

void TightFilters::reset() noexcept
{
    for (auto& band : bandSections)
        for (auto& channel : band)
            for (auto& stage : channel)
            {
                for (auto& section : stage.twin)
                    section.reset();
                for (auto& section : stage.filter)
                    section.reset();
            }

    resetDryPath();
}

void TightFilters::resetDryPath() noexcept
{
    for (auto& channel : drySections)
        for (auto& stage : channel)
            for (auto& section : stage)
                section.reset();
}
