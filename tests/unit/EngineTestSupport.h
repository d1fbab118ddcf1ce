#pragma once

#include "core/VorlithAudioProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace enginetest
{
    /** A processor driven as a host would: parameters set through the tree, blocks of a fixed size. */
    struct Harness
    {
        explicit Harness (int numChannels = 2)
        {
            if (numChannels == 1)
            {
                VorlithAudioProcessor::BusesLayout mono;
                mono.inputBuses.add (juce::AudioChannelSet::mono());
                mono.outputBuses.add (juce::AudioChannelSet::mono());
                processor->setBusesLayout (mono);
            }
        }

        /** Sets a parameter to a plain value through the tree, as the host or the editor would. */
        void set (int index, float plainValue)
        {
            auto* parameter = processor->parameters.getParameter (parameterId (index));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        void prepare (double rate, int blockSize)
        {
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
        }

        /** Processes the whole signal in blocks of blockSize (the last one shorter) and returns the output. */
        juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
        {
            juce::AudioBuffer<float> output (input);
            juce::MidiBuffer midi;

            for (int start = 0; start < output.getNumSamples(); start += blockSize)
            {
                const int n = std::min (blockSize, output.getNumSamples() - start);
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
                processor->processBlock (block, midi);
            }

            return output;
        }

        std::unique_ptr<VorlithAudioProcessor> processor = std::make_unique<VorlithAudioProcessor>();
    };

    /** Reproducible white noise of the given amplitude. */
    inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude = 0.25f, int seed = 1)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

        return buffer;
    }

    inline juce::AudioBuffer<float> sine (int numChannels, int numSamples, double frequency, double rate, float amplitude)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));

        return buffer;
    }

    /** Index of the first sample from start on where a and b differ bit for bit, or -1. */
    inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start = 0)
    {
        for (int i = start; i < a.getNumSamples(); ++i)
            for (int ch = 0; ch < a.getNumChannels(); ++ch)
                if (std::memcmp (a.getReadPointer (ch) + i, b.getReadPointer (ch) + i, sizeof (float)) != 0)
                    return i;

        return -1;
    }

    inline juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& source, int start, int n)
    {
        juce::AudioBuffer<float> part (source.getNumChannels(), n);
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            part.copyFrom (ch, 0, source, ch, start, n);
        return part;
    }

    inline float peakOf (const juce::AudioBuffer<float>& buffer, int start = 0)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = start; i < buffer.getNumSamples(); ++i)
                peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
        return peak;
    }
}
