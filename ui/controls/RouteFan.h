#pragma once

#include "ui/controls/ParameterHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace vl::ui
{
    /** The round routing control of a band effect: four ring segments around a centre button.
        PRE (bottom) runs the effect before the saturation, M (top) after it on the band, the two S
        segments (left and right) after it on the band's spread feed. The centre flips its row's page.
        Edits the effect's Position (the handle's own parameter), Target and On switch. */
    class RouteFan : public ParameterHandle,
                     public juce::SettableTooltipClient
    {
    public:
        /** Routes, as getRoute gives them. */
        enum Route : int
        {
            routePre = 0,
            routeBand = 1,
            routeSpread = 2,
            routeBandAndSpread = 3
        };

        /** The parts under the pointer, as hitPart gives them. */
        enum HitPart : int
        {
            noPart = 0,
            prePart = 1,
            bandPart = 2,
            spreadPart = 3,
            centrePart = 4
        };

        RouteFan (juce::RangedAudioParameter& positionParameter, juce::RangedAudioParameter& targetParameter,
                  juce::RangedAudioParameter& onParameter, juce::Colour colour, const juce::String& title);
        ~RouteFan() override;

        /** 0 when the effect runs before the saturation, else 1 band, 2 spread only, 3 band + spread. */
        int getRoute() const;

        /** "before sat", "band", "spread only" or "band + spread". */
        static juce::String routeLabel (int route);

        /** Switches the effect on or off as one change gesture. */
        void toggleOn();

        /** Sets the Position and, for routes after the saturation, the Target, as one undoable edit:
            the Target's gesture runs inside the Position's. Route 0 leaves the Target as it is. */
        void setRoute (int route);

        /** The part at a point in component coordinates. */
        int hitPart (juce::Point<float> point) const;

        /** What a plain click on a part does: PRE sets route 0, M and S toggle the band and the spread
            (never leaving the effect without a target), the centre runs onCentre. */
        void clickPart (int part);

        /** The colour of an effect that is on with nothing mixed in: less saturated and darker. */
        static juce::Colour dimColour (juce::Colour colour);

        /** Run by a click on the centre, Space or Return; the row flips its page with it. */
        std::function<void()> onCentre;

        juce::RangedAudioParameter& targetParameter;
        juce::RangedAudioParameter& onParameter;
        const juce::Colour colour;

        // Flags set by the row, each followed by a repaint.
        bool inactive = false;        // the effect is off in the band or on the master
        bool dimmed = false;          // on, but its effective mix is 0
        bool spreadWarning = false;   // the route feeds the spread while the band has none
        bool secondPage = false;      // the row shows its second page of controls

        /** The part under the pointer (a HitPart). */
        int getHoverPart() const noexcept { return hoverPart; }

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;

    private:
        float unit() const;
        juce::Path sectorPath (float fromDegrees, float toDegrees) const;
        void drawSector (juce::Graphics&, const juce::Path&, bool lit, int part, juce::Colour) const;

        int hoverPart = noPart;

        // Built again only when the size changes.
        juce::Path spreadLeftPath, spreadRightPath, bandPath, prePath, pageArc, pageArrow;
        juce::Font labelFont;

        juce::ParameterAttachment positionAttachment;
        juce::ParameterAttachment targetAttachment;
        juce::ParameterAttachment onAttachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RouteFan)
    };
}
