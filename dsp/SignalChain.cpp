#include "core/VorlithAudioProcessor.h"
#include "dsp/LevelCompensation.h"

#include <cmath>

// The signal chain, one chunk at a time. The order of the steps is the order of the signal:
//
//   input delay for bypass -> input gain -> split into four bands -> Pre band effects -> saturation
//   (oversampled or not) -> Post band effects -> stereo stage -> tight filters -> band sum -> level
//   compensation -> dry/wet blend with output gain and limiter -> bypass crossfade -> output feeds
//
// Stages that are built as separate types join through the small functions at the end of this file
// ("Stage places"): each one is called exactly once per chunk at its place in processChunk.

namespace
{
    void multiply (float* const* channels, int numChannels, const float* gains, int n) noexcept
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], gains, n);
    }

    void fillRamp (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp, float* values, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            values[i] = ramp.getNextValue();
    }
}

//==============================================================================
void VorlithAudioProcessor::processChunk (float* const* channels, int numChannels, int start, int n)
{
    jassert (numChannels == 1 || numChannels == 2);
    jassert (n <= chunkCapacity);

    if (n <= 0 || numChannels < 1 || numChannels > 2)
        return;

    float* const io[2] = { channels[0] + start, channels[numChannels - 1] + start };

    // Multiplying under the no-denormals scope flushes denormal input to zero, also on the paths
    // that only copy it (dry and bypass).
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (io[ch], 1.0f, n);

    // 1. The rate the host runs at now; the crossovers redesign when it changed.
    const double hostRate = getSampleRate();
    const double rate = hostRate > 0.0 ? hostRate : sampleRate;

    // 2. Which of the optional paths run in this chunk.
    const bool bypassFadeActive = bypassSmoother.isSmoothing() || bypassSmoother.getTargetValue() < 1.0f;
    const bool dryActive = mixSmoother.isSmoothing() || mixSmoother.getTargetValue() < 1.0f;

    // 3. The untouched input, for the dry path and the bypass.
    if (bypassFadeActive || dryActive)
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (dryInput.getWritePointer (ch), io[ch], n);

    // 4. The input delayed by the reported latency, always kept running.
    delayInputForBypass (io, numChannels, n);

    // 5. A dry path that was idle starts from cleared states.
    if (dryActive && ! dryPathActive)
    {
        resetDryPathStages();
        dryPathActive = true;
    }
    else if (! dryActive)
    {
        dryPathActive = false;
    }

    // 6. Level compensation, skipped while its gain is exactly 1.
    const bool applyCompensation = levelCompensation.isSmoothing() || levelCompensation.getTargetValue() != 1.0f;
    if (applyCompensation)
        fillRamp (levelCompensation, compensationRamp.getWritePointer (0), n);

    // 7. Band edges and activity for the tight filters.
    updateTightRouting();

    // 8. Input gain and the input feeds.
    inputGain.processInput (io, numChannels, n);
    inputAnalyser.push (io, numChannels, n);
    inputPeaks.push (io, numChannels, n);

    // 9. Split, Pre band effects, saturation.
    splitBands (io, numChannels, n, rate);
    processBandFxPre (numChannels, n);

    if (oversamplingIndex.load (std::memory_order_relaxed) == 0)
        saturateBands (bandBuffers.data(), numChannels, n);
    else
        processBandsOversampled (numChannels, n);

    if (numChannels == 2)
    {
        // 10. Stereo: Post band effects and spread feeds, stereo image, tight filters, band sum.
        const float* spreadFeedPointers[kNumBands] = {};
        processBandFxPost (numChannels, n, spreadFeedPointers);
        processStereoBands (n, spreadFeedPointers);
        processTightBands (numChannels, n);
        bandMixer.sumStereo (bandBuffers, io[0], io[1], n);

        if (applyCompensation)
            multiply (io, numChannels, compensationRamp.getReadPointer (0), n);
    }
    else
    {
        // 11. Mono: Post band effects on the band itself, tight filters, band sum, high-quality delay.
        processBandFxPostMono (n);
        processTightBands (numChannels, n);
        bandMixer.sumMono (bandBuffers, io[0], n);

        if (applyCompensation)
            multiply (io, numChannels, compensationRamp.getReadPointer (0), n);

        delayMonoWet (io[0], n);
    }

    // 12. Output stage: the dry/wet blend when the dry path runs, else the output gain alone.
    if (dryActive)
    {
        runDryPath (numChannels, n, applyCompensation, rate);
        fillRamp (mixSmoother, mixRamp.getWritePointer (0), n);
        outputGain.processBlend (io, drySum.getArrayOfReadPointers(), mixRamp.getReadPointer (0), numChannels, n);
    }
    else
    {
        outputGain.processOutput (io, numChannels, n);
    }

    // 13. Bypass crossfade against the delayed input.
    if (bypassFadeActive)
        applyBypassCrossfade (io, numChannels, n);

    // 14. Output feeds.
    outputAnalyser.push (io, numChannels, n);
    outputPeaks.push (io, numChannels, n);
}

//==============================================================================
void VorlithAudioProcessor::delayInputForBypass (const float* const* input, int numChannels, int n)
{
    const int latency = getTotalLatencySamples();
    jassert (latency <= bypassDelayMask);

    int write = bypassDelayWrite;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* ring = bypassDelay[(size_t) ch].data();
        const float* in = input[ch];
        float* out = delayedInput.getWritePointer (ch);
        write = bypassDelayWrite;

        // Written before it is read, so a latency of 0 gives the input itself.
        for (int i = 0; i < n; ++i)
        {
            write = (write + 1) & bypassDelayMask;
            ring[write] = in[i];
            out[i] = ring[(write - latency) & bypassDelayMask];
        }
    }

    bypassDelayWrite = write;
}

void VorlithAudioProcessor::runDryPath (int numChannels, int n, bool applyCompensation, double rate)
{
    splitDryBands (numChannels, n, rate);

    // No solo, mute, band level or saturation here; summed in the band mixer's order.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* b0 = dryBandBuffers[0].getReadPointer (ch);
        const float* b1 = dryBandBuffers[1].getReadPointer (ch);
        const float* b2 = dryBandBuffers[2].getReadPointer (ch);
        const float* b3 = dryBandBuffers[3].getReadPointer (ch);
        float* sum = drySum.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
            sum[i] = ((b0[i] + b1[i]) + b2[i]) + b3[i];
    }

    float* const* dry = drySum.getArrayOfWritePointers();

    // The same oversampler delay and filtering as the wet bands, nothing done at the high rate.
    if (const int index = oversamplingIndex.load (std::memory_order_relaxed); index != 0)
    {
        auto& oversampler = *oversamplers[(size_t) index + 1];
        oversampler.processSamplesUp (dry, numChannels, n);
        oversampler.processSamplesDown (dry, numChannels, n);
    }

    processTightDry (dry, numChannels, n);

    if (applyCompensation)
        multiply (dry, numChannels, compensationRamp.getReadPointer (0), n);

    processStereoDry (dry, numChannels, n);
}

void VorlithAudioProcessor::applyBypassCrossfade (float* const* io, int numChannels, int n)
{
    if (! bypassSmoother.isSmoothing())
    {
        // Fully bypassed: the input delayed by exactly the reported latency.
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (io[ch], delayedInput.getReadPointer (ch), n);

        return;
    }

    const float* delayed[2] = { delayedInput.getReadPointer (0), delayedInput.getReadPointer (numChannels - 1) };

    for (int i = 0; i < n; ++i)
    {
        const float b = bypassSmoother.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
            io[ch][i] = delayed[ch][i] + (io[ch][i] - delayed[ch][i]) * b;
    }
}

//==============================================================================
void VorlithAudioProcessor::prepareBuffers (int requestedSize)
{
    const int size = std::max (requestedSize, 1);
    if (size <= chunkCapacity)
        return;

    // avoidReallocating keeps a buffer that already has room.
    auto grow = [size] (juce::AudioBuffer<float>& buffer, int numChannels)
    {
        buffer.setSize (numChannels, size, false, true, true);
    };

    for (auto& buffer : bandBuffers)     grow (buffer, 2);
    for (auto& buffer : dryBandBuffers)  grow (buffer, 2);
    for (auto& buffer : spreadFeeds)     grow (buffer, 1);

    grow (dryInput, 2);
    grow (drySum, 2);
    grow (delayedInput, 2);
    grow (mixRamp, 1);
    grow (compensationRamp, 1);

    tightFilters.prepareChunkSize (size);

    chunkCapacity = size;
}

void VorlithAudioProcessor::prepareBypassDelay()
{
    const int length = juce::nextPowerOfTwo (stereoHighQualityLength() + 257);

    for (auto& ring : bypassDelay)
        ring.assign ((size_t) length, 0.0f);

    bypassDelayMask = length - 1;
    bypassDelayWrite = 0;
}

void VorlithAudioProcessor::clearBypassDelay()
{
    for (auto& ring : bypassDelay)
        std::fill (ring.begin(), ring.end(), 0.0f);
}

int VorlithAudioProcessor::getTotalLatencySamples() const
{
    return (stereoHighQualityOn() ? stereoHighQualityLength() : 0) + getBandOversamplerLatency();
}

//==============================================================================
void VorlithAudioProcessor::updateLevelCompensation()
{
    levelCompensation.setTargetValue (levelCompensationGain (crossover.getFilterFamily(), crossover.getOrder(),
                                                             classic12Level.load()));
}

void VorlithAudioProcessor::snapEngineRamps()
{
    for (auto* ramp : { &bypassSmoother, &mixSmoother, &levelCompensation })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    snapBandFx();

    if (const float satMix = lastParameterValues[kSatMix]; std::isfinite (satMix))
        saturation.setSatMix (juce::jlimit (0.0f, 1.0f, satMix), true);

    saturation.snapPostGains();
}

void VorlithAudioProcessor::resetEngineStates()
{
    for (auto& oversampler : oversamplers)
        oversampler->reset();

    resetFilterStates();
    resetStereoStage();

    resetBandFx();
    clearBypassDelay();
}

//==============================================================================
// Stage places. Until a stage is part of the chain its place passes the signal on unchanged.

void VorlithAudioProcessor::splitBands (const float* const* input, int numChannels, int n, double rate)
{
    if (numChannels == 2)
        crossover.processStereo (input[0], input[1], bandBuffers.data(), n, (float) rate);
    else
        crossover.processMono (input[0], bandBuffers.data(), n, (float) rate);
}

void VorlithAudioProcessor::splitDryBands (int numChannels, int n, double rate)
{
    if (numChannels == 2)
        dryCrossover.processStereo (dryInput.getReadPointer (0), dryInput.getReadPointer (1), dryBandBuffers.data(), n, (float) rate);
    else
        dryCrossover.processMono (dryInput.getReadPointer (0), dryBandBuffers.data(), n, (float) rate);
}

void VorlithAudioProcessor::saturateBands (juce::AudioBuffer<float>* bands, int numChannels, int n)
{
    // At the rate the stage was given: oversampled when the bands are the oversampler's buffers.
    if (numChannels == 2)
        saturation.processStereo (bands, n);
    else
        saturation.processMono (bands, n);
}

void VorlithAudioProcessor::processStereoBands (int n, const float* const* spreadFeedPointers)
{
    stereo.processBands (bandBuffers.data(), n, spreadFeedPointers);
}

void VorlithAudioProcessor::processStereoDry (float* const* dry, int numChannels, int n)
{
    if (numChannels == 2)
        stereo.processDryStereo (dry[0], dry[1], n);
    else
        stereo.delayDryMono (dry[0], n);
}

void VorlithAudioProcessor::delayMonoWet (float* wet, int n)
{
    stereo.delayMono (wet, n);
}

void VorlithAudioProcessor::updateTightRouting()
{
    float lower[kNumBands], upper[kNumBands];
    bool active[kNumBands];

    // A band distorts when the type (rounded, halves to even) is not "none", Sat Mix is above 0
    // and the band is not bypassed. NaN (nothing cached yet) counts as not distorting.
    const bool distorting = std::abs (lastParameterValues[kDistortionType]) > 0.5f
                            && lastParameterValues[kSatMix] > 0.0f;

    for (int b = 0; b < kNumBands; ++b)
    {
        lower[b] = crossover.getLowerEdge (b);
        upper[b] = crossover.getUpperEdge (b);
        active[b] = (distorting && lastParameterValues[(size_t) (kBandBypass1 + b)] < 0.5f)
                    || effectiveBandFxMix (b, crush) > 0.0f;   // a crushing band spreads energy too
    }

    tightFilters.update (lower, upper, active);
}

void VorlithAudioProcessor::processTightBands (int numChannels, int n)
{
    tightFilters.processBands (bandBuffers.data(), numChannels, n);
}

void VorlithAudioProcessor::processTightDry (float* const* dry, int numChannels, int n)
{
    tightFilters.processDry (dry, numChannels, n);
}

void VorlithAudioProcessor::resetDryPathStages()
{
    dryCrossover.reset();
    stereo.resetDryPath();
    tightFilters.resetDryPath();
    oversamplers[2]->reset();
    oversamplers[3]->reset();
}

void VorlithAudioProcessor::resetFilterStates()
{
    crossover.reset();
    dryCrossover.reset();
    tightFilters.reset();
    dryPathActive = false;
}

void VorlithAudioProcessor::resetStereoStage()
{
    stereo.reset();
}

// Read by the latency computation on the message thread too: the stage keeps both as atomics.
int VorlithAudioProcessor::stereoHighQualityLength() const
{
    return stereo.getHqLength();
}

bool VorlithAudioProcessor::stereoHighQualityOn() const
{
    return stereo.isHighQuality();
}
