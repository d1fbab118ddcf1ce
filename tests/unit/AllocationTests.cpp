// The audio thread never allocates: this translation unit replaces the global allocation functions
// with versions that count the calls made on the thread that is counting.

#include "EngineTestSupport.h"
#include "core/PresetManager.h"
#include "editor/PeerDriver.h"
#include "editor/VorlithAudioProcessorEditor.h"
#include "ui/displays/FrequencyDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

namespace
{
    // One copy per thread: a thread that counts never sees another thread's allocations, and no
    // locking is needed. It also means a count must be zeroed and read on the thread that made it.
    thread_local bool counting = false;
    thread_local long allocations = 0;

    void* allocate (std::size_t size)
    {
        if (counting)
            ++allocations;

        // malloc (0) may return null, which would look like exhausted memory here, so an empty
        // request takes one byte.
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    /** Counts the allocations of the current thread while it exists. */
    struct ScopedCount
    {
        // Only switches counting on and off: the total is kept, so several scopes add up until a
        // test zeroes it. Scopes must not nest, since the inner one's end would stop the outer
        // one's count.
        ScopedCount()  { counting = true; }
        ~ScopedCount() { counting = false; }
    };
}

void* operator new (std::size_t size)                                  { return allocate (size); }
void* operator new[] (std::size_t size)                                { return allocate (size); }
// The nothrow forms share allocate, so they count too. The exception has to be caught here, as one
// leaving a noexcept function ends the process.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept  { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
// Memory comes from malloc, so every form of delete must hand it to free. Releases are not
// counted.
void operator delete (void* p) noexcept                                { std::free (p); }
void operator delete[] (void* p) noexcept                              { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                   { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                 { std::free (p); }

using namespace enginetest;

namespace
{
    /** Every band effect after the saturation on every band and its spread feed. */
    void setUpBandEffects (Harness& h)
    {
        for (int index : { (int) kCrushAllOn, (int) kChorusAllOn, (int) kReverbAllOn })
            h.set (index, 1.0f);

        for (int b = 0; b < kNumBands; ++b)
        {
            for (int k : { (int) crushMix, (int) chorusMix, (int) reverbMix })
                h.set (bandFxParameterIndex (b, k), 0.6f);

            for (int k : { (int) crushTarget, (int) chorusTarget, (int) reverbTarget })
                h.set (bandFxParameterIndex (b, k), (float) fxAll);

            h.set (bandFxParameterIndex (b, crushSteps), 1.0f);
        }
    }

    /** Moves every effect setting that resizes or re-times something inside an effect. */
    void changeBandEffects (Harness& h)
    {
        // Runs as a case's change step, between two blocks and outside the count: what is measured
        // is how the following blocks take up the new values.
        for (int b = 0; b < kNumBands; ++b)
        {
            h.set (bandFxParameterIndex (b, crushDownsample), 7.0f);
            h.set (bandFxParameterIndex (b, crushDrive), 30.0f);
            h.set (bandFxParameterIndex (b, chorusDelay), 29.0f);
            h.set (bandFxParameterIndex (b, chorusVoices), 3.0f);
            h.set (bandFxParameterIndex (b, reverbSize), 1.0f);
            h.set (bandFxParameterIndex (b, reverbLength), 20.0f);
            h.set (bandFxParameterIndex (b, reverbPreDelay), 100.0f);
            h.set (bandFxParameterIndex (b, reverbLowPass), 1500.0f);
            // Even bands change the chorus position and odd bands the reverb target, so one run
            // covers both changes.
            h.set (bandFxParameterIndex (b, b % 2 == 0 ? chorusPosition : reverbTarget), 0.0f);
        }

        h.set (kCrushAmount, 0.3f);
        h.set (kReverbAllOn, 0.0f);
    }

    void setEveryStageOn (Harness& h)
    {
        // The first entry fixes the pair type for the whole list; the others are bare braces
        // converted to it.
        for (auto [index, value] : { std::pair { kDistortionType, 2.0f }, { kSatMix, 0.5f }, { kFilterType, 1.0f },
                                     { kFilterOrder, 8.0f }, { kOversampling, 2.0f }, { kMix, 0.5f }, { kSpreadHq, 1.0f },
                                     { kSourceMonoBelow, 150.0f }, { kTightHpOn, 1.0f }, { kTightHpSlope, 1.0f },
                                     { kTightLpOn, 1.0f }, { kCrushAllOn, 1.0f }, { kChorusAllOn, 1.0f },
                                     { kReverbAllOn, 1.0f } })
            h.set (index, value);

        for (int b = 0; b < kNumBands; ++b)
        {
            // Relies on the bands' spread and width parameters having consecutive indices.
            h.set (kSpread1 + b, 0.5f);
            h.set (kWidth1 + b, 0.5f);
            h.set (bandFxParameterIndex (b, crushMix), 0.5f);
            h.set (bandFxParameterIndex (b, chorusMix), 0.5f);
            h.set (bandFxParameterIndex (b, chorusTarget), (float) fxAll);
            h.set (bandFxParameterIndex (b, reverbMix), 0.5f);
            h.set (bandFxParameterIndex (b, reverbTarget), (float) fxSpread);
        }
    }
}

TEST (AllocationCounter, SeesAllocationsOnTheCountingThreadOnly)
{
    allocations = 0;
    {
        ScopedCount scope;
        // Calls the allocation function directly, because a compiler may leave out a new
        // expression whose result goes unused.
        void* counted = ::operator new (16);
        ::operator delete (counted);
    }
    void* uncounted = ::operator new (16);
    ::operator delete (uncounted);

    EXPECT_EQ (allocations, 1);
}

struct AllocationCase
{
    // Also picks the input: a name starting with 'n' puts a NaN into the buffer, so a new case
    // must avoid that letter unless it wants one.
    const char* name;
    int numChannels;
    int blockSize;
    std::function<void (Harness&)> setUp;
    std::function<void (Harness&)> change;   // applied between blocks while counting
};

class AudioThread : public ::testing::TestWithParam<AllocationCase> {};

// Sets the case up, prepares, then sends 20 blocks through the processor and expects a total of
// zero. Setup and preparation may allocate, as counting is still off.
TEST_P (AudioThread, DoesNotAllocate)
{
    const auto& c = GetParam();

    Harness h (c.numChannels);
    c.setUp (h);
    // Always announces 512, whatever the case's block size: the cases with 700 and 1700 samples
    // therefore exceed what was prepared.
    h.prepare (48000.0, 512);

    // Switched on so that whatever processBlock does for these feeds falls under the count.
    h.processor->inputAnalyser.enabled = true;
    h.processor->outputAnalyser.enabled = true;
    h.processor->inputPeaks.enabled = true;
    h.processor->outputPeaks.enabled = true;

    // Filled once and processed in place, so each block's output is the next block's input.
    auto buffer = noise (c.numChannels, c.blockSize);
    buffer.setSample (0, c.blockSize / 2, c.name[0] == 'n' ? std::numeric_limits<float>::quiet_NaN() : 0.1f);
    juce::MidiBuffer midi;

    allocations = 0;

    // Parameters change between blocks, as the host's automation would; only processing is counted.
    for (int block = 0; block < 20; ++block)
    {
        // Ten blocks run before the change and ten after it, so both the old settings and the
        // switch to the new ones are measured.
        if (block == 10)
            c.change (h);

        ScopedCount scope;
        h.processor->processBlock (buffer, midi);
    }

    EXPECT_EQ (allocations, 0) << c.name;
}

// The last lambda makes the test name from the lowercase letters alone, as GoogleTest accepts no
// spaces or hyphens: "non-finite input" becomes "nonfiniteinput". Names must still differ after
// that.
INSTANTIATE_TEST_SUITE_P (Processor, AudioThread, ::testing::Values (
    AllocationCase { "defaults", 2, 512, [] (Harness&) {}, [] (Harness&) {} },
    AllocationCase { "mix and gains", 2, 512, [] (Harness& h) { h.set (kMix, 0.5f); },
                     [] (Harness& h) { h.set (kMix, 0.2f); h.set (kMasterGainPost, 12.0f); h.set (kLimiter, 0.0f); } },
    AllocationCase { "oversampling switched", 2, 512, [] (Harness& h) { h.set (kOversampling, 1.0f); h.set (kMix, 0.5f); },
                     [] (Harness& h) { h.set (kOversampling, 2.0f); } },
    AllocationCase { "bypass", 2, 512, [] (Harness&) {}, [] (Harness& h) { h.set (kBypass, 1.0f); } },
    AllocationCase { "mono", 1, 512, [] (Harness& h) { h.set (kMix, 0.5f); h.set (kOversampling, 2.0f); },
                     [] (Harness& h) { h.set (kFilterType, 5.0f); } },
    AllocationCase { "longer blocks than announced", 2, 1700, [] (Harness& h) { h.set (kMix, 0.5f); }, [] (Harness&) {} },
    AllocationCase { "every stage", 2, 512, [] (Harness& h) { setEveryStageOn (h); },
                     [] (Harness& h) { h.set (kTightHpSlope, 0.0f); h.set (kFilterType, 4.0f); h.set (kSpreadHq, 0.0f);
                                       h.set (bandFxParameterIndex (2, reverbPosition), 0.0f); h.set (kBypass, 1.0f); } },
    AllocationCase { "every stage mono", 1, 512, [] (Harness& h) { setEveryStageOn (h); },
                     [] (Harness& h) { h.set (kOversampling, 1.0f); h.set (kMix, 1.0f); } },
    AllocationCase { "non-finite input", 2, 512, [] (Harness& h) { h.set (kOversampling, 1.0f); }, [] (Harness&) {} },
    AllocationCase { "band effects", 2, 512, [] (Harness& h) { setUpBandEffects (h); }, [] (Harness& h) { changeBandEffects (h); } },
    AllocationCase { "effects in mono", 1, 700, [] (Harness& h) { setUpBandEffects (h); }, [] (Harness& h) { changeBandEffects (h); } }),
    [] (const auto& caseInfo) { return juce::String (caseInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });

// The band display's tick runs every 33 ms for the life of the editor: once running, following the
// spectrum taps and comparing the parameters allocates nothing.
TEST (InterfaceTick, BandDisplayUpdateDoesNotAllocateOnceRunning)
{
    VorlithAudioProcessor processor;
    processor.inputAnalyser.enabled = true;
    processor.outputAnalyser.enabled = true;

    vl::ui::FrequencyDisplay display (processor, [] (int) {});
    display.setBounds (0, 0, 800, 230);
    // A fixed answer keeps the real pointer's position out of the result.
    display.hoverTest = [] { return false; };

    auto audio = noise (1, 1600);
    const float* channels[] { audio.getReadPointer (0) };

    const auto tick = [&]
    {
        processor.inputAnalyser.push (channels, 1, 1600);
        processor.outputAnalyser.push (channels, 1, 1600);
        display.updateFromProcessor();
    };

    // The first tick may allocate what the display keeps afterwards, so it runs before the count
    // is zeroed.
    tick();
    allocations = 0;

    for (int i = 0; i < 10; ++i)
    {
        ScopedCount scope;
        tick();
    }

    // Without visible columns the zero below would prove nothing, as the display might have had no
    // spectrum to follow.
    EXPECT_TRUE (display.inputSpectrum->hasVisibleColumns());
    EXPECT_EQ (allocations, 0);
}

// A host's view of an open editor: "Basic" loaded, prepared at 48 kHz in blocks of 512.
struct InterfaceTickWithEditor : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (processor.presetManager->loadDefaultPreset());
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        // The caller owns the returned editor, hence the unique_ptr; vorlithEditor is a second,
        // non-owning view of the same object.
        editor.reset (processor.createEditorIfNeeded());
        vorlithEditor = dynamic_cast<VorlithAudioProcessorEditor*> (editor.get());
        ASSERT_NE (vorlithEditor, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no editor. The
        // processor must be told before the editor is deleted, as it still holds it as the active
        // one.
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());

        editor.reset();
    }

    // Declared before the editor so that it is destroyed after it.
    VorlithAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    VorlithAudioProcessorEditor* vorlithEditor = nullptr;
};

// An open editor runs its refresh on the message thread while the host keeps calling processBlock:
// the feeds it reads are taken without the audio thread ever allocating.
TEST_F (InterfaceTickWithEditor, AudioThreadDoesNotAllocateWhileTheEditorIsOpenAndIdle)
{
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    std::atomic<bool> stop { false };
    // Starts at -1, so the final check for 0 passes only if the thread has stored its count.
    std::atomic<long> audioThreadAllocations { -1 };
    std::atomic<int> blocks { 0 };

    std::thread audioThread ([&]
    {
        auto buffer = noise (2, 512, 0.4f);
        juce::MidiBuffer midi;
        allocations = 0;

        // About real time: one block every 10 ms, so the editor's ticks fall between and during blocks.
        while (! stop.load())
        {
            {
                // The inner scope ends the count before the sleep, leaving processBlock alone
                // under measurement.
                ScopedCount scope;
                processor.processBlock (buffer, midi);
            }

            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        // The main thread has its own copy of allocations, so the total is handed over through an
        // atomic.
        audioThreadAllocations = allocations;
    });

    // The refresh runs meanwhile, until the meters show the noise; a loaded machine may take longer
    // to run the blocks and the ticks.
    auto* content = vorlithEditor->getContent();
    testing_support::pumpMessages (700);
    testing_support::pumpUntil ([&]
    {
        return content->masterCard.inputMeter.leftDb > vl::ui::LevelMeter::minimumDb && blocks.load() > 20;
    }, 10000);
    // Stops and joins before any check: the count is stored only as the thread ends, and
    // destroying a thread still joinable would end the process.
    stop = true;
    audioThread.join();

    EXPECT_GT (content->masterCard.inputMeter.leftDb, vl::ui::LevelMeter::minimumDb);
    EXPECT_GT (blocks.load(), 20);
    EXPECT_EQ (audioThreadAllocations.load(), 0);

    editor->removeFromDesktop();
}

// The content's refresh runs every 33 ms for the life of the editor: once running it allocates
// nothing on the message thread, whether the feeds are silent or audio moves the spectra and meters.
TEST_F (InterfaceTickWithEditor, ContentRefreshDoesNotAllocateOnceRunning)
{
    auto& content = *vorlithEditor->getContent();

    const auto noiseBlocks = noise (2, 512, 0.4f);
    juce::MidiBuffer midi;

    const auto countTicks = [&] (bool withAudio)
    {
        allocations = 0;

        for (int tick = 0; tick < 10; ++tick)
        {
            if (withAudio)
            {
                // Three blocks of 512 are 1536 samples, 32 ms at 48 kHz, or about the audio of one
                // 33 ms refresh.
                for (int block = 0; block < 3; ++block)
                {
                    // A fresh copy each time, since processBlock overwrites its buffer. Copying
                    // allocates, but the count starts only at the refresh.
                    auto buffer = noiseBlocks;
                    processor.processBlock (buffer, midi);
                }
            }

            ScopedCount scope;
            content.refresh();
        }

        return allocations;
    };

    // The first round's result is dropped: it lets the refresh make its lasting allocations, and
    // the second round must then show none.
    countTicks (true);
    EXPECT_EQ (countTicks (true), 0) << "with audio";
    EXPECT_GT (content.masterCard.inputMeter.leftDb, vl::ui::LevelMeter::minimumDb);

    // Silence gets its own uncounted round, so the switch from audio to idle is not held against
    // the idle refresh.
    countTicks (false);
    EXPECT_EQ (countTicks (false), 0) << "idle";
}
