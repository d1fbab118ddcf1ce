/*
 * Runs four audio bands through up to six filter stages and gives the dry signal the matching
 * phase, with ramps that smooth every switch. setModes only records a request; update decides when
 * it is applied, moves the ramp targets and redesigns coefficients. processBands then stores one
 * fade value per sample in fadeValues and sets active, and processDry reads both, so the order for
 * a chunk is update, processBands, processDry. The audio is computed in double precision in blocks
 * of 64 samples, with left and right as the two lanes of a register. Bands and dry path share the
 * twin coefficients but keep separate states.
 */
#include "dsp/TightFilters.h"

#include "dsp/FilterDesign.h"

#include <cmath>
#include <type_traits>

namespace
{
    bool anyOn (int hp, int lp) noexcept { return hp != 0 || lp != 0; }

    constexpr int kBlock = 64;

    // Stereo picks the type for both lanes; mono picks the low lane, which is where the callers
    // put channel 0.
    template <int numChannels>
    using LanesFor = std::conditional_t<numChannels == 2, BiquadLanes::BothLanes, BiquadLanes::LowLane>;

    /** One pass of a stage over a block of the four bands (columns of work): the twin section on
        every band and up to two of the owner's filter sections on its copy of the stage input in
        filtered, with all their states in registers so the recursions overlap. The last pass
        subtracts the switched filter from the owner band. */
    template <typename Lanes, bool twin, int numFilters, bool last>
    void stagePass (__m128d (*work)[4], __m128d* filtered, size_t owner, const BiquadLanes::Coefficients& twinCoefficients,
                    BiquadLanes::State* twinStates, const BiquadLanes::Coefficients* filterCoefficients,
                    BiquadLanes::State* filterStates, const float* switches, int n) noexcept
    {
        // The states live in these locals for the whole block and return to memory after the loop,
        // so the state arrays are out of date while it runs.
        __m128d t1[4], t2[4], f1[2], f2[2];

        if constexpr (twin)
            for (size_t b = 0; b < 4; ++b)
            {
                t1[b] = Lanes::load (twinStates[b].z1);
                t2[b] = Lanes::load (twinStates[b].z2);
            }

        for (int k = 0; k < numFilters; ++k)
        {
            f1[k] = Lanes::load (filterStates[k].z1);
            f2[k] = Lanes::load (filterStates[k].z2);
        }

        for (int i = 0; i < n; ++i)
        {
            // The filter reads filtered and not work, because the twin overwrites the owner's
            // column further down, and from the second pass on that column already holds partly
            // processed twin output.
            __m128d f = filtered[i];

            for (int k = 0; k < numFilters; ++k)
                f = BiquadLanes::process<Lanes> (f, filterCoefficients[k], f1[k], f2[k]);

            // The next pass continues from this partial result. Nothing reads filtered after the
            // last pass, so the store is left out there.
            if constexpr (! last)
                filtered[i] = f;

            if constexpr (twin)
                for (size_t b = 0; b < 4; ++b)
                    work[i][b] = BiquadLanes::process<Lanes> (work[i][b], twinCoefficients, t1[b], t2[b]);

            // Has to follow the twin section above, which completes the owner's column. A switch
            // of 0 leaves the plain all-pass output, 1 gives twin minus filter, which is the
            // wanted slope, and 0.5 subtracts half of the filter.
            if constexpr (last)
                work[i][owner] = Lanes::sub (work[i][owner], Lanes::mul (_mm_set1_pd ((double) switches[i]), f));
        }

        if constexpr (twin)
            for (size_t b = 0; b < 4; ++b)
            {
                Lanes::store (twinStates[b].z1, t1[b]);
                Lanes::store (twinStates[b].z2, t2[b]);
            }

        for (int k = 0; k < numFilters; ++k)
        {
            Lanes::store (filterStates[k].z1, f1[k]);
            Lanes::store (filterStates[k].z2, f2[k]);
        }
    }

    // Turns the run-time flag into a template argument, so the sample loop in stagePass carries no
    // branch for it.
    template <typename Lanes, bool twin, int numFilters, typename... Args>
    void stagePassTo (bool last, Args&&... args) noexcept
    {
        if (last)
            stagePass<Lanes, twin, numFilters, true> (args...);
        else
            stagePass<Lanes, twin, numFilters, false> (args...);
    }

    // Does the same for the number of filter sections. Zero is a real case: a pass may have only a
    // twin section left to run.
    template <typename Lanes, bool twin, typename... Args>
    void stagePassTo (int numFilters, bool last, Args&&... args) noexcept
    {
        if (numFilters >= 2)
            stagePassTo<Lanes, twin, 2> (last, args...);
        else if (numFilters == 1)
            stagePassTo<Lanes, twin, 1> (last, args...);
        else
            stagePassTo<Lanes, twin, 0> (last, args...);
    }

    /** Count sections in a row on one column, one sample through all of them at a time. */
    template <typename Lanes, int Count>
    void cascade (const BiquadLanes::Coefficients* const* coefficients, BiquadLanes::State* const* states,
                  __m128d* samples, int n) noexcept
    {
        // Arrays of pointers are taken because the sections in use need not be adjacent in memory:
        // a stage with one twin section leaves its second entry out.
        __m128d z1[(size_t) Count], z2[(size_t) Count];

        for (int k = 0; k < Count; ++k)
        {
            z1[k] = Lanes::load (states[k]->z1);
            z2[k] = Lanes::load (states[k]->z2);
        }

        for (int i = 0; i < n; ++i)
        {
            __m128d x = samples[i];

            for (int k = 0; k < Count; ++k)
                x = BiquadLanes::process<Lanes> (x, *coefficients[k], z1[k], z2[k]);

            samples[i] = x;
        }

        for (int k = 0; k < Count; ++k)
        {
            Lanes::store (states[k]->z1, z1[k]);
            Lanes::store (states[k]->z2, z2[k]);
        }
    }
}

TightFilters::TightFilters()
{
    for (auto& ramp : stageSwitch)
        ramp.setCurrentAndTargetValue (0.0f);
}

void TightFilters::setModes (int newHpMode, int newLpMode) noexcept
{
    // Values outside 0 to 2 are clamped, so 5 asks for mode 2. A later call before update has
    // applied the request simply replaces it.
    hpMode = juce::jlimit (0, 2, newHpMode);
    lpMode = juce::jlimit (0, 2, newLpMode);
}

void TightFilters::prepareChunkSize (int numSamples)
{
    // Only grows. The length of fadeValues also caps how many samples processBands and processDry
    // handle per call, so it must cover the largest chunk.
    if ((int) fadeValues.size() < numSamples)
        fadeValues.resize ((size_t) numSamples);
}

void TightFilters::prepare (double rate, int maximumChunkSize)
{
    // Set first, because both the ramp length and the frequency cap in design depend on the rate.
    sampleRate = rate > 0.0 ? rate : 44100.0;
    prepareChunkSize (maximumChunkSize);

    // The ramps last 30 ms, which is 1440 samples at 48000 Hz.
    const int steps = (int) std::floor (0.03 * sampleRate);
    fade.reset (steps);
    for (auto& ramp : stageSwitch)
        ramp.reset (steps);

    // From here on everything jumps to its final value: with a mode on, the fade starts at 1 and
    // the first chunk is filtered in full.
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

    // Forced, because a new mode changes the filter order even where the frequency comes out the
    // same.
    design (true);
}

void TightFilters::updateSwitchTargets (bool jump) noexcept
{
    for (int s = 0; s < kNumStages; ++s)
    {
        const float target = bandActive[(size_t) stageOwner (s)] ? 1.0f : 0.0f;

        // Setting an unchanged target leaves a running ramp alone, so update can repeat the other
        // branch for every chunk.
        if (jump)
            stageSwitch[(size_t) s].setCurrentAndTargetValue (target);
        else
            stageSwitch[(size_t) s].setTargetValue (target);
    }
}

void TightFilters::update (const float* lower, const float* upper, const bool* activeBands) noexcept
{
    // Stored even if a fade-out makes this call return early, so the forced design that follows it
    // uses the newest edges.
    for (size_t b = 0; b < 4; ++b)
    {
        lowerEdges[b] = lower[b];
        upperEdges[b] = upper[b];
        bandActive[b] = activeBands[b];
    }

    updateSwitchTargets (false);

    // Idle means the fade rests at 0 and the bands pass through unchanged, so coefficients and
    // states can be replaced unheard.
    bool idle = ! fade.isSmoothing() && ! (fade.getCurrentValue() > 0.0f);

    // A fade-out can span several chunks, and each call returns from here until it has finished.
    // If the old modes are asked for again before that, this test fails and the fade heads back to
    // 1 from where it stands, without a reset.
    if (hpMode != appliedHpMode || lpMode != appliedLpMode)
    {
        // A new slope fades the whole stage out before it is redesigned.
        if (! idle)
        {
            fade.setTargetValue (0.0f);
            return;
        }

        applyRequestedModes();
        // With the fade at 0 the stage switches can jump too. Those of disabled stages have not
        // advanced in processBands and may still be on their way.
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
    // States are not touched here, so a running stage carries on with its new coefficients when an
    // edge moves.
    for (int s = 0; s < kNumStages; ++s)
    {
        if (! stageEnabled[(size_t) s])
            continue;

        const bool highPassStage = s < 3;
        const int mode = highPassStage ? appliedHpMode : appliedLpMode;
        // The gentler slope sits further from the band edge. For a lower edge of 200 Hz, mode 1
        // puts the high-pass at 50 Hz and mode 2 at 100 Hz; for an upper edge of 200 Hz the
        // low-pass lands at 800 or 400 Hz.
        const double divisor = mode == 2 ? 2.0 : 4.0;
        const int order = mode == 2 ? 8 : 4;

        // The lower edge of band 0 and the upper edge of band 3 are not read, since no stage
        // filters there.
        double frequency = highPassStage ? lowerEdges[(size_t) s + 1] / divisor
                                         : upperEdges[(size_t) s - 3] * divisor;
        // Keeps the design between 10 Hz and 0.45 of the rate. An upper edge of 5000 Hz in mode 1
        // asks for 20000 Hz, which becomes 19845 Hz at a rate of 44100.
        frequency = frequency < 10.0 ? 10.0 : std::min (frequency, 0.45 * sampleRate);

        // Compares the clamped value, so an edge that moves beyond the limit causes no redesign.
        if (! force && frequency == cutoffs[(size_t) s])
            continue;

        cutoffs[(size_t) s] = frequency;

        BiquadSection twin[2], filter[kMaxFamilySections];
        stageTwinCount[(size_t) s] = juce::jlimit (1, 2, designAllPassSections (order, frequency, sampleRate, twin));

        // The opposite filter: twin minus a low-pass is the high-pass, and the other way round.
        const int count = designFamilySections (1, order, ! highPassStage, frequency, sampleRate, filter);
        // The coefficient and state arrays hold four filter sections per stage.
        stageSectionCount[(size_t) s] = std::min (count, 4);

        for (int k = 0; k < 2; ++k)
            twinCoefficients[(size_t) s][(size_t) k].set (twin[k]);

        for (int k = 0; k < stageSectionCount[(size_t) s]; ++k)
            filterCoefficients[(size_t) s][(size_t) k].set (filter[k]);
    }
}

template <int numChannels>
void TightFilters::processBandBlock (juce::AudioBuffer<float>* bands, int start, int count,
                                     const float (&switches)[kNumStages][kSwitchBlock]) noexcept
{
    // Lane = channel; the four bands are four registers (columns of work) that run side by side
    // through every stage, one pass per twin section.
    using Lanes = LanesFor<numChannels>;
    __m128d work[kSwitchBlock][4];
    __m128d filtered[kSwitchBlock];

    for (int b = 0; b < 4; ++b)
    {
        // For mono both pointers name channel 0; the high lane then holds a copy that is not
        // written back.
        const float* left = bands[b].getReadPointer (0, start);
        const float* right = bands[b].getReadPointer (numChannels - 1, start);

        for (int i = 0; i < count; ++i)
            work[i][b] = _mm_set_pd ((double) right[i], (double) left[i]);
    }

    for (int s = 0; s < kNumStages; ++s)
    {
        if (! stageEnabled[(size_t) s])
            continue;

        const auto owner = (size_t) stageOwner (s);
        const int twins = stageTwinCount[(size_t) s];
        const int sections = stageSectionCount[(size_t) s];
        // Each pass takes one twin section and up to two filter sections, and the longer of the
        // two chains sets the count. Two twin and four filter sections need max (2, 5 / 2) = 2
        // passes: filters 0 and 1 first, then 2 and 3.
        const int passes = std::max (twins, (sections + 1) / 2);

        // the owner's filter runs on the stage input
        for (int i = 0; i < count; ++i)
            filtered[i] = work[i][owner];

        for (int p = 0; p < passes; ++p)
        {
            const int firstFilter = 2 * p;
            const int numFilters = juce::jlimit (0, 2, sections - firstFilter);
            const bool last = p == passes - 1;
            auto* filterCoefficientsFrom = filterCoefficients[(size_t) s].data() + std::min (firstFilter, 3);
            auto* filterStatesFrom = filterStates[(size_t) s].data() + std::min (firstFilter, 3);

            if (p < twins)
                stagePassTo<Lanes, true> (numFilters, last, work, filtered, owner, twinCoefficients[(size_t) s][(size_t) p],
                                          twinStates[(size_t) s][(size_t) p].data(), filterCoefficientsFrom, filterStatesFrom,
                                          switches[s], count);
            else
                stagePassTo<Lanes, false> (numFilters, last, work, filtered, owner, twinCoefficients[(size_t) s][0],
                                           twinStates[(size_t) s][0].data(), filterCoefficientsFrom, filterStatesFrom,
                                           switches[s], count);
        }
    }

    const float* fades = fadeValues.data() + start;

    for (int b = 0; b < 4; ++b)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* samples = bands[b].getWritePointer (ch, start);

            for (int i = 0; i < count; ++i)
            {
                // The buffer still holds the unfiltered input, because the stages worked on a
                // copy. A fade of 0 therefore returns the input exactly and 1 the filtered signal.
                const float x = samples[i];
                const double y = ch == 0 ? _mm_cvtsd_f64 (work[i][b]) : _mm_cvtsd_f64 (_mm_unpackhi_pd (work[i][b], work[i][b]));
                samples[i] = x + ((float) y - x) * fades[i];
            }
        }
    }
}

void TightFilters::processBands (juce::AudioBuffer<float>* bands, int numChannels, int numSamples) noexcept
{
    // Clearing active makes processDry skip this chunk as well, which keeps the two paths in
    // phase.
    if (! fade.isSmoothing() && ! (fade.getCurrentValue() > 0.0f))
    {
        active = false;
        return;
    }

    active = true;
    const int n = std::min ((int) fadeValues.size(), numSamples);
    // The fade advances here once per sample and is stored, so processDry can apply the same
    // values without moving the ramp again.
    for (int i = 0; i < n; ++i)
        fadeValues[(size_t) i] = fade.getNextValue();

    float switches[kNumStages][kSwitchBlock];

    for (int start = 0; start < n; start += kSwitchBlock)
    {
        const int count = std::min (kSwitchBlock, n - start);

        // Switch values are drawn per block of at most 64 samples; a chunk of 150 runs as 64, 64
        // and 22.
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
    // Every enabled twin section in a row, up to four per pass over a block.
    using Lanes = LanesFor<numChannels>;
    // Room for two twin sections in each of the six stages.
    const BiquadLanes::Coefficients* coefficients[2 * kNumStages];
    BiquadLanes::State* states[2 * kNumStages];
    int numSections = 0;

    // Collects only twins: the dry signal needs the phase of the bands, not their slopes, so no
    // filter is subtracted.
    for (int s = 0; s < kNumStages; ++s)
    {
        if (! stageEnabled[(size_t) s])
            continue;

        for (int k = 0; k < stageTwinCount[(size_t) s]; ++k)
        {
            coefficients[numSections] = &twinCoefficients[(size_t) s][(size_t) k];
            states[numSections] = &dryStates[(size_t) s][(size_t) k];
            ++numSections;
        }
    }

    float* left = channels[0];
    float* right = channels[numChannels - 1];
    __m128d work[kBlock];

    for (int start = 0; start < numSamples; start += kBlock)
    {
        const int n = std::min (kBlock, numSamples - start);

        for (int i = 0; i < n; ++i)
            work[i] = _mm_set_pd ((double) right[start + i], (double) left[start + i]);

        // Takes the sections in groups of 4, 2 and 1 without changing their order. Nine sections
        // run as 4 + 4 + 1, six as 4 + 2.
        int k = 0;
        for (; k + 4 <= numSections; k += 4)
            cascade<Lanes, 4> (coefficients + k, states + k, work, n);
        for (; k + 2 <= numSections; k += 2)
            cascade<Lanes, 2> (coefficients + k, states + k, work, n);
        for (; k < numSections; ++k)
            cascade<Lanes, 1> (coefficients + k, states + k, work, n);

        const float* fades = fadeValues.data() + start;

        for (int i = 0; i < n; ++i)
        {
            const float xl = left[start + i];
            left[start + i] = xl + ((float) _mm_cvtsd_f64 (work[i]) - xl) * fades[i];

            if constexpr (numChannels == 2)
            {
                const float xr = right[start + i];
                right[start + i] = xr + ((float) _mm_cvtsd_f64 (_mm_unpackhi_pd (work[i], work[i])) - xr) * fades[i];
            }
        }
    }
}

void TightFilters::reset() noexcept
{
    // Clears filter memories only; modes, coefficients and ramps stay as they are.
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
