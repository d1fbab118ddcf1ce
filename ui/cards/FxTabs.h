#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace vl::ui
{
    /** The three effect tabs of a band card, each with a status light. Picking another tab shows
        that effect (on every band, through the owner); picking the shown tab switches its effect
        on or off in this band. Left and right arrows move between tabs, Space or Return toggles. */
    class FxTabs : public juce::Component,
                   public juce::SettableTooltipClient
    {
    public:
        /** Status lights. */
        enum Status : int
        {
            statusOff = 0,
            statusOn = 1,
            statusOffOnMaster = 2,
            statusMixAtZero = 3
        };

        FxTabs();

        /** Another tab than the shown one was picked; shows that effect. */
        std::function<void (int)> onShowEffect;

        /** The shown tab was picked again; switches its effect on or off. */
        std::function<void (int)> onToggleEffect;

        /** Picks tab i (clamped): toggles when it is the shown one, else shows it. */
        void setSelectedTab (int i);

        /** The tab at a point, or -1 in the gaps and outside. */
        int tabAt (juce::Point<float> point) const;

        /** The width of one tab. */
        float tabWidth() const { return (float) (getWidth() - 4) / 3.0f; }

        /** "CRUSH", "CHORUS", "REVERB". */
        static juce::String tabLabel (int i);

        /** The effect shown: 0 crush, 1 chorus, 2 reverb. */
        int selectedTab = 0;
        /** The tab under the pointer, -1 for none. */
        int hoveredTab = -1;
        /** The status light of each tab. */
        std::array<int, 3> status { statusOn, statusOn, statusOn };

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;

    private:
        void setHoveredTab (int tab);
        void rebuildPaths();

        /** The focus ring shows only while the focus came from the Tab key. */
        bool focusRing = false;

        // The tab shapes depend on the size and the shown tab only.
        std::array<juce::Path, 3> bodies, outlines;
        juce::Rectangle<int> pathBounds;
        int pathSelected = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxTabs)
    };
}
