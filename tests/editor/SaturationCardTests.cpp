// The saturation card: the controls of the chosen curve, the header's curve name, the compensation
// readout, and edits made with real clicks and keys, read back as the host sees them.

#include "TextEntrySupport.h"

#include "ui/cards/SaturationCard.h"
#include "ui/look/Drawing.h"
#include "ui/look/Typefaces.h"

#include <cmath>

using namespace testing_support;
using vl::ui::SaturationCard;
namespace palette = vl::ui::palette;

namespace
{
    constexpr const char* typeId = "Distortion Type";
    constexpr const char* shapeId = "Distortion Shape";
    constexpr const char* inputId = "Saturation Input";
    // Held as a juce::String built from UTF-8 bytes, so it can be joined to digits and compared
    // with the readout. It is not the ASCII hyphen, which the readout test refuses.
    const juce::String minusSign (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

    /** A card that counts its paints; its children are transparent, so theirs count too. */
    struct CountingCard : SaturationCard
    {
        using SaturationCard::SaturationCard;
        void paint (juce::Graphics& g) override
        {
            // Counted before the base class draws, so each paint adds one whatever the base then
            // does. The repaint test sets the count back to zero itself.
            ++paints;
            SaturationCard::paint (g);
        }
        int paints = 0;
    };

    // Puts one card on a bench without the full editor, so a test decides by calling
    // card.refresh() when a parameter change reaches the controls.
    struct SaturationCardTest : EditorFixture
    {
        SaturationCardTest()
        {
            bench.addAndMakeVisible (elsewhere);
            elsewhere.setBounds (200, 10, 40, 40);
        }

        juce::Point<float> centreOf (juce::Component& c)
        {
            // Takes the centre in the component's own coordinates and lets the driver convert it.
            // Ask for it afresh before each click, since a control may have moved or changed size.
            return driver.pointIn (c, c.getLocalBounds().toFloat().getCentre());
        }

        /** The pill of a ChoiceButtons row with this title. */
        static juce::Button& pill (vl::ui::ChoiceButtons& row, const juce::String& title)
        {
            // Matches on the title, which can differ from the curve's short name: the pill for
            // Soft is titled "Soft (atan)". A missing title records a failure without stopping the
            // test and returns the first pill, so the reference stays valid. The row therefore
            // needs at least one pill.
            for (auto& p : row.pills)
                if (p->getTitle() == title)
                    return *p;
            ADD_FAILURE() << "no pill " << title;
            return *row.pills.front();
        }

        // The order of these members matters: the card is placed through the bench and the driver
        // is built on it, so the bench has to be constructed first. The bench is larger than the
        // 188 by 172 card, which leaves room beside it.
        ControlBench bench { 260, 200 };
        CountingCard& card = bench.place (std::make_unique<CountingCard> (processor.parameters), { 0, 0, 188, 172 });
        FocusTarget elsewhere;
        PeerDriver driver { bench };
    };

    /** The soft curve's compensation in dB, worked out here from the definition: the RMS of one
        cycle of a -15 dBFS sine (64 steps) over the RMS of the same cycle after the soft curve. */
    double compensationDecibels (double shape)
    {
        // A shape of zero would make atan (a) zero and the normaliser a division by zero, so a
        // tiny slope stands in for it. The curve is then almost a straight line and the gain
        // almost exactly 1.
        const double a = shape <= 0.0 ? 0.0001 : shape;
        const double normaliser = (1.0 - a * 0.6666666666 / 10.0) / std::atan (a);
        const double amplitude = std::pow (10.0, -15.0 / 20.0);
        double before = 0.0, after = 0.0;
        // Both sums run over the same 64 points, so their ratio is the ratio of the mean squares
        // and the division by 64 cancels out.
        for (int i = 0; i < 64; ++i)
        {
            const double x = std::sin (2.0 * juce::MathConstants<double>::pi * i / 64.0) * amplitude;
            const double y = std::atan (x * a) * normaliser;
            before += x * x;
            after += y * y;
        }
        // Before over after, so a curve that makes the sine louder gives a gain below 1 and a
        // negative figure in dB. The guards keep a zero sum out of the division and a zero gain
        // out of the logarithm, with -100 dB as the floor.
        const double gain = after > 0.0 ? std::sqrt (before / after) : 1.0;
        return gain > 0.0 ? std::max (20.0 * std::log10 (gain), -100.0) : -100.0;
    }

    juce::String readoutFor (double decibels)
    {
        // Rounds to whole tenths first and takes sign and digits from that integer. For example
        // -1.43 dB becomes -14, then 14 / 10 = 1 and 14 % 10 = 4, giving 1.4 behind the minus
        // sign. Anything that rounds to zero, such as -0.04, comes out as "0.0" with no sign.
        const long tenths = std::lround (decibels * 10.0);
        if (tenths == 0)
            return "0.0";
        const auto magnitude = juce::String (std::labs (tenths) / 10) + "." + juce::String (std::labs (tenths) % 10);
        return (tenths > 0 ? "+" : minusSign) + magnitude;
    }

    /** The card face with nothing but a text drawn as the card draws its labels. */
    juce::Image faceWithText (const juce::String& text, juce::Font font, juce::Colour colour, juce::Rectangle<int> area,
                              juce::Justification justification)
    {
        // The same size as the card, so one rectangle addresses the same pixels in this image and
        // in a snapshot of the card. The compared areas hold background as well as text, so the
        // accent card arguments have to agree with what the card itself draws.
        juce::Image image (juce::Image::ARGB, 188, 172, true);
        juce::Graphics g (image);
        vl::ui::drawAccentCard (g, { 0.0f, 0.0f, 188.0f, 172.0f }, palette::saturation, 0.16f, 0.4f, 0.35f);
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, justification, false);
        return image;
    }
}

TEST_F (SaturationCardTest, EachCurveShowsItsOwnControlNameAndCaption)
{
    const juce::Rectangle<int> nameArea (100, 8, 78, 18), captionArea (122, 88, 58, 14);

    // The type number is the plain parameter value. A null caption means that no caption may be
    // drawn, which is checked further down by comparing with an empty text on the bare face.
    const struct { int type; const char* name; bool threshold, shape, input; const char* caption; } cases[] = {
        { 0, "None",  false, false, false, nullptr },
        { 1, "Hard",  true,  false, false, "Threshold" },
        { 2, "Soft",  false, true,  false, "Shape" },
        { 3, "Sat 3", false, false, true,  "Input" },
        { 4, "Sat 4", false, false, true,  "Input" },
        { 5, "Sat 5", false, false, true,  "Input" },
        { 6, "Sat 6", false, false, true,  "Input" },
    };

    // One card goes through all the cases in turn, so each step also proves that the controls of
    // the curve before it have been hidden again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        automate (typeId, (float) c.type);
        card.refresh();
        EXPECT_EQ (card.shownType, c.type);

        EXPECT_EQ (card.thresholdKnob.isVisible(), c.threshold);
        EXPECT_EQ (card.thresholdField.isVisible(), c.threshold);
        EXPECT_EQ (card.shapeKnob.isVisible(), c.shape);
        EXPECT_EQ (card.shapeField.isVisible(), c.shape);
        EXPECT_EQ (card.compensationToggle.isVisible(), c.shape);
        EXPECT_EQ (card.inputKnob.isVisible(), c.input);
        EXPECT_EQ (card.inputField.isVisible(), c.input);
        // Both rows of type buttons and the transfer view stay up for every curve, None included.
        EXPECT_TRUE (card.typeButtons.isVisible() && card.cubicButtons.isVisible() && card.transferView.isVisible());

        // The header names the curve, right-aligned in muted mono text; the caption names the field.
        const auto image = snapshot (card);
        const auto named = faceWithText (c.name, vl::ui::monoFont (10.0f), palette::textMuted, nameArea,
                                         juce::Justification::centredRight);
        // Only x from 130 to 178 is compared. The name is right-aligned to 178, so it sits in this
        // part, and whatever the header draws further left does not affect the result.
        EXPECT_TRUE (sameArea (image, named, nameArea.withTrimmedLeft (30)));

        const auto captioned = faceWithText (c.caption != nullptr ? c.caption : "", vl::ui::sansFont (11.0f), palette::controlText,
                                             captionArea, juce::Justification::centred);
        EXPECT_TRUE (sameArea (image, captioned, captionArea));
    }
}

TEST_F (SaturationCardTest, SwitchingFromSoftToHardSwapsTheControls)
{
    automate (typeId, 2.0f);
    card.refresh();
    // Without this the checks for hidden controls below could pass on a card that had never shown
    // them.
    ASSERT_TRUE (card.shapeKnob.isVisible());

    automate (typeId, 1.0f);
    card.refresh();
    EXPECT_FALSE (card.shapeKnob.isVisible());
    EXPECT_FALSE (card.shapeField.isVisible());
    EXPECT_FALSE (card.compensationToggle.isVisible());
    EXPECT_TRUE (card.thresholdKnob.isVisible());
    EXPECT_TRUE (card.thresholdField.isVisible());
}

TEST_F (SaturationCardTest, CompensationReadoutIsTheCompensationGainInDecibels)
{
    automate (typeId, 2.0f);
    edit ("Soft Compensation", 1.0f);

    // The list starts at 0.0 to take in the special case for a flat curve, then goes on to 10,
    // where the level change is largest among these values.
    for (const float shape : { 0.0f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f })
    {
        SCOPED_TRACE (shape);
        automate (shapeId, shape);
        card.refresh();

        const auto expected = readoutFor (compensationDecibels (shape));
        EXPECT_EQ (card.compensationToggle.valueText, expected);
        EXPECT_FALSE (card.compensationToggle.valueText.contains ("dB"));
        // The minus has to be the typographic one, so an ASCII hyphen fails even when the number
        // is right.
        EXPECT_FALSE (card.compensationToggle.valueText.containsChar ('-'));
    }

    // Fixed points: unity at the flattest shape, and the curve's gains of 0.848 and 0.666 at 1 and 10.
    automate (shapeId, 0.0f);
    // These expected values are literals, so they would still catch an error that the formula
    // above and the card had in common.
    card.refresh();
    EXPECT_EQ (card.compensationToggle.valueText, "0.0");
    automate (shapeId, 1.0f);
    card.refresh();
    // 20 log10 (0.848) is about -1.43, which rounds to -14 tenths.
    EXPECT_EQ (card.compensationToggle.valueText, minusSign + "1.4");
    automate (shapeId, 10.0f);
    card.refresh();
    // 20 log10 (0.666) is about -3.53, which rounds to -35 tenths.
    EXPECT_EQ (card.compensationToggle.valueText, minusSign + "3.5");
}

TEST_F (SaturationCardTest, SoftThenSixThenATypedInputAreOneGestureEach)
{
    loadBasic();
    automate (typeId, 0.0f);
    card.refresh();

    // The recorders are made after the type has been set to 0, so that change is not among the
    // gestures they count.
    ParameterRecorder typeRecorder (parameter (typeId));
    ParameterRecorder inputRecorder (parameter (inputId));

    driver.click (centreOf (pill (card.typeButtons, "Soft (atan)")));
    EXPECT_FLOAT_EQ (plain (typeId), 2.0f);
    EXPECT_EQ (text (typeId), "2");
    // One begin and one end per click: the host sees a single complete gesture. The counts add up
    // over the test, so the second click is expected to bring them to 2.
    EXPECT_EQ (typeRecorder.count ("begin"), 1);
    EXPECT_EQ (typeRecorder.count ("end"), 1);

    driver.pause();
    driver.click (centreOf (pill (card.cubicButtons, "Sat 6")));
    EXPECT_FLOAT_EQ (plain (typeId), 6.0f);
    EXPECT_EQ (text (typeId), "6");
    EXPECT_EQ (typeRecorder.count ("begin"), 2);
    EXPECT_EQ (typeRecorder.count ("end"), 2);

    // The next tick shows the input controls of the cubic curves.
    EXPECT_FALSE (card.inputField.isVisible());
    card.refresh();
    ASSERT_TRUE (card.inputField.isVisible());

    driver.pause();
    driver.click (centreOf (card.inputField));
    ASSERT_TRUE (card.inputField.isEditing());
    typeText (driver, "6");
    pressKey (driver, juce::KeyPress::returnKey);

    EXPECT_FALSE (card.inputField.isEditing());
    EXPECT_EQ (text (inputId), "+6.0 dB");
    // The recorder has been listening since before the field was opened, so clicking into it,
    // typing and pressing Return together make just one gesture.
    EXPECT_EQ (inputRecorder.count ("begin"), 1);
    EXPECT_EQ (inputRecorder.count ("end"), 1);
    // Still 2: entering an input value must not touch the type parameter.
    EXPECT_EQ (typeRecorder.count ("begin"), 2);
}

TEST_F (SaturationCardTest, ASettledCardRepaintsNothingOnATick)
{
    automate (typeId, 2.0f);
    edit ("Soft Compensation", 1.0f);
    card.refresh();
    PeerDriver::deliverWindowSystemEvents();
    // The card has to have painted once before anything is counted, or the zeros expected below
    // would also hold for a card that never paints at all.
    ASSERT_TRUE (pumpUntil ([&] { return card.paints > 0; }));  // shown

    // Counting starts once the paints asked for earlier have landed; five ticks follow the change.
    const auto paintsDuring = [&] (std::function<void()> change)
    {
        // Waits for the count to stop moving before resetting it, so a late paint from an earlier
        // step is not charged to this change.
        EXPECT_TRUE (pumpUntilStill ([&] { return card.paints; }, 150));
        card.paints = 0;
        change();
        for (int tick = 0; tick < 5; ++tick)
        {
            card.refresh();
            // Repaints are delivered by the message loop, so each tick is followed by some pumping
            // to give a requested paint the chance to land and be counted.
            pumpMessages (40);
        }
        return card.paints;
    };

    // A change's paint comes from the message loop, on a loaded machine after the ticks.
    const auto paintsAfter = [&] (std::function<void()> change)
    {
        // The returned count is dropped because it may still be zero here. The counter is not
        // reset afterwards, so a paint during the ticks and one that lands later both satisfy the
        // wait.
        paintsDuring (change);
        return pumpUntil ([&] { return card.paints > 0; });
    };

    EXPECT_EQ (paintsDuring ([] {}), 0);
    EXPECT_TRUE (paintsAfter ([&] { automate (shapeId, 4.0f); }));  // curve and readout
    // Quiet again after a change: the ticks that follow must not keep repainting a value that is
    // already shown.
    EXPECT_EQ (paintsDuring ([] {}), 0);
    EXPECT_TRUE (paintsAfter ([&] { automate (typeId, 5.0f); }));   // controls and name
    EXPECT_EQ (paintsDuring ([] {}), 0);
}

TEST_F (SaturationCardTest, TitlesAndOwnTooltips)
{
    EXPECT_EQ (card.getTitle(), "Saturation");
    EXPECT_TRUE (card.isFocusContainer());
    EXPECT_EQ (card.transferView.getTitle(), "Transfer curve");
    EXPECT_EQ (card.compensationToggle.getTitle(), "Soft level compensation");
    EXPECT_EQ (card.inputField.getTitle(), "Saturation input, dB");
    EXPECT_EQ (card.typeButtons.getTitle(), "Saturation type");
    EXPECT_EQ (card.cubicButtons.getTitle(), "Saturation type, cubic curves");

    EXPECT_EQ (card.compensationToggle.getTooltip(),
               "Level compensation for Soft: offsets the level change as Shape moves (a fixed curve, matched on a -15 dBFS sine).");
    EXPECT_EQ (card.inputField.getTooltip(),
               "Saturation input (Sat 3 to 6), dB: drives every band harder into the curve, level-matched like Drive.");

    // These take theirs from the help texts by title.
    EXPECT_TRUE (card.thresholdKnob.getTooltip().isEmpty());
    EXPECT_TRUE (card.shapeField.getTooltip().isEmpty());
}
