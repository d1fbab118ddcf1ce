/*
 * Drives frequency fields with mouse and key events sent through a window peer, then checks the
 * parameter's value, the begin, value and end events it reported, and the painted pixels. The
 * fixture lays the field on a bench and gives it a constraint that reads the neighbouring splits
 * from the parameters, so automating a neighbour moves the field's limits. Table-driven cases set
 * the start value before they create their recorder, which keeps the setup out of the recorded
 * events. Pauses separate clicks that would otherwise join into a double-click, which resets the
 * value.
 */
#include "TextEntrySupport.h"

#include "ui/controls/FreqField.h"
#include "ui/controls/ValueFormat.h"
#include "ui/look/Typefaces.h"

using namespace testing_support;
using vl::ui::FreqField;

namespace
{
    constexpr const char* split3 = "Freq 3";

    struct FreqFieldTest : EditorFixture
    {
        FreqFieldTest()
        {
            bench.addAndMakeVisible (elsewhere);
            elsewhere.setBounds (320, 20, 60, 30);
        }

        /** A tag on "Freq 3" kept between its neighbours, as the crossover row builds it. */
        FreqField& placeTag (juce::Rectangle<int> bounds = { 100, 40, 60, 17 })
        {
            auto& field = bench.place (std::make_unique<FreqField> (parameter (split3), "Crossover 2 (bands 2 and 3)",
                                                                    juce::Justification::centred),
                                       bounds);
            field.tagStyle = true;
            field.leftMark = vl::ui::palette::bandColours[1];
            field.rightMark = vl::ui::palette::bandColours[2];
            // The splits are read afresh on each call, so a limit follows a neighbour moved after
            // the field was built. Index 2 is "Freq 3" counted from zero; with "Freq 4" at 5000 Hz
            // the upper limit is 5000 x 0.71 = 3550 Hz.
            field.constraint = [this] (float hz)
            {
                std::array<float, 5> splits;
                for (int i = 0; i < 5; ++i)
                    splits[(size_t) i] = plain ("Freq " + juce::String (i + 1));
                return vl::ui::clampSplitFrequency (splits, 2, hz);
            };
            return field;
        }

        juce::Point<float> centreOf (juce::Component& c) { return driver.pointIn (c, c.getLocalBounds().getCentre().toFloat()); }

        // Sends the movement in four equal steps, so an offset of -80 passes through -20, -40 and
        // -60 first. The modifiers stay held until after the release, and the pause keeps the
        // press from counting as the second click of an earlier one.
        void dragBy (juce::Point<float> start, juce::Point<float> offset, juce::ModifierKeys mods = {})
        {
            HeldModifiers held (mods);
            driver.pause();
            driver.press (start, mods);
            for (int step = 1; step <= 4; ++step)
                driver.drag (start + offset * ((float) step / 4.0f), mods);
            driver.release (start + offset, mods);
        }

        // The driver is built from the bench, so the bench has to be declared before it;
        // destruction then runs the other way round.
        ControlBench bench { 400, 120 };
        FocusTarget elsewhere;
        PeerDriver driver { bench };
    };
}

TEST_F (FreqFieldTest, DragsMoveByOctavesOfEightyPixelsAndShiftIsFiveTimesFiner)
{
    auto& field = placeTag();
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // Right and up raise the frequency: the factor is 2 to the power of (right + up) / 80, with
    // the distance divided by five under Shift. So 400 pixels with Shift count as 80, one octave,
    // and 200 without it would give about 5657 Hz if the neighbour did not stop it.
    const struct { juce::Point<float> offset; juce::ModifierKeys mods; float expected; } cases[] = {
        { { 0, -80 },   {},    2000.0f },
        { { 80, 0 },    {},    2000.0f },
        { { 0, 80 },    {},    500.0f },
        { { -80, 0 },   {},    500.0f },
        { { 40, 40 },   {},    1000.0f },  // right and down cancel
        { { 0, -400 },  shift, 2000.0f },
        { { 0, -80 },   shift, 1149.0f },  // 2^(1/5), to the parameter's step
        { { 0, -200 },  {},    3550.0f },  // held below "Freq 4" x 0.71
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.offset.x) + ", " + juce::String (c.offset.y));
        automate (split3, 1000.0f);
        ParameterRecorder recorder (parameter (split3));

        dragBy (centreOf (field), c.offset, c.mods);

        EXPECT_NEAR (plain (split3), c.expected, 0.05f);
        // Four drag steps must still form a single gesture, even where the movement cancels out
        // and the value ends where it began.
        EXPECT_EQ (recorder.count ("begin"), 1);
        EXPECT_EQ (recorder.count ("end"), 1);
        EXPECT_EQ (recorder.events.front(), "begin");
        EXPECT_EQ (recorder.events.back(), "end");
        EXPECT_FALSE (field.isEditing());
        EXPECT_FALSE (field.isDragging());
    }
}

TEST_F (FreqFieldTest, APressWithinThreePixelsOpensTheEditorAndWritesNothing)
{
    auto& field = placeTag();
    ParameterRecorder recorder (parameter (split3));
    const auto start = centreOf (field);

    // The press alone decides nothing: only the distance moved tells a click from a drag, so a
    // hand that shakes a little still opens the editor and starts no gesture.
    driver.press (start);
    driver.drag (start + juce::Point<float> (2, -2));  // 2.8 pixels away
    driver.release (start + juce::Point<float> (2, -2));

    EXPECT_TRUE (field.isEditing());
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (field.getEditor()->getBounds(), field.getLocalBounds());
    EXPECT_EQ (field.getEditor()->getText(), "1.00k");
    // All five characters of "1.00k" are selected, so the first key typed replaces the old text.
    EXPECT_EQ (field.getEditor()->getHighlightedRegion(), juce::Range<int> (0, 5));
}

TEST_F (FreqFieldTest, ArrowKeysStepByThreePercentOrHalfAPercentWithShift)
{
    auto& field = placeTag();
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // Down and left divide by the factor that up and right multiply by: 1000 / 1.03 is 970.9,
    // stored as 971, where taking off three percent would give 970. The last case would reach 3646
    // Hz but stops at the limit.
    const struct { float start; int key; juce::ModifierKeys mods; float expected; } cases[] = {
        { 1000.0f, juce::KeyPress::upKey,    {},    1030.0f },
        { 1000.0f, juce::KeyPress::rightKey, {},    1030.0f },
        { 1001.0f, juce::KeyPress::upKey,    {},    1031.0f },  // 1031.03 to the parameter's step
        { 1000.0f, juce::KeyPress::leftKey,  {},    971.0f },
        { 1000.0f, juce::KeyPress::downKey,  shift, 995.0f },   // 1000 / 1.005
        { 1000.0f, juce::KeyPress::upKey,    shift, 1005.0f },
        { 3540.0f, juce::KeyPress::upKey,    {},    3550.0f },  // the neighbour's guard
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        automate (split3, c.start);
        ParameterRecorder recorder (parameter (split3));

        // A true result means the field consumed the key. Each press is a complete gesture with
        // one value, so a host sees separate steps.
        EXPECT_TRUE (driver.key (juce::KeyPress (c.key, c.mods, 0)));
        EXPECT_NEAR (plain (split3), c.expected, 0.05f);
        EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
    }

    // Ctrl with an arrow is left to the editor window.
    automate (split3, 1000.0f);
    ParameterRecorder recorder (parameter (split3));
    // False hands the key on, so shortcuts such as undo still work while a field has the focus.
    // 0x1a is the control character that Ctrl+Z produces.
    EXPECT_FALSE (driver.key (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0x1a)));
    EXPECT_TRUE (recorder.events.empty());

    // Return opens the editor.
    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (field.isEditing());
}

TEST_F (FreqFieldTest, TheEditorOffersHertzBelowOneKilohertzAndKilohertzAbove)
{
    const struct { const char* id; float value; const char* editText; } cases[] = {
        { split3,               1000.0f, "1.00k" },
        { split3,               1500.0f, "1.50k" },
        { split3,               250.0f,  "250" },
        { "Reverb High-pass 1", 999.6f,  "1000" },  // below 1000 before rounding
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + juce::String (" ") + juce::String (c.value));
        automate (c.id, c.value);
        // This field has no parent, peer or constraint, so the text depends on the parameter alone
        // and the editor is opened by a direct call. The unit is picked from the unrounded value,
        // which is why 999.6 gives "1000" and not "1.00k".
        FreqField field (parameter (c.id), c.id, juce::Justification::centred);
        field.showEditor();
        ASSERT_TRUE (field.isEditing());
        EXPECT_EQ (field.getEditor()->getText(), c.editText);
    }
}

TEST_F (FreqFieldTest, TypedFrequenciesAreReadWithKilohertzAndCommasAndKeptBetweenTheNeighbours)
{
    auto& field = placeTag();

    // A comma counts as a decimal point and "k" multiplies by 1000, so "2,5k" is 2500 Hz. Numbers
    // outside the limits are moved to the nearest one and still written, whereas text without a
    // number closes the editor with no gesture at all.
    const struct { const char* typed; float expected; int gestures; } cases[] = {
        { "2,5k",  2500.0f, 1 },
        { "1.5k",  1500.0f, 1 },
        { "800hz", 800.0f,  1 },
        { "10k",   3550.0f, 1 },  // "Freq 4" x 0.71
        { "100",   282.0f,  1 },  // "Freq 2" / 0.71, to the step
        { "abc",   1000.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        automate (split3, 1000.0f);
        ParameterRecorder recorder (parameter (split3));

        driver.pause();
        driver.click (centreOf (field));
        ASSERT_TRUE (field.isEditing());
        // Typed keys go to the component with the focus, so the case stops here if the editor did
        // not take it.
        ASSERT_TRUE (field.getEditor()->hasKeyboardFocus (false));
        typeText (driver, c.typed);
        pressKey (driver, juce::KeyPress::returnKey);

        EXPECT_FALSE (field.isEditing());
        EXPECT_NEAR (plain (split3), c.expected, 0.05f);
        EXPECT_EQ (recorder.count ("begin"), c.gestures);
        EXPECT_EQ (recorder.count ("end"), c.gestures);
    }
}

TEST_F (FreqFieldTest, EscapeKeepsTheValueAndClickingElsewhereCommits)
{
    auto& field = placeTag();
    ParameterRecorder recorder (parameter (split3));

    driver.click (centreOf (field));
    typeText (driver, "2k");
    pressKey (driver, juce::KeyPress::escapeKey);
    EXPECT_FALSE (field.isEditing());
    EXPECT_NEAR (plain (split3), 1000.0f, 0.05f);
    // The same recorder serves both halves of the test, so it must still be empty here for the
    // three events at the end to belong to the second edit.
    EXPECT_TRUE (recorder.events.empty());

    driver.pause();
    driver.click (centreOf (field));
    typeText (driver, "2k");
    driver.pause();
    // This target takes the keyboard focus from the editor, and losing the focus is what commits
    // the text.
    driver.click (driver.pointIn (elsewhere, { 30, 15 }));
    pumpUntil ([&] { return ! field.isEditing(); });    // the focus loss is a posted message
    EXPECT_FALSE (field.isEditing());
    EXPECT_NEAR (plain (split3), 2000.0f, 0.05f);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
}

TEST_F (FreqFieldTest, ARealDoubleClickResetsThroughTheConstraint)
{
    auto& field = placeTag();

    // The default is 1000 Hz. In the second case "Freq 4" at 1200 Hz allows only 1200 x 0.71 = 852
    // Hz, so the reset has to stop there.
    const struct { float start; float upperNeighbour; float expected; } cases[] = {
        { 1500.0f, 5000.0f, 1000.0f },
        { 600.0f,  1200.0f, 852.0f },  // the default lies above "Freq 4" x 0.71
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        automate ("Freq 4", c.upperNeighbour);
        automate (split3, c.start);
        ParameterRecorder recorder (parameter (split3));

        // The first click opens the editor over the field; the second lands on the editor.
        driver.pause();
        driver.doubleClick (centreOf (field));

        EXPECT_FALSE (field.isEditing());
        EXPECT_NEAR (plain (split3), c.expected, 0.05f);
        EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));

        // Closing the editor can leave a focus-loss message waiting. Letting it run shows that it
        // does not commit the editor's text as a second gesture.
        pumpMessages (30);
        EXPECT_EQ (recorder.events.size(), 3u);
    }
}

// A double-click resets only when its own first click opened the editor. Once the editor is
// already open, double-clicking belongs to the text, where it selects, and must leave the
// parameter alone.
TEST_F (FreqFieldTest, ClicksInAnEditorOpenedEarlierDoNotReset)
{
    auto& field = placeTag();
    automate (split3, 1500.0f);
    ParameterRecorder recorder (parameter (split3));

    driver.click (centreOf (field));
    ASSERT_TRUE (field.isEditing());

    // A second click after the double-click time, then a double-click while typing.
    driver.pause();
    driver.click (centreOf (field));
    driver.pause();
    driver.doubleClick (centreOf (field));

    EXPECT_TRUE (field.isEditing());
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_NEAR (plain (split3), 1500.0f, 0.05f);
}

TEST_F (FreqFieldTest, AFieldClosedMidDragEndsItsGestureAndOneClosedWhileTypingWritesNothing)
{
    auto field = std::make_unique<FreqField> (parameter (split3), split3, juce::Justification::centred);
    field->setBounds (100, 40, 60, 17);
    // The bench does not own a child added this way, so the test can destroy the field at a moment
    // of its choosing.
    bench.addAndMakeVisible (*field);
    const auto start = centreOf (*field);

    {
        ParameterRecorder recorder (parameter (split3));
        driver.press (start);
        driver.drag (start + juce::Point<float> (0, -40));
        ASSERT_TRUE (field->isDragging());

        // The field goes while the button is still down. A host left with a begin and no end would
        // regard the parameter as still being held.
        field.reset();
        EXPECT_EQ (recorder.count ("begin"), 1);
        EXPECT_EQ (recorder.count ("end"), 1);
        EXPECT_EQ (recorder.events.back(), "end");
        // The field no longer exists, but the driver still has to let go of the button before the
        // next click.
        driver.release (start + juce::Point<float> (0, -40));
    }

    field = std::make_unique<FreqField> (parameter (split3), split3, juce::Justification::centred);
    // The bounds match those of the first field, so the start point measured there is still the
    // centre.
    field->setBounds (100, 40, 60, 17);
    bench.addAndMakeVisible (*field);
    // The drag above has moved the value, by half an octave for 40 pixels, so the comparison needs
    // the present value and not the default.
    const float before = plain (split3);
    ParameterRecorder recorder (parameter (split3));

    driver.pause();
    driver.click (start);
    ASSERT_TRUE (field->isEditing());
    typeText (driver, "5k");
    field.reset();
    // Messages posted while the editor was closing run now, after the field is gone, and must not
    // write the typed 5k.
    pumpMessages (30);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FLOAT_EQ (plain (split3), before);
}

//==============================================================================
namespace
{
    /** The columns that hold text brighter than the threshold. */
    juce::Range<int> inkColumns (const juce::Image& image, int threshold)
    {
        int first = -1, last = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            if (brightestChannel (image, { x, 3, 1, image.getHeight() - 6 }) > threshold)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        return { first, last + 1 };
    }
}

TEST_F (FreqFieldTest, Looks)
{
    auto& tag = placeTag();
    auto& lowCut = bench.place (std::make_unique<FreqField> (parameter ("Freq 1"), "Low cut", juce::Justification::centred),
                                { 20, 40, 60, 17 });
    lowCut.tagStyle = true;
    lowCut.rightMark = vl::ui::palette::bandColours[0];
    auto& bare = bench.place (std::make_unique<FreqField> (parameter ("Freq 4"), "Crossover 3 (bands 3 and 4)", juce::Justification::centred),
                              { 180, 40, 60, 17 });
    bare.tagStyle = true;
    auto& plainField = bench.place (std::make_unique<FreqField> (parameter ("Freq 2"), "Crossover 1 (bands 1 and 2)", juce::Justification::centredLeft),
                                    { 250, 40, 60, 17 });

    // These enlarged pictures are for looking at; the checks below take snapshots of their own,
    // whose pixel coordinates are the field's.
    savePng (snapshot (tag, 4.0f), "freq-field-tag.png");
    savePng (snapshot (lowCut, 4.0f), "freq-field-low-cut.png");
    savePng (snapshot (plainField, 4.0f), "freq-field-plain.png");

    // Tag: outline, fill, the two band marks standing at either end.
    const auto image = snapshot (tag);
    EXPECT_EQ (argb (image.getPixelAt (30, 0)), argb (juce::Colour (0xff3a424e)));
    EXPECT_EQ (argb (image.getPixelAt (3, 8)), argb (vl::ui::palette::controlFill));
    // Columns 6 and 53 mirror each other in a width of 60, and row 8 is the middle of 17. A mark 8
    // pixels tall around that row does not reach row 3.
    EXPECT_EQ (argb (image.getPixelAt (6, 8)), argb (vl::ui::palette::bandColours[1]));
    EXPECT_EQ (argb (image.getPixelAt (53, 8)), argb (vl::ui::palette::bandColours[2]));
    EXPECT_EQ (argb (image.getPixelAt (6, 3)), argb (vl::ui::palette::controlFill));  // marks are 8 pixels tall

    // The low cut has only its right mark.
    const auto lowCutImage = snapshot (lowCut);
    EXPECT_EQ (argb (lowCutImage.getPixelAt (6, 8)), argb (vl::ui::palette::controlFill));
    EXPECT_EQ (argb (lowCutImage.getPixelAt (53, 8)), argb (vl::ui::palette::bandColours[0]));

    // Without marks the text is centred in the width less 10 pixels, and the ideal width adds no marks.
    const auto ink = inkColumns (snapshot (bare), 0x80);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2.0, 30.0, 1.5);
    // Equal values give both tags the same text, so the difference in ideal width comes from the
    // marks alone.
    automate ("Freq 4", 1000.0f);
    automate (split3, 1000.0f);
    EXPECT_EQ (tag.getIdealWidth() - bare.getIdealWidth(), 12);
    EXPECT_NEAR (bare.getIdealWidth(), vl::ui::monoFont (10.0f, true).getStringWidthFloat ("1.00 kHz") + 12.0f, 0.5f);

    // Plain style: no outline until hovered, then the accent at a quarter alpha.
    EXPECT_EQ (snapshot (plainField).getPixelAt (30, 0).getAlpha(), 0);
    // Setting the amount directly shows the fully hovered look without a mouse or a running
    // animation.
    plainField.fade.hoverAmount = 1.0f;
    const auto hovered = snapshot (plainField).getPixelAt (30, 0);
    const auto expected = vl::ui::palette::accent.withAlpha (0.25f * 0.55f);
    EXPECT_EQ (hovered.getAlpha(), expected.getAlpha());
    // The alpha is about 35 of 255, so one stored step stands for some 7 levels of the full
    // colour, which is why the tolerance is 8.
    EXPECT_NEAR (hovered.getRed(), expected.getRed(), 8);  // stored premultiplied at a low alpha
    EXPECT_NEAR (hovered.getGreen(), expected.getGreen(), 8);
    EXPECT_NEAR (hovered.getBlue(), expected.getBlue(), 8);
    EXPECT_EQ (plainField.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
}
