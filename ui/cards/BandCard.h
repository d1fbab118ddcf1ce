#pragma once

#include "ui/cards/FxRow.h"
#include "ui/cards/FxTabs.h"
#include "ui/controls/BandReadout.h"
#include "ui/controls/ConcentricDial.h"
#include "ui/controls/LockButton.h"
#include "ui/controls/ParamToggle.h"
#include "ui/controls/ValueField.h"
#include "ui/displays/StereoViews.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

namespace vl::ui
{
    /** The card of one band: solo, mute and bypass, the drive-and-level dial, the readout of the
        control last touched, the lock of the band's effects, the effect tabs over the three effect
        rows (one shown), and the stereo tracks, radar and fields. Fades while the band is not heard. */
    class BandCard : public juce::Component
    {
    public:
        BandCard (juce::AudioProcessorValueTreeState& parameters, int band);
        ~BandCard() override;

        /** Per tick: idle text, fade, effect rows and tab lights, and the readout's item. Repaints
            only what changed. */
        void refresh (bool audible);

        /** Shows effect 0 crush, 1 chorus or 2 reverb (clamped) without calling the tab callbacks. */
        void setShownEffect (int fx);

        /** Switches effect 0 to 2 on or off in this band as one gesture; its mix is kept. */
        void toggleEffect (int fx);

        /** The row of effect 0 crush, 1 chorus or 2 reverb (clamped). */
        FxRow& row (int fx);
        const FxRow& row (int fx) const;

        /** The item the readout should show now, by precedence: the dial, a row control, the shown
            tab, the stereo controls. */
        std::optional<ReadoutItem> chooseReadoutItem() const;

        /** "LOW", "LO-MID", "HI-MID", "HIGH". */
        static juce::String bandName (int band);

        /** The tab status text: "on", "off on Master", "on, Mix at 0" or "bypassed". */
        static juce::String statusText (int status);

        /** The last audibility received. */
        bool isAudible() const noexcept { return audible; }

        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override;

        //==============================================================================
        const int band;
        ParamToggle soloToggle, muteToggle, bypassToggle;
        ConcentricDial dial;
        /** The dial's two items; the readout's idle face is built from them, so they come first. */
        ReadoutItem driveItem, levelItem;
        BandReadout readout;
        FxTabs tabs;
        FxRow crushRow, chorusRow, reverbRow;
        StereoTrack widthTrack;
        StereoRadar radar;
        StereoTrack spreadTrack;
        ValueField widthField, spreadField;
        LockButton lockButton;
        ReadoutItem widthItem, spreadItem;

    private:
        /** The number and name drawn in the header, as in 1 LOW. */
        const juce::String caption;
        bool audible = true;

        // Plain values read on every tick.
        const std::atomic<float>* bypassValue = nullptr;
        const std::atomic<float>* spreadValue = nullptr;
        const std::atomic<float>* spreadAmountValue = nullptr;
        std::array<const std::atomic<float>*, 3> allOnValues {}, amountValues {}, mixValues {};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandCard)
    };
}
