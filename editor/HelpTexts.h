#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The help text of a control's title, or an empty string when there is none. The first run of
    digits in a title stands for a band or crossover number: titles that differ only in it share
    one text, which gets the number back. */
juce::String helpTextFor (const juce::String& title);

/** Gives the component and all components below it that have no tooltip of their own the help
    text of their title. Run once, after the whole interface is built. */
void applyHelpTooltips (juce::Component& component);
