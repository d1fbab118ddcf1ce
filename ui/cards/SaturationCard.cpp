/*
 * Binds the curve buttons, knobs and fields to their parameters and keeps the card in step with
 * the chosen curve. refresh is meant to be called repeatedly: it reads the live parameter values,
 * passes them to the transfer view, and compares them with shownType and textShape so that the
 * readout, the visible controls and the card's own drawing are updated only on a change. paint
 * draws from shownType and not from the parameter, so its captions match the controls refresh last
 * made visible.
 */
#include "ui/cards/SaturationCard.h"

#include "core/ParameterIds.h"
#include "dsp/BandSaturator.h"
#include "ui/cards/CardParameters.h"
#include "ui/controls/ApproximatelyEqual.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <cmath>

namespace vl::ui
{
namespace
{
    constexpr int lastType = 6;

    // The clamp keeps the index inside the table for any type, including the -1 that shownType
    // holds before the first refresh, which gives "None".
    const juce::String& curveName (int type)
    {
        static const juce::String names[] { "None", "Hard", "Soft", "Sat 3", "Sat 4", "Sat 5", "Sat 6" };
        return names[juce::jlimit (0, lastType, type)];
    }

    // Takes 1 for hard, 2 for soft and 3 for all cubic curves; paint folds types 3 to 6 into 3
    // before the call.
    const juce::String& fieldCaption (int type)
    {
        static const juce::String captions[] { "Threshold", "Shape", "Input" };
        return captions[juce::jlimit (1, 3, type) - 1];
    }
}

// Both button groups edit the same parameter, the first offering values 0 to 2 and the second 3 to
// 6. Each knob likewise shares its parameter with the field below it.
SaturationCard::SaturationCard (juce::AudioProcessorValueTreeState& parameterTree)
    : typeButtons (cardParameter (parameterTree, "Distortion Type"),
                   { { "None", 0.0f, "None" }, { "Hard", 1.0f, "Hard clip" }, { "Soft", 2.0f, "Soft (atan)" } },
                   palette::saturation, false, "Saturation type"),
      cubicButtons (cardParameter (parameterTree, "Distortion Type"),
                    { { "3", 3.0f, "Sat 3" }, { "4", 4.0f, "Sat 4" }, { "5", 5.0f, "Sat 5" }, { "6", 6.0f, "Sat 6" } },
                    palette::saturation, true, "Saturation type, cubic curves"),
      compensationToggle (cardParameter (parameterTree, "Soft Compensation"), "COMP", "Soft level compensation", 1, palette::saturation),
      thresholdKnob (cardParameter (parameterTree, "Distortion Threshold"), "Hard clip threshold", palette::saturation, false),
      shapeKnob (cardParameter (parameterTree, "Distortion Shape"), "Soft shape", palette::saturation, false),
      inputKnob (cardParameter (parameterTree, "Saturation Input"), "Saturation input", palette::saturation, true),
      thresholdField (cardParameter (parameterTree, "Distortion Threshold"), decimalFormat (2), {}, juce::Colour(),
                      "Hard clip threshold", false),
      shapeField (cardParameter (parameterTree, "Distortion Shape"), decimalFormat (1), {}, juce::Colour(), "Soft shape", false),
      inputField (cardParameter (parameterTree, "Saturation Input"), decibelFormat(), {}, juce::Colour(), "Saturation input, dB", false),
      typeValue (cardValue (parameterTree, "Distortion Type")),
      shapeValue (cardValue (parameterTree, "Distortion Shape")),
      thresholdValue (cardValue (parameterTree, "Distortion Threshold"))
{
    compensationToggle.setTooltip ("Level compensation for Soft: offsets the level change as Shape moves "
                                   "(a fixed curve, matched on a -15 dBFS sine).");
    inputField.setTooltip ("Saturation input (Sat 3 to 6), dB: drives every band harder into the curve, level-matched like Drive.");

    setTitle ("Saturation");
    setFocusContainerType (FocusContainerType::focusContainer);

    // The toggle is added after the transfer view so that it lies in front of the plot it
    // overlaps.
    for (auto* child : std::initializer_list<juce::Component*> { &typeButtons, &cubicButtons, &transferView, &compensationToggle,
                                                                 &thresholdKnob, &shapeKnob, &inputKnob,
                                                                 &thresholdField, &shapeField, &inputField })
        addAndMakeVisible (child);

    // Sets the visibility and the readout before the first paint. The plot has no size yet, so the
    // toggle gets its real place in resized.
    refresh();
}

juce::String SaturationCard::compensationText (float shape)
{
    const float gain = softCompensationGain (shape);
    // A gain of 0.5 gives -6.02 dB, shown as 6.0 with the minus sign. A gain of zero or less has
    // no logarithm and reads as -100, which is also the floor for tiny gains.
    const float decibels = gain > 0.0f ? std::max (20.0f * std::log10 (gain), -100.0f) : -100.0f;
    const float rounded = std::round (decibels * 10.0f) / 10.0f;

    // Tested after rounding, so -0.04 dB becomes "0.0" and never carries a sign.
    if (approximatelyEqual (rounded, 0.0f))
        return "0.0";

    static const juce::String plus ("+"), minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    return (rounded > 0.0f ? plus : minus) + juce::String (std::abs (rounded), 1);
}

void SaturationCard::refresh()
{
    const int type = juce::jlimit (0, lastType, juce::roundToInt (typeValue.load()));
    const float shape = shapeValue.load();

    transferView.setCurve (type, shape, thresholdValue.load());

    // The text is built only when the shape moved, so a settled card allocates nothing per tick.
    if (! (shape == textShape))
    {
        // The NaN that textShape starts with equals nothing, so the first refresh always builds
        // the text.
        textShape = shape;
        auto readout = compensationText (shape);

        // Nearby shapes can round to the same decimal; the toggle is then not repainted.
        if (readout != compensationToggle.valueText)
        {
            compensationToggle.valueText = std::move (readout);
            compensationToggle.repaint();
        }
    }

    // shownType starts at -1, which the clamped type cannot be, so the first refresh always sets
    // the visibility.
    if (type != shownType)
    {
        shownType = type;

        const bool hard = type == distortionHardClip, soft = type == distortionSoft, cubic = type >= distortionSat3;
        // The three knobs share one place, as do the three fields, so the pairs of the other
        // curves must be hidden whenever one is shown.
        shapeKnob.setVisible (soft);
        shapeField.setVisible (soft);
        compensationToggle.setVisible (soft);
        thresholdKnob.setVisible (hard);
        thresholdField.setVisible (hard);
        inputKnob.setVisible (cubic);
        inputField.setVisible (cubic);

        // The caption and the curve name follow the type.
        repaint();
    }

    // The toggle widens to show its readout on the first tick after it is switched on.
    const auto wanted = compensationBounds();
    if (compensationToggle.getBounds() != wanted)
        compensationToggle.setBounds (wanted);
}

// Anchors the toggle 4 px inside the plot's bottom right corner, so it widens to the left. With a
// card 300 wide the plot ends at x = 230, and the toggle starts at 184 when off and at 160 when
// on.
juce::Rectangle<int> SaturationCard::compensationBounds() const
{
    const int width = compensationToggle.getToggleState() ? compensationWidthOn : compensationWidthOff;
    const auto plot = transferView.getBounds();
    return { plot.getRight() - width - 4, plot.getBottom() - 19, width, 15 };
}

//==============================================================================
void SaturationCard::paint (juce::Graphics& g)
{
    const int w = getWidth();

    drawAccentCard (g, getLocalBounds().toFloat(), palette::saturation, 0.16f, 0.4f, 0.35f);
    drawCardHeader (g, "SATURATION", { 10.0f, 8.0f, 120.0f, 18.0f }, palette::saturation);

    g.setFont (monoFont (10.0f));
    g.setColour (palette::textMuted);
    g.drawText (curveName (shownType), juce::Rectangle<int> (100, 8, w - 110, 18), juce::Justification::centredRight, false);

    g.setFont (sansFont (11.0f));
    g.setColour (palette::controlText);
    g.drawText ("Sat", juce::Rectangle<int> (10, 59, 38, 22), juce::Justification::centredLeft, false);

    // "None" has no value to edit, so it gets no caption.
    if (shownType > 0)
        g.drawText (fieldCaption (shownType >= distortionSat3 ? 3 : shownType), juce::Rectangle<int> (w - 66, 88, 58, 14),
                    juce::Justification::centred, false);
}

void SaturationCard::resized()
{
    const int w = getWidth();

    typeButtons.setBounds (10, 34, w - 20, 22);
    cubicButtons.setBounds (48, 59, w - 58, 22);
    transferView.setBounds (10, 89, w - 80, 66);

    // Caption, knob and field are all centred on x = w - 37, in the column to the right of the
    // plot, which ends at w - 70.
    for (auto* knob : { &thresholdKnob, &shapeKnob, &inputKnob })
        knob->setBounds (w - 57, 102, 40, 40);

    for (auto* field : { &thresholdField, &shapeField, &inputField })
        field->setBounds (w - 63, 143, 52, 18);

    // Has to follow the transfer view's setBounds, as the toggle's place is derived from the plot.
    compensationToggle.setBounds (compensationBounds());
}
}
