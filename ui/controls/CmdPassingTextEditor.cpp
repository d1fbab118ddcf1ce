#include "ui/controls/CmdPassingTextEditor.h"

#include "ui/controls/EditorKeys.h"
#include "ui/controls/WindowFocus.h"

namespace vl::ui
{
CmdPassingTextEditor::CmdPassingTextEditor()
    : juce::TextEditor ({}, 0)
{
    // A click that returns the keys must place the caret where it lands.
    setSelectAllWhenFocused (false);
}

bool CmdPassingTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (isEditorShortcut (key))
    {
        // With Ctrl held the windowing system may report a control character (Ctrl+Z as 0x1a):
        // then the key code names the key.
        const auto character = key.getTextCharacter();
        const auto name = juce::CharacterFunctions::toLowerCase (character >= ' ' ? character
                                                                                    : (juce::juce_wchar) key.getKeyCode());

        const bool editKey = juce::String ("acvxzy").containsChar (name)
                          || key.isKeyCode (juce::KeyPress::backspaceKey)
                          || key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey)
                          || key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey);

        if (! editKey)
            return false;

        // Kept even when there is nothing left to undo or redo, so the window's own undo never
        // steps back a parameter while a value is being typed.
        juce::TextEditor::keyPressed (key);
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

bool CmdPassingTextEditor::lostFocusForGood()
{
    return ! hasKeyboardFocus (false) && ! keysAreComingBackTo (*this);
}

std::unique_ptr<CmdPassingTextEditor> makeCmdPassingTextEditor()
{
    return std::make_unique<CmdPassingTextEditor>();
}
}
