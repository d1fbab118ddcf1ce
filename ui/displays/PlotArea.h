#pragma once

#include <cmath>

namespace vl::ui
{
    /** The band display's geometry, shared by pointer with its handles and analysers: the plot's
        margins inside the display, a logarithmic frequency axis and the drive, level and dB axes. */
    struct PlotArea
    {
        float width = 1040.0f, height = 400.0f;
        float left = 10.0f, right = 10.0f, top = 30.0f, bottom = 26.0f;
        float minHz = 25.0f, maxHz = 22000.0f;
        float topDb = 12.0f, bottomDb = -48.0f;

        float plotWidth() const noexcept  { return width - left - right; }
        float bottomY() const noexcept    { return height - bottom; }
        float plotHeight() const noexcept { return bottomY() - top; }

        /** x of a frequency on the logarithmic axis (not limited to the axis). */
        float frequencyToX (float hz) const noexcept
        {
            return left + std::log (hz / minHz) / std::log (maxHz / minHz) * plotWidth();
        }

        /** The frequency at an x position. */
        float xToFrequency (float x) const noexcept
        {
            return minHz * std::exp (std::log (maxHz / minHz) * (x - left) / plotWidth());
        }

        /** +20 dB of drive at the plot's top edge, -20 dB at its bottom edge. */
        float driveToY (float driveDb) const noexcept { return top + (20.0f - driveDb) / 40.0f * plotHeight(); }

        /** The grid's and the scale's dB axis. */
        float dbToY (float db) const noexcept { return top + (topDb - db) / (topDb - bottomDb) * plotHeight(); }

        /** Where 0 dB of band level sits, as a fraction of the plot height from its bottom (0.8 by default). */
        float zeroPosition() const noexcept { return (bottomY() - dbToY (0.0f)) / plotHeight(); }

        /** The band level at a position (0 bottom, 1 top) of the plot, for a level range in dB. */
        float positionToLevel (float position, int rangeDb) const noexcept;

        /** The position of a band level, not limited to 0..1. */
        float levelToPosition (float levelDb, int rangeDb) const noexcept;
    };
}
