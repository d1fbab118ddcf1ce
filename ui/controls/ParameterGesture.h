#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** The parameter's plain value, snapped to its range. */
    inline float plainValueOf (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
    }

    /** Sends a plain value, snapped and normalised by the parameter's range; the caller holds the gesture. */
    inline void sendPlainValue (juce::RangedAudioParameter& parameter, float plainValue)
    {
        const auto& range = parameter.getNormalisableRange();
        parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    }

    /** One complete begin / value / end on the parameter, sent even when the value is unchanged. */
    inline void writeAsOneGesture (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.beginChangeGesture();
        sendPlainValue (parameter, plainValue);
        parameter.endChangeGesture();
    }

    /** A change gesture a control holds on a parameter other than its own, for the length of a drag:
        begin and end may be called any number of times, and one still open ends on destruction,
        so a control closed mid-drag leaves no edit hanging. */
    class ParameterGesture
    {
    public:
        explicit ParameterGesture (juce::RangedAudioParameter& parameterToEdit) : parameter (parameterToEdit) {}
        ~ParameterGesture() { end(); }

        void begin()
        {
            if (! open)
                parameter.beginChangeGesture();

            open = true;
        }

        void end()
        {
            if (open)
                parameter.endChangeGesture();

            open = false;
        }

        bool isOpen() const noexcept { return open; }

        /** Writes a plain value: inside the open gesture, or as one complete gesture of its own. */
        void write (float plainValue)
        {
            if (open)
                sendPlainValue (parameter, plainValue);
            else
                writeAsOneGesture (parameter, plainValue);
        }

        juce::RangedAudioParameter& parameter;

    private:
        bool open = false;

        JUCE_DECLARE_NON_COPYABLE (ParameterGesture)
    };
}
