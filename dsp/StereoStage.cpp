/*
 * Shapes the stereo image of four bands in place and gives the dry signal the same phase or delay,
 * so that the sum of both stays aligned. For each chunk, processBands scales and filters the side
 * signal, fades left and right towards a phase-shifted form and adds a quadrature spread with
 * opposite signs. It also leaves the start, target and idle flag of that fade in the dry members,
 * and processDryStereo replays them, so it has to follow processBands on the same chunk. In high
 * quality an FIR makes the spread, and delay lines hold the other paths back by the same length.
 * The setters, reset and the process calls share plain unlocked members and must not overlap
 * across threads.
 */
#include "dsp/StereoStage.h"

#include <cfloat>
#include <cmath>

#include <emmintrin.h>

namespace
{
    constexpr double kPi = 3.141592653589793;

    // Transposed direct form II with two state values. The order matters: y needs the old s1, and
    // the new s1 needs the old s2, so s2 is written last. Default coefficients (b0 = 1, the rest
    // 0) pass x through unchanged.
    inline double runSection (const StereoStage::Coefficients& c, StereoStage::SectionState& s, double x) noexcept
    {
        const double y = c.b0 * x + s.s1;
        s.s1 = c.b1 * x - c.a1 * y + s.s2;
        s.s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    /** The left and the right channel's section side by side, each lane exactly as runSection. */
    struct SectionPair
    {
        __m128d s1, s2;

        // _mm_set_pd takes the high lane first, so the left channel sits in the low lane and the
        // right in the high one. store and blendTowardsAllPass rely on that layout.
        explicit SectionPair (const std::array<StereoStage::SectionState, 2>& states) noexcept
            : s1 (_mm_set_pd (states[1].s1, states[0].s1)), s2 (_mm_set_pd (states[1].s2, states[0].s2))
        {
        }

        // The lanes are working copies. Without this call after the sample loop, the next chunk
        // would start from the old filter history and click.
        void store (std::array<StereoStage::SectionState, 2>& states) const noexcept
        {
            _mm_storel_pd (&states[0].s1, s1);
            _mm_storeh_pd (&states[1].s1, s1);
            _mm_storel_pd (&states[0].s2, s2);
            _mm_storeh_pd (&states[1].s2, s2);
        }

        __m128d process (const StereoStage::Coefficients& c, __m128d x) noexcept
        {
            const __m128d y = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (c.b0), x), s1);
            s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (_mm_set1_pd (c.b1), x), _mm_mul_pd (_mm_set1_pd (c.a1), y)), s2);
            s2 = _mm_sub_pd (_mm_mul_pd (_mm_set1_pd (c.b2), x), _mm_mul_pd (_mm_set1_pd (c.a2), y));
            return y;
        }
    };

    /** The left and the right channel's delayed first chain side by side, each lane exactly as
        HilbertBranch::process. */
    struct HilbertPair
    {
        __m128d x1[4], x2[4], y1[4], y2[4], stored;

        explicit HilbertPair (const std::array<StereoStage::HilbertBranch, 2>& branches) noexcept
        {
            const auto& l = branches[0];
            const auto& r = branches[1];
            for (int k = 0; k < 4; ++k)
            {
                x1[k] = _mm_set_pd (r.x1[k], l.x1[k]);
                x2[k] = _mm_set_pd (r.x2[k], l.x2[k]);
                y1[k] = _mm_set_pd (r.y1[k], l.y1[k]);
                y2[k] = _mm_set_pd (r.y2[k], l.y2[k]);
            }
            stored = _mm_set_pd (r.stored, l.stored);
        }

        void store (std::array<StereoStage::HilbertBranch, 2>& branches) const noexcept
        {
            auto& l = branches[0];
            auto& r = branches[1];
            for (int k = 0; k < 4; ++k)
            {
                _mm_storel_pd (&l.x1[k], x1[k]);  _mm_storeh_pd (&r.x1[k], x1[k]);
                _mm_storel_pd (&l.x2[k], x2[k]);  _mm_storeh_pd (&r.x2[k], x2[k]);
                _mm_storel_pd (&l.y1[k], y1[k]);  _mm_storeh_pd (&r.y1[k], y1[k]);
                _mm_storel_pd (&l.y2[k], y2[k]);  _mm_storeh_pd (&r.y2[k], y2[k]);
            }
            _mm_storel_pd (&l.stored, stored);
            _mm_storeh_pd (&r.stored, stored);
        }

        // Each section recurses on its values from two samples back, so x2 and y2 have to be read
        // for y before the histories shift. The output of one section is the input of the next.
        __m128d processDelayed (__m128d x, const double (&a)[4]) noexcept
        {
            for (int k = 0; k < 4; ++k)
            {
                const __m128d y = _mm_sub_pd (_mm_mul_pd (_mm_set1_pd (a[k]), _mm_add_pd (x, y2[k])), x2[k]);
                x2[k] = x1[k];
                x1[k] = x;
                y2[k] = y1[k];
                y1[k] = y;
                x = y;
            }

            const __m128d previous = stored;
            stored = x;
            return previous;
        }
    };

    /** Left and right faded by a towards their phase-compensated form: through the delayed first
        chains (skipped in high quality, where the delay lines already align them) and the all-pass. */
    inline void blendTowardsAllPass (HilbertPair& branches, SectionPair& allPass, const StereoStage::Coefficients& allPassCoefficients,
                                     const double (&hilbertA)[4], bool hq, double a, double& left, double& right) noexcept
    {
        // The filters run whatever a is, so their state is already settled when the fade moves.
        // With a = 0 the result is the direct signal, with a = 1 the shifted one, and with a =
        // 0.25 direct plus a quarter of the difference.
        const __m128d direct = _mm_set_pd (right, left);
        const __m128d shifted = allPass.process (allPassCoefficients, hq ? direct : branches.processDelayed (direct, hilbertA));
        const __m128d blended = _mm_add_pd (direct, _mm_mul_pd (_mm_sub_pd (shifted, direct), _mm_set1_pd (a)));
        left = _mm_cvtsd_f64 (blended);
        right = _mm_cvtsd_f64 (_mm_unpackhi_pd (blended, blended));
    }

    // Clamping makes the value land exactly on the target: from 0.9 towards 1.0 with step 0.25
    // gives min (1.15, 1.0) = 1.0. processBands depends on this, since it compares the ramps with
    // 0.0 exactly to detect idle.
    inline double moveToward (double value, double target, double step) noexcept
    {
        return target > value ? std::min (value + step, target) : std::max (value - step, target);
    }

    // Bilinear second-order high-pass, returned in the member order b0, b1, b2, a1, a2. The b
    // values sum to zero, so DC is blocked, and the gain at half the rate is 1. For frequency =
    // rate / 4 and q = 0.7071, k is 1, n about 0.2929, a1 is 0 and a2 about 0.1716. The frequency
    // must stay below rate / 2, where the tangent has its pole.
    StereoStage::Coefficients highPassSection (double frequency, double q, double rate) noexcept
    {
        const double k = std::tan (kPi * frequency / rate);
        const double n = 1.0 / (1.0 + k / q + k * k);
        return { n, -2.0 * n, n, 2.0 * (k * k - 1.0) * n, (1.0 - k / q + k * k) * n };
    }

    // The FLT_MIN test covers values at or next to zero, where the relative tolerance shrinks to
    // nothing. Setters use this to skip a redesign when the value has not really changed.
    bool approximatelyEqual (float a, float b) noexcept
    {
        const float difference = std::abs (a - b);
        return difference <= FLT_MIN || difference <= FLT_EPSILON * std::max (std::abs (a), std::abs (b));
    }

    bool approximatelyEqual (double a, double b) noexcept
    {
        const double difference = std::abs (a - b);
        return difference <= DBL_MIN || difference <= DBL_EPSILON * std::max (std::abs (a), std::abs (b));
    }

    // Gives 256 for 223, and 1 for n of 1 or less. DelayLine needs a power of two because it wraps
    // its index with a bit mask.
    int nextPowerOfTwo (int n) noexcept
    {
        int size = 1;
        while (size < n)
            size <<= 1;
        return size;
    }
}

//==============================================================================
double StereoStage::HilbertBranch::process (double x, const double (&a)[4], bool delayed) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        // Must read x2 and y2 before the shifts below. HilbertPair::processDelayed repeats this
        // arithmetic for two channels, so a change here has to be made there too.
        const double y = a[k] * (x + y2[k]) - x2[k];
        x2[k] = x1[k];
        x1[k] = x;
        y2[k] = y1[k];
        y1[k] = y;
        x = y;
    }

    if (! delayed)
        return x;

    // Returns the chain's output of the previous call. This one-sample delay belongs to the first
    // chain; the 90 degree relation to the second chain holds only with it.
    const double previous = stored;
    stored = x;
    return previous;
}

// Allocates and discards the history, so it belongs in preparation and not in the audio path. The
// vector holds twice the ring length, because each sample is stored in both halves: a request for
// 223 gives a ring of 256 and 512 doubles.
void StereoStage::DelayLine::setMaximumSize (int size)
{
    const int length = nextPowerOfTwo (std::max (size, 1));
    samples.assign ((size_t) (2 * length), 0.0);
    mask = length - 1;
    writeIndex = 0;
}

// Keeps the size and does not allocate, so reset can use it.
void StereoStage::DelayLine::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0);
    writeIndex = 0;
}

//==============================================================================
StereoStage::StereoStage()
{
    // Both calls are needed before any processing: the coefficients start as a pass-through, and a
    // delay line has no storage until prepare sizes it.
    updateMonoBelowFilters();
    prepare();
}

int StereoStage::hqLengthFor (double rate) noexcept
{
    // rate / 200 is exact for whole rates, so 220.5 at 44.1 kHz rounds up as it should.
    return std::max (8, (int) std::round (rate / 200.0));
}

void StereoStage::setSampleRate (double rate)
{
    // Written as a negation so that NaN is rejected along with zero and negative rates.
    if (! (rate > 0.0) || approximatelyEqual (rate, sampleRate))
        return;

    // The rate has to be stored first, because the filter design and prepare both read it. prepare
    // empties the delay lines, but only reset clears the filter states and fades that belong to
    // the old rate.
    sampleRate = rate;
    updateMonoBelowFilters();
    prepare();
    reset();
}

void StereoStage::setBandWidth (float value, int band) noexcept
{
    // 0 removes the side signal, 1 leaves it as it is. An out-of-range band is clamped and not
    // ignored, so -1 changes band 0 and 7 changes band 3.
    width[(size_t) clampBand (band)] = juce::jlimit (0.0f, 1.0f, value);
}

void StereoStage::setBandSpread (float value, int band) noexcept
{
    // Sets only the target; processBands ramps spreadCurrent towards it sample by sample, so a
    // jump in the parameter does not click.
    spreadTarget[(size_t) clampBand (band)] = juce::jlimit (0.0f, 1.0f, value);
}

void StereoStage::setMonoBelow (float value) noexcept
{
    // NaN would pass the range check below: NaN < 20 is false, and std::min returns its first
    // argument when the comparison fails.
    if (std::isnan (value))
        return;

    // The cap keeps the corner under half the rate, which highPassSection requires; at 48 kHz it
    // is 23520 Hz.
    const float f = value < 20.0f ? 20.0f : std::min (value, (float) (0.49 * sampleRate));

    if (approximatelyEqual (f, monoBelowHz))
        return;

    monoBelowHz = f;
    updateMonoBelowFilters();
}

void StereoStage::setSourceMonoBelow (float value) noexcept
{
    if (std::isnan (value))
        return;

    // Here values under 20 Hz mean off and become 0, whereas setMonoBelow raises them to 20. The
    // 20 Hz threshold is tested again in updateMonoBelowFilters and processBands, so the three
    // have to agree.
    const float f = value < 20.0f ? 0.0f : std::min (value, (float) (0.49 * sampleRate));

    if (approximatelyEqual (f, sourceMonoBelowHz))
        return;

    sourceMonoBelowHz = f;
    updateMonoBelowFilters();
}

void StereoStage::setHighQuality (bool shouldBeOn) noexcept
{
    if (shouldBeOn == isHighQuality())
        return;

    // The flag changes before the reset, which empties every delay line and filter, since the two
    // modes run different paths. prepare sizes the lines whatever the mode, so switching allocates
    // nothing.
    highQuality.store (shouldBeOn, std::memory_order_relaxed);
    reset();
}

void StereoStage::updateMonoBelowFilters() noexcept
{
    monoBelowHighPass = highPassSection (monoBelowHz, 0.7071067811865476, sampleRate);

    // An all-pass with the same poles: its numerator is the denominator reversed (a2, a1, 1). Its
    // phase equals that of two of these high-pass sections in series at this q, which is what the
    // spread passes through, so left and right stay in phase step with the spread. Changing the q
    // or the number of spread sections breaks that match.
    monoBelowAllPass = monoBelowHighPass;
    monoBelowAllPass.b0 = monoBelowHighPass.a2;
    monoBelowAllPass.b1 = monoBelowHighPass.a1;
    monoBelowAllPass.b2 = 1.0;

    if (sourceMonoBelowHz >= 20.0f)
    {
        // The two q values make the cascade a fourth-order Butterworth high-pass, so the side
        // signal fades out below the corner and the lows become mono. When the setting is off the
        // old coefficients remain, but processBands does not run them.
        sourceMonoBelowSections[0] = highPassSection (sourceMonoBelowHz, 0.5411961, sampleRate);
        sourceMonoBelowSections[1] = highPassSection (sourceMonoBelowHz, 1.30656296, sampleRate);
    }
}

void StereoStage::prepare()
{
    const int length = hqLengthFor (sampleRate);
    hqLength.store (length, std::memory_order_relaxed);

    // The ideal Hilbert response 2/(pi i) for odd i under a Blackman window centred on the delay.
    hilbertFir.resize ((size_t) (length + 1) / 2);
    for (size_t j = 0; j < hilbertFir.size(); ++j)
    {
        const double i = (double) (2 * j + 1);
        // Equals pi + pi * i / length, so the window weight is 1 at the centre and falls to 0 at i
        // = length.
        const double theta = (length + i) * 2.0 * kPi / (2.0 * length);
        hilbertFir[j] = (0.42 - 0.5 * std::cos (theta) + 0.08 * std::cos (2.0 * theta)) * 2.0 / (kPi * i);
    }

    for (size_t b = 0; b < 4; ++b)
    {
        leftDelay[b].setMaximumSize (length + 2);
        rightDelay[b].setMaximumSize (length + 2);
        // The oldest sample the FIR reads lies up to 2 * length behind the first of a block's
        // outputs, which itself is up to kFirBlock - 1 behind the newest. For length 221 that is
        // 442 + 63 = 505 samples back, and the request of 508 gives a ring of 512.
        spreadFeedDelay[b].setMaximumSize (2 * length + 2 + kFirBlock);   // a block's feed is written ahead
    }

    for (auto* line : { &monoDelay, &dryLeftDelay, &dryRightDelay, &dryMonoDelay })
        line->setMaximumSize (length + 2);
}

// Leaves the source sections alone, because processBands calls this on every idle chunk while
// those filters may still be running on the side signal.
void StereoStage::clearBandFilterStates (size_t band) noexcept
{
    auto& state = bandStates[band];
    state.spreadBranch.clear();
    state.directBranches[0].clear();
    state.directBranches[1].clear();
    state.spreadHighPass = {};
    state.allPass = {};
}

void StereoStage::resetDryPath() noexcept
{
    dryBranches[0].clear();
    dryBranches[1].clear();
    dryAllPass = {};
    dryLeftDelay.clear();
    dryRightDelay.clear();
    dryMonoDelay.clear();
}

// Clears the signal history and restarts the fades at zero, but keeps the user's settings: a band
// with a spread target fades in again from nothing.
void StereoStage::reset() noexcept
{
    for (size_t b = 0; b < 4; ++b)
    {
        clearBandFilterStates (b);
        bandStates[b].source = {};
        spreadCurrent[b] = 0.0;
        leftDelay[b].clear();
        rightDelay[b].clear();
        spreadFeedDelay[b].clear();
    }

    monoDelay.clear();
    activity = 0.0;

    resetDryPath();
    dryActivity = 0.0;
    dryActivityTarget = 0.0;
    dryIdle = true;
}

double StereoStage::hilbertFirOutput (const double* centre) const noexcept
{
    // centre is the feed hqLength samples back: later samples lie after it, earlier ones before.
    // Four running sums, so the additions do not wait on each other.
    const double* c = hilbertFir.data();
    const int count = (int) hilbertFir.size();
    double sums[4] {};
    int j = 0;

    for (; j + 4 <= count; j += 4)
        for (int k = 0; k < 4; ++k)
        {
            const int i = 2 * (j + k) + 1;
            // centre[i] is newer than the centre and centre[-i] older, so the caller must have
            // written the samples after the centre already.
            sums[k] += c[j + k] * (centre[i] - centre[-i]);
        }

    // Leftover coefficients go into the first sum; with 111 of them, 27 groups of four leave
    // three. hilbertFirBlock does the same, so a changed order here would make its vector and
    // scalar outputs round differently.
    for (; j < count; ++j)
    {
        const int i = 2 * j + 1;
        sums[0] += c[j] * (centre[i] - centre[-i]);
    }

    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

void StereoStage::hilbertFirBlock (const double* firstCentre, double* out, int numOutputs) const noexcept
{
    // Output m is centred on firstCentre[m]. Adjacent outputs go side by side in the two lanes of
    // a vector, each lane with the four running sums of hilbertFirOutput in its order, so every
    // output is the same as there.
    int m = 0;
    const double* c = hilbertFir.data();
    const int count = (int) hilbertFir.size();

    for (; m + 4 <= numOutputs; m += 4)
    {
        const double* centre = firstCentre + m;
        __m128d low[4], high[4];

        for (int k = 0; k < 4; ++k)
            low[k] = high[k] = _mm_setzero_pd();

        int j = 0;

        for (; j + 4 <= count; j += 4)
            for (int k = 0; k < 4; ++k)
            {
                const int i = 2 * (j + k) + 1;
                const __m128d coefficient = _mm_set1_pd (c[j + k]);
                // The low vectors carry outputs m and m + 1, the high ones m + 2 and m + 3. The
                // loads are unaligned because centre and i can fall on any double.
                low[k] = _mm_add_pd (low[k], _mm_mul_pd (coefficient, _mm_sub_pd (_mm_loadu_pd (centre + i), _mm_loadu_pd (centre - i))));
                high[k] = _mm_add_pd (high[k], _mm_mul_pd (coefficient, _mm_sub_pd (_mm_loadu_pd (centre + 2 + i), _mm_loadu_pd (centre + 2 - i))));
            }

        for (; j < count; ++j)
        {
            const int i = 2 * j + 1;
            const __m128d coefficient = _mm_set1_pd (c[j]);
            low[0] = _mm_add_pd (low[0], _mm_mul_pd (coefficient, _mm_sub_pd (_mm_loadu_pd (centre + i), _mm_loadu_pd (centre - i))));
            high[0] = _mm_add_pd (high[0], _mm_mul_pd (coefficient, _mm_sub_pd (_mm_loadu_pd (centre + 2 + i), _mm_loadu_pd (centre + 2 - i))));
        }

        _mm_storeu_pd (out + m, _mm_add_pd (_mm_add_pd (low[0], low[1]), _mm_add_pd (low[2], low[3])));
        _mm_storeu_pd (out + m + 2, _mm_add_pd (_mm_add_pd (high[0], high[1]), _mm_add_pd (high[2], high[3])));
    }

    // Up to three outputs remain: for 37, nine groups cover 36 and the last one is computed here.
    for (; m < numOutputs; ++m)
        out[m] = hilbertFirOutput (firstCentre + m);
}

//==============================================================================
void StereoStage::processBands (juce::AudioBuffer<float>* bands, int numSamples, const float* const* spreadFeeds) noexcept
{
    const bool sourceOn = sourceMonoBelowHz >= 20.0f;
    const bool hq = isHighQuality();
    const int length = getHqLength();

    bool anySpread = false;
    // A band counts as long as its current spread is above zero, even if its target is already 0.
    // The spread therefore fades out first, and only then does the phase shift of left and right
    // fade back.
    for (size_t b = 0; b < 4; ++b)
        anySpread = anySpread || spreadTarget[b] != 0.0f || spreadCurrent[b] != 0.0;

    const double target = anySpread ? 1.0 : 0.0;
    // A full ramp from 0 to 1 takes 30 ms, which is 1440 samples at 48 kHz. The spread amounts and
    // the activity fade both use this step.
    const double step = 1.0 / (0.03 * sampleRate);
    const bool idle = activity == 0.0 && target == 0.0;

    // With the fade at zero the shifted path is not heard, so its history can be dropped; the next
    // fade then starts from cleared filters and not from stale samples.
    if (idle)
        for (size_t b = 0; b < 4; ++b)
            clearBandFilterStates (b);

    // Stores the activity from before this chunk, since the dry path has to run the same ramp from
    // the same start. Taking it after the loop would put the dry signal a chunk ahead of the
    // bands.
    dryActivity = activity;
    dryActivityTarget = target;
    dryIdle = idle;

    double a = activity;

    for (size_t b = 0; b < 4; ++b)
    {
        const double spreadGoal = spreadTarget[b];
        const bool spreadOn = spreadGoal != 0.0 || spreadCurrent[b] != 0.0;
        const bool shaped = width[b] != 1.0f || sourceOn;

        // An untouched band can be left as it is in standard quality. In high quality it still has
        // to run, because its samples need the same delay as the others.
        if (! spreadOn && ! shaped && idle && ! hq)
            continue;

        // States and coefficients in locals for the band's samples: the delay lines store
        // doubles, which the compiler must otherwise assume may overwrite them.
        BandState state = bandStates[b];
        const Coefficients allPassCoefficients = monoBelowAllPass, highPassCoefficients = monoBelowHighPass;
        const Coefficients source0 = sourceMonoBelowSections[0], source1 = sourceMonoBelowSections[1];
        float* leftSamples = bands[b].getWritePointer (0);
        float* rightSamples = bands[b].getWritePointer (1);
        const float* feedSamples = spreadFeeds != nullptr ? spreadFeeds[b] : nullptr;
        const double bandWidth = width[b];
        double spread = spreadCurrent[b];
        // Every band starts from the same value, so all four follow one identical ramp, and the
        // last one's end value can become the new activity.
        a = activity;

        // Left and right run side by side through their first chains and all-passes.
        HilbertPair directPair (state.directBranches);
        SectionPair allPassPair (state.allPass);

        // In high quality the feed of a whole block goes into its delay line first, so that the
        // spread FIR can run over the block at once.
        double firOutput[kFirBlock];

        for (int blockStart = 0; blockStart < numSamples; blockStart += kFirBlock)
        {
            const int blockEnd = std::min (numSamples, blockStart + kFirBlock);

            if (hq)
            {
                // Has to come before the sample loop, which overwrites left and right in place.
                // The feed is written even with the spread off, so that the FIR finds real history
                // when it is turned on.
                auto& feedLine = spreadFeedDelay[b];
                for (int i = blockStart; i < blockEnd; ++i)
                    feedLine.write (feedSamples != nullptr ? (double) feedSamples[i]
                                                           : ((double) leftSamples[i] + (double) rightSamples[i]) * 0.5);

                if (spreadOn)
                    hilbertFirBlock (feedLine.newest() - (blockEnd - 1 - blockStart) - length, firOutput, blockEnd - blockStart);
            }

            for (int i = blockStart; i < blockEnd; ++i)
            {
                double L = leftSamples[i];
                double R = rightSamples[i];
                double s = 0.0;

                if (hq)
                {
                    leftDelay[b].write (L);
                    rightDelay[b].write (R);
                    L = leftDelay[b].read (length);
                    R = rightDelay[b].read (length);

                    if (spreadOn)
                        s = firOutput[i - blockStart];
                }

                // In high quality L and R are the delayed samples by now, so mid and side line up
                // with the FIR output.
                const double mid = (L + R) * 0.5;
                double side = (L - R) * 0.5 * bandWidth;

                if (sourceOn)
                {
                    side = runSection (source0, state.source[0], side);
                    side = runSection (source1, state.source[1], side);
                }

                double left = mid + side;
                double right = mid - side;

                if (! idle)
                {
                    blendTowardsAllPass (directPair, allPassPair, allPassCoefficients, hilbertA, hq, a, left, right);

                    // Takes mid from before the all-pass blend: the second chain must see the same
                    // signal that the first chains got, or the two would not be 90 degrees apart.
                    if (! hq && spreadOn)
                        s = state.spreadBranch.process (feedSamples != nullptr ? (double) feedSamples[i] : mid, hilbertB, false);

                    double u = 0.0;
                    if (spreadOn)
                    {
                        spread = moveToward (spread, spreadGoal, step);
                        // The amount is applied before the high-pass sections, so they also smooth
                        // its ramp. The fade a comes after them, in step with the blend of left
                        // and right.
                        u = runSection (highPassCoefficients, state.spreadHighPass[0], s * spread);
                        u = runSection (highPassCoefficients, state.spreadHighPass[1], u) * a;
                    }

                    // Opposite signs cancel in left + right, so apart from rounding the spread
                    // does not change the mono sum.
                    left += u;
                    right -= u;
                    a = moveToward (a, target, step);
                }

                leftSamples[i] = (float) left;
                rightSamples[i] = (float) right;
            }
        }

        directPair.store (state.directBranches);
        allPassPair.store (state.allPass);

        // Without these write-backs the filters and the spread ramp would start again from their
        // old values in the next chunk.
        bandStates[b] = state;
        spreadCurrent[b] = spread;
    }

    activity = idle ? 0.0 : a;
}

void StereoStage::processDryStereo (float* left, float* right, int numSamples) noexcept
{
    const bool hq = isHighQuality();

    if (dryIdle)
    {
        // Mirrors what processBands does with the band filters when idle. In standard quality the
        // samples are then left untouched; in high quality the loop below still has to delay them.
        dryBranches[0].clear();
        dryBranches[1].clear();
        dryAllPass = {};

        if (! hq)
            return;
    }

    const int length = getHqLength();
    const double step = 1.0 / (0.03 * sampleRate);
    double a = dryActivity;

    // Locals, as in processBands: the delay lines' stores could otherwise overwrite them.
    const bool idle = dryIdle;
    const double target = dryActivityTarget;
    const Coefficients allPassCoefficients = monoBelowAllPass;
    auto branches = dryBranches;
    auto allPass = dryAllPass;

    HilbertPair branchPair (branches);
    SectionPair allPassPair (allPass);

    for (int i = 0; i < numSamples; ++i)
    {
        double L = left[i];
        double R = right[i];

        if (hq)
        {
            dryLeftDelay.write (L);
            dryRightDelay.write (R);
            L = dryLeftDelay.read (length);
            R = dryRightDelay.read (length);
        }

        if (! idle)
        {
            blendTowardsAllPass (branchPair, allPassPair, allPassCoefficients, hilbertA, hq, a, L, R);
            // The same step after the same blend as in processBands. The end value is not kept,
            // since processBands sets dryActivity anew for each chunk.
            a = moveToward (a, target, step);
        }

        left[i] = (float) L;
        right[i] = (float) R;
    }

    branchPair.store (branches);
    allPassPair.store (allPass);

    dryBranches = branches;
    dryAllPass = allPass;
}

// Writes before it reads, so read (length) is exactly length samples old, as in the stereo paths.
// The separate line keeps this signal's history apart from that of delayDryMono; each should get a
// given chunk once, since every call advances its line.
void StereoStage::delayMono (float* samples, int numSamples) noexcept
{
    if (! isHighQuality())
        return;

    const int length = getHqLength();
    for (int i = 0; i < numSamples; ++i)
    {
        monoDelay.write (samples[i]);
        samples[i] = (float) monoDelay.read (length);
    }
}

void StereoStage::delayDryMono (float* samples, int numSamples) noexcept
{
    if (! isHighQuality())
        return;

    const int length = getHqLength();
    for (int i = 0; i < numSamples; ++i)
    {
        // Reading samples[i] into the line before replacing it is what makes the in-place delay
        // work.
        dryMonoDelay.write (samples[i]);
        samples[i] = (float) dryMonoDelay.read (length);
    }
}
