#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vl::ui
{
    /** The text editor opened for typing a value. It keeps the edit shortcuts (Ctrl with A, C, V, X,
        Z or Y, Backspace or an arrow) for itself and lets every other Ctrl key travel on to its
        parents, so the editor window's own shortcuts still work while a value is being typed. */
    class CmdPassingTextEditor : public juce::TextEditor
    {
    public:
        CmdPassingTextEditor();

        bool keyPressed (const juce::KeyPress& key) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CmdPassingTextEditor)
    };

    /** A new, empty CmdPassingTextEditor. */
    std::unique_ptr<CmdPassingTextEditor> makeCmdPassingTextEditor();
}
