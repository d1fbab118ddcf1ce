/*
 * Each parameter's plain value becomes the text a host shows, and typed band levels are turned
 * back into dB. Small helpers do the shared work: rounding, fixed decimals and the choice between
 * two or three words. The public functions then differ in unit, precision and wording. gainToText
 * and gainFromText form a pair, so the reader has to accept the signs that the writer puts out. No
 * function keeps state between calls.
 */
#include "core/ParameterTexts.h"
#include "core/ParameterLayout.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace
{
    const juce::String minusSign = juce::String::charToString (juce::juce_wchar (0x2212));
    const juce::String infinitySign = juce::String::charToString (juce::juce_wchar (0x221e));

    // JUCE's roundToInt rounds halves to the even neighbour, which is what the texts expect.
    int nearestInteger (float value) { return juce::roundToInt ((double) value); }

    juce::String fixed (float value, int decimals) { return juce::String ((double) value, decimals); }

    // NaN fails the comparison and picks the second text.
    juce::String twoWay (float value, const char* onText, const char* offText)
    {
        return value >= 0.5f ? onText : offText;
    }

    juce::String threeWay (float value, const char* otherText, const char* oneText, const char* twoText)
    {
        // 0.5 rounds to 0 and 1.5 to 2. Whatever does not round to 1 or 2 gets otherText.
        switch (nearestInteger (value))
        {
            case 1:  return oneText;
            case 2:  return twoText;
            default: return otherText;
        }
    }
}

juce::String fxTargetToText (float value, int)        { return threeWay (value, "Source", "Spread", "All"); }
juce::String fxPositionToText (float value, int)      { return twoWay (value, "Post", "Pre"); }
juce::String integerToText (float value, int)         { return juce::String (nearestInteger (value)); }
juce::String crushStepsToText (float value, int)      { return twoWay (value, "Follow band", "Fixed"); }
juce::String downsampleModeToText (float value, int)  { return twoWay (value, "Raw", "Smooth"); }
juce::String factorToText (float value, int)          { return juce::String (nearestInteger (value)) + "x"; }
juce::String bitsToText (float value, int)            { return fixed (value, 1) + " bit"; }
juce::String millisecondsToText (float value, int)    { return fixed (value, 1) + " ms"; }
juce::String slopeToText (float value, int)           { return twoWay (value, "48 dB/oct", "24 dB/oct"); }
juce::String oversamplingToText (float value, int)    { return threeWay (value, "Off", "2x", "4x"); }
juce::String bandGainToText (float value, int)        { return gainToText (value); }
juce::String hertzToText (float value, int)           { return juce::String (nearestInteger (value)) + " Hz"; }
juce::String percentToText (float value, int)         { return juce::String (nearestInteger (value * 100.0f)) + " %"; }
juce::String octavesToText (float value, int)         { return fixed (value, 2) + " oct"; }
juce::String onOffToText (float value, int)           { return twoWay (value, "On", "Off"); }
juce::String muteToText (float value, int)            { return twoWay (value, "Mute On", "Mute Off"); }
juce::String soloToText (float value, int)            { return twoWay (value, "Solo On", "Solo Off"); }
juce::String bypassToText (float value, int)          { return twoWay (value, "Bypassed", "Enabled"); }

juce::String frequencyToText (float value, int)
{
    if (value < 1000.0f)
        return juce::String (nearestInteger (value)) + " Hz";

    const float kiloHertz = value / 1000.0f;
    // Three significant digits either way: 4472 gives "4.47 kHz" and 12000 "12.0 kHz".
    return fixed (kiloHertz, value < 10000.0f ? 2 : 1) + " kHz";
}

juce::String secondsToText (float value, int)
{
    if (value < 1.0f)
        return juce::String (nearestInteger (value * 1000.0f)) + " ms";

    // 2 gives "2.00 s" and 12.5 "12.5 s"; below one second the text changes to whole milliseconds,
    // 0.25 to "250 ms".
    return fixed (value, value < 10.0f ? 2 : 1) + " s";
}

juce::String rateToText (float value, int)
{
    return fixed (value, value < 1.0f ? 2 : 1) + " Hz";
}

juce::String decibelsToText (float value, int)
{
    // The plus starts above 0.04, so zero and a tiny positive residue show as "0.0 dB" without a
    // sign. A minus comes from the number itself.
    return (value > 0.04f ? "+" : "") + fixed (value, 1) + " dB";
}

juce::String filterFamilyToText (float value, int)
{
    return filterFamilyNames()[juce::jlimit (0, 7, nearestInteger (value))];
}

juce::String numberToText (float value, int)
{
    // The standard stream's default: six significant digits, no trailing zeros.
    std::ostringstream stream;
    stream << (double) value;
    return stream.str();
}

juce::String gainToText (float gainDb)
{
    if (gainDb <= -120.0f)
        return minusSign + infinitySign + " dB";

    // Tenths round half away from zero here, unlike the other texts.
    const float tenths = std::round (gainDb * 10.0f) / 10.0f;

    // A value such as -0.04 rounds to a negative zero; it is caught here and gets no sign.
    if (std::abs (tenths) < std::numeric_limits<float>::min())
        return "0.0 dB";

    // The magnitude is printed and the sign added apart, so the minus is minusSign and not a
    // hyphen. -3.25 has become -3.3 by this point.
    return (tenths > 0.0f ? juce::String ("+") : minusSign) + fixed (std::abs (tenths), 1) + " dB";
}

float gainFromText (const juce::String& text)
{
    // Lower case comes first so that "dB" and "DB" both match, and the second trim takes off the
    // blank left before the unit. The minus that gainToText writes becomes a hyphen, which the
    // number reader needs.
    auto cleaned = text.trim().toLowerCase()
                       .replace (minusSign, "-")
                       .replace ("db", "")
                       .trim();

    // This runs before the number is read, since an infinity would fail the finite test below and
    // give 0 dB, not the bottom.
    if (cleaned.contains ("inf") || cleaned.contains (infinitySign))
        return -120.0f;

    // JUCE's reader turns "nan" into NaN; a text that is no number reads as 0 dB.
    const auto value = (float) cleaned.getDoubleValue();
    return std::isfinite (value) ? juce::jlimit (-120.0f, 24.0f, value) : 0.0f;
}

float bandGainFromText (const juce::String& text)
{
    return gainFromText (text);
}
