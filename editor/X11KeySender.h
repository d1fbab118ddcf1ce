#pragma once

#include <memory>

namespace qorv::host
{
    /** Presses a key in the host's window that holds a plug-in window, through the X server, as a
        key typed there: the top-level client window above the plug-in's (the one a window manager
        manages, or the top-most one when none runs) receives a key press and its release. It talks
        to the X server on a connection of its own, opened at the first key, through the X library
        loaded at run time, so a plug-in loaded where there is none still loads. Linux only; elsewhere
        every send fails. */
    class X11KeySender
    {
    public:
        X11KeySender();
        ~X11KeySender();

        /** Sends the key (an X key symbol, with X modifier state bits) to the host window above the
            given X window. False when there is no X server, no key for the symbol, or no host window
            (the given window is itself top-level). */
        bool send (unsigned long fromWindow, unsigned long keySymbol, unsigned int modifierState);

    private:
        struct Connection;
        std::unique_ptr<Connection> connection;
    };
}
