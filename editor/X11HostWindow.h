#pragma once

#include <memory>

namespace qorv::host
{
    /** The host's window that holds a plug-in window, as the X server sees it: the top-level client
        window above the plug-in's (the one a window manager manages, or the top-most one when none
        runs). Keys can be typed into it, and it tells whether it has taken the keyboard from the
        plug-in's window. It talks to the X server on a connection of its own, opened at first use,
        through the X library loaded at run time, so a plug-in loaded where there is none still
        loads. Linux only; elsewhere every call fails. */
    class X11HostWindow
    {
    public:
        X11HostWindow();
        ~X11HostWindow();

        /** Sends the key (an X key symbol, with X modifier state bits), pressed and released, to the
            host window above the given X window. False when there is no X server, no key for the
            symbol, or no host window (the given window is itself top-level). */
        bool sendKey (unsigned long fromWindow, unsigned long keySymbol, unsigned int modifierState);

        /** True when the X keyboard focus is on the host window above the given X window, on a
            window inside it that is neither the given window nor inside it, or on another window of
            the host window's window group: the host, or the window manager for it, has moved the
            keyboard to the host's own windows. False for a focus anywhere else (another
            application, nothing) and when there is no X server or no host window. */
        bool hasKeyboardFocusOutside (unsigned long pluginWindow);

    private:
        struct Connection;
        Connection* connect();

        std::unique_ptr<Connection> connection;
    };
}
