/*
 * Keeps a component's rendering in an image and redraws only the parts marked stale. Invalidation
 * calls shrink validArea; the next paint redraws whatever of the bounds it no longer covers, marks
 * everything valid and copies the image out. A change of scale or size replaces the image and
 * empties validArea, and a fractional scale drops the image and paints directly.
 */
#include "ui/look/WholePixelImageCache.h"

#include <cmath>

namespace vl::ui
{
    int wholePixelScale (juce::Graphics& g)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // The tolerance absorbs float error: 2.00003 gives 2, while 1.25 and 0.75 give 0.
        return scale >= 1.0f && std::abs (scale - std::round (scale)) < 1.0e-4f ? juce::roundToInt (scale) : 0;
    }

    WholePixelImageCache::WholePixelImageCache (juce::Component& c) : owner (c) {}

    void WholePixelImageCache::paint (juce::Graphics& g)
    {
        const int scale = wholePixelScale (g);

        if (scale == 0)
        {
            releaseResources();
            owner.paintEntireComponent (g, false);
            return;
        }

        const auto bounds = owner.getLocalBounds();

        if (image.isNull() || imageScale != scale || image.getWidth() != bounds.getWidth() * scale
            || image.getHeight() != bounds.getHeight() * scale)
        {
            image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                                 juce::jmax (1, bounds.getWidth() * scale), juce::jmax (1, bounds.getHeight() * scale),
                                 ! owner.isOpaque());
            imageScale = scale;
            validArea.clear();
        }

        if (! validArea.containsRectangle (bounds))
        {
            juce::Graphics imageGraphics (image);
            auto& context = imageGraphics.getInternalContext();
            context.addTransform (juce::AffineTransform::scale ((float) scale));

            // Clipping out the valid areas confines both the clearing and the repaint below to
            // stale pixels.
            for (const auto& valid : validArea)
                context.excludeClipRectangle (valid);

            if (! owner.isOpaque())
            {
                context.setFill (juce::Colours::transparentBlack);
                // True replaces pixels instead of blending; blending transparent black would leave
                // the old drawing in place.
                context.fillRect (bounds, true);
                context.setFill (juce::Colours::black);
            }

            // True ignores the component's alpha, which is applied once, when the image is copied
            // out below.
            owner.paintEntireComponent (imageGraphics, true);
            validArea = bounds;
        }

        g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
        drawWholePixelImage (g, image, scale);
    }

    bool WholePixelImageCache::invalidateAll()
    {
        validArea.clear();
        return true;
    }

    bool WholePixelImageCache::invalidate (const juce::Rectangle<int>& area)
    {
        validArea.subtract (area);
        // True tells the framework to carry on with its own repaint, which leads to the next paint
        // call.
        return true;
    }

    void WholePixelImageCache::releaseResources()
    {
        image = {};
        imageScale = 0;
        validArea.clear();
    }

    bool WholePixelImageCache::holdsValidImage() const
    {
        return image.isValid() && validArea.containsRectangle (owner.getLocalBounds());
    }
}
