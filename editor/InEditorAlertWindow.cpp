#include "editor/InEditorAlertWindow.h"

InEditorAlertWindow::InEditorAlertWindow (const juce::String& title, const juce::String& message, juce::Component* centredOn)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, centredOn)
{
    // The framework made the window before these flags could be asked for; made again now, before it
    // is shown or modal (a window made again later would end its modal state).
    addToDesktop (getDesktopWindowStyleFlags());
}

int InEditorAlertWindow::getDesktopWindowStyleFlags() const
{
    return juce::AlertWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowHasDropShadow;
}

void InEditorAlertWindow::moveIntoWindowOf (juce::Component& component)
{
    auto* windowPeer = component.getPeer();
    if (windowPeer == nullptr)
        return;

    const auto windowArea = windowPeer->getComponent().getLocalBounds();
    removeFromDesktop();
    addToDesktop (getDesktopWindowStyleFlags(), windowPeer->getNativeHandle());
    setBounds (windowArea.withSizeKeepingCentre (getWidth(), getHeight()));
}
