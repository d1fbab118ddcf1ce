#pragma once

#include "ui/controls/FxSwitch.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LockButton.h"
#include "ui/controls/ParamToggle.h"
#include "ui/controls/ValueField.h"
#include "ui/displays/LevelMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** The master section: input and output gain with their link, the limiter with its over lamp,
        the two level meters, the saturation mix, spread amount and dry/wet mix, the three master
        effect amounts with their all-bands switches, and the locks of "Input", "Output" and the
        master effects.

        The owner feeds the meters, lights the limiter's lamp, writes shownEffect and gives the
        locks their callbacks; the card only lays out and draws. */
    class MasterCard : public juce::Component
    {
    public:
        explicit MasterCard (juce::AudioProcessorValueTreeState& parameters);

        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override;

        //==============================================================================
        ParamToggle limiterToggle;
        LevelMeter inputMeter, outputMeter;
        Knob inputGainKnob, outputGainKnob;
        ValueField inputGainField, outputGainField;
        ParamToggle ioLinkToggle;
        Knob satMixKnob, spreadAmountKnob, mixKnob;
        ValueField satMixField, spreadAmountField, mixField;
        Knob crushAmountKnob, chorusAmountKnob, reverbAmountKnob;
        ValueField crushAmountField, chorusAmountField, reverbAmountField;
        FxSwitch crushAllSwitch, chorusAllSwitch, reverbAllSwitch;
        LockButton inputLock, outputLock, effectsLock;

        /** The band effect the band cards show (0 crush, 1 chorus, 2 reverb); its row is highlighted.
            Written by the owner, which repaints the card on a change. */
        int shownEffect = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterCard)
    };
}
