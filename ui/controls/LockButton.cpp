/*
 * The lock belongs to the owner, and this button only mirrors it. A click calls toggle, then
 * refreshLockState compares the owner's answer with the state last shown and updates the texts on
 * a difference. paintButton asks the owner afresh, but tooltip and title change only in
 * refreshLockState, so it must be called after a change made elsewhere.
 */
#include "ui/controls/LockButton.h"

#include "ui/look/ColourShades.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"

namespace vl::ui
{
namespace
{
    juce::String unlockedTooltip (const juce::String& group)
    {
        return "Lock " + group + ": kept as it is when you change presets";
    }
}

LockButton::LockButton (juce::String groupName)
    : juce::Button ("Lock " + groupName),
      group (groupName)
{
    // Matches lastLocked, which starts as false; a group that is already locked gets its texts at
    // the first refreshLockState.
    setTooltip (unlockedTooltip (group));
    setWantsKeyboardFocus (false);

    onClick = [this]
    {
        if (toggle)
            toggle();

        // The owner's lock overlay depends on the state, so the parent follows a real change.
        if (refreshLockState())
            if (auto* parent = getParentComponent())
                parent->repaint();
    };
}

bool LockButton::refreshLockState()
{
    const bool locked = lockedNow();
    // An unchanged state costs no repaint, so frequent calls are cheap.
    if (locked == lastLocked)
        return false;

    lastLocked = locked;
    setTooltip (locked ? "Locked: " + group + " (kept when you change presets). Click to unlock."
                       : unlockedTooltip (group));
    // The title names what a click will do, while the tooltip of a locked group names its state
    // first.
    setTitle ((locked ? "Unlock " : "Lock ") + group);
    repaint();
    return true;
}

void LockButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool locked = lockedNow();

    const float w = (float) std::max (getWidth() - 1, 0);
    const float h = (float) std::max (getHeight() - 1, 0);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    juce::Colour iconColour;
    if (locked)
    {
        g.setColour (juce::Colour (0xff2a2316));
        g.fillRoundedRectangle (body, 4.0f);
        g.setColour (palette::lock.withAlpha ((juce::uint8) 0x8c));
        g.drawRoundedRectangle (body, 4.0f, 1.0f);
        iconColour = highlighted ? lightened (palette::lock, 0.8333333f) : palette::lock;
    }
    else
    {
        if (background.getAlpha() != 0)
        {
            g.setColour (background);
            g.fillRoundedRectangle (body, 4.0f);
        }
        iconColour = highlighted ? palette::text : palette::text.withAlpha ((juce::uint8) 0x80);
    }

    // At 20 by 20 pixels the icon gets 13 by 15, which leaves 3 pixels to the body's sides and 2
    // above and below.
    drawLockIcon (g, { 3.5f, 2.5f, std::max (w - 6.0f, 0.0f), std::max (h - 4.0f, 0.0f) }, locked, iconColour);
}
}
