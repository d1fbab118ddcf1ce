/*
 * Tests the effect rows on the band cards: a row has a main and a second page of controls, flipped
 * by a click on the centre of its route fan. The tests set parameters, tick, and then check the
 * flags and colours the row has derived from them, as well as rendered pixels. Hovering over a
 * control fills the card's readout, which is where labels, routes and warnings are read back.
 * Bands and effects are indexed from 0, with crush at 0, chorus at 1 and reverb at 2, while
 * parameter names count bands from 1.
 */
#include <gtest/gtest.h>

#include "BandCardTestSupport.h"
#include "ui/look/Typefaces.h"
#include "ui/look/Palette.h"

using namespace vl::ui;
using testing_support::ParameterRecorder;

namespace
{
    // The grey expected on the knobs of an effect that is switched off. It differs from the dimmed
    // effect colour, which marks an effect that is on but has its mix at zero.
    const juce::Colour offKnob { 0xff606874 };

    struct FxRowTest : testing_support::BandCardFixture
    {
        FxRow& row (int band, int fx) { return card (band).row (fx); }

        void show (int fx) { content().setShownBandEffect (fx); }

        /** A click on the route fan's centre, as a user flips the page. */
        void clickCentre (FxRow& r)
        {
            click (at (r.routeFan, centre (r.routeFan)));
        }

        static juce::Point<float> centre (const juce::Component& c) { return c.getLocalBounds().toFloat().getCentre(); }

        /** A point on one of the fan's S segments. */
        static juce::Point<float> spreadSegment (const RouteFan& fan)
        {
            // The fan is drawn on a grid of 35 units across its shorter side, so the point scales
            // with it: at 70 px a unit is 2 px and the point lies 25.5 px left of the centre.
            const float u = (float) std::min (fan.getWidth(), fan.getHeight()) / 35.0f;
            return centre (fan) - juce::Point<float> (12.75f * u, 0.0f);
        }

        // Main page first, then the second page, so indices into the result follow that order.
        // isVisible is the knob's own flag and does not depend on whether the row itself is on
        // screen.
        std::vector<const Knob*> visibleKnobs (const FxRow& r)
        {
            std::vector<const Knob*> knobs;
            for (auto* page : { &r.mainKnobs, &r.moreKnobs })
                for (auto& k : *page)
                    if (k->isVisible())
                        knobs.push_back (k.get());
            return knobs;
        }

        /** The reddest pixel (red minus blue) inside an area of an image. */
        static juce::Colour reddest (const juce::Image& image, juce::Rectangle<int> area)
        {
            juce::Colour best;
            // Below the lowest possible score of -255, so the first pixel is taken in any case,
            // even a pure blue one.
            int bestScore = -256;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    if (c.getRed() - c.getBlue() > bestScore)
                    {
                        bestScore = c.getRed() - c.getBlue();
                        best = c;
                    }
                }
            return best;
        }

        // Brightness here is the strongest channel, so coloured text counts as fully as white. An
        // empty area gives 0.
        static float brightest (const juce::Image& image, juce::Rectangle<int> area)
        {
            float best = 0.0f;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    best = std::max (best, image.getPixelAt (x, y).getBrightness());
            return best;
        }

        /** A pixel of a knob's value arc at 9 o'clock, which every value from the middle up covers. */
        static juce::Colour arcPixel (Knob& knob) { return testing_support::snapshot (knob).getPixelAt (1, 14); }
    };
}

//==============================================================================
TEST_F (FxRowTest, EveryKnobShowsItsValueInTheReadout)
{
    // place is the knob's index within its page, and more chooses the page. The strings are the
    // knob's title, the readout's label and the formatted value.
    struct Case
    {
        int fx;
        bool more;
        int place;
        const char* id;
        const char* title;
        const char* readoutLabel;
        const char* valueText;
    };

    // Values of a new instance.
    const Case cases[] {
        { 0, false, 0, "Crush Bits 2", "Band 2 resolution", "Resolution", "24.0 bit" },
        { 0, false, 1, "Crush Downsample 2", "Band 2 downsample", "Downsample", "20x" },
        { 0, false, 2, "Crush Drive 2", "Band 2 crush drive", "Crush Drive", "0.0 dB" },
        { 0, false, 3, "Crush Mix 2", "Band 2 crush mix", "Crush Mix", "0 %" },
        { 1, false, 0, "Chorus Rate 2", "Band 2 chorus rate", "Chorus Rate", "0.80 Hz" },
        { 1, false, 1, "Chorus Depth 2", "Band 2 depth", "Depth", "40 %" },
        { 1, false, 2, "Chorus Delay 2", "Band 2 delay", "Delay", "12.0 ms" },
        { 1, false, 3, "Chorus Mix 2", "Band 2 chorus mix", "Chorus Mix", "0 %" },
        { 1, true, 0, "Chorus Feedback 2", "Band 2 feedback", "Feedback", "0 %" },
        { 1, true, 1, "Chorus Voices 2", "Band 2 voices", "Voices", "2" },
        { 2, false, 0, "Reverb Size 2", "Band 2 reverb size", "Reverb Size", "50 %" },
        { 2, false, 1, "Reverb Length 2", "Band 2 length", "Length", "2.00 s" },
        { 2, false, 2, "Reverb Width 2", "Band 2 reverb width", "Reverb Width", "50 %" },
        { 2, false, 3, "Reverb Mix 2", "Band 2 reverb mix", "Reverb Mix", "0 %" },
        { 2, true, 0, "Reverb Low-pass 2", "Band 2 reverb low-pass", "Reverb Low-pass", "9.00 kHz" },
        { 2, true, 1, "Reverb High-pass 2", "Band 2 reverb high-pass", "Reverb High-pass", "100 Hz" },
        { 2, true, 2, "Reverb Pre-delay 2", "Band 2 pre-delay", "Pre-delay", "10.0 ms" },
        { 2, true, 3, "Reverb Damping 2", "Band 2 damping", "Damping", "50 %" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        show (c.fx);
        auto& r = row (1, c.fx);
        // A row remembers its page, so it is clicked only when the wrong one is up; an
        // unconditional click would flip back on the second case of a page.
        if (r.isShowingMore() != c.more)
            clickCentre (r);

        auto& knob = *(c.more ? r.moreKnobs : r.mainKnobs)[(size_t) c.place];
        // isShowing also asks for visible parents, so this fails if the wrong effect or page is
        // up, before the hover below could hit something else.
        ASSERT_TRUE (knob.isShowing());
        EXPECT_EQ (knob.getTitle(), c.title);
        EXPECT_FALSE (knob.getTooltip().isEmpty());

        hover (knob, centre (knob));
        const auto& item = shownItem (1);
        EXPECT_EQ (item.label, c.readoutLabel);
        ASSERT_NE (item.parameter, nullptr);
        // Compares addresses, which proves that the knob is tied to this band's parameter and not
        // to one with an equal value.
        EXPECT_EQ (item.parameter, &parameter (c.id));
        EXPECT_EQ (item.format.toText (plain (c.id)), c.valueText);
    }
}

TEST_F (FxRowTest, ChorusMorePageShowsFeedbackAndVoicesOnly)
{
    // Only the row of the shown effect can be hovered and clicked, so the effect is brought up
    // first.
    show (1);
    auto& r = row (0, 1);
    EXPECT_EQ (r.getTitle(), "Band 1 Chorus");
    EXPECT_EQ (r.routeFan.getTitle(), "Band 1 chorus routing, on / off");

    hover (r.routeFan, centre (r.routeFan));
    EXPECT_EQ (shownItem (0).label, "Chorus");
    // The fan's centre tells where a click will lead, not which page is up, so the text turns to
    // "main controls" after the flip.
    EXPECT_EQ (shownItem (0).text, "more controls");

    clickCentre (r);
    EXPECT_TRUE (r.isShowingMore());
    EXPECT_TRUE (r.routeFan.secondPage);

    const auto knobs = visibleKnobs (r);
    ASSERT_EQ (knobs.size(), 2u);
    EXPECT_EQ (knobs[0]->getTitle(), "Band 1 feedback");
    EXPECT_EQ (knobs[1]->getTitle(), "Band 1 voices");
    // Centred vertically at the two edges.
    EXPECT_EQ (knobs[0]->getBounds(), juce::Rectangle<int> (4, 23, 28, 28));
    EXPECT_EQ (knobs[1]->getBounds(), juce::Rectangle<int> (149, 23, 28, 28));

    // The pointer has not moved since the click; the tick alone renews the readout's text.
    tick();
    EXPECT_EQ (shownItem (0).text, "main controls");

    const auto image = testing_support::snapshot (r);
    testing_support::savePng (image, "fx-row-chorus-more.png");
    // FB right of its knob, VOX left of its knob; nothing where the main page's top labels stood.
    EXPECT_GT (brightest (image, { 35, 23, 23, 28 }), 0.5f);
    EXPECT_GT (brightest (image, { 122, 23, 24, 28 }), 0.5f);
    EXPECT_LT (brightest (image, { 35, 6, 23, 12 }), 0.3f);

    // Another effect shown and back: the page stays.
    show (0);
    show (1);
    EXPECT_TRUE (r.isShowingMore());

    clickCentre (r);
    EXPECT_FALSE (r.isShowingMore());
    EXPECT_EQ (visibleKnobs (r).size(), 4u);
}

TEST_F (FxRowTest, CrushMorePageShowsTheTwoSelectorsUnderTheirLabels)
{
    // Relies on crush being the effect a card shows at the start, as no other one is chosen first.
    auto& r = row (0, 0);
    // Asserted and not just expected, because the pointers are dereferenced from here on.
    ASSERT_NE (r.modeSelector, nullptr);
    ASSERT_NE (r.stepsSelector, nullptr);
    EXPECT_FALSE (r.modeSelector->isVisible());

    clickCentre (r);
    EXPECT_TRUE (visibleKnobs (r).empty());
    EXPECT_TRUE (r.modeSelector->isVisible());
    EXPECT_TRUE (r.stepsSelector->isVisible());
    EXPECT_TRUE (r.modeSelector->isVertical());
    EXPECT_EQ (r.modeSelector->getBounds(), juce::Rectangle<int> (4, 29, 52, 28));
    EXPECT_EQ (r.stepsSelector->getBounds(), juce::Rectangle<int> (125, 29, 52, 28));
    EXPECT_EQ (r.modeSelector->labels, (juce::StringArray { "SMOOTH", "RAW" }));
    EXPECT_EQ (r.stepsSelector->labels, (juce::StringArray { "FIXED", "FOLLOW" }));
    EXPECT_EQ (r.modeSelector->getTitle(), "Band 1 crush downsampling mode");
    EXPECT_EQ (r.stepsSelector->getTitle(), "Band 1 crush steps");

    const auto image = testing_support::snapshot (r);
    testing_support::savePng (image, "fx-row-crush-more.png");
    // "DOWN" and "STEPS" above the selectors.
    EXPECT_GT (brightest (image, { 4, 17, 52, 11 }), 0.5f);
    EXPECT_GT (brightest (image, { 125, 17, 52, 11 }), 0.5f);

    // The selectors describe themselves to the readout, and a click on one is one gesture.
    hover (*r.stepsSelector, { 26.0f, 7.0f });
    EXPECT_EQ (shownItem (0).label, "Steps");
    EXPECT_EQ (shownItem (0).format.toText (plain ("Crush Steps 1")), "Fixed");

    ParameterRecorder mode (parameter ("Crush Downsample Mode 1"));
    click (at (*r.modeSelector, { 26.0f, 21.0f }));
    // The exact sequence matters: a host needs the value between one begin and one end to record
    // the click as a single change.
    EXPECT_EQ (mode.events, (std::vector<std::string> { "begin", "value", "end" }));
    tick();
    EXPECT_EQ (shownItem (0).label, "Downsampling");
    EXPECT_EQ (shownItem (0).format.toText (plain ("Crush Downsample Mode 1")), "Raw");
}

TEST_F (FxRowTest, AMixAtZeroDimsTheKnobsAndMarksTheMixLabel)
{
    show (2);
    auto& r = row (1, 2);
    // Where the row draws the label of its mix knob, in the row's own coordinates.
    const juce::Rectangle<int> mixLabel { 122, 41, 24, 28 };
    auto& size = *r.mainKnobs[0];

    // A new instance has a mix of 0, so it is raised first to get a normal state to compare with.
    automate ("Reverb Mix 2", 0.5f);
    tick();
    EXPECT_TRUE (r.isActive());
    EXPECT_FALSE (r.isMixAtZero());
    EXPECT_PIXEL (testing_support::snapshot (size), 1, 14, palette::reverb);
    const auto plainLabel = reddest (testing_support::snapshot (r), mixLabel);
    // A label in its normal colour is nearly neutral, with red and blue close together. The marked
    // one must differ by more than 120.
    EXPECT_LT (plainLabel.getRed() - plainLabel.getBlue(), 30);

    automate ("Reverb Mix 2", 0.0f);
    EXPECT_FALSE (r.isMixAtZero()) << "follows on the next tick";
    tick();
    EXPECT_TRUE (r.isMixAtZero());
    // Two separate states: dimmed says that the effect is on but cannot be heard, inactive that it
    // is switched off. Zero mix may set only the first.
    EXPECT_TRUE (r.routeFan.dimmed);
    EXPECT_FALSE (r.routeFan.inactive);
    // Covers the hidden page too, so that a flip does not bring up knobs in the old colour.
    for (auto* page : { &r.mainKnobs, &r.moreKnobs })
        for (auto& knob : *page)
            EXPECT_EQ (knob->colour, RouteFan::dimColour (palette::reverb)) << knob->getTitle();

    const auto image = testing_support::snapshot (r);
    testing_support::savePng (image, "fx-row-reverb-mix-at-zero.png");
    const auto mark = reddest (image, mixLabel);
    EXPECT_GT (mark.getRed() - mark.getBlue(), 120);
    // The hue is compared with a tolerance because antialiasing blends the letters with the
    // background.
    EXPECT_NEAR (mark.getHue(), palette::pre.getHue(), 0.03f);
    EXPECT_PIXEL (testing_support::snapshot (size), 1, 14, RouteFan::dimColour (palette::reverb));

    // The amount counts as much as the band's mix.
    automate ("Reverb Mix 2", 0.5f);
    automate ("Reverb Amount", 0.0f);
    tick();
    EXPECT_TRUE (r.isMixAtZero());

    automate ("Reverb Amount", 1.0f);
    tick();
    EXPECT_FALSE (r.isMixAtZero());
    EXPECT_PIXEL (testing_support::snapshot (size), 1, 14, palette::reverb);
}

TEST_F (FxRowTest, CrushAllOnOffGreysEveryCrushKnobWhateverTheBandSays)
{
    // Sets up three different bands: band 1 is on with an audible mix, band 2 is on with its mix
    // still at 0, and band 3 is off by its own switch.
    automate ("Crush Mix 1", 0.5f);
    automate ("Crush On 3", 0.0f);
    tick();
    EXPECT_PIXEL (testing_support::snapshot (*row (0, 0).mainKnobs[0]), 1, 14, palette::crush);

    automate ("Crush All On", 0.0f);
    tick();

    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE (band + 1);
        auto& r = row (band, 0);
        EXPECT_FALSE (r.isActive());
        EXPECT_TRUE (r.routeFan.inactive);
        EXPECT_TRUE (r.modeSelector->dimmed);
        EXPECT_TRUE (r.stepsSelector->dimmed);
        for (auto& knob : r.mainKnobs)
            EXPECT_EQ (knob->colour, offKnob) << knob->getTitle();
        // The band's own switch takes precedence: band 3 reports plain off, while the others
        // report that the master turned them off. This lets the tab tell the two causes apart.
        EXPECT_EQ (card (band).tabs.status[0], band == 2 ? FxTabs::statusOff : FxTabs::statusOffOnMaster);

        // The other effects are untouched.
        EXPECT_TRUE (row (band, 1).isActive());
    }

    EXPECT_PIXEL (testing_support::snapshot (*row (0, 0).mainKnobs[0]), 1, 14, offKnob);
    testing_support::savePng (testing_support::snapshot (row (0, 0)), "fx-row-crush-all-off.png");

    automate ("Crush All On", 1.0f);
    tick();
    // With the master back on, each band returns to its own state: full colour, dimmed for the
    // zero mix, and grey for the band that is off itself. The master switch has not overwritten
    // the band settings.
    EXPECT_EQ (row (0, 0).mainKnobs[0]->colour, palette::crush);
    EXPECT_EQ (row (1, 0).mainKnobs[0]->colour, RouteFan::dimColour (palette::crush));
    EXPECT_EQ (row (2, 0).mainKnobs[0]->colour, offKnob);
    EXPECT_FALSE (row (0, 0).modeSelector->dimmed);
}

namespace
{
    /** The readout, rendered at 100 %, draws the text on its value line unsqueezed and uncut: the
        bright text there spans the text's own width in the readout's font. */
    void expectDrawnWhole (vl::ui::BandReadout& readout, const juce::String& text)
    {
        const auto image = testing_support::snapshot (readout);
        testing_support::savePng (image, "readout-" + text.replaceCharacter (' ', '-') + ".png");
        // Ends this helper only; the calling test goes on with its next case.
        ASSERT_GE (readout.getHeight() - 1, 34) << "a tall readout";

        // Start values that any bright pixel replaces. If none is found, right - left + 1 becomes
        // minus the image width, which fails the comparison below.
        int left = image.getWidth(), right = -1;
        // Skips the upper 40 % of the readout, which lies above the value line, and 2 px at the
        // other edges. For a height of 35 the scan starts at row 14.
        for (int y = (int) std::ceil (0.4f * (float) (readout.getHeight() - 1)); y < image.getHeight() - 2; ++y)
            for (int x = 2; x < image.getWidth() - 2; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                }

        // The natural width in the readout's font. Squeezed or cut text would span clearly less
        // than this, and the 3 px allow for side bearings and soft edges.
        const float width = vl::ui::monoFont (12.5f, true).getStringWidthFloat (text);
        EXPECT_NEAR ((float) (right - left + 1), width, 3.0f) << "drawn from x " << left << " to " << right;
    }
}

TEST_F (FxRowTest, ARouteOntoASpreadTheBandDoesNotHaveIsMarked)
{
    auto& r = row (0, 0);

    struct Case
    {
        float position, target, spread, spreadAmount;
        bool warning;
        const char* route;
    };

    // The mark needs all of these at once: position 1, a target that includes the spread (1 or 2),
    // and either the band's spread or the overall amount at zero. The last row has target 1
    // without spread but position 0, where the target does not apply.
    const Case cases[] {
        { 1, 1, 0.0f, 1.0f, true, "spread only" },
        { 1, 1, 0.5f, 1.0f, false, "spread only" },
        { 1, 1, 0.5f, 0.0f, true, "spread only" },
        { 1, 2, 0.0f, 1.0f, true, "band + spread" },
        { 1, 0, 0.0f, 1.0f, false, "band" },
        { 0, 1, 0.0f, 1.0f, false, "before sat" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.route + juce::String (c.warning ? " with the mark" : ""));
        automate ("Crush Position 1", c.position);
        automate ("Crush Target 1", c.target);
        automate ("Spread 1", c.spread);
        automate ("Spread Amount", c.spreadAmount);
        // The warning is worked out on the tick, so all four values are set before it and judged
        // together.
        tick();
        EXPECT_EQ (r.routeFan.spreadWarning, c.warning);

        hover (r.routeFan, spreadSegment (r.routeFan));
        EXPECT_EQ (shownItem (0).label, "Crush route");
        // The warning in place of the route while it applies: the readout has room for it whole.
        EXPECT_EQ (shownItem (0).text, c.warning ? juce::String ("no spread") : juce::String (c.route));
        // A route is plain text put together from several settings, so the readout has no single
        // parameter to format.
        EXPECT_EQ (shownItem (0).parameter, nullptr);

        if (c.warning)
            expectDrawnWhole (card (0).readout, "no spread");
        // Takes the pointer off the fan, so the next case begins with a fresh hover and not with
        // the readout left over from this one.
        hoverNowhere();
    }
}
