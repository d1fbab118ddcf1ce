/*
 * Restyles the framework's stock widgets and installs that style as the process-wide default. The
 * constructor registers palette colours under the framework's colour ids, and the button and
 * slider code reads some of them back with findColour, so a colour set on one component wins over
 * the default. Focus rings, menus and tooltips take palette colours directly and ignore such
 * overrides. Fonts go through getTypefaceForFont, which tries the embedded faces before the
 * framework's own lookup. DefaultLookAndFeelScope ties the installation to its lifetime and clears
 * the typeface cache at both ends.
 */
#include "ui/look/VorlithLookAndFeel.h"

#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
VorlithLookAndFeel::VorlithLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, palette::background);
    setColour (juce::Label::textColourId, palette::text);
    setColour (juce::TextButton::buttonColourId, palette::surface);
    setColour (juce::TextButton::buttonOnColourId, palette::buttonOn);
    setColour (juce::TextButton::textColourOffId, palette::text);
    setColour (juce::TextButton::textColourOnId, palette::background);
    setColour (juce::ComboBox::outlineColourId, palette::outline);
    setColour (juce::PopupMenu::backgroundColourId, palette::surface);
    setColour (juce::PopupMenu::textColourId, palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::outline);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::textBright);
    setColour (juce::Slider::textBoxTextColourId, palette::textBright);
    setColour (juce::TextEditor::backgroundColourId, palette::fieldBackground);
    setColour (juce::TextEditor::textColourId, palette::textBright);
    setColour (juce::TextEditor::outlineColourId, palette::outline);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::focus);
    setColour (juce::CaretComponent::caretColourId, palette::textBright);
}

juce::Typeface::Ptr VorlithLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto embedded = embeddedTypefaceFor (font))
        return embedded;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

//==============================================================================
void VorlithLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    // The half-pixel inset keeps most of the focus stroke inside the button, and the clamps stop a
    // zero-sized button from giving negative sizes. A height of 16 gives an inner height of 15 and
    // radius 4.5; a height of 24 gives 6.9, capped to 6.
    const float innerHeight = std::max ((float) button.getHeight() - 1.0f, 0.0f);
    const juce::Rectangle<float> bounds (0.5f, 0.5f, std::max ((float) button.getWidth() - 1.0f, 0.0f), innerHeight);
    const float radius = std::min (0.3f * innerHeight, 6.0f);

    juce::Colour fill;
    // A toggled button keeps one fill and shows neither hover nor press.
    if (button.getToggleState())
    {
        fill = button.findColour (juce::TextButton::buttonOnColourId);
    }
    else
    {
        fill = button.findColour (juce::TextButton::buttonColourId);
        // Press is tested before hover because a pressed button is usually hovered too.
        if (down)
            fill = fill.brighter (0.25f);
        else if (highlighted)
            fill = fill.brighter (0.12f);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, radius);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (palette::focus);
        g.drawRoundedRectangle (bounds, radius, 1.5f);
    }
}

juce::Font VorlithLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Text grows with the button up to 13: height 20 gives 11, height 24 would give 13.2 and is
    // capped.
    return sansFont (std::min (0.55f * (float) buttonHeight, 13.0f), FontWeight::medium);
}

void VorlithLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);
    // Multiplying halves whatever alpha the colour already has instead of replacing it.
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    g.setColour (colour);
    g.drawFittedText (button.getButtonText(), 2, 0, std::max (button.getWidth() - 4, 0), std::max (button.getHeight(), 0),
                      juce::Justification::centred, 1);
}

//==============================================================================
void VorlithLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (palette::surface);
    g.setColour (palette::menuBorder);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font VorlithLookAndFeel::getPopupMenuFont()
{
    return sansFont (15.0f, FontWeight::regular);
}

//==============================================================================
void VorlithLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The bar and thumb ring take their accent from the slider's background colour id, so that is
    // the id to set per slider; the rail behind them has a fixed colour.
    const auto accent = slider.findColour (juce::Slider::backgroundColourId);
    const float cy = (float) y + 0.5f * (float) height;

    g.setColour (palette::outline);
    g.fillRoundedRectangle ((float) x, cy - 2.0f, (float) width, 4.0f, 2.0f);

    const auto range = slider.getRange();
    // A range that crosses zero, such as -12 to 12, grows its bar from the zero position. Ranges
    // like 0 to 1 or -60 to 0 grow it from the left edge.
    const float origin = range.getStart() < 0.0 && range.getEnd() > 0.0 ? (float) slider.getPositionOfValue (0.0)
                                                                        : (float) x;
    // Ordering the two ends keeps the width from going negative: with zero at 100 and the thumb at
    // 50, the bar runs from 50 to 100.
    const float barStart = std::min (sliderPos, origin);
    const float barEnd = std::max (sliderPos, origin);
    // 102 of 255 is 40 % opacity. The cast selects the byte overload of withAlpha; the float one
    // expects 0 to 1.
    g.setColour (slider.isEnabled() ? accent.withAlpha (1.0f) : accent.withAlpha ((juce::uint8) 102));
    g.fillRoundedRectangle (barStart, cy - 2.0f, barEnd - barStart, 4.0f, 2.0f);

    g.setColour (palette::fieldBackground);
    g.fillEllipse (sliderPos - 7.0f, cy - 7.0f, 14.0f, 14.0f);
    g.setColour (accent);
    // A 2 px stroke at radius 6 covers radii 5 to 7, so the ring ends exactly at the edge of the
    // disc beneath it.
    g.drawEllipse (sliderPos - 6.0f, cy - 6.0f, 12.0f, 12.0f, 2.0f);

    // True also counts focus in a child, such as the slider's text box.
    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (palette::focus);
        g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, std::max ((float) width - 1.0f, 0.0f),
                                std::max ((float) height - 1.0f, 0.0f), 4.0f, 1.5f);
    }
}

//==============================================================================
juce::TextLayout VorlithLookAndFeel::layoutTooltipText (const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centredLeft);
    attributed.append (text, sansFont (13.0f, FontWeight::regular), palette::textBright);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 300.0f);
    return layout;
}

juce::Rectangle<int> VorlithLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText);
    // The added 18 and 12 are the 9 px side and 6 px top and bottom margins that drawTooltip
    // leaves, so the numbers must change together. Rounding up keeps fractional text sizes from
    // being cut.
    const int w = (int) std::ceil (layout.getWidth()) + 18;
    const int h = (int) std::ceil (layout.getHeight()) + 12;

    // The tip opens towards the middle of the parent area. In an area from 0 to 1000 with a tip
    // 139 wide, a pointer at 800 puts it at 649 and one at 200 puts it at 218.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12 : screenPos.x + 18;
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 8 : screenPos.y + 18;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VorlithLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Covers the corners that the rounded box leaves unpainted.
    g.fillAll (palette::background);

    const juce::Rectangle<float> box (0.5f, 0.5f, std::max ((float) width - 1.0f, 0.0f), std::max ((float) height - 1.0f, 0.0f));
    g.setColour (palette::surface);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (palette::menuBorder.brighter (0.3f));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    // Uses the same layout function as getTooltipBounds, so the lines break as they were measured.
    layoutTooltipText (text).draw (g, juce::Rectangle<float> (9.0f, 6.0f, std::max ((float) width - 18.0f, 0.0f),
                                                              std::max ((float) height - 12.0f, 0.0f)));
}

//==============================================================================
DefaultLookAndFeelScope::DefaultLookAndFeelScope()
{
    ensureTypefaces();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Drops typefaces cached under the previous look and feel, so that later lookups reach the
    // embedded faces.
    juce::Typeface::clearTypefaceCache();
}

DefaultLookAndFeelScope::~DefaultLookAndFeelScope()
{
    // Resets the default only if it is still this object, leaving a later replacement alone. It
    // must happen here, before the lookAndFeel member is destroyed, or the framework would keep a
    // dangling pointer.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();
}
}
