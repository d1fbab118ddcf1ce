/*
 * Draws the items of the preset-lock menu and answers the clicks on them. The items keep no copy
 * of the lock state: they ask for it through their callbacks at each paint, and a half of a pair
 * asks again when it is clicked. A click runs the callback first and then repaints the whole menu
 * window, because one action can change what the other items show.
 */
#include "editor/PresetLockMenu.h"

#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

using namespace vl::ui;

juce::String presetLockGroupName (int group)
{
    switch (group)
    {
        case 0:  return "Input";
        case 1:  return "Output";
        case 2:  return "Master effects";
        case 7:  return "Tight";
        default: break;
    }

    // Groups 3 to 6 are the bands: 3 gives "Band 1 effects" and 6 gives "Band 4 effects". Any
    // other number would be named the same way, so callers must keep to 0 to 7.
    return "Band " + juce::String (group - 2) + " effects";
}

namespace
{
    bool isInside (const juce::Component& c, juce::Point<float> p)
    {
        // The right and bottom edges are outside: in an item 230 wide, x = 229.5 is inside and 230
        // is not.
        return p.x >= 0.0f && p.x < (float) c.getWidth() && p.y >= 0.0f && p.y < (float) c.getHeight();
    }

    juce::Rectangle<float> itemArea (const juce::Component& c)
    {
        // An item of 230 by 26 gives an area of 222 by 24. The lower bound of 0 keeps the size
        // from going negative in a very small item.
        return { 4.0f, 1.0f, (float) std::max (c.getWidth() - 8, 0), (float) std::max (c.getHeight() - 2, 0) };
    }

    /** Every item of the open menu shows the new state at once. */
    void repaintMenu (juce::Component& item)
    {
        if (auto* window = item.getTopLevelComponent())
            window->repaint();
    }
}

//==============================================================================
LockMenuRow::LockMenuRow (const juce::String& labelText, std::function<bool()> isLockedFunction, std::function<void()> toggleFunction)
    : juce::PopupMenu::CustomComponent (false),     // clicks act here and never close the menu
      label (labelText),
      isLocked (std::move (isLockedFunction)),
      toggle (std::move (toggleFunction))
{
    setTitle (labelText);
}

void LockMenuRow::mouseUp (const juce::MouseEvent& e)
{
    // The release goes to the component where the press began, wherever the pointer is by then, so
    // dragging off the row before letting go cancels the click.
    if (! isInside (*this, e.position))
        return;

    // Calling an empty std::function throws, hence the test.
    if (toggle)
        toggle();

    repaintMenu (*this);
}

void LockMenuRow::paint (juce::Graphics& g)
{
    auto area = itemArea (*this);
    // A row without a state function counts as unlocked.
    const bool locked = isLocked && isLocked();
    const bool highlighted = isItemHighlighted();

    if (locked || highlighted)
    {
        g.setColour (locked ? palette::lock.withAlpha ((juce::uint8) (highlighted ? 41 : 20))
                            : juce::Colours::white.withAlpha ((juce::uint8) 15));
        g.fillRoundedRectangle (area, 5.0f);
    }

    // Cutting the slot off also moves the left edge of the area, so the label starts after the
    // padlock.
    const auto iconSlot = area.removeFromLeft (std::min (area.getWidth(), 26.0f));
    drawLockIcon (g, iconSlot.withSizeKeepingCentre (11.0f, 13.0f), locked, locked ? palette::lock : palette::textMuted);

    g.setColour (locked ? palette::textBright : palette::text);
    g.setFont (sansFont (12.5f, FontWeight::medium));
    // The 50 pixels for the "locked" tag stay free even when the row is unlocked, so the label
    // keeps its place and width when the lock changes. The area itself is not cut here, as the tag
    // takes its part from it below.
    g.drawText (label, area.withTrimmedRight (std::min (area.getWidth(), 50.0f)), juce::Justification::centredLeft, false);

    if (locked)
    {
        const auto tag = area.removeFromRight (std::min (area.getWidth(), 50.0f));
        g.setColour (palette::lock);
        g.setFont (sansFont (10.5f, FontWeight::semiBold));
        g.drawText ("locked", tag.withTrimmedRight (std::min (tag.getWidth(), 6.0f)), juce::Justification::centredRight, false);
    }
}

void LockMenuRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 230;
    idealHeight = 26;
}

//==============================================================================
LockMenuPair::LockMenuPair (Side leftSide, Side rightSide)
    : juce::PopupMenu::CustomComponent (false),
      left (std::move (leftSide)),
      right (std::move (rightSide))
{
}

void LockMenuPair::mouseMove (const juce::MouseEvent& e)
{
    // The menu highlights an item as a whole, so the half under the pointer is tracked here. The
    // split must match the one in mouseUp: at a width of 230, x = 114 is left and 115 is right.
    const int side = e.getPosition().x >= getWidth() / 2 ? 1 : 0;

    if (side != hoveredSide)
    {
        hoveredSide = side;
        repaint();
    }
}

void LockMenuPair::mouseExit (const juce::MouseEvent&)
{
    hoveredSide = -1;
    repaint();
}

void LockMenuPair::mouseUp (const juce::MouseEvent& e)
{
    if (! isInside (*this, e.position))
        return;

    auto& side = e.getPosition().x < getWidth() / 2 ? left : right;

    // Asked at the time of the click, since the state may have changed after the last paint.
    if (! sideEnabled (side))
        return;

    if (side.action)
        side.action();

    repaintMenu (*this);
}

void LockMenuPair::paint (juce::Graphics& g)
{
    auto area = itemArea (*this);
    // At a width of 230 the left half is 111 wide and starts at 4, so it ends at 115, exactly
    // where the clicks are split.
    const auto leftHalf = area.removeFromLeft ((float) std::max ((getWidth() - 8) / 2, 0));

    for (int i = 0; i < 2; ++i)
    {
        const auto& side = i == 0 ? left : right;
        const auto inner = (i == 0 ? leftHalf : area).reduced (1.0f, 0.0f);
        const bool enabled = sideEnabled (side);

        if (i == hoveredSide && enabled)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
            g.fillRoundedRectangle (inner, 5.0f);
        }

        g.setColour (enabled ? palette::text : palette::textDim.withAlpha ((juce::uint8) 140));
        g.setFont (sansFont (11.5f, FontWeight::medium));
        g.drawText (side.text, inner.withTrimmedLeft (std::min (inner.getWidth(), 6.0f)), juce::Justification::centredLeft, false);
    }
}

void LockMenuPair::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 230;
    idealHeight = 24;
}

std::unique_ptr<LockMenuPair> makeLockMenuPair (LockMenuPair::Side left, LockMenuPair::Side right)
{
    return std::make_unique<LockMenuPair> (std::move (left), std::move (right));
}
