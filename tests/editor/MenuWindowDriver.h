#pragma once

// Clicks in popup menu windows as a user does. A menu window follows the pointer position the X
// server reports and the button state the platform's event handler records, not only the events
// it is sent: both are set here as a real click would set them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
    /** Moves the display's own pointer. */
    void moveScreenPointer (juce::Point<int> screenPosition);

    /** The open popup menu window on the desktop, or nullptr. */
    juce::Component* findMenuWindow();

    /** Moves to a point of a menu window, waits for the menu to follow, then presses and releases.
        False when the menu went away before the click was complete. A menu stays open only while
        the plug-in's windows keep the focus: give the editor the keyboard focus first. */
    bool clickInMenu (juce::Component& menuWindow, juce::Point<float> local);
}
