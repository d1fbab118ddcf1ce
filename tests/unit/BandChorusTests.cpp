/*
 * Checks a BandChorus on its own by feeding it known signals and comparing its output, or its
 * state, with values worked out independently. makeChorus supplies a fully wet chorus whose delay
 * has already settled, and processMono pushes a vector through it in place. Tests of a moving
 * delay use measuredDelays, which turns the output for a ramp back into a delay in samples. The
 * chorus keeps its delay line and LFO between calls, so consecutive calls on one object continue
 * the same stream.
 */
#include <gtest/gtest.h>

#include "dsp/BandChorus.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
    // One millisecond is 48 samples at this rate, which is where figures such as 480 for 10 ms
    // come from.
    constexpr double kRate = 48000.0;
    constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

    // The same length and seed repeat the same samples, so two runs can be compared exactly;
    // different seeds give channels different content.
    std::vector<float> noise (int length, unsigned seed = 1)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
        std::vector<float> samples ((size_t) length);

        for (auto& s : samples)
            s = distribution (generator);

        return samples;
    }

    struct ChorusSettings
    {
        // Tests fill these by position, so changing the order would silently change what they set.
        float rate = 0.0f, depth = 0.0f, delayMs = 10.0f, feedback = 0.0f, voices = 1.0f;
    };

    BandChorus makeChorus (const ChorusSettings& settings, double rate = kRate)
    {
        BandChorus chorus;
        chorus.prepare (rate);
        chorus.setRate (settings.rate);
        chorus.setDepth (settings.depth);
        chorus.setDelay (settings.delayMs);
        // Ends any glide started by setDelay; otherwise the first 50 ms could be read at a moving
        // delay and fixed expectations would fail.
        chorus.snapDelay();
        chorus.setFeedback (settings.feedback);
        chorus.setVoices (settings.voices);
        chorus.setMix (1.0f, true);
        return chorus;
    }

    void processMono (BandChorus& chorus, std::vector<float>& samples)
    {
        float* channels[] = { samples.data() };
        chorus.process (channels, 1, (int) samples.size());
    }

    /** A ramp input makes the cubic read exact, so the output tells the delay each sample was read at. */
    std::vector<double> measuredDelays (BandChorus& chorus, int first, int warmUp, int length)
    {
        // The first warmUp samples fill the delay line with ramp, so they must outlast the longest
        // delay unless an earlier call has already done so.
        std::vector<float> samples ((size_t) (warmUp + length));

        // Starting at first lets a second call carry on the ramp of the one before, without a jump
        // in the delay line.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (float) (first + (int) i) * 0.01f;

        processMono (chorus, samples);

        std::vector<double> delays;
        // At index 2000 the ramp is 20.0; an output of 15.2 gives 2000 - 15.2 / 0.01 = 480
        // samples. With several voices the result is their mean delay.
        for (int i = warmUp; i < warmUp + length; ++i)
            delays.push_back ((double) (first + i) - (double) samples[(size_t) i] / 0.01);

        return delays;
    }
}

TEST (BandChorus, IdleMixPassesAudioAndFreezesTheState)
{
    BandChorus chorus;
    // The mix is left as prepare sets it, which the test expects to be idle.
    chorus.prepare (kRate);
    const auto input = noise (1000);
    auto samples = input;
    processMono (chorus, samples);
    EXPECT_EQ (samples, input);
    EXPECT_EQ (chorus.writeIndex, 0);
    EXPECT_EQ (chorus.lfoPhase, 0.0);
}

TEST (BandChorus, UnpreparedPassesAudio)
{
    BandChorus chorus;
    // Full mix rules out the idle path, so only the missing prepare can keep the audio unchanged.
    chorus.setMix (1.0f, true);
    const auto input = noise (300);
    auto samples = input;
    processMono (chorus, samples);
    EXPECT_EQ (samples, input);
}

TEST (BandChorus, BufferIsThePowerOfTwoAboveFortyTwoMilliseconds)
{
    // For example, 42 ms is 2016 samples at 48 kHz and 336 at 8 kHz, rounded up to 2048 and 512.
    const std::pair<double, int> cases[] = { { 44100.0, 2048 }, { 48000.0, 2048 }, { 88200.0, 4096 },
                                             { 96000.0, 4096 }, { 192000.0, 8192 }, { 8000.0, 512 } };

    for (const auto& [rate, size] : cases)
    {
        BandChorus chorus;
        chorus.prepare (rate);
        EXPECT_EQ (chorus.bufferSize, size) << rate;
        EXPECT_EQ ((int) chorus.buffers[1].size(), size) << rate;
    }
}

TEST (BandChorus, DepthZeroOneVoiceIsAPureDelay)
{
    const std::tuple<double, float, int> cases[] = { { 48000.0, 10.0f, 480 }, { 48000.0, 1.0f, 48 },
                                                     { 48000.0, 30.0f, 1440 }, { 96000.0, 12.5f, 1200 } };

    for (const auto& [rate, delay, samplesDelay] : cases)
    {
        // The LFO runs at 3 Hz, but with zero depth it must not move the delay.
        auto chorus = makeChorus ({ 3.0f, 0.0f, delay, 0.0f, 1.0f }, rate);
        const auto input = noise (4000);
        auto samples = input;
        processMono (chorus, samples);

        for (size_t i = 0; i < input.size(); ++i)
        {
            // Until the delay has passed, the read position lies before the first input, where the
            // line is still silent.
            const float expected = i < (size_t) samplesDelay ? 0.0f : input[i - (size_t) samplesDelay];
            ASSERT_NEAR (samples[i], expected, 1.0e-6f) << "delay " << delay << " sample " << i;
        }
    }
}

TEST (BandChorus, FeedbackRepeatsTheEchoAtTheDelay)
{
    auto chorus = makeChorus ({ 0.0f, 0.0f, 1.0f, 0.5f, 1.0f });
    std::vector<float> samples (200, 0.0f);
    samples[0] = 1.0f;
    processMono (chorus, samples);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        // The wet path alone is heard, so nothing sounds at 0. The first echo at 48 is at full
        // level, then 96 gives 0.5 and 144 gives 0.25.
        const float expected = (i > 0 && i % 48 == 0) ? std::pow (0.5f, (float) (i / 48 - 1)) : 0.0f;
        ASSERT_NEAR (samples[i], expected, 1.0e-6f) << i;
    }
}

TEST (BandChorus, CentreDelayGlidesOver50ms)
{
    auto chorus = makeChorus ({ 0.0f, 0.0f, 10.0f, 0.0f, 1.0f });
    // Fills the line with samples 0 to 2000; the measured delay is not needed. The next call
    // therefore starts its ramp at 2001.
    measuredDelays (chorus, 0, 2000, 1);
    chorus.setDelay (20.0f);

    const auto delays = measuredDelays (chorus, 2001, 0, 3000);
    const int ramp = (int) std::floor (0.05 * kRate);

    for (int i = 0; i < 3000; ++i)
    {
        // The ramp has 2400 steps and the first sample already takes one, so it reads 480.2; the
        // target of 960 is reached at index 2399.
        const double expected = i < ramp ? 480.0 + 480.0 * (i + 1) / ramp : 960.0;
        ASSERT_NEAR (delays[(size_t) i], expected, 0.05) << i;
    }
}

TEST (BandChorus, LfoSweepsTheDelayWithinItsLimits)
{
    // Centre 5 ms swings by 4.5 ms; centre 20 ms by the 10 ms cap.
    const std::tuple<float, double, double> cases[] = { { 5.0f, 0.5, 9.5 }, { 20.0f, 10.0, 30.0 }, { 12.0f, 12.0 - 0.5 * 10.0, 12.0 + 0.5 * 10.0 } };

    for (const auto& [centre, lowMs, highMs] : cases)
    {
        const float depth = centre == 12.0f ? 0.5f : 1.0f;
        auto chorus = makeChorus ({ 2.0f, depth, centre, 0.0f, 1.0f });
        const int warmUp = 2000;
        const auto delays = measuredDelays (chorus, 0, warmUp, 48000);

        for (size_t i = 0; i < delays.size(); ++i)
        {
            // The LFO starts at phase 0 with the first warm-up sample, so those samples count too:
            // the first measured one is at 2000 * 2 / 48000 = 0.083 of a cycle.
            const double phase = std::fmod ((double) (warmUp + (int) i) * 2.0 / kRate, 1.0);
            const double expected = (std::sin (kTwoPi * phase) * (highMs - lowMs) / 2.0 + (highMs + lowMs) / 2.0) * 0.001 * kRate;
            ASSERT_NEAR (delays[i], expected, 0.05) << "centre " << centre << " sample " << i;
        }

        // The 48000 measured samples hold two full 2 Hz cycles, so both extremes are reached.
        EXPECT_NEAR (*std::min_element (delays.begin(), delays.end()), lowMs * 48.0, 0.05);
        EXPECT_NEAR (*std::max_element (delays.begin(), delays.end()), highMs * 48.0, 0.05);
    }
}

TEST (BandChorus, VoicesAreSpreadEvenlyOverTheCycle)
{
    // The mean of two or three evenly spaced sines is zero, so on a ramp the voices' mean sits at the centre.
    for (float voices : { 2.0f, 3.0f })
    {
        auto chorus = makeChorus ({ 1.0f, 1.0f, 8.0f, 0.0f, voices });
        for (double d : measuredDelays (chorus, 0, 2000, 20000))
            ASSERT_NEAR (d, 8.0 * 48.0, 0.05) << voices;
    }

    // A single voice must move clearly, which proves that the steady mean above comes from the
    // spacing of the voices and not from a still LFO.
    auto single = makeChorus ({ 1.0f, 1.0f, 8.0f, 0.0f, 1.0f });
    const auto delays = measuredDelays (single, 0, 2000, 20000);
    EXPECT_GT (*std::max_element (delays.begin(), delays.end()) - *std::min_element (delays.begin(), delays.end()), 100.0);
}

TEST (BandChorus, StereoChannelsShareTheModulation)
{
    const auto left = noise (5000, 1), right = noise (5000, 2), third = noise (5000, 3);

    auto stereo = makeChorus ({ 1.5f, 0.7f, 7.0f, 0.3f, 3.0f });
    auto mono = makeChorus ({ 1.5f, 0.7f, 7.0f, 0.3f, 3.0f });
    auto l = left, r = right, t = third, m = right;
    float* channels[] = { l.data(), r.data(), t.data() };
    stereo.process (channels, 3, 5000);
    processMono (mono, m);

    // The right channel must equal a mono run of the same input, so neither the left channel nor
    // the channel position may influence it.
    EXPECT_EQ (r, m);
    // A third channel is passed through unprocessed.
    EXPECT_EQ (t, third);
}

TEST (BandChorus, NoChannelStillAdvancesTheLfoAndWritePosition)
{
    auto chorus = makeChorus ({ 4.0f, 0.5f, 10.0f, 0.0f, 2.0f });
    chorus.process (nullptr, 0, 1000);
    // 1000 is below the buffer size of 2048, so the index has not wrapped.
    EXPECT_EQ (chorus.writeIndex, 1000);
    EXPECT_NEAR (chorus.lfoPhase, 1000 * 4.0 / kRate, 1.0e-12);

    chorus.reset();
    EXPECT_EQ (chorus.writeIndex, 0);
    EXPECT_EQ (chorus.lfoPhase, 0.0);
}

TEST (BandChorus, SplitCallsMatchOneCall)
{
    const auto input = noise (6000);
    auto whole = makeChorus ({ 3.0f, 0.8f, 6.0f, 0.6f, 3.0f });
    auto split = makeChorus ({ 3.0f, 0.8f, 6.0f, 0.6f, 3.0f });
    // New delay and mix targets leave both ramps running, so the split run also has to carry
    // half-finished ramps across calls.
    whole.setDelay (25.0f);
    split.setDelay (25.0f);
    whole.setMix (0.3f, false);
    split.setMix (0.3f, false);

    auto a = input, b = input;
    processMono (whole, a);

    // Sizes run 1, 6, 31, 156, 148 and so on; the + 1 keeps them above zero, so the loop always
    // advances.
    for (int start = 0, size = 1; start < (int) b.size(); start += size, size = size * 5 % 211 + 1)
    {
        float* channels[] = { b.data() + start };
        split.process (channels, 1, std::min (size, (int) b.size() - start));
    }

    EXPECT_EQ (a, b);
}
