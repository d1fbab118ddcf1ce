// The framework's X declarations come only with its X headers, asked for before its module header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/X11RestackFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <dlfcn.h>

 #include <map>
 #include <mutex>
 #include <tuple>

// The X protocol's own form of an event, which the filter passes on without reading.
struct _xEvent;
#endif

namespace qorv::host
{
#if JUCE_LINUX
namespace
{
    using WireToEvent = Bool (*) (::Display*, XEvent*, _xEvent*);
    using SetWireToEvent = WireToEvent (*) (::Display*, int, WireToEvent);

    struct Geometry
    {
        int x, y, width, height, border;

        bool operator== (const Geometry& other) const
        {
            return std::tie (x, y, width, height, border) == std::tie (other.x, other.y, other.width, other.height, other.border);
        }
    };

    /** The filter's state for the process: every editor shares the framework's one X connection. */
    struct Filter
    {
        std::mutex lock;
        int users = 0;
        ::Display* display = nullptr;
        void* library = nullptr;
        WireToEvent original = nullptr;
        std::map<unsigned long, Geometry> topLevels;

        SetWireToEvent setWireToEvent = nullptr;
    };

    Filter& filter()
    {
        static Filter instance;
        return instance;
    }

    /** Turns a ConfigureNotify from the wire into an event as the X library does, and keeps it out of
        the queue when it tells of a top-level window that has only been restacked. */
    Bool convertConfigureNotify (::Display* display, XEvent* event, _xEvent* wire)
    {
        auto& f = filter();

        if (f.original == nullptr || ! f.original (display, event, wire))
            return False;

        // The framework hears of top-level windows through the root window (the event names another
        // window than the one reconfigured) and uses that news only to close its menus. What it hears
        // of its own windows, it hears from them.
        const auto& configure = event->xconfigure;
        if (configure.type != ConfigureNotify || configure.event == configure.window)
            return True;

        const Geometry now { configure.x, configure.y, configure.width, configure.height, configure.border_width };
        const std::lock_guard<std::mutex> guard (f.lock);
        const auto [known, added] = f.topLevels.try_emplace (configure.window, now);

        if (added)
            return True;

        if (known->second == now)
            return False;

        known->second = now;
        return True;
    }

    /** Where every top-level window lies now, read on a connection of its own: restacks of windows
        that have not moved since are recognised from the start. */
    void recordTopLevels (Filter& f)
    {
        const auto open = reinterpret_cast<decltype (&XOpenDisplay)> (dlsym (f.library, "XOpenDisplay"));
        const auto close = reinterpret_cast<decltype (&XCloseDisplay)> (dlsym (f.library, "XCloseDisplay"));
        const auto queryTree = reinterpret_cast<decltype (&XQueryTree)> (dlsym (f.library, "XQueryTree"));
        const auto attributesOf = reinterpret_cast<decltype (&XGetWindowAttributes)> (dlsym (f.library, "XGetWindowAttributes"));
        const auto free = reinterpret_cast<decltype (&XFree)> (dlsym (f.library, "XFree"));

        if (open == nullptr || close == nullptr || queryTree == nullptr || attributesOf == nullptr || free == nullptr)
            return;

        auto* display = open (DisplayString (f.display));
        if (display == nullptr)
            return;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (queryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes a {};
                if (attributesOf (display, children[i], &a) != 0)
                    f.topLevels[children[i]] = { a.x, a.y, a.width, a.height, a.border_width };
            }

            free (children);
        }

        close (display);
    }

    ::Display* frameworkDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }
}

X11RestackFilter::X11RestackFilter()
{
    auto& f = filter();
    auto* display = frameworkDisplay();

    if (display == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> guard (f.lock);

        if (f.users++ > 0)
            return;

        f.library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        f.setWireToEvent = f.library != nullptr ? reinterpret_cast<SetWireToEvent> (dlsym (f.library, "XESetWireToEvent"))
                                                : nullptr;
        if (f.setWireToEvent == nullptr)
            return;

        f.display = display;
        recordTopLevels (f);
    }

    // Outside the filter's lock: the X library takes the connection's own lock here, and holds it
    // while it calls the filter. Only the message thread reads the framework's connection, and this
    // is it, so no event passes before the original converter is known.
    f.original = f.setWireToEvent (display, ConfigureNotify, convertConfigureNotify);
}

X11RestackFilter::~X11RestackFilter()
{
    auto& f = filter();
    ::Display* display = nullptr;
    WireToEvent original = nullptr;

    {
        const std::lock_guard<std::mutex> guard (f.lock);

        if (f.users == 0 || --f.users > 0)
            return;

        display = f.display;
        original = f.original;
        f.display = nullptr;
        f.topLevels.clear();
    }

    // A connection the framework has closed since takes nothing back.
    if (display != nullptr && original != nullptr && display == frameworkDisplay())
        f.setWireToEvent (display, ConfigureNotify, original);

    f.original = nullptr;

    if (f.library != nullptr)
    {
        dlclose (f.library);
        f.library = nullptr;
    }
}

bool X11RestackFilter::isActive()
{
    auto& f = filter();
    const std::lock_guard<std::mutex> guard (f.lock);
    return f.display != nullptr && f.original != nullptr;
}
#else
X11RestackFilter::X11RestackFilter() = default;
X11RestackFilter::~X11RestackFilter() = default;
bool X11RestackFilter::isActive() { return false; }
#endif
}
