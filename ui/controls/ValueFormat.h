#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>

namespace vl::ui
{
    /** How a control shows a plain value and reads typed text back; built by the card that owns the control. */
    struct ValueFormat
    {
        /** The display text, with unit. */
        std::function<juce::String (float)> toText;
        /** The text offered when typing starts. */
        std::function<juce::String (float)> toEditText;
        /** The plain value of typed text, or nothing when the text holds no value. */
        std::function<std::optional<float> (const juce::String&)> fromText;
    };

    //==============================================================================
    /** Reads a number out of typed text: commas are decimal points, anything but digits, signs,
        points and exponents is dropped (a typographic minus counts as a minus). */
    std::optional<float> parseNumber (const juce::String& text);

    /** Reads a frequency: the leading number, times 1000 when the text holds a "k" anywhere. */
    std::optional<float> parseFrequencyText (const juce::String& text);

    /** "850 Hz" below 1 kHz, "1.50 kHz" below 10 kHz, "12.0 kHz" above. */
    juce::String formatFrequency (float hz);

    /** One decimal, "+" before positive values, never "-0.0". */
    juce::String formatSignedDecibels (float decibels);

    /** "mono" below 0.005, else the value as a whole percentage. */
    juce::String formatStereoWidth (float value);

    /** The control position (0 at silence, zeroPosition at 0 dB) of a band level; not clamped above. */
    float levelToPosition (float levelDb, int rangeDb, float zeroPosition);

    /** The band level at a control position; never below -120 dB nor above +24 dB. */
    float positionToLevel (float position, int rangeDb, float zeroPosition);

    /** A proposed split frequency kept about half an octave from its neighbours, within 25 Hz to 22 kHz. */
    float clampSplitFrequency (const std::array<float, 5>& splits, int index, float proposedHz);

    //==============================================================================
    ValueFormat decibelFormat();
    ValueFormat levelFormat();
    ValueFormat percentFormat();
    ValueFormat spreadFormat();
    ValueFormat decimalFormat (int decimals);
    ValueFormat monoBelowFormat (bool allowOff);
    ValueFormat bitsFormat();
    ValueFormat rateFormat();
    ValueFormat millisecondsFormat();
    ValueFormat multiplierFormat();
    ValueFormat secondsFormat();
    ValueFormat frequencyFormat();
    ValueFormat integerFormat();
    ValueFormat choiceFormat (juce::StringArray names);
}
