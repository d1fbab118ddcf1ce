#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#if ! JUCE_WINDOWS
 #include <X11/keysym.h>

 #include <memory>

namespace host
{
    /** Real pointer and key input for the plug-in's window. The plug-in's window is embedded in the
        host's and belongs to the plug-in's own copy of the framework: only the X server reaches it as
        a user's input does. Two routes:
        - server: the X test extension (loaded at run time) moves the real pointer and presses real
          buttons and keys; the server picks the window under the pointer, or the focused window for
          keys, exactly as for a user;
        - window: the pointer is warped to the spot, then press, motion, release and keys are sent
          (XSendEvent) to the innermost window under the pointer, or to a window named for keys.
          Needs no extension, and reaches a window that does not hold the keyboard focus.
        Every step runs the host's message loop for a while, so the plug-in takes each event in turn.
        Points are screen coordinates; windows are X window ids. */
    class XInput
    {
    public:
        enum class Route { server, window };

        explicit XInput (Route route = Route::server);

        /** Lets go of any button or modifier key still held, so a failed test leaves a clean display. */
        ~XInput();

        /** The display is open and, for the server route, the test extension is there. */
        bool isAvailable() const;

        void moveTo (juce::Point<int> screen);

        /** The left button at the pointer, with these modifier keys held. */
        void press (juce::ModifierKeys modifiers = {});
        void release (juce::ModifierKeys modifiers = {});

        void click (juce::Point<int> screen, juce::ModifierKeys modifiers = {});

        /** A click whose press and release both reach the X server before the host's windows have
            handled the press, as a quick click of a user's, or xdotool's, arrives. Through the
            server route only; the window route clicks as click does. */
        void quickClick (juce::Point<int> screen);

        /** Press at one point, move there in equal steps, release. */
        void drag (juce::Point<int> from, juce::Point<int> to, int steps = 6, juce::ModifierKeys modifiers = {});

        /** A key pressed and released with these modifiers held. Through the server it goes to the
            focused window; the window route sends it to the given window, or to the one under the
            pointer when none is given. */
        void key (unsigned long keySymbol, juce::ModifierKeys modifiers = {}, unsigned long window = 0);

    private:
        struct Native;
        std::unique_ptr<Native> native;
    };
}
#endif
