#include "editor/ClickFocus.h"

#include "ui/controls/CmdPassingTextEditor.h"
#include "ui/controls/WindowFocus.h"

ClickFocus::ClickFocus (juce::Component& editorWindow) : window (editorWindow)
{
    window.addMouseListener (this, true);
}

ClickFocus::~ClickFocus()
{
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
}

void ClickFocus::mouseUp (const juce::MouseEvent&)
{
    vl::ui::keepFocusAcrossActivation (window);
}
