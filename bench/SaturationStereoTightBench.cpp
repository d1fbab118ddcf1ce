// Cost of the saturation (at 4x: 2048 samples per 512-sample block), the stereo stage and the tight
// filters on all four stereo bands, one 512-sample block at 48 kHz each.

#include "dsp/SaturationStage.h"
#include "dsp/StereoStage.h"
#include "dsp/TightFilters.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
    // Times three processing stages separately on four stereo bands of noise. Each benchmark
    // configures its stage, fills an input set once, and in every iteration copies that set into
    // bands before processing it in place. The stereo and tight filter cases also process a dry
    // stereo pair.
    constexpr int kBlockSize = 512;
    constexpr double kRate = 48000.0;

    void fill (std::array<juce::AudioBuffer<float>, 4>& bands, int numSamples)
    {
        // The fixed seed gives every benchmark case of the same length identical noise.
        juce::Random random (3);
        for (auto& band : bands)
        {
            band.setSize (2, numSamples);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    band.setSample (ch, i, random.nextFloat() - 0.5f);
        }
    }

    void saturationAt4x (benchmark::State& state)
    {
        // 2048 samples at the 192 kHz set below last as long as 512 at 48 kHz, about 10.7 ms, so
        // the result compares directly with the other stages' blocks.
        const int n = 4 * kBlockSize;
        SaturationStage stage;
        stage.setType ((int) state.range (0));
        stage.setShape (4.0f);
        stage.setSoftCompensation (true);
        stage.setSatMix (0.5f, true);
        for (int b = 0; b < 4; ++b)
            stage.setBandPreGain (12.0f, b);
        stage.setSampleRate (4.0 * kRate);

        std::array<juce::AudioBuffer<float>, 4> bands, input;
        fill (input, n);

        for (auto _ : state)
        {
            // Restores the noise that the last iteration overwrote; otherwise the stage would keep
            // saturating its own output. The copy is part of the measured time.
            bands = input;
            stage.processStereo (bands.data(), n);
            benchmark::DoNotOptimize (bands[0].getReadPointer (0));
        }
    }

    void stereoStage (benchmark::State& state)
    {
        StereoStage stage;
        stage.setSampleRate (kRate);
        stage.setHighQuality (state.range (0) != 0);
        stage.setSourceMonoBelow (150.0f);
        for (int b = 0; b < 4; ++b)
        {
            stage.setBandSpread (0.5f, b);
            stage.setBandWidth (0.7f, b);
        }

        std::array<juce::AudioBuffer<float>, 4> bands, input;
        fill (input, kBlockSize);
        // A deep copy of the first band's noise, so processing the dry pair leaves input unchanged
        // for the next restore.
        juce::AudioBuffer<float> dry (input[0]);

        for (auto _ : state)
        {
            bands = input;
            stage.processBands (bands.data(), kBlockSize, nullptr);
            stage.processDryStereo (dry.getWritePointer (0), dry.getWritePointer (1), kBlockSize);
            benchmark::DoNotOptimize (bands[0].getReadPointer (0));
        }
    }

    void tightFilters (benchmark::State& state)
    {
        const int mode = (int) state.range (0);
        TightFilters tight;
        tight.setModes (mode, mode);
        tight.prepare (kRate, kBlockSize);

        // Band b runs from lower[b] to upper[b], and each upper edge is the next band's lower
        // edge: band 1 covers 200 to 1000 Hz.
        const float lower[4] { 25.0f, 200.0f, 1000.0f, 5000.0f };
        const float upper[4] { 200.0f, 1000.0f, 5000.0f, 22000.0f };
        const bool active[4] { true, true, true, true };

        std::array<juce::AudioBuffer<float>, 4> bands, input;
        fill (input, kBlockSize);
        juce::AudioBuffer<float> dry (input[0]);

        for (auto _ : state)
        {
            bands = input;
            // Called for every block but with edges that stay the same, so the timing covers
            // update with settled splits, not moving ones.
            tight.update (lower, upper, active);
            tight.processBands (bands.data(), 2, kBlockSize);
            tight.processDry (dry.getArrayOfWritePointers(), 2, kBlockSize);
            benchmark::DoNotOptimize (bands[0].getReadPointer (0));
        }
    }
}

BENCHMARK (saturationAt4x)->ArgName ("type")->DenseRange (1, 6)->Unit (benchmark::kMicrosecond);
BENCHMARK (stereoStage)->ArgName ("hq")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (tightFilters)->ArgName ("mode")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
