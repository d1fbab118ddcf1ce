/*
 * Finds the open popup menu by its window name and clicks in it: the X pointer is warped, a move
 * is sent, messages are pumped, then press and release follow. A SafePointer is tested after both
 * pumps, since either can delete the window.
 */
#include "MenuWindowDriver.h"

#include "PeerDriver.h"

#include <X11/Xlib.h>

namespace testing_support
{
    void moveScreenPointer (juce::Point<int> screenPosition)
    {
        if (auto* display = XOpenDisplay (nullptr))
        {
            XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, screenPosition.x, screenPosition.y);
            // Blocks until the server has handled the warp, so a pointer query made afterwards
            // sees the new position.
            XSync (display, False);
            XCloseDisplay (display);
        }
    }

    juce::Component* findMenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                return c;

        return nullptr;
    }

    bool clickInMenu (juce::Component& menuWindow, juce::Point<float> local)
    {
        juce::Component::SafePointer<juce::Component> window (&menuWindow);
        moveScreenPointer (menuWindow.localPointToGlobal (local).roundToInt());
        PeerDriver (menuWindow).move (local);
        pumpMessages (120);     // the menu's own timer highlights the item under the pointer

        if (window == nullptr)
            return false;

        PeerDriver driver (*window);
        // Set before the press, so code that polls the button state sees it held during the pump;
        // cleared before the release.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        driver.press (local);
        pumpMessages (60);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();

        if (window == nullptr)
            return false;

        driver.release (local);
        return true;
    }
}
