#pragma once

#include "ui/controls/ParameterGesture.h"
#include "ui/controls/ParameterHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vl::ui
{
    /** A band's two-in-one rotary control: the outer rim sets the drive (the handle's parameter),
        the centre cap sets the level through the level-position mapping of the band level range.
        The part under the pointer picks the parameter; a drag is one gesture on the picked one. */
    class ConcentricDial : public ParameterHandle,
                           public juce::SettableTooltipClient
    {
    public:
        ConcentricDial (juce::RangedAudioParameter& driveParameter, juce::RangedAudioParameter& levelParameterToEdit, int bandIndex);

        /** Ends a drag gesture still open on either parameter. */
        ~ConcentricDial() override;

        /** The band level range in dB (3, 6, 12 or 24); 12 when empty. Read at every paint and edit. */
        std::function<int()> levelRange;

        juce::RangedAudioParameter& levelParameter;

        /** The band index 0 to 3; picks the band colour. */
        const int band;

        /** True when the point is nearer the centre than min (width, height) / 3. */
        bool isOnCentreCap (juce::Point<float> point) const;

        /** The level's plain value in dB. */
        float getLevelDecibels() const;

        /** The level's control position: 0.5 at 0 dB, 1 at the top of the range, above 1 beyond it. */
        float getLevelPosition() const;

        /** Writes the level at a control position; the caller holds the gesture. */
        void setLevelPosition (float position);

        /** The level lies above the top of the shown range. */
        bool isLevelAboveRange() const;

        /** The range levelRange gives, or 12. */
        int getLevelRange() const;

        /** The parameter being dragged, or nullptr between drags. */
        juce::RangedAudioParameter* getPickedParameter() const noexcept { return picked; }

        /** The last press picked the centre cap. */
        bool isDraggingLevel() const noexcept { return draggingLevel; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;

    private:
        juce::RangedAudioParameter& parameterAt (juce::Point<float> point);
        void beginPickedGesture();
        void endPickedGesture();

        /** Moves the drive's normalised value or the level's position by a step, in one complete
            gesture unless a drag already holds one on that parameter. */
        void stepParameter (juce::RangedAudioParameter& target, float step);

        /** Writes a normalised value in one complete gesture, or inside the drag gesture on it. */
        void writeNormalised (juce::RangedAudioParameter& target, float normalised);

        juce::RangedAudioParameter* picked = nullptr;
        /** The level's drag gesture; the handle holds the drive's. */
        ParameterGesture levelGesture { levelParameter };
        bool draggingLevel = false;
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;
        juce::ParameterAttachment driveAttachment, levelAttachment;

        // Tracks depend on the size only; rebuilt when the size changes.
        juce::Path rimTrack, levelTrack;
        juce::Rectangle<int> trackBounds;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConcentricDial)
    };
}
