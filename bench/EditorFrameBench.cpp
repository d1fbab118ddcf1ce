// Cost of one whole-editor frame: the content's 33 ms refresh followed by a full repaint of the
// 1040 x 632 content in software, as the host's window draws it, with "Basic" loaded, audio running
// between frames (so both spectra and both meters move) and all four band cards showing.
// A settled card is copied from its image; EditorFrameEverythingChanged and EditorPaintPart show
// what drawing everything again costs.

#include "bench/EditorBenchSupport.h"
#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"
#include "editor/VorlithContent.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int kBlockSize = 400;
    constexpr int kBlocksPerTick = editorBench::tickSamples / kBlockSize;

    /** A processor with its editor content, fed and refreshed as a running editor is. */
    struct EditorOnBench
    {
        EditorOnBench()
        {
            processor.presetManager->loadDefaultPreset();
            processor.setRateAndBufferSizeDetails (editorBench::rate, kBlockSize);
            processor.prepareToPlay (editorBench::rate, kBlockSize);

            // The editor turns the spectrum taps on while it is open.
            processor.inputAnalyser.enabled = true;
            processor.outputAnalyser.enabled = true;

            clock.drive (content.frequencyDisplay);

            for (int i = 0; i < editorBench::warmUpTicks; ++i)
            {
                processTick();
                content.refresh();
            }
        }

        /** A tick's worth of audio: the test tones and some noise, in stereo. */
        void processTick()
        {
            for (int block = 0; block < kBlocksPerTick; ++block)
            {
                for (int i = 0; i < kBlockSize; ++i)
                {
                    const float tone = editorBench::testTone (position++, 0.3f, 0.15f);
                    buffer.setSample (0, i, tone + editorBench::testNoise (random));
                    buffer.setSample (1, i, tone + editorBench::testNoise (random));
                }

                processor.processBlock (buffer, midi);
            }

            clock.tick();
        }

        void paint (juce::Image& image)
        {
            juce::Graphics g (image);
            content.paintEntireComponent (g, false);
        }

        editorBench::EditorLooks looks;
        VorlithAudioProcessor processor;
        VorlithContent content { processor, [] {} };
        editorBench::ScopedLook contentLook { content, looks };
        juce::AudioBuffer<float> buffer { 2, kBlockSize };
        juce::MidiBuffer midi;
        juce::Random random { 5 };
        long position = 0;
        editorBench::BenchClock clock;
    };

    bool showsMovingFeeds (EditorOnBench& bench)
    {
        return bench.content.frequencyDisplay.inputSpectrum->hasVisibleColumns()
            && bench.content.frequencyDisplay.outputSpectrum->hasVisibleColumns()
            && bench.content.masterCard.inputMeter.leftDb > vl::ui::LevelMeter::minimumDb
            && bench.content.masterCard.outputMeter.leftDb > vl::ui::LevelMeter::minimumDb;
    }
}

/** One frame: the refresh tick, then the whole content repainted. Audio runs between frames, untimed. */
static void EditorFrame (benchmark::State& state)
{
    EditorOnBench bench;
    juce::Image image (juce::Image::ARGB, 1040, 632, true);

    if (! showsMovingFeeds (bench))
    {
        state.SkipWithError ("spectra or meters not showing");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        bench.processTick();
        state.ResumeTiming();

        bench.content.refresh();
        bench.paint (image);
    }
}

/** A frame after which everything changed (a preset load): every card draws again, not from its image. */
static void EditorFrameEverythingChanged (benchmark::State& state)
{
    EditorOnBench bench;
    juce::Image image (juce::Image::ARGB, 1040, 632, true);

    for (auto _ : state)
    {
        state.PauseTiming();
        bench.processTick();

        for (auto* child : bench.content.getChildren())
            child->repaint();

        state.ResumeTiming();

        bench.content.refresh();
        bench.paint (image);
    }
}

/** The refresh tick alone, audio running. */
static void EditorRefresh (benchmark::State& state)
{
    EditorOnBench bench;

    for (auto _ : state)
    {
        state.PauseTiming();
        bench.processTick();
        state.ResumeTiming();

        bench.content.refresh();
    }
}

/** The full repaint alone, of a frame with everything showing. */
static void EditorPaint (benchmark::State& state)
{
    EditorOnBench bench;
    juce::Image image (juce::Image::ARGB, 1040, 632, true);

    for (auto _ : state)
        bench.paint (image);
}

/** Each direct child of the content drawn in full at its place (a card not from its image), and the
    content's own backdrop; where the time of drawing everything goes. */
static void EditorPaintPart (benchmark::State& state)
{
    EditorOnBench bench;
    juce::Image image (juce::Image::ARGB, 1040, 632, true);
    const int index = (int) state.range (0);
    auto* child = index < bench.content.getNumChildComponents() ? bench.content.getChildComponent (index) : nullptr;

    if (index > bench.content.getNumChildComponents())
    {
        state.SkipWithError ("no such child");
        return;
    }

    if (child != nullptr)
        state.SetLabel (child->getTitle().isNotEmpty() ? child->getTitle().toStdString() : child->getName().toStdString());
    else
        state.SetLabel ("content's own paint");

    for (auto _ : state)
    {
        juce::Graphics g (image);

        if (child != nullptr)
        {
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, false);
        }
        else
        {
            bench.content.paint (g);
        }
    }
}

static void everyChild (benchmark::internal::Benchmark* b)
{
    // Eighteen children; the case past the last child paints the content alone.
    for (int i = 0; i <= 18; ++i)
        b->Arg (i);
}

BENCHMARK (EditorFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorFrameEverythingChanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorRefresh)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorPaintPart)->Apply (everyChild)->Unit (benchmark::kMicrosecond);
