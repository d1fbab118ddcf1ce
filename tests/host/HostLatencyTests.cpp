// The latency a VST3 host learns from the built bundle: the oversampler's plus the high-quality
// spread delay, reported after a change during playback, and the bypass aligned to it.

#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
    juce::AudioProcessorParameter& parameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        auto* p = host::parameterNamed (plugin, name);
        if (p == nullptr)
            throw std::runtime_error (("no parameter " + name).toStdString());
        return *p;
    }

    /** Runs the message loop until the host sees the expected latency, or two seconds have passed:
        the report crosses two asynchronous hops (the plug-in's and the host's). */
    int latencyOnceDelivered (juce::AudioPluginInstance& plugin, int expected)
    {
        for (int waited = 0; waited < 2000 && plugin.getLatencySamples() != expected; waited += 20)
            host::pumpMessages (20);

        return plugin.getLatencySamples();
    }

    juce::AudioBuffer<float> noise (int numSamples)
    {
        juce::Random random (11);
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
        return buffer;
    }
}

TEST (HostLatency, FollowsOversamplingAndTheHighQualitySpread)
{
    for (auto [rate, hqLength] : { std::pair { 48000.0, 240 }, std::pair { 44100.0, 221 } })
    {
        auto plugin = host::load (rate, 512);
        ASSERT_NE (plugin, nullptr);
        host::pumpMessages();
        EXPECT_EQ (plugin->getLatencySamples(), 0);

        // Each change is applied by the next block and reported from the message thread.
        const struct { const char* name; float normalised; int expected; } steps[] {
            { "Oversampling", 0.5f, 4 },
            { "Oversampling", 1.0f, 6 },
            { "Spread High Quality", 1.0f, 6 + hqLength },
            { "Oversampling", 0.0f, hqLength },
            { "Spread High Quality", 0.0f, 0 },
        };

        for (const auto& step : steps)
        {
            host::setNormalised (parameter (*plugin, step.name), step.normalised);
            auto audio = noise (1024);
            host::process (*plugin, audio, 512);
            EXPECT_EQ (latencyOnceDelivered (*plugin, step.expected), step.expected) << step.name << " at " << rate;
            EXPECT_TRUE (host::isClean (audio));
        }
    }
}

TEST (HostLatency, BypassedOutputIsTheInputDelayedByTheReportedLatency)
{
    auto plugin = host::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    host::setNormalised (parameter (*plugin, "Oversampling"), 1.0f);
    host::setNormalised (parameter (*plugin, "Spread High Quality"), 1.0f);
    auto warmUp = noise (512);
    host::process (*plugin, warmUp, 256);
    const int latency = latencyOnceDelivered (*plugin, 246);
    ASSERT_EQ (latency, 246);

    host::setNormalised (parameter (*plugin, "Bypass"), 1.0f);
    const auto input = noise (9600);
    auto output = input;
    host::process (*plugin, output, 256);

    for (int i = 2400; i < input.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << i;
}
