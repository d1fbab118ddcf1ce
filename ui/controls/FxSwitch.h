#pragma once

#include "ui/controls/ParameterHandle.h"

namespace vl::ui
{
    /** A labelled lamp that switches an effect on or off for all bands: lit while the parameter is at
        0.5 or above; a click, Space or Return flips it as one complete gesture. */
    class FxSwitch : public ParameterHandle,
                     public juce::SettableTooltipClient
    {
    public:
        FxSwitch (juce::RangedAudioParameter& parameter, juce::String label, juce::Colour colour, juce::String title);

        /** True while the parameter is at 0.5 or above. */
        bool isLit() const;

        void mouseDown (const juce::MouseEvent& e) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;

        //==============================================================================
        juce::String label;
        juce::Colour colour;

    private:
        juce::ParameterAttachment attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSwitch)
    };
}
