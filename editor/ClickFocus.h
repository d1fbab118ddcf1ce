#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a click leaves the keyboard in the editor window. A press gives the keys to the nearest
    component at or above the pressed one that takes them, which is the window itself for a press
    on background, a value field or a switch: a control never keeps or gets the keys from a click
    that did not land on it, and an open value editor elsewhere closes and writes its value.
    Buttons that leave the keys where they are (the top bar's) keep their way. After every press and
    release the window keeps the component holding the keys across its next activation
    (vl::ui::keepFocusAcrossActivation). */
class ClickFocus : private juce::MouseListener
{
public:
    /** Listens to every press and release inside the window. */
    explicit ClickFocus (juce::Component& window);
    ~ClickFocus() override;

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE (ClickFocus)
};
