#include "dsp/SaturationStage.h"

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
    const float applying = ramp.isSmoothing() ? ramp.getCurrentValue() : saturator.getPostGain();

    postGainDb[(size_t) band] = dB;
    postGainTarget[(size_t) band] = gain;
    saturator.setPostGain (dB, gain);

    if (running && applying != gain)
    {
        // The ramp carries the level while it runs; the curve works at unity level meanwhile.
        ramp.setCurrentAndTargetValue (applying);
        ramp.setTargetValue (gain);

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

    satMix.reset ((int) std::floor (0.03 * rate));

    for (auto& ramp : postGainRamps)
        ramp.reset ((int) std::floor (0.02 * rate));

    running = true;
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

void SaturationStage::prepare (int numSamples)
{
    numSamples = std::max (numSamples, 1);

    for (auto& buffer : cleanBuffers)
        if (buffer.getNumChannels() < 2 || buffer.getNumSamples() < numSamples)
            buffer.setSize (2, numSamples, false, false, true);
}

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

void SaturationStage::process (juce::AudioBuffer<float>* bands, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    jassert (cleanBuffers[0].getNumSamples() >= numSamples || ! (satMix.isSmoothing() || satMix.getTargetValue() != 1.0f));

    // 1. The clean copies: each band at its level, without the curve.
    const bool blend = satMix.isSmoothing() || satMix.getTargetValue() != 1.0f;

    if (blend)
    {
        for (size_t b = 0; b < 4; ++b)
        {
            const auto& saturator = saturators[b];
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const float* in = bands[b].getReadPointer (ch);
                float* clean = cleanBuffers[b].getWritePointer (ch);

                for (int i = 0; i < numSamples; ++i)
                    clean[i] = in[i] * saturator.getPreGain() * saturator.getPostGain() * saturator.getInversePreGain();
            }
        }
    }

    // 2. The level ramps that run in this chunk.
    std::array<bool, 4> ramping {};
    for (size_t b = 0; b < 4; ++b)
        ramping[b] = postGainRamps[b].isSmoothing();

    // 3. The curves.
    for (size_t b = 0; b < 4; ++b)
        for (int ch = 0; ch < numChannels; ++ch)
            saturators[b].processMono (bands[b].getWritePointer (ch), numSamples);

    // 4. The soft curve's compensation, on the bands that are not bypassed.
    if (softCompensation.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = softCompensation.getNextValue();
            for (size_t b = 0; b < 4; ++b)
                if (! bandBypass[b])
                    for (int ch = 0; ch < numChannels; ++ch)
                        bands[b].getWritePointer (ch)[i] *= g;
        }
    }
    else if (softCompensation.getCurrentValue() != 1.0f)
    {
        const float g = softCompensation.getCurrentValue();
        for (size_t b = 0; b < 4; ++b)
            if (! bandBypass[b])
                for (int ch = 0; ch < numChannels; ++ch)
                    juce::FloatVectorOperations::multiply (bands[b].getWritePointer (ch), g, numSamples);
    }

    // 5. The parallel blend against the clean copies.
    if (blend)
    {
        float* wet[4][2] {};
        const float* clean[4][2] {};
        for (size_t b = 0; b < 4; ++b)
            for (int ch = 0; ch < numChannels; ++ch)
            {
                wet[b][ch] = bands[b].getWritePointer (ch);
                clean[b][ch] = cleanBuffers[b].getReadPointer (ch);
            }

        for (int i = 0; i < numSamples; ++i)
        {
            const float m = satMix.getNextValue();
            for (size_t b = 0; b < 4; ++b)
                for (int ch = 0; ch < numChannels; ++ch)
                    wet[b][ch][i] = clean[b][ch][i] + (wet[b][ch][i] - clean[b][ch][i]) * m;
        }
    }

    // 6. The level ramps carry the band levels while they run.
    for (size_t b = 0; b < 4; ++b)
    {
        if (! ramping[b])
            continue;

        auto& ramp = postGainRamps[b];
        float* left = bands[b].getWritePointer (0);
        float* right = numChannels > 1 ? bands[b].getWritePointer (1) : nullptr;

        for (int i = 0; i < numSamples; ++i)
        {
            const float g = ramp.getNextValue();
            left[i] *= g;
            if (right != nullptr)
                right[i] *= g;
        }

        if (! ramp.isSmoothing())
            saturators[b].setPostGainDb (postGainDb[b]);
    }
}
