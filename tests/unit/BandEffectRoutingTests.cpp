/*
 * Checks how the crusher, chorus and reverb of each band are placed, switched and mixed, then how
 * the effects behave at their limits. The RoutingFixture tests set parameters, let handOver
 * deliver them, write noise straight into the band buffers and call the pre or post stage
 * themselves. The post stage changes the band buffers and also sets one feed pointer per band,
 * null where no post effect is active. Later tests run whole renders through a Harness and compare
 * them bit for bit, or drive the three effects directly without a processor.
 */
#include <gtest/gtest.h>

#include "unit/EngineTestSupport.h"

#include <cmath>
#include <complex>
#include <set>

using namespace enginetest;

namespace
{
    // At this rate the 30 ms mix ramps last 1440 samples, several times kBlock.
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;

    // These tables are indexed by effect kind, so their order must match the crush, chorus and
    // reverb constants. The first four hold per-band parameters that go through
    // bandFxParameterIndex; the last two are indices for the whole plug-in and are used directly.
    constexpr int kFxMix[] = { crushMix, chorusMix, reverbMix };
    constexpr int kFxOn[] = { crushOn, chorusOn, reverbOn };
    constexpr int kFxPosition[] = { crushPosition, chorusPosition, reverbPosition };
    constexpr int kFxTarget[] = { crushTarget, chorusTarget, reverbTarget };
    constexpr int kFxAmount[] = { kCrushAmount, kChorusAmount, kReverbAmount };
    constexpr int kFxAllOn[] = { kCrushAllOn, kChorusAllOn, kReverbAllOn };

    /** A prepared processor whose band effects are driven directly, one chunk at a time. */
    struct RoutingFixture : ::testing::Test
    {
        void SetUp() override
        {
            harness.prepare (kRate, kBlock);

            // With an all-on switch at 0 the effective mix is 0, so the effects would do nothing
            // in the tests that follow.
            for (int kind = 0; kind < kNumBandFxKinds; ++kind)
                harness.set (kFxAllOn[kind], 1.0f);
        }

        VorlithAudioProcessor& processor() { return *harness.processor; }

        /** A one-bit crush that leaves only -1, 0 and +1, on the given band. */
        void setUpCrush (int band, int position, int target)
        {
            // crushOn is not set, so the tests count on it being on by default. With one bit and
            // no downsampling each sample can be judged alone.
            harness.set (bandFxParameterIndex (band, crushBits), 1.0f);
            harness.set (bandFxParameterIndex (band, crushDownsample), 1.0f);
            harness.set (bandFxParameterIndex (band, crushMix), 1.0f);
            harness.set (bandFxParameterIndex (band, crushPosition), (float) position);
            harness.set (bandFxParameterIndex (band, crushTarget), (float) target);
            handOver();
        }

        /** Delivers the parameters and snaps the ramps, as the first block after a prepare does. */
        void handOver()
        {
            processor().prepareToPlay (kRate, kBlock);
            // Silence keeps delay lines and tails empty, so later results come only from what the
            // test loads.
            juce::AudioBuffer<float> silence (2, 16);
            silence.clear();
            juce::MidiBuffer midi;
            processor().processBlock (silence, midi);
        }

        /** Loads the band with loud noise (beyond the clip) and returns a copy. */
        juce::AudioBuffer<float> loadBand (int band, int numChannels, int n = kBlock)
        {
            // The seed depends on the band, so bands differ from each other but repeat from call
            // to call.
            auto input = noise (numChannels, n, 1.5f, 7 + band);
            // Writing into the band buffers skips the band split, so the stage under test sees
            // exactly the samples that the returned copy holds.
            for (int ch = 0; ch < numChannels; ++ch)
                processor().bandBuffers[(size_t) band].copyFrom (ch, 0, input, ch, 0, n);
            return input;
        }

        bool bandEquals (int band, const juce::AudioBuffer<float>& expected)
        {
            // Compares the bits, so even a zero with a changed sign counts as a difference.
            // Channels and length are taken from expected.
            for (int ch = 0; ch < expected.getNumChannels(); ++ch)
                if (std::memcmp (processor().bandBuffers[(size_t) band].getReadPointer (ch), expected.getReadPointer (ch),
                                 sizeof (float) * (size_t) expected.getNumSamples()) != 0)
                    return false;
            return true;
        }

        static bool onlyCrushLevels (const float* samples, int n)
        {
            // Untouched noise would practically never hit these three values throughout, so a true
            // result means the samples were crushed.
            for (int i = 0; i < n; ++i)
                if (samples[i] != -1.0f && samples[i] != 0.0f && samples[i] != 1.0f)
                    return false;
            return true;
        }

        bool bandCrushed (int band, int numChannels)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                if (! onlyCrushLevels (processor().bandBuffers[(size_t) band].getReadPointer (ch), kBlock))
                    return false;
            return true;
        }

        Harness harness;
    };
}

TEST_F (RoutingFixture, PostTargetsDecideWhatIsCrushed)
{
    struct Case { int target; bool bandCrushed; bool feedCrushed; };
    const Case cases[] = { { fxSource, true, false }, { fxSpread, false, true }, { fxAll, true, true } };
    const int band = 2;

    for (const auto& c : cases)
    {
        setUpCrush (band, fxPost, c.target);
        const auto input = loadBand (band, 2);

        // Starts with null pointers, so a feed that is present afterwards was set by the call.
        const float* feeds[kNumBands] = {};
        processor().processBandFxPost (2, kBlock, feeds);

        ASSERT_NE (feeds[band], nullptr);
        // Band 0 has no active effect, so it must not get a feed.
        EXPECT_EQ (feeds[0], nullptr);
        EXPECT_EQ (bandCrushed (band, 2), c.bandCrushed) << c.target;
        // Where the target leaves the band out, its samples must be identical to the input, not
        // merely uncrushed.
        EXPECT_EQ (bandEquals (band, input), ! c.bandCrushed) << c.target;

        // The feed is the band's mid as it left the saturation, before the band's own effects.
        bool feedIsPlainMid = true;
        // Multiplying by 0.5 is exact here, so the feed can be compared with == against the mid of
        // the loaded input.
        for (int i = 0; i < kBlock; ++i)
            feedIsPlainMid = feedIsPlainMid && feeds[band][i] == (input.getSample (0, i) + input.getSample (1, i)) * 0.5f;

        EXPECT_EQ (onlyCrushLevels (feeds[band], kBlock), c.feedCrushed) << c.target;
        // With fxSource the band is crushed yet the feed stays plain, which shows that the feed is
        // not taken from the crushed band.
        EXPECT_EQ (feedIsPlainMid, ! c.feedCrushed) << c.target;
    }
}

TEST_F (RoutingFixture, PreRunsOnTheWholeBandBeforeTheSaturationWhateverTheTarget)
{
    const int band = 1;

    for (int target : { fxSource, fxSpread, fxAll })
    {
        setUpCrush (band, fxPre, target);

        const auto input = loadBand (band, 2);
        const float* feeds[kNumBands] = {};
        // The post stage runs first, while the band still holds the raw input, to prove that a pre
        // effect is ignored there and yields no feed.
        processor().processBandFxPost (2, kBlock, feeds);
        EXPECT_TRUE (bandEquals (band, input));
        EXPECT_EQ (feeds[band], nullptr);

        processor().processBandFxPre (2, kBlock);
        // The target only divides work between band and feed after the saturation; before it the
        // whole band is crushed for each target.
        EXPECT_TRUE (bandCrushed (band, 2)) << target;
    }
}

TEST_F (RoutingFixture, MonoPostIgnoresTheTarget)
{
    const int band = 3;

    for (int target : { fxSource, fxSpread, fxAll })
    {
        setUpCrush (band, fxPost, target);
        loadBand (band, 1);
        // The mono call takes no feeds, so there is nothing to divide and even fxSpread has to
        // crush the band.
        processor().processBandFxPostMono (kBlock);
        EXPECT_TRUE (bandCrushed (band, 1)) << target;
    }
}

TEST_F (RoutingFixture, InactivePostEffectsLeaveTheBandAndGiveNoFeed)
{
    const int band = 0;
    // Two ways of being inactive are set up: a chorus with zero mix, and a reverb with a mix of
    // 0.6 whose switch is off.
    harness.set (bandFxParameterIndex (band, chorusMix), 0.0f);
    harness.set (bandFxParameterIndex (band, reverbMix), 0.6f);
    harness.set (bandFxParameterIndex (band, reverbOn), 0.0f);
    handOver();

    const auto input = loadBand (band, 2);
    // The pointers start out non-null, so the test fails unless the call itself clears the feed of
    // each inactive band.
    const float* feeds[kNumBands] = { input.getReadPointer (0), input.getReadPointer (0), input.getReadPointer (0), input.getReadPointer (0) };
    processor().processBandFxPost (2, kBlock, feeds);

    for (auto* feed : feeds)
        EXPECT_EQ (feed, nullptr);

    EXPECT_TRUE (bandEquals (band, input));
}

TEST_F (RoutingFixture, EffectiveMixIsBandMixTimesAmountWhenBothSwitchesAreOn)
{
    struct Case { float mix, amount; bool on, allOn; float expected; };
    // The first row gives 0.5 * 0.6 = 0.3; switching off either the band or the all-on switch
    // makes it 0, as does an amount of 0.
    const Case cases[] = {
        { 0.5f, 0.6f, true, true, 0.3f },
        { 0.5f, 0.6f, false, true, 0.0f },
        { 0.5f, 0.6f, true, false, 0.0f },
        { 0.8f, 1.0f, true, true, 0.8f },
        { 0.8f, 0.0f, true, true, 0.0f },
    };

    for (int kind = 0; kind < kNumBandFxKinds; ++kind)
    {
        for (const auto& c : cases)
        {
            // Each kind uses another band, so a mix sent to the wrong band is more likely to show.
            const int band = (kind + 1) % kNumBands;
            harness.set (bandFxParameterIndex (band, kFxMix[kind]), c.mix);
            harness.set (bandFxParameterIndex (band, kFxOn[kind]), c.on ? 1.0f : 0.0f);
            harness.set (kFxAmount[kind], c.amount);
            harness.set (kFxAllOn[kind], c.allOn ? 1.0f : 0.0f);
            handOver();

            // The arrays hold a second instance for each band, kNumBands further on, and both must
            // receive the same mix.
            for (int instance : { band, band + kNumBands })
            {
                // Reads the target and not the current value, so the result does not depend on how
                // far a ramp has run.
                const float target = kind == crush  ? processor().crushers[(size_t) instance].mix.getTargetValue()
                                   : kind == chorus ? processor().choruses[(size_t) instance].mix.getTargetValue()
                                                    : processor().reverbs[(size_t) instance].mix.getTargetValue();
                EXPECT_NEAR (target, c.expected, 1.0e-6f) << "kind " << kind << " instance " << instance;
            }

            EXPECT_EQ (processor().isBandFxActive (band, kind), c.expected > 0.0f);
        }
    }
}

TEST_F (RoutingFixture, AllOnOffRampsEveryBandOutThenStopsThePostEffects)
{
    for (int band = 0; band < kNumBands; ++band)
        harness.set (bandFxParameterIndex (band, reverbMix), 0.5f);

    handOver();

    // handOver is not called after this change, because it would snap the mix to 0 and there would
    // be no ramp to observe.
    harness.set (kReverbAllOn, 0.0f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    processor().processBlock (block, midi);   // 10 ms of the 30 ms ramp

    for (int band = 0; band < kNumBands; ++band)
    {
        // After 480 of 1440 samples the effect must still count as active; stopping it now would
        // cut the fade short with a jump.
        EXPECT_TRUE (processor().reverbs[(size_t) band].mix.isSmoothing());
        EXPECT_TRUE (processor().isBandFxActive (band, reverb));
    }

    // Together with the first block this makes 1480 samples, just past the end of the ramp.
    juce::AudioBuffer<float> rest (2, 1000);
    rest.clear();
    processor().processBlock (rest, midi);

    for (int band = 0; band < kNumBands; ++band)
    {
        EXPECT_FALSE (processor().isBandFxActive (band, reverb));
        EXPECT_EQ (processor().reverbs[(size_t) band].mix.getCurrentValue(), 0.0f);
    }
}

TEST_F (RoutingFixture, NewPositionOrTargetEmptiesTheEffectButTheSameValueDoesNot)
{
    const int band = 1;
    harness.set (bandFxParameterIndex (band, reverbMix), 1.0f);
    harness.set (bandFxParameterIndex (band, reverbLength), 10.0f);
    // With fxAll both the band and the feed carry a reverb tail, so the peak measured below covers
    // both instances.
    harness.set (bandFxParameterIndex (band, reverbTarget), (float) fxAll);
    handOver();

    // Fills the reverb with one block of noise, applies the parameter, then feeds silence and
    // returns the highest level seen. Whatever still sounds must come from inside the reverb, so 0
    // means the change emptied it.
    const auto tailAfter = [this, band] (int parameter, float value)
    {
        loadBand (band, 2);
        const float* feeds[kNumBands] = {};
        processor().processBandFxPost (2, kBlock, feeds);

        processor().applyParameter (bandFxParameterIndex (band, parameter), value);

        float peak = 0.0f;
        // 20 blocks are 5120 samples, about 107 ms of silence in which a tail can show itself.
        for (int block = 0; block < 20; ++block)
        {
            processor().bandBuffers[(size_t) band].clear();
            processor().processBandFxPost (2, kBlock, feeds);
            // The maximum and the negated minimum together give the absolute peak of the feed.
            peak = std::max ({ peak, processor().bandBuffers[(size_t) band].getMagnitude (0, kBlock),
                               juce::FloatVectorOperations::findMaximum (feeds[band], kBlock),
                               -juce::FloatVectorOperations::findMinimum (feeds[band], kBlock) });
        }
        return peak;
    };

    // Puts the reverb in the post stage first, so that the later call with fxPost really repeats
    // the current position.
    processor().applyParameter (bandFxParameterIndex (band, reverbPosition), (float) fxPost);
    EXPECT_GT (tailAfter (reverbTarget, (float) fxAll), 1.0e-3f);
    // Exactly 0 is required: a new target has to clear the state and not just let it fade.
    EXPECT_EQ (tailAfter (reverbTarget, (float) fxSource), 0.0f);
    // The target has changed by now, but the position is the same, so the freshly loaded tail must
    // survive.
    EXPECT_GT (tailAfter (reverbPosition, (float) fxPost), 1.0e-3f);
}

TEST_F (RoutingFixture, ResetBandFxSilencesEveryTail)
{
    for (int band = 0; band < kNumBands; ++band)
    {
        harness.set (bandFxParameterIndex (band, chorusMix), 1.0f);
        // Strong feedback keeps the chorus sounding long after its input, so a reset that missed
        // its delay line would be heard.
        harness.set (bandFxParameterIndex (band, chorusFeedback), 0.9f);
        harness.set (bandFxParameterIndex (band, reverbMix), 1.0f);
        harness.set (bandFxParameterIndex (band, reverbTarget), (float) fxAll);
    }

    handOver();
    const float* feeds[kNumBands] = {};

    for (int band = 0; band < kNumBands; ++band)
        loadBand (band, 2);

    processor().processBandFxPost (2, kBlock, feeds);
    processor().resetBandFx();

    // The buffers still hold loud audio, so they are cleared here; anything heard in the next call
    // can only be state left in an effect.
    for (int band = 0; band < kNumBands; ++band)
        processor().bandBuffers[(size_t) band].clear();

    processor().processBandFxPost (2, kBlock, feeds);

    for (int band = 0; band < kNumBands; ++band)
    {
        EXPECT_EQ (processor().bandBuffers[(size_t) band].getMagnitude (0, kBlock), 0.0f);
        // The effects stay active after the reset, so the feed must still be there, only silent.
        ASSERT_NE (feeds[band], nullptr);
        EXPECT_EQ (juce::FloatVectorOperations::findMinAndMax (feeds[band], kBlock), juce::Range<float> (0.0f, 0.0f));
    }
}

//==============================================================================
// Through the whole processor: an effect that is switched off or mixed out leaves the output bit for bit.

TEST (BandEffectOutput, OffOrMixedOutEffectsAreBitIdenticalToNone)
{
    // Each render uses a fresh harness and the same noise, so two outputs can differ only through
    // the settings. These are set before prepare, so that the first block starts on them without
    // ramping from other values.
    const auto render = [] (const std::vector<std::pair<int, float>>& settings, int numChannels)
    {
        Harness harness (numChannels);

        for (const auto& [index, value] : settings)
            harness.set (index, value);

        harness.prepare (kRate, kBlock);
        return harness.run (noise (numChannels, 4096, 0.5f, 3), kBlock);
    };

    for (int numChannels : { 1, 2 })
    {
        const auto reference = render ({}, numChannels);

        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
        {
            for (int position : { fxPre, fxPost })
            {
                const int band = 0;   // the lowest band carries signal whatever the split
                // Turns on everything except what the caller passes, so the mix, switch or amount
                // under test is the one thing that can silence the effect.
                const auto base = [&] (std::vector<std::pair<int, float>> extra)
                {
                    extra.push_back ({ kFxAllOn[kind], 1.0f });
                    extra.push_back ({ bandFxParameterIndex (band, kFxPosition[kind]), (float) position });
                    extra.push_back ({ bandFxParameterIndex (band, kFxTarget[kind]), (float) fxAll });
                    return extra;
                };

                const int mix = bandFxParameterIndex (band, kFxMix[kind]);
                const int on = bandFxParameterIndex (band, kFxOn[kind]);

                // A result of -1 stands for no difference at all.
                EXPECT_EQ (firstDifference (render (base ({ { mix, 0.0f } }), numChannels), reference), -1)
                    << "mix 0, kind " << kind << " position " << position << " channels " << numChannels;
                EXPECT_EQ (firstDifference (render (base ({ { mix, 0.8f }, { on, 0.0f } }), numChannels), reference), -1)
                    << "on off, kind " << kind << " position " << position << " channels " << numChannels;
                EXPECT_EQ (firstDifference (render (base ({ { mix, 0.8f }, { kFxAmount[kind], 0.0f } }), numChannels), reference), -1)
                    << "amount 0, kind " << kind << " position " << position << " channels " << numChannels;
                // The counter-check: at a mix of 0.8 the output has to change, otherwise the three
                // matches above would prove nothing.
                EXPECT_NE (firstDifference (render (base ({ { mix, 0.8f } }), numChannels), reference), -1)
                    << "audible, kind " << kind << " position " << position << " channels " << numChannels;
            }
        }
    }
}

//==============================================================================
// The effects alone, at the edges of what the host and the parameters can give.

TEST (BandEffectEdges, ExtremeRatesSettingsAndBlockSizesStayFinite)
{
    for (double rate : { 8000.0, 22050.0, 384000.0 })
    {
        BandCrusher crusher;
        crusher.prepare (rate);
        crusher.setBits (1.0f);
        crusher.setDownsample (40.0f);
        crusher.setDrive (50.0f);
        crusher.setFollowSteps (true);
        // Without the snap each mix ramps up during the signal, so the crossfade is covered as
        // well as the fully wet state.
        crusher.setMix (1.0f, false);

        BandChorus chorus;
        chorus.prepare (rate);
        chorus.setDelay (1.0f);
        chorus.setDepth (1.0f);
        chorus.setRate (20.0f);
        chorus.setFeedback (0.9f);
        chorus.setVoices (3.0f);
        chorus.setMix (1.0f, false);

        BandReverb reverb;
        // 4096 is also the largest block size used in the loop below.
        reverb.prepare (rate, 4096);
        reverb.setSize (1.0f);
        reverb.setLength (20.0f);
        reverb.setPreDelay (100.0f);
        reverb.setHighPass (2000.0f);
        reverb.setLowPass (20000.0f);
        reverb.setMix (1.0f, false);

        // One second of noise at ten times full scale.
        auto signal = noise (2, (int) rate, 10.0f, 5);
        int start = 0;

        // Each block size takes its share of the signal in turn.
        for (int size : { 0, 1, 7, 4096, 1, 333 })
        {
            // The five non-zero sizes each advance by at least a fifth, so together they reach the
            // end of the signal.
            const int end = std::min (signal.getNumSamples(), start + signal.getNumSamples() / 5);

            // The body has to run once before the test so that the zero-length block is really
            // passed to the effects; the size > 0 condition then ends that round, which could
            // never advance.
            do
            {
                if (start >= signal.getNumSamples())
                    break;

                const int n = std::min (size, signal.getNumSamples() - start);
                float* channels[] = { signal.getWritePointer (0, start), signal.getWritePointer (1, start) };
                // The effects run in series on the same memory, so each one also gets the extremes
                // produced by the one before.
                crusher.process (channels, 2, n);
                chorus.process (channels, 2, n);
                reverb.process (channels, 2, n);
                start += n;
            }
            while (size > 0 && start < end);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << rate << " " << i;
    }
}

TEST (BandEffectEdges, ResetRecoversFromNonFiniteInput)
{
    BandChorus chorus;
    chorus.prepare (kRate);
    // With feedback a non-finite sample in the delay line is written back again and again, so it
    // would not die out by itself.
    chorus.setFeedback (0.9f);
    chorus.setMix (1.0f, true);

    BandReverb reverb;
    reverb.prepare (kRate, 512);
    reverb.setMix (1.0f, true);

    BandCrusher crusher;
    crusher.prepare (kRate);
    crusher.setMix (1.0f, true);

    auto poisoned = noise (2, 512, 0.5f, 9);
    // Each channel gets its own kind of bad value, NaN on the first and infinity on the second.
    poisoned.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 200, std::numeric_limits<float>::infinity());
    chorus.process (poisoned.getArrayOfWritePointers(), 2, 512);
    reverb.process (poisoned.getArrayOfWritePointers(), 2, 512);
    crusher.process (poisoned.getArrayOfWritePointers(), 2, 512);

    // Each effect is reset, since the poisoned signal ran through all three in turn.
    chorus.reset();
    reverb.reset();
    crusher.reset();

    // One second of clean noise gives any leftover in a delay line or held value time to reach the
    // output.
    auto clean = noise (2, 48000, 0.5f, 10);
    chorus.process (clean.getArrayOfWritePointers(), 2, 48000);
    reverb.process (clean.getArrayOfWritePointers(), 2, 48000);
    crusher.process (clean.getArrayOfWritePointers(), 2, 48000);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < clean.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (clean.getSample (ch, i))) << i;
}

//==============================================================================
// A crushing band counts as active for the tight filters, as a distorting one does.

TEST (BandEffectOutput, CrushingBandGetsItsTightHighPass)
{
    // Band 2 spans 500 Hz to 2 kHz; a held, coarse crush of a 1003 Hz tone folds products far below it.
    const auto lowEnergy = [] (bool tightOn)
    {
        Harness harness;
        // The second band, index 1, lies between the entries 500 and 2000.
        const float splits[] = { 25.0f, 500.0f, 2000.0f, 8000.0f, 22000.0f };
        for (int s = 0; s < kNumSplits; ++s)
            harness.set (kFreq1 + s, splits[s]);

        harness.set (kDistortionType, 0.0f);
        // With only this band heard, low-frequency energy in the output comes from the crush and
        // not from the bands below.
        harness.set (kBandSolo1 + 1, 1.0f);
        harness.set (kCrushAllOn, 1.0f);
        harness.set (bandFxParameterIndex (1, crushMix), 1.0f);
        harness.set (bandFxParameterIndex (1, crushBits), 4.0f);
        // A new value every 16 samples gives 3000 values a second. The third harmonic of the tone,
        // 3009 Hz, then folds down to 9 Hz, well inside the range measured below.
        harness.set (bandFxParameterIndex (1, crushDownsample), 16.0f);
        harness.set (bandFxParameterIndex (1, crushDownsampleMode), 1.0f);
        harness.set (kTightHpOn, tightOn ? 1.0f : 0.0f);
        harness.prepare (kRate, kBlock);

        // The first 9600 samples are left out so that filters can settle. Exactly one second is
        // then analysed, in which each whole-number frequency completes full cycles, so the 1003
        // Hz tone does not leak into the low bins.
        const int settle = (int) (0.2 * kRate), length = (int) kRate;
        const auto output = harness.run (sine (2, settle + length, 1003.0, kRate, 0.5f), kBlock);

        double energy = 0.0;
        for (int f = 5; f <= 250; ++f)
        {
            std::complex<double> sum;
            // Correlates the output with a rotating phasor at f, which gives one bin of a Fourier
            // transform.
            for (int i = 0; i < length; ++i)
                sum += (double) output.getSample (0, settle + i) * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f * i / kRate);
            // Adds the squared magnitude without scaling, which is enough because only the ratio
            // of two runs is used.
            energy += std::norm (sum);
        }
        return energy;
    };

    const double withoutTight = lowEnergy (false);
    // Makes sure there are low products to remove; with silence the comparison below would have no
    // meaning.
    EXPECT_GT (withoutTight, 0.0);
    // A tenth of the energy is a drop of 10 dB, which is expected only if the crushing band counts
    // as active and gets its high-pass.
    EXPECT_LT (lowEnergy (true), 0.1 * withoutTight);
}
