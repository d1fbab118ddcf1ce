#include "editor/CrossoverTags.h"

#include "core/ParameterIds.h"
#include "ui/controls/ApproximatelyEqual.h"
#include "ui/controls/ValueFormat.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"

#include <cmath>

using namespace vl::ui;

namespace
{
    juce::String tagLabel (int index)
    {
        if (index == 0)
            return "Low cut";

        if (index == CrossoverTags::numTags - 1)
            return "High cut";

        return "Crossover " + juce::String (index) + " (bands " + juce::String (index) + " and " + juce::String (index + 1) + ")";
    }

    /** The colour of the band below (left) or above (right) a split; the cuts have none outside. */
    juce::Colour bandColourOrNone (int band)
    {
        if (band < 0 || band >= (int) palette::bandColours.size())
            return juce::Colours::transparentBlack;

        return palette::bandColours[(size_t) band];
    }
}

CrossoverTags::CrossoverTags (juce::AudioProcessorValueTreeState& parameters)
{
    setInterceptsMouseClicks (false, true);
    setAlpha (0.0f);
    setTitle ("Crossovers");
    setFocusContainerType (FocusContainerType::focusContainer);

    for (int i = 0; i < numTags; ++i)
    {
        const auto& id = parameterId (kFreq1 + i);
        auto* parameter = parameters.getParameter (id);
        jassert (parameter != nullptr);
        splitValues[(size_t) i] = parameters.getRawParameterValue (id);

        const auto label = tagLabel (i);
        auto tag = std::make_unique<FreqField> (*parameter, label, juce::Justification::centred);
        tag->tagStyle = true;
        tag->leftMark = bandColourOrNone (i - 1);
        tag->rightMark = bandColourOrNone (i);
        tag->setTooltip (label + ": drag or click to type.");
        tag->constraint = [this, i] (float hz) { return constrainTag (i, hz); };
        addAndMakeVisible (*tag);
        tags[(size_t) i] = std::move (tag);
    }

    startTimer (timerIntervalMs);
}

CrossoverTags::~CrossoverTags()
{
    stopTimer();
}

//==============================================================================
float CrossoverTags::constrainTag (int index, float proposedHz) const
{
    std::array<float, numTags> splits;
    for (size_t i = 0; i < splits.size(); ++i)
        splits[i] = splitValues[i]->load();

    return clampSplitFrequency (splits, index, proposedHz);
}

void CrossoverTags::layoutTags()
{
    for (size_t i = 0; i < tags.size(); ++i)
    {
        auto& tag = *tags[i];
        if (tag.isEditing())
            continue;

        // Measuring the text builds a string and a font on every tick: only when the value or the
        // row moved, or something else placed the tag.
        const float hz = tag.getValue();
        auto& last = laidOut[i];
        if (hz == last.hz && getX() == last.rowX && tag.getBounds() == last.bounds)
            continue;

        const int width = juce::jmax (tag.getIdealWidth(), minimumTagWidth);
        const int centre = tagCentres[i] - getX();
        tag.setBounds (centre - width / 2, tagTop, width, tagHeight);
        last = { hz, getX(), tag.getBounds() };
    }
}

//==============================================================================
bool CrossoverTags::wantsToShow() const
{
    for (const auto& tag : tags)
        if (tag->isEditing() || (tag->isDragging() && tag->isMouseButtonDown()))
            return true;

    // isShowing is false for a parent in a minimised window.
    const auto* parent = getParentComponent();
    if (parent == nullptr || ! parent->isVisible() || ! parent->isShowing())
        return false;

    return hoverZone().contains (pointerPosition ? pointerPosition() : parent->getMouseXYRelative());
}

void CrossoverTags::timerCallback()
{
    const float target = wantsToShow() ? 1.0f : 0.0f;

    if (approximatelyEqual (fade, target))
        return;

    fade = target > fade ? juce::jmin (target, fade + fadeStep) : juce::jmax (target, fade - fadeStep);

    // Fifteen float steps of 1/15 miss 0 by a rounding error; land on the target instead of
    // spending a sixteenth tick visible at alpha 0.
    if (std::abs (fade - target) < fadeStep * 0.5f)
        fade = target;

    setAlpha (smoothStep (fade));
    setVisible (fade > 0.0f);
}
