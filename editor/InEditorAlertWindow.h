#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An alert window that opens inside the editor's own window, centred on it, as a window within that
    window. A dialog window of its own would be stacked by the window manager, which may keep the
    host's editor window above it (openbox does, for a host's utility window in a group with a window
    kept above the rest): the dialog would hold the keys out of sight. Inside the editor's window,
    nothing can come between them. It asks for no drop shadow: the framework draws one as windows of
    their own, placed as if the dialog lay on the screen where it lies in the editor's window.

    Inside the window it is drawn at the scale the editor's content is drawn at (the window size chosen
    in the editor and any content scale the host sets), and kept centred on the window and wholly inside
    it while the window changes size. */
class InEditorAlertWindow : public juce::AlertWindow,
                            private juce::ComponentListener
{
public:
    InEditorAlertWindow (const juce::String& title, const juce::String& message, juce::Component* centredOn);
    ~InEditorAlertWindow() override;

    /** Moves the dialog into the window that shows the component, centred on it; when the component
        is not in a window, the dialog stays a window of its own. Call it before the dialog is shown. */
    void moveIntoWindowOf (juce::Component&);

    /** Inside a window: the window's own pixels per pixel of the dialog. */
    float getDesktopScaleFactor() const override;

protected:
    int getDesktopWindowStyleFlags() const override;

private:
    /** The window's pixels per dialog pixel: those of the editor's content, or fewer where the
        window is too small to hold the whole dialog at that scale. */
    float scaleToDrawAt() const;

    /** Centres the dialog on the window that holds it, at the scale to draw at. */
    void placeInWindow();

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component::SafePointer<juce::Component> scaledLike, window;

    /** The window's pixels per dialog pixel; zero while the dialog is a window of its own. */
    float scaleInWindow = 0.0f;
};
