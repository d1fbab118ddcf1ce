#pragma once

#include "core/ParameterIds.h"
#include "core/ParameterTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Builds the 179 parameters in index order. Called once per processor. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Makes one float parameter with version hint 1 and the given value-to-text function. */
std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter>
makeParameter (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
               float defaultValue, ValueToTextFunction toText);

/** The eight filter family names in FilterFamily order. */
const juce::StringArray& filterFamilyNames();

/** The band level mapping: 0 dB at the middle, -120..0 dB logarithmic below, 0..+24 dB linear above. */
float gainRangeTo0to1 (float rangeStart, float rangeEnd, float gainDb);
float gainRangeFrom0to1 (float rangeStart, float rangeEnd, float normalised);
float gainRangeSnapToLegalValue (float rangeStart, float rangeEnd, float gainDb);

/** The range of the four band output levels ("Band Gain (Post) 1" to 4). */
juce::NormalisableRange<float> gainRange();

/** One row of the parameter table: a single parameter, or one per band or split when count > 1.
    IDs of counted rows are the stem, a blank and the number; display names are prefix, number, suffix. */
struct ParameterRow
{
    const char* idStem;
    const char* namePrefix;     // the whole display name when count is 1 and it differs from the ID
    const char* nameSuffix;
    int count;
    float start, end, interval;
    float centre;               // 0: linear; else the value that sits at normalised 0.5
    float defaultValue;
    ValueToTextFunction toText;
    const float* perNumberDefaults = nullptr;
    bool bandLevel = false;     // uses gainRange and reads dB text back
};

/** The band effect rows, in BandFxParameter order; IDs are stem + " " + band number and display
    names "Band " + number + " " + the row's namePrefix. */
const std::array<ParameterRow, kBandFxParameterCount>& bandFxParameterRows();
