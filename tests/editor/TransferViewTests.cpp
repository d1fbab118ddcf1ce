// The transfer view draws the engine's own curve, scaled to the plot, and rebuilds it only when
// its arguments change.

#include "EditorFixture.h"

#include "dsp/BandSaturator.h"
#include "ui/displays/TransferView.h"

#include <cmath>

using testing_support::ControlBench;
using testing_support::PeerDriver;
using testing_support::pumpMessages;
using testing_support::pumpUntil;
using testing_support::pumpUntilStill;
using vl::ui::TransferView;

namespace
{
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
            points.push_back ({ it.x1, it.y1 });
        return points;
    }

    struct Curve
    {
        int type;
        float shape, threshold;
    };

    /** What a band applies at unity drive and level: the engine's saturator as the engine sets it. */
    BandSaturator engineBand (const Curve& c)
    {
        BandSaturator band;
        band.setPreGainDb (0.0f);
        band.setPostGainDb (0.0f);
        band.setType (c.type);
        band.setShape (c.shape);
        band.setThreshold (c.threshold);
        return band;
    }

    float inputAt (int i) { return (float) (i - 60) / 60.0f * 1.5f; }

    /** A view that counts its paints. */
    struct CountingView : TransferView
    {
        void paint (juce::Graphics& g) override
        {
            ++paints;
            TransferView::paint (g);
        }

        int paints = 0;
    };

    bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
}

TEST (TransferView, NoneDrawsTheStraightDiagonalFillingThePlot)
{
    TransferView view;
    EXPECT_EQ (view.getTitle(), "Transfer curve");

    view.setCurve (0, 3.0f, 0.5f);
    const auto points = pointsOf (view.getCurve());
    ASSERT_EQ (points.size(), 121u);

    // From (0, 60) at an input of -1.5 to (120, 4) at +1.5.
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FLOAT_EQ (points[i].x, (float) i);
        EXPECT_NEAR (points[i].y, 60.0f - 56.0f * (float) i / 120.0f, 1.0e-4f) << i;
    }
}

TEST (TransferView, ThePathIsTheEnginesCurveScaledToThePlot)
{
    const Curve curves[] {
        { 1, 0.0001f, 1.0f }, { 1, 0.0001f, 0.3f }, { 2, 1.0f, 1.0f }, { 2, 7.5f, 1.0f },
        { 3, 0.0001f, 1.0f }, { 4, 0.0001f, 1.0f }, { 5, 0.0001f, 1.0f }, { 6, 0.0001f, 1.0f },
        { 9, 0.0001f, 1.0f },
    };

    for (const auto& c : curves)
    {
        TransferView view;
        view.setCurve (c.type, c.shape, c.threshold);
        const auto points = pointsOf (view.getCurve());
        ASSERT_EQ (points.size(), 121u);

        const auto band = engineBand (c);
        float largest = 0.0f;
        for (int i = 0; i <= 120; ++i)
            largest = std::max (largest, std::abs (band.processSample (inputAt (i))));

        for (int i = 0; i <= 120; i += 5)
            EXPECT_NEAR (points[(size_t) i].y, 32.0f - band.processSample (inputAt (i)) / largest * 28.0f, 1.0e-4f)
                << "type " << c.type << " shape " << c.shape << " threshold " << c.threshold << " at " << inputAt (i);
    }

    // Two points worked by hand. Hard clip at threshold 1: 0.05 stays 0.05 against the ceiling
    // of 10^-0.9, so it lies 28 x 0.05 / 0.12589 above the middle.
    TransferView hard;
    hard.setCurve (1, 1.0f, 1.0f);
    EXPECT_NEAR (pointsOf (hard.getCurve())[62].y, 32.0f - 28.0f * 0.05f / 0.1258925f, 1.0e-3f);
    EXPECT_NEAR (pointsOf (hard.getCurve())[120].y, 4.0f, 1.0e-4f);

    // Sat 3: -0.5 gives -0.4583333 against the ceiling 0.6666667.
    TransferView cubic;
    cubic.setCurve (3, 1.0f, 1.0f);
    EXPECT_NEAR (pointsOf (cubic.getCurve())[40].y, 32.0f + 28.0f * 0.6875f, 1.0e-3f);
}

TEST (TransferView, AShapeOfZeroIsAShapeOf00001)
{
    TransferView zero, tiny, negative;
    zero.setCurve (2, 0.0f, 1.0f);
    tiny.setCurve (2, 0.0001f, 1.0f);
    negative.setCurve (2, -2.0f, 1.0f);

    EXPECT_EQ (pointsOf (zero.getCurve()), pointsOf (tiny.getCurve()));
    EXPECT_EQ (pointsOf (negative.getCurve()), pointsOf (tiny.getCurve()));

    // Nearly linear: close to the diagonal.
    EXPECT_NEAR (pointsOf (zero.getCurve())[30].y, 60.0f - 56.0f * 30.0f / 120.0f, 1.0e-3f);
}

TEST (TransferView, ACurveOfNothingIsDrawnUnscaled)
{
    // Past a shape of 15 the soft curve's scale turns to about -1e-7: a curve of next to nothing.
    const Curve flat { 2, 15.000001f, 1.0f };
    const auto band = engineBand (flat);
    float largest = 0.0f;
    for (int i = 0; i <= 120; ++i)
        largest = std::max (largest, std::abs (band.processSample (inputAt (i))));
    ASSERT_GT (largest, 0.0f);
    ASSERT_LE (largest, 0.000001f);

    TransferView view;
    view.setCurve (flat.type, flat.shape, flat.threshold);
    for (const auto& p : pointsOf (view.getCurve()))
        EXPECT_NEAR (p.y, 32.0f, 1.0e-4f);
}

TEST (TransferView, ThePathIsRebuiltOnlyWhenItsArgumentsChange)
{
    ControlBench bench (140, 90);
    auto& view = bench.place (std::make_unique<CountingView>(), { 10, 10, 108, 66 });
    PeerDriver driver (bench);
    PeerDriver::deliverWindowSystemEvents();
    ASSERT_TRUE (pumpUntil ([&] { return view.paints > 0; }));  // shown

    // Counting starts once the paints asked for earlier have landed.
    const auto paintsDuring = [&] (int type, float shape, float threshold)
    {
        EXPECT_TRUE (pumpUntilStill ([&] { return view.paints; }, 100));
        view.paints = 0;
        view.setCurve (type, shape, threshold);
        pumpMessages (100);
        return view.paints;
    };

    // A rebuilt curve's paint comes from the message loop, on a loaded machine after the while.
    const auto paintsAfter = [&] (int type, float shape, float threshold)
    {
        paintsDuring (type, shape, threshold);
        return pumpUntil ([&] { return view.paints > 0; });
    };

    EXPECT_TRUE (paintsAfter (2, 3.0f, 0.5f));
    const auto before = pointsOf (view.getCurve());

    // The same arguments, or ones within the tolerance, change nothing.
    EXPECT_EQ (paintsDuring (2, 3.0f, 0.5f), 0);
    EXPECT_EQ (paintsDuring (2, std::nextafter (3.0f, 4.0f), std::nextafter (0.5f, 0.0f)), 0);
    EXPECT_EQ (pointsOf (view.getCurve()), before);

    // Each argument on its own rebuilds it, even one the curve does not use.
    EXPECT_TRUE (paintsAfter (1, 3.0f, 0.5f));
    EXPECT_TRUE (paintsAfter (1, 3.0f, 0.25f));
    EXPECT_TRUE (paintsAfter (1, 4.0f, 0.25f));
    EXPECT_NE (pointsOf (view.getCurve()), before);
}

TEST (TransferView, DrawsTheCurveOverItsAxes)
{
    ControlBench bench (128, 86);
    auto& view = bench.place (std::make_unique<TransferView>(), { 10, 10, 108, 66 });
    view.setCurve (2, 3.0f, 1.0f);
    testing_support::savePng (testing_support::snapshot (bench, 3.0f), "transfer-view-soft.png");

    const auto image = testing_support::snapshot (view);

    // A 108 x 66 view: plot 100 x 58 from (4, 4); axes at y 33 and x 54.
    EXPECT_TRUE (near (image.getPixelAt (14, 12), vl::ui::palette::controlFill, 2));
    EXPECT_TRUE (near (image.getPixelAt (12, 33), juce::Colour (0xff2a2f37), 2)) << image.getPixelAt (12, 33).toDisplayString (true);
    EXPECT_TRUE (near (image.getPixelAt (54, 52), juce::Colour (0xff2a2f37), 2));

    // In a few columns the most saturated pixel lies on the curve.
    const auto points = pointsOf (view.getCurve());
    for (int column : { 20, 40, 54, 70, 90 })
    {
        const float plotX = ((float) column + 0.5f - 4.0f) * 120.0f / 100.0f;
        const auto& p = points[(size_t) juce::jlimit (0, 120, juce::roundToInt (plotX))];
        const float expectedY = p.y * 58.0f / 64.0f + 4.0f;

        int bestRow = -1, bestDistance = 1 << 30;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (column, y);
            const int distance = std::abs (c.getRed() - 0xe0) + std::abs (c.getGreen() - 0x60) + std::abs (c.getBlue() - 0x9e);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                bestRow = y;
            }
        }

        EXPECT_NEAR ((float) bestRow + 0.5f, expectedY, 1.5f) << "column " << column;
        EXPECT_LT (bestDistance, 60) << "column " << column;
    }
}
