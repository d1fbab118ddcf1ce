#pragma once

#include <juce_core/juce_core.h>

/** Value-to-text functions of the parameters. Each takes the plain value and a maximum length
    (ignored) and returns the text the host shows, units included. All are pure and reentrant. */
using ValueToTextFunction = juce::String (*) (float value, int maximumLength);

juce::String fxTargetToText (float value, int maximumLength);
juce::String fxPositionToText (float value, int maximumLength);
juce::String integerToText (float value, int maximumLength);
juce::String frequencyToText (float value, int maximumLength);
juce::String secondsToText (float value, int maximumLength);
juce::String millisecondsToText (float value, int maximumLength);
juce::String crushStepsToText (float value, int maximumLength);
juce::String downsampleModeToText (float value, int maximumLength);
juce::String rateToText (float value, int maximumLength);
juce::String factorToText (float value, int maximumLength);
juce::String bitsToText (float value, int maximumLength);
juce::String decibelsToText (float value, int maximumLength);
juce::String filterFamilyToText (float value, int maximumLength);
juce::String slopeToText (float value, int maximumLength);
juce::String oversamplingToText (float value, int maximumLength);
juce::String bandGainToText (float value, int maximumLength);
juce::String hertzToText (float value, int maximumLength);
juce::String percentToText (float value, int maximumLength);
juce::String octavesToText (float value, int maximumLength);
juce::String onOffToText (float value, int maximumLength);
juce::String muteToText (float value, int maximumLength);
juce::String soloToText (float value, int maximumLength);
juce::String bypassToText (float value, int maximumLength);
juce::String numberToText (float value, int maximumLength);

/** A gain in dB as the band levels show it: one decimal with a sign, " dB" behind it, "0.0 dB"
    for zero and minus infinity at -120 dB or below. Shared by the host texts and the editor. */
juce::String gainToText (float gainDb);

/** Reads a typed band level: ignores case and "db", reads "inf" as -120, clamps to -120..+24. */
float gainFromText (const juce::String& text);

/** The value-from-string function of the band output levels. */
float bandGainFromText (const juce::String& text);
