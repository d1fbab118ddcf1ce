#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A text button that never takes keyboard focus and passes every key on, so a click on it
    leaves the editor's keys (undo, redo) and the host's working. */
class NoKeyTextButton : public juce::TextButton
{
public:
    NoKeyTextButton();

    bool keyPressed (const juce::KeyPress&) override { return false; }
    bool keyStateChanged (bool) override { return false; }
};

/** A top-bar button that draws a vector icon instead of text. */
class IconButton : public NoKeyTextButton
{
public:
    enum Kind
    {
        undo = 0,
        redo = 1,
        previousPreset = 2,
        nextPreset = 3
    };

    explicit IconButton (int kind);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const int iconKind;
};

/** The button that shows the preset name (its button text) and, at its right edge, the preset's
    position in the preset list, and opens the preset menu. */
class PresetNameButton : public NoKeyTextButton
{
public:
    ~PresetNameButton() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The position shown at the right edge, e.g. "12 / 47"; empty for a preset outside the list. */
    juce::String positionText;
};

/** The button that opens the preset-lock menu: a padlock, the number of active locks and a chevron. */
class LockMenuButton : public NoKeyTextButton
{
public:
    ~LockMenuButton() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The number of active locks; empty counts as none. */
    std::function<int()> lockCount;

    /** The count last shown, kept by the content's refresh to repaint only on a change. */
    int shownLockCount = -1;

private:
    juce::Path chevron;
    juce::Point<float> chevronCentre { -1.0f, -1.0f };
};
