// Cost of the processor at 48 kHz stereo in 512-sample blocks, as a real-time factor:
// seconds of audio rendered per second of CPU (200 means 0.5 % of one core).

#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlockSize = 512;

    using Settings = std::vector<std::pair<int, float>>;

    // Every stage at its most expensive.
    Settings worstCaseSettings()
    {
        Settings s {
            { kDistortionType, 2.0f }, { kDistortionShape, 4.0f }, { kSatMix, 0.5f },
            { kFilterType, (float) FilterFamily::elliptic }, { kFilterOrder, 8.0f },
            { kOversampling, 2.0f }, { kMix, 0.5f }, { kMasterGainPre, 3.0f },
            { kSpreadHq, 1.0f }, { kSpreadAmount, 1.0f }, { kSourceMonoBelow, 150.0f },
            { kTightHpOn, 1.0f }, { kTightHpSlope, 1.0f }, { kTightLpOn, 1.0f }, { kTightLpSlope, 1.0f },
            { kCrushAllOn, 1.0f }, { kChorusAllOn, 1.0f }, { kReverbAllOn, 1.0f },
        };

        for (int b = 0; b < kNumBands; ++b)
        {
            s.push_back ({ kSpread1 + b, 0.5f });
            s.push_back ({ kWidth1 + b, 0.7f });
            s.push_back ({ kBandGainPre1 + b, 6.0f });
            // Every band effect after the saturation on the band and its spread feed (two instances),
            // the crusher following the band level, the chorus with three voices.
            s.push_back ({ bandFxParameterIndex (b, crushMix), 0.5f });
            s.push_back ({ bandFxParameterIndex (b, crushSteps), 1.0f });
            s.push_back ({ bandFxParameterIndex (b, crushTarget), (float) fxAll });
            s.push_back ({ bandFxParameterIndex (b, chorusMix), 0.5f });
            s.push_back ({ bandFxParameterIndex (b, chorusVoices), 3.0f });
            s.push_back ({ bandFxParameterIndex (b, chorusFeedback), 0.5f });
            s.push_back ({ bandFxParameterIndex (b, chorusTarget), (float) fxAll });
            s.push_back ({ bandFxParameterIndex (b, reverbMix), 0.5f });
            s.push_back ({ bandFxParameterIndex (b, reverbTarget), (float) fxAll });
        }

        return s;
    }

    void renderCase (benchmark::State& state, const juce::String& preset, const Settings& settings)
    {
        VorlithAudioProcessor processor;

        if (! processor.presetManager->loadPreset (preset))
        {
            state.SkipWithError ("factory preset missing");
            return;
        }

        for (const auto& [index, value] : settings)
        {
            auto* parameter = processor.parameters.getParameter (parameterId (index));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        processor.setRateAndBufferSizeDetails (kRate, kBlockSize);
        processor.prepareToPlay (kRate, kBlockSize);

        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::Random random (1);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            // Fresh noise each block, so nothing settles into silence; costs little next to the chain.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // A rate counter is divided by the CPU time: seconds of audio per second of CPU.
        state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * kBlockSize / kRate,
                                                           benchmark::Counter::kIsRate);
    }
}

static void Init (benchmark::State& state)      { renderCase (state, "Init", {}); }
static void Basic (benchmark::State& state)     { renderCase (state, "Basic", {}); }
static void WorstCase (benchmark::State& state) { renderCase (state, "Init", worstCaseSettings()); }

BENCHMARK (Init)->Unit (benchmark::kMicrosecond);
BENCHMARK (Basic)->Unit (benchmark::kMicrosecond);
BENCHMARK (WorstCase)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
