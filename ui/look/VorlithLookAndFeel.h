#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vl::ui
{
    /** The palette's colours and the embedded typefaces for the framework's stock components
        (text buttons, popup menus, tooltips, text editors, labels, linear sliders). Holds no data. */
    class VorlithLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        VorlithLookAndFeel();

        juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        juce::Font getPopupMenuFont() override;

        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

        juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea) override;
        void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

        /** The laid-out text of a tooltip, at most 300 pixels wide. */
        static juce::TextLayout layoutTooltipText (const juce::String& text);
    };

    /** One shared VorlithLookAndFeel that is the framework's default while any editor is open: every
        editor holds a juce::SharedResourcePointer to it, the first creates it and the last releases it. */
    struct DefaultLookAndFeelScope
    {
        DefaultLookAndFeelScope();
        ~DefaultLookAndFeelScope();

        VorlithLookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeelScope)
    };
}
