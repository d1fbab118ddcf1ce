#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vl::ui
{
    /** Makes the window that holds the given component hand the keyboard, when it gets it back from
        the system, to the component that has it now.

        A window remembers which of its components had the keys when it lost them, and gives them
        back to that one when it is activated again, without telling the component that has them
        meanwhile. Linux hosts under a window manager take the keyboard for their own window on every
        click and the plug-in's window takes it back while handling the press, so the activation
        arrives after the click: a value editor the click opened would silently lose the keys to
        the control that had them before. Nothing happens when the focused component is in another
        window or is already the one remembered. */
    void keepFocusAcrossActivation (juce::Component& inWindow);

    /** Gives the component the keyboard focus (when it is showing) and keeps it across the window's
        next activation. */
    void grabKeyboardFocusAndKeep (juce::Component&);

    /** True while the component's window has the keyboard back from the system but has not yet
        handed it on: nothing has the keys, the window holds the system's keyboard focus, and the
        component is the one it gives them to. A loss it reported is then no loss. */
    bool keysAreComingBackTo (juce::Component&);
}
