/*
 * Keeps a solo and a mute flag per band, turns them into gains of 0 or 1 whenever a flag changes,
 * and sums the four bands with those gains. The sums read just the gains, never the flags.
 */
#include "dsp/BandMixer.h"

#include <juce_core/juce_core.h>

void BandMixer::setSolo (int band, bool shouldSolo) noexcept
{
    // An index outside the bands lands on the nearest one: with four bands, 9 sets band 3.
    solo[(size_t) juce::jlimit (0, kNumBands - 1, band)] = shouldSolo;
    updateGains();
}

void BandMixer::setMute (int band, bool shouldMute) noexcept
{
    mute[(size_t) juce::jlimit (0, kNumBands - 1, band)] = shouldMute;
    updateGains();
}

void BandMixer::updateGains() noexcept
{
    // One soloed band changes the rule for all four, so every gain is recalculated: solo on band 1
    // silences 0, 2 and 3.
    const bool anySolo = std::find (solo.begin(), solo.end(), true) != solo.end();

    for (size_t b = 0; b < (size_t) kNumBands; ++b)
        gains[b] = (anySolo ? solo[b] : ! mute[b]) ? 1.0f : 0.0f;
}

void BandMixer::sumStereo (const BandBuffers& bands, float* left, float* right, int n) const noexcept
{
    sumChannel (bands, 0, left, n);
    sumChannel (bands, 1, right, n);
}

void BandMixer::sumMono (const BandBuffers& bands, float* out, int n) const noexcept
{
    sumChannel (bands, 0, out, n);
}

void BandMixer::sumChannel (const BandBuffers& bands, int channel, float* out, int n) const noexcept
{
    const float* b0 = bands[0].getReadPointer (channel);
    const float* b1 = bands[1].getReadPointer (channel);
    const float* b2 = bands[2].getReadPointer (channel);
    const float* b3 = bands[3].getReadPointer (channel);

    // Summed in band order, the same order as the dry path's sum, so equal bands give equal sums.
    for (int i = 0; i < n; ++i)
        out[i] = ((b0[i] * gains[0] + b1[i] * gains[1]) + b2[i] * gains[2]) + b3[i] * gains[3];
}
