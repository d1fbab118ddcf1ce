/*
 * Checks the functions that turn parameter values into display text, and the one that reads gain
 * text back into decibels. The first three tests walk a table of inputs and expected results, so a
 * new case is one more row. The last one sends values through both directions and compares the
 * ends. The tests share only the constant and the helper below and keep no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>
#include "core/ParameterTexts.h"

#include <limits>

namespace
{
    // Joined to the digits at run time on purpose: a hex escape takes in every hex digit that
    // follows, so a 6 written straight after \x92 in one literal would become part of the escape.
    const char* const minus = "\xe2\x88\x92";   // U+2212
    // The plain const char* constructor of juce::String is meant for ASCII, so the bytes of the
    // minus and infinity signs have to go through fromUTF8.
    juce::String u (const std::string& s) { return juce::String::fromUTF8 (s.c_str()); }

    struct TextCase
    {
        ValueToTextFunction function;
        // Printed when a row fails, since a function pointer says nothing readable in the message.
        const char* functionName;
        float value;
        std::string expected;
    };
}

TEST (ParameterTexts, ExactTexts)
{
    // Many rows sit on a rounding or switching edge. A gain of -119.96 still prints as a number,
    // while -120 and below print as infinity. -0.04 rounds to zero and loses its sign. Ties differ
    // by function: 0.25 dB goes up to +0.3, but 12.5 % goes to the even 12. The frequency unit is
    // chosen before rounding, so 999.6 gives "1000 Hz" and not "1.00 kHz".
    const TextCase cases[] {
        { bandGainToText, "gainToText", -120.0f, std::string (minus) + "\xe2\x88\x9e dB" },
        { bandGainToText, "gainToText", -150.0f, std::string (minus) + "\xe2\x88\x9e dB" },
        { bandGainToText, "gainToText", -119.96f, std::string (minus) + "120.0 dB" },
        { bandGainToText, "gainToText", -0.04f, "0.0 dB" },
        { bandGainToText, "gainToText", 0.04f, "0.0 dB" },
        { bandGainToText, "gainToText", 0.05f, "+0.1 dB" },
        { bandGainToText, "gainToText", 0.25f, "+0.3 dB" },
        { bandGainToText, "gainToText", -6.0f, std::string (minus) + "6.0 dB" },
        { bandGainToText, "gainToText", -3.5f, std::string (minus) + "3.5 dB" },
        { bandGainToText, "gainToText", 24.0f, "+24.0 dB" },
        { decibelsToText, "decibelsToText", 0.0f, "0.0 dB" },
        { decibelsToText, "decibelsToText", 0.04f, "0.0 dB" },
        { decibelsToText, "decibelsToText", 0.1f, "+0.1 dB" },
        { decibelsToText, "decibelsToText", -12.0f, "-12.0 dB" },
        { frequencyToText, "frequencyToText", 100.0f, "100 Hz" },
        { frequencyToText, "frequencyToText", 999.6f, "1000 Hz" },
        { frequencyToText, "frequencyToText", 1000.0f, "1.00 kHz" },
        { frequencyToText, "frequencyToText", 9000.0f, "9.00 kHz" },
        { frequencyToText, "frequencyToText", 20000.0f, "20.0 kHz" },
        { secondsToText, "secondsToText", 0.2f, "200 ms" },
        { secondsToText, "secondsToText", 2.0f, "2.00 s" },
        { secondsToText, "secondsToText", 20.0f, "20.0 s" },
        { rateToText, "rateToText", 0.8f, "0.80 Hz" },
        { rateToText, "rateToText", 1.0f, "1.0 Hz" },
        { percentToText, "percentToText", 0.4f, "40 %" },
        { percentToText, "percentToText", 0.125f, "12 %" },
        { percentToText, "percentToText", 0.025f, "2 %" },
        { octavesToText, "octavesToText", 0.0f, "0.00 oct" },
        { octavesToText, "octavesToText", -1.0f, "-1.00 oct" },
        { oversamplingToText, "oversamplingToText", 2.4f, "4x" },
        { oversamplingToText, "oversamplingToText", 2.5f, "4x" },
        { oversamplingToText, "oversamplingToText", 3.0f, "Off" },
        { oversamplingToText, "oversamplingToText", 0.0f, "Off" },
        { oversamplingToText, "oversamplingToText", -1.0f, "Off" },
        { oversamplingToText, "oversamplingToText", 1.0f, "2x" },
        { fxTargetToText, "fxTargetToText", 1.0f, "Spread" },
        { fxTargetToText, "fxTargetToText", 2.0f, "All" },
        { fxTargetToText, "fxTargetToText", 0.0f, "Source" },
        { fxTargetToText, "fxTargetToText", 5.0f, "Source" },
        { numberToText, "numberToText", 22000.0f, "22000" },
        { numberToText, "numberToText", 0.0001f, "0.0001" },
        { numberToText, "numberToText", 4.0f, "4" },
        { numberToText, "numberToText", -19.9f, "-19.9" },
        { numberToText, "numberToText", 25.0f, "25" },
        { filterFamilyToText, "filterFamilyToText", 26.0f, "Gaussian" },
        { filterFamilyToText, "filterFamilyToText", -3.0f, "Butterworth" },
        { filterFamilyToText, "filterFamilyToText", 4.0f, "Elliptic (Cauer)" },
        { filterFamilyToText, "filterFamilyToText", 6.0f, "Legendre (Optimum-L)" },
        { integerToText, "integerToText", 2.5f, "2" },
        { integerToText, "integerToText", 1.5f, "2" },
        { factorToText, "factorToText", 20.0f, "20x" },
        { bitsToText, "bitsToText", 24.0f, "24.0 bit" },
        { millisecondsToText, "millisecondsToText", 12.0f, "12.0 ms" },
        { hertzToText, "hertzToText", 120.0f, "120 Hz" },
        { slopeToText, "slopeToText", 1.0f, "48 dB/oct" },
        { slopeToText, "slopeToText", 0.0f, "24 dB/oct" },
        { crushStepsToText, "crushStepsToText", 1.0f, "Follow band" },
        { downsampleModeToText, "downsampleModeToText", 0.0f, "Smooth" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.function (c.value, 128), u (c.expected)) << c.functionName << " (" << c.value << ")";
}

TEST (ParameterTexts, TwoWayTextsSwitchAtOneHalf)
{
    // Each row holds the function, its text from one half upwards and its text below.
    const std::tuple<ValueToTextFunction, const char*, const char*> cases[] {
        { onOffToText, "On", "Off" },
        { fxPositionToText, "Post", "Pre" },
        { bypassToText, "Bypassed", "Enabled" },
        { muteToText, "Mute On", "Mute Off" },
        { soloToText, "Solo On", "Solo Off" },
        { crushStepsToText, "Follow band", "Fixed" },
        { downsampleModeToText, "Raw", "Smooth" },
        { slopeToText, "48 dB/oct", "24 dB/oct" },
    };

    for (const auto& [function, on, off] : cases)
    {
        EXPECT_EQ (function (0.5f, 0), on);
        EXPECT_EQ (function (0.49f, 0), off);
        // NaN compares false with everything, so the functions must ask whether the value reaches
        // one half; asking whether it is below would show NaN as on.
        EXPECT_EQ (function (std::numeric_limits<float>::quiet_NaN(), 0), off);
    }
}

TEST (ParameterTexts, GainFromText)
{
    // Both kinds of minus are read, case and spaces don't matter, and results are limited to -120
    // to 24. Text without a usable number, "nan" included, gives 0.
    const std::pair<std::string, float> cases[] {
        { "+6.0 dB", 6.0f },
        { std::string (minus) + "\xe2\x88\x9e dB", -120.0f },
        { "-INF", -120.0f },
        { "30", 24.0f },
        { "-200", -120.0f },
        { std::string (minus) + "200", -120.0f },
        { "abc", 0.0f },
        { " 3 DB ", 3.0f },
        { "-3.5dB", -3.5f },
        { std::string (minus) + "6.0 dB", -6.0f },
        { "nan", 0.0f },
        { "", 0.0f },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_FLOAT_EQ (gainFromText (u (text)), expected) << text;
}

TEST (ParameterTexts, GainTextReadsBackToTheSameTenth)
{
    // Starting at -119.9 keeps clear of the infinity text. The repeated float additions also leave
    // values slightly off the exact tenths.
    for (float db = -119.9f; db <= 24.0f; db += 0.7f)
    {
        const float back = gainFromText (gainToText (db));
        // One decimal can be off by 0.05 at most; the extra 0.001 is for float error.
        EXPECT_NEAR (back, db, 0.051f) << db;
    }
}
