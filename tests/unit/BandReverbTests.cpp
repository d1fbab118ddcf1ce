/*
 * Checks BandReverb against numbers worked out by hand and against second instances of itself:
 * delay lengths, feedback gains, first arrival, decay time, tone filters, and equal output however
 * the audio is cut into calls. makeReverb prepares a reverb, applies the settings and jumps the
 * mix to fully wet; processMono or impulseResponse then runs a buffer through it, and dft,
 * decayTimeSeconds or highFrequencyShare measures the result. A reverb carries its tail and mix
 * from one call to the next, so tests that compare two runs give each run its own reverb. Some
 * tests read members such as combs and preDelayWrite directly and so depend on the internal
 * layout.
 */
#include <gtest/gtest.h>

#include "dsp/BandReverb.h"

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;
    constexpr double kPi = 3.14159265358979323846;

    // The seed fixes the sequence: the same seed repeats a signal exactly, and different seeds
    // give unrelated channels, which the stereo tests need.
    std::vector<float> noise (int length, unsigned seed = 1)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
        std::vector<float> samples ((size_t) length);

        for (auto& s : samples)
            s = distribution (generator);

        return samples;
    }

    // Tests fill this by position, as in { 1.0f, 20.0f } for size and length, so reordering the
    // fields would silently change what those tests set. Fields left out keep the defaults below,
    // which mean no damping, no pre-delay and full width.
    struct ReverbSettings
    {
        float size = 0.5f, lengthSeconds = 2.0f, damping = 0.0f, preDelayMs = 0.0f, width = 1.0f;
        float highPassHz = 20.0f, lowPassHz = 20000.0f;
    };

    BandReverb makeReverb (const ReverbSettings& settings, double rate = kRate, int blockSize = 512)
    {
        BandReverb reverb;
        reverb.prepare (rate, blockSize);
        reverb.setSize (settings.size);
        reverb.setLength (settings.lengthSeconds);
        reverb.setDamping (settings.damping);
        reverb.setPreDelay (settings.preDelayMs);
        reverb.setWidth (settings.width);
        reverb.setHighPass (settings.highPassHz);
        reverb.setLowPass (settings.lowPassHz);
        // Fully wet and applied at once: with a ramp, the dry input would leak into the start of
        // each impulse response and spoil the first-arrival and spectrum checks.
        reverb.setMix (1.0f, true);
        return reverb;
    }

    // Works in place, so the caller's samples are replaced by the output. The whole vector goes in
    // as one call, often longer than the prepared block size.
    void processMono (BandReverb& reverb, std::vector<float>& samples)
    {
        float* channels[] = { samples.data() };
        reverb.process (channels, 1, (int) samples.size());
    }

    std::vector<float> impulseResponse (BandReverb& reverb, int length)
    {
        std::vector<float> samples ((size_t) length, 0.0f);
        // A length of at least one is required here. The unit sample makes the output the impulse
        // response, provided the reverb has no tail left from earlier input.
        samples[0] = 1.0f;
        processMono (reverb, samples);
        return samples;
    }

    std::complex<double> dft (const std::vector<float>& samples, double frequency, double rate = kRate)
    {
        std::complex<double> sum;
        const double w = 2.0 * kPi * frequency / rate;

        // Direct sum for a single frequency, cheaper than a full transform when only a few points
        // are needed. It equals the filter's response only if the samples run until the tail is
        // negligible.
        for (size_t n = 0; n < samples.size(); ++n)
            sum += (double) samples[n] * std::polar (1.0, -w * (double) n);

        return sum;
    }

    // Squared magnitude of a bilinear second-order Butterworth section warped at its corner.
    double butterworthPower (double frequency, double corner, bool highPass, double rate = kRate)
    {
        // Both frequencies go through the tangent because the bilinear transform bends the
        // frequency axis. At the corner omega is 1, so either type returns 0.5, which is -3 dB.
        // The 0.45 limit repeats the cap that LowPassCornerStopsAt45PercentOfTheRate checks.
        const double omega = std::tan (kPi * frequency / rate) / std::tan (kPi * std::min (corner, 0.45 * rate) / rate);
        const double o4 = std::pow (omega, 4.0);
        return highPass ? o4 / (1.0 + o4) : 1.0 / (1.0 + o4);
    }

    /** Decay time to -60 dB from the backward-integrated energy between -5 and -35 dB. */
    double decayTimeSeconds (const std::vector<float>& response)
    {
        // One element longer than the response, so the backward sum can start from a zero past the
        // end. energy[n] is then the energy still to come from sample n on, a curve that does not
        // rise and is far smoother than the response itself.
        std::vector<double> energy (response.size() + 1, 0.0);

        for (size_t n = response.size(); n-- > 0;)
            energy[n] = energy[n + 1] + (double) response[n] * response[n];

        const auto timeAtDb = [&] (double db)
        {
            // The threshold is relative to the total energy, so the response's level has no
            // influence. If the curve doesn't fall far enough, the search stops at the end of the
            // response.
            const double threshold = energy[0] * std::pow (10.0, db / 10.0);
            size_t n = 0;
            while (n < response.size() && energy[n] > threshold)
                ++n;
            return (double) n / kRate;
        };

        // From -5 to -35 dB is a fall of 30 dB, so doubling the time gives 60 dB. Starting at -5
        // dB skips the uneven onset. The times use kRate, so the response must come from a 48 kHz
        // reverb.
        return 2.0 * (timeAtDb (-35.0) - timeAtDb (-5.0));
    }

    // Compares the energy of the sample-to-sample difference with the signal's own energy.
    // Differencing acts as a high-pass, with a power gain of 0 for a constant and 4 at half the
    // sample rate, so a larger result means a brighter tail. Dividing by the total removes the
    // effect of decay.
    double highFrequencyShare (const std::vector<float>& response, double fromSeconds, double toSeconds)
    {
        double total = 0.0, difference = 0.0;

        // The window must start after sample 0, since the loop reads response[n - 1], and must
        // contain some energy for the division.
        for (auto n = (size_t) (fromSeconds * kRate); n < (size_t) (toSeconds * kRate); ++n)
        {
            total += (double) response[n] * response[n];
            const double d = (double) response[n] - response[n - 1];
            difference += d * d;
        }

        return difference / total;
    }
}

TEST (BandReverb, IdleMixPassesAudioAndMovesNothing)
{
    BandReverb reverb;
    reverb.prepare (kRate, 256);
    const auto input = noise (1000);
    auto samples = input;
    // No mix was set, so the output must equal the input exactly, and the zero positions below
    // show that the delay lines did not run either.
    processMono (reverb, samples);
    EXPECT_EQ (samples, input);
    EXPECT_EQ (reverb.preDelayWrite, 0);
    EXPECT_EQ (reverb.combs[0].pos, 0);
}

TEST (BandReverb, UnpreparedPassesAudio)
{
    BandReverb reverb;
    // Fully wet but without prepare, so no delay line has been given its length: the input must
    // come out unchanged rather than silent.
    reverb.setMix (1.0f, true);
    reverb.setSize (1.0f);
    const auto input = noise (300);
    auto samples = input;
    processMono (reverb, samples);
    EXPECT_EQ (samples, input);
}

TEST (BandReverb, LengthsFollowTheTuningsAndTheRate)
{
    auto reverb = makeReverb ({}, 44100.0);

    for (size_t k = 0; k < 8; ++k)
    {
        // Size 0.5 at 44.1 kHz is the point where the tunings apply unscaled. Combs 0 to 7 serve
        // the first channel and 8 to 15 the second, each 23 samples longer so the two channels
        // decorrelate.
        EXPECT_EQ (reverb.combs[k].length, reverbCombTunings[k]);
        EXPECT_EQ (reverb.combs[k + 8].length, reverbCombTunings[k] + 23);
    }

    // The second four repeat the first four plus 23, the same channel offset as in the combs: 556
    // + 23 = 579.
    const int allpassLengths[] = { 556, 441, 341, 225, 579, 464, 364, 248 };
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ (reverb.allpasses[k].length, allpassLengths[k]);

    // Two samples more than the 4410 that a pre-delay of 100 ms takes at this rate.
    EXPECT_EQ (reverb.preDelayBuffers[0].size(), 4412u);

    auto large = makeReverb ({ 1.0f }, 48000.0);
    // Size 1 stretches the lines by 1.6: 1116 * 1.6 * 48000 / 44100 = 1943.5, rounded to 1944.
    EXPECT_EQ (large.combs[0].length, 1944);
    EXPECT_EQ (large.combs[0].buffer.size(), 1946u);
}

TEST (BandReverb, FeedbackAndInputGainFollowSizeAndLength)
{
    struct Case { float size, length; double lowest, highest, mean, gain; };

    // Each comb loses 60 dB over the decay time: g = 10^(-3 L / (T fs)); the gain is normalised to the mean.
    const Case cases[] = {
        { 1.0f, 20.0f, 0.97966, 0.98611, 0.98274, 0.0051140 },
        { 0.0f, 0.2f, 0.59823, 0.70518, 0.64794, 0.0210571 },
        { 0.5f, 2.0f, 0.87946, 0.91631, 0.89696, 0.0122221 },
    };

    for (const auto& c : cases)
    {
        auto reverb = makeReverb ({ c.size, c.length }, 44100.0);
        double lowest = 1.0, highest = 0.0, sum = 0.0;

        for (const auto& comb : reverb.combs)
        {
            lowest = std::min (lowest, (double) comb.feedback);
            highest = std::max (highest, (double) comb.feedback);
            sum += comb.feedback;
        }

        EXPECT_NEAR (lowest, c.lowest, 1.0e-4);
        EXPECT_NEAR (highest, c.highest, 1.0e-4);
        EXPECT_NEAR (sum / 16.0, c.mean, 1.0e-4);
        EXPECT_NEAR (reverb.combInputGain, c.gain, 1.0e-5);
    }
}

TEST (BandReverb, TailStartsAfterPreDelayAndTheShortestComb)
{
    // firstSample is the pre-delay plus the shortest comb, both in samples. No all-pass length is
    // added, so a change that delays the direct path through the all-passes would fail here.
    struct Case { double rate; float size, preDelayMs; int firstSample; };

    const Case cases[] = {
        { 48000.0, 0.5f, 0.0f, 1215 },               // 1116 * 48000 / 44100
        { 48000.0, 0.0f, 10.0f, 480 + 486 },         // 1116 * 0.4 * 48000 / 44100
        { 48000.0, 1.0f, 25.0f, 1200 + 1944 },
        { 44100.0, 0.5f, 100.0f, 4410 + 1116 },
    };

    for (const auto& c : cases)
    {
        auto reverb = makeReverb ({ c.size, 2.0f, 0.0f, c.preDelayMs }, c.rate);
        // The extra 100 samples leave room for the first arrival. If the output stayed silent,
        // find_if would return the end and the comparison would fail.
        const auto response = impulseResponse (reverb, c.firstSample + 100);
        const auto first = std::find_if (response.begin(), response.end(), [] (float s) { return s != 0.0f; });
        EXPECT_EQ (first - response.begin(), c.firstSample) << "size " << c.size << " pre-delay " << c.preDelayMs;
    }
}

TEST (BandReverb, TailDecaysAtTheSetLengthWhateverTheSize)
{
    for (float length : { 0.5f, 1.5f })
    {
        for (float size : { 0.0f, 1.0f })
        {
            auto reverb = makeReverb ({ size, length });
            // Twice the decay time covers about 120 dB, so cutting the response there hardly
            // affects the energy curve at -35 dB.
            const auto response = impulseResponse (reverb, (int) (kRate * length * 2.0));
            EXPECT_NEAR (decayTimeSeconds (response), length, 0.1 * length) << "length " << length << " size " << size;
        }
    }
}

TEST (BandReverb, DampingTakesHighFrequenciesOutOfTheTail)
{
    auto bright = makeReverb ({ 0.5f, 2.0f, 0.0f });
    auto dark = makeReverb ({ 0.5f, 2.0f, 1.0f });
    const auto brightResponse = impulseResponse (bright, (int) kRate);
    const auto darkResponse = impulseResponse (dark, (int) kRate);

    const double brightEarly = highFrequencyShare (brightResponse, 0.05, 0.15);
    const double brightLate = highFrequencyShare (brightResponse, 0.7, 0.9);
    const double darkEarly = highFrequencyShare (darkResponse, 0.05, 0.15);
    const double darkLate = highFrequencyShare (darkResponse, 0.7, 0.9);

    // Without damping the spectrum keeps its balance while the level falls, so both windows have
    // nearly the same share. With damping, each trip round a comb removes more treble, so the late
    // share must be less than half the early one.
    EXPECT_NEAR (brightLate / brightEarly, 1.0, 0.2);
    EXPECT_LT (darkLate, 0.5 * darkEarly);
    EXPECT_LT (darkEarly, brightEarly);
}

TEST (BandReverb, HighPassAndLowPassShapeTheWetSpectrumAsButterworthSections)
{
    // The reverb is linear, so the spectra of two responses differ by the ratio of their tone filters alone.
    const auto responseWith = [] (float highPass, float lowPass)
    {
        auto reverb = makeReverb ({ 0.0f, 0.2f, 0.0f, 0.0f, 1.0f, highPass, lowPass });
        // Three times the decay time, about 180 dB, so the truncated response still gives an
        // accurate spectrum.
        return impulseResponse (reverb, (int) (0.6 * kRate));
    };

    const auto reference = responseWith (20.0f, 20000.0f);
    const auto highPassed = responseWith (2000.0f, 20000.0f);
    const auto lowPassed = responseWith (20.0f, 1000.0f);

    for (double f : { 150.0, 400.0, 1000.0, 2000.0, 3100.0, 6000.0, 11000.0 })
    {
        const double referenceMagnitude = std::abs (dft (reference, f));
        // The reference has its own 20 Hz high-pass, so its power is divided out. At 2000 Hz this
        // leaves about sqrt (0.5), or -3 dB. The low-pass is the same in both responses and
        // cancels.
        const double expectedHigh = std::sqrt (butterworthPower (f, 2000.0, true) / butterworthPower (f, 20.0, true));
        const double expectedLow = std::sqrt (butterworthPower (f, 1000.0, false) / butterworthPower (f, 20000.0, false));

        EXPECT_NEAR (20.0 * std::log10 (std::abs (dft (highPassed, f)) / referenceMagnitude),
                     20.0 * std::log10 (expectedHigh), 0.05) << f;
        EXPECT_NEAR (20.0 * std::log10 (std::abs (dft (lowPassed, f)) / referenceMagnitude),
                     20.0 * std::log10 (expectedLow), 0.05) << f;
    }
}

TEST (BandReverb, LowPassCornerStopsAt45PercentOfTheRate)
{
    auto top = makeReverb ({ 0.3f, 0.5f, 0.2f, 0.0f, 1.0f, 20.0f, 20000.0f }, 44100.0);
    // 0.45 * 44100 = 19845, so a request for 20000 must land on the same coefficients and give
    // identical samples.
    auto limit = makeReverb ({ 0.3f, 0.5f, 0.2f, 0.0f, 1.0f, 20.0f, 19845.0f }, 44100.0);
    EXPECT_EQ (impulseResponse (top, 5000), impulseResponse (limit, 5000));
}

TEST (BandReverb, WidthNarrowsTheWetPair)
{
    const auto left = noise (6000, 1), right = noise (6000, 2);

    for (float width : { 0.0f, 1.0f })
    {
        auto reverb = makeReverb ({ 0.5f, 1.0f, 0.3f, 0.0f, width });
        // Applied without a ramp, so the dry part is exactly half the input from the first sample
        // and can be subtracted below.
        reverb.setMix (0.5f, true);
        auto l = left, r = right;
        float* channels[] = { l.data(), r.data() };
        reverb.process (channels, 2, 6000);

        // Removing the halved dry part leaves the wet pair.
        double difference = 0.0;
        for (size_t i = 0; i < l.size(); ++i)
            difference = std::max (difference, std::abs ((double) (l[i] - 0.5f * left[i]) - (r[i] - 0.5f * right[i])));

        // At width 0 both channels carry the same wet signal and only rounding separates them. At
        // width 1 they must clearly differ.
        if (width == 0.0f)
            EXPECT_LT (difference, 1.0e-6);
        else
            EXPECT_GT (difference, 1.0e-3);
    }
}

TEST (BandReverb, MonoCallRunsChannelZeroOnly)
{
    const auto input = noise (5000, 3);
    auto mono = makeReverb ({ 0.7f, 1.0f, 0.4f, 5.0f, 1.0f, 150.0f, 7000.0f });
    // Width 1 matters: a narrower setting would blend the second channel into the first and the
    // outputs could not match.
    auto stereo = makeReverb ({ 0.7f, 1.0f, 0.4f, 5.0f, 1.0f, 150.0f, 7000.0f });

    auto m = input;
    processMono (mono, m);

    for (size_t k = 8; k < 16; ++k)
        EXPECT_TRUE (std::all_of (mono.combs[k].buffer.begin(), mono.combs[k].buffer.end(), [] (float s) { return s == 0.0f; }));

    auto l = input, r = noise (5000, 4);
    float* channels[] = { l.data(), r.data() };
    stereo.process (channels, 2, 5000);

    for (size_t i = 0; i < m.size(); ++i)
        ASSERT_NEAR (m[i], l[i], 1.0e-6f) << i;
}

TEST (BandReverb, NoChannelAdvancesThePreDelayAndTheMix)
{
    auto reverb = makeReverb ({});
    // The ramp from 1 to 0 outlasts these 700 samples, about 15 ms, so the mix is still moving
    // afterwards. With no channels the pointer array may be null.
    reverb.setMix (0.0f, false);
    reverb.process (nullptr, 0, 700);
    EXPECT_EQ (reverb.preDelayWrite, 700);
    EXPECT_TRUE (reverb.mix.isSmoothing());
}

TEST (BandReverb, ResetEmptiesTheTail)
{
    auto reverb = makeReverb ({ 1.0f, 20.0f });
    auto loud = noise (4000);
    processMono (reverb, loud);
    reverb.reset();

    // More than ten trips round comb 0, which is 1944 samples long here. With a 20 second decay,
    // anything left in the lines would show.
    std::vector<float> silence (20000, 0.0f);
    processMono (reverb, silence);
    EXPECT_TRUE (std::all_of (silence.begin(), silence.end(), [] (float s) { return s == 0.0f; }));
}

TEST (BandReverb, SplitCallsMatchOneCallWhateverTheBlockCapacity)
{
    const auto left = noise (7000, 5), right = noise (7000, 6);
    const ReverbSettings settings { 0.8f, 3.0f, 0.5f, 12.0f, 0.6f, 200.0f, 6000.0f };

    auto whole = makeReverb (settings, kRate, 8192);
    auto l1 = left, r1 = right;
    whole.setMix (0.7f, false);
    float* wholeChannels[] = { l1.data(), r1.data() };
    whole.process (wholeChannels, 2, 7000);

    auto split = makeReverb (settings, kRate, 64);
    auto l2 = left, r2 = right;
    split.setMix (0.7f, false);

    // Sizes run 1, 8, 57, 99, 92 and stay between 1 and 301, so some calls fit the capacity of 64
    // and others exceed it. The mix ramp crosses these borders too, so it must advance per sample
    // and not per call.
    for (int start = 0, size = 1; start < 7000; start += size, size = size * 7 % 301 + 1)
    {
        float* channels[] = { l2.data() + start, r2.data() + start };
        split.process (channels, 2, std::min (size, 7000 - start));
    }

    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
}

TEST (BandReverb, PairedCallMatchesTwoCalls)
{
    // A band with its spread feed, in every channel layout the routing uses and across mix ramps and
    // blocks longer than the sub-block.
    const auto left = noise (6000, 7), right = noise (6000, 8), feed = noise (6000, 9);
    const ReverbSettings settings { 0.7f, 4.0f, 0.3f, 20.0f, 0.4f, 150.0f, 8000.0f };
    auto pairedBand = makeReverb (settings, kRate, 256), pairedFeed = makeReverb (settings, kRate, 256);
    // Copied before any audio runs, so both sides start from equal state and settings.
    auto band = pairedBand, spread = pairedFeed;
    auto l1 = left, r1 = right, f1 = feed, l2 = left, r2 = right, f2 = feed;
    const int layouts[][2] = { { 2, 1 }, { 0, 1 }, { 2, 0 }, { 1, 1 } };

    for (int start = 0, call = 0; start < 6000; ++call)
    {
        // Each fifth call has 700 samples, beyond the capacity of 256; the others have 1 to 223.
        // The last one is trimmed to end at 6000.
        const int n = std::min (6000 - start, call % 5 == 4 ? 700 : 37 * (call % 7) + 1);
        const auto layout = layouts[call % 4];

        // Calls 3 and 15 ramp to 0 and calls 9 and 21 back to 0.8, applied alike to all four
        // reverbs. A layout of 0 channels still has to advance a reverb, or later calls would no
        // longer match.
        if (call % 6 == 3)
            for (auto* reverb : { &pairedBand, &band, &pairedFeed, &spread })
                reverb->setMix (call % 12 == 3 ? 0.0f : 0.8f, false);

        float* pairedBandChannels[] = { l1.data() + start, r1.data() + start };
        float* pairedFeedChannels[] = { f1.data() + start };
        BandReverb::processPair (pairedBand, pairedBandChannels, layout[0], pairedFeed, pairedFeedChannels, layout[1], n);

        float* bandChannels[] = { l2.data() + start, r2.data() + start };
        float* feedChannels[] = { f2.data() + start };
        band.process (bandChannels, layout[0], n);
        spread.process (feedChannels, layout[1], n);
        start += n;
    }

    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
    EXPECT_EQ (f1, f2);
}
