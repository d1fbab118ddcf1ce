// What a VST3 host sees of the built bundle: description, parameters, texts, buses, state,
// latency and audio at the rates and block sizes hosts use.

#include "host/PluginHost.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <thread>

namespace
{
    // The order here is part of the test, because SeesTheParametersInOrder compares by index.
    // These 59 names take indices 0 to 58, and an insertion or removal also has to change the
    // count passed in expectedNames().
    const char* const masterNames[] {
        "Bypass", "Master Pre Gain Factor (db)", "Master Post Gain Factor (db)",
        "Band Freq 1", "Band Freq 2", "Band Freq 3", "Band Freq 4", "Band Freq 5",
        "Distortion Shape", "Distortion Type", "Distortion Threshold", "Band Filter Order",
        "Band 1 Pre Gain Factor (db)", "Band 2 Pre Gain Factor (db)", "Band 3 Pre Gain Factor (db)", "Band 4 Pre Gain Factor (db)",
        "Band 1 Post Gain Factor (db)", "Band 2 Post Gain Factor (db)", "Band 3 Post Gain Factor (db)", "Band 4 Post Gain Factor (db)",
        "Band Solo 1", "Band Solo 2", "Band Solo 3", "Band Solo 4",
        "Band Mute 1", "Band Mute 2", "Band Mute 3", "Band Mute 4",
        "Output Limiter", "Overlap", "Spread 1", "Spread 2", "Spread 3", "Spread 4", "Spread Mono Below",
        "Width 1", "Width 2", "Width 3", "Width 4", "Source Mono Below",
        "Band Bypass 1", "Band Bypass 2", "Band Bypass 3", "Band Bypass 4",
        "Input/Output Link", "Soft Level Compensation", "Spread High Quality", "Saturation Mix", "Spread Amount", "Mix",
        "Oversampling", "Filter Type", "Saturation Input", "Crush Amount", "Chorus Amount", "Crush All On",
        "Chorus All On", "Reverb Amount", "Reverb All On"
    };

    // Each band repeats these 29 names in this order, so one added suffix moves the later bands
    // and the four closing names by a growing distance.
    const char* const bandEffectSuffixes[] {
        "Crush Resolution", "Crush Downsample", "Crush Drive", "Crush Mix", "Crush Position", "Crush Target",
        "Crush On", "Crush Downsample Mode", "Crush Steps", "Chorus Rate", "Chorus Depth", "Chorus Delay",
        "Chorus Feedback", "Chorus Voices", "Chorus Mix", "Chorus Position", "Chorus Target", "Chorus On",
        "Reverb Size", "Reverb Damping", "Reverb Pre-delay", "Reverb Length", "Reverb Width", "Reverb Mix",
        "Reverb High-pass", "Reverb Low-pass", "Reverb Position", "Reverb Target", "Reverb On"
    };

    // Builds the full list in index order: 59 master names, then 4 bands of 29 effect names, then
    // four tight filter names, which makes 59 + 116 + 4 = 179. Band 1's block starts at index 59,
    // band 2's at 88, and the closing four start at 175.
    juce::StringArray expectedNames()
    {
        // The count is written out because the constructor gets a bare pointer. A number larger
        // than the array would read past its end, and a smaller one would drop names silently.
        juce::StringArray names (masterNames, 59);
        for (int band = 1; band <= 4; ++band)
            for (auto* suffix : bandEffectSuffixes)
                names.add ("Band " + juce::String (band) + " " + suffix);
        names.addArray ({ "Tight HP On", "Tight HP Slope", "Tight LP On", "Tight LP Slope" });
        return names;
    }

    // Gives each test its own freshly loaded instance, so parameter changes in one test cannot
    // reach another.
    struct HostTest : ::testing::Test
    {
        void SetUp() override
        {
            // A fatal failure in SetUp() makes GoogleTest skip the test body, so the bodies use
            // the pointer without checking it again.
            plugin = host::load();
            ASSERT_NE (plugin, nullptr);
        }

        // Looks a parameter up by its display name and throws when there is none. The function
        // returns a reference, so it can neither hand back null nor use ASSERT, which needs a void
        // function. GoogleTest turns the exception into a failure that names the missing
        // parameter.
        juce::AudioProcessorParameter& parameter (const juce::String& name)
        {
            auto* p = host::parameterNamed (*plugin, name);
            if (p == nullptr)
                throw std::runtime_error (("no parameter " + name).toStdString());
            return *p;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

// Checks what a host reads before it creates an instance, so this test needs no fixture. A version
// change has to be made here as well.
TEST (HostDescription, NamesTheEffect)
{
    const auto description = host::describe();
    EXPECT_EQ (description.name, "Vorlith");
    EXPECT_EQ (description.manufacturerName, "Qorv Trelm");
    EXPECT_EQ (description.version, "1.0.2");
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST_F (HostTest, ReportsNoMidiAndItsBypass)
{
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (plugin->getBypassParameter()->getName (64), "Bypass");
}

TEST_F (HostTest, SeesTheParametersInOrder)
{
    const auto names = expectedNames();
    const auto& parameters = plugin->getParameters();
    // Both sizes are fatal checks, since the loop below indexes the two lists up to 178 and must
    // not run past a shorter one.
    ASSERT_EQ (parameters.size(), 179);
    ASSERT_EQ (names.size(), 179);

    for (int i = 0; i < 179; ++i)
    {
        // The length limit of 1024 is far above the longest name, so a name is not cut before it
        // is compared.
        EXPECT_EQ (parameters[i]->getName (1024), names[i]) << "index " << i;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << names[i];
        EXPECT_EQ (parameters[i]->getLabel(), "") << names[i];
    }
}

// Asks for the text of getDefaultValue(), not of the current value, so a row fails when either the
// default or its formatting changes. Bypass reads "Enabled" at its default because the text
// describes the plug-in and not the switch.
TEST_F (HostTest, DefaultTexts)
{
    // Parameter display name, then the text of its default value.
    const std::pair<const char*, const char*> cases[] {
        { "Bypass", "Enabled" },
        { "Master Pre Gain Factor (db)", "0" },
        { "Band Freq 1", "25" }, { "Band Freq 2", "200" }, { "Band Freq 3", "1000" },
        { "Band Freq 4", "5000" }, { "Band Freq 5", "22000" },
        { "Distortion Shape", "0.0001" }, { "Distortion Type", "1" }, { "Distortion Threshold", "1" },
        { "Band Filter Order", "4" },
        { "Band 3 Post Gain Factor (db)", "0.0 dB" },
        { "Band Solo 2", "Solo Off" }, { "Band Mute 4", "Mute Off" },
        { "Output Limiter", "On" }, { "Overlap", "0.00 oct" }, { "Spread 1", "0 %" },
        { "Spread Mono Below", "120 Hz" }, { "Width 3", "100 %" }, { "Source Mono Below", "0 Hz" },
        { "Spread High Quality", "Off" }, { "Mix", "100 %" }, { "Oversampling", "Off" },
        { "Filter Type", "Butterworth" }, { "Saturation Input", "0.0 dB" },
        { "Band 1 Crush Resolution", "24.0 bit" }, { "Band 2 Crush Downsample", "20x" },
        { "Band 1 Crush Drive", "0.0 dB" }, { "Band 4 Crush Position", "Post" }, { "Band 3 Crush Target", "Source" },
        { "Band 1 Crush Downsample Mode", "Smooth" }, { "Band 1 Crush Steps", "Fixed" },
        { "Band 2 Chorus Rate", "0.80 Hz" }, { "Band 2 Chorus Depth", "40 %" }, { "Band 2 Chorus Delay", "12.0 ms" },
        { "Band 3 Chorus Voices", "2" }, { "Band 4 Reverb Pre-delay", "10.0 ms" }, { "Band 4 Reverb Length", "2.00 s" },
        { "Band 4 Reverb High-pass", "100 Hz" }, { "Band 4 Reverb Low-pass", "9.00 kHz" },
        { "Tight HP Slope", "24 dB/oct" }, { "Tight LP On", "Off" },
    };

    for (const auto& [name, text] : cases)
    {
        auto& p = parameter (name);
        EXPECT_EQ (p.getText (p.getDefaultValue(), 1024), juce::String::fromUTF8 (text)) << name;
    }
}

// The minus of the band gains is U+2212, written as UTF-8 bytes, while Overlap and Saturation
// Input expect a plain hyphen. The literals are split after \x92 because a hex escape would
// otherwise swallow the digits that follow. Some rows show the curve: Band Freq 3 is linear, so
// 0.5 gives 25 + 0.5 * 21975 = 11012.5, shown as 11013, while Reverb Length has the geometric mean
// of 0.2 s and 20 s in its middle, which is 2 s.
TEST_F (HostTest, ValueTextsAtSeveralPositions)
{
    // Display name, normalised position, expected text (ranges and texts as the layout defines them).
    const std::tuple<const char*, float, const char*> cases[] {
        { "Band 1 Post Gain Factor (db)", 0.5f, "0.0 dB" },
        { "Band 1 Post Gain Factor (db)", 0.75f, "+12.0 dB" },
        { "Band 1 Post Gain Factor (db)", 1.0f, "+24.0 dB" },
        { "Band 1 Post Gain Factor (db)", 0.25f, "\xe2\x88\x92" "18.1 dB" },
        { "Band 1 Post Gain Factor (db)", 0.05f, "\xe2\x88\x92" "60.0 dB" },
        { "Band 1 Post Gain Factor (db)", 0.005f, "\xe2\x88\x92\xe2\x88\x9e dB" },
        { "Band 1 Post Gain Factor (db)", 0.0f, "\xe2\x88\x92\xe2\x88\x9e dB" },
        { "Band 2 Chorus Rate", 0.5f, "1.0 Hz" },
        { "Band 2 Reverb Length", 0.5f, "2.00 s" },
        { "Band 2 Reverb Length", 0.0f, "200 ms" },
        { "Band 2 Reverb Length", 1.0f, "20.0 s" },
        { "Band 2 Reverb High-pass", 0.5f, "200 Hz" },
        { "Band 2 Reverb Low-pass", 0.5f, "4.47 kHz" },
        { "Band 2 Reverb Low-pass", 1.0f, "20.0 kHz" },
        { "Band Freq 3", 0.5f, "11013" },
        { "Filter Type", 1.0f, "Gaussian" },
        { "Filter Type", 1.0f / 7.0f, "Linkwitz-Riley" },
        { "Oversampling", 0.5f, "2x" },
        { "Oversampling", 1.0f, "4x" },
        { "Overlap", 0.0f, "-1.00 oct" },
        { "Mix", 0.4f, "40 %" },
        { "Saturation Input", 0.0f, "-12.0 dB" },
        { "Saturation Input", 1.0f, "+24.0 dB" },
        { "Bypass", 1.0f, "Bypassed" },
        { "Band 1 Crush Position", 0.0f, "Pre" },
        { "Band 1 Crush Target", 0.5f, "Spread" },
        { "Band 1 Crush Target", 1.0f, "All" },
        { "Band 1 Crush Steps", 1.0f, "Follow band" },
        { "Band 1 Crush Downsample Mode", 1.0f, "Raw" },
        { "Tight LP Slope", 1.0f, "48 dB/oct" },
        { "Band Solo 1", 1.0f, "Solo On" },
        { "Band Mute 1", 1.0f, "Mute On" },
        { "Master Post Gain Factor (db)", 0.0f, "-20" },
        { "Distortion Threshold", 0.0f, "0.1" },
    };

    // The upper half of the band gain is linear at 48 dB per unit, so 0.75 gives 0.25 * 48 = +12
    // dB. The lower rows fit 60 * log10 (2 * position): 0.25 gives -18.1 dB and 0.05 gives -60 dB,
    // while 0.005 would be -120 dB and is shown as minus infinity.
    for (const auto& [name, position, text] : cases)
        EXPECT_EQ (parameter (name).getText (position, 1024), juce::String::fromUTF8 (text)) << name << " at " << position;
}

TEST_F (HostTest, TypedTextIsReadBack)
{
    // The gain rows invert that same curve: +6 dB is 0.5 + 6 / 48 = 0.625. A number above the
    // range is held at its end, so 30 gives 1.0, and text without a number lands on 0.5, which is
    // 0 dB. Mix takes typed numbers on its 0 to 1 scale, so 0.25 stays 0.25 and 50 is held at 1.0.
    const std::tuple<const char*, const char*, float> cases[] {
        { "Band 1 Post Gain Factor (db)", "+6 dB", 0.625f },
        { "Band 1 Post Gain Factor (db)", "+6.0 dB", 0.625f },
        { "Band 1 Post Gain Factor (db)", "-INF", 0.0f },
        { "Band 1 Post Gain Factor (db)", "\xe2\x88\x92\xe2\x88\x9e dB", 0.0f },
        { "Band 1 Post Gain Factor (db)", "30", 1.0f },
        { "Band 1 Post Gain Factor (db)", "\xe2\x88\x92" "60 dB", 0.05f },
        { "Band 1 Post Gain Factor (db)", "abc", 0.5f },
        { "Mix", "50", 1.0f },
        { "Mix", "0.25", 0.25f },
        { "Output Limiter", "On", 0.0f },
        { "Band Freq 2", "1000", (1000.0f - 25.0f) / 21975.0f },
    };

    // The tolerance covers float rounding in the conversion. Band Freq 2 expects 975 / 21975,
    // about 0.04437, which has no exact float.
    for (const auto& [name, text, expected] : cases)
        EXPECT_NEAR (parameter (name).getValueForText (juce::String::fromUTF8 (text)), expected, 1.0e-5f) << name << " <- " << text;
}

TEST (HostBuses, AcceptsMatchingMonoOrStereoOnly)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    // The layouts are queried on a released instance, because a VST3 plug-in negotiates its bus
    // arrangement while it is inactive.
    plugin->releaseResources();

    using Set = juce::AudioChannelSet;
    // Input and output have to match and be mono or stereo. The 5.1 to 5.1 row shows that matching
    // alone is not enough, and the mixed mono and stereo rows show that neither up-mixing nor
    // down-mixing is accepted.
    const std::tuple<Set, Set, bool> cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
    };

    for (const auto& [input, output, supported] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), supported)
            << input.getDescription() << " -> " << output.getDescription();
    }
}

TEST_F (HostTest, StateRoundTripsThroughTheHost)
{
    // The values cover continuous, stepped and switch parameters. Stepped ones are given exactly
    // on a step: 4/7 is the fifth of eight filter types, and 0.5 is the middle of the three
    // oversampling choices.
    const std::pair<const char*, float> settings[] {
        { "Mix", 0.25f }, { "Band Freq 3", 0.3f }, { "Band 2 Post Gain Factor (db)", 0.7f },
        { "Filter Type", 4.0f / 7.0f }, { "Band 3 Reverb Length", 0.8f }, { "Tight HP On", 1.0f },
        { "Oversampling", 0.5f },
    };

    for (const auto& [name, value] : settings)
        host::setNormalised (parameter (name), value);

    // VST3 hands parameter changes to the processor along with a process call, so one silent block
    // is run before the state is read.
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    host::process (*plugin, audio, 64);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto other = host::load();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (state.getData(), (int) state.getSize());
    // Lets updates that the restored instance has posted to the message loop arrive before its
    // values are read.
    host::pumpMessages();

    // The plug-in snaps to each parameter's interval, so compare within a step.
    for (const auto& [name, value] : settings)
        EXPECT_NEAR (host::parameterNamed (*other, name)->getValue(), value, 1.0e-4f) << name;

    // Compares the displayed text of all parameters, not only those set above, so a parameter that
    // is restored wrongly without having been touched shows up too.
    const auto& mine = plugin->getParameters();
    const auto& theirs = other->getParameters();
    for (int i = 0; i < mine.size(); ++i)
        EXPECT_EQ (theirs[i]->getText (theirs[i]->getValue(), 64), mine[i]->getText (mine[i]->getValue(), 64))
            << mine[i]->getName (64);

    // Saving the restored instance must give the same bytes. The state may therefore hold nothing
    // that differs between instances or between saves, such as a time or a counter.
    juce::MemoryBlock again;
    other->getStateInformation (again);
    EXPECT_EQ (again, state);
}

TEST_F (HostTest, GarbageStateChangesNothing)
{
    // With Mix away from its default of 100 %, falling back to defaults on unreadable data would
    // count as a change as well.
    host::setNormalised (parameter ("Mix"), 0.3f);
    juce::MemoryBlock before;
    plugin->getStateInformation (before);

    // The fixed seed makes the junk the same on each run. The generator carries on between sizes,
    // so the blocks are not just longer copies of one another.
    std::mt19937 random (7);
    for (int size : { 1, 3, 16, 200, 5000 })
    {
        juce::MemoryBlock junk ((size_t) size);
        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) (random() & 0xff);
        plugin->setStateInformation (junk.getData(), size);
    }

    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    // One comparison after all five blocks is enough to catch a change that stays, but it does not
    // tell which size caused it.
    EXPECT_EQ (before, after);
}

TEST (HostAudio, CleanAtEveryRateAndBlockSize)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int blockSize : { 0, 1, 17, 512, 4096 })
        {
            // Preparation gets at least 1 sample even in the zero-length case, while the block
            // size of 0 itself goes to host::process() below with an empty buffer.
            auto plugin = host::load (rate, std::max (blockSize, 1));
            ASSERT_NE (plugin, nullptr);

            // Four blocks per case, so that later blocks run on the filter and delay state the
            // earlier ones left behind. At 4096 samples that is 16384 per channel, at 0 it is
            // none.
            juce::AudioBuffer<float> audio (2, blockSize * 4);
            juce::Random random (42);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            host::process (*plugin, audio, blockSize);
            EXPECT_TRUE (host::isClean (audio)) << rate << " Hz, " << blockSize << " samples";

            // A tail of tiny numbers must not turn into denormal output.
            juce::AudioBuffer<float> quiet (2, 4096);
            // 1.0e-39 lies below the smallest normal float, about 1.18e-38, so the input itself is
            // already denormal. The same instance is used again, so it arrives while the noise
            // from above is still decaying.
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (quiet.getWritePointer (ch), 1.0e-39f, 4096);
            // The block size is raised to 1 here because this buffer does hold samples. The 0 and
            // 1 cases thus both run one sample at a time.
            host::process (*plugin, quiet, std::max (blockSize, 1));
            EXPECT_TRUE (host::isClean (quiet)) << rate << " Hz, " << blockSize << " samples";
        }
}

TEST (HostAudio, LowAndHighSampleRates)
{
    // At 8000 and 22050 Hz half the sample rate is 4000 and 11025 Hz, below the 22000 Hz default
    // of Band Freq 5, and at 8000 Hz also below the 5000 Hz of Band Freq 4. The filters therefore
    // have to cope with edges they cannot represent.
    for (double rate : { 8000.0, 22050.0, 384000.0 })
    {
        auto plugin = host::load (rate, 256);
        ASSERT_NE (plugin, nullptr);
        juce::AudioBuffer<float> audio (2, 2048);
        // The step of 0.05 radians per sample is the same at each rate, so the tone is about 64 Hz
        // at 8000 Hz and about 3 kHz at 384000 Hz.
        for (int i = 0; i < 2048; ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i));
        host::process (*plugin, audio, 256);
        EXPECT_TRUE (host::isClean (audio)) << rate;
    }
}

TEST (HostAudio, NonFiniteInputGivesSilenceThenRecovers)
{
    auto plugin = host::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> audio (2, 256);
    for (int i = 0; i < 256; ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.25f);
    // One bad sample of each kind, in different channels and at different places, with ordinary
    // signal around them.
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 10, std::numeric_limits<float>::infinity());

    host::process (*plugin, audio, 256);
    EXPECT_TRUE (host::isClean (audio));

    // A NaN that reaches a recursive filter or a feedback delay stays there for good. The second
    // block therefore holds only valid input and checks that nothing of the first survived.
    juce::AudioBuffer<float> next (2, 256);
    for (int i = 0; i < 256; ++i)
        for (int ch = 0; ch < 2; ++ch)
            next.setSample (ch, i, 0.25f);
    host::process (*plugin, next, 256);
    EXPECT_TRUE (host::isClean (next));
    // Clean output alone would also be met by a plug-in that stays silent from then on, so at
    // least one sample in either channel must be non-zero.
    EXPECT_GT (next.getMagnitude (0, 256), 0.0f);
}

TEST (HostLatency, IsReportedAfterTheMessageLoopRuns)
{
    auto plugin = host::load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    // The reported latency is read only after pending messages have run. The check fixes no
    // amount, just that the number is not negative.
    host::pumpMessages();
    EXPECT_GE (plugin->getLatencySamples(), 0);
}

// Two instances at different rates overlap in each round, and the first goes while the second
// still exists. That exercises data shared between instances, and the repeated rounds exercise
// loading after everything has been released.
TEST (HostLifetime, LoadsUnloadsAndLoadsAgain)
{
    for (int round = 0; round < 3; ++round)
    {
        auto first = host::load();
        auto second = host::load (96000.0, 128);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        juce::AudioBuffer<float> audio (2, 512);
        audio.clear();
        host::process (*first, audio, 512);
        host::process (*second, audio, 128);

        first.reset();
        // Runs messages the first instance may have left behind while the second is still alive,
        // before that one goes too.
        host::pumpMessages (10);
        second.reset();
    }
}

TEST (HostAudio, ProcessesWhileParametersMoveOnAnotherThread)
{
    auto plugin = host::load (48000.0, 128);
    ASSERT_NE (plugin, nullptr);

    std::atomic<bool> done { false };
    // The roles follow a real host: audio on a thread of its own, parameter changes from the
    // thread that owns the plug-in. The plug-in is declared before the thread and the thread is
    // joined at the end, so the instance outlives the processing.
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (2, 128);
        for (int block = 0; block < 2000; ++block)
        {
            // The phase counts on over block borders (block 1 starts at sample 128), so the input
            // has no jumps of its own.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    audio.setSample (ch, i, 0.3f * std::sin (0.01f * (float) (block * 128 + i)));
            host::process (*plugin, audio, 128);
            if (! host::isClean (audio))
            {
                // ADD_FAILURE only records the failure, so control still goes through the break to
                // the flag below. Leaving the thread function early would keep the main loop
                // running for ever.
                ADD_FAILURE() << "unclean output in block " << block;
                break;
            }
        }
        done = true;
    });

    // The seed fixes the sequence of changes but not how they fall between the audio blocks, so a
    // failure here may not repeat on the next run.
    juce::Random random (3);
    const auto& parameters = plugin->getParameters();
    while (! done)
    {
        auto* p = parameters[random.nextInt (parameters.size())];
        p->setValueNotifyingHost (random.nextFloat());
    }

    audioThread.join();
}
