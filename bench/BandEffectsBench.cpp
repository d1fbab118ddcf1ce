// Band effects on their own and in the processor at 48 kHz stereo in 512-sample blocks, as a real-time factor.
// The silent cases render a minute of silence after one impulse: a tail that decays through the
// denormal range must cost no more than loud material does.

#include "core/VorlithAudioProcessor.h"
#include "dsp/BandChorus.h"
#include "dsp/BandCrusher.h"
#include "dsp/BandReverb.h"

#include <benchmark/benchmark.h>

namespace
{
    // Renders whole minutes of audio through a single band effect, or through the complete
    // processor, and reports how many seconds of audio come out per second of CPU time. The setUp
    // overloads bring an effect to fixed settings, renderMinute drives a freshly built one block
    // by block, and renderProcessorMinute does the same through processBlock after setting
    // parameters. The small functions at the end only choose the effect and the input: one impulse
    // then silence, or noise throughout.
    constexpr double kEffectRate = 48000.0;
    constexpr int kEffectBlock = 512;
    // The cast covers 60.0 * kEffectRate, so the division is between integers: 2880000 / 512 =
    // 5625 blocks with no remainder. A rate and block size that did not divide evenly would lose
    // the last partial block and render slightly less than a minute.
    constexpr int kMinuteBlocks = (int) (60.0 * kEffectRate) / kEffectBlock;

    // renderMinute picks among these overloads by the effect's type. An overload for a new effect
    // has to stand above that template, because the argument-dependent lookup done at
    // instantiation does not look inside this unnamed namespace.
    void setUp (BandReverb& reverb)
    {
        reverb.prepare (kEffectRate, kEffectBlock);
        reverb.setSize (1.0f);
        reverb.setLength (20.0f);
        reverb.setDamping (0.0f);
        reverb.setMix (1.0f, true);
    }

    void setUp (BandChorus& chorus)
    {
        chorus.prepare (kEffectRate);
        chorus.setVoices (3.0f);
        chorus.setDepth (1.0f);
        chorus.setFeedback (0.9f);
        chorus.setMix (1.0f, true);
    }

    void setUp (BandCrusher& crusher)
    {
        crusher.prepare (kEffectRate);
        crusher.setBits (6.0f);
        crusher.setDownsample (8.0f);
        crusher.setFollowSteps (true);
        crusher.setDrive (20.0f);
        crusher.setMix (1.0f, true);
    }

    /** One iteration renders a minute: an impulse then silence, or noise throughout. */
    template <typename Effect>
    void renderMinute (benchmark::State& state, bool silentAfterImpulse)
    {
        juce::AudioBuffer<float> buffer (2, kEffectBlock);
        juce::Random random (1);

        for (auto _ : state)
        {
            // Built anew in each iteration, so no tail carries over from the previous minute.
            // Construction and setUp are therefore timed too, spread over 5625 blocks.
            Effect effect;
            setUp (effect);

            for (int block = 0; block < kMinuteBlocks; ++block)
            {
                if (silentAfterImpulse)
                {
                    // The effect works in place, so from the second block on the buffer holds its
                    // last output. Without the clear that output would go back in as input and the
                    // tail would not be left to decay by itself.
                    buffer.clear();
                    if (block == 0)
                        buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
                }
                else
                {
                    // nextFloat gives 0 up to but not including 1, so the noise is centred on
                    // zero. The generator is seeded once, before the loop, so later iterations get
                    // different noise.
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < kEffectBlock; ++i)
                            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                }

                effect.process (buffer.getArrayOfWritePointers(), 2, kEffectBlock);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
        }

        // Each iteration is 5625 * 512 / 48000 = 60 seconds of audio, and kIsRate divides the
        // total by CPU time: 10 iterations in 3 CPU seconds give 600 / 3 = 200. The leading cast
        // keeps the whole product in double.
        state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * kMinuteBlocks * kEffectBlock / kEffectRate,
                                                           benchmark::Counter::kIsRate);
    }
}

namespace
{
    /** The whole processor with every band effect after the saturation on all four bands, the
        reverbs at their longest: a minute of an impulse then silence, or of noise. */
    void renderProcessorMinute (benchmark::State& state, bool silentAfterImpulse)
    {
        VorlithAudioProcessor processor;

        // Takes the value in the parameter's own units and converts it, since
        // setValueNotifyingHost expects 0 to 1. The index must belong to a registered parameter,
        // as the lookup result is used directly.
        const auto set = [&processor] (int index, float value)
        {
            auto* parameter = processor.parameters.getParameter (parameterId (index));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };

        for (int index : { (int) kCrushAllOn, (int) kChorusAllOn, (int) kReverbAllOn })
            set (index, 1.0f);

        for (int b = 0; b < kNumBands; ++b)
        {
            for (int k : { (int) crushMix, (int) chorusMix, (int) reverbMix })
                set (bandFxParameterIndex (b, k), 0.5f);

            for (int k : { (int) crushTarget, (int) chorusTarget, (int) reverbTarget })
                set (bandFxParameterIndex (b, k), (float) fxAll);

            set (bandFxParameterIndex (b, chorusFeedback), 0.9f);
            set (bandFxParameterIndex (b, reverbLength), 20.0f);
            set (bandFxParameterIndex (b, reverbSize), 1.0f);
        }

        // Comes after all the parameters are set, so preparation already sees the effects switched
        // on and the long reverbs.
        processor.setRateAndBufferSizeDetails (kEffectRate, kEffectBlock);
        processor.prepareToPlay (kEffectRate, kEffectBlock);

        juce::AudioBuffer<float> buffer (2, kEffectBlock);
        juce::MidiBuffer midi;
        juce::Random random (1);

        for (auto _ : state)
        {
            state.PauseTiming();
            // One processor serves all iterations, so it is reset before each minute instead of
            // being rebuilt as in renderMinute, and the reset is kept out of the measured time.
            processor.reset();
            state.ResumeTiming();

            for (int block = 0; block < kMinuteBlocks; ++block)
            {
                if (silentAfterImpulse)
                {
                    buffer.clear();
                    if (block == 0)
                        buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
                }
                else
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < kEffectBlock; ++i)
                            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                }

                processor.processBlock (buffer, midi);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
        }

        state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * kMinuteBlocks * kEffectBlock / kEffectRate,
                                                           benchmark::Counter::kIsRate);
    }
}

static void EffectsSilentMinuteAfterImpulse (benchmark::State& state) { renderProcessorMinute (state, true); }
static void EffectsNoiseMinute (benchmark::State& state)              { renderProcessorMinute (state, false); }

static void ReverbSilentMinuteAfterImpulse (benchmark::State& state) { renderMinute<BandReverb> (state, true); }
static void ReverbNoiseMinute (benchmark::State& state)              { renderMinute<BandReverb> (state, false); }
static void ChorusSilentMinuteAfterImpulse (benchmark::State& state) { renderMinute<BandChorus> (state, true); }
static void ChorusNoiseMinute (benchmark::State& state)              { renderMinute<BandChorus> (state, false); }
static void CrusherNoiseMinute (benchmark::State& state)             { renderMinute<BandCrusher> (state, false); }

BENCHMARK (ReverbSilentMinuteAfterImpulse)->Unit (benchmark::kMillisecond);
BENCHMARK (ReverbNoiseMinute)->Unit (benchmark::kMillisecond);
BENCHMARK (ChorusSilentMinuteAfterImpulse)->Unit (benchmark::kMillisecond);
BENCHMARK (ChorusNoiseMinute)->Unit (benchmark::kMillisecond);
BENCHMARK (CrusherNoiseMinute)->Unit (benchmark::kMillisecond);
BENCHMARK (EffectsSilentMinuteAfterImpulse)->Unit (benchmark::kMillisecond);
BENCHMARK (EffectsNoiseMinute)->Unit (benchmark::kMillisecond);
