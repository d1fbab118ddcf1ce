/*
 * Shows the crossover's filter family and slope and the switches of the two tight filters. Slope
 * labels depend on the family, so the slope menu's callbacks read the family parameter each time
 * they run, and an attachment to that parameter refreshes the menu when the family changes. The
 * dimming of the slope switches is polled instead: refresh compares the stored atomics with each
 * switch on every tick. The painting code takes its positions from the children's bounds, so
 * resized decides where headers and lock frame go.
 */
#include "ui/cards/FilterCard.h"

#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "ui/cards/CardParameters.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"

namespace vl::ui
{
namespace
{
    // Indexed by the family's parameter value, so the order here has to match the order of the
    // choices. These short forms are for the menu's button; the open list uses the full names from
    // filterFamilyNames.
    const juce::StringArray& familyShortTexts()
    {
        static const juce::StringArray texts { "Butterworth", "Linkwitz-Riley", "Chebyshev I", "Chebyshev II",
                                               "Elliptic", "Bessel", "Legendre", "Gaussian" };
        return texts;
    }

    /** The family as the filters use it. Read from the parameter itself: the family's listeners run
        before the tree's own copy of the value is updated. */
    int familyOf (const juce::RangedAudioParameter& family)
    {
        // getValue is normalised to 0 to 1, so it is converted back to the plain index; rounding
        // removes float error, as 2.9999998 must count as 3.
        return juce::roundToInt (family.convertFrom0to1 (family.getValue()));
    }

    // Each item carries its index as the parameter value to set, so the list position and the
    // family number are the same.
    std::vector<ParamMenu::Item> familyItems()
    {
        std::vector<ParamMenu::Item> items;
        for (int i = 0; i < filterFamilyNames().size(); ++i)
            items.push_back ({ filterFamilyNames()[i], (float) i });
        return items;
    }
}

// The value of an item is the filter order, at 6 dB/oct per order. Order 4 gives 24 dB/oct, with
// LR4 added for the Linkwitz-Riley family.
std::vector<ParamMenu::Item> FilterCard::slopeItems (int family)
{
    std::vector<ParamMenu::Item> items;
    for (const int order : { 2, 4, 6, 8 })
    {
        auto text = juce::String (6 * order) + " dB/oct";
        if (family == linkwitzRiley)
            text << "  (LR" << order << ")";
        items.push_back ({ text, (float) order });
    }
    return items;
}

juce::String FilterCard::slopeText (float order, int family)
{
    // Rounded first, then limited: 9 becomes 8 and reads 48 dB or LR8. An odd order is not moved
    // to an even one, so 3 reads 18 dB.
    const int limited = juce::jlimit (2, 8, juce::roundToInt (order));
    return family == linkwitzRiley ? "LR" + juce::String (limited) : juce::String (6 * limited) + " dB";
}

juce::String FilterCard::familyText (float family)
{
    // Limiting to the last index keeps the lookup inside the list: 9 gives Gaussian.
    return familyShortTexts()[juce::jlimit (0, familyShortTexts().size() - 1, juce::roundToInt (family))];
}

//==============================================================================
FilterCard::FilterCard (juce::AudioProcessorValueTreeState& parameterTree)
    : typeMenu (cardParameter (parameterTree, "Filter Type"), familyItems, familyText, palette::accent,
                "Crossover filter type", "Filter type"),
      slopeMenu (cardParameter (parameterTree, "Filter Order"),
                 [&family = cardParameter (parameterTree, "Filter Type")] { return slopeItems (familyOf (family)); },
                 [&family = cardParameter (parameterTree, "Filter Type")] (float order) { return slopeText (order, familyOf (family)); },
                 palette::accent, "Crossover slope", "Slope"),
      tightHpToggle (cardParameter (parameterTree, "Tight HP On"), "HP", "Tight high-pass below the bands", 1, palette::accent),
      tightHpSlopeToggle (cardParameter (parameterTree, "Tight HP Slope"), "24", "Tight high-pass slope", 5, palette::accent),
      tightLpToggle (cardParameter (parameterTree, "Tight LP On"), "LP", "Tight low-pass above the bands", 1, palette::accent),
      tightLpSlopeToggle (cardParameter (parameterTree, "Tight LP Slope"), "24", "Tight low-pass slope", 5, palette::accent),
      familyAttachment (cardParameter (parameterTree, "Filter Type"), [this] (float) { slopeMenu.refresh(); }),
      tightHpOn (cardValue (parameterTree, "Tight HP On")),
      tightLpOn (cardValue (parameterTree, "Tight LP On"))
{
    // The text given at construction, 24, belongs to the off state of the slope switch, and this
    // one to the on state.
    tightHpSlopeToggle.onText = "48";
    tightLpSlopeToggle.onText = "48";

    setTitle ("Filter");
    setFocusContainerType (FocusContainerType::focusContainer);

    typeMenu.setTooltip ("Crossover filter type: the shape of each band's edge and how the bands meet");
    slopeMenu.setTooltip ("Crossover slope: how sharply the bands are separated");
    tightHpToggle.setTooltip ("Tight HP: removes the low tones distortion and Crush add under bands 2 to 4 (rumble under a "
                              "distorted hat band). Only distorting or crushing bands are filtered; the bands still meet as before.");
    tightHpSlopeToggle.setTooltip ("Tight HP slope: 24 dB/oct starting two octaves under the crossover, or 48 dB/oct starting "
                                   "one octave under it (cuts much harder)");
    tightLpToggle.setTooltip ("Tight LP: removes what distortion and Crush add over bands 1 to 3 (harmonics of a distorted bass). "
                              "Only distorting or crushing bands are filtered; the bands still meet as before.");
    tightLpSlopeToggle.setTooltip ("Tight LP slope: 24 dB/oct starting two octaves over the crossover, or 48 dB/oct starting "
                                   "one octave over it (cuts much harder)");

    for (auto* child : std::initializer_list<juce::Component*> { &typeMenu, &slopeMenu, &tightHpToggle, &tightHpSlopeToggle,
                                                                 &tightLpToggle, &tightLpSlopeToggle, &lockButton })
        addAndMakeVisible (child);

    refresh();
    // Runs the attachment's callback once, so the slope menu starts with the labels of the current
    // family. The slope parameter itself does not change with the family, which is why the family
    // needs an attachment of its own.
    familyAttachment.sendInitialUpdate();
}

void FilterCard::refresh()
{
    // Sets the look alone and does not disable the switch. The comparison with the switch's own
    // flag keeps an idle tick from repainting.
    const auto dimWhileOff = [] (ParamToggle& slopeToggle, const std::atomic<float>& filterOn)
    {
        const bool dimmed = filterOn.load() < 0.5f;
        if (dimmed != slopeToggle.dimmed)
        {
            slopeToggle.dimmed = dimmed;
            slopeToggle.repaint();
        }
    };

    dimWhileOff (tightHpSlopeToggle, tightHpOn);
    dimWhileOff (tightLpSlopeToggle, tightLpOn);
}

//==============================================================================
void FilterCard::paint (juce::Graphics& g)
{
    drawAccentCard (g, getLocalBounds().toFloat(), palette::accent, 0.14f, 0.35f, 0.3f);

    // A header spans 10 to 54, ending where the first control of its row begins, and takes its
    // height from that control.
    const auto header = [] (juce::Component& row) { return juce::Rectangle<int> (10, row.getY(), 44, row.getHeight()).toFloat(); };
    drawCardHeader (g, "FILTER", header (slopeMenu), palette::accent);
    drawCardHeader (g, "TIGHT", header (tightHpToggle), palette::accent);
}

void FilterCard::paintOverChildren (juce::Graphics& g)
{
    if (! lockButton.lockedNow())
        return;

    // The union runs from the first to the last tight switch. Widened by 2 it ends at w - 21, just
    // short of the lock button at w - 20.
    const auto row = tightHpToggle.getBounds().getUnion (tightLpSlopeToggle.getBounds()).expanded (2).toFloat();
    drawLockFrame (g, row, 6.0f);
}

void FilterCard::resized()
{
    const int w = getWidth(), h = getHeight();
    // Width of one tight switch: 54 on the left, gaps of 3, 6 and 3, and 23 on the right make 89.
    // At w = 209 each gets 30.
    const int d = (w - 89) / 4;
    const int y = h - 29;

    slopeMenu.setBounds (54, 7, 50, 22);
    typeMenu.setBounds (107, 7, w - 113, 22);
    tightHpToggle.setBounds (54, y, d, 22);
    tightHpSlopeToggle.setBounds (tightHpToggle.getRight() + 3, y, d, 22);
    tightLpToggle.setBounds (tightHpSlopeToggle.getRight() + 6, y, d, 22);
    // The last switch takes what the division by 4 left over, so it ends at w - 23 for any width:
    // at w = 210 it is 31 wide and the others 30.
    tightLpSlopeToggle.setBounds (tightLpToggle.getRight() + 3, y, w - tightLpToggle.getRight() - 26, 22);
    lockButton.setBounds (w - 20, h - 26, 16, 16);
}
}
