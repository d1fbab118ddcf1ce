#pragma once

#include "ui/controls/CmdPassingTextEditor.h"
#include "ui/controls/HighlightFade.h"
#include "ui/controls/ValueFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vl::ui
{
    /** The small numeric box of the cards: shows a parameter's value through a ValueFormat, with an
        optional short label at its left. A vertical drag changes the value (240 pixels sweep the
        range, Shift four times finer, starting after 3 pixels of travel); a click opens a text editor
        in which Return or focus loss commits the typed value and Escape cancels. */
    class ValueField : public juce::Component,
                       public juce::SettableTooltipClient,
                       private juce::TextEditor::Listener
    {
    public:
        ValueField (juce::RangedAudioParameter& parameterToEdit, ValueFormat valueFormat,
                    const juce::String& labelText, juce::Colour labelTextColour,
                    const juce::String& title, bool isDraggable);

        /** Ends a drag gesture still open and closes an open editor without writing. */
        ~ValueField() override;

        /** True from the first 3 pixels of a drag until the release. */
        bool isDragging() const noexcept { return dragging; }

        /** True while the text editor is open. */
        bool isEditing() const noexcept { return editor != nullptr; }

        /** The open text editor, or nullptr. */
        CmdPassingTextEditor* getEditor() const noexcept { return editor.get(); }

        /** Opens the text editor with the value's edit text selected; nothing when one is open or the
            field is disabled. */
        void showEditor();

        /** Closes the editor, writing its text first when commit is set. */
        void hideEditor (bool commit);

        /** Writes the value the text holds, clamped to the range, as one gesture; text that holds no
            value writes nothing. */
        void commitText (const juce::String& text);

        /** The plain value last reported by the parameter. */
        float getShownValue() const noexcept { return value; }

        //==============================================================================
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        void resized() override;

        juce::RangedAudioParameter& parameter;
        const ValueFormat format;
        const juce::String label;
        const juce::Colour labelColour;
        const bool draggable;
        HighlightFade fade { *this };

    private:
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

        juce::Rectangle<int> editorBounds() const;

        juce::ParameterAttachment attachment;
        float value = 0.0f;
        std::unique_ptr<CmdPassingTextEditor> editor;
        bool dragging = false;
        bool pressed = false;
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueField)
    };
}
