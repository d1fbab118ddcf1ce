#include "ui/controls/WindowFocus.h"

namespace vl::ui
{
void keepFocusAcrossActivation (juce::Component& inWindow)
{
    auto* peer = inWindow.getPeer();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (peer == nullptr || focused == nullptr || focused->getPeer() != peer || peer->getLastFocusedSubcomponent() == focused)
        return;

    // The window records the component it gives the keys back to only when it loses them: a loss
    // and an immediate gain make it record the focused one, which keeps the keys throughout.
    peer->handleFocusLoss();
    peer->handleFocusGain();
}

void grabKeyboardFocusAndKeep (juce::Component& c)
{
    if (! c.isShowing())
        return;

    c.grabKeyboardFocus();
    keepFocusAcrossActivation (c);
}

bool keysAreComingBackTo (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr && juce::Component::getCurrentlyFocusedComponent() == nullptr
        && peer->getLastFocusedSubcomponent() == &c && peer->isFocused();
}
}
