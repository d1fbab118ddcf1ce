/*
 * Produces pointer and keyboard input for X windows over a connection of its own, by one of two
 * routes. The server route calls the XTest functions, so the input passes through the X server
 * like that of a device; the window route builds the events itself and sends them to a window it
 * picks. The public methods send nothing unless the route is available, and Native remembers the
 * held button, its modifiers and the pressed window, so that motion and release can follow the
 * press. After each step the message loop runs for a moment, which lets windows in this process
 * react before the next one.
 */
#include "host/XInput.h"

#if ! JUCE_WINDOWS
 #include "host/PluginHost.h"

 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>

 #include <vector>

namespace host
{
    // Owns the connection and the state of the press in progress. The function pointers are filled
    // on the server route only, so code that calls them must have checked the route and
    // isAvailable first.
    struct XInput::Native
    {
        using MotionFunction = int (*) (Display*, int, int, int, unsigned long);
        using ButtonFunction = int (*) (Display*, unsigned int, Bool, unsigned long);
        using KeyFunction = int (*) (Display*, unsigned int, Bool, unsigned long);

        explicit Native (Route r) : route (r)
        {
            display = XOpenDisplay (nullptr);

            if (route == Route::server)
            {
                // XTest is looked up at run time, so the program needs no link to it. A missing
                // library or function leaves a null pointer, which isAvailable reports as the
                // route being unavailable.
                library = dlopen ("libXtst.so.6", RTLD_NOW);

                if (library != nullptr)
                {
                    fakeMotion = reinterpret_cast<MotionFunction> (dlsym (library, "XTestFakeMotionEvent"));
                    fakeButton = reinterpret_cast<ButtonFunction> (dlsym (library, "XTestFakeButtonEvent"));
                    fakeKey = reinterpret_cast<KeyFunction> (dlsym (library, "XTestFakeKeyEvent"));
                }
            }
        }

        ~Native()
        {
            if (isAvailable())
            {
                // Buttons and keys pressed through XTest stay down in the server after the client
                // has gone, so a press still held is released before the connection closes.
                if (buttonDown)
                    setButton (false, heldModifiers);

                if (route == Route::server)
                    setModifierKeys (heldModifiers, false);
            }

            // The display closes before the library is unloaded, because libXtst attaches a close
            // handler to the display, and XCloseDisplay calls it.
            if (display != nullptr)
                XCloseDisplay (display);

            if (library != nullptr)
                dlclose (library);
        }

        bool isAvailable() const
        {
            return display != nullptr
                && (route == Route::window || (fakeMotion != nullptr && fakeButton != nullptr && fakeKey != nullptr));
        }

        ::Window root() const { return DefaultRootWindow (display); }

        // Translates modifiers into the state bits that a synthetic event carries, as no real key
        // is down on the window route. Shift with Alt gives ShiftMask | Mod1Mask, 1 | 8 = 9.
        static unsigned int stateMask (juce::ModifierKeys modifiers)
        {
            return (modifiers.isShiftDown() ? ShiftMask : 0u)
                 | (modifiers.isCtrlDown() ? ControlMask : 0u)
                 | (modifiers.isAltDown() ? Mod1Mask : 0u);
        }

        /** The modifier keys themselves, pressed or released through the server. */
        void setModifierKeys (juce::ModifierKeys modifiers, bool down)
        {
            const std::pair<bool, KeySym> keys[] { { modifiers.isShiftDown(), XK_Shift_L },
                                                   { modifiers.isCtrlDown(), XK_Control_L },
                                                   { modifiers.isAltDown(), XK_Alt_L } };

            for (const auto& [wanted, symbol] : keys)
                if (wanted)
                    fakeKey (display, XKeysymToKeycode (display, symbol), down ? True : False, 0);
        }

        /** The innermost window under the pointer, and the pointer in its coordinates. */
        ::Window windowUnderPointer (int& x, int& y, int& rootX, int& rootY)
        {
            ::Window target = root(), child = 0, rootReturn = 0;
            unsigned int mask = 0;
            x = y = rootX = rootY = 0;

            // Descends one level per query, from the root to the child holding the pointer, until
            // no child is reported. The last query was made against the returned window, so x and
            // y are already in its coordinates.
            while (XQueryPointer (display, target, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) && child != 0)
                target = child;

            return target;
        }

        /** A screen point in a window's coordinates. */
        juce::Point<int> inWindow (::Window window, juce::Point<int> screen)
        {
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates (display, root(), window, screen.x, screen.y, &x, &y, &child);
            return { x, y };
        }

        void moveTo (juce::Point<int> screen)
        {
            pointer = screen;

            if (route == Route::server)
            {
                // A screen number of -1 means the screen the pointer is on now.
                fakeMotion (display, -1, screen.x, screen.y, 0);
                XFlush (display);
            }
            else
            {
                // The real pointer moves on this route too, since setButton and key later ask the
                // server which window lies under it.
                XWarpPointer (display, 0, root(), 0, 0, 0, 0, screen.x, screen.y);

                // The server grabs the pointer for the window that took the press: motion goes there.
                if (buttonDown && pressWindow != 0)
                {
                    // The coordinates are relative to the pressed window, so they may be negative
                    // or exceed its size once a drag has left it.
                    const auto local = inWindow (pressWindow, screen);
                    XEvent event {};
                    event.xmotion.type = MotionNotify;
                    event.xmotion.display = display;
                    event.xmotion.window = pressWindow;
                    event.xmotion.root = root();
                    event.xmotion.time = CurrentTime;
                    event.xmotion.x = local.x;
                    event.xmotion.y = local.y;
                    event.xmotion.x_root = screen.x;
                    event.xmotion.y_root = screen.y;
                    event.xmotion.state = Button1Mask | stateMask (heldModifiers);
                    event.xmotion.is_hint = NotifyNormal;
                    event.xmotion.same_screen = True;
                    XSendEvent (display, pressWindow, True, PointerMotionMask | ButtonMotionMask | Button1MotionMask, &event);
                }

                XSync (display, False);
            }

            host::pumpMessages (40);
        }

        // Presses or releases the left button at the pointer's present position, so moveTo comes
        // first. It also records the press that moveTo and the destructor rely on.
        void setButton (bool down, juce::ModifierKeys modifiers)
        {
            if (route == Route::server)
            {
                // Modifier keys go down before the button and come up after it, so that both
                // button events happen while they are held.
                if (down)
                    setModifierKeys (modifiers, true);

                fakeButton (display, 1, down ? True : False, 0);

                if (! down)
                    setModifierKeys (modifiers, false);

                XFlush (display);
            }
            else
            {
                int x = 0, y = 0, rootX = 0, rootY = 0;
                auto target = windowUnderPointer (x, y, rootX, rootY);

                // A release goes to the window that took the press, wherever the pointer is now,
                // as it would under the server's pointer grab. Its position is therefore
                // translated into that window's coordinates.
                if (! down && pressWindow != 0)
                {
                    target = pressWindow;
                    const auto local = inWindow (target, { rootX, rootY });
                    x = local.x;
                    y = local.y;
                }

                XEvent event {};
                event.xbutton.type = down ? ButtonPress : ButtonRelease;
                event.xbutton.display = display;
                event.xbutton.window = target;
                event.xbutton.root = root();
                event.xbutton.time = CurrentTime;
                event.xbutton.x = x;
                event.xbutton.y = y;
                event.xbutton.x_root = rootX;
                event.xbutton.y_root = rootY;
                // X reports the state as it was just before the event, so a press does not yet
                // include Button1Mask, while a release still does.
                event.xbutton.state = (down ? 0u : (unsigned int) Button1Mask) | stateMask (modifiers);
                event.xbutton.button = Button1;
                event.xbutton.same_screen = True;
                // With propagation set to True, the event passes up to an ancestor when no client
                // has selected this type on the target itself.
                XSendEvent (display, target, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
                XSync (display, False);
                // Forgetting the window on release stops later moves from being sent to it as drag
                // motion.
                pressWindow = down ? target : 0;
            }

            buttonDown = down;
            heldModifiers = down ? modifiers : juce::ModifierKeys();
            host::pumpMessages (60);
        }

        // Presses and releases one key. The server route ignores the window argument, and the key
        // goes wherever the keyboard focus is. The window route sends to the given window, or to
        // the one under the pointer when it is 0.
        void key (KeySym symbol, juce::ModifierKeys modifiers, ::Window window)
        {
            const auto keycode = XKeysymToKeycode (display, symbol);

            if (route == Route::server)
            {
                setModifierKeys (modifiers, true);
                fakeKey (display, keycode, True, 0);
                XFlush (display);
                // The pause lets the press be handled on its own before the release arrives.
                host::pumpMessages (60);
                fakeKey (display, keycode, False, 0);
                setModifierKeys (modifiers, false);
                XFlush (display);
                host::pumpMessages (60);
                return;
            }

            int x = 0, y = 0, rootX = 0, rootY = 0;
            const auto underPointer = windowUnderPointer (x, y, rootX, rootY);
            const auto target = window != 0 ? window : underPointer;

            for (const bool down : { true, false })
            {
                XEvent event {};
                event.xkey.type = down ? KeyPress : KeyRelease;
                event.xkey.display = display;
                event.xkey.window = target;
                event.xkey.root = root();
                event.xkey.time = CurrentTime;
                event.xkey.state = stateMask (modifiers);
                event.xkey.keycode = keycode;
                event.xkey.same_screen = True;
                XSendEvent (display, target, True, down ? KeyPressMask : KeyReleaseMask, &event);
                XSync (display, False);
                host::pumpMessages (60);
            }
        }

        const Route route;
        Display* display = nullptr;
        void* library = nullptr;
        MotionFunction fakeMotion = nullptr;
        ButtonFunction fakeButton = nullptr;
        KeyFunction fakeKey = nullptr;
        juce::Point<int> pointer;
        bool buttonDown = false;
        juce::ModifierKeys heldModifiers;
        ::Window pressWindow = 0;
    };

    XInput::XInput (Route route) : native (std::make_unique<Native> (route)) {}
    XInput::~XInput() = default;

    bool XInput::isAvailable() const { return native->isAvailable(); }

    void XInput::moveTo (juce::Point<int> screen)
    {
        if (isAvailable())
            native->moveTo (screen);
    }

    void XInput::press (juce::ModifierKeys modifiers)
    {
        if (isAvailable())
            native->setButton (true, modifiers);
    }

    void XInput::release (juce::ModifierKeys modifiers)
    {
        if (isAvailable())
            native->setButton (false, modifiers);
    }

    void XInput::click (juce::Point<int> screen, juce::ModifierKeys modifiers)
    {
        moveTo (screen);
        host::pumpMessages (60);
        press (modifiers);
        release (modifiers);
    }

    void XInput::quickClick (juce::Point<int> screen)
    {
        // Only the server route can place both events in one flush; the window route falls back to
        // an ordinary click.
        if (! isAvailable() || native->route != Route::server)
            return click (screen);

        moveTo (screen);
        host::pumpMessages (60);
        // These calls bypass setButton, whose pause would run the message loop between press and
        // release. Both events are queued before the flush, so a window in this process may find
        // the release already waiting when it handles the press.
        native->fakeButton (native->display, 1, True, 0);
        native->fakeButton (native->display, 1, False, 0);
        XFlush (native->display);
        host::pumpMessages (60);
    }

    void XInput::drag (juce::Point<int> from, juce::Point<int> to, int steps, juce::ModifierKeys modifiers)
    {
        moveTo (from);
        press (modifiers);

        // At least one step is made, which also avoids a division by zero. Multiplying before
        // dividing makes the last step land exactly on the end: from 0 to 10 in 3 steps gives 3, 6
        // and 10.
        steps = std::max (steps, 1);
        for (int step = 1; step <= steps; ++step)
            moveTo (from + (to - from) * step / steps);

        release (modifiers);
    }

    void XInput::key (unsigned long keySymbol, juce::ModifierKeys modifiers, unsigned long window)
    {
        if (isAvailable())
            native->key ((KeySym) keySymbol, modifiers, (::Window) window);
    }
}
#endif
