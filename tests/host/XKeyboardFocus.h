#pragma once

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
 #include <memory>

namespace host
{
    /** The keyboard as a host and the other applications on the display move it, on an X connection
        of the test's own. It makes a window of the host's inside the host's top-level window and
        beside the plug-in's (where a host's toolkit takes its own keys, as GTK's focus window does)
        and the window of another application, both gone with the object. Windows are X window ids. */
    class XKeyboardFocus
    {
    public:
        /** The host's top-level window, which holds the plug-in's. */
        explicit XKeyboardFocus (unsigned long hostWindow);
        ~XKeyboardFocus();

        unsigned long hostOwnWindow() const;
        unsigned long otherApplicationWindow() const;

        /** Gives the window the keyboard, naming the current time: the request outranks every one
            made before it, as a host's or a window manager's that comes last. */
        void moveTo (unsigned long window);

        /** The keyboard is in the plug-in's window: inside the host's, in neither of the host's own. */
        bool pluginHasKeyboard();

    private:
        struct Native;
        std::unique_ptr<Native> native;
    };
}
#endif
