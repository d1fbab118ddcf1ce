#include "editor/ClickFocus.h"

#include "ui/controls/CmdPassingTextEditor.h"
#include "ui/controls/WindowFocus.h"

namespace
{
    // How often the window looks whether the keyboard is still its own while it keeps it.
    constexpr int keepCheckMilliseconds = 20;
}

ClickFocus::ClickFocus (juce::Component& editorWindow, qorv::host::X11HostWindow& host)
    : window (editorWindow), hostWindow (host)
{
    window.addMouseListener (this, true);
   #if JUCE_LINUX
    juce::Desktop::getInstance().addFocusChangeListener (this);
   #endif
}

ClickFocus::~ClickFocus()
{
    stopTimer();
   #if JUCE_LINUX
    juce::Desktop::getInstance().removeFocusChangeListener (this);
   #endif
    window.removeMouseListener (this);
}

// Listeners hear of a press after the framework has moved the keys for it and the pressed component
// has handled it. The framework keeps them inside a container that holds the focused control, even
// when the press lands on the container's background: corrected here.
void ClickFocus::mouseDown (const juce::MouseEvent& e)
{
    auto* pressed = e.originalComponent;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // The control may have opened its value editor on the press: the keys are where they belong.
    const bool openedItsEditor = dynamic_cast<vl::ui::CmdPassingTextEditor*> (focused) != nullptr
                              && focused->getParentComponent() == pressed;

    for (auto* c = pressed; c != nullptr && ! openedItsEditor; c = c->getParentComponent())
    {
        if (! c->getMouseClickGrabsKeyboardFocus())
            break;

        if (c->getWantsKeyboardFocus() && c->isEnabled())
        {
            if (! c->hasKeyboardFocus (false))
                c->grabKeyboardFocus();

            break;
        }
    }

    vl::ui::keepFocusAcrossActivation (window);
    dialog = nullptr;
    takes = 0;
    keepKeysAfterClick();
}

void ClickFocus::keepKeysFor (juce::Component& opened)
{
    dialog = &opened;
    takes = 0;
    keepKeysAfterClick();
}

void ClickFocus::keysCameToWindow()
{
    if (dialog == nullptr || ! dialog->isShowing())
        return;

    if (auto* peer = dialog->getPeer(); peer != nullptr && peer != window.getPeer() && ! peer->isFocused())
        peer->grabFocus();
}

// A host that hands the keyboard to the plug-in's window whenever its own window is activated (the
// framework's XEmbed hosts do) takes it from the dialog when the dialog has just taken it back from
// another of the host's windows. The keyboard is still inside the window, which hears nothing; the
// dialog hears of its loss, and then the keys are in the window beside it, where nothing may use them
// while the dialog is open.
void ClickFocus::globalFocusChanged (juce::Component*)
{
    if (auto* peer = window.getPeer(); peer != nullptr && dialog != nullptr && peer->isFocused())
        keysCameToWindow();
}

juce::ComponentPeer* ClickFocus::keptPeer() const
{
    if (dialog != nullptr && dialog->isShowing())
        return dialog->getPeer();

    return window.getPeer();
}

void ClickFocus::mouseUp (const juce::MouseEvent&)
{
    vl::ui::keepFocusAcrossActivation (window);
    keepKeysAfterClick();
}

void ClickFocus::keepKeysAfterClick()
{
   #if JUCE_LINUX
    keepUntil = juce::Time::getMillisecondCounter() + keepMilliseconds;
    startTimer (keepCheckMilliseconds);
   #endif
}

void ClickFocus::keysLeftWindow()
{
    if (isTimerRunning())
        takeKeysBack();
}

void ClickFocus::timerCallback()
{
    if ((juce::int32) (juce::Time::getMillisecondCounter() - keepUntil) > 0)
        stopKeeping();
    else
        takeKeysBack();
}

void ClickFocus::takeKeysBack()
{
    auto* peer = keptPeer();
    auto* windowPeer = window.getPeer();
    if (peer == nullptr || windowPeer == nullptr || peer->isFocused())
        return;

    // Only the host's answer to the click: the keyboard has moved to one of the host's own windows, and,
    // for the window itself, the pointer is still over it. A move anywhere else is the user's.
    const bool forDialog = peer != windowPeer;

    if ((! forDialog && ! window.getLocalBounds().contains (window.getMouseXYRelative()))
        || ! hostWindow.hasKeyboardFocusOutside ((unsigned long) (juce::pointer_sized_uint) windowPeer->getNativeHandle()))
        return;

    if (takes >= maxTakesPerClick)
    {
        stopKeeping();
        return;
    }

    ++takes;
    // The window's request names the current time: it outranks the host's, which names the click's
    // or an earlier one. The window then hands the keys back to the component that had them.
    peer->grabFocus();
}

void ClickFocus::stopKeeping()
{
    stopTimer();

    auto* peer = keptPeer();
    if (takes == 0 || peer == nullptr || peer->isFocused())
        return;

    // The host kept the keyboard after all. The window reports a loss only after a gain it has seen,
    // and may have seen neither: its components learn of the loss here, as from the window, so a
    // value editor waiting for the keys closes and writes its value.
    auto& top = peer->getComponent();
    auto* remembered = peer->getLastFocusedSubcomponent();

    if (! top.hasKeyboardFocus (true) && remembered != &top && remembered->getWantsKeyboardFocus())
        peer->handleFocusGain();

    peer->handleFocusLoss();
}
