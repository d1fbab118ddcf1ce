#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vl::ui
{
    /** The padlock that shows and flips one preset lock. It holds no lock state: its owner gives it
        isLocked and toggle, and refreshLockState catches up with changes made elsewhere. */
    class LockButton : public juce::Button // a juce::Button is already a SettableTooltipClient
    {
    public:
        explicit LockButton (juce::String group);

        /** Takes over the lock state; true when it changed since last shown (texts and drawing follow). */
        bool refreshLockState();

        /** The lock state as the owner reports it now. */
        bool lockedNow() const { return isLocked && isLocked(); }

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        //==============================================================================
        /** The lock state; an empty function counts as unlocked. */
        std::function<bool()> isLocked;
        /** Flips the lock. */
        std::function<void()> toggle;
        /** Fill of the unlocked button, drawn unless fully transparent. */
        juce::Colour background { juce::Colours::transparentBlack };
        /** The name of the locked group, as the texts use it. */
        juce::String group;
        /** The state last shown. */
        bool lastLocked = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockButton)
    };
}
