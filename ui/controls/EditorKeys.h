#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vl::ui
{
    /** Keys held with Ctrl (Cmd) belong to the editor and the host: undo, redo and their own
        shortcuts. No control consumes them. */
    inline bool isEditorShortcut (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        return mods.isCtrlDown() || mods.isCommandDown();
    }

    /** Space or Return with no modifier: the key that presses a switch, tab or button. */
    inline bool isPlainActivationKey (const juce::KeyPress& key)
    {
        const int code = key.getKeyCode();
        return (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey)
            && ! key.getModifiers().isAnyModifierKeyDown();
    }
}
