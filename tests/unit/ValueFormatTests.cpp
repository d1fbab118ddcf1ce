/*
 * Pins how the value formats turn numbers into display text and edit text and read typed text
 * back, along with the routines for number parsing, level scaling and split frequencies. The text
 * tests mostly loop over tables of cases, so a new case is one more row. Parsers return an
 * optional, and an empty one means that the text was refused.
 */
#include <gtest/gtest.h>

#include "ui/controls/ValueFormat.h"

#include <cmath>

using namespace vl::ui;

namespace
{
    const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
    const juce::String infinity = juce::String::charToString ((juce::juce_wchar) 0x221e);

    struct ParseCase { const char* text; std::optional<float> expected; };

    void expectParsed (std::optional<float> actual, std::optional<float> expected, const juce::String& text)
    {
        // The ASSERT leaves this helper before an empty optional is dereferenced; the caller's
        // loop still goes on to the next case. Two empty optionals pass.
        ASSERT_EQ (actual.has_value(), expected.has_value()) << text;
        if (expected)
            EXPECT_FLOAT_EQ (*actual, *expected) << text;
    }
}

TEST (ValueRoutines, ParseNumberReadsTypedText)
{
    // A comma counts as the decimal point, letters before the number are skipped, and reading
    // stops where the number ends: 12-3 gives 12. Text without digits is refused, and so is a
    // number too large for a float.
    const ParseCase cases[] = {
        { "  -3,5 dB ", -3.5f }, { "abc", std::nullopt }, { ".", std::nullopt }, { "-", std::nullopt },
        { "1e999", std::nullopt }, { "+6", 6.0f }, { "12 %", 12.0f }, { "12-3", 12.0f }, { "1e3", 1000.0f },
        { "", std::nullopt }, { "x4.25y", 4.25f },
    };

    for (const auto& c : cases)
        expectParsed (parseNumber (c.text), c.expected, c.text);
}

TEST (ValueRoutines, ParseNumberReadsTheTypographicMinus)
{
    expectParsed (parseNumber (minus + "6"), -6.0f, "U+2212 6");
    expectParsed (parseNumber (minus + "2,5 dB"), -2.5f, "U+2212 2,5 dB");
}

TEST (ValueRoutines, ParseFrequencyText)
{
    // A k in either case multiplies by 1000, before or after the number, but k alone is refused.
    const ParseCase cases[] = {
        { "2,5 kHz", 2500.0f }, { "800hz", 800.0f }, { "k", std::nullopt }, { "1.5k", 1500.0f },
        { "k1.5", 1500.0f }, { "1.5 KHZ", 1500.0f }, { "440", 440.0f },
    };

    for (const auto& c : cases)
        expectParsed (parseFrequencyText (c.text), c.expected, c.text);
}

TEST (ValueRoutines, Texts)
{
    // 999.6 stays in Hz because the unit is chosen before rounding. -0.04 loses its minus sign
    // once it rounds to zero. A width of 0.004 reads as mono, 0.005 already as 0 %.
    const std::pair<juce::String, juce::String> cases[] = {
        { formatFrequency (999.6f), "1000 Hz" }, { formatFrequency (1500.0f), "1.50 kHz" },
        { formatFrequency (12000.0f), "12.0 kHz" }, { formatFrequency (25.0f), "25 Hz" },
        { formatSignedDecibels (1.5f), "+1.5" }, { formatSignedDecibels (0.0f), "0.0" },
        { formatSignedDecibels (-3.0f), "-3.0" }, { formatSignedDecibels (-0.04f), "0.0" },
        { formatStereoWidth (0.004f), "mono" }, { formatStereoWidth (0.005f), "0 %" },
        { formatStereoWidth (1.0f), "100 %" },
    };

    for (const auto& [actual, expected] : cases)
        EXPECT_EQ (actual, expected);
}

TEST (ValueFormats, ShowTheirTexts)
{
    const juce::StringArray names { "Smooth", "Raw" };
    // A null editText skips that check. The edit text drops the plus sign and mostly the unit, but
    // stays readable for the parser, as 1.50k does. A choice index past the end takes the last
    // name: 7 gives Raw.
    const struct { ValueFormat format; float value; const char* text; const char* editText; } cases[] = {
        { decibelFormat(), -0.04f, "0.0 dB", nullptr },
        { decibelFormat(), 0.05f, "+0.1 dB", "0.1" },
        { decibelFormat(), -2.25f, "-2.3 dB", nullptr },
        { decibelFormat(), -3.0f, "-3.0 dB", "-3.0" },
        { percentFormat(), 0.37f, "37 %", "37" },
        { percentFormat(), 0.125f, "12 %", "12" },
        { spreadFormat(), 0.004f, "mono", "0" },
        { spreadFormat(), 0.005f, "0 %", "0" },
        { decimalFormat (2), 0.5f, "0.50", "0.50" },
        { decimalFormat (1), 3.0f, "3.0", "3.0" },
        { monoBelowFormat (true), 0.0f, "off", "0" },
        { monoBelowFormat (false), 0.0f, "0 Hz", "0" },
        { monoBelowFormat (true), 120.4f, "120 Hz", "120" },
        { bitsFormat(), 8.0f, "8.0 bit", "8.0" },
        { rateFormat(), 0.5f, "0.50 Hz", "0.50" },
        { rateFormat(), 2.0f, "2.0 Hz", "2.00" },
        { millisecondsFormat(), 12.0f, "12.0 ms", "12.0" },
        { multiplierFormat(), 4.0f, "4x", "4x" },
        { secondsFormat(), 0.85f, "850 ms", "0.85" },
        { secondsFormat(), 2.5f, "2.50 s", "2.50" },
        { secondsFormat(), 12.5f, "12.5 s", "12.50" },
        { frequencyFormat(), 1500.0f, "1.50 kHz", "1.50k" },
        { frequencyFormat(), 440.0f, "440 Hz", "440" },
        { integerFormat(), 3.0f, "3", "3" },
        { choiceFormat (names), 7.0f, "Raw", "Raw" },
        { choiceFormat (names), 0.0f, "Smooth", "Smooth" },
        { levelFormat(), -120.0f, "\u2212\u221e dB", "-inf" },
        { levelFormat(), 1.5f, "+1.5 dB", "1.5" },
    };

    for (const auto& c : cases)
    {
        // The level texts hold non-ASCII characters, so the char pointers have to go through
        // fromUTF8.
        EXPECT_EQ (c.format.toText (c.value), juce::String::fromUTF8 (c.text)) << c.value;
        if (c.editText != nullptr)
            EXPECT_EQ (c.format.toEditText (c.value), juce::String::fromUTF8 (c.editText)) << c.value;
    }
}

TEST (ValueFormats, ReadTypedText)
{
    const juce::StringArray names { "Smooth", "Raw" };
    // Percent text is divided by 100. A bare number means seconds, and one with ms is divided by
    // 1000. A choice can be typed as a name in any case or as an index from 0.
    const struct { ValueFormat format; juce::String text; std::optional<float> expected; } cases[] = {
        { levelFormat(), "-inf", -120.0f }, { levelFormat(), minus + infinity, -120.0f }, { levelFormat(), "INF", -120.0f },
        { levelFormat(), minus + "6", -6.0f },
        { percentFormat(), "37", 0.37f }, { percentFormat(), "37 %", 0.37f }, { percentFormat(), "37,0", 0.37f },
        { percentFormat(), "abc", std::nullopt },
        { monoBelowFormat (true), "OFF", 0.0f }, { monoBelowFormat (false), "off", std::nullopt },
        { secondsFormat(), "850ms", 0.85f }, { secondsFormat(), "850 MS", 0.85f }, { secondsFormat(), "2", 2.0f },
        { frequencyFormat(), "1.50k", 1500.0f },
        { multiplierFormat(), "4X", 4.0f }, { multiplierFormat(), "4", 4.0f },
        { choiceFormat (names), "raw", 1.0f }, { choiceFormat (names), "1", 1.0f },
        { decibelFormat(), "+1.5 dB", 1.5f },
    };

    for (const auto& c : cases)
        expectParsed (c.format.fromText (c.text), c.expected, c.text);
}

TEST (ValueRoutines, LevelPositionMapping)
{
    // The last argument is the position of 0 dB, the middle one the level at position 1. Above 0
    // dB the scale is linear and has no stop at 1: 24 dB on a 12 dB scale gives 0.5 + 2 * 0.5 =
    // 1.5.
    EXPECT_FLOAT_EQ (levelToPosition (0.0f, 12, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ (levelToPosition (0.0f, 3, 0.5f), 0.5f);
    EXPECT_NEAR (levelToPosition (-60.0f, 12, 0.5f), 0.05f, 1e-7f);
    EXPECT_FLOAT_EQ (levelToPosition (12.0f, 12, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ (levelToPosition (24.0f, 12, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ (levelToPosition (-120.0f, 12, 0.5f), 0.0f);

    EXPECT_FLOAT_EQ (positionToLevel (1.0f, 24, 0.5f), 24.0f);
    EXPECT_FLOAT_EQ (positionToLevel (1.0f, 3, 0.5f), 3.0f);
    EXPECT_NEAR (positionToLevel (0.05f, 12, 0.5f), -60.0f, 1e-4f);
    EXPECT_FLOAT_EQ (positionToLevel (0.0f, 12, 0.5f), -120.0f);
    // The way back is limited: carried on linearly, position 2 would be 72 dB, but 24 is the top.
    EXPECT_FLOAT_EQ (positionToLevel (2.0f, 24, 0.5f), 24.0f);
}

TEST (ValueRoutines, SplitFrequencyStaysBetweenItsNeighbours)
{
    const std::array<float, 5> splits { 30.0f, 200.0f, 1000.0f, 5000.0f, 20000.0f };
    // Index 1 lies between 30 and 1000, so it may move from 30 / 0.71 = 42.3 to 1000 * 0.71 = 710
    // Hz. The outer splits stop at 25 and 22000 Hz.
    EXPECT_FLOAT_EQ (clampSplitFrequency (splits, 1, 10.0f), 30.0f / 0.71f);
    EXPECT_FLOAT_EQ (clampSplitFrequency (splits, 1, 5000.0f), 1000.0f * 0.71f);
    EXPECT_FLOAT_EQ (clampSplitFrequency (splits, 1, 300.0f), 300.0f);
    EXPECT_FLOAT_EQ (clampSplitFrequency (splits, 0, 1.0f), 25.0f);
    EXPECT_FLOAT_EQ (clampSplitFrequency (splits, 4, 30000.0f), 22000.0f);

    // Neighbours closer than the spacing: any frequency in the audible range goes.
    const std::array<float, 5> crowded { 30.0f, 200.0f, 35.0f, 5000.0f, 20000.0f };
    // The neighbours 30 and 35 would give limits of 42.3 and 24.9 Hz, the lower above the upper,
    // so they are dropped: 10 is raised to 25 and 21000 passes.
    EXPECT_FLOAT_EQ (clampSplitFrequency (crowded, 1, 10.0f), 25.0f);
    EXPECT_FLOAT_EQ (clampSplitFrequency (crowded, 1, 21000.0f), 21000.0f);
}
