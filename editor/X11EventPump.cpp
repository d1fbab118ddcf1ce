// The framework's X declarations come only with its X headers, asked for before its module header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/X11EventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace qorv::host
{
X11EventPump::X11EventPump()
{
   #if JUCE_LINUX
    startTimer (intervalMs);
   #endif
}

X11EventPump::~X11EventPump()
{
    stopTimer();
}

void X11EventPump::timerCallback()
{
    pump();
}

void X11EventPump::pump()
{
   #if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    int waiting = 0;

    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        waiting = x->xEventsQueued (display, QueuedAlready);
    }

    // The same call a host makes when the connection has something to read: the handler takes every
    // event queued, in order.
    if (waiting > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
   #endif
}
}
