#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vl::ui
{
    /** A popup menu whose choice arrives later from the message loop, owned by the component that
        opened it. Destroying the owner closes a menu still open, so no menu outlives its editor; the
        choice handler should still check that its target exists, as a closed menu reports 0.
        The menu window draws with the shared look-and-feel and is deleted before the handler: the
        handler keeps a share of it, so closing the last editor cannot pull it from under the menu. */
    class AsyncMenu
    {
    public:
        AsyncMenu() = default;
        ~AsyncMenu();

        /** Opens the menu; a menu this object still has open is closed first. */
        void show (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult = {});

        /** Closes the open menu with result 0; nothing when none is open. */
        void close();

        /** The open menu's window, or nullptr. */
        juce::Component* getWindow() const { return window.getComponent(); }

    private:
        juce::Component::SafePointer<juce::Component> window;

        JUCE_DECLARE_NON_COPYABLE (AsyncMenu)
    };
}
