#pragma once

#include "ui/controls/ChoiceButtons.h"
#include "ui/controls/Knob.h"
#include "ui/controls/ParamToggle.h"
#include "ui/controls/ValueField.h"
#include "ui/displays/TransferView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>

namespace vl::ui
{
    /** The card that picks the band curve ("Distortion Type") and edits the one value that belongs to
        it: the threshold of the hard clip, the shape of the soft curve with its level compensation,
        or the input of the cubic curves. Its transfer view draws the curve the bands apply. */
    class SaturationCard : public juce::Component
    {
    public:
        explicit SaturationCard (juce::AudioProcessorValueTreeState& parameterTree);

        /** One editor tick: the curve, the compensation readout, and which controls are shown.
            Each repaints only what changed. */
        void refresh();

        void paint (juce::Graphics&) override;
        void resized() override;

        /** The compensation readout for a shape: the soft curve's compensation gain in dB with one
            decimal, "+" or U+2212 before it, "0.0" at unity, no unit. */
        static juce::String compensationText (float shape);

        /** The width of the COMP toggle: wide enough for its readout while it is on. */
        static constexpr int compensationWidthOn = 66, compensationWidthOff = 42;

        //==============================================================================
        ChoiceButtons typeButtons;
        ChoiceButtons cubicButtons;
        TransferView transferView;
        ParamToggle compensationToggle;
        Knob thresholdKnob;
        Knob shapeKnob;
        Knob inputKnob;
        ValueField thresholdField;
        ValueField shapeField;
        ValueField inputField;
        /** The curve the card is laid out for; -1 until the first refresh. */
        int shownType = -1;

    private:
        juce::Rectangle<int> compensationBounds() const;

        const std::atomic<float>& typeValue;
        const std::atomic<float>& shapeValue;
        const std::atomic<float>& thresholdValue;
        /** The shape the compensation text was last built for; NaN until the first refresh. */
        float textShape = std::numeric_limits<float>::quiet_NaN();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaturationCard)
    };
}
