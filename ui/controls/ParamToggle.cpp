/*
 * Paints a button in one of five looks and ties its on/off state to a parameter. The constructor
 * makes clicks flip the toggle state, and the attachment carries that state between button and
 * parameter in both directions. paintButton works out the geometry and shared colours first, then
 * branches on style. Texts and flags come from plain public fields, so writing one does not redraw
 * the button.
 */
#include "ui/controls/ParamToggle.h"

#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    // The icon is 12 units wide and centred on the given point, at s pixels per unit. Half rings
    // of radius 3 around units 3 and 9 reach out to units 0 and 12, and a bar from 4 to 8 links
    // them.
    juce::Path linkIconPath (float centreX, float centreY, float s)
    {
        const float x0 = centreX - 6.0f * s;
        const float cy = centreY;
        const float radius = 3.0f * s;
        const auto pi = juce::MathConstants<float>::pi;

        juce::Path p;
        p.startNewSubPath (x0 + 4.5f * s, cy - radius);
        p.lineTo (x0 + 3.0f * s, cy - radius);
        // JUCE measures arc angles clockwise from twelve o'clock, so 0 to -pi runs from the top
        // round the left side to the bottom. The right half uses +pi to bulge the other way.
        p.addCentredArc (x0 + 3.0f * s, cy, radius, radius, 0.0f, 0.0f, -pi);
        p.lineTo (x0 + 4.5f * s, cy + radius);

        p.startNewSubPath (x0 + 7.5f * s, cy - radius);
        p.lineTo (x0 + 9.0f * s, cy - radius);
        p.addCentredArc (x0 + 9.0f * s, cy, radius, radius, 0.0f, 0.0f, pi);
        p.lineTo (x0 + 7.5f * s, cy + radius);

        p.startNewSubPath (x0 + 4.0f * s, cy);
        p.lineTo (x0 + 8.0f * s, cy);
        return p;
    }

    juce::PathStrokeType linkIconStroke (float s)
    {
        // The floor of 1 keeps the stroke at least 1.3 pixels wide at small scales.
        return { std::max (0.9f * s, 1.0f) * 1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    constexpr float linkIconScale = 1.15f;
}

//==============================================================================
ParamToggle::ParamToggle (juce::RangedAudioParameter& parameter, juce::String textToShow, juce::String title,
                          int styleToUse, juce::Colour accent)
    : juce::Button (textToShow),
      text (textToShow),
      style (styleToUse),
      colour (accent),
      attachment (parameter, *this)
{
    setTitle (title);
    // Without this a click would leave the toggle state alone and the attachment would have
    // nothing to write.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void ParamToggle::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool on = getToggleState();
    // A disabled button halves the opacity of its text or icon; fills and outlines keep theirs.
    const float e = isEnabled() ? 1.0f : 0.5f;

    // The body is one pixel smaller than the component and starts at 0.5, so its one-pixel outline
    // covers whole pixels: at width 40 it runs from 0.5 to 39.5. The clamp stops an empty
    // component giving negative sizes.
    const float w = (float) std::max (getWidth() - 1, 0);
    const float h = (float) std::max (getHeight() - 1, 0);
    const float r = h / 2.0f;
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    // Colours shared by the letter, pill and link styles.
    const auto bodyFill = on ? colour : palette::controlFill;
    const auto bodyOutline = on ? colour : (highlighted ? palette::outline : palette::controlOutline);
    const auto markColour = (on ? palette::background : palette::controlText).withMultipliedAlpha (e);

    switch (style)
    {
        case 0:
        {
            g.setColour (bodyFill);
            g.fillRoundedRectangle (body, r);

            if (on)
            {
                g.setColour (colour.withAlpha ((juce::uint8) 0x59));
                // The ring is the body grown by 1.5 pixels on each side, hence w + 3 and r + 1.5.
                g.drawRoundedRectangle ({ -1.0f, -1.0f, w + 3.0f, h + 3.0f }, r + 1.5f, 2.0f);
            }

            g.setColour (bodyOutline);
            g.drawRoundedRectangle (body, r, 1.0f);

            g.setColour (markColour);
            g.setFont (sansFont (11.0f, FontWeight::semiBold));
            g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
            break;
        }

        case 1:
        case 4:
        {
            const float corner = std::min (7.5f, r);
            g.setColour (bodyFill);
            g.fillRoundedRectangle (body, corner);
            g.setColour (bodyOutline);
            g.drawRoundedRectangle (body, corner, 1.0f);

            if (style == 4)
            {
                // The icon's position depends on size alone, so a repaint for hover or state
                // reuses the path.
                if (linkIconBounds != getLocalBounds() || linkIcon.isEmpty())
                {
                    linkIcon = linkIconPath (w / 2.0f + 0.5f, h / 2.0f + 0.5f, linkIconScale);
                    linkIconBounds = getLocalBounds();
                }

                g.setColour (markColour);
                g.strokePath (linkIcon, linkIconStroke (linkIconScale));
                break;
            }

            const auto labelFont = sansFont (10.5f, FontWeight::semiBold).withExtraKerningFactor (0.08f);
            const auto valueFont = monoFont (10.0f, true);
            const bool showValue = on && valueText.isNotEmpty();

            const float textWidth = labelFont.getStringWidthFloat (text);
            const float valueWidth = showValue ? valueFont.getStringWidthFloat (valueText) + 4.0f : 0.0f;
            // Label, gap and value are centred as one block, inside a padding of 6 pixels on each
            // side. With w = 60 and 40 pixels of text, x0 is 24 + 6.5 - 20 = 10.5, so the block
            // ends at 50.5.
            const float x0 = std::max (w - 12.0f, 0.0f) / 2.0f + 6.5f - (textWidth + valueWidth) / 2.0f;

            g.setColour (markColour);
            g.setFont (labelFont);
            g.drawText (text, juce::Rectangle<float> (x0, 0.5f, textWidth + 1.0f, h), juce::Justification::centredLeft, false);

            if (showValue)
            {
                g.setFont (valueFont);
                g.drawText (valueText, juce::Rectangle<float> (x0 + textWidth + 4.0f, 0.5f, 40.0f, h),
                            juce::Justification::centredLeft, false);
            }
            break;
        }

        case 2:
        {
            g.setColour (palette::controlFill);
            g.fillRoundedRectangle (body, r);
            g.setColour (highlighted ? palette::outline : palette::controlOutline);
            g.drawRoundedRectangle (body, r, 1.0f);

            const float lampY = r + 0.5f;
            if (on)
            {
                const auto lampColour = lamp ? palette::toggleRed : palette::signal;
                g.setColour (lampColour.withAlpha ((juce::uint8) 0x59));
                g.fillEllipse (5.0f, lampY - 5.5f, 11.0f, 11.0f);
                // Both branches leave the lamp's own colour set for the shared fillEllipse below.
                g.setColour (lampColour);
            }
            else
            {
                g.setColour (juce::Colour (0xff3a3f47));
            }
            g.fillEllipse (7.5f, lampY - 3.0f, 6.0f, 6.0f);

            g.setColour (palette::controlText.withMultipliedAlpha (e));
            g.setFont (sansFont (11.0f, FontWeight::semiBold).withExtraKerningFactor (0.06f));
            // The text box starts at 17.5, right of the lamp, and stops 6 pixels before the body's
            // right edge: w = 80 gives 57, ending at 74.5.
            const float textWidth = std::max (std::max (w + 0.5f - 17.5f, 0.0f) - 6.0f, 0.0f);
            g.drawText (text, juce::Rectangle<float> (17.5f, 0.5f, textWidth, h), juce::Justification::centred, false);
            break;
        }

        case 5:
        {
            const float corner = std::min (5.0f, r);
            g.setColour (palette::controlFill);
            g.fillRoundedRectangle (body, corner);
            g.setColour (highlighted ? colour.withAlpha ((juce::uint8) 0xcc) : palette::controlOutline);
            g.drawRoundedRectangle (body, corner, 1.0f);

            g.setColour ((dimmed ? palette::textDim : palette::controlText).withMultipliedAlpha (e));
            g.setFont (monoFont (11.0f, true));
            g.drawText (on ? onText : text, getLocalBounds(), juce::Justification::centred, false);
            break;
        }

        default:
            break;
    }
}
}
