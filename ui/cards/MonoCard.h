#pragma once

#include "ui/controls/ValueField.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** The card of the two mono-below frequencies: of the source signal ("SRC", where 0 is off) and
        of the spread ("SPR"). While it is in use the band display marks the frequency. */
    class MonoCard : public juce::Component
    {
    public:
        explicit MonoCard (juce::AudioProcessorValueTreeState& parameterTree);

        /** True while the pointer is over the card or one of its children, or while either field is
            dragged or has its text editor open: when the band display shows its mono markers. */
        bool isActive() const;

        void paint (juce::Graphics&) override;
        void resized() override;

        //==============================================================================
        ValueField sourceField;
        ValueField spreadMonoField;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonoCard)
    };
}
