#include "dsp/TightFilters.h"

#include "dsp/FilterDesign.h"

#include <cmath>
#include <type_traits>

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

        for (int k = 0; k < 2; ++k)
            twinCoefficients[(size_t) s][(size_t) k].set (twin[k]);

        for (int k = 0; k < stageSectionCount[(size_t) s]; ++k)
            filterCoefficients[(size_t) s][(size_t) k].set (filter[k]);
    }
}

template <int stage, typename Lanes>
void TightFilters::processStage (__m128d (&a)[4], float switchValue) noexcept
{
    if (! stageEnabled[(size_t) stage])
        return;

    constexpr int owner = stage < 3 ? stage + 1 : stage - 3;
    static_assert (owner == stageOwner (stage));

    // the owner's filter runs on the stage input, beside its twin
    __m128d f = a[owner];
    for (int k = 0; k < stageSectionCount[(size_t) stage]; ++k)
        f = BiquadLanes::process<Lanes> (f, filterCoefficients[(size_t) stage][(size_t) k], filterStates[(size_t) stage][(size_t) k]);

    for (int k = 0; k < stageTwinCount[(size_t) stage]; ++k)
    {
        const auto& c = twinCoefficients[(size_t) stage][(size_t) k];
        auto& states = twinStates[(size_t) stage][(size_t) k];

        for (size_t b = 0; b < 4; ++b)
            a[b] = BiquadLanes::process<Lanes> (a[b], c, states[b]);
    }

    a[owner] = Lanes::sub (a[owner], Lanes::mul (_mm_set1_pd ((double) switchValue), f));
}

template <int numChannels>
void TightFilters::processBandBlock (juce::AudioBuffer<float>* bands, int start, int count,
                                     const float (&switches)[kNumStages][kSwitchBlock]) noexcept
{
    // Lane = channel; the four bands are four registers that run side by side through every stage.
    using Lanes = std::conditional_t<numChannels == 2, BiquadLanes::BothLanes, BiquadLanes::LowLane>;
    __m128d work[kSwitchBlock][4];

    for (int b = 0; b < 4; ++b)
    {
        const float* left = bands[b].getReadPointer (0, start);
        const float* right = bands[b].getReadPointer (numChannels - 1, start);

        for (int i = 0; i < count; ++i)
            work[i][b] = _mm_set_pd ((double) right[i], (double) left[i]);
    }

    for (int i = 0; i < count; ++i)
    {
        __m128d a[4] { work[i][0], work[i][1], work[i][2], work[i][3] };

        processStage<0, Lanes> (a, switches[0][i]);
        processStage<1, Lanes> (a, switches[1][i]);
        processStage<2, Lanes> (a, switches[2][i]);
        processStage<3, Lanes> (a, switches[3][i]);
        processStage<4, Lanes> (a, switches[4][i]);
        processStage<5, Lanes> (a, switches[5][i]);

        for (int b = 0; b < 4; ++b)
            work[i][b] = a[b];
    }

    const float* fades = fadeValues.data() + start;

    for (int b = 0; b < 4; ++b)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* samples = bands[b].getWritePointer (ch, start);

            for (int i = 0; i < count; ++i)
            {
                const float x = samples[i];
                const double y = ch == 0 ? _mm_cvtsd_f64 (work[i][b]) : _mm_cvtsd_f64 (_mm_unpackhi_pd (work[i][b], work[i][b]));
                samples[i] = x + ((float) y - x) * fades[i];
            }
        }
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

        if (numChannels == 2)
            processBandBlock<2> (bands, start, count, switches);
        else
            processBandBlock<1> (bands, start, count, switches);
    }
}

void TightFilters::processDry (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! active)
        return;

    const int n = std::min ((int) fadeValues.size(), numSamples);

    if (numChannels == 2)
        processDryChannels<2> (channels, n);
    else if (numChannels == 1)
        processDryChannels<1> (channels, n);
}

template <int numChannels>
void TightFilters::processDryChannels (float* const* channels, int numSamples) noexcept
{
    using Lanes = std::conditional_t<numChannels == 2, BiquadLanes::BothLanes, BiquadLanes::LowLane>;
    float* left = channels[0];
    float* right = channels[numChannels - 1];

    for (int i = 0; i < numSamples; ++i)
    {
        const float xl = left[i], xr = right[i];
        __m128d a = _mm_set_pd ((double) xr, (double) xl);

        for (int s = 0; s < kNumStages; ++s)
        {
            if (! stageEnabled[(size_t) s])
                continue;

            for (int k = 0; k < stageTwinCount[(size_t) s]; ++k)
                a = BiquadLanes::process<Lanes> (a, twinCoefficients[(size_t) s][(size_t) k], dryStates[(size_t) s][(size_t) k]);
        }

        left[i] = xl + ((float) _mm_cvtsd_f64 (a) - xl) * fadeValues[(size_t) i];
        if constexpr (numChannels == 2)
            right[i] = xr + ((float) _mm_cvtsd_f64 (_mm_unpackhi_pd (a, a)) - xr) * fadeValues[(size_t) i];
    }
}

void TightFilters::reset() noexcept
{
    for (auto& stage : twinStates)
        for (auto& section : stage)
            for (auto& state : section)
                state.reset();

    for (auto& stage : filterStates)
        for (auto& state : stage)
            state.reset();

    resetDryPath();
}

void TightFilters::resetDryPath() noexcept
{
    for (auto& stage : dryStates)
        for (auto& state : stage)
            state.reset();
}
