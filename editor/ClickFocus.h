#pragma once

#include "editor/X11HostWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a click leaves the keyboard in the editor window. A press gives the keys to the nearest
    component at or above the pressed one that takes them, which is the window itself for a press
    on background, a value field or a switch: a control never keeps or gets the keys from a click
    that did not land on it, and an open value editor elsewhere closes and writes its value.
    Buttons that leave the keys where they are (the top bar's) keep their way. After every press and
    release the window keeps the component holding the keys across its next activation
    (vl::ui::keepFocusAcrossActivation).

    The keyboard also stays with the window for the click. A Linux host and its window manager answer
    a click in a plug-in's window by moving the keyboard to the host's window, and the plug-in's
    window takes it back while handling the press; on a busy machine the host's move can arrive last,
    and then a value editor the click opened would wait for keys that go to the host. For a short
    while after a press or release, while the pointer stays over the window, a move of the keyboard to
    the host's window or one of its other windows is taken back, a few times at most. Anything else
    (another application, the plug-in's own menus and dialogs, a click elsewhere) is left alone. */
class ClickFocus : private juce::MouseListener,
                   private juce::FocusChangeListener,
                   private juce::Timer
{
public:
    /** Listens to every press and release inside the window. */
    ClickFocus (juce::Component& window, qorv::host::X11HostWindow& hostWindow);
    ~ClickFocus() override;

    /** The window calls this when the keys left it or a component inside it: a move by the host
        that answers a click is taken back before anything in the window acts on the loss. */
    void keysLeftWindow();

    /** A dialog of the window's that has just opened with the keys (a window of its own inside the
        window's) keeps them the same way: for a short while a move of the keyboard to one of the
        host's windows, as a window manager and the host make when they answer the click that
        opened it or the closing of the menu it was chosen in, is taken back for the dialog,
        wherever the pointer is. */
    void keepKeysFor (juce::Component& dialog);

    /** The window calls this when it or a component inside it gained the keys. While that dialog is
        open they are its own: a host that hands the keyboard to the window (its frame was activated,
        say) brings back the component that had the keys before the dialog opened, which would take
        what the user types into the dialog. The same holds when the keyboard moves from the dialog
        straight to the window, which the window, holding the keys all along, does not report. */
    void keysCameToWindow();

    /** How long after a press or release in the window the keyboard is kept there. */
    static constexpr juce::uint32 keepMilliseconds = 1000;

    /** How many times one click takes the keyboard back before the host is left to keep it. */
    static constexpr int maxTakesPerClick = 3;

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component*) override;
    void timerCallback() override;

    void keepKeysAfterClick();
    void takeKeysBack();
    void stopKeeping();

    /** The window whose keys are kept: the dialog that opened last while it is open, else the window. */
    juce::ComponentPeer* keptPeer() const;

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> dialog;
    qorv::host::X11HostWindow& hostWindow;
    juce::uint32 keepUntil = 0;
    int takes = 0;

    JUCE_DECLARE_NON_COPYABLE (ClickFocus)
};
