/*
 * Builds the audio engine, prepares it for a sample rate and runs it block by block. prepareToPlay
 * sets sizes, rates and ramps and leaves snapSmoothersPending for the first block to act on.
 * processBlock takes over changed parameters, sets the ramp targets and then renders in chunks no
 * longer than chunkCapacity, silencing a chunk that is not finite. Latency is compared with
 * reportedLatency both in prepareToPlay and in the asynchronous update, so the host hears only of
 * real changes.
 */
#include "core/VorlithAudioProcessor.h"

#include "core/PresetManager.h"
#include "editor/VorlithAudioProcessorEditor.h"

#include <cmath>
#include <limits>

namespace
{
    bool chunkIsFinite (float* const* channels, int numChannels, int start, int n)
    {
        // Adding every sample times zero leaves NaN or infinity in the sum: one multiply-add per sample.
        float sum = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = start; i < start + n; ++i)
                sum += channels[ch][i] * 0.0f;

        // Finite samples add only zeros, so loud audio cannot overflow the sum. The test needs
        // strict floating-point rules: a fast-math build may assume that NaN never occurs and drop
        // it.
        return std::isfinite (sum);
    }
}

VorlithAudioProcessor::VorlithAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      levelViewPreferences (LevelViewPreferences::getShared()),
      parameters (*this, nullptr, "Parameters", createParameterLayout()),
      editHistory (*this)
{
    setLevelViewDb (levelViewPreferences->levelViewDb.load());
    listenToPreferences (true);

    // The manager keeps a reference to this processor and loads nothing yet; createPluginFilter
    // loads the first preset once construction is complete.
    presetManager = std::make_unique<PresetManager> (*this);

    for (int i = 0; i < kNumParameters; ++i)
    {
        // The pointers are looked up once, so the audio thread can read values without searching
        // by ID. They stay valid as long as the parameter tree does.
        rawParameterValues[(size_t) i] = parameters.getRawParameterValue (parameterId (i));
        jassert (rawParameterValues[(size_t) i] != nullptr);
    }

    // NaN differs from every value, so no parameter can pass as unchanged before it has been
    // applied once.
    lastParameterValues.fill (std::numeric_limits<float>::quiet_NaN());

    // Two and four times, for the eight band channels and for the two channels of the dry path.
    for (int factorIndex = 1; factorIndex <= 2; ++factorIndex)
    {
        // Slots 0 and 1 hold the band oversamplers for 2x and 4x, slots 2 and 3 those of the dry
        // path. A factorIndex of 2 thus fills slots 1 and 3.
        oversamplers[(size_t) factorIndex - 1] = std::make_unique<PolyphaseOversampler> (8, factorIndex);
        oversamplers[(size_t) factorIndex + 1] = std::make_unique<PolyphaseOversampler> (2, factorIndex);
    }

    // Gives chunkCapacity a positive value before the host prepares anything; with 0 the chunk
    // loop in processBlock would never advance.
    prepareBuffers (512);
    prepareBypassDelay();
}

VorlithAudioProcessor::~VorlithAudioProcessor()
{
    listenToPreferences (false);
    // An update still queued would otherwise call into a destroyed object.
    cancelPendingUpdate();
}

//==============================================================================
juce::AudioProcessorParameter* VorlithAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter ("Bypass");
}

bool VorlithAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // Input and output must match, so mono to mono and stereo to stereo are accepted and mono to
    // stereo is refused.
    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* VorlithAudioProcessor::createEditor()
{
    return new VorlithAudioProcessorEditor (*this);
}

//==============================================================================
void VorlithAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // Comes first because the tight filters and oversamplers below are prepared for the
    // chunkCapacity it may enlarge.
    prepareBuffers (maximumExpectedSamplesPerBlock);

    for (auto* c : { &crossover, &dryCrossover })
    {
        c->setSampleRate ((float) sampleRate);
        c->reset();
    }

    dryPathActive = false;
    prepareBandFx();
    stereo.setSampleRate (sampleRate);
    stereo.reset();
    tightFilters.prepare (sampleRate, chunkCapacity);

    for (auto& oversampler : oversamplers)
        oversampler->initProcessing (chunkCapacity);

    oversamplersPrepared = true;

    const auto oversamplingValue = rawParameterValues[kOversampling]->load();
    oversamplingIndex = juce::jlimit (0, 2, juce::roundToInt (std::isfinite (oversamplingValue) ? oversamplingValue : 0.0f));
    // The raw value is noted as applied, so the next block does not select the same factor again.
    lastParameterValues[kOversampling] = oversamplingValue;

    for (auto& oversampler : oversamplers)
        oversampler->reset();

    // Seconds become whole samples: 0.02 s at 48000 Hz is 960 steps.
    auto rampSteps = [this] (double seconds) { return (int) std::floor (seconds * sampleRate); };
    auto finiteOr = [] (float value, float fallback) { return std::isfinite (value) ? value : fallback; };

    // The saturation runs at the oversampled rate: 48000 Hz with index 2 gives 48000 * 4 = 192000
    // Hz.
    saturation.setSampleRate (sampleRate * (1 << oversamplingIndex.load (std::memory_order_relaxed)));
    saturation.setSatMix (juce::jlimit (0.0f, 1.0f, finiteOr (rawParameterValues[kSatMix]->load(), 1.0f)), true);

    levelCompensation.reset (rampSteps (0.02));
    // Cleared before the target is computed, so a change that arrives during the computation sets
    // the flag again and is picked up by the next block.
    levelCompensationDirty = false;
    updateLevelCompensation();
    levelCompensation.setCurrentAndTargetValue (levelCompensation.getTargetValue());

    mixSmoother.reset (rampSteps (0.03));
    mixSmoother.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, finiteOr (rawParameterValues[kMix]->load(), 1.0f)));

    bypassSmoother.reset (rampSteps (0.03));
    // 1 stands for the processed signal and 0 for bypass; current and target are set together so
    // playback does not start with a fade.
    bypassSmoother.setCurrentAndTargetValue (rawParameterValues[kBypass]->load() >= 0.5f ? 0.0f : 1.0f);

    prepareBypassDelay();
    snapSmoothersPending = true;

    const float spreadHq = rawParameterValues[kSpreadHq]->load();
    stereo.setHighQuality (spreadHq >= 0.5f);
    lastParameterValues[kSpreadHq] = spreadHq;

    const int latency = getTotalLatencySamples();
    if (latency != reportedLatency)
    {
        reportedLatency = latency;
        setLatencySamples (latency);
    }
}

void VorlithAudioProcessor::reset()
{
    resetEngineStates();
}

//==============================================================================
void VorlithAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Must precede the bypass target below, which reads lastParameterValues.
    applyChangedParameters();

    const int numSamples = buffer.getNumSamples();

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    bypassSmoother.setTargetValue (hostBypassed || lastParameterValues[kBypass] >= 0.5f ? 0.0f : 1.0f);

    if (levelCompensationDirty.exchange (false))
        updateLevelCompensation();

    // Done after the parameters are applied, so the ramps jump to the new targets and the first
    // block does not glide from old settings.
    if (snapSmoothersPending)
    {
        snapEngineRamps();
        snapSmoothersPending = false;
    }

    const int numChannels = buffer.getNumChannels();
    // Any other channel count leaves the buffer unprocessed.
    if (numChannels < 1 || numChannels > 2)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int start = 0; start < numSamples; start += chunkCapacity)
    {
        // With a capacity of 512, a block of 1200 samples is rendered as 512, 512 and 176.
        const int n = std::min (numSamples - start, chunkCapacity);
        processChunk (channels, numChannels, start, n);

        // The flag is only raised here, so a later chunk without clipping cannot hide a clip the
        // interface has not read yet.
        if (outputGain.hasClipped())
            outputClipped.store (true);

        if (! chunkIsFinite (channels, numChannels, start, n))
        {
            // Back to silence: filter, oversampler, delay, stereo and band-effect states are
            // cleared (a NaN left in the stereo stage's filters would silence every later chunk);
            // the saturation stage, the ramps and the display feeds keep theirs.
            resetEngineStates();

            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::clear (channels[ch] + start, n);
        }
    }
}

void VorlithAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const bool wasBypassed = hostBypassed;
    // The normal path still runs, with the bypass ramp heading for 0, so host bypass fades in and
    // the engine keeps running.
    hostBypassed = true;

    struct Restore
    {
        bool& flag;
        bool value;
        // Puts the flag back when the function ends, so the next ordinary block can fade the
        // processed signal in again.
        ~Restore() { flag = value; }
    } restore { hostBypassed, wasBypassed };

    processBlock (buffer, midi);
}

//==============================================================================
void VorlithAudioProcessor::handleAsyncUpdate()
{
    // Runs on the message thread, where the host can be told of a new latency without holding up
    // audio. Several requests made before it runs end in one call, which reads the latest value.
    const int latency = getTotalLatencySamples();
    if (latency != reportedLatency)
    {
        reportedLatency = latency;
        setLatencySamples (latency);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new VorlithAudioProcessor();

    // A new instance starts on "Basic" with nothing to undo.
    processor->presetManager->loadDefaultPreset();
    // The caller takes ownership of the processor.
    return processor;
}
