#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qorv::host
{
    /** A key listener that lets every key pass on. */
    class MenuBarKeys : public juce::KeyListener
    {
    public:
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    };
}
