#pragma once

#include "ui/controls/ParameterGesture.h"
#include "ui/controls/ParameterHandle.h"
#include "ui/displays/PlotArea.h"

#include <functional>

namespace vl::ui
{
    /** A handle's one line of text, drawn with the centre of its glyphs' bounding box at the centre
        of the area, so short labels sit optically centred whatever the font's ascent and descent.
        The layout is kept, so a repaint of an unchanged label builds no text layout, font or string. */
    class HandleLabel
    {
    public:
        explicit HandleLabel (const juce::Font& labelFont) : font (labelFont) {}

        /** Draws the text centred in the area, laying it out again only when either changed. */
        void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area);

    private:
        juce::Font font;
        juce::String laidOutText;
        juce::Rectangle<float> laidOutArea;
        bool laidOut = false;
        juce::GlyphArrangement glyphs;
    };

    //==============================================================================
    /** The frequency label of one split (low cut, crossovers 1 to 3, high cut) on the band display:
        dragging it left or right moves the split along the logarithmic axis. */
    class SplitHandle : public ParameterHandle,
                        public juce::SettableTooltipClient
    {
    public:
        SplitHandle (juce::RangedAudioParameter& frequencyParameter, int splitIndex, const PlotArea& plotToUse);
        ~SplitHandle() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;

        const int index;
        const PlotArea* plot;
        /** Pointer x minus the split's x at the press, so the split does not jump to the pointer. */
        float grabOffset = 0.0f;

    private:
        /** The frequency text, built again only when the value changed. */
        float labelHz = -1.0f;
        juce::String labelText;
        HandleLabel label;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitHandle)
    };

    //==============================================================================
    /** A band's puck at its centre frequency and the height of its drive: dragging it changes the
        drive, an Alt-drag the band's level instead. */
    class DrivePuck : public ParameterHandle,
                      public juce::SettableTooltipClient
    {
    public:
        DrivePuck (juce::RangedAudioParameter& driveParameter, juce::RangedAudioParameter& bandLevelParameter,
                   int bandIndex, const PlotArea& plotToUse, std::function<void (int)> grabCallback);

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;

        bool isLevelGestureOpen() const noexcept { return levelGesture.isOpen(); }

        /** The band level range in dB; 12 when unset. */
        std::function<int()> levelRangeSource;
        const int band;
        juce::RangedAudioParameter& levelParameter;
        const PlotArea* plot;
        std::function<void (int)> onGrab;
        bool levelMode = false;
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;

    private:
        int levelRange() const { return levelRangeSource ? levelRangeSource() : 12; }

        const juce::String labelText;
        HandleLabel label;
        /** The level's gesture of an Alt-drag; the base holds the drive's. A host may close the editor
            mid-drag: this one ends first, then the base ends the drive's. */
        ParameterGesture levelGesture { levelParameter };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrivePuck)
    };

    //==============================================================================
    /** A strip along the top edge of a band's shape, drawn while hovered, pressed or focused:
        dragging it up or down changes the band's level. */
    class LevelHandle : public ParameterHandle,
                        public juce::SettableTooltipClient
    {
    public:
        LevelHandle (juce::RangedAudioParameter& bandLevelParameter, int bandIndex, const PlotArea& plotToUse);
        ~LevelHandle() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;

        const int band;
        /** The band level range in dB; 12 when unset. */
        std::function<int()> levelRangeSource;
        const PlotArea* plot;
        float dragStartY = 0.0f;
        float dragStartPosition = 0.0f;

    private:
        int levelRange() const { return levelRangeSource ? levelRangeSource() : 12; }

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelHandle)
    };
}
