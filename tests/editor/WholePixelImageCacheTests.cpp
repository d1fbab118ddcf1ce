// A card kept in an image: drawn once, then copied, drawn again only where something inside asked
// for a repaint; at scales that would put the image between pixels it draws as before.

#include "EditorFixture.h"
#include "ui/look/WholePixelImageCache.h"

using vl::ui::WholePixelImageCache;

namespace
{
    /** Counts its paints; a child that counts its own sits in its top-left corner. */
    struct CountingPanel : juce::Component
    {
        struct Child : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                ++paints;
                g.fillAll (colour);
            }

            int paints = 0;
            juce::Colour colour { 0xff3080e0 };
        };

        CountingPanel()
        {
            child.setBounds (10, 10, 20, 20);
            addAndMakeVisible (child);
            setSize (120, 80);
        }

        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.setColour (juce::Colour (0xff202830));
            g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
            g.setColour (juce::Colour (0x80e0a040));
            g.fillEllipse (50.0f, 20.0f, 40.0f, 40.0f);
        }

        int paints = 0;
        Child child;
    };

    /** The panel placed at a whole position in a window-sized parent, as the content places its cards. */
    struct CacheBench
    {
        CacheBench()
        {
            parent.setSize (200, 120);
            parent.addAndMakeVisible (panel);
            panel.setTopLeftPosition (16, 24);
            panel.setCachedComponentImage (cache = new WholePixelImageCache (panel));
        }

        juce::Image render (float scale)
        {
            return parent.createComponentSnapshot (parent.getLocalBounds(), true, scale);
        }

        juce::Component parent;
        CountingPanel panel;
        WholePixelImageCache* cache = nullptr;
    };

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}

TEST (WholePixelImageCache, DrawsOnceAndThenCopiesAtWholeScales)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        CacheBench bench;
        const auto first = bench.render (scale);
        EXPECT_EQ (bench.panel.paints, 1) << scale;
        EXPECT_EQ (bench.panel.child.paints, 1) << scale;
        EXPECT_TRUE (bench.cache->holdsValidImage());

        const auto second = bench.render (scale);
        EXPECT_EQ (bench.panel.paints, 1) << scale;
        EXPECT_EQ (bench.panel.child.paints, 1) << scale;
        EXPECT_TRUE (samePixels (first, second)) << scale;
    }
}

TEST (WholePixelImageCache, ARepaintInsideDrawsThatAreaAgain)
{
    CacheBench bench;
    bench.render (1.0f);

    bench.panel.child.colour = juce::Colour (0xffe03040);
    bench.panel.child.repaint();
    EXPECT_FALSE (bench.cache->holdsValidImage());

    const auto image = bench.render (1.0f);
    EXPECT_EQ (bench.panel.child.paints, 2);
    EXPECT_EQ (bench.panel.paints, 2);   // under the child only, clipped to it
    EXPECT_EQ (image.getPixelAt (16 + 20, 24 + 20), juce::Colour (0xffe03040));
}

TEST (WholePixelImageCache, GivesTheSamePixelsAsDrawingInPlace)
{
    CacheBench bench;
    const auto cached = bench.render (1.0f);
    bench.render (1.0f);

    // The panel drawn straight into its parent, at the origin the image was drawn at.
    bench.panel.setCachedComponentImage (nullptr);
    bench.panel.setTopLeftPosition (0, 0);
    const auto direct = bench.render (1.0f);

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (cached.getPixelAt (x + 16, y + 24), direct.getPixelAt (x, y)) << x << ", " << y;
}

TEST (WholePixelImageCache, DrawsInPlaceAndKeepsNoImageBetweenWholeScales)
{
    CacheBench bench;
    bench.render (1.0f);
    ASSERT_TRUE (bench.cache->holdsValidImage());

    const auto scaled = bench.render (1.25f);
    EXPECT_FALSE (bench.cache->holdsValidImage());
    bench.render (1.25f);
    EXPECT_EQ (bench.panel.paints, 3);

    // As the panel draws without the cache.
    bench.panel.setCachedComponentImage (nullptr);
    EXPECT_TRUE (samePixels (scaled, bench.render (1.25f)));
}
