// Cost of oversampling up and down (nothing done at the high rate), one 512-sample block: the eight
// band channels and the two dry channels, at 2x and 4x; JUCE's oversampler alongside for comparison.

#include "dsp/PolyphaseOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    // Times a round trip up to the higher rate and straight back down for this project's
    // oversampler and for JUCE's. Both take the same noise from Channels and the same channel and
    // stage counts, so their rows can be compared pair by pair.
    constexpr int kBlockSize = 512;

    struct Channels
    {
        explicit Channels (int numChannels)
            : data ((size_t) numChannels, std::vector<float> (kBlockSize))
        {
            juce::Random random (5);
            for (auto& channel : data)
            {
                for (auto& x : channel)
                    x = random.nextFloat() - 0.5f;
                pointers.push_back (channel.data());
            }
        }

        // Owns the samples that pointers refers to. The inner vectors must not be resized after
        // construction, and a copy of the struct would still point into the original's samples.
        std::vector<std::vector<float>> data;
        std::vector<float*> pointers;
    };

    void oversampler (benchmark::State& state)
    {
        const int numChannels = (int) state.range (0);
        // The factor is a power of two: 1 means 2x and 2 means 4x.
        const int factorLog2 = (int) state.range (1);
        PolyphaseOversampler os (numChannels, factorLog2);
        os.initProcessing (kBlockSize);
        Channels io (numChannels);

        for (auto _ : state)
        {
            os.processSamplesUp (io.pointers.data(), numChannels, kBlockSize);
            os.processSamplesDown (io.pointers.data(), numChannels, kBlockSize);
            benchmark::DoNotOptimize (io.pointers[0]);
        }
    }

    void juceOversampler (benchmark::State& state)
    {
        const int numChannels = (int) state.range (0);
        const int factorLog2 = (int) state.range (1);
        // JUCE also takes the factor as an exponent. The two flags ask for maximum filter quality
        // and an integer latency.
        juce::dsp::Oversampling<float> os ((size_t) numChannels, (size_t) factorLog2,
                                           juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        os.initProcessing (kBlockSize);
        Channels io (numChannels);
        // The block only refers to the channels in io and owns no samples, so io has to outlive
        // it.
        juce::dsp::AudioBlock<float> block (io.pointers.data(), (size_t) numChannels, (size_t) kBlockSize);

        for (auto _ : state)
        {
            os.processSamplesUp (block);
            os.processSamplesDown (block);
            benchmark::DoNotOptimize (io.pointers[0]);
        }
    }
}

BENCHMARK (oversampler)->ArgNames ({ "channels", "stages" })->ArgsProduct ({ { 8, 2 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (juceOversampler)->ArgNames ({ "channels", "stages" })->ArgsProduct ({ { 8, 2 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
