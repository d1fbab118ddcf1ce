/*
 * Turns linear peaks into two shown dB levels and draws them as bars above a label. Each setLevels
 * call measures the time since the previous one, limits the fall by it, stores the new levels and
 * asks for a repaint of the bars alone. The paint reads those stored levels and shares barLength
 * with barArea, so the repainted region matches what is drawn.
 */
#include "ui/displays/LevelMeter.h"

#include "ui/controls/ApproximatelyEqual.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <cmath>

namespace vl::ui
{
    namespace
    {
        const juce::Colour wellColour { 0xff0b0d10 };
        const juce::Colour yellowStop { 0xffe6c84f };

        /** The level a channel heads for: the peak in dB, falling no faster than the allowance. */
        float targetLevel (float peak, float shownDb, float allowance)
        {
            // Zero has no logarithm, so it goes straight to the floor; a peak of 0.5 gives about
            // -6 dB.
            float target = peak > 0.0f ? juce::jlimit (LevelMeter::minimumDb, LevelMeter::maximumDb, 20.0f * std::log10 (peak))
                                       : LevelMeter::minimumDb;

            // With a 33 ms step the allowance is 0.792 dB, so silence after 0 dB first shows
            // -0.792 dB.
            if (target < shownDb - allowance)
                target = shownDb - allowance;

            return target;
        }

        /** Moves a shown level to its target; true when it changed. */
        bool follow (float& shownDb, float target)
        {
            if (approximatelyEqual (target, shownDb))
                return false;

            shownDb = target;
            return true;
        }
    }

    LevelMeter::LevelMeter (const juce::String& labelText)
        : label (labelText),
          labelFont (sansFont (10.0f, FontWeight::semiBold))
    {
        setTitle (label + " level");
        setInterceptsMouseClicks (false, false);
    }

    void LevelMeter::setLevels (float leftPeak, float rightPeak)
    {
        const juce::uint32 now = clock();
        // Unsigned difference: right across the counter's wrap.
        const float step = lastUpdateMs == 0 ? firstStepSeconds
                                             : juce::jmin ((float) (juce::uint32) (now - lastUpdateMs) * 0.001f, longestStepSeconds);
        lastUpdateMs = now;

        const float allowance = fallDbPerSecond * step;
        const float leftTarget = targetLevel (leftPeak, leftDb, allowance);
        const float rightTarget = targetLevel (rightPeak, rightDb, allowance);

        // Both channels are moved before the test; calling follow inside the || would skip the
        // right one whenever the left changed.
        const bool leftChanged = follow (leftDb, leftTarget);
        const bool rightChanged = follow (rightDb, rightTarget);

        // Only the bars move; the face and the label stay as they are.
        if (leftChanged || rightChanged)
            repaint (barArea());
    }

    juce::Rectangle<int> LevelMeter::barArea() const
    {
        // Two 4 px bars with a 2 px gap; the paint uses the same x offsets, so change them
        // together.
        return { getWidth() / 2 - 5, 6, 10, barLength() };
    }

    int LevelMeter::barLength() const
    {
        const int m = juce::jmax (getHeight() - 12, 0);
        const int labelHeight = juce::jmin (m, 10);
        // The label takes its 10 px first, then a gap of up to 4 px: a height of 100 leaves 74, a
        // height of 20 leaves 0, never a negative length.
        return (m - labelHeight) - juce::jmin (m - labelHeight, 4);
    }

    void LevelMeter::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();

        g.setColour (palette::controlFill);
        const juce::Rectangle<float> face (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0));
        g.fillRoundedRectangle (face, 6.0f);
        g.setColour (palette::track);
        g.drawRoundedRectangle (face, 6.0f, 1.0f);

        const int m = juce::jmax (h - 12, 0);
        const int labelHeight = juce::jmin (m, 10);
        const int length = barLength();
        const float top = 6.0f, bottom = 6.0f + (float) length;

        const float shown[] { leftDb, rightDb };

        if (gradientLength != length)
        {
            barGradient = juce::ColourGradient (palette::signal, 0.0f, bottom, palette::mute, 0.0f, top, false);
            // Stops are fractions of the dB range: 0.62 is -16.8 dB and 0.8 is -6 dB.
            barGradient.addColour (0.62, palette::signal);
            barGradient.addColour (0.8, yellowStop);
            gradientLength = length;
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            const int x = w / 2 - 5 + 6 * channel;
            const juce::Rectangle<float> bar ((float) x, top, 4.0f, (float) length);

            g.setColour (wellColour);
            g.fillRoundedRectangle (bar, 2.0f);

            const float lit = (shown[channel] - minimumDb) / (maximumDb - minimumDb);
            if (lit <= 0.002f)
                continue;

            const int litTop = juce::roundToInt (bottom - (float) length * lit);
            // Restores the clip after each channel; otherwise the second bar would be cut to the
            // first one's region.
            const juce::Graphics::ScopedSaveState state (g);
            // Clipping the full-length bar keeps each colour at its own dB height, whatever the
            // level.
            g.reduceClipRegion (x, litTop, 4, juce::roundToInt (bottom) - litTop);

            g.setGradientFill (barGradient);
            g.fillRoundedRectangle (bar, 2.0f);
        }

        g.setColour (palette::textMuted);
        g.setFont (labelFont);
        g.drawText (label, juce::Rectangle<int> (0, m + 6 - labelHeight, w, labelHeight), juce::Justification::centred, false);
    }
}
