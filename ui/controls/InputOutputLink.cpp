#include "ui/controls/InputOutputLink.h"

#include "ui/controls/ApproximatelyEqual.h"

namespace vl::ui
{
    InputOutputLink::InputOutputLink (juce::AudioProcessorValueTreeState& parameters)
        : inputParameter (parameters.getParameter ("Master Gain (Pre)")),
          outputParameter (parameters.getParameter ("MasterGain (Post)")),
          linkParameter (parameters.getParameter ("IO Link"))
    {
        jassert (inputParameter != nullptr && outputParameter != nullptr && linkParameter != nullptr);

        if (outputParameter != nullptr)
            outputGesture.emplace (*outputParameter);

        if (inputParameter != nullptr)
            inputParameter->addListener (this);
    }

    InputOutputLink::~InputOutputLink()
    {
        // An output gesture still open ends with its member.
        if (inputParameter != nullptr)
            inputParameter->removeListener (this);
    }

    bool InputOutputLink::onMessageThread()
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        return manager != nullptr && manager->isThisTheMessageThread();
    }

    float InputOutputLink::inputDb (float normalised) const
    {
        return inputParameter->convertFrom0to1 (normalised);
    }

    void InputOutputLink::parameterGestureChanged (int, bool gestureIsStarting)
    {
        // Host automation changes values without gestures, or on the audio thread.
        if (! onMessageThread() || ! outputGesture.has_value() || linkParameter == nullptr)
            return;

        if (gestureIsStarting)
        {
            lastInputDb = inputDb (inputParameter->getValue());

            // The switch is read only here: flipping it mid-drag counts from the next drag.
            if (linkParameter->getValue() >= 0.5f)
                outputGesture->begin();
        }
        else
        {
            outputGesture->end();
        }
    }

    void InputOutputLink::parameterValueChanged (int, float newValue)
    {
        // The output's gesture is open only inside a linked input gesture.
        if (! onMessageThread() || ! outputGesture.has_value() || ! outputGesture->isOpen() || applying)
            return;

        const float in = inputDb (newValue);
        const float delta = in - lastInputDb;
        lastInputDb = in;

        if (approximatelyEqual (delta, 0.0f))
            return;

        // What lies beyond the output's range is dropped, not carried over to later steps.
        const auto& range = outputParameter->getNormalisableRange();
        const float current = outputParameter->convertFrom0to1 (outputParameter->getValue());
        const float target = juce::jlimit (range.start, range.end, current - delta);

        const juce::ScopedValueSetter<bool> guard (applying, true);
        outputParameter->setValueNotifyingHost (outputParameter->convertTo0to1 (target));
    }
}
