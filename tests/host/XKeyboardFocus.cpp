/*
 * Keeps one X connection with two helper windows on it, and moves or reads the display's keyboard
 * focus through that connection. The constructor does all the creating, and the focus methods work
 * on the ids it stored. Without a display both ids stay 0, moves do nothing and the focus query
 * answers false.
 */
#include "host/XKeyboardFocus.h"

#if ! JUCE_WINDOWS
 #include <X11/Xlib.h>

 #include "support/XWindowTree.h"

namespace host
{
    struct XKeyboardFocus::Native
    {
        explicit Native (::Window hostWindow) : display (XOpenDisplay (nullptr)), host (hostWindow)
        {
            if (display == nullptr)
                return;

            XSetWindowAttributes attributes {};
            // An input-only window must have depth 0 and border 0. At -1, -1 and one pixel in size
            // it lies just outside the host's visible area.
            hostOwn = XCreateWindow (display, host, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
            XMapWindow (display, hostOwn);

            // Beside the host's window, not over it.
            otherApplication = XCreateSimpleWindow (display, DefaultRootWindow (display), 1300, 100, 200, 100, 0, 0, 0);
            XMapWindow (display, otherApplication);
            // Waits until the server has made both windows, so their ids are valid for other
            // connections too.
            XSync (display, False);
        }

        ~Native()
        {
            if (display == nullptr)
                return;

            XDestroyWindow (display, otherApplication);
            XDestroyWindow (display, hostOwn);
            XCloseDisplay (display);
        }

        Display* display;
        ::Window host, hostOwn = 0, otherApplication = 0;
    };

    XKeyboardFocus::XKeyboardFocus (unsigned long hostWindow) : native (std::make_unique<Native> ((::Window) hostWindow)) {}
    XKeyboardFocus::~XKeyboardFocus() = default;

    unsigned long XKeyboardFocus::hostOwnWindow() const { return native->hostOwn; }
    unsigned long XKeyboardFocus::otherApplicationWindow() const { return native->otherApplication; }

    void XKeyboardFocus::moveTo (unsigned long window)
    {
        if (native->display == nullptr)
            return;

        XSetInputFocus (native->display, (::Window) window, RevertToParent, CurrentTime);
        XSync (native->display, False);
    }

    bool XKeyboardFocus::pluginHasKeyboard()
    {
        auto& x = *native;
        if (x.display == nullptr)
            return false;

        ::Window focus = 0;
        int revertTo = 0;
        XGetInputFocus (x.display, &focus, &revertTo);
        // The host's window counts as inside itself and hostOwn is its child, so both are ruled
        // out before the tree walk.
        return focus != x.host && focus != x.hostOwn && testing_support::xWindowIsInside (x.display, focus, x.host);
    }
}
#endif
