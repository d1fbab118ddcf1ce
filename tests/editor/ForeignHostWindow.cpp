#include "ForeignHostWindow.h"

#include "PeerDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support
{
    struct ForeignHostWindow::Native
    {
        Display* display = nullptr;
        Window window = 0;
    };

    ForeignHostWindow::ForeignHostWindow() : native (std::make_unique<Native>())
    {
        native->display = XOpenDisplay (nullptr);
        if (native->display == nullptr)
            return;

        auto* d = native->display;
        native->window = XCreateSimpleWindow (d, DefaultRootWindow (d), 100, 100, 1100, 700, 0, 0, 0);
        XSelectInput (d, native->window, KeyPressMask | KeyReleaseMask);
        XMapWindow (d, native->window);
        XSync (d, False);
    }

    ForeignHostWindow::~ForeignHostWindow()
    {
        if (native->display != nullptr)
        {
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
}
