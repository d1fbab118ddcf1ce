#pragma once

#include "ui/controls/ParameterGesture.h"
#include "ui/controls/ParameterHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** A half-circle view of one band's stereo image, opening upwards from a point near its bottom
        edge: a light centre fan whose angle shows the width and two coloured wedges beside it whose
        angle shows the spread. A drag inside the fan edits the width, anywhere else the spread.
        Does not take the keyboard focus: the tracks beside it carry the keys. */
    class StereoRadar : public ParameterHandle,
                        public juce::SettableTooltipClient
    {
    public:
        StereoRadar (juce::RangedAudioParameter& widthParameter, juce::RangedAudioParameter& spreadParameter, int band);

        /** True when the point (component coordinates) lies in the centre fan, with a margin of 6 degrees
            on each side so that a narrow fan is easy to grab. */
        bool hitsCentreFan (juce::Point<float> point) const;

        /** The parameter a drag is editing, or nullptr between drags. */
        juce::RangedAudioParameter* getActiveParameter() const noexcept { return activeParameter; }

        /** True when the last press grabbed the width (its emphasis stays while the press fades). */
        bool isWidthActive() const noexcept { return widthActive; }

        juce::RangedAudioParameter& spreadParameter;
        const int band;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;

    private:
        struct Geometry
        {
            float scale = 0.0f;
            juce::Point<float> centre;
            float radius = 0.0f;
        };

        Geometry geometry() const;
        float widthNormalised() const;
        bool isGestureOpenOn (const juce::RangedAudioParameter&) const;
        void beginGestureOn (juce::RangedAudioParameter&);
        void endActiveGesture();
        /** Builds the paths and their strokes; strokes flattened for the given physical pixel scale,
            as Graphics::strokePath flattens them. */
        void rebuildPaths (float strokeAccuracy);

        juce::RangedAudioParameter* activeParameter = nullptr;
        bool widthActive = true;
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;

        // Built again only when the size, a value or the physical pixel scale changes.
        juce::Path scalePath, fanPath, fanOutline, wedgePath, centreLine;
        juce::Path scaleStroke, wedgeGlow, wedgeEdge;
        juce::Rectangle<int> pathBounds;
        float pathWidth = -1.0f, pathSpread = -1.0f, pathAccuracy = 0.0f;
        juce::Font labelFont;

        juce::ParameterAttachment widthAttachment;
        juce::ParameterAttachment spreadAttachment;

        /** The spread's drag gesture; the base holds the width's. A radar closed mid-drag leaves no
            edit hanging: this one ends first, then the base ends the width's. */
        ParameterGesture spreadGesture { spreadParameter };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoRadar)
    };

    /** A thin vertical bar slider for the band's width or spread: 160 px of drag cover the range. */
    class StereoTrack : public ParameterHandle,
                        public juce::SettableTooltipClient
    {
    public:
        StereoTrack (juce::RangedAudioParameter& parameter, const juce::String& title, juce::Colour colour);
        ~StereoTrack() override;

        const juce::Colour colour;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;

    private:
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;

        juce::ParameterAttachment attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoTrack)
    };
}
