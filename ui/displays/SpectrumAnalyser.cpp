/*
 * Each update copies the newest block from the ring into work, transforms it in place into bin
 * magnitudes and moves columnsDb towards the levels read from them. The path methods and the
 * visibility test read only columnsDb, so they can run at any time between updates. Column
 * positions come from the plot passed in, while their number was fixed by the last update, so both
 * calls need the same plot to line up.
 */
#include "ui/displays/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace vl::ui
{
SpectrumAnalyser::SpectrumAnalyser (AnalyserRing* tapToRead)
    : ring (tapToRead)
{
}

int SpectrumAnalyser::columnCount (const PlotArea& plot) noexcept
{
    // Both ends get a column: a width of 300 px gives 151 columns, at offsets 0 to 300.
    return std::max (0, juce::roundToInt (plot.plotWidth() / 2.0f) + 1);
}

bool SpectrumAnalyser::update (const PlotArea& plot, double sampleRate)
{
    const auto n = (size_t) columnCount (plot);
    // Columns that survive a resize keep their level; added ones start at the floor and rise.
    if (columnsDb.size() != n)
        columnsDb.resize (n, floorDb);

    bool fresh = false;

    if (ring != nullptr && ring->readLatest (work.data()))
    {
        // The transform needs twice fftSize floats, and the upper half still holds leftovers of
        // the previous one.
        std::fill (work.begin() + fftSize, work.end(), 0.0f);
        window.multiplyWithWindowingTable (work.data(), (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (work.data(), true);
        fresh = true;
    }

    const float plotW = plot.plotWidth();
    const float logRange = std::log (plot.maxHz / plot.minHz);
    const float binHz = (float) (sampleRate > 0.0 ? sampleRate : 48000.0) / (float) fftSize;
    // A plot without width has no frequency axis to read the spectrum along.
    const bool canMap = plotW > 0.0f && logRange > 0.0f && std::isfinite (logRange);
    // Equal distances are equal ratios: halfway between 20 Hz and 20 kHz lies about 632 Hz.
    const auto frequencyAt = [&] (float x) { return plot.minHz * std::exp ((x - plot.left) / plotW * logRange); };

    bool moved = false;

    for (size_t c = 0; c < n; ++c)
    {
        float target = floorDb;

        if (fresh && canMap)
        {
            const float x = plot.left + 2.0f * (float) c;
            const float centre = frequencyAt (x);
            // A full-scale sine centred on a bin peaks at 4096 / 2 * 0.5 (the Hann window's mean)
            // = 1024, so it reads 0 dB before the tilt.
            const float m = columnMagnitude (frequencyAt (x - 1.0f), centre, frequencyAt (x + 1.0f), binHz) / 1024.0f;

            if (m > 0.0f)
            {
                const float d = std::max (20.0f * std::log10 (m), floorDb);
                // Silence gets no tilt; otherwise an empty column at 8 kHz would sit at -81 dB
                // instead of -90.
                if (d > floorDb)
                    target = std::max (d + 3.0f * std::log2 (centre / 1000.0f), floorDb);
            }
        }

        const float v = columnsDb[c];
        // Both rates are per call, not per second. Towards -10 dB a column at -90 goes to -42,
        // then -22.8; downwards it loses at most 1.2 dB a call.
        const float next = target > v ? v + 0.6f * (target - v)
                                      : std::max (v - 1.2f, target);

        if (std::abs (next - v) > 0.01f)
            moved = true;

        columnsDb[c] = std::max (next, floorDb);
    }

    return moved || fresh;
}

float SpectrumAnalyser::columnMagnitude (float loHz, float centreHz, float hiHz, float binHz) const noexcept
{
    constexpr int lastBin = fftSize / 2 - 1;

    // A column narrower than two bins interpolates at its centre; a wider one takes the largest bin,
    // so narrow peaks stay visible where one column spans many bins. Bin 0 (DC) never counts.
    if (2.0f * binHz > hiHz - loHz)
    {
        // The upper limit leaves room for bin i + 1. At 48 kHz a bin is 11.72 Hz wide, so 100 Hz
        // gives b = 8.53: 47% of bin 8 and 53% of bin 9.
        const float b = juce::jlimit (1.0f, (float) (lastBin - 1), centreHz / binHz);
        const int i = (int) b;
        const float t = b - (float) i;
        return (1.0f - t) * work[(size_t) i] + t * work[(size_t) i + 1];
    }

    // Limited as floats first, so no out-of-range float reaches an integer conversion.
    const int first = (int) juce::jlimit (1.0f, (float) lastBin, std::floor (loHz / binHz));
    // Starting the range at first means at least one bin is read, even above the last bin's
    // frequency.
    const int last = (int) juce::jlimit ((float) first, (float) lastBin, std::ceil (hiHz / binHz));

    float m = 0.0f;
    for (int k = first; k <= last; ++k)
        m = std::max (m, work[(size_t) k]);

    return m;
}

void SpectrumAnalyser::createPath (const PlotArea& plot, bool closed, juce::Path& path) const
{
    path.clear();

    if (columnsDb.empty())
        return;

    const float bottomY = plot.bottomY();
    const float span = bottomY - plot.top;
    // Linear in dB: -90 lies on the bottom edge, -45 halfway up.
    const auto pointAt = [&] (size_t c)
    {
        // Levels above 0 dB stay on the top edge.
        const float y = juce::jlimit (plot.top, bottomY, bottomY - (columnsDb[c] - floorDb) / -floorDb * span);
        return juce::Point<float> (plot.left + 2.0f * (float) c, y);
    };

    if (closed)
    {
        path.startNewSubPath (plot.left, bottomY);
        path.lineTo (pointAt (0));
    }
    else
    {
        path.startNewSubPath (pointAt (0));
    }

    for (size_t c = 1; c < columnsDb.size(); ++c)
        path.lineTo (pointAt (c));

    if (closed)
    {
        path.lineTo (plot.width - plot.right, bottomY);
        path.closeSubPath();
    }
}

juce::Path SpectrumAnalyser::createPath (const PlotArea& plot, bool closed) const
{
    juce::Path path;
    createPath (plot, closed, path);
    return path;
}

bool SpectrumAnalyser::hasVisibleColumns() const noexcept
{
    return std::any_of (columnsDb.begin(), columnsDb.end(), [] (float v) { return v > -89.5f; });
}
}
