#pragma once

#include "ui/cards/FxTabs.h"
#include "ui/controls/BandReadout.h"
#include "ui/controls/Knob.h"
#include "ui/controls/RouteFan.h"
#include "ui/controls/Segmented.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace vl::ui
{
    /** "Crush", "Chorus" or "Reverb" for effect 0, 1 or 2 (clamped). */
    juce::String bandEffectName (int effect);

    /** The colour of effect 0 crush, 1 chorus or 2 reverb (clamped). */
    juce::Colour bandEffectColour (int effect);

    /** The controls of one band effect in a band card: the route fan in the middle (where the effect
        runs, and its on switch for the tabs) and two pages of small knobs around it, of which one is
        shown; the crush effect's second page holds its two mode selectors. Every control describes
        itself to the band readout, and the row tells the card which one the pointer is on. */
    class FxRow : public juce::Component
    {
    public:
        /** The row of effect 0 crush, 1 chorus or 2 reverb of band 0 to 3. */
        FxRow (juce::AudioProcessorValueTreeState& parameters, int band, int effect);
        ~FxRow() override;

        /** Shows the other page of controls; the fan's centre does this. */
        void flipPage();

        /** Per tick: the effect's state as knob colours, fan marks and label colours. Repaints only
            when something changed. */
        void updateState (bool allOn, bool spreadActive, float effectiveMix);

        /** The control the band readout should show for this row: one held or just pressed, else one
            under the pointer, else the fan's own text; nothing when the pointer is elsewhere. */
        std::optional<ReadoutItem> hoveredItem() const;

        /** The effect is on in the band and on the master. */
        bool isActive() const noexcept { return active; }
        /** Active, but its effective mix is 0. */
        bool isMixAtZero() const noexcept { return mixAtZero; }
        /** The second page is shown. */
        bool isShowingMore() const noexcept { return showingMore; }
        /** The light of the effect's tab as of the last updateState: off, off on the master, on
            with its mix at 0, or on (FxTabs::Status). */
        int tabStatus() const noexcept { return status; }

        /** The colour a knob takes in the current state. */
        juce::Colour knobColour() const;

        void paint (juce::Graphics&) override;
        void resized() override;

        //==============================================================================
        const int band;
        const int effect;
        const juce::Colour colour;
        RouteFan routeFan;
        std::vector<std::unique_ptr<Knob>> mainKnobs, moreKnobs;
        std::unique_ptr<Segmented> modeSelector, stepsSelector;
        juce::StringArray mainLabels, moreLabels;
        std::vector<ReadoutItem> mainItems, moreItems;
        ReadoutItem modeItem, stepsItem;

    private:
        void layoutPage (std::vector<std::unique_ptr<Knob>>& knobs);
        void showPage();
        void drawKnobLabels (juce::Graphics&, const std::vector<std::unique_ptr<Knob>>&, const juce::StringArray&,
                             juce::Colour textColour) const;

        bool active = true;
        bool mixAtZero = false;
        bool showingMore = false;
        int status = FxTabs::statusOn;

        // Depends on the size only.
        juce::Path background;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRow)
    };
}
