// The signal frame through a VST3 host: dry/wet mix, limiter and independence from the host's
// block size, measured on the built bundle.

#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // ASSERT_NE needs a void function and returns only from this helper: an unknown name fails the
    // test, but the caller carries on with the parameter unset.
    void set (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
    {
        auto* p = host::parameterNamed (plugin, name);
        ASSERT_NE (p, nullptr) << name;
        host::setNormalised (*p, normalised);
    }

    // The fixed seed makes every call with the same arguments return the same samples, within plus
    // or minus the amplitude.
    juce::AudioBuffer<float> noise (int numSamples, float amplitude)
    {
        juce::Random random (5);
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
        return buffer;
    }

    // Compares bits, not values, so even 0.0 against -0.0 counts as a difference. The size is
    // taken from a; b must have at least as many channels and samples.
    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    }

    float peak (const juce::AudioBuffer<float>& buffer)
    {
        return std::max (buffer.getMagnitude (0, 0, buffer.getNumSamples()), buffer.getMagnitude (1, 0, buffer.getNumSamples()));
    }
}

TEST (HostSignal, MixDoesNotChangeAnUnsaturatedSignal)
{
    const auto input = noise (24000, 0.25f);
    juce::AudioBuffer<float> reference;

    // 1.0 has to come first: its output is the reference for the other two. Each value gets a new
    // instance, so no state carries over.
    for (float mix : { 1.0f, 0.5f, 0.0f })
    {
        auto plugin = host::load (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        set (*plugin, "Distortion Type", 0.0f);
        set (*plugin, "Mix", mix);

        auto output = input;
        host::process (*plugin, output, 512);

        if (mix == 1.0f)
            reference = output;
        else
            EXPECT_TRUE (identical (output, reference)) << "Mix " << mix;
    }
}

TEST (HostSignal, LimiterHoldsFullScaleAndOffLetsTheGainThrough)
{
    const auto input = noise (9600, 0.9f);

    for (bool limiterOn : { true, false })
    {
        auto plugin = host::load (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        set (*plugin, "Distortion Type", 0.0f);
        set (*plugin, "Output Limiter", limiterOn ? 1.0f : 0.0f);
        // The gain runs from -20 to +20 dB, so +12 dB is 32 / 40 = 0.8 normalised. That is a
        // factor of about 3.98, which takes peaks near 0.9 to about 3.6, well above the 2.0
        // expected without the limiter.
        set (*plugin, "Master Post Gain Factor (db)", (12.0f + 20.0f) / 40.0f);

        auto output = input;
        host::process (*plugin, output, 512);

        if (limiterOn)
            EXPECT_LE (peak (output), 1.0f);
        else
            EXPECT_GT (peak (output), 2.0f);
    }
}

TEST (HostSignal, OutputDoesNotDependOnTheBlockSize)
{
    const auto input = noise (48000, 0.5f);
    juce::AudioBuffer<float> reference;

    // 512 leads because it sets the reference; the instance is loaded with the same block size it
    // then processes.
    for (int blockSize : { 512, 1, 32, 1300, 4096 })
    {
        auto plugin = host::load (48000.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        // At 0.6 both the dry and the wet signal count in the comparison.
        set (*plugin, "Mix", 0.6f);
        set (*plugin, "Oversampling", 0.5f);

        auto output = input;
        host::process (*plugin, output, blockSize);

        if (blockSize == 512)
            reference = output;
        else
            EXPECT_TRUE (identical (output, reference)) << "block size " << blockSize;
    }
}
