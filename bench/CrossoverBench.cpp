// Cost of one crossover at 48 kHz stereo in 512-sample blocks, per filter family at order 8
// (the most sections), and of a redesign as a moving split causes it.

#include "dsp/Crossover.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    // Measures the crossover in two ways: splitting a fixed stereo block into four bands, and
    // moving one split frequency without processing audio. Both benchmarks start from configure,
    // which sets the rate, splits, order and family before resetting the filter state. The
    // benchmark arguments select the family and, for the audio case, the order.
    constexpr int kBlockSize = 512;
    constexpr float kRate = 48000.0f;

    void configure (Crossover& x, int family, int order)
    {
        const float splits[5] { 25.0f, 200.0f, 1000.0f, 5000.0f, 22000.0f };
        x.setSampleRate (kRate);
        for (int k = 0; k < 5; ++k)
            x.setSplitFrequency (splits[k], k);
        x.setOrder (static_cast<float> (order));
        x.setFilterFamily (family);
        x.reset();
    }

    void crossoverStereo (benchmark::State& state)
    {
        Crossover x;
        configure (x, static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));

        std::vector<float> left (kBlockSize), right (kBlockSize);
        for (int i = 0; i < kBlockSize; ++i)
        {
            // A repeatable spread of values without a random generator: i = 0, 1, 2 give -0.5,
            // 0.419, 0.338. The largest product, 511 * 7919, fits easily in an int.
            left[(size_t) i] = static_cast<float> ((i * 7919) % 1000) / 1000.0f - 0.5f;
            right[(size_t) i] = -left[(size_t) i];
        }

        juce::AudioBuffer<float> bands[4];
        for (auto& b : bands)
            b.setSize (2, kBlockSize);

        for (auto _ : state)
        {
            x.processStereo (left.data(), right.data(), bands, kBlockSize, kRate);
            benchmark::DoNotOptimize (bands[3].getReadPointer (1)[kBlockSize - 1]);
        }

        // seconds of audio per second of CPU
        state.counters["realtime"] = benchmark::Counter (static_cast<double> (kBlockSize) / kRate,
                                                         benchmark::Counter::kIsIterationInvariantRate);
    }

    void crossoverRedesign (benchmark::State& state)
    {
        Crossover x;
        configure (x, static_cast<int> (state.range (0)), 8);
        float hz = 1000.0f;

        for (auto _ : state)
        {
            // Runs from 1000 up to 1101 and wraps, so each call brings a frequency different from
            // the last, and split 2 stays between its neighbours at 200 and 5000 Hz.
            hz = hz > 1100.0f ? 1000.0f : hz + 1.0f;
            x.setSplitFrequency (hz, 2);
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK (crossoverStereo)->ArgsProduct ({ benchmark::CreateDenseRange (0, 7, 1), { 4, 8 } });
BENCHMARK (crossoverRedesign)->DenseRange (0, 7, 1);
