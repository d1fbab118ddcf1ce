// The content copies its backdrop only where the cards leave it showing: every card covers the
// area the content leaves out with opaque pixels of its own, at every scale.

#include "EditorFixture.h"

// Two tests check the region from getOpaqueCardArea() from both sides. The first paints each card
// alone and counts the pixels inside its share of the region that are not fully opaque; the second
// probes points and neighbouring areas that must stay outside it.
TEST (ContentBackdrop, TheCardsCoverTheAreaLeftOutWithOpaquePixels)
{
    juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> lookAndFeel;
    VorlithAudioProcessor processor;
    ASSERT_TRUE (processor.presetManager->loadDefaultPreset());
    VorlithContent content (processor, [] {});

    const auto& area = content.getOpaqueCardArea();
    ASSERT_FALSE (area.isEmpty());

    for (const float scale : { 1.0f, 2.0f })
    {
        for (auto* card : std::initializer_list<juce::Component*> { &content.saturationCard, &content.filterCard, &content.masterCard,
                                                                     &content.monoCard, content.bandCards[0].get(), content.bandCards[1].get(),
                                                                     content.bandCards[2].get(), content.bandCards[3].get() })
        {
            // clipTo cuts the list in place, so each card starts from a fresh copy of the whole
            // area.
            auto covered = area;
            covered.clipTo (card->getBounds());

            // With no rectangles left, the loop below would count nothing and the card would pass
            // untested.
            ASSERT_FALSE (covered.isEmpty()) << card->getTitle();

            // The card on its own, on nothing: only what it draws itself is opaque.
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) card->getWidth() * scale),
                               juce::roundToInt ((float) card->getHeight() * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                // The true flag ignores the card's own alpha setting, so only what it paints is
                // judged.
                card->paintEntireComponent (g, true);
            }

            int seeThrough = 0;
            for (const auto& r : covered)
            {
                // The image starts at the card's corner: for a card at x 100, a rectangle at x 110
                // starts at pixel 20 at scale 2.
                const auto pixels = (r - card->getPosition()).toFloat() * scale;

                for (int y = (int) pixels.getY(); y < (int) pixels.getBottom(); ++y)
                    for (int x = (int) pixels.getX(); x < (int) pixels.getRight(); ++x)
                        seeThrough += image.getPixelAt (x, y).getAlpha() != 255 ? 1 : 0;
            }

            EXPECT_EQ (seeThrough, 0) << card->getTitle() << " at scale " << scale;
        }
    }
}

TEST (ContentBackdrop, LeavesTheCardsRoundedCornersAndEverythingElseShowing)
{
    juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> lookAndFeel;
    VorlithAudioProcessor processor;
    VorlithContent content (processor, [] {});
    const auto& area = content.getOpaqueCardArea();

    for (int band = 0; band < 4; ++band)
    {
        const auto card = content.bandCards[(size_t) band]->getBounds();
        EXPECT_FALSE (area.containsPoint (card.getTopLeft())) << band;
        // getBottomRight() lies one past the last pixel: a 100 by 50 card at the origin gives
        // (100, 50), but its last pixel is (99, 49).
        EXPECT_FALSE (area.containsPoint (card.getBottomRight() - juce::Point<int> (1, 1))) << band;
        // An empty area would pass both corner checks; the centre rules that out.
        EXPECT_TRUE (area.containsPoint (card.getCentre())) << band;
    }

    EXPECT_FALSE (area.intersects (content.frequencyDisplay.getBounds()));
    EXPECT_FALSE (area.intersects (VorlithContent::topBarArea()));
}
