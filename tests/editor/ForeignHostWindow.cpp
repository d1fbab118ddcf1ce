/*
 * Opens an X connection of its own, puts a 1100 by 700 window on it with a one-pixel child for the
 * keyboard focus, and logs the keys that reach the outer window. Key events wait in the
 * connection's queue until received() moves them into keys, which is never emptied, so presses()
 * also covers the whole life of the object. Without a display the handle is null, the log stays
 * empty and the focus and pointer calls do nothing.
 */
#include "ForeignHostWindow.h"

#include "PeerDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/XWindowTree.h"

namespace testing_support
{
    struct ForeignHostWindow::Native
    {
        Display* display = nullptr;
        Window window = 0, ownKeysWindow = 0;
    };

    ForeignHostWindow::ForeignHostWindow() : native (std::make_unique<Native>())
    {
        native->display = XOpenDisplay (nullptr);
        if (native->display == nullptr)
            return;

        auto* d = native->display;
        native->window = XCreateSimpleWindow (d, DefaultRootWindow (d), screenX, screenY, 1100, 700, 0, 0, 0);
        XSelectInput (d, native->window, KeyPressMask | KeyReleaseMask);
        XMapWindow (d, native->window);

        // Off the visible area, as a toolkit keeps the window that takes a top-level window's keys.
        XSetWindowAttributes attributes {};
        native->ownKeysWindow = XCreateWindow (d, native->window, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
        // X refuses the focus to a window that is not viewable, so takeKeyboard() depends on this
        // child and its parent both being mapped.
        XMapWindow (d, native->ownKeysWindow);
        XSync (d, False);
    }

    ForeignHostWindow::~ForeignHostWindow()
    {
        if (native->display != nullptr)
        {
            // Destroying a window takes its children along, so ownKeysWindow needs no call of its
            // own.
            XDestroyWindow (native->display, native->window);
            XCloseDisplay (native->display);
        }
    }

    void* ForeignHostWindow::getNativeHandle() const
    {
        return reinterpret_cast<void*> (native->window);
    }

    const std::vector<ForeignHostWindow::Key>& ForeignHostWindow::received()
    {
        pumpMessages (100);

        if (auto* d = native->display)
        {
            // The round trip brings in the events the server has already generated. The check
            // below removes what it finds without blocking, so a key is logged once.
            XSync (d, False);
            XEvent event;

            while (XCheckWindowEvent (d, native->window, KeyPressMask | KeyReleaseMask, &event))
                keys.push_back ({ XLookupKeysym (&event.xkey, 0), event.xkey.state, event.type == KeyPress });
        }

        return keys;
    }

    std::vector<ForeignHostWindow::Key> ForeignHostWindow::presses()
    {
        std::vector<Key> result;
        for (const auto& k : received())
            if (k.pressed)
                result.push_back (k);
        return result;
    }

    void ForeignHostWindow::takeKeyboard()
    {
        if (auto* d = native->display)
        {
            XSetInputFocus (d, native->ownKeysWindow, RevertToParent, CurrentTime);
            XSync (d, False);
        }
    }

    bool ForeignHostWindow::keyboardIsIn (void* window)
    {
        auto* d = native->display;
        if (d == nullptr)
            return false;

        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus (d, &focus, &revertTo);

        return xWindowIsInside (d, focus, (Window) reinterpret_cast<juce::pointer_sized_uint> (window));
    }

    void ForeignHostWindow::movePointerTo (int screenX, int screenY)
    {
        if (auto* d = native->display)
        {
            // With no source window the warp is unconditional, and the root as destination makes
            // the coordinates absolute.
            XWarpPointer (d, None, DefaultRootWindow (d), 0, 0, 0, 0, screenX, screenY);
            XSync (d, False);
        }
    }
}
