/*
 * Builds the card of plugin-wide controls: gains, limiter, the all-bands effect rows and the three
 * mix columns. The constructor ties knobs, fields and switches to parameters by name, and
 * resized() places them at mostly fixed pixel positions. paint() draws captions, dividers and the
 * highlighted effect row beneath the controls, while paintOverChildren() adds the lock marks on
 * top. The layout and the painting repeat many of the same numbers, so a control that moves
 * usually needs its caption or frame moved too. shownEffect and the lock states are read while
 * painting, so a change in them shows only after a repaint.
 */
#include "ui/cards/MasterCard.h"

#include "ui/cards/CardParameters.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <array>
#include <tuple>

namespace vl::ui
{
namespace
{
    /** The neutral white of the gain and mix knobs (not a palette entry). */
    const juce::Colour knobWhite { 0xffe9edf2 };
    const juce::Colour effectsLockBackground { 0xff21262f };

    juce::String amountTooltip (const juce::String& effect)
    {
        return effect + ": scales every band's " + effect + " mix together. 0 % = none.";
    }

    juce::String allBandsTooltip (const juce::String& effect)
    {
        return effect + " on / off for all bands. Each band's own switch is kept and comes back as it was.";
    }

    // Rows start at 122, 141 and 160. Their controls are at most 18 px high, which leaves 1 px
    // between rows. Used by both resized() and paint(), so the highlight stays behind its row.
    constexpr int effectRowY (int row) { return 122 + 19 * row; }
}

// A knob and its value field are given the same parameter name, so both work on one parameter. The
// names are lookup keys and must be kept exactly, including the different spacing in the two gain
// names. In the limiter's label the string is split after the escape because a hex escape takes in
// every hex digit that follows: joined up, the 1 of "1.0" would become part of it.
MasterCard::MasterCard (juce::AudioProcessorValueTreeState& parameters)
    : limiterToggle (cardParameter (parameters, "Limiter"),
                     // Built from UTF-8 so the plus-minus sign survives any source encoding.
                     juce::String (juce::CharPointer_UTF8 ("LIMIT \xc2\xb1" "1.0")),
                     "Output limiter", 2, palette::signal),
      inputMeter ("IN"),
      outputMeter ("OUT"),
      inputGainKnob (cardParameter (parameters, "Master Gain (Pre)"), "Input gain", knobWhite, true),
      outputGainKnob (cardParameter (parameters, "MasterGain (Post)"), "Output gain", knobWhite, true),
      inputGainField (cardParameter (parameters, "Master Gain (Pre)"), decibelFormat(), {}, {}, "Input gain, dB", false),
      outputGainField (cardParameter (parameters, "MasterGain (Post)"), decibelFormat(), {}, {}, "Output gain, dB", false),
      ioLinkToggle (cardParameter (parameters, "IO Link"), {}, "Link input and output", 4, palette::buttonOn),
      satMixKnob (cardParameter (parameters, "Sat Mix"), "Saturation mix", palette::saturation, false),
      spreadAmountKnob (cardParameter (parameters, "Spread Amount"), "Spread amount", palette::accent, false),
      mixKnob (cardParameter (parameters, "Mix"), "Mix", knobWhite, false),
      satMixField (cardParameter (parameters, "Sat Mix"), percentFormat(), {}, {}, "Saturation mix, %", false),
      spreadAmountField (cardParameter (parameters, "Spread Amount"), percentFormat(), {}, {}, "Spread amount, %", false),
      mixField (cardParameter (parameters, "Mix"), percentFormat(), {}, {}, "Mix, %", false),
      crushAmountKnob (cardParameter (parameters, "Crush Amount"), "Crush amount", palette::crush, false),
      chorusAmountKnob (cardParameter (parameters, "Chorus Amount"), "Chorus amount", palette::chorus, false),
      reverbAmountKnob (cardParameter (parameters, "Reverb Amount"), "Reverb amount", palette::reverb, false),
      crushAmountField (cardParameter (parameters, "Crush Amount"), percentFormat(), {}, {}, "Crush amount, %", false),
      chorusAmountField (cardParameter (parameters, "Chorus Amount"), percentFormat(), {}, {}, "Chorus amount, %", false),
      reverbAmountField (cardParameter (parameters, "Reverb Amount"), percentFormat(), {}, {}, "Reverb amount, %", false),
      crushAllSwitch (cardParameter (parameters, "Crush All On"), "CRUSH", palette::crush, "Crush on all bands"),
      chorusAllSwitch (cardParameter (parameters, "Chorus All On"), "CHORUS", palette::chorus, "Chorus on all bands"),
      reverbAllSwitch (cardParameter (parameters, "Reverb All On"), "REVERB", palette::reverb, "Reverb on all bands"),
      inputLock ("Input"),
      outputLock ("Output"),
      effectsLock ("the master effects")
{
    setTitle ("Master");
    // Makes the card a group of its own for focus traversal, so the order is worked out among its
    // children.
    setFocusContainerType (FocusContainerType::focusContainer);

    limiterToggle.setTooltip ("Hard-limits the output to 0 dBFS (+/-1.0). Switch off for unlimited output.");
    ioLinkToggle.setTooltip ("Link: turning Input up turns Output down by the same amount.");
    satMixField.setTooltip ("Saturation mix: each band's clean signal blended with its saturated one (parallel saturation).");
    spreadAmountField.setTooltip ("Spread: scales the four bands' spread together. 0 % = no added width.");
    mixField.setTooltip ("Mix: dry / wet of the whole plugin. 0 % still passes through the crossover, so its phase character remains.");
    crushAmountField.setTooltip (amountTooltip ("Crush"));
    chorusAmountField.setTooltip (amountTooltip ("Chorus"));
    reverbAmountField.setTooltip (amountTooltip ("Reverb"));
    crushAllSwitch.setTooltip (allBandsTooltip ("Crush"));
    chorusAllSwitch.setTooltip (allBandsTooltip ("Chorus"));
    reverbAllSwitch.setTooltip (allBandsTooltip ("Reverb"));

    // The list's type is spelled out because pointers to different control classes have no common
    // type to deduce. The children are members, so the card adds them without handing over
    // ownership. A new control has to be added here as well, or it is never shown.
    for (auto* child : std::initializer_list<juce::Component*> {
             &limiterToggle, &inputMeter, &outputMeter, &inputGainKnob, &outputGainKnob, &inputGainField,
             &outputGainField, &ioLinkToggle, &satMixKnob, &spreadAmountKnob, &mixKnob, &satMixField,
             &spreadAmountField, &mixField, &crushAmountKnob, &chorusAmountKnob, &reverbAmountKnob,
             &crushAmountField, &chorusAmountField, &reverbAmountField, &crushAllSwitch, &chorusAllSwitch,
             &reverbAllSwitch, &inputLock, &outputLock, &effectsLock })
        addAndMakeVisible (child);

    // Unlike the other two locks, this one sits across a divider: resized() puts it from y 106 to
    // 120, and paint() draws the line at 113.
    effectsLock.background = effectsLockBackground;
}

void MasterCard::resized()
{
    // Positions taken from w and the fixed ones line up at a width of 188: the gain knobs are
    // centred on x 63 and 125, and the link toggle midway at w / 2 = 94. Only the meters grow with
    // the height. The lowest fields end at y 249, so a shorter card cuts them off.
    const int w = getWidth(), h = getHeight();

    inputLock.setBounds (79, 28, 16, 16);
    outputLock.setBounds (145, 28, 16, 16);
    effectsLock.setBounds (w / 2 - 7, 106, 14, 14);
    limiterToggle.setBounds (w - 88, 8, 78, 18);
    inputMeter.setBounds (10, 30, 18, h - 38);
    outputMeter.setBounds (w - 28, 30, 18, h - 38);
    inputGainKnob.setBounds (42, 44, 42, 42);
    outputGainKnob.setBounds (104, 44, 42, 42);
    ioLinkToggle.setBounds (w / 2 - 10, 57, 20, 16);
    inputGainField.setBounds (35, 88, 56, 17);
    outputGainField.setBounds (97, 88, 56, 17);

    // The order is that of the effect numbers, 0 crush, 1 chorus and 2 reverb, since paint() picks
    // the highlighted row by shownEffect.
    const std::array<std::tuple<FxSwitch*, Knob*, ValueField*>, 3> effectRows {
        std::make_tuple (&crushAllSwitch, &crushAmountKnob, &crushAmountField),
        std::make_tuple (&chorusAllSwitch, &chorusAmountKnob, &chorusAmountField),
        std::make_tuple (&reverbAllSwitch, &reverbAmountKnob, &reverbAmountField)
    };

    for (int row = 0; row < 3; ++row)
    {
        // The offsets below centre all three controls on y + 9. In row 1, y is 141 and the switch,
        // the knob and the field are each centred on 150.
        const int y = effectRowY (row);
        auto [effectSwitch, knob, field] = effectRows[(size_t) row];
        effectSwitch->setBounds (35, y + 2, 56, 14);
        knob->setBounds (96, y, 18, 18);
        field->setBounds (w - 72, y + 1, 38, 16);
    }

    const std::array<std::pair<Knob*, ValueField*>, 3> mixColumns {
        std::make_pair (&satMixKnob, &satMixField),
        std::make_pair (&spreadAmountKnob, &spreadAmountField),
        std::make_pair (&mixKnob, &mixField)
    };

    for (int column = 0; column < 3; ++column)
    {
        // Knob, field and the caption in paint() share the centre 53 + 41 * column, so 94 for the
        // middle column. Changing the step of 41 means changing it in all three places.
        mixColumns[(size_t) column].first->setBounds (38 + 41 * column, 199, 30, 30);
        mixColumns[(size_t) column].second->setBounds (34 + 41 * column, 232, 38, 17);
    }
}

void MasterCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();

    drawCardPanel (g, getLocalBounds().toFloat());
    drawCardHeader (g, "MASTER", { 10.0f, 8.0f, 80.0f, 18.0f }, palette::textBright);

    g.setFont (sansFont (11.0f));
    g.setColour (palette::controlText);
    g.drawText ("Input", juce::Rectangle<float> (33.0f, 29.0f, 60.0f, 14.0f), juce::Justification::centred, false);
    g.drawText ("Output", juce::Rectangle<float> (95.0f, 29.0f, 60.0f, 14.0f), juce::Justification::centred, false);

    // The row of the effect the band cards show, in that effect's colour.
    const int row = shownEffect == 0 || shownEffect == 1 ? shownEffect : 2;
    // The row is 0, 1 or 2 here, because any shownEffect other than 0 or 1 counts as 2: a value of
    // -1 would highlight the third row, at y 160.
    const auto rowColour = palette::effectColours[(size_t) row];
    const float rowY = (float) effectRowY (row);
    g.setColour (rowColour.withAlpha ((juce::uint8) 0x14));
    g.fillRoundedRectangle ({ 32.0f, rowY, w - 64.0f, 18.0f }, 4.0f);
    g.setColour (rowColour.withAlpha ((juce::uint8) 0x59));
    // Inset by half a pixel so the 1 px stroke falls inside the fill. The width is held at 0 or
    // more for a card narrower than 65.
    g.drawRoundedRectangle ({ 32.5f, rowY + 0.5f, std::max (w - 65.0f, 0.0f), 17.0f }, 4.0f, 1.0f);

    // Skips the dividers when the card is 68 px wide or less, where their width would be zero or
    // negative.
    if (w - 34.0f > 34.0f)
    {
        g.setColour (palette::track);
        g.fillRect (34.0f, 113.0f, w - 68.0f, 1.0f);
        g.fillRect (34.0f, 181.0f, w - 68.0f, 1.0f);
    }

    g.setColour (palette::controlText);
    // Counts up inside the drawText call, once per name, so the names must stay in the order of
    // mixColumns in resized().
    int column = 0;
    for (const char* name : { "Sat", "Spread", "Mix" })
        g.drawText (name, juce::Rectangle<float> (31.0f + 41.0f * (float) column++, 185.0f, 44.0f, 12.0f),
                    juce::Justification::centred, false);
}

// Runs after the children have painted, so the rings and frames lie over the knobs and fields;
// drawn in paint(), they would end up beneath them.
void MasterCard::paintOverChildren (juce::Graphics& g)
{
    // Both marks follow the controls' current bounds, so they need no change when resized() moves
    // a gain knob or its field. A 42 px knob gets a 46 px ring.
    const auto ringAround = [&g] (const Knob& knob, const ValueField& field)
    {
        g.setColour (palette::lock.withAlpha ((juce::uint8) 0x73));
        g.drawEllipse (knob.getBounds().toFloat().expanded (2.0f), 1.0f);
        drawLockFrame (g, field.getBounds().toFloat().expanded (1.5f), 4.5f);
    };

    if (inputLock.lockedNow())
        ringAround (inputGainKnob, inputGainField);

    if (outputLock.lockedNow())
        ringAround (outputGainKnob, outputGainField);

    // One frame for all three effect rows: it runs from y 120.5 to 179.5, which leaves 1.5 px
    // around the rows' span of 122 to 178. These numbers are fixed, so they have to follow any
    // change to effectRowY().
    if (effectsLock.lockedNow())
        drawLockFrame (g, { 30.0f, 120.5f, (float) getWidth() - 60.0f, 59.0f }, 6.0f);
}
}
