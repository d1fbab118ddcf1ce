// Cost of the band display on the editor's 33 ms tick: the analysers' update of both spectrum taps,
// and a repaint of the display as it sits in the 1040 x 632 editor with both spectra showing, every
// handle laid out, the hover scale and buttons and the mono markers on.

#include "bench/EditorBenchSupport.h"
#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"
#include "ui/displays/FrequencyDisplay.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    /** Feeds both taps a tick's worth of a moving mix of tones and noise. */
    struct TapFeeder
    {
        explicit TapFeeder (VorlithAudioProcessor& p) : processor (p)
        {
            p.inputAnalyser.enabled = true;
            p.outputAnalyser.enabled = true;
        }

        void feedTick()
        {
            for (auto& s : samples)
                s = editorBench::testTone (position++, 0.4f, 0.2f) + editorBench::testNoise (random);

            const float* channels[] { samples.data() };
            processor.inputAnalyser.push (channels, 1, editorBench::tickSamples);
            processor.outputAnalyser.push (channels, 1, editorBench::tickSamples);
        }

        VorlithAudioProcessor& processor;
        std::vector<float> samples = std::vector<float> (editorBench::tickSamples);
        juce::Random random { 3 };
        long position = 0;
    };

    /** The display on its own, at its place and size in the editor. */
    struct DisplayOnBench
    {
        DisplayOnBench()
        {
            processor.presetManager->loadDefaultPreset();
            display.setBounds (22, 66, 800, 230);
            clock.drive (display);
            display.monoHighlight = true;

            for (int i = 0; i < editorBench::warmUpTicks; ++i)
                tick();
        }

        void tick()
        {
            feeder.feedTick();
            clock.tick();
            display.updateFromProcessor();
        }

        void paint (juce::Image& image)
        {
            juce::Graphics g (image);
            g.setOrigin (display.getPosition());
            display.paintEntireComponent (g, false);
        }

        editorBench::EditorLooks looks;
        VorlithAudioProcessor processor;
        TapFeeder feeder { processor };
        vl::ui::FrequencyDisplay display { processor, [] (int) {} };
        editorBench::ScopedLook displayLook { display, looks };
        editorBench::BenchClock clock;
    };
}

/** Both taps analysed, as every tick with audio running does. */
static void AnalyserUpdateTwoTaps (benchmark::State& state)
{
    VorlithAudioProcessor processor;
    TapFeeder feeder (processor);
    vl::ui::SpectrumAnalyser input (&processor.inputAnalyser), output (&processor.outputAnalyser);
    vl::ui::PlotArea plot;
    plot.width = 800.0f;
    plot.height = 230.0f;

    for (auto _ : state)
    {
        state.PauseTiming();
        feeder.feedTick();
        state.ResumeTiming();

        benchmark::DoNotOptimize (input.update (plot, editorBench::rate));
        benchmark::DoNotOptimize (output.update (plot, editorBench::rate));
    }
}

/** One repaint of the display into an editor-sized image, spectra and every overlay showing. */
static void BandDisplayPaint (benchmark::State& state)
{
    DisplayOnBench bench;
    juce::Image image (juce::Image::ARGB, 1040, 632, true);

    if (! bench.display.inputSpectrum->hasVisibleColumns() || ! bench.display.outputSpectrum->hasVisibleColumns())
    {
        state.SkipWithError ("spectra not showing");
        return;
    }

    for (auto _ : state)
        bench.paint (image);
}

/** A whole tick with audio running: both taps analysed, then the repaint it asks for. */
static void BandDisplayTickAndPaint (benchmark::State& state)
{
    DisplayOnBench bench;
    juce::Image image (juce::Image::ARGB, 1040, 632, true);

    for (auto _ : state)
    {
        state.PauseTiming();
        bench.feeder.feedTick();
        bench.clock.tick();
        state.ResumeTiming();

        bench.display.updateFromProcessor();
        bench.paint (image);
    }
}

BENCHMARK (AnalyserUpdateTwoTaps)->Unit (benchmark::kMicrosecond);
BENCHMARK (BandDisplayPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BandDisplayTickAndPaint)->Unit (benchmark::kMicrosecond);
