#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vl::ui
{
    /** The text editor opened for typing a value. It keeps the edit shortcuts (Ctrl with A, C, V, X,
        Z or Y, Backspace or an arrow) for itself and lets every other Ctrl key travel on to its
        parents, so the editor window's own shortcuts still work while a value is being typed.
        Getting the keys back leaves the selection and the caret as they are: the owner selects the
        text once, when it opens the editor. */
    class CmdPassingTextEditor : public juce::TextEditor
    {
    public:
        CmdPassingTextEditor();

        bool keyPressed (const juce::KeyPress& key) override;

        /** A focus loss reaches the editor's listeners from the message loop, when the editor may
            have the keys again: its window lost them and got them back around a click inside it,
            or has taken them back and is about to return them. True when the editor does not have
            them and they are not on their way back. */
        bool lostFocusForGood();

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CmdPassingTextEditor)
    };

    /** A new, empty CmdPassingTextEditor. */
    std::unique_ptr<CmdPassingTextEditor> makeCmdPassingTextEditor();
}
