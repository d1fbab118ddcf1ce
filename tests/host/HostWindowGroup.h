#pragma once

#include <juce_graphics/juce_graphics.h>

#if ! JUCE_WINDOWS
 #include <memory>

namespace host
{
    /** A host's windows as a GTK host (Ardour) makes them, on an X connection of the test's own: a main
        window that leads the window group, and a small window kept above the others (a clock) that
        belongs to the main window. The window that holds the plug-in joins the group as a utility
        window that names no owner. openbox takes such a window for a child of every other window of
        the group, the one kept above among them, and lifts it above its own dialogs whenever the
        keyboard moves. Windows are X window ids; every window goes with the object. */
    class HostWindowGroup
    {
    public:
        /** Shows the main window and the one kept above, and waits until the window manager manages
            them (false from isManaged when it did not). */
        HostWindowGroup();
        ~HostWindowGroup();

        bool isManaged() const;

        /** A point of the main window on the screen that the plug-in's window, placed at 200, 150,
            leaves uncovered. */
        juce::Point<int> mainWindowPoint() const { return { 100, 500 }; }

        /** The window kept above (the clock): the one a window manager gives the keyboard to when it
            finds it on nothing, as when a menu that held it closes. */
        unsigned long keptAboveWindow() const;

        /** Makes a top-level window a utility window of the group. Call it before the window is first
            shown: a window manager reads these when it starts managing the window. */
        void join (unsigned long window);

    private:
        struct Native;
        std::unique_ptr<Native> native;
    };
}
#endif
