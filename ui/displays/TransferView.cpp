#include "ui/displays/TransferView.h"

#include "dsp/BandSaturator.h"
#include "ui/controls/ApproximatelyEqual.h"
#include "ui/look/Palette.h"

#include <array>
#include <cmath>

namespace vl::ui
{
    namespace
    {
        const juce::Colour axisColour { 0xff2a2f37 };
    }

    TransferView::TransferView()
    {
        setTitle ("Transfer curve");
        setInterceptsMouseClicks (false, true);
    }

    void TransferView::setCurve (int type, float shape, float threshold)
    {
        if (type == curveType && approximatelyEqual (shape, curveShape) && approximatelyEqual (threshold, curveThreshold))
            return;

        curveType = type;
        curveShape = shape;
        curveThreshold = threshold;

        // Set up as the engine sets up a band, at unity drive and level; the setters apply the
        // engine's own limits (a shape at or below 0 is 0.0001, a threshold at least 1e-6).
        BandSaturator saturator;
        saturator.setPreGainDb (0.0f);
        saturator.setPostGainDb (0.0f);
        saturator.bypassed = false;
        saturator.setType (type);
        saturator.setShape (shape);
        saturator.setThreshold (threshold);

        std::array<float, (size_t) numPoints> outputs {};
        float largest = 0.0f;
        const int middle = (numPoints - 1) / 2;

        for (int i = 0; i < numPoints; ++i)
        {
            const float x = (float) (i - middle) / (float) middle * inputSpan;
            outputs[(size_t) i] = saturator.processSample (x);
            largest = juce::jmax (largest, std::abs (outputs[(size_t) i]));
        }

        // Fill the plot's height whatever the curve's gain; a curve of nothing stays flat.
        const float scale = largest > 0.000001f ? 1.0f / largest : 1.0f;
        const float centre = plotHeight / 2.0f;

        curve.clear();
        curve.startNewSubPath (0.0f, centre - scale * outputs[0] * curveHalfHeight);
        for (int i = 1; i < numPoints; ++i)
            curve.lineTo ((float) i, centre - scale * outputs[(size_t) i] * curveHalfHeight);

        repaint();
    }

    void TransferView::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();

        const juce::Rectangle<float> face (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0));
        g.setColour (palette::controlFill);
        g.fillRoundedRectangle (face, 8.0f);
        g.setColour (palette::track);
        g.drawRoundedRectangle (face, 8.0f, 1.0f);

        const int pw = juce::jmax (w - 8, 0), ph = juce::jmax (h - 8, 0);

        g.setColour (axisColour);
        if (pw > 0)
            g.fillRect (4, juce::roundToInt ((float) ph / 2.0f + 4.0f), pw, 1);
        if (ph > 0)
            g.fillRect (juce::roundToInt ((float) pw / 2.0f + 4.0f), 4, 1, ph);

        // The stroke widths are in pixels: the transform maps the points, not the pen.
        const auto toView = juce::AffineTransform::scale ((float) pw / plotWidth, (float) ph / plotHeight).translated (4.0f, 4.0f);

        g.setColour (palette::saturation.withAlpha ((juce::uint8) 0x40));
        g.strokePath (curve, juce::PathStrokeType (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), toView);
        g.setColour (palette::saturation);
        g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), toView);
    }
}
