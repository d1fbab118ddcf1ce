#include <gtest/gtest.h>

#include "ui/displays/SpectrumAnalyser.h"

#include <cmath>
#include <vector>

using vl::ui::PlotArea;
using vl::ui::SpectrumAnalyser;

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kSize = SpectrumAnalyser::fftSize;

    /** The display's plot at its size in the editor. */
    PlotArea displayPlot()
    {
        PlotArea plot;
        plot.width = 800.0f;
        plot.height = 230.0f;
        return plot;
    }

    /** A sine centred on an FFT bin: a whole number of cycles per block, so every block looks the same. */
    struct BinSine
    {
        BinSine (int binToUse, float amplitudeToUse) : bin (binToUse), amplitude (amplitudeToUse) {}

        double frequency() const { return kRate * bin / kSize; }

        void push (AnalyserRing& ring, int samples)
        {
            std::vector<float> block ((size_t) samples);
            for (auto& s : block)
                s = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * bin * (double) (phase++ % kSize) / kSize);

            const float* channels[] { block.data() };
            ring.push (channels, 1, samples);
        }

        int bin;
        float amplitude;
        long phase = 0;
    };

    void pushConstant (AnalyserRing& ring, float value, int samples)
    {
        std::vector<float> block ((size_t) samples, value);
        const float* channels[] { block.data() };
        ring.push (channels, 1, samples);
    }

    /** The column whose centre lies nearest a frequency. */
    size_t columnAt (const PlotArea& plot, double hz)
    {
        return (size_t) juce::roundToInt ((plot.frequencyToX ((float) hz) - plot.left) / 2.0f);
    }

    struct SpectrumAnalyserTest : ::testing::Test
    {
        SpectrumAnalyserTest() { ring.enabled = true; }

        AnalyserRing ring;
        SpectrumAnalyser analyser { &ring };
        PlotArea plot = displayPlot();
    };
}

TEST_F (SpectrumAnalyserTest, OneColumnPerTwoPixelsOfPlotWidth)
{
    EXPECT_EQ (SpectrumAnalyser::columnCount (plot), 391);
    EXPECT_TRUE (analyser.getColumnsDb().empty());

    analyser.update (plot, kRate);
    ASSERT_EQ (analyser.getColumnsDb().size(), 391u);
    for (float v : analyser.getColumnsDb())
        EXPECT_EQ (v, -90.0f);

    // A wider plot keeps the existing columns and starts the new ones at the floor.
    BinSine sine (85, 1.0f);
    for (int i = 0; i < 30; ++i)
    {
        sine.push (ring, kSize);
        analyser.update (plot, kRate);
    }

    const auto column = columnAt (plot, sine.frequency());
    const float settled = analyser.getColumnsDb()[column];

    auto wide = plot;
    wide.width = 1040.0f;
    analyser.update (wide, kRate);
    ASSERT_EQ (analyser.getColumnsDb().size(), 511u);
    EXPECT_NEAR (analyser.getColumnsDb()[column], settled, 1.3f);
    EXPECT_EQ (analyser.getColumnsDb().back(), -90.0f);
}

// A bin-centred sine of amplitude a gives |X| = a x 1024 under the Hann window; the tilt adds
// 3 dB per octave above 1 kHz.
struct SineCase { int bin; float amplitude; float expectedDb; };

class SpectrumAnalyserSineTest : public SpectrumAnalyserTest, public ::testing::WithParamInterface<SineCase> {};

TEST_P (SpectrumAnalyserSineTest, ABinCentredSineReadsItsLevelAtItsColumn)
{
    BinSine sine (GetParam().bin, GetParam().amplitude);

    for (int i = 0; i < 30; ++i)
    {
        sine.push (ring, kSize);
        EXPECT_TRUE (analyser.update (plot, kRate));
    }

    const auto& columns = analyser.getColumnsDb();
    const auto column = columnAt (plot, sine.frequency());
    EXPECT_NEAR (columns[column], GetParam().expectedDb, 0.5f) << sine.frequency() << " Hz";

    // Far from the tone, the window leaves nothing above the floor.
    EXPECT_EQ (columns[columnAt (plot, sine.frequency() / 4.0)], -90.0f);
    EXPECT_EQ (columns[columnAt (plot, 100.0)], -90.0f);
}

INSTANTIATE_TEST_SUITE_P (Tones, SpectrumAnalyserSineTest, ::testing::Values (
    SineCase { 85, 1.0f, 0.0f },       // 996.09 Hz: interpolated between bins
    SineCase { 341, 0.5f, 0.0f },      // 3996.1 Hz: -6 dB plus 6 dB of tilt, largest bin of a wide column
    SineCase { 1000, 0.25f, -1.39f })); // 11.72 kHz: -12 dB plus 10.65 dB of tilt

TEST_F (SpectrumAnalyserTest, RisesBySixTenthsOfTheGapAndFallsByAtMostOnePointTwoDecibels)
{
    BinSine sine (85, 1.0f);
    const auto column = columnAt (plot, sine.frequency());
    EXPECT_EQ (column, 212u);
    EXPECT_FLOAT_EQ (plot.left + 2.0f * (float) column, 434.0f);

    std::vector<float> rise;
    for (int i = 0; i < 40; ++i)
    {
        sine.push (ring, kSize);
        analyser.update (plot, kRate);
        rise.push_back (analyser.getColumnsDb()[column]);
    }

    // The target, read where the rise has settled.
    const float target = rise.back();
    EXPECT_NEAR (target, 0.0f, 0.5f);

    float expected = -90.0f;
    for (int i = 0; i < 3; ++i)
    {
        expected += 0.6f * (target - expected);
        EXPECT_NEAR (rise[(size_t) i], expected, 1.0e-3f);
    }

    EXPECT_NEAR (rise[0], -36.0f, 0.3f);
    EXPECT_NEAR (rise[1], -14.4f, 0.3f);
    EXPECT_NEAR (rise[2], -5.76f, 0.3f);

    // Without new samples every column sinks by 1.2 dB per call: 75 calls from 0 dB to the floor.
    int calls = 0;
    while (analyser.getColumnsDb()[column] > -90.0f && calls < 200)
    {
        const float before = analyser.getColumnsDb()[column];
        EXPECT_TRUE (analyser.update (plot, kRate));
        ++calls;
        EXPECT_NEAR (analyser.getColumnsDb()[column], std::max (before - 1.2f, -90.0f), 1.0e-4f);
    }

    EXPECT_EQ (calls, 75);
    EXPECT_FALSE (analyser.hasVisibleColumns());
    EXPECT_FALSE (analyser.update (plot, kRate));
}

TEST_F (SpectrumAnalyserTest, SilenceSettlesAtTheFloorAndStopsReportingChanges)
{
    BinSine sine (200, 0.8f);
    for (int i = 0; i < 5; ++i)
    {
        sine.push (ring, kSize);
        analyser.update (plot, kRate);
    }
    ASSERT_TRUE (analyser.hasVisibleColumns());

    for (int i = 0; i < 80; ++i)
    {
        pushConstant (ring, 0.0f, 512);
        EXPECT_TRUE (analyser.update (plot, kRate));   // fresh samples, though silent
    }

    for (float v : analyser.getColumnsDb())
        EXPECT_EQ (v, -90.0f);

    EXPECT_FALSE (analyser.hasVisibleColumns());
    EXPECT_FALSE (analyser.update (plot, kRate));
    EXPECT_FALSE (analyser.createPath (plot, false).isEmpty());   // a flat line on the bottom edge
}

TEST_F (SpectrumAnalyserTest, ACopyAcrossTheWrapOfTheWritePositionIsContinuous)
{
    // Two rings fed the same signal, one of them starting 100 samples before its counter wraps:
    // the analyses must not differ, before, across and after the wrap.
    AnalyserRing wrapping;
    wrapping.enabled = true;
    wrapping.setPosition (0xffffffffu - 99u);
    SpectrumAnalyser wrapped (&wrapping);

    juce::Random random (7);
    std::vector<float> block (512);

    for (int chunk = 0; chunk < 24; ++chunk)
    {
        for (auto& s : block)
            s = random.nextFloat() - 0.5f;

        const float* channels[] { block.data() };
        ring.push (channels, 1, (int) block.size());
        wrapping.push (channels, 1, (int) block.size());

        EXPECT_TRUE (analyser.update (plot, kRate));
        EXPECT_TRUE (wrapped.update (plot, kRate));
        ASSERT_EQ (wrapped.getColumnsDb(), analyser.getColumnsDb()) << "chunk " << chunk;
    }

    EXPECT_LT (wrapping.getWriteIndex(), 24u * 512u);
    EXPECT_TRUE (wrapped.hasVisibleColumns());
}

TEST_F (SpectrumAnalyserTest, PathsRunThroughEveryColumn)
{
    EXPECT_TRUE (analyser.createPath (plot, true).isEmpty());

    BinSine sine (85, 1.0f);
    for (int i = 0; i < 30; ++i)
    {
        sine.push (ring, kSize);
        analyser.update (plot, kRate);
    }

    const auto open = analyser.createPath (plot, false);
    const auto bounds = open.getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 10.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 790.0f);
    EXPECT_NEAR (bounds.getY(), 30.0f, 1.0f);                 // 0 dB at the plot's top
    EXPECT_FLOAT_EQ (bounds.getBottom(), 204.0f);             // -90 dB at its bottom

    const auto closed = analyser.createPath (plot, true);
    EXPECT_TRUE (closed.contains (434.0f, 120.0f));
    EXPECT_FALSE (closed.contains (200.0f, 120.0f));
}
