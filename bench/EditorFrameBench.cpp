// Cost of one whole-editor frame: the content's 33 ms refresh followed by a full repaint of the
// 1040 x 632 content in software, as the host's window draws it, with "Basic" loaded, audio running
// between frames (so both spectra and both meters move) and all four band cards showing.
// A settled card is copied from its image; EditorFrameEverythingChanged and EditorPaintPart show
// what drawing everything again costs.

#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"
#include "editor/VorlithContent.h"
#include "ui/look/VorlithLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlockSize = 400;
    constexpr int kBlocksPerTick = 4;   // 1600 samples: 33 ms at 48 kHz

    /** A processor with its editor content, fed and refreshed as a running editor is. */
    struct EditorOnBench
    {
        EditorOnBench()
        {
            processor.presetManager->loadDefaultPreset();
            processor.setRateAndBufferSizeDetails (kRate, kBlockSize);
            processor.prepareToPlay (kRate, kBlockSize);

            // The editor turns the spectrum taps on while it is open.
            processor.inputAnalyser.enabled = true;
            processor.outputAnalyser.enabled = true;

            content.setLookAndFeel (&lookAndFeel);
            content.frequencyDisplay.clock = [this] { return now; };
            content.frequencyDisplay.hoverTest = [] { return true; };

            // Fades in, spectra and meters risen.
            for (int i = 0; i < 20; ++i)
            {
                processTick();
                content.refresh();
            }
        }

        ~EditorOnBench() { content.setLookAndFeel (nullptr); }

        /** A tick's worth of audio: a gliding tone over a fixed one and some noise, in stereo. */
        void processTick()
        {
            for (int block = 0; block < kBlocksPerTick; ++block)
            {
                for (int i = 0; i < kBlockSize; ++i)
                {
                    const double t = (double) (position++) / kRate;
                    const float tone = 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * (440.0 + 200.0 * std::sin (t)) * t)
                                     + 0.15f * (float) std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t);
                    buffer.setSample (0, i, tone + 0.05f * (random.nextFloat() - 0.5f));
                    buffer.setSample (1, i, tone + 0.05f * (random.nextFloat() - 0.5f));
                }

                processor.processBlock (buffer, midi);
            }

            now += 33.0;
        }

        void paint (juce::Image& image)
        {
            juce::Graphics g (image);
            content.paintEntireComponent (g, false);
        }

        juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> defaultLookAndFeel;
        vl::ui::VorlithLookAndFeel lookAndFeel;
        VorlithAudioProcessor processor;
        VorlithContent content { processor, [] {} };
        juce::AudioBuffer<float> buffer { 2, kBlockSize };
        juce::MidiBuffer midi;
        juce::Random random { 5 };
        long position = 0;
        double now = 1000.0;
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
