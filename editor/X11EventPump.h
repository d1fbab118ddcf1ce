#pragma once

#include <juce_events/juce_events.h>

namespace qorv::host
{
    /** Keeps the plug-in's X events moving while its editor is open. A host calls the framework's X
        event handler only when the plug-in's X connection has something to read. The framework also
        reads that connection outside the handler, whenever it waits for an answer from the X server
        (a window destroyed, the pointer or the keyboard focus asked for, as an open menu does twenty
        times a second); the events that arrived meanwhile then sit in the X library's queue,
        unhandled, until the server sends something more. A closed dialog's area stays unpainted, and
        a click on a menu waits for the next mouse move. Every few milliseconds, this hands such
        events to the framework's handler. Linux only; elsewhere it does nothing. */
    class X11EventPump : private juce::Timer
    {
    public:
        X11EventPump();
        ~X11EventPump() override;

        /** Hands the events waiting in the queue to the framework's handler now. */
        static void pump();

        static constexpr int intervalMs = 10;

    private:
        void timerCallback() override;

        JUCE_DECLARE_NON_COPYABLE (X11EventPump)
    };
}
