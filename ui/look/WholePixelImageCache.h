#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vl::ui
{
    /** The number of device pixels per component unit when it is whole (1 at 100 %, 2 at 200 %),
        else 0: at a whole scale, whole component positions land on whole device pixels. */
    int wholePixelScale (juce::Graphics& g);

    /** Draws an image made at a whole pixel scale back at the context's origin, pixel for pixel. */
    inline void drawWholePixelImage (juce::Graphics& g, const juce::Image& image, int scale)
    {
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) scale));
    }

    /** The component's drawing, its children's included, kept in an image and drawn from it until
        something inside asks for a repaint; then only the areas asked for are drawn again. A full
        repaint of the window around a settled component then costs a copy.

        The image is used only at whole-number pixel scales, where each of its pixels is the one the
        drawing would have made in place; at other scales (75 %, 125 %) it would be drawn half a pixel
        off and blurred, so there the component draws as usual and no image is kept.

        Install with `component.setCachedComponentImage (new WholePixelImageCache (component))`;
        the component owns it. */
    class WholePixelImageCache : public juce::CachedComponentImage
    {
    public:
        explicit WholePixelImageCache (juce::Component& owner);

        void paint (juce::Graphics&) override;
        bool invalidateAll() override;
        bool invalidate (const juce::Rectangle<int>& area) override;
        void releaseResources() override;

        /** True while an image is kept and fully drawn. */
        bool holdsValidImage() const;

    private:
        juce::Component& owner;
        juce::Image image;
        int imageScale = 0;
        juce::RectangleList<int> validArea;

        JUCE_DECLARE_NON_COPYABLE (WholePixelImageCache)
    };
}
