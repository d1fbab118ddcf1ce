// The framework's X declarations come only with its X headers, asked for before its module header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "PeerDriver.h"

#include "editor/X11EventPump.h"

namespace testing_support
{
    void PeerDriver::deliverWindowSystemEvents()
    {
       #if JUCE_LINUX
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

        if (display == nullptr)
            return;

        {
            juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xSync (display, False);
        }

        // The round trip above may have read the server's events off the connection, where the
        // message loop would not see them until the server writes again.
        qorv::host::X11EventPump::pump();
       #endif
    }
}
