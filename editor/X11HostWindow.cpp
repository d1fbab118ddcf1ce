#include "editor/X11HostWindow.h"

#include <initializer_list>

#if defined (__linux__)
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
#endif

namespace qorv::host
{
#if defined (__linux__)
struct X11HostWindow::Connection
{
    Connection()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;

        const bool found = load (openDisplay, "XOpenDisplay") && load (closeDisplay, "XCloseDisplay")
                        && load (queryTree, "XQueryTree") && load (free, "XFree")
                        && load (getWindowProperty, "XGetWindowProperty") && load (internAtom, "XInternAtom")
                        && load (keysymToKeycode, "XKeysymToKeycode") && load (sendEvent, "XSendEvent")
                        && load (flush, "XFlush") && load (getInputFocus, "XGetInputFocus")
                        && load (getWMHints, "XGetWMHints");

        if (found)
            display = openDisplay (nullptr);

        if (display != nullptr)
            wmState = internAtom (display, "WM_STATE", False);
    }

    ~Connection()
    {
        if (display != nullptr)
            closeDisplay (display);

        if (library != nullptr)
            dlclose (library);
    }

    template <typename Function>
    bool load (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
        return function != nullptr;
    }

    bool hasWindowManagerState (Window w) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        const bool found = getWindowProperty (display, w, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                                              &count, &remaining, &data) == Success
                        && type != None;
        if (data != nullptr)
            free (data);

        return found;
    }

    /** The client window a window manager manages above the given one (the nearest ancestor with
        a window-manager state), else the top-most ancestor below the root; 0 when the window is
        itself top-level or has gone. */
    Window hostWindowAbove (Window w) const
    {
        if (hasWindowManagerState (w))
            return 0;

        Window topMost = 0;

        for (;;)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (queryTree (display, w, &root, &parent, &children, &count) == 0)
                return 0;

            if (children != nullptr)
                free (children);

            if (parent == 0 || parent == root)
                return topMost;

            if (hasWindowManagerState (parent))
                return parent;

            w = topMost = parent;
        }
    }

    /** The client window a window manager manages at or above the given one, else the top-most
        ancestor below the root; 0 when the window has gone. */
    Window clientWindowOf (Window w) const
    {
        if (hasWindowManagerState (w))
            return w;

        const auto above = hostWindowAbove (w);
        return above != 0 ? above : w;
    }

    /** The window group a client window declares (a toolkit puts every window of an application in
        one); 0 when it declares none. */
    Window windowGroupOf (Window client) const
    {
        Window group = 0;

        if (auto* hints = getWMHints (display, client))
        {
            if ((hints->flags & WindowGroupHint) != 0)
                group = hints->window_group;

            free (hints);
        }

        return group;
    }

    /** Whether the window is the ancestor or lies inside it; false when either has gone. */
    bool isInside (Window w, Window ancestor) const
    {
        while (w != 0)
        {
            if (w == ancestor)
                return true;

            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (queryTree (display, w, &root, &parent, &children, &count) == 0)
                return false;

            if (children != nullptr)
                free (children);

            w = parent == root ? 0 : parent;
        }

        return false;
    }

    void* library = nullptr;
    Display* display = nullptr;
    Atom wmState = None;

    decltype (&XOpenDisplay) openDisplay = nullptr;
    decltype (&XCloseDisplay) closeDisplay = nullptr;
    decltype (&XQueryTree) queryTree = nullptr;
    decltype (&XFree) free = nullptr;
    decltype (&XGetWindowProperty) getWindowProperty = nullptr;
    decltype (&XInternAtom) internAtom = nullptr;
    decltype (&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype (&XSendEvent) sendEvent = nullptr;
    decltype (&XFlush) flush = nullptr;
    decltype (&XGetInputFocus) getInputFocus = nullptr;
    decltype (&XGetWMHints) getWMHints = nullptr;
};

X11HostWindow::X11HostWindow() = default;
X11HostWindow::~X11HostWindow() = default;

X11HostWindow::Connection* X11HostWindow::connect()
{
    if (connection == nullptr)
        connection = std::make_unique<Connection>();

    return connection->display != nullptr ? connection.get() : nullptr;
}

bool X11HostWindow::sendKey (unsigned long fromWindow, unsigned long keySymbol, unsigned int modifierState)
{
    auto* connected = connect();
    if (connected == nullptr || fromWindow == 0)
        return false;

    auto& x = *connected;

    const auto keyCode = x.keysymToKeycode (x.display, (KeySym) keySymbol);
    const auto host = x.hostWindowAbove ((Window) fromWindow);

    if (keyCode == 0 || host == 0)
        return false;

    XEvent event {};
    auto& key = event.xkey;
    key.display = x.display;
    key.window = host;
    key.root = DefaultRootWindow (x.display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.state = modifierState;
    key.keycode = keyCode;
    key.same_screen = True;

    // No event mask: the event goes to the client that made the window, the host.
    for (const int type : { KeyPress, KeyRelease })
    {
        key.type = type;
        if (x.sendEvent (x.display, host, False, NoEventMask, &event) == 0)
            return false;
    }

    x.flush (x.display);
    return true;
}

bool X11HostWindow::hasKeyboardFocusOutside (unsigned long pluginWindow)
{
    auto* connected = connect();
    if (connected == nullptr || pluginWindow == 0)
        return false;

    auto& x = *connected;
    Window focus = None;
    int revertTo = 0;
    x.getInputFocus (x.display, &focus, &revertTo);

    if (focus == None || focus == PointerRoot)
        return false;

    const auto host = x.hostWindowAbove ((Window) pluginWindow);
    if (host == 0 || x.isInside (focus, (Window) pluginWindow))
        return false;

    if (x.isInside (focus, host))
        return true;

    // Another window of the host's application: a window manager that finds the keyboard on nothing
    // gives it to the top-most window it manages, which may be the host's clock or mixer.
    const auto group = x.windowGroupOf (host);
    const auto focusClient = x.clientWindowOf (focus);
    return group != 0 && focusClient != 0 && x.windowGroupOf (focusClient) == group;
}
#else
struct X11HostWindow::Connection {};

X11HostWindow::X11HostWindow() = default;
X11HostWindow::~X11HostWindow() = default;

X11HostWindow::Connection* X11HostWindow::connect() { return nullptr; }
bool X11HostWindow::sendKey (unsigned long, unsigned long, unsigned int) { return false; }
bool X11HostWindow::hasKeyboardFocusOutside (unsigned long) { return false; }
#endif
}
