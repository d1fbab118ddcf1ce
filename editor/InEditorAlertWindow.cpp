#include "editor/InEditorAlertWindow.h"

namespace
{
    /** Window pixels kept free around the dialog where the window is too small for it at full scale. */
    constexpr float edgeMargin = 8.0f;
}

InEditorAlertWindow::InEditorAlertWindow (const juce::String& title, const juce::String& message, juce::Component* centredOn)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, centredOn)
{
    // The framework made the window before these flags could be asked for; made again now, before it
    // is shown or modal (a window made again later would end its modal state).
    addToDesktop (getDesktopWindowStyleFlags());
}

InEditorAlertWindow::~InEditorAlertWindow()
{
    if (window != nullptr)
        window->removeComponentListener (this);
}

int InEditorAlertWindow::getDesktopWindowStyleFlags() const
{
    return juce::AlertWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowHasDropShadow;
}

float InEditorAlertWindow::getDesktopScaleFactor() const
{
    return scaleInWindow > 0.0f ? scaleInWindow : juce::AlertWindow::getDesktopScaleFactor();
}

void InEditorAlertWindow::moveIntoWindowOf (juce::Component& component)
{
    auto* windowPeer = component.getPeer();
    if (windowPeer == nullptr)
        return;

    if (window != nullptr)
        window->removeComponentListener (this);

    scaledLike = &component;
    window = &windowPeer->getComponent();
    window->addComponentListener (this);

    removeFromDesktop();
    scaleInWindow = scaleToDrawAt();
    addToDesktop (getDesktopWindowStyleFlags(), windowPeer->getNativeHandle());
    placeInWindow();
}

float InEditorAlertWindow::scaleToDrawAt() const
{
    auto* windowPeer = window != nullptr ? window->getPeer() : nullptr;
    if (windowPeer == nullptr || scaledLike == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return scaleInWindow;

    // A window within a window lies in its parent's pixels, and the framework maps the dialog's own
    // pixels to those by its desktop scale. The editor's content pixels, in window pixels, carry the
    // editor's whole scale: its window size, a host's content scale, the framework's global scale.
    const auto windowArea = windowPeer->getBounds();
    const auto contentScale = juce::Component::getApproximateScaleFactorForComponent (scaledLike)
                              * juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto fitting = juce::jmin (((float) windowArea.getWidth() - 2.0f * edgeMargin) / (float) getWidth(),
                                     ((float) windowArea.getHeight() - 2.0f * edgeMargin) / (float) getHeight());
    return juce::jmax (0.1f, juce::jmin (contentScale, fitting));
}

void InEditorAlertWindow::placeInWindow()
{
    auto* windowPeer = window != nullptr ? window->getPeer() : nullptr;
    if (windowPeer == nullptr || ! isOnDesktop() || scaleInWindow <= 0.0f)
        return;

    // The dialog's own position that puts its centre on the window's, in window pixels.
    const auto centre = windowPeer->getBounds().withZeroOrigin().toFloat().getCentre() / scaleInWindow;
    const auto bounds = juce::Rectangle<int> (juce::roundToInt (centre.x - (float) getWidth() * 0.5f),
                                              juce::roundToInt (centre.y - (float) getHeight() * 0.5f),
                                              getWidth(), getHeight());
    setBounds (bounds);

    // After a change of scale alone the framework sees nothing moved: its window follows here.
    if (auto* peer = getPeer())
    {
        const auto before = peer->getBounds();
        peer->updateBounds();

        if (peer->getBounds() != before)
            repaint();
    }
}

void InEditorAlertWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized || scaleInWindow <= 0.0f)
        return;

    scaleInWindow = scaleToDrawAt();
    placeInWindow();
}
