/*
 * Plays the part of a GTK host's windows on an X connection of its own, so that the window manager
 * treats a plug-in's window as it would there. The constructor creates two windows, sets their
 * type, state and group properties, and only then maps them, since a window manager reads these
 * when it begins managing a window. It then polls the root window's client list until both appear
 * or the time runs out, and isManaged reports the outcome. join gives a foreign window the same
 * group properties. Without a display no window is created, and the later calls do nothing or
 * return zero.
 */
#include "host/HostWindowGroup.h"

#if ! JUCE_WINDOWS
 #include <X11/Xatom.h>
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>

 #include <algorithm>
 #include <vector>

namespace host
{
    struct HostWindowGroup::Native
    {
        Display* display = XOpenDisplay (nullptr);
        ::Window main = 0, keptAbove = 0;
        bool managed = false;

        Atom atom (const char* name) const { return XInternAtom (display, name, False); }

        void setAtoms (::Window window, const char* property, std::initializer_list<const char*> names) const
        {
            // Xlib takes format 32 property data as an array of longs, even where a long has 64
            // bits, so the atoms are gathered as unsigned long and not as 32-bit integers.
            std::vector<unsigned long> values;
            for (auto* name : names)
                values.push_back (atom (name));

            XChangeProperty (display, window, atom (property), XA_ATOM, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (values.data()), (int) values.size());
        }

        /** Into the group the main window leads, as GTK puts every window of an application. */
        void joinGroup (::Window window) const
        {
            // XSetWMHints replaces the whole property, so hints already on the window are copied
            // first and only the group is added. A window without hints starts from zeroed ones.
            XWMHints hints {};
            if (auto* existing = XGetWMHints (display, window))
            {
                hints = *existing;
                XFree (existing);
            }

            hints.flags |= WindowGroupHint;
            hints.window_group = main;
            XSetWMHints (display, window, &hints);

            XChangeProperty (display, window, atom ("WM_CLIENT_LEADER"), XA_WINDOW, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&main), 1);
        }

        // Reads the list of managed windows that the window manager keeps on the root window. The
        // result is empty when the property is missing, as with no window manager running. The
        // length of 4096 counts 32-bit units, so at most 4096 windows are read.
        std::vector<::Window> managedWindows() const
        {
            std::vector<::Window> windows;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;

            if (XGetWindowProperty (display, DefaultRootWindow (display), atom ("_NET_CLIENT_LIST"), 0, 4096, False,
                                    XA_WINDOW, &type, &format, &count, &remaining, &data) == Success && data != nullptr)
            {
                const auto* list = reinterpret_cast<const ::Window*> (data);
                windows.assign (list, list + count);
            }

            if (data != nullptr)
                XFree (data);

            return windows;
        }
    };

    HostWindowGroup::HostWindowGroup() : native (std::make_unique<Native>())
    {
        auto& x = *native;
        if (x.display == nullptr)
            return;

        // The main window lies partly under the plug-in's; the one kept above lies clear of it.
        x.main = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 40, 60, 1200, 800, 0, 0, 0x202020);
        x.setAtoms (x.main, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_NORMAL" });
        XStoreName (x.display, x.main, "Host main window");
        x.joinGroup (x.main);

        // The main window spans x from 40 to 1240, apart from any frame, so this one, starting at
        // 1400, does not overlap it.
        x.keptAbove = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 1400, 900, 400, 90, 0, 0, 0x406040);
        x.setAtoms (x.keptAbove, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_UTILITY" });
        x.setAtoms (x.keptAbove, "_NET_WM_STATE", { "_NET_WM_STATE_ABOVE" });
        XSetTransientForHint (x.display, x.keptAbove, x.main);
        XStoreName (x.display, x.keptAbove, "Host clock");
        x.joinGroup (x.keptAbove);

        XMapWindow (x.display, x.main);
        XMapWindow (x.display, x.keptAbove);
        XSync (x.display, False);

        // The window manager starts managing them in its own time; a loaded machine may take a while.
        for (int i = 0; i < 500 && ! x.managed; ++i)
        {
            const auto windows = x.managedWindows();
            // Both windows must be listed. With 500 rounds of 20 ms the wait ends after about ten
            // seconds, leaving managed false.
            x.managed = std::find (windows.begin(), windows.end(), x.main) != windows.end()
                     && std::find (windows.begin(), windows.end(), x.keptAbove) != windows.end();

            if (! x.managed)
                juce::Thread::sleep (20);
        }
    }

    HostWindowGroup::~HostWindowGroup()
    {
        if (native->display == nullptr)
            return;

        XDestroyWindow (native->display, native->keptAbove);
        XDestroyWindow (native->display, native->main);
        XCloseDisplay (native->display);
    }

    bool HostWindowGroup::isManaged() const
    {
        return native->managed;
    }

    unsigned long HostWindowGroup::keptAboveWindow() const
    {
        return native->keptAbove;
    }

    void HostWindowGroup::join (unsigned long window)
    {
        auto& x = *native;
        if (x.display == nullptr)
            return;

        // The properties have to be in place before the window is mapped. The XSync below returns
        // only when the server has handled them, so the caller may show the window straight
        // afterwards, even over another connection.
        x.setAtoms ((::Window) window, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_UTILITY" });
        x.joinGroup ((::Window) window);
        XSync (x.display, False);
    }
}
#endif
