// Cost of the band display on the editor's 33 ms tick: the analysers' update of both spectrum taps,
// and a repaint of the display as it sits in the 1040 x 632 editor with both spectra showing, every
// handle laid out, the hover scale and buttons and the mono markers on.

#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"
#include "ui/displays/FrequencyDisplay.h"
#include "ui/look/VorlithLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kTickSamples = 1600;   // 33 ms at 48 kHz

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
            {
                const double t = (double) (position++) / kRate;
                s = 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * (440.0 + 200.0 * std::sin (t)) * t)
                  + 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t)
                  + 0.05f * (random.nextFloat() - 0.5f);
            }

            const float* channels[] { samples.data() };
            processor.inputAnalyser.push (channels, 1, kTickSamples);
            processor.outputAnalyser.push (channels, 1, kTickSamples);
        }

        VorlithAudioProcessor& processor;
        std::vector<float> samples = std::vector<float> (kTickSamples);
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
            display.setLookAndFeel (&lookAndFeel);
            display.clock = [this] { return now; };
            display.hoverTest = [] { return true; };
            display.monoHighlight = true;

            // Fades fully in, spectra risen.
            for (int i = 0; i < 20; ++i)
                tick();
        }

        ~DisplayOnBench() { display.setLookAndFeel (nullptr); }

        void tick()
        {
            feeder.feedTick();
            now += 33.0;
            display.updateFromProcessor();
        }

        void paint (juce::Image& image)
        {
            juce::Graphics g (image);
            g.setOrigin (display.getPosition());
            display.paintEntireComponent (g, false);
        }

        juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> defaultLookAndFeel;
        vl::ui::VorlithLookAndFeel lookAndFeel;
        VorlithAudioProcessor processor;
        TapFeeder feeder { processor };
        vl::ui::FrequencyDisplay display { processor, [] (int) {} };
        double now = 1000.0;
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

        benchmark::DoNotOptimize (input.update (plot, kRate));
        benchmark::DoNotOptimize (output.update (plot, kRate));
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
        bench.now += 33.0;
        state.ResumeTiming();

        bench.display.updateFromProcessor();
        bench.paint (image);
    }
}

BENCHMARK (AnalyserUpdateTwoTaps)->Unit (benchmark::kMicrosecond);
BENCHMARK (BandDisplayPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BandDisplayTickAndPaint)->Unit (benchmark::kMicrosecond);
