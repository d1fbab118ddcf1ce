#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An alert window that opens inside the editor's own window, centred on it, as a window within that
    window. A dialog window of its own would be stacked by the window manager, which may keep the
    host's editor window above it (openbox does, for a host's utility window in a group with a window
    kept above the rest): the dialog would hold the keys out of sight. Inside the editor's window,
    nothing can come between them. It asks for no drop shadow: the framework draws one as windows of
    their own, placed as if the dialog lay on the screen where it lies in the editor's window. */
class InEditorAlertWindow : public juce::AlertWindow
{
public:
    InEditorAlertWindow (const juce::String& title, const juce::String& message, juce::Component* centredOn);

    /** Moves the dialog into the window that shows the component, centred on it; when the component
        is not in a window, the dialog stays a window of its own. Call it before the dialog is shown. */
    void moveIntoWindowOf (juce::Component&);

protected:
    int getDesktopWindowStyleFlags() const override;
};
