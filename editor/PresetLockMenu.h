#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Item ids of the preset-lock menu. The menu reports no result: the ids only name the items. */
enum PresetLockMenuId
{
    presetLockRowId = 100,           // + the lock group, 0 to 7
    presetLockAllBandsId = 200,
    presetLockEverythingId = 201
};

/** The name of a preset-lock group as the lock menu shows it: "Input", "Output", "Master effects",
    "Band 1 effects" to "Band 4 effects", "Tight". */
juce::String presetLockGroupName (int group);

/** One lock group in the lock menu: a padlock, the group's name and "locked" while it is locked.
    A click toggles the lock and leaves the menu open. */
class LockMenuRow : public juce::PopupMenu::CustomComponent
{
public:
    LockMenuRow (const juce::String& labelText, std::function<bool()> isLockedFunction, std::function<void()> toggleFunction);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    juce::String label;
    std::function<bool()> isLocked;
    std::function<void()> toggle;
};

/** Two bulk actions side by side in the lock menu, the locking one on the left. A click on an
    enabled half runs its action and leaves the menu open; a disabled half does nothing. */
class LockMenuPair : public juce::PopupMenu::CustomComponent
{
public:
    struct Side
    {
        juce::String text;
        std::function<bool()> isEnabled;
        std::function<void()> action;
    };

    LockMenuPair (Side leftSide, Side rightSide);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    Side left, right;

    /** -1 none, 0 the left half, 1 the right half. */
    int hoveredSide = -1;

private:
    static bool sideEnabled (const Side& side) { return side.isEnabled && side.isEnabled(); }
};

std::unique_ptr<LockMenuPair> makeLockMenuPair (LockMenuPair::Side left, LockMenuPair::Side right);
