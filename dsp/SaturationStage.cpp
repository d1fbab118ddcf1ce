/*
 * Drives four bands through their saturators' curves in place and blends each result with the same
 * band without the curve. Setters store values and pass them to the saturators; process draws the
 * ramps' values per sub-block, then makes one pass over each channel. A band's level is applied in
 * one of two places: the saturator's post gain at rest, or postGainRamps while a ramp runs and the
 * saturator stays at 1. Until setSampleRate has been called, new levels jump.
 */
#include "dsp/SaturationStage.h"

#include <algorithm>
#include <cmath>

SaturationStage::SaturationStage()
{
    for (auto& ramp : postGainRamps)
        ramp.setCurrentAndTargetValue (1.0f);
}

void SaturationStage::setBandPreGain (float dB, int band) noexcept
{
    band = clampBand (band);
    preGainDb[(size_t) band] = dB;
    saturators[(size_t) band].setPreGainDb (dB);
}

void SaturationStage::setBandPostGain (float dB, int band) noexcept
{
    band = clampBand (band);
    auto& ramp = postGainRamps[(size_t) band];
    auto& saturator = saturators[(size_t) band];

    const float gain = levelGainFromDb (dB);
    // The level applied now, read before setPostGain below overwrites it. During a ramp the
    // saturator's own post gain is 1, so the ramp has to supply the value.
    const float applying = ramp.isSmoothing() ? ramp.getCurrentValue() : saturator.getPostGain();

    postGainDb[(size_t) band] = dB;
    postGainTarget[(size_t) band] = gain;
    saturator.setPostGain (dB, gain);

    if (running && applying != gain)
    {
        // The ramp carries the level while it runs; the curve works at unity level meanwhile.
        ramp.setCurrentAndTargetValue (applying);
        // Starting from the applied level avoids a step when a ramp is interrupted: on the way
        // from 1 to 2 and now at 1.5, a new target of 0.5 ramps down from 1.5.
        ramp.setTargetValue (gain);

        // With a length of zero steps the ramp is already at its target; the saturator then keeps
        // the gain set above, since process skips a ramp at rest.
        if (ramp.isSmoothing())
            saturator.setPostGain (dB, 1.0f);
    }
    else
    {
        ramp.setCurrentAndTargetValue (gain);
    }
}

void SaturationStage::setType (int newType) noexcept
{
    type = newType;
    for (auto& saturator : saturators)
        saturator.setType (newType);

    updateSoftCompensation();
}

void SaturationStage::setShape (float newShape) noexcept
{
    shape = newShape;
    for (auto& saturator : saturators)
        saturator.setShape (newShape);

    updateSoftCompensation();
}

void SaturationStage::setThreshold (float newThreshold) noexcept
{
    threshold = newThreshold;
    for (auto& saturator : saturators)
        saturator.setThreshold (newThreshold);
}

void SaturationStage::setBandBypass (int band, bool shouldBeBypassed) noexcept
{
    band = clampBand (band);
    bandBypass[(size_t) band] = shouldBeBypassed;
    saturators[(size_t) band].bypassed = shouldBeBypassed;
}

void SaturationStage::setSoftCompensation (bool shouldBeOn) noexcept
{
    softCompensationOn = shouldBeOn;
    updateSoftCompensation();
}

void SaturationStage::setSatMix (float value, bool snap) noexcept
{
    // Values above 1 land on exactly 1, the target at which process can skip the blend.
    value = juce::jlimit (0.0f, 1.0f, value);

    if (snap)
        satMix.setCurrentAndTargetValue (value);
    else
        satMix.setTargetValue (value);
}

void SaturationStage::setSampleRate (double rate) noexcept
{
    if (! (rate > 0.0))
        rate = 44100.0;

    // reset takes a step count and puts the ramp at its target at once. Counting at the stage's
    // own rate keeps the time equal: 1440 steps at 48000 Hz and 5760 at 192000 Hz are both 30 ms.
    satMix.reset ((int) std::floor (0.03 * rate));

    for (auto& ramp : postGainRamps)
        ramp.reset ((int) std::floor (0.02 * rate));

    running = true;
    // A level ramp cut short by reset has left its saturator at 1, so the band levels are handed
    // back here.
    snapPostGains();

    softCompensation.reset ((int) std::floor (0.03 * rate));
    softCompensation.setCurrentAndTargetValue (softCompensationOn && type == 2 ? softCompensationGain (shape) : 1.0f);
    softCompensationSet = true;
}

void SaturationStage::snapPostGains() noexcept
{
    for (size_t b = 0; b < 4; ++b)
    {
        postGainRamps[b].setCurrentAndTargetValue (postGainTarget[b]);
        saturators[b].setPostGainDb (postGainDb[b]);
    }
}

// Type 2 alone is compensated, by a gain that depends on the shape; other types head for 1. The
// first call jumps, so the initial setting is not faded in.
void SaturationStage::updateSoftCompensation() noexcept
{
    const float target = softCompensationOn && type == 2 ? softCompensationGain (shape) : 1.0f;

    if (softCompensationSet)
    {
        softCompensation.setTargetValue (target);
    }
    else
    {
        softCompensation.setCurrentAndTargetValue (target);
        softCompensationSet = true;
    }
}

void SaturationStage::processStereo (juce::AudioBuffer<float>* bands, int numSamples) noexcept
{
    process (bands, 2, numSamples);
}

void SaturationStage::processMono (juce::AudioBuffer<float>* bands, int numSamples) noexcept
{
    process (bands, 1, numSamples);
}

namespace
{
    /** One band channel in place, all steps per sample: the curve, the soft compensation, the
        blend against the band at its level without the curve, the level ramp. */
    template <bool blend, bool compensate, bool ramp, typename Curve>
    void saturateRun (Curve curve, float* samples, int n, float preGain, float postGain, float inversePreGain,
                      const float* mix, const float* compensation, const float* level) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const float x = samples[i];
            float y = curve (x * preGain) * postGain * inversePreGain;

            // Comes before the blend, so it scales the curve's share and leaves the clean share
            // alone.
            if constexpr (compensate)
                y *= compensation[i];

            if constexpr (blend)
            {
                // Same gains in the same order as y, without the curve, so an uncompensated curve
                // that returns its input makes the mix irrelevant. With clean 0.4, y 0.8 and mix
                // 0.25 the result is 0.4 + 0.4 * 0.25 = 0.5.
                const float clean = x * preGain * postGain * inversePreGain;
                y = clean + (y - clean) * mix[i];
            }

            // Applied last, so the level reaches the curve's share and the clean share alike.
            if constexpr (ramp)
                y *= level[i];

            samples[i] = y;
        }
    }

    // Turns the run-time switches into template arguments, which keeps their tests out of the
    // sample loop. An array whose switch is off is not read and may be unfilled.
    template <typename Curve>
    void saturate (Curve curve, bool blend, bool compensate, bool ramp, float* samples, int n, const BandSaturator& saturator,
                   const float* mix, const float* compensation, const float* level) noexcept
    {
        const float pre = saturator.getPreGain(), post = saturator.getPostGain(), inverse = saturator.getInversePreGain();

        // Blend counts 4, compensate 2 and ramp 1: blend with ramp gives 5, the <true, false,
        // true> version.
        switch ((blend ? 4 : 0) | (compensate ? 2 : 0) | (ramp ? 1 : 0))
        {
            case 0:  saturateRun<false, false, false> (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
            case 1:  saturateRun<false, false, true>  (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
            case 2:  saturateRun<false, true,  false> (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
            case 3:  saturateRun<false, true,  true>  (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
            case 4:  saturateRun<true,  false, false> (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
            case 5:  saturateRun<true,  false, true>  (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
            case 6:  saturateRun<true,  true,  false> (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
            default: saturateRun<true,  true,  true>  (curve, samples, n, pre, post, inverse, mix, compensation, level); break;
        }
    }
}

void SaturationStage::process (juce::AudioBuffer<float>* bands, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // What runs in this chunk: the blend against the clean band, the soft compensation (unless
    // it rests at exactly 1), and the band level ramps that are running.
    const bool blend = satMix.isSmoothing() || satMix.getTargetValue() != 1.0f;
    // The switches hold for the whole call. A ramp that ends midway keeps returning its target
    // from getNextValue, so the remaining samples still get the right gain.
    const bool compensationRamping = softCompensation.isSmoothing();
    const bool compensating = compensationRamping || softCompensation.getCurrentValue() != 1.0f;
    const float compensationGain = softCompensation.getCurrentValue();

    std::array<bool, 4> ramping {};
    for (size_t b = 0; b < 4; ++b)
        ramping[b] = postGainRamps[b].isSmoothing();

    // The ramps' values of a sub-block first, then every band channel in one pass over it.
    constexpr int kSubBlock = 256;
    float mix[kSubBlock], compensation[kSubBlock], level[4][kSubBlock];

    for (int start = 0; start < numSamples; start += kSubBlock)
    {
        const int n = std::min (kSubBlock, numSamples - start);

        // Ramps advance once per sample, outside the channel loop; drawn per channel, they would
        // run twice as fast in stereo and give the two channels different gains.
        if (blend)
            for (int i = 0; i < n; ++i)
                mix[i] = satMix.getNextValue();

        if (compensating)
            for (int i = 0; i < n; ++i)
                compensation[i] = compensationRamping ? softCompensation.getNextValue() : compensationGain;

        for (size_t b = 0; b < 4; ++b)
            if (ramping[b])
                for (int i = 0; i < n; ++i)
                    level[b][i] = postGainRamps[b].getNextValue();

        for (size_t b = 0; b < 4; ++b)
        {
            const auto& saturator = saturators[b];
            // A bypassed band skips the compensation but still goes through the blend and its
            // level ramp.
            const bool compensate = compensating && ! bandBypass[b];

            for (int ch = 0; ch < numChannels; ++ch)
            {
                float* samples = bands[b].getWritePointer (ch) + start;
                saturator.visitCurve ([&] (auto curve)
                {
                    saturate (curve, blend, compensate, ramping[b], samples, n, saturator, mix, compensation, level[b]);
                });
            }
        }
    }

    // A level ramp that has ended hands the band level back to the curve.
    for (size_t b = 0; b < 4; ++b)
        if (ramping[b] && ! postGainRamps[b].isSmoothing())
            saturators[b].setPostGainDb (postGainDb[b]);
}
