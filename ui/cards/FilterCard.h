#pragma once

#include "ui/controls/LockButton.h"
#include "ui/controls/ParamMenu.h"
#include "ui/controls/ParamToggle.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** The card of the crossover filter family and slope, and of the two tight filters with their
        slopes; it carries the preset lock of the tight group. */
    class FilterCard : public juce::Component
    {
    public:
        explicit FilterCard (juce::AudioProcessorValueTreeState& parameterTree);

        /** One editor tick: a slope switch is dimmed while its tight filter is off; a switch is
            repainted only when that changes. */
        void refresh();

        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override;

        /** The slope menu's items for a family: 12 to 48 dB/oct, with the Linkwitz-Riley order. */
        static std::vector<ParamMenu::Item> slopeItems (int family);

        /** The slope button's text: "LR4" for Linkwitz-Riley, else "24 dB"; orders outside 2 to 8 are limited. */
        static juce::String slopeText (float order, int family);

        /** The family button's short text; values outside 0 to 7 are limited. */
        static juce::String familyText (float family);

        //==============================================================================
        ParamMenu typeMenu;
        ParamMenu slopeMenu;
        ParamToggle tightHpToggle;
        ParamToggle tightHpSlopeToggle;
        ParamToggle tightLpToggle;
        ParamToggle tightLpSlopeToggle;
        LockButton lockButton { "Tight" };

    private:
        /** The slope texts depend on the family. */
        juce::ParameterAttachment familyAttachment;

        const std::atomic<float>& tightHpOn;
        const std::atomic<float>& tightLpOn;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterCard)
    };
}
