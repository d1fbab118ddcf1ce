/*
 * Opens a popup menu without blocking and keeps a weak pointer to its window, through which close
 * can dismiss it later.
 */
#include "ui/controls/AsyncMenu.h"

#include "ui/look/VorlithLookAndFeel.h"

namespace vl::ui
{
AsyncMenu::~AsyncMenu()
{
    close();
}

void AsyncMenu::show (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)
{
    close();
    // Compared with the modal component after the call, so that one which was already modal is not
    // taken for the menu and dismissed by close.
    auto* modalBefore = juce::Component::getCurrentlyModalComponent();

    menu.showMenuAsync (options, [share = juce::SharedResourcePointer<DefaultLookAndFeelScope>(),
                                  onResult = std::move (onResult)] (int id)
    {
        if (onResult)
            onResult (id);
    });

    // The menu window is the modal component the call just opened, if it opened one.
    if (auto* modalNow = juce::Component::getCurrentlyModalComponent(); modalNow != modalBefore)
        window = modalNow;
}

void AsyncMenu::close()
{
    if (auto* open = window.getComponent())
        open->exitModalState (0);

    window = nullptr;
}
}
