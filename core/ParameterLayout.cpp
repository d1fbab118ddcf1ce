/*
 * Tables of parameter rows are expanded here into the JUCE parameters of the processor and into
 * the matching list of IDs. createParameterLayout and allParameterIds each walk the rows in the
 * same order: master rows, then the effect rows band by band, then tight rows. That shared order
 * is what makes parameterId and parameterIndexForId agree with JUCE's parameter indexes, so a
 * change to one walk needs the same change in the other. Band output levels leave the common path
 * and use gainRange, a piecewise mapping made of three free functions.
 */
#include "core/ParameterLayout.h"

#include <cmath>

namespace
{
    // Number n takes entry n - 1, so "Freq 3" starts at 1000. Entries left out would be zero,
    // below the row's minimum of 25.
    const float splitDefaults[kNumSplits] { 25.0f, 200.0f, 1000.0f, 5000.0f, 22000.0f };

    // Master and tight rows in index order; rows with a count expand to one parameter per number.
    const ParameterRow masterRows[] {
        { "Bypass",               "Bypass",                        "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, bypassToText },
        { "Master Gain (Pre)",    "Master Pre Gain Factor (db)",   "",                       1, -20.0f, 20.0f, 0.1f, 0.0f, 0.0f, numberToText },
        { "MasterGain (Post)",    "Master Post Gain Factor (db)",  "",                       1, -20.0f, 20.0f, 0.1f, 0.0f, 0.0f, numberToText },
        { "Freq",                 "Band Freq ",                    "",                       kNumSplits, 25.0f, 22000.0f, 1.0f, 0.0f, 0.0f, numberToText, splitDefaults },
        { "Distortion Shape",     "Distortion Shape",              "",                       1, 0.0f, 10.0f, 0.0001f, 0.0f, 0.0001f, numberToText },
        { "Distortion Type",      "Distortion Type",               "",                       1, 0.0f, 6.0f, 1.0f, 0.0f, 1.0f, numberToText },
        { "Distortion Threshold", "Distortion Threshold",          "",                       1, 0.1f, 1.0f, 0.0001f, 0.0f, 1.0f, numberToText },
        { "Filter Order",         "Band Filter Order",             "",                       1, 2.0f, 8.0f, 2.0f, 0.0f, 4.0f, numberToText },
        { "Band Gain (Pre)",      "Band ",                         " Pre Gain Factor (db)",  kNumBands, -20.0f, 20.0f, 0.1f, 0.0f, 0.0f, numberToText },
        { "Band Gain (Post)",     "Band ",                         " Post Gain Factor (db)", kNumBands, -120.0f, 24.0f, 0.0f, 0.0f, 0.0f, bandGainToText, nullptr, true },
        { "Band Solo",            "Band Solo ",                    "",                       kNumBands, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, soloToText },
        { "Band Mute",            "Band Mute ",                    "",                       kNumBands, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, muteToText },
        { "Limiter",              "Output Limiter",                "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
        { "Overlap",              "Overlap",                       "",                       1, -1.0f, 1.0f, 0.01f, 0.0f, 0.0f, octavesToText },
        { "Spread",               "Spread ",                       "",                       kNumBands, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, percentToText },
        { "Mono Below",           "Spread Mono Below",             "",                       1, 20.0f, 500.0f, 1.0f, 0.0f, 120.0f, hertzToText },
        { "Width",                "Width ",                        "",                       kNumBands, 0.0f, 1.0f, 0.01f, 0.0f, 1.0f, percentToText },
        { "Source Mono Below",    "Source Mono Below",             "",                       1, 0.0f, 500.0f, 1.0f, 0.0f, 0.0f, hertzToText },
        { "Band Bypass",          "Band Bypass ",                  "",                       kNumBands, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, onOffToText },
        { "IO Link",              "Input/Output Link",             "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, onOffToText },
        { "Soft Compensation",    "Soft Level Compensation",       "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
        { "Spread HQ",            "Spread High Quality",           "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, onOffToText },
        { "Sat Mix",              "Saturation Mix",                "",                       1, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, percentToText },
        { "Spread Amount",        "Spread Amount",                 "",                       1, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, percentToText },
        { "Mix",                  "Mix",                           "",                       1, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, percentToText },
        { "Oversampling",         "Oversampling",                  "",                       1, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, oversamplingToText },
        { "Filter Type",          "Filter Type",                   "",                       1, 0.0f, 7.0f, 1.0f, 0.0f, 0.0f, filterFamilyToText },
        { "Saturation Input",     "Saturation Input",              "",                       1, -12.0f, 24.0f, 0.1f, 0.0f, 0.0f, decibelsToText },
        { "Crush Amount",         "Crush Amount",                  "",                       1, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, percentToText },
        { "Chorus Amount",        "Chorus Amount",                 "",                       1, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, percentToText },
        { "Crush All On",         "Crush All On",                  "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
        { "Chorus All On",        "Chorus All On",                 "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
        { "Reverb Amount",        "Reverb Amount",                 "",                       1, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, percentToText },
        { "Reverb All On",        "Reverb All On",                 "",                       1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
    };

    // These rows come after the band effects in both walks and so hold the highest indexes. A row
    // added to masterRows would shift the index of everything behind it.
    const ParameterRow tightRows[] {
        { "Tight HP On",    "Tight HP On",    "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, onOffToText },
        { "Tight HP Slope", "Tight HP Slope", "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, slopeToText },
        { "Tight LP On",    "Tight LP On",    "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, onOffToText },
        { "Tight LP Slope", "Tight LP Slope", "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, slopeToText },
    };

    // Only start, end, interval and centre are read. A centre other than 0 has to lie strictly
    // between start and end: at the end the ratio is 1 and its logarithm 0, which would divide by
    // zero.
    juce::NormalisableRange<float> rangeOf (const ParameterRow& row)
    {
        juce::NormalisableRange<float> range (row.start, row.end, row.interval);

        if (row.centre > 0.0f)
        {
            // Skew that puts the centre at normalised 0.5, in single precision.
            const float ratio = (row.centre - row.start) / (row.end - row.start);
            // JUCE raises the linear proportion to the power of the skew, so ratio ^ skew must be
            // 0.5. For "Chorus Rate", 0 to 10 with centre 1, the ratio is 0.1 and the skew about
            // 0.301, and 0.1 ^ 0.301 is 0.5.
            range.skew = std::log (0.5f) / std::log (ratio);
        }

        return range;
    }

    // Band levels need a reader for typed text as well, so they can't go through makeParameter.
    // The row's own range, default and text function are not used for them: the range is gainRange
    // and the default 0 dB, the middle of the control.
    std::unique_ptr<juce::RangedAudioParameter> makeBandLevel (const juce::String& id, const juce::String& name)
    {
        auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                              .withStringFromValueFunction ([] (float v, int n) { return bandGainToText (v, n); })
                              .withValueFromStringFunction ([] (const juce::String& t) { return bandGainFromText (t); });

        return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { id, 1 }, name, gainRange(), 0.0f, attributes);
    }

    /** Every parameter ID in index order, built once. */
    const juce::StringArray& allParameterIds()
    {
        // A function-local static is initialised once, at the first call, even when several
        // threads get here together.
        static const juce::StringArray ids = []
        {
            juce::StringArray result;
            auto addRow = [&result] (const ParameterRow& row)
            {
                // A single parameter keeps the bare stem, with no number: "Mix", but "Width 1",
                // "Width 2" and so on. States are matched by these strings, so they must equal the
                // IDs createParameterLayout builds.
                if (row.count == 1)
                    result.add (row.idStem);
                else
                    for (int n = 1; n <= row.count; ++n)
                        result.add (juce::String (row.idStem) + " " + juce::String (n));
            };

            for (const auto& row : masterRows)
                addRow (row);

            // The band is the outer loop, so a band's 29 rows stay together. With 59 master
            // parameters and four bands, band 1 holds indexes 59 to 87, band 2 starts at 88 and
            // the tight rows at 175.
            for (int n = 1; n <= kNumBands; ++n)
                for (const auto& row : bandFxParameterRows())
                    result.add (juce::String (row.idStem) + " " + juce::String (n));

            for (const auto& row : tightRows)
                addRow (row);

            return result;
        }();

        return ids;
    }
}

const std::array<ParameterRow, kBandFxParameterCount>& bandFxParameterRows()
{
    // The array size is fixed by kBandFxParameterCount. With fewer rows than that the table would
    // still compile, the rest being rows with null text and function pointers, so the count and
    // the table must change together.
    static const std::array<ParameterRow, kBandFxParameterCount> rows { {
        { "Crush Bits",            "Crush Resolution",      "", 1, 1.0f, 24.0f, 0.01f, 0.0f, 24.0f, bitsToText },
        { "Crush Downsample",      "Crush Downsample",      "", 1, 1.0f, 40.0f, 1.0f, 0.0f, 20.0f, factorToText },
        { "Crush Drive",           "Crush Drive",           "", 1, 0.0f, 50.0f, 0.1f, 0.0f, 0.0f, decibelsToText },
        { "Crush Mix",             "Crush Mix",             "", 1, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, percentToText },
        { "Crush Position",        "Crush Position",        "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, fxPositionToText },
        { "Crush Target",          "Crush Target",          "", 1, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, fxTargetToText },
        { "Crush On",              "Crush On",              "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
        { "Crush Downsample Mode", "Crush Downsample Mode", "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, downsampleModeToText },
        { "Crush Steps",           "Crush Steps",           "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, crushStepsToText },
        { "Chorus Rate",           "Chorus Rate",           "", 1, 0.0f, 10.0f, 0.001f, 1.0f, 0.8f, rateToText },
        { "Chorus Depth",          "Chorus Depth",          "", 1, 0.0f, 1.0f, 0.001f, 0.0f, 0.4f, percentToText },
        { "Chorus Delay",          "Chorus Delay",          "", 1, 1.0f, 30.0f, 0.01f, 0.0f, 12.0f, millisecondsToText },
        { "Chorus Feedback",       "Chorus Feedback",       "", 1, 0.0f, 0.9f, 0.001f, 0.0f, 0.0f, percentToText },
        { "Chorus Voices",         "Chorus Voices",         "", 1, 1.0f, 3.0f, 1.0f, 0.0f, 2.0f, integerToText },
        { "Chorus Mix",            "Chorus Mix",            "", 1, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, percentToText },
        { "Chorus Position",       "Chorus Position",       "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, fxPositionToText },
        { "Chorus Target",         "Chorus Target",         "", 1, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, fxTargetToText },
        { "Chorus On",             "Chorus On",             "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
        { "Reverb Size",           "Reverb Size",           "", 1, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, percentToText },
        { "Reverb Damping",        "Reverb Damping",        "", 1, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, percentToText },
        { "Reverb Pre-delay",      "Reverb Pre-delay",      "", 1, 0.0f, 100.0f, 0.1f, 0.0f, 10.0f, millisecondsToText },
        { "Reverb Length",         "Reverb Length",         "", 1, 0.2f, 20.0f, 0.001f, 2.0f, 2.0f, secondsToText },
        { "Reverb Width",          "Reverb Width",          "", 1, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, percentToText },
        { "Reverb Mix",            "Reverb Mix",            "", 1, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, percentToText },
        { "Reverb High-pass",      "Reverb High-pass",      "", 1, 20.0f, 2000.0f, 0.1f, 200.0f, 100.0f, frequencyToText },
        { "Reverb Low-pass",       "Reverb Low-pass",       "", 1, 1000.0f, 20000.0f, 1.0f, 4472.0f, 9000.0f, frequencyToText },
        { "Reverb Position",       "Reverb Position",       "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, fxPositionToText },
        { "Reverb Target",         "Reverb Target",         "", 1, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, fxTargetToText },
        { "Reverb On",             "Reverb On",             "", 1, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, onOffToText },
    } };

    return rows;
}

// The index is the plain value of "Filter Type". A further name also needs a higher end in that
// row and a higher limit in filterFamilyToText, both now 7.
const juce::StringArray& filterFamilyNames()
{
    static const juce::StringArray names { "Butterworth", "Linkwitz-Riley", "Chebyshev I", "Chebyshev II",
                                           "Elliptic (Cauer)", "Bessel (Thomson)", "Legendre (Optimum-L)",
                                           "Gaussian" };
    return names;
}

// The two range arguments are there for the signature JUCE expects and are ignored: the limits
// -120 and 24 are written into the code. This and gainRangeFrom0to1 mirror each other and must be
// changed together.
float gainRangeTo0to1 (float, float, float gainDb)
{
    // The curve below gives 0.005 at -120 dB, not 0, so the bottom of the control is set here.
    if (gainDb <= -120.0f)
        return 0.0f;

    // Each 60 dB down divides the position by ten: -60 dB gives 0.5 * 10 ^ -1 = 0.05. Towards 0 dB
    // it approaches 0.5, where the linear half takes over without a step.
    if (gainDb < 0.0f)
        return (float) (0.5 * std::pow (10.0, (double) gainDb / 60.0));

    // +12 dB gives 12 / 48 + 0.5 = 0.75 and +24 dB gives 1; higher gains stay at 1.
    return std::min (gainDb / 48.0f + 0.5f, 1.0f);
}

float gainRangeFrom0to1 (float, float, float normalised)
{
    if (normalised <= 0.0f)
        return -120.0f;

    // 0.05 gives 60 * log10 (0.1) = -60 dB. Positions under 0.005 would fall below -120 dB and are
    // held there.
    if (normalised < 0.5f)
        return std::max ((float) (60.0 * std::log10 (2.0 * (double) normalised)), -120.0f);

    return std::min ((normalised - 0.5f) * 2.0f * 24.0f, 24.0f);
}

// Only limits the gain and has no step, so a level such as -3.27 dB keeps its decimals.
float gainRangeSnapToLegalValue (float, float, float gainDb)
{
    return gainDb < -120.0f ? -120.0f : std::min (gainDb, 24.0f);
}

juce::NormalisableRange<float> gainRange()
{
    // The order is from-normalised, to-normalised, snap. All three functions have the same
    // signature, so swapped ones would compile and turn the mapping round.
    return { -120.0f, 24.0f, gainRangeFrom0to1, gainRangeTo0to1, gainRangeSnapToLegalValue };
}

// No value-from-string function is set, so typed text goes to JUCE's default reader. makeBandLevel
// is the variant with a reader of its own.
std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter>
makeParameter (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
               float defaultValue, ValueToTextFunction toText)
{
    auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                          .withStringFromValueFunction ([toText] (float v, int n) { return toText (v, n); });

    return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
        juce::ParameterID { id, 1 }, name, range, defaultValue, attributes);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto addRow = [&layout] (const ParameterRow& row)
    {
        if (row.count == 1)
        {
            layout.add (makeParameter (row.idStem, row.namePrefix, rangeOf (row), row.defaultValue, row.toText));
            return;
        }

        for (int n = 1; n <= row.count; ++n)
        {
            const auto id = juce::String (row.idStem) + " " + juce::String (n);
            // For band 2 of "Band Gain (Pre)" this joins to "Band 2 Pre Gain Factor (db)", while
            // the ID is "Band Gain (Pre) 2".
            const auto name = juce::String (row.namePrefix) + juce::String (n) + row.nameSuffix;

            if (row.bandLevel)
                layout.add (makeBandLevel (id, name));
            else
                layout.add (makeParameter (id, name, rangeOf (row),
                                           row.perNumberDefaults != nullptr ? row.perNumberDefaults[n - 1] : row.defaultValue,
                                           row.toText));
        }
    };

    for (const auto& row : masterRows)
        addRow (row);

    // The nesting must match allParameterIds; with the loops swapped here, an index would name one
    // parameter and reach another. "Crush Mix" of band 2 gets the ID "Crush Mix 2" and the name
    // "Band 2 Crush Mix".
    for (int n = 1; n <= kNumBands; ++n)
        for (const auto& row : bandFxParameterRows())
            layout.add (makeParameter (juce::String (row.idStem) + " " + juce::String (n),
                                       "Band " + juce::String (n) + " " + row.namePrefix,
                                       rangeOf (row), row.defaultValue, row.toText));

    for (const auto& row : tightRows)
        addRow (row);

    return layout;
}

// Returns a reference into static storage, so it stays usable after the call. An index that is
// negative or past the end gives an empty string instead of reading outside the list.
const juce::String& parameterId (int index)
{
    static const juce::String none;
    const auto& ids = allParameterIds();
    return juce::isPositiveAndBelow (index, ids.size()) ? ids.getReference (index) : none;
}

// Compares with case and searches from the front; an unknown ID gives -1.
int parameterIndexForId (const juce::String& id)
{
    return allParameterIds().indexOf (id);
}
