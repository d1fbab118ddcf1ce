/*
 * Turns parameter values into effect settings and runs the effects in place on the band buffers.
 * setBandFxParameter hands sound settings to both instances at once, while switches, amounts and
 * mixes are kept in tables that effectiveBandFxMix folds into one wet share, which then ramps. The
 * position and target tables are read during processing: processBandFxPre runs the effects set to
 * fxPre, processBandFxPost and processBandFxPostMono those set to fxPost. prepareBandFx re-times
 * the effects and puts their mixes on the current values without a ramp.
 */
#include "core/VorlithAudioProcessor.h"

#include <cmath>

// Where each band's crusher, chorus and reverb run, and on what. Instance b of every effect works on
// band b itself; instance b + 4 works on the band's mono spread feed. Both always share settings and mix.

namespace
{
    // Rounds to the nearest index in 0..highest. The inner limit comes first because converting a
    // float outside the int range is undefined; the outer one then picks a valid choice, so with
    // highest 2 a value of 7.3 becomes 7 and then 2. Under the default rounding mode ties go to
    // the even number: 0.5 gives 0 and 1.5 gives 2. NaN must be kept out by the caller.
    int roundedChoice (float value, int highest) noexcept
    {
        return juce::jlimit (0, highest, (int) std::nearbyint (juce::jlimit (-1.0e6f, 1.0e6f, value)));
    }
}

//==============================================================================
float VorlithAudioProcessor::effectiveBandFxMix (int band, int kind) const noexcept
{
    const auto b = (size_t) band, k = (size_t) kind;
    // Both switches must be on, else the share is 0. A band mix of 0.5 with an amount of 0.5 gives
    // 0.25. As the switches act through the mix, turning an effect off fades it out instead of
    // cutting it.
    return bandFxOn[b][k] && bandFxAllOn[k] ? bandFxMix[b][k] * bandFxAmount[k] : 0.0f;
}

// Reads the tables, so callers store their new value first. The false asks for a ramp, not a jump.
void VorlithAudioProcessor::updateBandFxMix (int band, int kind)
{
    setBandFxMix (band, kind, effectiveBandFxMix (band, kind), false);
}

void VorlithAudioProcessor::setBandFxMix (int band, int kind, float x, bool snap)
{
    for (const int instance : { band, band + kNumBands })
    {
        switch (kind)
        {
            case crush:  crushers[(size_t) instance].setMix (x, snap); break;
            case chorus: choruses[(size_t) instance].setMix (x, snap); break;
            case reverb: reverbs[(size_t) instance].setMix (x, snap); break;
            default: break;
        }
    }
}

bool VorlithAudioProcessor::isBandFxActive (int band, int kind) const
{
    // One active instance is enough, so a fade-out still ramping on either the band or its feed is
    // played to its end before the effect is skipped.
    const auto own = (size_t) band, feed = (size_t) (band + kNumBands);

    switch (kind)
    {
        case crush:  return crushers[own].isActive() || crushers[feed].isActive();
        case chorus: return choruses[own].isActive() || choruses[feed].isActive();
        case reverb: return reverbs[own].isActive() || reverbs[feed].isActive();
        default:     return false;
    }
}

// Clears the running audio state of the band's own and its feed instance together, so neither
// carries an old tail into a new routing.
void VorlithAudioProcessor::resetBandFxInstances (int band, int kind)
{
    for (const int instance : { band, band + kNumBands })
    {
        switch (kind)
        {
            case crush:  crushers[(size_t) instance].reset(); break;
            case chorus: choruses[(size_t) instance].reset(); break;
            case reverb: reverbs[(size_t) instance].reset(); break;
            default: break;
        }
    }
}

void VorlithAudioProcessor::resetBandFx()
{
    for (int band = 0; band < kNumBands; ++band)
        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
            resetBandFxInstances (band, kind);
}

// Needs sampleRate and chunkCapacity to be set already; the reverb takes the latter as the longest
// stretch it renders in one go.
void VorlithAudioProcessor::prepareBandFx()
{
    for (int band = 0; band < kNumBands; ++band)
    {
        for (const int instance : { band, band + kNumBands })
        {
            crushers[(size_t) instance].prepare (sampleRate);
            choruses[(size_t) instance].prepare (sampleRate);
            reverbs[(size_t) instance].prepare (sampleRate, chunkCapacity);
        }

        // Snapped after prepare, so the first block starts at the stored mix instead of fading
        // towards it.
        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
            setBandFxMix (band, kind, effectiveBandFxMix (band, kind), true);
    }
}

// Ends the glides in progress at their targets: the mixes, the chorus delay and the crusher drive.
// The reverb's other settings are stored without a ramp, so its mix is all it needs snapped.
void VorlithAudioProcessor::snapBandFx()
{
    for (int band = 0; band < kNumBands; ++band)
    {
        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
            setBandFxMix (band, kind, effectiveBandFxMix (band, kind), true);

        for (const int instance : { band, band + kNumBands })
        {
            choruses[(size_t) instance].snapDelay();
            crushers[(size_t) instance].snapDrive();
        }
    }
}

//==============================================================================
void VorlithAudioProcessor::setBandFxAmount (int kind, float amount)
{
    // Stored before the loop, because updateBandFxMix reads it back for each band. The bands' own
    // mixes stay as set: 0.8 with an amount of 0.5 plays at 0.4 and returns to 0.8 at an amount of
    // 1.
    bandFxAmount[(size_t) kind] = amount;

    for (int band = 0; band < kNumBands; ++band)
        updateBandFxMix (band, kind);
}

void VorlithAudioProcessor::setBandFxAllOn (int kind, bool on)
{
    // The per-band switches are left alone, so switching the kind on again brings back just the
    // bands that had it on.
    bandFxAllOn[(size_t) kind] = on;

    for (int band = 0; band < kNumBands; ++band)
        updateBandFxMix (band, kind);
}

void VorlithAudioProcessor::setBandFxParameter (int band, int k, float value)
{
    // Out-of-range bands and NaN or infinity are dropped here, before a table is indexed or
    // written; roundedChoice relies on this.
    if (! juce::isPositiveAndBelow (band, kNumBands) || ! std::isfinite (value))
        return;

    const auto b = (size_t) band;
    // Switch parameters arrive as floats; 0.5 and above counts as on.
    const bool on = value >= 0.5f;

    // Both instances of the effect always carry the same settings.
    const auto forCrushers = [this, band] (auto&& apply) { apply (crushers[(size_t) band]); apply (crushers[(size_t) band + kNumBands]); };
    const auto forChoruses = [this, band] (auto&& apply) { apply (choruses[(size_t) band]); apply (choruses[(size_t) band + kNumBands]); };
    const auto forReverbs  = [this, band] (auto&& apply) { apply (reverbs[(size_t) band]);  apply (reverbs[(size_t) band + kNumBands]); };

    // A new position or target starts the effect from silence; the same value again changes nothing.
    const auto route = [this, band, b] (auto& table, int kind, int newValue)
    {
        // Compares the rounded choice, so 1.0 followed by 1.2 is no change. Without this test a
        // repeated value would cut a running tail through the reset below.
        if (table[b][(size_t) kind] == newValue)
            return;

        table[b][(size_t) kind] = newValue;
        resetBandFxInstances (band, kind);
    };

    // The table is written before updateBandFxMix, which multiplies the stored value by the amount
    // and the switches.
    const auto mixChanged = [this, band, b, value] (int kind) { bandFxMix[b][(size_t) kind] = value; updateBandFxMix (band, kind); };
    const auto onChanged  = [this, band, b, on] (int kind)    { bandFxOn[b][(size_t) kind] = on;     updateBandFxMix (band, kind); };

    // Positions are limited to 0..fxPost and targets to 0..fxAll. An unknown k falls through to
    // default and changes nothing.
    switch (k)
    {
        // Bits and drive are limited here, at the call; setDownsample does its own rounding and
        // limiting, as do the reverb's setters with their ranges.
        case crushBits:           forCrushers ([value] (BandCrusher& c) { c.setBits (juce::jlimit (1.0f, 24.0f, value)); }); break;
        case crushDownsample:     forCrushers ([value] (BandCrusher& c) { c.setDownsample (value); }); break;
        case crushDrive:          forCrushers ([value] (BandCrusher& c) { c.setDrive (juce::jlimit (0.0f, 50.0f, value)); }); break;
        case crushMix:            mixChanged (crush); break;
        case crushPosition:       route (bandFxPosition, crush, roundedChoice (value, fxPost)); break;
        case crushTarget:         route (bandFxTarget, crush, roundedChoice (value, fxAll)); break;
        case crushOn:             onChanged (crush); break;
        case crushDownsampleMode: forCrushers ([on] (BandCrusher& c) { c.setRawDownsample (on); }); break;
        case crushSteps:          forCrushers ([on] (BandCrusher& c) { c.setFollowSteps (on); }); break;

        case chorusRate:          forChoruses ([value] (BandChorus& c) { c.setRate (value); }); break;
        case chorusDepth:         forChoruses ([value] (BandChorus& c) { c.setDepth (value); }); break;
        case chorusDelay:         forChoruses ([value] (BandChorus& c) { c.setDelay (value); }); break;
        case chorusFeedback:      forChoruses ([value] (BandChorus& c) { c.setFeedback (value); }); break;
        case chorusVoices:        forChoruses ([value] (BandChorus& c) { c.setVoices (value); }); break;
        case chorusMix:           mixChanged (chorus); break;
        case chorusPosition:      route (bandFxPosition, chorus, roundedChoice (value, fxPost)); break;
        case chorusTarget:        route (bandFxTarget, chorus, roundedChoice (value, fxAll)); break;
        case chorusOn:            onChanged (chorus); break;

        case reverbSize:          forReverbs ([value] (BandReverb& r) { r.setSize (value); }); break;
        case reverbDamping:       forReverbs ([value] (BandReverb& r) { r.setDamping (value); }); break;
        case reverbPreDelay:      forReverbs ([value] (BandReverb& r) { r.setPreDelay (value); }); break;
        case reverbLength:        forReverbs ([value] (BandReverb& r) { r.setLength (value); }); break;
        case reverbWidth:         forReverbs ([value] (BandReverb& r) { r.setWidth (value); }); break;
        case reverbMix:           mixChanged (reverb); break;
        case reverbHighPass:      forReverbs ([value] (BandReverb& r) { r.setHighPass (value); }); break;
        case reverbLowPass:       forReverbs ([value] (BandReverb& r) { r.setLowPass (value); }); break;
        case reverbPosition:      route (bandFxPosition, reverb, roundedChoice (value, fxPost)); break;
        case reverbTarget:        route (bandFxTarget, reverb, roundedChoice (value, fxAll)); break;
        case reverbOn:            onChanged (reverb); break;

        default: break;
    }
}

//==============================================================================
void VorlithAudioProcessor::processBandFxInstance (int kind, int instance, float* const* channels, int numChannels, int n)
{
    // numChannels may be 0: the crusher and the reverb then touch no audio but still advance their
    // ramps.
    switch (kind)
    {
        case crush:  crushers[(size_t) instance].process (channels, numChannels, n); break;
        case chorus: choruses[(size_t) instance].process (channels, numChannels, n); break;
        case reverb: reverbs[(size_t) instance].process (channels, numChannels, n); break;
        default: break;
    }
}

void VorlithAudioProcessor::processBandFxPre (int numChannels, int n)
{
    for (int band = 0; band < kNumBands; ++band)
    {
        auto* const* channels = bandBuffers[(size_t) band].getArrayOfWritePointers();

        // Kinds run in index order, each on the previous one's output. No activity test is needed
        // here, as an idle crusher or reverb returns from process by itself. The feed instances
        // are not run for fxPre.
        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
            if (bandFxPosition[(size_t) band][(size_t) kind] == fxPre)
                processBandFxInstance (kind, band, channels, numChannels, n);
    }
}

void VorlithAudioProcessor::processBandFxPost (int numChannels, int n, const float** spreadFeedPointers)
{
    for (int band = 0; band < kNumBands; ++band)
    {
        const auto b = (size_t) band;
        // Decided once per band, so that the feed loop, the band loop and the reverb pair below
        // agree on which kinds run.
        bool flagged[kNumBandFxKinds] {};
        bool any = false;

        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
        {
            flagged[kind] = bandFxPosition[b][(size_t) kind] == fxPost && isBandFxActive (band, kind);
            any = any || flagged[kind];
        }

        // Stays null when no Post effect is active or the channel count is not 2; otherwise it
        // points at the band's feed.
        spreadFeedPointers[b] = nullptr;

        if (! any)
            continue;

        auto* const* channels = bandBuffers[b].getArrayOfWritePointers();

        // The spread feed is the band as it leaves the saturation, before the band's own Post effects.
        if (numChannels == 2)
        {
            // The mono feed is the half sum: left 0.6 and right 0.2 give 0.4. It has to be taken
            // now, since the effects below overwrite the band in place.
            float* const feed = spreadFeeds[b].getWritePointer (0);
            const float* const left = channels[0];
            const float* const right = channels[1];

            for (int i = 0; i < n; ++i)
                feed[i] = (left[i] + right[i]) * 0.5f;

            float* const feedChannels[] = { feed };
            // The target becomes two channel counts: fxSource gives feed 0 and band 2, fxSpread
            // gives feed 1 and band 0, and any other value gives 1 and 2. The side left out is
            // still called with 0 channels, which keeps the ramps of both instances in step.
            const auto feedChannelCount = [this, b] (int kind) { return bandFxTarget[b][(size_t) kind] != fxSource ? 1 : 0; };
            const auto bandChannelCount = [this, b] (int kind) { return bandFxTarget[b][(size_t) kind] == fxSpread ? 0 : 2; };

            // The feed and the band touch separate signals and instances, so the two reverbs can run
            // together after the other effects of both.
            for (int kind = 0; kind < kNumBandFxKinds; ++kind)
                if (flagged[kind] && kind != reverb)
                    processBandFxInstance (kind, band + kNumBands, feedChannels, feedChannelCount (kind), n);

            for (int kind = 0; kind < kNumBandFxKinds; ++kind)
                if (flagged[kind] && kind != reverb)
                    processBandFxInstance (kind, band, channels, bandChannelCount (kind), n);

            // Comes last whatever its index, so the reverb hears the band and the feed after their
            // other Post effects.
            if (flagged[reverb])
                BandReverb::processPair (reverbs[b], channels, bandChannelCount (reverb),
                                         reverbs[b + kNumBands], feedChannels, feedChannelCount (reverb), n);

            // Points into spreadFeeds, which the next call overwrites, so it has to be used before
            // then.
            spreadFeedPointers[b] = feed;
            continue;
        }

        // Without a stereo pair the targets are ignored and the kinds, reverb included, run in
        // plain index order on the band.
        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
            if (flagged[kind])
                processBandFxInstance (kind, band, channels, numChannels, n);
    }
}

void VorlithAudioProcessor::processBandFxPostMono (int n)
{
    // Mono has no spread feed: every active Post effect works on the band itself, whatever its target.
    for (int band = 0; band < kNumBands; ++band)
    {
        auto* const* channels = bandBuffers[(size_t) band].getArrayOfWritePointers();

        // The same test as in processBandFxPost, but with the channel count fixed at 1 and no feed
        // pointers written.
        for (int kind = 0; kind < kNumBandFxKinds; ++kind)
            if (bandFxPosition[(size_t) band][(size_t) kind] == fxPost && isBandFxActive (band, kind))
                processBandFxInstance (kind, band, channels, 1, n);
    }
}
