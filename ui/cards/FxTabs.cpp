/*
 * Draws the three effect tabs by hand and turns clicks and keys on them into two callbacks. Mouse
 * and keyboard both end in setSelectedTab(), which either reports a toggle of the shown tab or
 * changes the selection and reports that. The row's geometry, three tab widths with 2 px gaps, is
 * worked out alike in tabAt(), rebuildPaths() and paint(), so these must change together. The
 * status lights are only read here: paint() turns the public status array into dots, so whoever
 * writes it has to ask for a repaint.
 */
#include "ui/cards/FxTabs.h"

#include "ui/cards/FxRow.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    const juce::Colour tabBase { 0xff101318 };
    const juce::Colour idleOutline { 0xff262c35 };
    const juce::Colour darkLight { 0xff3a414c };

    constexpr float cornerSize = 5.0f;
}

FxTabs::FxTabs()
{
    setTitle ("Effect shown");
    setDescription ("Crush, Chorus or Reverb, shown on every band; the tab shown switches its effect on or off in this "
                    "band. Left / right arrows: the effect shown; Space: on / off.");
    setWantsKeyboardFocus (true);
}

juce::String FxTabs::tabLabel (int i)
{
    return bandEffectName (i).toUpperCase();
}

// A repeated pick means toggle, so code that only wants to bring the tabs in line with an effect
// must not come through here when that tab is already selected.
void FxTabs::setSelectedTab (int i)
{
    // Clamping turns -1 into 0, which is why mouseDown() drops a miss before calling.
    i = juce::jlimit (0, 2, i);

    if (i == selectedTab)
    {
        if (onToggleEffect)
            onToggleEffect (i);
        return;
    }

    // Set before the callback, so an owner that reads selectedTab from onShowEffect sees the new
    // tab.
    selectedTab = i;
    repaint();

    if (onShowEffect)
        onShowEffect (i);
}

int FxTabs::tabAt (juce::Point<float> point) const
{
    if (point.y < 0.0f || point.y >= (float) getHeight())
        return -1;

    // With a width of 154 each tab is 50 wide and they start at 0, 52 and 104. The right edge is
    // exclusive, so x = 50 or 51 falls in the first gap and gives -1.
    const float tw = tabWidth();
    for (int i = 0; i < 3; ++i)
    {
        const float left = (tw + 2.0f) * (float) i;
        if (point.x >= left && point.x < left + tw)
            return i;
    }

    return -1;
}

//==============================================================================
void FxTabs::setHoveredTab (int tab)
{
    // Pointer moves arrive continually, so this saves a repaint while the pointer stays on one
    // tab.
    if (tab == hoveredTab)
        return;

    hoveredTab = tab;
    repaint();
}

void FxTabs::mouseMove (const juce::MouseEvent& e)
{
    setHoveredTab (tabAt (e.position));
}

void FxTabs::mouseExit (const juce::MouseEvent&)
{
    setHoveredTab (-1);
}

void FxTabs::mouseDown (const juce::MouseEvent& e)
{
    const int tab = tabAt (e.position);
    if (tab >= 0)
        setSelectedTab (tab);
}

juce::MouseCursor FxTabs::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

bool FxTabs::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Ctrl+Z, Ctrl+Y and Ctrl+arrows belong to the editor.
    if (mods.isCtrlDown() || mods.isCommandDown())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey)
    {
        // Left unhandled, so that the press can travel on to the parent component.
        if (mods.isShiftDown() || mods.isAltDown())
            return false;

        // Passing the shown tab itself takes the toggle branch.
        setSelectedTab (selectedTab);
        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        setSelectedTab ((selectedTab + 1) % 3);
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        // Adding 2 modulo 3 steps back by one without going negative: 0 gives 2. Neither arrow can
        // land on the tab it started from, so arrows never toggle.
        setSelectedTab ((selectedTab + 2) % 3);
        return true;
    }

    return false;
}

void FxTabs::focusGained (FocusChangeType cause)
{
    focusRing = cause == focusChangedByTabKey;
    repaint();
}

void FxTabs::focusLost (FocusChangeType)
{
    focusRing = false;
    repaint();
}

//==============================================================================
void FxTabs::rebuildPaths()
{
    const float tw = tabWidth();
    // The half pixels put the 1 px strokes on whole pixels. At a height of 20 the tabs end at 19.5
    // and the shown one at 20.5, so its open end runs past the component's edge.
    const float d = std::max ((float) getHeight() - 0.5f, 0.0f);
    const float top = 0.5f;

    for (int i = 0; i < 3; ++i)
    {
        const float x0 = (tw + 2.0f) * (float) i + 0.5f;
        const float b = std::max (tw - 1.0f, 0.0f);
        const float bottom = i == selectedTab ? d + 1.0f : d; // the shown tab joins the row below
        const float height = std::max (bottom - top, 0.0f);

        auto& body = bodies[(size_t) i];
        body.clear();
        body.addRoundedRectangle (x0, top, b, height, cornerSize, cornerSize, true, true, false, false);

        // Open at the bottom, where the tab meets the row.
        const float csx = std::min (cornerSize, b * 0.5f);
        // Capped at half the height, as csx is at half the width, so the curves of a tiny tab meet
        // instead of crossing.
        const float csy = std::min (cornerSize, height * 0.5f);
        auto& outline = outlines[(size_t) i];
        outline.clear();
        outline.startNewSubPath (x0, bottom);
        outline.lineTo (x0, top + csy);
        outline.cubicTo (x0, top + csy * 0.45f, x0 + csx * 0.45f, top, x0 + csx, top);
        outline.lineTo (x0 + b - csx, top);
        outline.cubicTo (x0 + b - csx * 0.45f, top, x0 + b, top + csy * 0.45f, x0 + b, top + csy);
        outline.lineTo (x0 + b, bottom);
    }

    // The key that paint() compares before reusing the paths. pathSelected starts at -1, so the
    // first paint builds them.
    pathBounds = getLocalBounds();
    pathSelected = selectedTab;
}

void FxTabs::paint (juce::Graphics& g)
{
    if (pathBounds != getLocalBounds() || pathSelected != selectedTab)
        rebuildPaths();

    const float tw = tabWidth();
    const float h = (float) getHeight();
    const auto selectedColour = bandEffectColour (selectedTab);
    const auto font = sansFont (10.0f, FontWeight::semiBold).withExtraKerningFactor (0.03f);
    g.setFont (font);

    for (int i = 0; i < 3; ++i)
    {
        const auto colour = bandEffectColour (i);
        const bool selected = i == selectedTab;
        const bool hovered = i == hoveredTab && ! selected;

        const float x0 = (tw + 2.0f) * (float) i + 0.5f;
        const float b = std::max (tw - 1.0f, 0.0f);
        const float d = std::max (h - 0.5f, 0.0f);

        g.setColour (selected ? tabBase.interpolatedWith (colour, 0.07f) : tabBase);
        g.fillPath (bodies[(size_t) i]);

        g.setColour (selected ? tabBase.interpolatedWith (colour, 0.45f)
                     : hovered ? palette::accent.withAlpha (0.7f)
                               : idleOutline);
        g.strokePath (outlines[(size_t) i], juce::PathStrokeType (1.0f));

        if (! selected)
        {
            // Same mix as the shown tab's outline, so that outline appears to run on beneath the
            // other two tabs.
            g.setColour (tabBase.interpolatedWith (selectedColour, 0.45f));
            g.drawLine (x0 - 0.5f, d, x0 + b + 0.5f, d, 1.0f);
        }

        // The light and the label are centred together.
        const auto label = tabLabel (i);
        const float tx = font.getStringWidthFloat (label);
        // The 9 is the 5 px light and a 4 px gap. With x0 = 0.5, b = 49 and a text width of 31 the
        // pair is 40 wide, so the light starts at 5 and the label at 14.
        const float lightX = x0 + b / 2.0f - (tx + 9.0f) / 2.0f;
        const juce::Rectangle<float> light (lightX, d / 2.0f - 2.0f, 5.0f, 5.0f);

        switch (status[(size_t) i])
        {
            case statusOn:
                g.setColour (colour.withAlpha ((juce::uint8) 0x59));
                g.fillEllipse (light.expanded (1.5f));
                g.setColour (colour);
                g.fillEllipse (light);
                break;

            case statusMixAtZero:
                g.setColour (darkLight);
                g.fillEllipse (light);
                // Laid over the dark dot at 40 %, which gives a dimmed light without a halo. The
                // uint8 cast picks the 0 to 255 overload of withAlpha; a float would be read as 0
                // to 1.
                g.setColour (colour.withAlpha ((juce::uint8) 0x66));
                g.fillEllipse (light);
                break;

            case statusOffOnMaster:
                g.setColour (darkLight);
                g.fillEllipse (light);
                g.setColour (colour.withAlpha ((juce::uint8) 0xb2));
                g.drawEllipse (light, 1.0f);
                break;

            default:
                // Takes statusOff and also any value outside the enum.
                g.setColour (darkLight);
                g.fillEllipse (light);
                break;
        }

        g.setColour (selected ? colour : hovered ? palette::text : palette::textMuted);
        g.drawText (label, juce::Rectangle<float> (lightX + 9.0f, 0.0f, tx + 2.0f, d), juce::Justification::centredLeft, false);
    }

    if (hasKeyboardFocus (false) && focusRing)
    {
        g.setColour (palette::focus);
        g.drawRoundedRectangle ({ (tw + 2.0f) * (float) selectedTab + 1.0f, 1.0f, std::max (tw - 2.0f, 0.0f),
                                  std::max (h - 2.0f, 0.0f) },
                                4.0f, 1.0f);
    }
}
}
