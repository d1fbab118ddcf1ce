/*
 * Reads and writes one parameter in plain values and keeps the host's change gestures balanced.
 * Toggling, nudging, resetting, arrow steps and accessibility writes all go through setValue,
 * which applies the constraint. The gestureOpen flag decides whether a write opens its own gesture
 * or joins one started by beginGesture, so a drag calls beginGesture, then setValue repeatedly,
 * then endGesture.
 */
#include "ui/controls/ParameterHandle.h"

#include "ui/controls/ParameterGesture.h"

namespace vl::ui
{
namespace
{
    // Lets assistive technology change the value through the handle, so the constraint and gesture
    // rules hold there too.
    class ParameterValueInterface : public juce::AccessibilityRangedNumericValueInterface
    {
    public:
        explicit ParameterValueInterface (ParameterHandle& h) : handle (h) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return handle.getValue(); }
        void setValue (double newValue) override { handle.setValue ((float) newValue); }

        AccessibleValueRange getRange() const override
        {
            const auto& range = handle.parameter.getNormalisableRange();
            return { { range.start, range.end }, range.interval };
        }

    private:
        ParameterHandle& handle;
    };
}

ParameterHandle::ParameterHandle (juce::RangedAudioParameter& parameterToEdit, const juce::String& title)
    : parameter (parameterToEdit)
{
    setTitle (title);
    setWantsKeyboardFocus (true);
}

ParameterHandle::~ParameterHandle()
{
    endGesture();
}

void ParameterHandle::setValue (float plainValue)
{
    // Remembers who opened the gesture: a write during a drag must not close the drag's gesture,
    // or later writes would fall outside it.
    const bool openedHere = ! gestureOpen;
    if (openedHere)
    {
        parameter.beginChangeGesture();
        gestureOpen = true;
    }

    // The constraint runs before snapping, so its result may still move to the nearest legal
    // value.
    sendPlainValue (parameter, constraint ? constraint (plainValue) : plainValue);

    if (openedHere)
    {
        parameter.endChangeGesture();
        gestureOpen = false;
    }
}

float ParameterHandle::getValue() const
{
    return plainValueOf (parameter);
}

void ParameterHandle::beginGesture()
{
    if (! gestureOpen)
        parameter.beginChangeGesture();

    gestureOpen = true;
}

void ParameterHandle::endGesture()
{
    if (gestureOpen)
        parameter.endChangeGesture();

    gestureOpen = false;
}

void ParameterHandle::toggleValue()
{
    setValue (parameter.getValue() >= 0.5f ? 0.0f : 1.0f);
}

void ParameterHandle::nudgeValue (float normalisedDelta)
{
    const auto& range = parameter.getNormalisableRange();

    // Stepped parameters use just the sign of the delta, since a small normalised move could snap
    // straight back to the old step.
    if (range.interval >= 1.0f)
    {
        const float stepped = getValue() + (normalisedDelta > 0.0f ? range.interval : -range.interval);
        setValue (juce::jlimit (range.start, range.end, stepped));
        return;
    }

    // Moving the normalised value lets a skewed range give uneven plain steps.
    const float normalised = juce::jlimit (0.0f, 1.0f, parameter.getValue() + normalisedDelta);
    setValue (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
}

void ParameterHandle::resetToDefault()
{
    const auto& range = parameter.getNormalisableRange();
    setValue (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue()))));
}

bool ParameterHandle::stepLogarithmically (const juce::KeyPress& key)
{
    const float factor = key.getModifiers().isShiftDown() ? 1.005f : 1.03f;
    const int code = key.getKeyCode();
    const int direction = (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey) ? 1
                        : (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey) ? -1 : 0;

    if (direction == 0)
        return false;

    const float value = getValue();
    float stepped = direction > 0 ? value * factor : value / factor;

    // The parameter snaps to its step (whole hertz): where the ratio is less than one step, the
    // value still moves by one step in the key's direction.
    const auto& range = parameter.getNormalisableRange();
    // With interval 1 on a range starting at a whole number, 10 * 1.03 = 10.3 snaps back to 10, so
    // the step goes to 11; from 20, 20.6 snaps to 21 and stands.
    if (range.interval > 0.0f && range.snapToLegalValue (stepped) == range.snapToLegalValue (value))
        stepped = value + (float) direction * range.interval;

    setValue (stepped);
    return true;
}

void ParameterHandle::focusGained (FocusChangeType cause)
{
    // Focus gained by a mouse click shows no ring.
    focusRing = cause == focusChangedByTabKey;
    repaint();
}

void ParameterHandle::focusLost (FocusChangeType)
{
    focusRing = false;
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> ParameterHandle::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions{},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ParameterValueInterface> (*this) });
}
}
