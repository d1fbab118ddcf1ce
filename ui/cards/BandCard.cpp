/*
 * Ties one band's controls to the parameter tree and keeps their look in step with it by polling.
 * The constructor stores pointers to the plain values; refresh reads them on each tick, passes
 * them to the three effect rows, copies each row's status to its tab light and hands the readout
 * the item picked by chooseReadoutItem. The rows share one rectangle, so just the selected one is
 * visible. A tab's switch request goes the other way, through toggleEffect to the row's routing
 * fan, and the changed parameter shows up at a later refresh.
 */
#include "ui/cards/BandCard.h"

#include "ui/cards/CardParameters.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <utility>

namespace vl::ui
{
namespace
{
    /** The width track, field label and radar fan colour: a constant of the band cards. */
    const juce::Colour widthColour { 0xffe9edf2 };

    // The item keeps the address of the tree's parameter, so it must not outlive the tree. The
    // last field, a fixed text, stays empty because the format supplies the text; the tab item in
    // chooseReadoutItem does the opposite.
    ReadoutItem makeItem (juce::AudioProcessorValueTreeState& tree, const juce::String& stem, int band,
                          const juce::String& label, ValueFormat format)
    {
        return { &bandCardParameter (tree, stem, band), label, std::move (format), {} };
    }

    // Bands are indexed from 0 in code and numbered from 1 in titles and parameter IDs: index 2
    // reads 3.
    juce::String number (int band) { return juce::String (band + 1); }
}

// The initialisers read the member band, not the argument: it is declared first and already
// limited, so an index of 7 becomes 3 before it reaches a parameter ID or the palette.
BandCard::BandCard (juce::AudioProcessorValueTreeState& tree, int bandIndex)
    : band (juce::jlimit (0, 3, bandIndex)),
      soloToggle (bandCardParameter (tree, "Band Solo", band), "S", "Solo band " + number (band), 0, palette::bandColours[(size_t) band]),
      muteToggle (bandCardParameter (tree, "Band Mute", band), "M", "Mute band " + number (band), 0, palette::mute),
      bypassToggle (bandCardParameter (tree, "Band Bypass", band), "B", "Bypass band " + number (band), 0, palette::bypass),
      dial (bandCardParameter (tree, "Band Gain (Pre)", band), bandCardParameter (tree, "Band Gain (Post)", band), band),
      driveItem (makeItem (tree, "Band Gain (Pre)", band, "Drive", decibelFormat())),
      levelItem (makeItem (tree, "Band Gain (Post)", band, "Level", levelFormat())),
      readout (driveItem, levelItem, palette::bandColours[(size_t) band]),
      crushRow (tree, band, 0),
      chorusRow (tree, band, 1),
      reverbRow (tree, band, 2),
      widthTrack (bandCardParameter (tree, "Width", band), "Band " + number (band) + " width", widthColour),
      radar (bandCardParameter (tree, "Width", band), bandCardParameter (tree, "Spread", band), band),
      spreadTrack (bandCardParameter (tree, "Spread", band), "Band " + number (band) + " spread", palette::bandColours[(size_t) band]),
      widthField (bandCardParameter (tree, "Width", band), percentFormat(), "W", widthColour,
                  "Band " + number (band) + " width, percent", false),
      spreadField (bandCardParameter (tree, "Spread", band), spreadFormat(), "S", palette::bandColours[(size_t) band],
                   "Band " + number (band) + " spread, percent", false),
      lockButton ("band " + number (band) + "'s effects"),
      widthItem (makeItem (tree, "Width", band, "Width", percentFormat())),
      spreadItem (makeItem (tree, "Spread", band, "Spread", spreadFormat())),
      caption (number (band) + " " + bandName (band))
{
    // These pointers must be set before the refresh that ends the constructor, which reads through
    // all of them. They point into the tree, so the tree has to outlive the card.
    bypassValue = &cardValue (tree, bandParameterId ("Band Bypass", band));
    spreadValue = &cardValue (tree, bandParameterId ("Spread", band));
    spreadAmountValue = &cardValue (tree, "Spread Amount");

    for (int i = 0; i < 3; ++i)
    {
        // Each effect has two values common to all bands and one of this band. For effect 0 on
        // band index 1 the IDs are Crush All On, Crush Amount and Crush Mix 2.
        const auto name = bandEffectName (i);
        allOnValues[(size_t) i] = &cardValue (tree, name + " All On");
        amountValues[(size_t) i] = &cardValue (tree, name + " Amount");
        mixValues[(size_t) i] = &cardValue (tree, bandParameterId (name + " Mix", band));
    }

    setTitle ("Band " + number (band) + " " + bandName (band));
    setFocusContainerType (FocusContainerType::focusContainer);

    bypassToggle.setTooltip ("Bypass: this band passes clean (undistorted) but stays in the mix.");
    dial.setTooltip ("Band " + number (band) + ": the outer ring is Drive (more saturation, the level pulled back), "
                     "the centre cap is Level. Drag either up or down; double-click resets");
    tabs.setTooltip ("Click a tab to show that effect on every band; click the one shown to switch it on or off in this "
                     "band (its Mix is kept). The light: on (a ring: off on the Master).");
    tabs.onToggleEffect = [this] (int fx) { toggleEffect (fx); };

    for (auto* child : std::initializer_list<juce::Component*> { &soloToggle, &muteToggle, &bypassToggle, &dial, &readout,
                                                                &lockButton, &tabs, &crushRow, &chorusRow, &reverbRow,
                                                                &widthTrack, &radar, &spreadTrack, &widthField, &spreadField })
        addAndMakeVisible (child);

    // All three rows were made visible by the loop above and lie in the same place, so two are
    // hidden to leave crush showing.
    chorusRow.setVisible (false);
    reverbRow.setVisible (false);

    // Brings rows, lights and readout to the current values before the first tick. As audible
    // starts true, passing true leaves the alpha alone.
    refresh (true);
}

BandCard::~BandCard() = default;

//==============================================================================
juce::String BandCard::bandName (int bandIndex)
{
    static const juce::StringArray names { "LOW", "LO-MID", "HI-MID", "HIGH" };
    return names[juce::jlimit (0, 3, bandIndex)];
}

juce::String BandCard::statusText (int status)
{
    switch (status)
    {
        case FxTabs::statusOn:          return "on";
        case FxTabs::statusOffOnMaster: return "off on Master";
        case FxTabs::statusMixAtZero:   return "on, Mix at 0";
        // Covers FxTabs::statusOff, which a row reports when the band's own switch is off, and
        // values outside the known ones.
        default:                        return "bypassed";
    }
}

const FxRow& BandCard::row (int fx) const
{
    switch (juce::jlimit (0, 2, fx))
    {
        case 0:  return crushRow;
        case 1:  return chorusRow;
        default: return reverbRow;
    }
}

FxRow& BandCard::row (int fx)
{
    // Reuses the const lookup. Casting const away is well defined, as this overload runs on a
    // non-const card whose rows are non-const members.
    return const_cast<FxRow&> (std::as_const (*this).row (fx));
}

void BandCard::setShownEffect (int fx)
{
    fx = juce::jlimit (0, 2, fx);

    // The change test spares the tabs a repaint; row visibility below is set on every call, so the
    // rows follow even when the tab index already equals fx.
    if (fx != tabs.selectedTab)
    {
        tabs.selectedTab = fx;
        tabs.repaint();
    }

    for (int i = 0; i < 3; ++i)
        row (i).setVisible (i == fx);
}

void BandCard::toggleEffect (int fx)
{
    // The fan's own switch is exactly this edit: one gesture on the effect's On parameter.
    row (fx).routeFan.toggleOn();
}

//==============================================================================
void BandCard::refresh (bool isAudible)
{
    static const juce::String bypassedText ("bypassed");
    readout.setIdleText (bypassValue->load() >= 0.5f ? bypassedText : juce::String());

    if (isAudible != audible)
    {
        audible = isAudible;
        setAlpha (audible ? 1.0f : 0.45f);
    }

    // Both the band's spread and the common amount must be above 0: 0.8 times 0 gives 0, and a row
    // routed to the spread then warns.
    const bool spreadActive = spreadValue->load() * spreadAmountValue->load() > 0.0f;

    for (int i = 0; i < 3; ++i)
    {
        auto& fxRow = row (i);
        const bool allOn = allOnValues[(size_t) i]->load() >= 0.5f;
        // The common amount scales the band's mix, so either one at 0 makes the row report a mix
        // at zero.
        const float effectiveMix = amountValues[(size_t) i]->load() * mixValues[(size_t) i]->load();
        fxRow.updateState (allOn, spreadActive, effectiveMix);

        // Read after updateState, so the light shows this tick's state and not the last one's.
        const int status = fxRow.tabStatus();
        if (status != tabs.status[(size_t) i])
        {
            tabs.status[(size_t) i] = status;
            tabs.repaint();
        }
    }

    if (const auto item = chooseReadoutItem())
        readout.showItem (*item);
}

// A pressed dial returns at once, but a dial merely hovered waits until the shown row has been
// asked, because the row may have a knob held or its fan under keyboard focus. With nothing to
// show the result is empty and refresh leaves the readout alone.
std::optional<ReadoutItem> BandCard::chooseReadoutItem() const
{
    std::optional<ReadoutItem> item;

    // "The pointer is over" a control is its own hover state, kept from the mouse events it got.
    const auto overOrDragging = [] (const ParameterHandle& control)
    {
        return control.fade.hovered || control.isMouseButtonDown();
    };

    const bool dialPressed = dial.getPickedParameter() != nullptr || dial.isMouseButtonDown();
    if (dialPressed || dial.fade.hovered)
    {
        // While a part is picked the dial knows which one is being dragged, wherever the pointer
        // has gone; otherwise the last pointer position decides between cap and ring.
        const bool onCap = dial.getPickedParameter() != nullptr ? dial.isDraggingLevel()
                                                                : dial.isOnCentreCap (dial.fade.lastMousePosition);
        item = onCap ? levelItem : driveItem;

        if (dialPressed)
            return item;
    }

    if (auto rowItem = row (tabs.selectedTab).hoveredItem())
        return rowItem;

    if (item.has_value())
        return item;

    // Just the shown tab has an item. Over another tab the search goes on to the stereo controls.
    if (tabs.hoveredTab >= 0 && tabs.hoveredTab == tabs.selectedTab)
        return ReadoutItem { nullptr, bandEffectName (tabs.selectedTab), {}, statusText (tabs.status[(size_t) tabs.selectedTab]) };

    // The item is empty here and later checks overwrite earlier ones, so the radar wins over both
    // tracks if several apply.
    if (overOrDragging (widthTrack))
        item = widthItem;

    if (overOrDragging (spreadTrack))
        item = spreadItem;

    if (overOrDragging (radar))
    {
        const bool onFan = radar.getActiveParameter() != nullptr ? radar.isWidthActive()
                                                                 : radar.hitsCentreFan (radar.fade.lastMousePosition);
        item = onFan ? widthItem : spreadItem;
    }

    return item;
}

//==============================================================================
void BandCard::resized()
{
    const int w = getWidth();
    // Width of each field, with 8 at the sides and 4 between: w = 200 gives c = 90, so they span 8
    // to 98 and 102 to 192. An odd width puts its spare pixel in the gap.
    const int c = (w - 20) / 2;

    bypassToggle.setBounds (w - 26, 8, 18, 18);
    muteToggle.setBounds (w - 48, 8, 18, 18);
    soloToggle.setBounds (w - 70, 8, 18, 18);
    dial.setBounds (15, 27, 70, 70);
    readout.setBounds (93, 42, 92, 40);
    lockButton.setBounds (w - 27, 87, 16, 16);
    tabs.setBounds (8, 106, w - 16, 15);

    for (auto* fxRow : { &crushRow, &chorusRow, &reverbRow })
        fxRow->setBounds (8, 120, w - 16, 74);

    widthTrack.setBounds (8, 200, 12, 74);
    spreadTrack.setBounds (w - 20, 200, 12, 74);
    radar.setBounds (24, 200, w - 48, 74);
    widthField.setBounds (8, 278, c, 20);
    spreadField.setBounds (w - c - 8, 278, c, 20);
}

void BandCard::paint (juce::Graphics& g)
{
    const auto colour = palette::bandColours[(size_t) band];
    drawAccentCard (g, getLocalBounds().toFloat(), colour, 0.16f, 0.32f, 0.4f);

    // The halo and the dot share the centre (11.5, 17), which is also the middle line of the
    // caption and the toggles, both spanning 8 to 26.
    g.setColour (colour.withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (6.5f, 12.0f, 10.0f, 10.0f);
    g.setColour (colour);
    g.fillEllipse (8.0f, 13.5f, 7.0f, 7.0f);

    const auto font = sansFont (12.0f, FontWeight::semiBold);
    g.setFont (font);
    g.setColour (palette::textBright);
    g.drawText (caption, juce::Rectangle<float> (20.0f, 8.0f, font.getStringWidthFloat (caption) + 2.0f, 18.0f),
                juce::Justification::centredLeft, false);
}

// Drawn after the children so that they cannot cover the frame. It stands 1.5 outside them: the
// tabs start at 106 and the frame at 104.5, the rows end at 194 and the frame at 195.5.
void BandCard::paintOverChildren (juce::Graphics& g)
{
    if (! lockButton.lockedNow())
        return;

    // The locked effects: a frame around the tabs and the rows.
    drawLockFrame (g, { 6.5f, 104.5f, (float) std::max (getWidth() - 13, 0), 91.0f }, 6.5f);
}
}
