/*
 * Checks what a host can see and do: fixed answers, bus layouts, preparation with odd sizes or
 * rates, and audio blocks of awkward length or content. Each test builds its own processor,
 * usually prepares it, pushes constant-valued buffers through it and then inspects the samples or
 * the processor's public members. Audio is handled in chunks of at most the chunk capacity, so
 * several tests pick block lengths and sample positions around the starting size of 512.
 */
#include <gtest/gtest.h>
#include "core/VorlithAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    // A new AudioBuffer doesn't clear its memory, so every channel is filled here before use.
    juce::AudioBuffer<float> steady (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, samples);
        return buffer;
    }
}

TEST (Processor, HostFacingAnswers)
{
    VorlithAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vorlith");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // There is a single program, and its name comes back for any index, even a negative one or one
    // past the end.
    EXPECT_EQ (processor.getProgramName (-3), "Default");
    EXPECT_EQ (processor.getProgramName (7), "Default");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter ("Bypass"));
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.selectedBand, 1);
    EXPECT_EQ (processor.shownBandEffect, 0);
    EXPECT_EQ (processor.editorWidth, 1040);
}

TEST (Processor, ChunkCapacityOnlyGrows)
{
    VorlithAudioProcessor processor;
    EXPECT_EQ (processor.chunkCapacity, 512);

    // All rows run on the same processor, so each expected value depends on the rows before it:
    // 256 stays below the initial 512, 2048 raises it, and later small, zero or negative sizes
    // leave it at 2048.
    const std::pair<int, int> steps[] { { 256, 512 }, { 2048, 2048 }, { 64, 2048 }, { 0, 2048 }, { -5, 2048 } };
    for (const auto& [announced, expected] : steps)
    {
        processor.prepareToPlay (48000.0, announced);
        EXPECT_EQ (processor.chunkCapacity, expected) << announced;
    }
}

// Zero and negative rates are replaced by 44100. The last call shows that the fallback doesn't
// stick once a valid rate arrives.
TEST (Processor, BadSampleRateFallsBackTo44100)
{
    VorlithAudioProcessor processor;
    processor.prepareToPlay (0.0, 512);
    EXPECT_EQ (processor.sampleRate, 44100.0);
    processor.prepareToPlay (-1.0, 512);
    EXPECT_EQ (processor.sampleRate, 44100.0);
    processor.prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor.sampleRate, 96000.0);
}

// The cache starts as NaN, which compares unequal to every number, so each parameter counts as
// changed the first time. The block is processed without a prepareToPlay call, so that path has to
// work too.
TEST (Processor, FirstBlockHandsEveryValueToTheEngine)
{
    VorlithAudioProcessor processor;
    for (float cached : processor.lastParameterValues)
        EXPECT_TRUE (std::isnan (cached));

    auto buffer = steady (2, 16, 0.1f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (processor.lastParameterValues[(size_t) i], processor.rawParameterValues[(size_t) i]->load()) << i;
}

// Input and output must match and be mono or stereo. The 5.1 case shows that matching alone isn't
// enough.
TEST (Processor, AcceptsMatchingMonoOrStereoLayouts)
{
    VorlithAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    const std::tuple<Set, Set, bool> cases[] {
        { Set::mono(), Set::mono(), true }, { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false }, { Set::disabled(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& [input, output, supported] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), supported);
    }
}

TEST (Processor, EmptyTinyAndOversizedBlocks)
{
    VorlithAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;

    // The lengths sit around the edges: nothing, a few samples, exactly one chunk, and one sample
    // over. 1300 splits into 512, 512 and 276.
    for (int n : { 0, 1, 2, 63, 512, 513, 1300, 5000 })
    {
        auto buffer = steady (2, n, 0.2f);
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << n;
    }

    // Blocks longer than the capacity are split up, so processing them must not enlarge it.
    EXPECT_EQ (processor.chunkCapacity, 512);
}

TEST (Processor, OtherChannelCountsPassUntouched)
{
    VorlithAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;

    auto buffer = steady (3, 256, 0.5f);
    // With three channels the buffer has to come back as it was. The NaN surviving shows that even
    // the non-finite guard leaves it alone.
    buffer.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (std::isnan (buffer.getSample (1, 7)));
    EXPECT_EQ (buffer.getSample (2, 100), 0.5f);

    juce::AudioBuffer<float> none (0, 256);
    processor.processBlock (none, midi);
}

// One bad sample in one channel silences its whole chunk in both channels, while the neighbouring
// chunks carry on.
TEST (Processor, NonFiniteChunkBecomesSilenceInEveryChannel)
{
    VorlithAudioProcessor processor;
    // The limiter would turn a lone infinite sample into full scale before the guard looks,
    // and so would a clipping curve.
    processor.parameters.getParameter ("Limiter")->setValueNotifyingHost (0.0f);
    processor.parameters.getParameter ("Distortion Type")->setValueNotifyingHost (0.0f);
    // Announcing 128 leaves the chunk capacity at 512, so the chunks cover samples 0 to 511, 512
    // to 1023 and 1024 to 1535. Sample 700 lies in the second.
    processor.prepareToPlay (48000.0, 128);
    juce::MidiBuffer midi;

    // Three chunks of 512: only the middle one carries the bad sample.
    auto buffer = steady (2, 3 * 512, 0.25f);
    buffer.setSample (0, 700, std::numeric_limits<float>::quiet_NaN());

    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 512; i < 1024; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f) << ch << ":" << i;

    // Sample 1200 is in the third chunk. Sound there shows that the NaN didn't linger in filter or
    // smoother state and mute what follows.
    EXPECT_GT (std::abs (buffer.getSample (0, 1200)), 0.0f);
    EXPECT_GT (std::abs (buffer.getSample (1, 1200)), 0.0f);

    // A mono block shorter than the capacity forms a single chunk, so one infinite sample silences
    // all 64.
    auto infinite = steady (1, 64, 0.25f);
    infinite.setSample (0, 3, std::numeric_limits<float>::infinity());
    processor.processBlock (infinite, midi);
    EXPECT_EQ (infinite.getMagnitude (0, 64), 0.0f);
}

// A target of 0 means bypassed and 1 means processing. The host flag holds only for the bypassed
// call, so the next normal call must head back to 1.
TEST (Processor, BypassedCallRestoresTheHostFlag)
{
    VorlithAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    auto buffer = steady (2, 64, 0.1f);

    processor.processBlockBypassed (buffer, midi);
    EXPECT_FALSE (processor.hostBypassed);
    EXPECT_EQ (processor.bypassSmoother.getTargetValue(), 0.0f);

    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.bypassSmoother.getTargetValue(), 1.0f);
}

TEST (Processor, BypassParameterThreshold)
{
    VorlithAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    auto buffer = steady (2, 64, 0.1f);

    // Bypass begins at exactly 0.5. The expected targets alternate between rows, so a target that
    // got stuck would fail.
    const std::pair<float, float> cases[] { { 0.5f, 0.0f }, { 0.49f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f } };
    for (const auto& [raw, target] : cases)
    {
        // Written straight into the raw value, as the poll reads it.
        processor.rawParameterValues[kBypass]->store (raw);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.bypassSmoother.getTargetValue(), target) << raw;
    }
}

TEST (Processor, NonFiniteParameterValuesAreIgnored)
{
    VorlithAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    auto buffer = steady (2, 64, 0.1f);

    // Even indexes get NaN and odd ones infinity, so no parameter has a usable value.
    for (int i = 0; i < kNumParameters; ++i)
        processor.rawParameterValues[(size_t) i]->store (i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                                     : std::numeric_limits<float>::infinity());

    processor.processBlock (buffer, midi);
    // The second pass starts from whatever state the first one left, so a bad value that had got
    // into it would show up in the output.
    processor.processBlock (buffer, midi);

    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
}
