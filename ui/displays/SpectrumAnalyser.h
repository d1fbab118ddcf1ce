#pragma once

#include "dsp/DisplayFeeds.h"
#include "ui/displays/PlotArea.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vl::ui
{
    /** Turns a spectrum tap into a smoothed curve for the band display: a Hann-windowed 4096-point
        FFT of the latest samples, read out as one value per 2 px of the plot's logarithmic axis, in dB
        with a floor of -90 dB and a tilt of +3 dB per octave about 1 kHz; fast rise, slow fall.
        Message thread only; the audio thread only writes the ring. */
    class SpectrumAnalyser
    {
    public:
        static constexpr int fftOrder = 12;
        static constexpr int fftSize = 1 << fftOrder;
        static constexpr float floorDb = -90.0f;

        /** Reads the given tap (not owned; may be null, then the curve only sinks). */
        explicit SpectrumAnalyser (AnalyserRing* tapToRead);

        /** Analyses new samples, if any, and moves the columns towards them. True when new samples
            were analysed or any column moved by more than 0.01 dB. Allocates only when the plot's
            width changed. */
        bool update (const PlotArea& plot, double sampleRate);

        /** Replaces the path's contents with the curve of the current columns: open for stroking,
            closed down to the plot's bottom for filling. Empty when there are no columns. */
        void createPath (const PlotArea& plot, bool closed, juce::Path& path) const;
        juce::Path createPath (const PlotArea& plot, bool closed) const;

        /** True when any column is above -89.5 dB: only then is the curve drawn. */
        bool hasVisibleColumns() const noexcept;

        /** One smoothed dB value per column; column c sits at x = left + 2c. */
        const std::vector<float>& getColumnsDb() const noexcept { return columnsDb; }

        /** The number of columns for a plot: half its width, rounded, plus one. */
        static int columnCount (const PlotArea& plot) noexcept;

    private:
        /** The magnitude |X[k]| (bins 0 to 2048) of the latest block at a column, before scaling. */
        float columnMagnitude (float loHz, float centreHz, float hiHz, float binHz) const noexcept;

        AnalyserRing* ring = nullptr;
        juce::dsp::FFT fft { fftOrder };
        juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false };
        std::array<float, 2 * fftSize> work {};
        std::vector<float> columnsDb;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyser)
    };
}
