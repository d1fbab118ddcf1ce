/*
 * Shows one effect of one band as a routing fan in the middle with two pages of controls around
 * it. The knobs of both pages are built once from static tables and live as long as the row;
 * flipPage, called from the fan's centre, just swaps which page is visible. The owner calls
 * updateState regularly, which derives the on, off and mix-at-zero states and recolours the
 * children when they change. Knob labels are painted by the row, not by the knobs, so a change of
 * page or state needs a repaint of the row as well. hoveredItem tells the owner which control the
 * readout should describe.
 */
#include "ui/cards/FxRow.h"

#include "core/ParameterIds.h"
#include "ui/cards/CardParameters.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <array>

namespace vl::ui
{
namespace
{
    const juce::Colour rowBase { 0xff101318 };
    const juce::Colour offOutline { 0xff262c35 };
    const juce::Colour offKnob { 0xff606874 };

    // Sizes in pixels. The offsets in layoutPage and resized are built on them: w - 32 is a knob
    // of 28 and a margin of 4, w - 56 a selector of 52 and the same margin.
    constexpr int knobSize = 28;
    constexpr int fanSize = 58;
    constexpr int selectorWidth = 52;

    // One knob as a table row. The texts point at string literals, so they need no owner, and
    // format is a function called once for each knob built.
    struct KnobSpec
    {
        // The parameter ID without the band number, which bandCardParameter adds.
        const char* stem;
        const char* shortLabel;
        const char* readoutLabel;
        ValueFormat (*format)();
        const char* tooltip;
    };

    // The order of the entries is the layout: the first two knobs go to the left side, the last
    // two to the right. The tables are static, so the returned reference stays valid. The label
    // MIX is also compared by drawKnobLabels to mark a mix at zero, so it must be spelled the same
    // there.
    const std::vector<KnobSpec>& mainSpecs (int effect)
    {
        static const std::vector<KnobSpec> crush {
            { "Crush Bits", "BITS", "Resolution", bitsFormat, "Resolution: fewer bits, coarser steps" },
            { "Crush Downsample", "DOWN", "Downsample", multiplierFormat, "Downsampling: every N samples become one" },
            { "Crush Drive", "DRV", "Crush Drive", decibelFormat, "Crush drive into the steps (level-matched)" },
            { "Crush Mix", "MIX", "Crush Mix", percentFormat, "Crush mix" },
        };
        static const std::vector<KnobSpec> chorus {
            { "Chorus Rate", "RATE", "Chorus Rate", rateFormat, "Chorus rate: how fast it moves (0 = still)" },
            { "Chorus Depth", "DEPTH", "Depth", percentFormat, "Chorus depth: how far it moves" },
            { "Chorus Delay", "DLY", "Delay", millisecondsFormat, "Chorus delay: short shimmers, long doubles" },
            { "Chorus Mix", "MIX", "Chorus Mix", percentFormat, "Chorus mix" },
        };
        static const std::vector<KnobSpec> reverb {
            { "Reverb Size", "SIZE", "Reverb Size", percentFormat, "Reverb size: small room to large hall" },
            { "Reverb Length", "LEN", "Length", secondsFormat, "Reverb length: the decay time" },
            { "Reverb Width", "WIDTH", "Reverb Width", percentFormat,
              "Reverb width: mono compatible (the mono sum is the same at any width)" },
            { "Reverb Mix", "MIX", "Reverb Mix", percentFormat, "Reverb mix" },
        };
        return effect == BandFxKind::crush ? crush : effect == BandFxKind::chorus ? chorus : reverb;
    }

    // The number of entries steers other code. Crush has none, which makes paint draw the selector
    // headings instead; the two of chorus are centred by layoutPage; the four of reverb use the
    // same places as a main page.
    const std::vector<KnobSpec>& moreSpecs (int effect)
    {
        static const std::vector<KnobSpec> crush {};
        static const std::vector<KnobSpec> chorus {
            { "Chorus Feedback", "FB", "Feedback", percentFormat, "Chorus feedback" },
            { "Chorus Voices", "VOX", "Voices", integerFormat, "Chorus voices: 1 to 3" },
        };
        static const std::vector<KnobSpec> reverb {
            { "Reverb Low-pass", "LP", "Reverb Low-pass", frequencyFormat, "Reverb low-pass: a darker reverb" },
            { "Reverb High-pass", "HP", "Reverb High-pass", frequencyFormat, "Reverb high-pass: less low end in the reverb" },
            { "Reverb Pre-delay", "PRE", "Pre-delay", millisecondsFormat, "Reverb pre-delay: a gap before the tail" },
            { "Reverb Damping", "DAMP", "Damping", percentFormat, "Reverb damping: the tail darkens as it fades" },
        };
        return effect == BandFxKind::crush ? crush : effect == BandFxKind::chorus ? chorus : reverb;
    }

    /** Builds the knobs of one page with their labels and readout items. */
    void buildPage (juce::AudioProcessorValueTreeState& tree, int band, juce::Colour colour, const std::vector<KnobSpec>& specs,
                    std::vector<std::unique_ptr<Knob>>& knobs, juce::StringArray& labels, std::vector<ReadoutItem>& items)
    {
        // Start of each knob's name, as in Band 2 depth for band index 1.
        const juce::String prefix = "Band " + juce::String (band + 1) + " ";

        for (const auto& spec : specs)
        {
            auto& p = bandCardParameter (tree, spec.stem, band);
            auto knob = std::make_unique<Knob> (p, prefix + juce::String (spec.readoutLabel).toLowerCase(), colour, false);
            knob->setTooltip (spec.tooltip);
            // Knobs, labels and items are appended together and must stay the same length, because
            // drawKnobLabels and hoveredItem use a knob's index to find its label and item.
            knobs.push_back (std::move (knob));
            labels.add (spec.shortLabel);
            // Stores the parameter's address, so the tree must outlive the row.
            items.push_back ({ &p, spec.readoutLabel, spec.format(), {} });
        }
    }

    /** Shown in place of the route while the route feeds a spread the band does not have: the
        readout has room for it whole, not for both. */
    constexpr const char* noSpreadText = "no spread";

    /** The fill and outline shade of the row body: towards the effect colour while it is heard. */
    float bodyAmount (bool mixAtZero, float atZero, float normal) { return mixAtZero ? atZero : normal; }
}

// These names are part of the parameter IDs as well as shown text: Crush becomes Crush Position,
// Crush Target and Crush On, and BandCard adds All On, Amount and Mix. Changing a name here would
// break those lookups.
juce::String bandEffectName (int effect)
{
    static const juce::StringArray names { "Crush", "Chorus", "Reverb" };
    return names[juce::jlimit (0, 2, effect)];
}

juce::Colour bandEffectColour (int effect)
{
    return palette::effectColours[(size_t) juce::jlimit (0, 2, effect)];
}

//==============================================================================
FxRow::FxRow (juce::AudioProcessorValueTreeState& parameters, int bandIndex, int effectIndex)
    : band (juce::jlimit (0, 3, bandIndex)),
      effect (juce::jlimit (0, 2, effectIndex)),
      colour (bandEffectColour (effect)),
      routeFan (bandCardParameter (parameters, bandEffectName (effect) + " Position", band),
                bandCardParameter (parameters, bandEffectName (effect) + " Target", band),
                bandCardParameter (parameters, bandEffectName (effect) + " On", band),
                colour,
                "Band " + juce::String (band + 1) + " " + bandEffectName (effect).toLowerCase() + " routing, on / off")
{
    buildPage (parameters, band, colour, mainSpecs (effect), mainKnobs, mainLabels, mainItems);
    buildPage (parameters, band, colour, moreSpecs (effect), moreKnobs, moreLabels, moreItems);

    // Added without being shown, so that showPage alone decides what is visible.
    for (auto& knob : mainKnobs)
        addChildComponent (*knob);
    for (auto& knob : moreKnobs)
        addChildComponent (*knob);

    // Just crush has selectors. In a chorus or reverb row both pointers stay null, so code that
    // uses them tests them first.
    if (effect == BandFxKind::crush)
    {
        const juce::String prefix = "Band " + juce::String (band + 1) + " crush ";

        modeSelector = std::make_unique<Segmented> (bandCardParameter (parameters, "Crush Downsample Mode", band),
                                                    juce::StringArray { "SMOOTH", "RAW" }, colour, prefix + "downsampling mode");
        stepsSelector = std::make_unique<Segmented> (bandCardParameter (parameters, "Crush Steps", band),
                                                     juce::StringArray { "FIXED", "FOLLOW" }, colour, prefix + "steps");
        modeSelector->setVertical (true);
        stepsSelector->setVertical (true);
        modeSelector->setTooltip ("Downsampling: Smooth averages each block (as Logic's Bitcrusher); Raw holds one sample "
                                  "and aliases: crunchier in the high bands.");
        stepsSelector->setTooltip ("Steps: Fixed to full scale (as Logic's Bitcrusher), or following the band's level, so "
                                   "Resolution bites as hard in a quiet band.");
        addChildComponent (*modeSelector);
        addChildComponent (*stepsSelector);

        // The selectors are not made by buildPage, so their readout items are filled in here, with
        // a format that turns the choice into a word.
        modeItem = { &bandCardParameter (parameters, "Crush Downsample Mode", band), "Downsampling",
                     choiceFormat ({ "Smooth", "Raw" }), {} };
        stepsItem = { &bandCardParameter (parameters, "Crush Steps", band), "Steps", choiceFormat ({ "Fixed", "Follow band" }), {} };
    }

    // Needs the knobs and selectors to exist, so it comes after they are built.
    showPage();

    // The fan is a member of the row, so the captured pointer is good for as long as the fan can
    // call it.
    routeFan.onCentre = [this] { flipPage(); };
    routeFan.setTooltip (bandEffectName (effect)
                         + ": M = on the band, S = only on its spread, both = band and spread, PRE = before the saturation "
                           "(Alt-click: that one alone). Centre: more controls.");
    addAndMakeVisible (routeFan);

    setTitle ("Band " + juce::String (band + 1) + " " + bandEffectName (effect));
    setFocusContainerType (FocusContainerType::focusContainer);
}

FxRow::~FxRow() = default;

//==============================================================================
void FxRow::showPage()
{
    // Exactly one page shows at a time. The selectors follow the second page, which for crush
    // holds nothing else.
    for (auto& knob : mainKnobs)
        knob->setVisible (! showingMore);
    for (auto& knob : moreKnobs)
        knob->setVisible (showingMore);

    if (modeSelector != nullptr)
        modeSelector->setVisible (showingMore);
    if (stepsSelector != nullptr)
        stepsSelector->setVisible (showingMore);
}

void FxRow::flipPage()
{
    showingMore = ! showingMore;
    // The fan keeps its own copy of the page flag for drawing, so both are changed together here.
    routeFan.secondPage = showingMore;
    routeFan.repaint();
    showPage();
    // The labels beside the knobs belong to the row's own painting and would otherwise stay those
    // of the old page.
    repaint();
}

// Being off wins over a mix at zero: first grey, then a dimmed effect colour, then the full one.
// Reads the stored flags, so updateState sets them before it calls this.
juce::Colour FxRow::knobColour() const
{
    if (! active)
        return offKnob;

    return mixAtZero ? RouteFan::dimColour (colour) : colour;
}

void FxRow::updateState (bool allOn, bool spreadActive, float effectiveMix)
{
    const int route = routeFan.getRoute();
    // A route to the spread, alone or with the band, leads nowhere while the band has no spread.
    // This is handled before the early return below, as it can change while the on state stays the
    // same.
    const bool warning = (route == RouteFan::routeSpread || route == RouteFan::routeBandAndSpread) && ! spreadActive;
    if (warning != routeFan.spreadWarning)
    {
        routeFan.spreadWarning = warning;
        routeFan.repaint();
    }

    const auto& on = routeFan.onParameter;
    // Taken from the parameter itself and converted from its 0 to 1 form to the plain value; 0.5
    // parts off from on.
    const float onValue = on.convertFrom0to1 (on.getValue());
    const bool nowActive = onValue >= 0.5f && allOn;
    // True just for an effect that is on, so active and mixAtZero together give three looks: off,
    // on but silent, and on.
    const bool nowMixAtZero = nowActive && effectiveMix <= 0.0f;

    // The first reason that applies wins: the band's own switch, then the common switch, then the
    // mix. On with allOn true and a mix of 0 gives statusMixAtZero; with the band's switch off the
    // result is statusOff whatever the others are.
    status = onValue < 0.5f       ? FxTabs::statusOff
           : ! allOn              ? FxTabs::statusOffOnMaster
           : effectiveMix <= 0.0f ? FxTabs::statusMixAtZero
                                  : FxTabs::statusOn;

    // The status above is stored before this return on purpose: turning the band's switch off
    // while the common one is off changes the status from statusOffOnMaster to statusOff, yet the
    // row is inactive both times and needs no new colours.
    if (nowActive == active && nowMixAtZero == mixAtZero)
        return;

    active = nowActive;
    mixAtZero = nowMixAtZero;

    const auto shade = knobColour();
    // Both pages are recoloured, so the hidden one already has the right shade when it is flipped
    // in.
    for (auto* page : { &mainKnobs, &moreKnobs })
        for (auto& knob : *page)
        {
            knob->colour = shade;
            knob->repaint();
        }

    if (routeFan.inactive != ! active)
    {
        routeFan.inactive = ! active;
        routeFan.repaint();
    }

    if (routeFan.dimmed != mixAtZero)
    {
        routeFan.dimmed = mixAtZero;
        routeFan.repaint();
    }

    // Selectors have a dimmed flag instead of a shade, and it follows active alone: a mix at zero
    // does not dim them.
    for (auto* selector : { modeSelector.get(), stepsSelector.get() })
        if (selector != nullptr && selector->dimmed != ! active)
        {
            selector->dimmed = ! active;
            selector->repaint();
        }

    repaint();
}

// Searches in three passes: a control held or just pressed, then a control under the pointer, then
// the fan. Within a pass the main knobs come first, then the second page, then the selectors. An
// empty result lets the card go on to its other controls.
std::optional<ReadoutItem> FxRow::hoveredItem() const
{
    struct Pair
    {
        const juce::Component* control = nullptr;
        const HighlightFade* fade = nullptr;
        const ReadoutItem* item = nullptr;
        bool isKnob = false;
    };

    // At most four knobs a page and two selectors; asked every tick, so kept off the heap.
    std::array<Pair, 10> pairs;
    size_t count = 0;
    // Controls of both pages are collected and the hidden ones skipped later. Crush gives four
    // knobs and two selectors, chorus six knobs, reverb eight, so the ten places suffice; a
    // further one would be dropped, not written past the end.
    const auto add = [&] (const juce::Component* control, const HighlightFade* fade, const ReadoutItem* item, bool isKnob)
    {
        if (control != nullptr && count < pairs.size())
            pairs[count++] = { control, fade, item, isKnob };
    };

    for (size_t i = 0; i < mainKnobs.size(); ++i)
        add (mainKnobs[i].get(), &mainKnobs[i]->fade, &mainItems[i], true);
    for (size_t i = 0; i < moreKnobs.size(); ++i)
        add (moreKnobs[i].get(), &moreKnobs[i]->fade, &moreItems[i], true);
    if (modeSelector != nullptr)
        add (modeSelector.get(), &modeSelector->fade, &modeItem, false);
    if (stepsSelector != nullptr)
        add (stepsSelector.get(), &stepsSelector->fade, &stepsItem, false);

    // A control held, or a knob just pressed, wins over whatever the pointer passes on the way.
    for (size_t i = 0; i < count; ++i)
    {
        const auto& pair = pairs[i];
        if (! pair.control->isVisible())
            continue;

        if (pair.control->isMouseButtonDown())
            return *pair.item;

        // Applies to knobs alone. A selector that is no longer held must be under the pointer to
        // be shown.
        if (pair.isKnob && smoothStep (pair.fade->pressAmount) > 0.99f)
            return *pair.item;
    }

    // "Under the pointer" is each control's own hover state, kept from the mouse events it got.
    for (size_t i = 0; i < count; ++i)
        if (pairs[i].control->isVisible() && pairs[i].fade->hovered)
            return *pairs[i].item;

    // Keyboard focus counts like hovering, so the route can be read without a mouse. The argument
    // false asks about the fan itself, not its children.
    if (routeFan.fade.hovered || routeFan.hasKeyboardFocus (false))
    {
        const auto name = bandEffectName (effect);

        // Names the page a click would bring, not the one shown, so the two texts look swapped.
        if (routeFan.getHoverPart() == RouteFan::centrePart)
            return ReadoutItem { nullptr, name, {}, showingMore ? "main controls" : "more controls" };

        // There is no parameter to format, so the pointer is null and the text goes in the last
        // field.
        return ReadoutItem { nullptr, name + " route", {},
                             routeFan.spreadWarning ? juce::String (noSpreadText) : RouteFan::routeLabel (routeFan.getRoute()) };
    }

    return std::nullopt;
}

//==============================================================================
void FxRow::layoutPage (std::vector<std::unique_ptr<Knob>>& knobs)
{
    const int w = getWidth();
    const int h = getHeight();

    // A page of two gets one knob on each side, centred in height: with h = 74 both sit at y = 23.
    if (knobs.size() == 2)
    {
        const int y = (h - knobSize) / 2;
        knobs[0]->setBounds (4, y, knobSize, knobSize);
        knobs[1]->setBounds (w - 32, y, knobSize, knobSize);
        return;
    }

    // Fills the left side from top to bottom, then the right: index 0 is at (4, 5), 1 at (4, 41),
    // 2 at (w - 32, 5) and 3 at (w - 32, 41). An empty page does nothing.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (i < 2 ? 4 : w - 32, i % 2 == 0 ? 5 : 41, knobSize, knobSize);
}

void FxRow::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    routeFan.setBounds ((w - fanSize) / 2, (h - fanSize) / 2, fanSize, fanSize);
    layoutPage (mainKnobs);
    layoutPage (moreKnobs);

    // Set a little low to leave room for the heading: with h = 74 the selector starts at 29 and
    // paint puts its text at 17 to 28.
    if (modeSelector != nullptr)
        modeSelector->setBounds (4, h / 2 - 8, selectorWidth, 28);
    if (stepsSelector != nullptr)
        stepsSelector->setBounds (w - 56, h / 2 - 8, selectorWidth, 28);

    // Square top corners where the tabs sit on the row, rounded bottom corners.
    background.clear();
    // The half-pixel inset at the sides and the bottom puts the centre of the 1 pixel outline
    // inside the component, so it is not cut off there. The maxima keep the size from going
    // negative before the row has one.
    background.addRoundedRectangle (0.5f, 0.0f, (float) std::max (w - 1, 0), std::max ((float) h - 0.5f, 0.0f),
                                    6.0f, 6.0f, false, false, true, true);
}

// Each label fills the space between its knob and the fan, 3 away from both. At a width of 184 the
// fan spans 63 to 121, so a left label runs from 35 to 60 and a right one from 124 to 149. Longer
// text is squeezed to 85 percent at most, and the width is kept from going below 0 in a narrow
// row.
void FxRow::drawKnobLabels (juce::Graphics& g, const std::vector<std::unique_ptr<Knob>>& knobs,
                            const juce::StringArray& labels, juce::Colour textColour) const
{
    const auto fan = routeFan.getBounds();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto k = knobs[i]->getBounds();
        const auto& label = labels[(int) i];
        const bool rightSide = k.toFloat().getCentreX() > (float) getWidth() / 2.0f;

        // The mix that silences the effect is marked.
        g.setColour (mixAtZero && label == "MIX" ? palette::pre : textColour);

        if (rightSide)
            g.drawFittedText (label, fan.getRight() + 3, k.getY(), std::max (k.getX() - 3 - (fan.getRight() + 3), 0),
                              k.getHeight(), juce::Justification::centredRight, 1, 0.85f);
        else
            g.drawFittedText (label, k.getRight() + 3, k.getY(), std::max (fan.getX() - 3 - (k.getRight() + 3), 0),
                              k.getHeight(), juce::Justification::centredLeft, 1, 0.85f);
    }
}

void FxRow::paint (juce::Graphics& g)
{
    // Each branch ends by setting the outline colour, which the stroke after the branches uses;
    // the fill has to come before that.
    if (active)
    {
        // A small step from the base towards the effect colour: 7 percent while it is heard, 3.5
        // percent with the mix at zero.
        g.setColour (rowBase.interpolatedWith (colour, bodyAmount (mixAtZero, 0.035f, 0.07f)));
        g.fillPath (background);
        g.setColour (rowBase.interpolatedWith (colour, bodyAmount (mixAtZero, 0.25f, 0.45f)));
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
        g.fillPath (background);
        g.setColour (offOutline);
    }
    g.strokePath (background, juce::PathStrokeType (1.0f));

    const auto textColour = ! active ? palette::textDim : mixAtZero ? palette::textMuted : palette::text;
    g.setFont (sansFont (10.0f, FontWeight::semiBold));

    // The second page of crush, the one without knobs. The headings are drawn here and the method
    // returns, because the last branch below would draw the labels of the hidden main knobs.
    if (showingMore && moreKnobs.empty() && modeSelector != nullptr && stepsSelector != nullptr)
    {
        g.setColour (textColour);
        for (const auto& [selector, text] : { std::pair<const Segmented*, const char*> { modeSelector.get(), "DOWN" },
                                              std::pair<const Segmented*, const char*> { stepsSelector.get(), "STEPS" } })
            g.drawText (text, juce::Rectangle<int> (selector->getX(), selector->getY() - 12, selectorWidth, 11),
                        juce::Justification::centredLeft, false);
        return;
    }

    if (showingMore && ! moreKnobs.empty())
        drawKnobLabels (g, moreKnobs, moreLabels, textColour);
    else
        drawKnobLabels (g, mainKnobs, mainLabels, textColour);
}
}
