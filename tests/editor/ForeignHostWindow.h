#pragma once

// A window of another application, as a host's: made on an X connection of its own, outside the
// framework, so that the keys sent to it arrive there and nowhere else. The plug-in's window is
// put inside it the way a host embeds it.

#include <memory>
#include <vector>

namespace testing_support
{
    class ForeignHostWindow
    {
    public:
        ForeignHostWindow();
        ~ForeignHostWindow();

        /** The X window, for placing the plug-in's window inside it. */
        void* getNativeHandle() const;

        /** Where the window lies on the screen (no window manager moves it). */
        static constexpr int screenX = 100, screenY = 100;

        /** A key as the window received it: its unshifted X key symbol and the modifier state bits. */
        struct Key
        {
            unsigned long symbol = 0;
            unsigned int state = 0;
            bool pressed = false;
        };

        /** Every key press and release received so far, after the X server has delivered what is on
            its way. */
        const std::vector<Key>& received();

        /** The presses among them. */
        std::vector<Key> presses();

        /** Moves the X keyboard focus to a window of the host's own inside its window, beside the
            plug-in's, naming the current time, as a host's toolkit does when it answers a click in
            the plug-in's window late. */
        void takeKeyboard();

        /** Whether the X keyboard focus is on the given X window or inside it. */
        bool keyboardIsIn (void* window);

        /** Puts the real pointer on a point of the screen. */
        void movePointerTo (int screenX, int screenY);

    private:
        struct Native;
        std::unique_ptr<Native> native;
        std::vector<Key> keys;
    };
}
