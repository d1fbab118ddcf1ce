/*
 * Draws a strip of equal segments and turns a press into a parameter change. A press writes to the
 * parameter alone; the attachment's callback then sets the selected index and repaints, so clicks
 * and changes from elsewhere take the same path. Painting and hit testing split the strip by the
 * same segment count and direction.
 */
#include "ui/controls/Segmented.h"

#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
Segmented::Segmented (juce::RangedAudioParameter& parameter, juce::StringArray segmentLabels, juce::Colour accent, juce::String title)
    : labels (std::move (segmentLabels)),
      colour (accent),
      attachment (parameter, [this] (float plainValue)
                  {
                      // The clamp keeps the index on a drawn segment when the parameter's value
                      // goes beyond the labels.
                      selected = juce::jlimit (0, getNumSegments() - 1, juce::roundToInt (plainValue));
                      repaint();
                  })
{
    // A disabled selector shows no hover and takes no press.
    fade.enabled = [this] { return isEnabled(); };

    setTitle (title);
    setWantsKeyboardFocus (false);
    // Takes over the parameter's current value; without it segment 0 would show as selected until
    // the first change.
    attachment.sendInitialUpdate();
}

void Segmented::setVertical (bool shouldBeVertical)
{
    if (vertical == shouldBeVertical)
        return;

    vertical = shouldBeVertical;
    repaint();
}

void Segmented::paint (juce::Graphics& g)
{
    // One pixel less than the component, offset by half a pixel, so that the outline's stroke lies
    // on whole pixels inside the bounds.
    const float w = (float) std::max (getWidth() - 1, 0);
    const float h = (float) std::max (getHeight() - 1, 0);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    g.setColour (palette::controlFill);
    g.fillRoundedRectangle (body, 3.5f);

    const float highlight = fade.emphasis();
    g.setColour (palette::controlOutline.interpolatedWith (palette::textMuted, highlight * 0.5f));
    g.drawRoundedRectangle (body, 3.5f, 1.0f);

    const int n = getNumSegments();
    const float size = (vertical ? h : w) / (float) n;
    const auto fill = dimmed ? colour.withMultipliedSaturation (0.4f).withMultipliedBrightness (0.6f) : colour;

    g.setFont (sansFont (10.0f, FontWeight::semiBold).withExtraKerningFactor (0.02f));

    for (int i = 0; i < n; ++i)
    {
        const float start = (float) i * size + 0.5f;
        const auto segment = vertical ? juce::Rectangle<float> (0.5f, start, w, size)
                                      : juce::Rectangle<float> (start, 0.5f, size, h);
        const bool isSelected = i == selected;

        if (isSelected)
        {
            g.setColour (fill);
            g.fillRoundedRectangle ({ segment.getX() + 1.0f, segment.getY() + 1.0f,
                                      std::max (segment.getWidth() - 2.0f, 0.0f), std::max (segment.getHeight() - 2.0f, 0.0f) },
                                    2.5f);
        }

        g.setColour (isSelected ? palette::background : palette::textMuted);
        g.drawText (labels[i], segment, juce::Justification::centred, false);
    }
}

void Segmented::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const int n = getNumSegments();
    const float coordinate = vertical ? e.position.y : e.position.x;
    const int size = std::max (vertical ? getHeight() : getWidth(), 1);
    // The clamp matters at the far edge: with three segments over 90 pixels, 45 gives 1.5 and so
    // index 1, while 90 gives 3 and comes back to 2.
    const int index = juce::jlimit (0, n - 1, (int) ((float) n * coordinate / (float) size));

    attachment.setValueAsCompleteGesture ((float) index);
}
}
