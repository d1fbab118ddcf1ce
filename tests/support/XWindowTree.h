#pragma once

// Where an X window lies in the window tree, for tests that watch the keyboard focus move between a
// host's windows and a plug-in's. Include after the X headers.

namespace testing_support
{
    /** Whether the window is the ancestor or lies inside it; false for no window, PointerRoot, or a
        window that has gone. */
    inline bool xWindowIsInside (Display* display, Window window, Window ancestor)
    {
        while (window != 0 && window != PointerRoot)
        {
            if (window == ancestor)
                return true;

            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (! XQueryTree (display, window, &root, &parent, &children, &count))
                return false;

            if (children != nullptr)
                XFree (children);

            window = parent == root ? 0 : parent;
        }

        return false;
    }
}
