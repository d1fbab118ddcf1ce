/*
 * Leaves Tab order to the framework while focus is inside the controls container, and otherwise
 * answers with the first or last entry of the container's list, or null when that list is empty.
 */
#include "editor/EditorFocusTraverser.h"

EditorFocusTraverser::EditorFocusTraverser (juce::Component& controlsContainer) : controls (controlsContainer)
{
}

juce::Component* EditorFocusTraverser::getNextComponent (juce::Component* current)
{
    // False for the container itself too, so focus on it also enters at an end.
    if (controls.isParentOf (current))
        return juce::KeyboardFocusTraverser::getNextComponent (current);

    const auto all = getAllComponents (&controls);
    return all.empty() ? nullptr : all.front();
}

juce::Component* EditorFocusTraverser::getPreviousComponent (juce::Component* current)
{
    if (controls.isParentOf (current))
        return juce::KeyboardFocusTraverser::getPreviousComponent (current);

    const auto all = getAllComponents (&controls);
    return all.empty() ? nullptr : all.back();
}
