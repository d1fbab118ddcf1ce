/*
 * Shows a parameter's value in a small box and edits it by vertical drag or typed text. The press
 * only records where it started; the release decides between ending a drag gesture and opening the
 * text editor. Both ways of editing write through the attachment, whose callback stores the shown
 * value and repaints. An open editor is also the state flag: painting, layout and the listener
 * methods all test the pointer for null.
 */
#include "ui/controls/ValueField.h"

#include "ui/controls/WindowFocus.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    constexpr float dragThreshold = 3.0f;
    constexpr float pixelsForFullRange = 240.0f;
}

ValueField::ValueField (juce::RangedAudioParameter& parameterToEdit, ValueFormat valueFormat,
                        const juce::String& labelText, juce::Colour labelTextColour,
                        const juce::String& title, bool isDraggable)
    : parameter (parameterToEdit),
      format (std::move (valueFormat)),
      label (labelText),
      labelColour (labelTextColour),
      draggable (isDraggable),
      attachment (parameterToEdit, [this] (float newValue)
                  {
                      value = newValue;
                      repaint();
                  })
{
    setTitle (title);
    setDescription (draggable ? "Drag up or down, or click to type a value." : "Click to type a value.");
    setWantsKeyboardFocus (false);
    // Runs the callback above with the current value, so the field does not start out showing 0.
    attachment.sendInitialUpdate();
}

ValueField::~ValueField()
{
    // A host may close the editor mid-drag.
    if (dragging)
    {
        // Each beginGesture needs its endGesture, or the host would go on treating the parameter
        // as held.
        dragging = false;
        attachment.endGesture();
    }

    // Keeps the editor from calling back into a field that is being destroyed.
    if (editor != nullptr)
        editor->removeListener (this);
}

//==============================================================================
void ValueField::showEditor()
{
    if (editor != nullptr || ! isEnabled())
        return;

    editor = makeCmdPassingTextEditor();
    editor->setFont (monoFont (11.0f));
    editor->setJustification (juce::Justification::centredRight);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::textColourId, palette::textBright);
    editor->setIndents (0, 2);
    editor->setTitle (getTitle());
    // The false suppresses the change notification, as this text is not the user's typing.
    editor->setText (format.toEditText (value), false);
    editor->addListener (this);

    editor->setBounds (editorBounds());
    addAndMakeVisible (*editor);
    // With everything selected, the first key typed replaces the old value.
    editor->selectAll();

    // Comes after the editor is added and visible, because the call does nothing for a component
    // that is not showing.
    grabKeyboardFocusAndKeep (*editor);

    repaint();
}

void ValueField::hideEditor (bool commit)
{
    if (editor == nullptr)
        return;

    // Detached first: removing a focused editor reports a focus loss.
    auto closing = std::move (editor);
    closing->removeListener (this);

    // The member is already null here, so a callback caused by the write finds no open editor. The
    // text is read from the local pointer, which keeps the editor alive until the end of this
    // method.
    if (commit)
        commitText (closing->getText());

    removeChildComponent (closing.get());
    repaint();
}

void ValueField::commitText (const juce::String& text)
{
    // Unreadable text leaves the parameter alone, and the box goes back to its previous value.
    const auto typed = format.fromText (text);
    if (! typed.has_value())
        return;

    const auto& range = parameter.getNormalisableRange();
    attachment.setValueAsCompleteGesture (juce::jlimit (range.start, range.end, *typed));
}

juce::Rectangle<int> ValueField::editorBounds() const
{
    return { 4, 2, juce::jmax (getWidth() - 8, 0), juce::jmax (getHeight() - 4, 0) };
}

//==============================================================================
void ValueField::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    dragging = false;
    dragStartY = e.position.y;
    // This is the normalised value, 0 to 1, unlike the plain value kept for display.
    dragStartValue = parameter.getValue();
}

void ValueField::mouseDrag (const juce::MouseEvent& e)
{
    // A disabled field takes no drags either: it must not change its parameter.
    if (! draggable || ! pressed || ! isEnabled())
        return;

    if (! dragging)
    {
        // Shorter travel still counts as a click, so a slightly unsteady press opens the editor
        // instead of moving the value.
        if (std::abs (e.position.y - dragStartY) < dragThreshold)
            return;

        dragging = true;
        attachment.beginGesture();
        repaint();
    }

    const float scale = e.mods.isShiftDown() ? 0.25f : 1.0f;
    // Works from the start value and the total travel, so snapping errors do not add up over a
    // drag. From 0.5, 60 pixels up give 0.5 + 60 / 240 = 0.75, or 0.5625 with Shift.
    const float normalised = juce::jlimit (0.0f, 1.0f, dragStartValue + (dragStartY - e.position.y) * scale / pixelsForFullRange);
    const auto& range = parameter.getNormalisableRange();
    // Snapping is done on the plain value, which is also what the attachment expects.
    attachment.setValueAsPartOfGesture (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
}

void ValueField::mouseUp (const juce::MouseEvent&)
{
    pressed = false;

    // Does not ask whether the field is enabled: a gesture begun before it was disabled must still
    // be closed.
    if (dragging)
    {
        dragging = false;
        attachment.endGesture();
        repaint();
        return;
    }

    showEditor();
}

juce::MouseCursor ValueField::getMouseCursor()
{
    return draggable ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::IBeamCursor;
}

//==============================================================================
void ValueField::paint (juce::Graphics& g)
{
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0));
    const bool enabled = isEnabled();

    g.setColour (palette::controlFill);
    g.fillRoundedRectangle (r, 5.0f);

    const float highlight = enabled ? fade.emphasis() : 0.0f;
    g.setColour (palette::track.interpolatedWith (palette::textMuted, highlight));
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    // The editor is transparent, so the label and value would show through behind the typed text.
    if (editor != nullptr)
        return;

    const auto textArea = juce::Rectangle<int> (6, 0, juce::jmax (getWidth() - 12, 0), getHeight());

    if (label.isNotEmpty())
    {
        g.setColour (labelColour);
        g.setFont (monoFont (10.0f, true));
        g.drawText (label, textArea, juce::Justification::centredLeft, false);
    }

    g.setColour (juce::Colour (0xffe6e8eb).withAlpha (enabled ? 1.0f : 0.5f));
    g.setFont (monoFont (10.5f));
    g.drawText (format.toText (value), textArea,
                label.isNotEmpty() ? juce::Justification::centredRight : juce::Justification::centred, false);
}

void ValueField::resized()
{
    if (editor != nullptr)
        editor->setBounds (editorBounds());
}

//==============================================================================
void ValueField::textEditorReturnKeyPressed (juce::TextEditor&) { hideEditor (true); }
void ValueField::textEditorEscapeKeyPressed (juce::TextEditor&) { hideEditor (false); }
// A loss that the editor does not report as final leaves it open with its text. The null test
// covers a call that arrives when the editor is already detached.
void ValueField::textEditorFocusLost (juce::TextEditor&)        { if (editor != nullptr && editor->lostFocusForGood()) hideEditor (true); }
}
