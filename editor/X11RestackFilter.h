#pragma once

#include <juce_core/juce_core.h>

namespace qorv::host
{
    /** Keeps the plug-in's menus open when the host's window is only restacked. The framework closes
        an open menu whenever a window holding the plug-in's window is reconfigured, so that a menu does
        not float where the host's window was before it moved. But a window manager also reconfigures
        the host's window when it only raises it, as a click in a window that is not on top does, and
        openbox does when the keyboard moves to a host window that belongs to a group with a window
        kept above the rest (Ardour's with its clock): a quick click on a menu button then opens a
        menu that closes at once. While one of these objects exists, the news of a top-level window
        that was restacked without moving or changing size no longer reaches the framework; a move or
        a resize still does. Linux only; elsewhere it does nothing. */
    class X11RestackFilter
    {
    public:
        X11RestackFilter();
        ~X11RestackFilter();

        /** Whether the filter sits on the framework's X connection. */
        static bool isActive();

    private:
        JUCE_DECLARE_NON_COPYABLE (X11RestackFilter)
    };
}
