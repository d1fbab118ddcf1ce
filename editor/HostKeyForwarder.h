#pragma once

#include "editor/X11HostWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qorv::host
{
    /** Passes the keys that nothing in the plug-in's window used on to the host, as keys typed in
        the host's own window. On Linux the plug-in's window takes the keyboard with every click in
        it, so a key meant for the host (Space for its transport) would otherwise end there; the
        key, pressed and released, goes to the host window that holds the plug-in's. Elsewhere the
        system itself passes unused keys on to the parent window, and this does nothing. A key the
        host sends straight back, which would bounce between the two, is passed on only once. */
    class HostKeyForwarder
    {
    public:
        explicit HostKeyForwarder (X11HostWindow& window) : hostWindow (window) {}

        /** Sends the key to the host window above the window that holds the component; false when
            it was not sent. */
        bool forward (const juce::KeyPress&, juce::Component& inPluginWindow);

        /** The X key symbol and modifier state bits of a key as the framework reports it on Linux. */
        static unsigned long keySymbolFor (const juce::KeyPress&);
        static unsigned int modifierStateFor (juce::ModifierKeys);

        /** How long the same key is not passed on again after it was: the time a host takes to send
            a key back, far shorter than a key's auto-repeat. */
        static constexpr juce::uint32 echoMilliseconds = 20;

        /** The millisecond counter the echo time is measured on; tests put their own here. */
        std::function<juce::uint32()> millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };

    private:
        X11HostWindow& hostWindow;
        juce::KeyPress lastKey;
        juce::uint32 lastTime = 0;
    };
}
