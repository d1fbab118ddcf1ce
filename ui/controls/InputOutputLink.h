#pragma once

#include "ui/controls/ParameterGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace vl::ui
{
    /** Makes the output gain follow the input gain the other way while "IO Link" is on, so the
        loudness stays while the drive into the bands changes.

        It acts only on the user's own edits: changes of "Master Gain (Pre)" made inside a change
        gesture that began on the message thread while the link was on. Host automation (which
        carries no gesture, or arrives on the audio thread), undo, redo and preset loads never move
        the output. Each linked input gesture is mirrored by one gesture on the output, opened and
        closed inside the input's, so the edit history records both as one undo step. */
    class InputOutputLink : public juce::AudioProcessorParameter::Listener
    {
    public:
        /** Finds the three parameters in the tree and starts listening to the input gain. */
        explicit InputOutputLink (juce::AudioProcessorValueTreeState& parameters);

        /** Ends an output gesture that is still open (editors close mid-drag) and stops listening. */
        ~InputOutputLink() override;

        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    private:
        static bool onMessageThread();
        float inputDb (float normalised) const;

        juce::RangedAudioParameter* inputParameter = nullptr;
        juce::RangedAudioParameter* outputParameter = nullptr;
        juce::RangedAudioParameter* linkParameter = nullptr;
        /** The output's mirrored gesture, open only inside a linked input gesture. */
        std::optional<ParameterGesture> outputGesture;
        bool applying = false;
        float lastInputDb = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputOutputLink)
    };
}
