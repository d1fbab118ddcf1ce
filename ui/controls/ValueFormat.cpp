/*
 * Converts between plain parameter values and the text that controls show and read, and between
 * band levels and control positions. Each factory at the end bundles three functions: display
 * text, edit text and a parser that returns nothing for unreadable input. The parsers do not clamp
 * to a parameter's range, which is left to the caller. Edit text has to be readable by the parser
 * of the same format, since a user may commit it unchanged.
 */
#include "ui/controls/ValueFormat.h"

#include "core/ParameterTexts.h"

#include <cmath>
#include <limits>

namespace vl::ui
{
namespace
{
    // Built from code points, so the characters do not depend on the encoding of the source file.
    const juce::String minusSign = juce::String::charToString ((juce::juce_wchar) 0x2212);
    const juce::String infinitySign = juce::String::charToString ((juce::juce_wchar) 0x221e);

    juce::String fixed (float value, int decimals)
    {
        return juce::String (value, decimals);
    }

    juce::String whole (float value)
    {
        return juce::String (juce::roundToInt (value));
    }

    std::optional<float> finiteOrNothing (double value)
    {
        // Tested while still a double: 1e40 is finite there but does not fit a float.
        if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
            return std::nullopt;

        return (float) value;
    }

    // Passes a failed parse through, so callers can scale without testing first.
    std::optional<float> scaled (std::optional<float> value, float divisor)
    {
        if (! value)
            return std::nullopt;

        return *value / divisor;
    }
}

//==============================================================================
std::optional<float> parseNumber (const juce::String& text)
{
    // The typographic minus is replaced before the filter, which would otherwise drop it and lose
    // the sign. "−3,5 dB" becomes "-3.5".
    const auto cleaned = text.trim()
                             .replace (minusSign, "-")
                             .replaceCharacter (',', '.')
                             .retainCharacters ("0123456789+-.eE");

    // Without this, text with no digits would read as 0 and overwrite the value.
    if (cleaned.isEmpty() || ! cleaned.containsAnyOf ("0123456789"))
        return std::nullopt;

    return finiteOrNothing (cleaned.getDoubleValue());
}

std::optional<float> parseFrequencyText (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    // Signs are dropped, so the result is not negative.
    const auto cleaned = lower.retainCharacters ("0123456789.,").replaceCharacter (',', '.');

    if (! cleaned.containsAnyOf ("0123456789"))
        return std::nullopt;

    const auto value = finiteOrNothing ((double) cleaned.getFloatValue());
    if (! value)
        return std::nullopt;

    // Looks in the unfiltered text, as the filter has removed the letter: "2,5 kHz" gives 2.5 and
    // then 2500.
    return lower.containsChar ('k') ? *value * 1000.0f : *value;
}

juce::String formatFrequency (float hz)
{
    if (hz < 1000.0f)
        return whole (hz) + " Hz";

    return fixed (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
}

juce::String formatSignedDecibels (float decibels)
{
    // Rounds before the sign is chosen, so 0.04 shows as "0.0" and not "+0.0".
    float a = std::round (decibels * 10.0f) / 10.0f;

    // Also turns -0.0 into 0.0.
    if (std::abs (a) < std::numeric_limits<float>::min())
        a = 0.0f;

    return a > 0.0f ? "+" + fixed (a, 1) : fixed (a, 1);
}

juce::String formatStereoWidth (float value)
{
    if (value < 0.005f)
        return "mono";

    return whole (value * 100.0f) + " %";
}

float levelToPosition (float levelDb, int rangeDb, float zeroPosition)
{
    // The curve below never reaches 0 by itself, so silence is set here.
    if (levelDb <= -120.0f)
        return 0.0f;

    // A tenth of the travel per 60 dB: with zeroPosition 0.75, -60 dB lands at 0.075.
    if (levelDb <= 0.0f)
        return (float) ((double) zeroPosition * std::pow (10.0, (double) levelDb / 60.0));

    // Linear above 0 dB: with zeroPosition 0.75 and a range of 12, 6 dB lands at 0.75 + 0.25 * 0.5
    // = 0.875.
    const float r = (float) std::max (rangeDb, 1);
    return zeroPosition + (1.0f - zeroPosition) * levelDb / r;
}

float positionToLevel (float position, int rangeDb, float zeroPosition)
{
    if (position <= 0.0f)
        return -120.0f;

    // Inverse of the curve in levelToPosition. Positions under a hundredth of zeroPosition would
    // fall below -120 dB and are held there.
    if (position < zeroPosition)
        return std::max (60.0f * std::log10 (position / zeroPosition), -120.0f);

    // Divides by 1 - zeroPosition, so zeroPosition must be below 1. The cap takes effect when
    // rangeDb is above 24.
    const float r = (float) std::max (rangeDb, 1);
    return std::min ((position - zeroPosition) / (1.0f - zeroPosition) * r, 24.0f);
}

float clampSplitFrequency (const std::array<float, 5>& splits, int index, float proposedHz)
{
    constexpr float kLowest = 25.0f, kHighest = 22000.0f, kSpacing = 0.71f;
    index = juce::jlimit (0, 4, index);

    // The outer splits have a neighbour on one side only and use the overall limit on the other.
    // Between 100 and 1000 Hz the bounds are about 140.8 and 710 Hz.
    const float lower = juce::jlimit (kLowest, kHighest, index == 0 ? kLowest : splits[(size_t) index - 1] / kSpacing);
    const float upper = juce::jlimit (kLowest, kHighest, index == 4 ? kHighest : splits[(size_t) index + 1] * kSpacing);

    // Neighbours too close together leave no room: 1000 and 1500 Hz give bounds of about 1408 and
    // 1065. The spacing is then given up, as jlimit needs its lower bound first.
    if (lower > upper)
        return juce::jlimit (kLowest, kHighest, proposedHz);

    return juce::jlimit (lower, upper, proposedHz);
}

//==============================================================================
ValueFormat decibelFormat()
{
    return { [] (float v) { return formatSignedDecibels (v) + " dB"; },
             [] (float v) { return fixed (v, 1); },
             parseNumber };
}

ValueFormat levelFormat()
{
    return { [] (float v) { return gainToText (v); },
             [] (float v) { return v <= -120.0f ? juce::String ("-inf") : fixed (v, 1); },
             [] (const juce::String& text) -> std::optional<float>
             {
                 const auto lower = text.trim().toLowerCase();
                 // Comes before the number parser, which finds no digit in "-inf" and would reject
                 // the format's own edit text.
                 if (lower.contains ("inf") || lower.contains (infinitySign))
                     return -120.0f;

                 return parseNumber (lower.replace (minusSign, "-"));
             } };
}

ValueFormat percentFormat()
{
    // The stored value is a fraction: 0.35 shows as "35 %", and a typed 35 is divided back to
    // 0.35.
    return { [] (float v) { return whole (v * 100.0f) + " %"; },
             [] (float v) { return whole (v * 100.0f); },
             [] (const juce::String& text) { return scaled (parseNumber (text), 100.0f); } };
}

ValueFormat spreadFormat()
{
    // Only the display differs, so a value shown as "mono" is still edited as a number.
    auto format = percentFormat();
    format.toText = formatStereoWidth;
    return format;
}

ValueFormat decimalFormat (int decimals)
{
    return { [decimals] (float v) { return fixed (v, decimals); },
             [decimals] (float v) { return fixed (v, decimals); },
             parseNumber };
}

ValueFormat monoBelowFormat (bool allowOff)
{
    // The value 0 stands for "off" only with allowOff; otherwise it shows as "0 Hz" and the typed
    // word is rejected.
    return { [allowOff] (float v) { return allowOff && juce::roundToInt (v) == 0 ? juce::String ("off") : whole (v) + " Hz"; },
             [] (float v) { return whole (v); },
             [allowOff] (const juce::String& text) -> std::optional<float>
             {
                 if (allowOff && text.trim().equalsIgnoreCase ("off"))
                     return 0.0f;

                 return parseNumber (text);
             } };
}

ValueFormat bitsFormat()
{
    return { [] (float v) { return fixed (v, 1) + " bit"; },
             [] (float v) { return fixed (v, 1); },
             parseNumber };
}

ValueFormat rateFormat()
{
    // Slow rates get a second decimal, as 0.25 Hz would lose half its detail with one.
    return { [] (float v) { return fixed (v, v < 1.0f ? 2 : 1) + " Hz"; },
             [] (float v) { return fixed (v, 2); },
             parseNumber };
}

ValueFormat millisecondsFormat()
{
    return { [] (float v) { return fixed (v, 1) + " ms"; },
             [] (float v) { return fixed (v, 1); },
             parseNumber };
}

ValueFormat multiplierFormat()
{
    return { [] (float v) { return whole (v) + "x"; },
             [] (float v) { return whole (v) + "x"; },
             [] (const juce::String& text) { return parseNumber (text.trim().trimCharactersAtEnd ("xX")); } };
}

ValueFormat secondsFormat()
{
    // Only the display switches to milliseconds. The edit text stays in seconds, so 0.25 shows as
    // "250 ms" but is offered as "0.25".
    return { [] (float v)
             {
                 if (v < 1.0f)
                     return whole (v * 1000.0f) + " ms";

                 return fixed (v, v < 10.0f ? 2 : 1) + " s";
             },
             [] (float v) { return fixed (v, 2); },
             [] (const juce::String& text)
             {
                 const auto value = parseNumber (text);
                 // The unit has to be typed to count: "250 ms" gives 0.25, a bare "250" means
                 // seconds.
                 return text.trim().toLowerCase().endsWith ("ms") ? scaled (value, 1000.0f) : value;
             } };
}

ValueFormat frequencyFormat()
{
    // The "k" in the edit text is needed for reading it back: 1500 is offered as "1.50k", which
    // parses to 1500 again.
    return { formatFrequency,
             [] (float v) { return v < 1000.0f ? whole (v) : fixed (v / 1000.0f, 2) + "k"; },
             parseFrequencyText };
}

ValueFormat integerFormat()
{
    return { whole, whole, parseNumber };
}

ValueFormat choiceFormat (juce::StringArray names)
{
    // The names are captured by copy, because the functions outlive this call.
    auto nameOf = [names] (float v)
    {
        if (names.isEmpty())
            return juce::String();

        return names[juce::jlimit (0, std::max (names.size() - 1, 0), juce::roundToInt (v))];
    };

    return { nameOf, nameOf,
             [names] (const juce::String& text) -> std::optional<float>
             {
                 const auto trimmed = text.trim();
                 // Names are tried before numbers, so with the names "1", "2" and "4" a typed 4
                 // selects index 2. Among equal names the first one wins.
                 for (int i = 0; i < names.size(); ++i)
                     if (names[i].equalsIgnoreCase (trimmed))
                         return (float) i;

                 // Text that matches no name is read as an index.
                 return parseNumber (text);
             } };
}
}
