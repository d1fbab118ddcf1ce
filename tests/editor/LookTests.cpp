/*
 * Checks the fonts, colours and drawing routines of the user interface by rendering into
 * off-screen images and reading single pixels back, beside plain checks of metrics and typeface
 * identity. The typeface tests draw one string through two fonts and compare the two images pixel
 * by pixel. The process-wide default look-and-feel is shared state: holding a
 * DefaultLookAndFeelScope swaps it, and releasing the last holder puts the former one back. Tests
 * that depend on that default therefore depend on which scopes are alive at that moment.
 */
#include <gtest/gtest.h>

#include "editor/ButtonClasses.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"
#include "ui/look/VorlithLookAndFeel.h"

using namespace vl::ui;

namespace
{
    juce::Image renderText (const juce::Font& font, const juce::String& text)
    {
        // The image starts cleared to transparent, which inkedPixels relies on: whatever has alpha
        // afterwards was drawn by the text.
        juce::Image image (juce::Image::ARGB, 400, 60, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
        return image;
    }

    // Walks the extent of a, so both images must have the same size; those from renderText are all
    // 400 by 60.
    bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Counts a pixel with any alpha at all, so the faint antialiased edges of glyphs are included.
    int inkedPixels (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    }
}

TEST (Typefaces, EachFamilyDrawsInItsEmbeddedFace)
{
    const struct { juce::Font font; const char* family; const char* style; } cases[] = {
        { sansFont (14.0f, FontWeight::regular), "IBM Plex Sans Cond", "Regular" },
        { sansFont (14.0f, FontWeight::medium), "IBM Plex Sans Cond", "Medium" },
        { sansFont (14.0f, FontWeight::semiBold), "IBM Plex Sans Cond", "SemiBold" },
        { monoFont (14.0f, false), "IBM Plex Mono", "Regular" },
        { monoFont (14.0f, true), "IBM Plex Mono", "Medium" },
        { logoFont (14.0f, false), "Inter", "Regular" },
        { logoFont (14.0f, true), "Inter", "Bold" },
    };

    // No DefaultLookAndFeelScope may be alive here. With one in place this font name resolves to
    // the embedded regular sans, as the next test shows, and the first case would then match the
    // fallback.
    const auto fallback = renderText (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain),
                                      "Vorlith 0123 Hz");

    for (const auto& c : cases)
    {
        auto typeface = c.font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_TRUE (typeface->getName().startsWith (c.family)) << typeface->getName() << " / " << c.family;
        // Spaces are dropped from the reported style first, so both "SemiBold" and "Semi Bold"
        // match the table.
        EXPECT_TRUE (typeface->getStyle().removeCharacters (" ").containsIgnoreCase (c.style))
            << typeface->getStyle() << " / " << c.style;
        EXPECT_FLOAT_EQ (c.font.getHeight(), 14.0f);

        // The glyphs come from that face: the text renders, and not as the system's sans-serif does.
        const auto drawn = renderText (c.font, "Vorlith 0123 Hz");
        // A blank image would also differ from the fallback, so the ink count is what proves that
        // text was drawn.
        EXPECT_GT (inkedPixels (drawn), 100);
        EXPECT_FALSE (sameImages (drawn, fallback)) << c.family << " " << c.style;
    }

    // JUCE takes this factor as a share of the font height: 0.42 at 12 px adds about 5 px after a
    // character.
    EXPECT_FLOAT_EQ (logoFont (12.0f, true).getExtraKerningFactor(), 0.42f);
}

TEST (Typefaces, DefaultSansFontsResolveToTheEmbeddedFaces)
{
    // The scope has to exist before the typefaces are looked up, since JUCE resolves them through
    // the default look-and-feel.
    juce::SharedResourcePointer<DefaultLookAndFeelScope> scope;

    const juce::Font plain (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain);
    const juce::Font bold (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::bold);

    EXPECT_EQ (plain.getTypefacePtr()->getName(), sansFont (15.0f).getTypefacePtr()->getName());
    // These compare typeface pointers, not names: the default font must share the very object that
    // sansFont uses. Plain maps to the regular weight and bold to semi-bold.
    EXPECT_EQ (plain.getTypefacePtr(), sansFont (15.0f, FontWeight::regular).getTypefacePtr());
    EXPECT_EQ (bold.getTypefacePtr(), sansFont (15.0f, FontWeight::semiBold).getTypefacePtr());

    // Text drawn in the default font with the look-and-feel in place is drawn in the embedded face.
    EXPECT_TRUE (sameImages (renderText (plain, "Options 1.50 kHz"), renderText (sansFont (15.0f), "Options 1.50 kHz")));

    // Other families are the framework's business.
    const juce::Font mono (juce::Font::getDefaultMonospacedFontName(), 15.0f, juce::Font::plain);
    EXPECT_NE (mono.getTypefacePtr(), monoFont (15.0f).getTypefacePtr());
}

TEST (LookAndFeel, SharedDefaultLivesWhileAnyHolderDoes)
{
    // Kept by reference and compared by address, to recognise the same object once the scopes are
    // gone.
    auto& frameworkDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    {
        juce::SharedResourcePointer<DefaultLookAndFeelScope> first;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->lookAndFeel);
        {
            juce::SharedResourcePointer<DefaultLookAndFeelScope> second;
            EXPECT_EQ (&second->lookAndFeel, &first->lookAndFeel);
        }
        // The inner holder has gone, which lowers the count from two to one and must leave the
        // default in place.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->lookAndFeel);
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &frameworkDefault);
}

TEST (LookAndFeel, ButtonFontsAndColours)
{
    VorlithLookAndFeel lookAndFeel;
    juce::TextButton button;
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 30).getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 20).getHeight(), 11.0f);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), palette::surface);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff9db2ff));
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 15.0f);
}

TEST (LookAndFeel, LitButtonsIgnoreHoverAndPress)
{
    // Declared before the button so that it is destroyed after it: setLookAndFeel does not take
    // ownership.
    VorlithLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 80, 30);
    button.setToggleState (true, juce::dontSendNotification);

    // Hover and press are passed straight in as flags, so no mouse events are needed. The pixel
    // read is the centre of the 80 by 30 button, away from its outline, and no label is drawn by
    // this call.
    const auto centreColour = [&] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 80, 30, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, {}, highlighted, down);
        return image.getPixelAt (40, 15);
    };

    EXPECT_EQ (centreColour (false, false), palette::buttonOn);
    EXPECT_EQ (centreColour (true, true), palette::buttonOn);

    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (centreColour (false, false), palette::surface);
    EXPECT_EQ (centreColour (false, true), palette::surface.brighter (0.25f));
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, TooltipsOpenAwayFromTheFarCorner)
{
    VorlithLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const auto layout = VorlithLookAndFeel::layoutTooltipText ("Drag to set the mix");
    // The expected box is the text size rounded up to whole pixels, plus 18 px in width and 12 px
    // in height.
    const int w = (int) std::ceil (layout.getWidth()) + 18;
    const int h = (int) std::ceil (layout.getHeight()) + 12;

    // Near the lower right the box ends 12 px left of the pointer and 8 px above it, so its right
    // edge is at 888 and its bottom at 692.
    const auto lowerRight = lookAndFeel.getTooltipBounds ("Drag to set the mix", { 900, 700 }, parent);
    EXPECT_EQ (lowerRight, juce::Rectangle<int> (900 - w - 12, 700 - h - 8, w, h));

    const auto upperLeft = lookAndFeel.getTooltipBounds ("Drag to set the mix", { 100, 100 }, parent);
    EXPECT_EQ (upperLeft, juce::Rectangle<int> (118, 118, w, h));

    // Here the pointer is 5 px above the bottom edge; the test asks just that the whole box stays
    // inside the parent.
    const auto edge = lookAndFeel.getTooltipBounds ("Drag to set the mix", { 490, 795 }, parent);
    EXPECT_TRUE (parent.contains (edge));
}

TEST (Drawing, CardRoutinesAndArcs)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // The two angles differ by 0.005, about 0.05 px of arc at radius 10, and so short an arc
        // must leave no ink.
        drawGlowArc (g, 20, 20, 10, 1.0f, 1.005f, juce::Colours::white, 3.0f, 1.0f);
    }
    EXPECT_EQ (inkedPixels (image), 0);

    // A quarter turn lands to the right of the centre, at (10 + 5, 10). Angles counted from the x
    // axis would give (10, 15) instead.
    const auto p = pointOnCircle (10.0f, 10.0f, 5.0f, juce::MathConstants<float>::halfPi);
    EXPECT_NEAR (p.x, 15.0f, 1e-5f);
    EXPECT_NEAR (p.y, 10.0f, 1e-5f);

    EXPECT_EQ (towardsWhite (juce::Colours::black, 1.0f), juce::Colours::white);
    EXPECT_FLOAT_EQ (smoothStep (0.5f), 0.5f);

    // A narrow card has no highlight line: its top row stays the outline's colour only.
    juce::Image narrow (juce::Image::ARGB, 14, 40, true, juce::SoftwareImageType());
    juce::Image wide (juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g1 (narrow);
        drawCardPanel (g1, { 0.0f, 0.0f, 14.0f, 40.0f });
        juce::Graphics g2 (wide);
        drawCardPanel (g2, { 0.0f, 0.0f, 60.0f, 40.0f });
    }
    // Each card is compared with itself, row 1 against row 3 in its middle column, so the test
    // does not depend on the exact fill colour.
    EXPECT_GT (wide.getPixelAt (30, 1).getBrightness(), wide.getPixelAt (30, 3).getBrightness());
    EXPECT_NEAR (narrow.getPixelAt (7, 1).getBrightness(), narrow.getPixelAt (7, 3).getBrightness(), 0.02f);
}

TEST (Buttons, IconButtonsFadeWhenDisabledAndNeverTakeKeys)
{
    VorlithLookAndFeel lookAndFeel;
    IconButton undo (IconButton::undo);
    undo.setLookAndFeel (&lookAndFeel);
    undo.setBounds (0, 0, 30, 32);
    undo.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    // With an opaque background the snapshot's alpha would be full whether or not the icon had
    // faded.
    undo.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

    // The top of the arch, in the middle column, away from the arrowhead.
    const auto archAlpha = [&]
    {
        // At scale 1 image pixels match component coordinates. Taking the strongest alpha over
        // rows 6 to 15 finds the stroke without fixing its exact row.
        auto image = undo.createComponentSnapshot (undo.getLocalBounds(), true, 1.0f);
        int best = 0;
        for (int y = 6; y < 16; ++y)
            best = std::max (best, (int) image.getPixelAt (15, y).getAlpha());
        return best;
    };

    const int enabled = archAlpha();
    undo.setEnabled (false);
    const int disabled = archAlpha();
    // A strong enabled reading keeps the ratio meaningful: from 255, a disabled value of about 82
    // to 96 passes.
    EXPECT_GT (enabled, 200);
    EXPECT_NEAR ((float) disabled / (float) enabled, 0.35f, 0.03f);

    EXPECT_FALSE (undo.getWantsKeyboardFocus());
    // Returning false leaves Ctrl+Z unconsumed, so JUCE can offer it to the parent components.
    EXPECT_FALSE (undo.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    undo.setLookAndFeel (nullptr);
}
