#pragma once

#include "ui/controls/AsyncMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace vl::ui
{
    /** A button showing the parameter's current value that opens a menu of values on mouse down;
        choosing an item writes its value as one complete gesture, even when it is the current one. */
    class ParamMenu : public juce::Button // a juce::Button is already a SettableTooltipClient
    {
    public:
        struct Item
        {
            juce::String text;
            /** The parameter's plain value. */
            float value = 0.0f;
        };

        ParamMenu (juce::RangedAudioParameter& parameter, std::function<std::vector<Item>()> items,
                   std::function<juce::String (float)> valueToText, juce::Colour colour,
                   juce::String name, juce::String header);

        /** Takes the button text from valueToText (value) and rewrites the description; owners call it
            when the texts depend on another parameter. Repaints only when the text changed. */
        void refresh();

        /** The menu as the button opens it: the header, then one item per entry of items (), with ids
            from 1, the one whose rounded value equals the rounded current value ticked. */
        juce::PopupMenu createMenu();

        /** Acts on the id chosen in the menu last created: an id of one of its items writes that item's
            value as one complete gesture; 0 or any other id does nothing. */
        void handleMenuResult (int itemId);

        using juce::Button::clicked;
        void clicked() override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        //==============================================================================
        /** Builds the items each time the menu opens. */
        std::function<std::vector<Item>()> items;
        /** The button text for a plain value. */
        std::function<juce::String (float)> valueToText;
        /** Accent of the outline and the chevron. */
        juce::Colour colour;
        /** The menu's section header; none when empty. */
        juce::String header;
        /** The parameter's plain value, as last delivered. */
        float value = 0.0f;

    private:
        juce::RangedAudioParameter& parameter;
        juce::ParameterAttachment attachment;

        // The items of the menu last created, which its result ids refer to.
        std::vector<Item> shownItems;

        // The chevron, kept until the size changes.
        juce::Path chevron;
        juce::Rectangle<int> chevronBounds;

        // Last, so that a menu still open closes before anything it points at goes.
        AsyncMenu openMenu;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMenu)
    };
}
