#pragma once

#include <juce_core/juce_core.h>

/** Constants and enumerations shared by every subsystem that refers to parameters. */

constexpr int kNumParameters = 179;
constexpr int kNumBands = 4;
constexpr int kNumSplits = 5;
constexpr int kFirstBandFxParameter = 59;
constexpr int kBandFxParameterCount = 29;
constexpr int kFirstTightParameter = 175;

/** Parameter indices in layout order, which is also the host's parameter order. */
enum ParameterIndex : int
{
    kBypass = 0,
    kMasterGainPre = 1,
    kMasterGainPost = 2,
    kFreq1 = 3,                      // "Freq 1" to "Freq 5": 3 to 7
    kDistortionShape = 8,
    kDistortionType = 9,
    kDistortionThreshold = 10,
    kFilterOrder = 11,
    kBandGainPre1 = 12,              // 12 to 15
    kBandGainPost1 = 16,             // 16 to 19
    kBandSolo1 = 20,                 // 20 to 23
    kBandMute1 = 24,                 // 24 to 27
    kLimiter = 28,
    kOverlap = 29,
    kSpread1 = 30,                   // 30 to 33
    kMonoBelow = 34,
    kWidth1 = 35,                    // 35 to 38
    kSourceMonoBelow = 39,
    kBandBypass1 = 40,               // 40 to 43
    kIoLink = 44,
    kSoftCompensation = 45,
    kSpreadHq = 46,
    kSatMix = 47,
    kSpreadAmount = 48,
    kMix = 49,
    kOversampling = 50,
    kFilterType = 51,
    kSaturationInput = 52,
    kCrushAmount = 53,
    kChorusAmount = 54,
    kCrushAllOn = 55,
    kChorusAllOn = 56,
    kReverbAmount = 57,
    kReverbAllOn = 58,
    kTightHpOn = 175,
    kTightHpSlope = 176,
    kTightLpOn = 177,
    kTightLpSlope = 178
};

/** Index k of a parameter inside one band's effect block. */
enum BandFxParameter : int
{
    crushBits, crushDownsample, crushDrive, crushMix, crushPosition, crushTarget, crushOn,
    crushDownsampleMode, crushSteps,
    chorusRate, chorusDepth, chorusDelay, chorusFeedback, chorusVoices, chorusMix, chorusPosition,
    chorusTarget, chorusOn,
    reverbSize, reverbDamping, reverbPreDelay, reverbLength, reverbWidth, reverbMix, reverbHighPass,
    reverbLowPass, reverbPosition, reverbTarget, reverbOn
};

enum FilterFamily : int
{
    butterworth, linkwitzRiley, chebyshev1, chebyshev2, elliptic, bessel, legendre, gaussian
};

enum DistortionType : int
{
    distortionNone, distortionHardClip, distortionSoft, distortionSat3, distortionSat4,
    distortionSat5, distortionSat6
};

enum BandFxKind : int { crush = 0, chorus = 1, reverb = 2 };
enum BandFxPosition : int { fxPre = 0, fxPost = 1 };
enum BandFxTarget : int { fxSource = 0, fxSpread = 1, fxAll = 2 };
enum OversamplingChoice : int { oversamplingOff = 0, oversampling2x = 1, oversampling4x = 2 };
enum TightSlope : int { slope24 = 0, slope48 = 1 };

constexpr int kNumBandFxKinds = 3;

/** The parameter index of effect parameter k of band b (0 to 3). */
constexpr int bandFxParameterIndex (int band, int k) noexcept
{
    return kFirstBandFxParameter + kBandFxParameterCount * band + k;
}

/** The text ID of the parameter with the given index (0 to 178); empty for other indices. */
const juce::String& parameterId (int index);

/** The index of the parameter with the given text ID, or -1. */
int parameterIndexForId (const juce::String& id);
