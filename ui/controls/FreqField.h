#pragma once

#include "ui/controls/CmdPassingTextEditor.h"
#include "ui/controls/ParameterHandle.h"

namespace vl::ui
{
    /** Shows and edits a frequency parameter as text. A drag moves it on a logarithmic scale
        (80 pixels right or up per octave, 400 with Shift), the arrow keys step it by 3 % (0.5 % with
        Shift), a click opens a text editor ("2.5k" and "2,5 kHz" read as 2500 Hz) and a double-click
        resets it. Every write passes the handle's constraint. Drawn as plain text or, in tag style,
        as a small box with the colours of the bands on either side. */
    class FreqField : public ParameterHandle,
                      public juce::SettableTooltipClient,
                      private juce::TextEditor::Listener
    {
    public:
        FreqField (juce::RangedAudioParameter& parameterToEdit, const juce::String& title, int textJustification);

        /** Ends a drag gesture still open and closes an open editor without writing. */
        ~FreqField() override;

        /** Opens the text editor over the field; nothing when one is open. */
        void showEditor();

        /** Closes the editor, writing its text first when commit is set. */
        void hideEditor (bool commit);

        /** True while the text editor is open. */
        bool isEditing() const noexcept { return editor != nullptr; }

        /** The open text editor, or nullptr. */
        CmdPassingTextEditor* getEditor() const noexcept { return editor.get(); }

        /** True from the first 3 pixels of a drag until the release. */
        bool isDragging() const noexcept { return dragging; }

        /** The width the frequency text needs, with the padding and the visible marks. */
        int getIdealWidth() const;

        //==============================================================================
        /** Justification flags of the plain text and of the editor's text. */
        int justification;
        /** Draws the field as a boxed tag. */
        bool tagStyle = false;
        /** Colours of the marks at the tag's ends; a mark shows only while its alpha is not 0. */
        juce::Colour leftMark { juce::Colours::transparentBlack }, rightMark { juce::Colours::transparentBlack };

        //==============================================================================
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;

    private:
        /** Hands a double-click on the editor back to the field: the first click of a double-click
            opens the editor over the field, so the second one lands on the editor. */
        struct EditorDoubleClick : juce::MouseListener
        {
            explicit EditorDoubleClick (FreqField& f) : field (f) {}
            void mouseDoubleClick (const juce::MouseEvent& e) override { field.editorDoubleClicked (e); }
            FreqField& field;
        };

        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

        void openEditor (juce::Time openingPress);
        void editorDoubleClicked (const juce::MouseEvent&);

        float dragStartValue = 1000.0f;
        bool dragging = false;
        std::unique_ptr<CmdPassingTextEditor> editor;
        juce::ParameterAttachment attachment;
        juce::Time editorOpeningPress;
        EditorDoubleClick editorDoubleClick { *this };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreqField)
    };
}
