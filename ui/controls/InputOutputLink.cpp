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

        if (inputParameter != nullptr)
            inputParameter->addListener (this);
    }

    InputOutputLink::~InputOutputLink()
    {
        if (outputGestureOpen && outputParameter != nullptr)
        {
            outputGestureOpen = false;
            outputParameter->endChangeGesture();
        }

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
        if (! onMessageThread() || outputParameter == nullptr || linkParameter == nullptr)
            return;

        if (gestureIsStarting)
        {
            inputGestureActive = true;
            lastInputDb = inputDb (inputParameter->getValue());

            // The switch is read only here: flipping it mid-drag counts from the next drag.
            if (linkParameter->getValue() >= 0.5f && ! outputGestureOpen)
            {
                outputGestureOpen = true;
                outputParameter->beginChangeGesture();
            }
        }
        else
        {
            inputGestureActive = false;

            if (outputGestureOpen)
            {
                outputGestureOpen = false;
                outputParameter->endChangeGesture();
            }
        }
    }

    void InputOutputLink::parameterValueChanged (int, float newValue)
    {
        if (! onMessageThread() || ! inputGestureActive || ! outputGestureOpen || applying)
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
