/*
 * Handles processor state that is not a host parameter: level view range, classic level switch and
 * preset locks. A default range travels from storeLevelViewAsDefault to the shared preferences,
 * whose change message comes back through changeListenerCallback to every listening processor. The
 * level switch and the locks tell the host only when their value really changes.
 */
#include "core/VorlithAudioProcessor.h"

#include <cmath>

std::vector<int> presetLockParameterIndices (int group)
{
    std::vector<int> indices;

    switch (group)
    {
        case lockInput:     indices = { kMasterGainPre }; break;
        case lockOutput:    indices = { kMasterGainPost }; break;
        case lockMasterFx:  indices = { kCrushAmount, kChorusAmount, kReverbAmount, kCrushAllOn, kChorusAllOn, kReverbAllOn }; break;
        case lockTight:     indices = { kTightHpOn, kTightHpSlope, kTightLpOn, kTightLpSlope }; break;
        default:
            // Bands 1 to 4 use groups 3 to 6. Group 4 is band index 1, so its indices run from 59
            // + 29 = 88 to 116. Any other number leaves the list empty.
            if (group >= lockBand1Fx && group < lockBand1Fx + kNumBands)
                for (int k = 0; k < kBandFxParameterCount; ++k)
                    indices.push_back (bandFxParameterIndex (group - lockBand1Fx, k));
            break;
    }

    return indices;
}

//==============================================================================
void VorlithAudioProcessor::setLevelViewDb (int db)
{
    if (isLevelViewRange (db))
        levelViewDb.store (db);
}

void VorlithAudioProcessor::storeLevelViewAsDefault()
{
    const int db = levelViewDb.load();

    if (isLevelViewRange (db) && levelViewPreferences != nullptr)
        levelViewPreferences->setLevelViewDb (db);
}

// Widens the view when the highest post gain of the bands lies above it, and never narrows it.
// With a view of 6 and a highest gain of 7.5, the ranges 3 and 6 are too small and 12 is chosen.
void VorlithAudioProcessor::fitLevelViewToBandGains()
{
    float highest = -120.0f;

    for (int band = 0; band < kNumBands; ++band)
    {
        const float gain = rawParameterValues[(size_t) (kBandGainPost1 + band)]->load();
        if (gain > highest)
            highest = gain;
    }

    // The small margin keeps a gain that should equal the range, but carries float rounding, from
    // forcing the next wider one.
    if (highest <= (float) levelViewDb.load() + 0.0001f)
        return;

    // The widest range is the fallback when the gain exceeds them all. The search below relies on
    // levelViewRanges being in ascending order, so the first match is the narrowest fit.
    int fitted = levelViewRanges.back();

    for (auto r : levelViewRanges)
    {
        if (highest <= (float) r + 0.0001f)
        {
            fitted = r;
            break;
        }
    }

    setLevelViewDb (fitted);
}

void VorlithAudioProcessor::setClassic12Level (bool shouldBeClassic)
{
    // exchange stores the new value and returns the old one in a single atomic step, so a repeated
    // call with the same value goes no further.
    if (classic12Level.exchange (shouldBeClassic) == shouldBeClassic)
        return;

    levelCompensationDirty.store (true);
    reportNonParameterStateChange();
}

void VorlithAudioProcessor::setPresetLocks (int mask)
{
    // Bits above the eight groups are dropped before storing and comparing: 0x1ff is kept as 0xff,
    // and setting it again reports nothing.
    if (presetLocks.exchange (mask & kAllLocksMask) != (mask & kAllLocksMask))
        reportNonParameterStateChange();
}

void VorlithAudioProcessor::reportNonParameterStateChange()
{
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void VorlithAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // When no default is stored the value is 0, which setLevelViewDb rejects, so the current view
    // stays.
    if (levelViewPreferences != nullptr)
        setLevelViewDb (levelViewPreferences->levelViewDb.load());
}

void VorlithAudioProcessor::listenToPreferences (bool shouldListen)
{
    // The listener list belongs to the message thread, and hosts may create or destroy
    // instances on other threads.
    std::unique_ptr<juce::MessageManagerLock> lock;
    // The lock is taken only if this thread doesn't already hold it, and it waits for the message
    // thread. The pointer is declared outside the if so that the lock lasts until the listener
    // call below is done.
    if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
        lock = std::make_unique<juce::MessageManagerLock>();

    // levelViewPreferences must be set before this is called, in both directions, as it is used
    // here without a null test.
    if (shouldListen)
        levelViewPreferences->addChangeListener (this);
    else
        levelViewPreferences->removeChangeListener (this);
}
