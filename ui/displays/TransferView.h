#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vl::ui
{
    /** A small plot of the band curve, computed with the engine's own BandSaturator::processSample
        on an instance of its own, so the curve drawn is the curve applied.

        The curve is sampled at 121 inputs from -1.5 to +1.5 and scaled to fill the plot's height
        whatever the curve's gain. It is recomputed only when its type, shape or threshold change. */
    class TransferView : public juce::Component
    {
    public:
        TransferView();

        /** Recomputes the curve when any argument differs from the last computed one. */
        void setCurve (int type, float shape, float threshold);

        void paint (juce::Graphics&) override;

        /** The width and height of the space the curve is kept in, and its half-height. */
        static constexpr float plotWidth = 120.0f, plotHeight = 64.0f, curveHalfHeight = 28.0f;
        static constexpr int numPoints = 121;
        /** The inputs run from -inputSpan to +inputSpan. */
        static constexpr float inputSpan = 1.5f;

        /** The curve in the 120 x 64 plotting space. */
        const juce::Path& getCurve() const noexcept { return curve; }

    private:
        juce::Path curve;
        int curveType = -1;
        float curveShape = -1.0f, curveThreshold = -1.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferView)
    };
}
