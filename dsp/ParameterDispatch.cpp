/*
 * Carries changed parameter values to the audio stages. applyChangedParameters compares each raw
 * value with its cached copy, stores a difference in the cache and then calls applyParameter,
 * which filters the value and jumps through a table of handlers fixed at compile time. Simple
 * handlers convert the value and call a setter. Settings that combine several parameters go
 * through the update methods, which read inputs from the cache, so the cache must be written
 * before the handler runs.
 */
#include "core/VorlithAudioProcessor.h"

#include <cmath>

// Parameter values reach the engine here: one handler per parameter index, looked up in a table.
// Each handler converts the plain value (dB to gain, rounding, clamping, switch threshold) and calls
// the setter of the stage that consumes it. Indices whose stage is not part of the chain keep
// the handler that ignores the value.

namespace
{
    using Processor = VorlithAudioProcessor;
    using Handler = void (*) (Processor&, int index, float value);

    /** Nearest integer, halves to the even neighbour, for choice and integer parameters. */
    int rounded (float value) noexcept
    {
        // The limit keeps the cast to int in range. Halves go to the even side: 2.5 has the even
        // floor 2 and stays 2, 3.5 has the odd floor 3 and becomes 4, and -2.5 has the odd floor
        // -3 and becomes -2.
        const float limited = juce::jlimit (-1.0e6f, 1.0e6f, value);
        const float below = std::floor (limited);
        const float fraction = limited - below;
        const bool belowIsOdd = std::fmod (below, 2.0f) != 0.0f;
        return (int) below + ((fraction > 0.5f || (fraction == 0.5f && belowIsOdd)) ? 1 : 0);
    }

    bool isOn (float value) noexcept { return value >= 0.5f; }

    void ignore (Processor&, int, float) {}

    constexpr std::array<Handler, kNumParameters> makeDispatchTable()
    {
        std::array<Handler, kNumParameters> table {};

        // Filling every slot first means no entry is a null pointer, so applyParameter can call
        // without a check.
        for (auto& handler : table)
            handler = ignore;

        // kBypass: read by processBlock for the bypass target. kIoLink: used by the interface only.

        table[kMasterGainPre]  = [] (Processor& p, int, float v) { p.inputGain.setGainDb (v); };
        table[kMasterGainPost] = [] (Processor& p, int, float v) { p.outputGain.setGainDb (v); };

        // Both crossovers always receive the same settings.
        for (int k = 0; k < kNumSplits; ++k)
        {
            // A handler is a plain function pointer and cannot capture k, so it recovers the split
            // from its index; this needs the split parameters to have consecutive indices.
            table[(size_t) (kFreq1 + k)] = [] (Processor& p, int i, float v)
            {
                for (auto* c : { &p.crossover, &p.dryCrossover })
                    c->setSplitFrequency (v, i - kFreq1);
            };
        }

        table[kOverlap] = [] (Processor& p, int, float v)
        {
            for (auto* c : { &p.crossover, &p.dryCrossover })
                c->setOverlap (juce::jlimit (-1.0f, 1.0f, v));
        };

        table[kFilterOrder] = [] (Processor& p, int, float v)
        {
            for (auto* c : { &p.crossover, &p.dryCrossover })
                c->setOrder ((float) rounded (v));

            // The compensation is looked up by family and order together, so a change of either
            // one has to refresh it.
            p.updateLevelCompensation();
        };

        table[kFilterType] = [] (Processor& p, int, float v)
        {
            for (auto* c : { &p.crossover, &p.dryCrossover })
                c->setFilterFamily (rounded (v));

            p.updateLevelCompensation();
        };

        table[kDistortionShape]     = [] (Processor& p, int, float v) { p.saturation.setShape (v); };
        table[kDistortionThreshold] = [] (Processor& p, int, float v) { p.saturation.setThreshold (v); };
        table[kDistortionType] = [] (Processor& p, int, float v)
        {
            p.saturation.setType (rounded (v));
            // The type decides whether the input offset counts, so all band pre-gains are computed
            // again.
            p.updateBandPreGains();
        };
        table[kSaturationInput] = [] (Processor& p, int, float v)
        {
            p.saturationInputDb = v;
            p.updateBandPreGains();
        };
        table[kSoftCompensation] = [] (Processor& p, int, float v) { p.saturation.setSoftCompensation (isOn (v)); };
        table[kSatMix] = [] (Processor& p, int, float v) { p.saturation.setSatMix (juce::jlimit (0.0f, 1.0f, v), false); };

        for (int b = 0; b < kNumBands; ++b)
        {
            table[(size_t) (kBandGainPre1 + b)] = [] (Processor& p, int i, float v)
            {
                // updateBandPreGains forms the same sum, so the result doesn't depend on whether
                // the drive, the type or the input level arrives last.
                p.saturation.setBandPreGain (v + p.saturationInputOffset(), i - kBandGainPre1);
            };
            table[(size_t) (kBandGainPost1 + b)] = [] (Processor& p, int i, float v) { p.saturation.setBandPostGain (v, i - kBandGainPost1); };
            table[(size_t) (kBandBypass1 + b)]   = [] (Processor& p, int i, float v) { p.saturation.setBandBypass (i - kBandBypass1, isOn (v)); };
        }

        for (int b = 0; b < kNumBands; ++b)
        {
            table[(size_t) (kBandSolo1 + b)] = [] (Processor& p, int i, float v) { p.bandMixer.setSolo (i - kBandSolo1, isOn (v)); };
            table[(size_t) (kBandMute1 + b)] = [] (Processor& p, int i, float v) { p.bandMixer.setMute (i - kBandMute1, isOn (v)); };
        }

        table[kLimiter] = [] (Processor& p, int, float v) { p.outputGain.setLimiterOn (isOn (v)); };

        for (int b = 0; b < kNumBands; ++b)
        {
            // The value argument is unused because updateBandSpread reads the cached one and
            // scales it by spreadAmount.
            table[(size_t) (kSpread1 + b)] = [] (Processor& p, int i, float) { p.updateBandSpread (i - kSpread1); };
            table[(size_t) (kWidth1 + b)]  = [] (Processor& p, int i, float v) { p.stereo.setBandWidth (v, i - kWidth1); };
        }

        table[kSpreadAmount] = [] (Processor& p, int, float v)
        {
            p.spreadAmount = juce::jlimit (0.0f, 1.0f, v);
            for (int band = 0; band < kNumBands; ++band)
                p.updateBandSpread (band);
        };
        table[kMonoBelow]       = [] (Processor& p, int, float v) { p.stereo.setMonoBelow (v); };
        table[kSourceMonoBelow] = [] (Processor& p, int, float v) { p.stereo.setSourceMonoBelow (v); };
        table[kSpreadHq] = [] (Processor& p, int, float v)
        {
            // Only a change of state gets through, so repeated values on the same side of 0.5
            // neither set the quality again nor trigger an update.
            if (isOn (v) != p.stereo.isHighQuality())
            {
                p.stereo.setHighQuality (isOn (v));
                p.triggerAsyncUpdate();
            }
        };

        table[kMix] = [] (Processor& p, int, float v) { p.mixSmoother.setTargetValue (juce::jlimit (0.0f, 1.0f, v)); };

        table[kOversampling] = [] (Processor& p, int, float v)
        {
            if (p.setOversampling (rounded (v)))
                p.triggerAsyncUpdate();
        };

        // Master amounts are stored as they come; every band's mix of that effect follows.
        table[kCrushAmount]  = [] (Processor& p, int, float v) { p.setBandFxAmount (crush, v); };
        table[kChorusAmount] = [] (Processor& p, int, float v) { p.setBandFxAmount (chorus, v); };
        table[kReverbAmount] = [] (Processor& p, int, float v) { p.setBandFxAmount (reverb, v); };
        table[kCrushAllOn]   = [] (Processor& p, int, float v) { p.setBandFxAllOn (crush, isOn (v)); };
        table[kChorusAllOn]  = [] (Processor& p, int, float v) { p.setBandFxAllOn (chorus, isOn (v)); };
        table[kReverbAllOn]  = [] (Processor& p, int, float v) { p.setBandFxAllOn (reverb, isOn (v)); };

        for (int i = kFirstBandFxParameter; i < kFirstBandFxParameter + kNumBands * kBandFxParameterCount; ++i)
            table[(size_t) i] = [] (Processor& p, int index, float v)
            {
                // Splits the running index into band and parameter: an offset of
                // kBandFxParameterCount + 2 gives band 1, parameter 2.
                const int offset = index - kFirstBandFxParameter;
                p.setBandFxParameter (offset / kBandFxParameterCount, offset % kBandFxParameterCount, v);
            };

        for (int i = kTightHpOn; i <= kTightLpSlope; ++i)
            table[(size_t) i] = [] (Processor& p, int, float) { p.updateTightModes(); };

        return table;
    }

    constexpr auto dispatchTable = makeDispatchTable();
}

void VorlithAudioProcessor::applyChangedParameters()
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float value = rawParameterValues[(size_t) i]->load (std::memory_order_relaxed);

        // An unordered comparison counts as a change, so a NaN cache entry always hands the value over.
        if (! (value == lastParameterValues[(size_t) i]))
        {
            lastParameterValues[(size_t) i] = value;
            applyParameter (i, value);
        }
    }
}

void VorlithAudioProcessor::applyParameter (int index, float value)
{
    // A NaN or an infinity stops here, since a NaN has no defined conversion to int in rounded. A
    // NaN stays in the cache, though, which is why the update methods test for it.
    if (! juce::isPositiveAndBelow (index, kNumParameters) || ! std::isfinite (value))
        return;

    dispatchTable[(size_t) index] (*this, index, value);
}

//==============================================================================
float VorlithAudioProcessor::saturationInputOffset() const
{
    // A NaN means the type has not arrived yet, and the offset is then 0. Types below
    // distortionSat3 also get 0: with a drive of 3 and an input level of 6 they receive 3, the
    // others 9.
    const float type = lastParameterValues[kDistortionType];
    return std::isfinite (type) && rounded (type) >= distortionSat3 ? saturationInputDb : 0.0f;
}

void VorlithAudioProcessor::updateBandPreGains()
{
    // Bands whose drive is still NaN are left alone; their own handler adds the offset once the
    // value arrives.
    for (int b = 0; b < kNumBands; ++b)
        if (const float drive = lastParameterValues[(size_t) (kBandGainPre1 + b)]; ! std::isnan (drive))
            saturation.setBandPreGain (drive + saturationInputOffset(), b);
}

void VorlithAudioProcessor::updateBandSpread (int band)
{
    const float spread = lastParameterValues[(size_t) (kSpread1 + juce::jlimit (0, kNumBands - 1, band))];

    // A band spread of 0.8 at an amount of 0.5 gives 0.4. A band without a value yet is skipped
    // until its handler runs.
    if (! std::isnan (spread))
        stereo.setBandSpread (juce::jlimit (0.0f, 1.0f, spread * spreadAmount), band);
}

void VorlithAudioProcessor::updateTightModes()
{
    auto mode = [this] (int onIndex, int slopeIndex)
    {
        // A NaN (not yet delivered) counts as off.
        return isOn (lastParameterValues[(size_t) onIndex]) ? (isOn (lastParameterValues[(size_t) slopeIndex]) ? 2 : 1) : 0;
    };

    // Each mode is 0 for off, 1 for on with the slope switch off, and 2 for on with the slope
    // switch on.
    tightFilters.setModes (mode (kTightHpOn, kTightHpSlope), mode (kTightLpOn, kTightLpSlope));
}
