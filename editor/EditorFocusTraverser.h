#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keyboard focus among the editor's controls. Tab and Shift+Tab walk them as the framework's
    traverser does; from a component outside them (the window hands Tab on as its container's)
    they enter at the first or the last control.
    A component that does not take the keys never passes them to a child of the traverser's
    choosing: a click on background, or on a value editor that closes, leaves the keys with the
    window, so no control receives keys the user did not point it to. */
class EditorFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    /** The traverser of the given focus container, the component that holds the controls. */
    explicit EditorFocusTraverser (juce::Component& controls);

    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;

private:
    juce::Component& controls;
};
