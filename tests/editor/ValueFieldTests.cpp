/*
 * Simulated mouse and key events operate a ValueField, and the checks look at what reaches its
 * parameter: the value, the text a host shows and the begin and end of the gesture. On a draggable
 * field, a press and release within two pixels opens a text editor, while a move of three pixels
 * starts a vertical drag that writes as it goes. Typed text is written on Return or when the focus
 * leaves, and Escape drops it. The fixture gives the tests one bench and one driver. Where a test
 * first sets a starting value, its recorder is made afterwards, so that the setup is not counted
 * as a gesture.
 */
#include "TextEntrySupport.h"

#include "ui/controls/ValueField.h"

using namespace testing_support;
using vl::ui::ValueField;

namespace
{
    // The expected numbers below depend on this parameter's range of -20 to 20 dB, its start at 0
    // and a step that turns 2.25 into 2.3. Changing its range would change the decibels per
    // dragged pixel as well.
    constexpr const char* masterGain = "Master Gain (Pre)";

    // Members are built in the order they are declared, so the bench must stay above the driver,
    // which is constructed from it.
    struct ValueFieldTest : EditorFixture
    {
        // The second focus target covers x 220 to 280, clear of a placed field at 20 to 140, so a
        // click on it takes the focus without touching the field.
        ValueFieldTest()
        {
            bench.addAndMakeVisible (elsewhere);
            elsewhere.setBounds (220, 20, 60, 30);
        }

        // The id is used twice: it finds the parameter and is also the field's title, which an
        // open editor takes over. The bench gets ownership, so the returned reference is good for
        // as long as the bench keeps the field.
        ValueField& placeField (const char* id, vl::ui::ValueFormat format, bool draggable, juce::String label = {})
        {
            return bench.place (std::make_unique<ValueField> (parameter (id), std::move (format), label,
                                                              vl::ui::palette::textMuted, id, draggable),
                                { 20, 20, 120, 22 });
        }

        juce::Point<float> at (juce::Component& c, float x, float y) { return driver.pointIn (c, { x, y }); }

        /** Clicks the field open and types, leaving the editor open. */
        void openAndType (ValueField& field, const juce::String& text)
        {
            // The point (60, 11) is the centre of a 120 x 22 field. A failed ASSERT here leaves
            // this helper but not the calling test, which goes on with its own checks.
            driver.pause();
            driver.click (at (field, 60, 11));
            ASSERT_TRUE (field.isEditing());
            ASSERT_TRUE (field.getEditor()->hasKeyboardFocus (false));
            typeText (driver, text);
        }

        ControlBench bench { 300, 80 };
        FocusTarget elsewhere;
        PeerDriver driver { bench };
    };
}

TEST_F (ValueFieldTest, TypedValuesAreClampedAndTextWithoutANumberWritesNothing)
{
    auto& field = placeField (masterGain, vl::ui::decibelFormat(), true);

    // Values beyond the range stop at its ends, so 30 becomes 20 and -40 becomes -20. A unit after
    // the number is accepted, and a comma works as a decimal point. Text without a number still
    // closes the editor but starts no gesture, so the value stays at the 1 set before typing.
    const struct { const char* typed; float expected; const char* hostText; int gestures; } cases[] = {
        { "30",     20.0f,  "20",   1 },
        { "-7.5",   -7.5f,  "-7.5", 1 },
        { "-40 dB", -20.0f, "-20",  1 },
        { "2,25",   2.3f,   "2.3",  1 },  // snapped to the parameter's step
        { "abc",    1.0f,   "1",    0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each case starts from 1, a value none of the numeric cases expects, so a write that
        // failed to arrive would show.
        automate (masterGain, 1.0f);
        ParameterRecorder recorder (parameter (masterGain));

        // The text is not appended to the old value: the editor opens with its whole content
        // selected, so the first key replaces it.
        openAndType (field, c.typed);
        pressKey (driver, juce::KeyPress::returnKey);

        EXPECT_FALSE (field.isEditing());
        EXPECT_NEAR (plain (masterGain), c.expected, 1.0e-4f);
        EXPECT_EQ (text (masterGain), c.hostText);
        EXPECT_EQ (recorder.count ("begin"), c.gestures);
        EXPECT_EQ (recorder.count ("end"), c.gestures);
    }
}

TEST_F (ValueFieldTest, EditorOffersTheEditTextSelected)
{
    auto& field = placeField (masterGain, vl::ui::decibelFormat(), true);
    automate (masterGain, -3.0f);

    driver.click (at (field, 60, 11));
    ASSERT_TRUE (field.isEditing());
    // The edit text keeps one decimal and leaves out the unit. The range 0 to 4 covers all four
    // characters of "-3.0", and the bounds are the 120 x 22 field less 4 pixels at each side and 2
    // at top and bottom.
    EXPECT_EQ (field.getEditor()->getText(), "-3.0");
    EXPECT_EQ (field.getEditor()->getHighlightedRegion(), juce::Range<int> (0, 4));
    EXPECT_EQ (field.getEditor()->getBounds(), juce::Rectangle<int> (4, 2, 112, 18));
    EXPECT_EQ (field.getEditor()->getTitle(), masterGain);
}

TEST_F (ValueFieldTest, ADragStartsAtThreePixelsAndThenFollowsTheWholeDistance)
{
    auto& field = placeField (masterGain, vl::ui::decibelFormat(), true);
    ParameterRecorder recorder (parameter (masterGain));
    const auto start = at (field, 60, 11);

    // Two pixels and a release: a click, which opens the editor and writes nothing.
    driver.press (start);
    driver.drag (start + juce::Point<float> (0, -2));
    EXPECT_FALSE (field.isDragging());
    driver.release (start + juce::Point<float> (0, -2));
    EXPECT_TRUE (field.isEditing());
    pressKey (driver, juce::KeyPress::escapeKey);
    EXPECT_FALSE (field.isEditing());
    EXPECT_TRUE (recorder.events.empty());

    driver.pause();
    driver.press (start);
    // The same two pixels again, but with the button held, so that the next move crosses the
    // threshold within a single press.
    driver.drag (start + juce::Point<float> (0, -2));
    EXPECT_TRUE (recorder.events.empty());

    driver.drag (start + juce::Point<float> (0, -3));
    EXPECT_TRUE (field.isDragging());
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_NEAR (plain (masterGain), 0.5f, 1.0e-4f);  // 3 of 240 pixels of a 40 dB range

    // The distance counts from the press, not from where the drag began: 60 / 240 x 40 dB is 10
    // dB. Leaving out the three threshold pixels would give 9.5.
    driver.drag (start + juce::Point<float> (0, -60));
    EXPECT_NEAR (plain (masterGain), 10.0f, 1.0e-4f);

    driver.release (start + juce::Point<float> (0, -60));
    EXPECT_FALSE (field.isDragging());
    // A release that ends a drag must not count as a click as well, or each drag would leave an
    // editor open.
    EXPECT_FALSE (field.isEditing());
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
    EXPECT_EQ (recorder.events.front(), "begin");
    EXPECT_EQ (recorder.events.back(), "end");
}

TEST_F (ValueFieldTest, TwoHundredFortyPixelsSweepTheRangeAndShiftIsFourTimesFiner)
{
    auto& field = placeField (masterGain, vl::ui::decibelFormat(), true);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // Upward movement is negative y and raises the value. With Shift, 240 pixels give 40 / 4 = 10
    // dB and 120 pixels down give -5. Without it, 400 pixels would be worth 66.7 dB, so the value
    // stops at 20.
    const struct { juce::ModifierKeys mods; float dy; float expected; } cases[] = {
        { {},    -240.0f,  20.0f },
        { {},     240.0f, -20.0f },
        { {},     -60.0f,  10.0f },
        { {},      60.0f, -10.0f },
        { {},    -400.0f,  20.0f },  // held at the end
        { shift, -240.0f,  10.0f },
        { shift,  120.0f,  -5.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dy);
        // Starting at 0, the middle of the range, leaves 20 dB in both directions. The recorder
        // follows so that it sees the drag alone.
        automate (masterGain, 0.0f);
        ParameterRecorder recorder (parameter (masterGain));
        const auto start = at (field, 60, 11);
        HeldModifiers held (c.mods);

        driver.pause();
        driver.press (start, c.mods);
        // Four equal moves lead to the end point, for example -60, -120, -180 and -240. The result
        // must depend on the total distance, and all the moves must share one gesture.
        for (int step = 1; step <= 4; ++step)
            driver.drag (start + juce::Point<float> (0, c.dy * (float) step / 4.0f), c.mods);
        driver.release (start + juce::Point<float> (0, c.dy), c.mods);

        EXPECT_NEAR (plain (masterGain), c.expected, 1.0e-4f);
        EXPECT_EQ (recorder.count ("begin"), 1);
        EXPECT_EQ (recorder.count ("end"), 1);
        EXPECT_FALSE (field.isEditing());
    }
}

TEST_F (ValueFieldTest, EscapeWritesNothingAndClickingElsewhereCommitsLikeReturn)
{
    auto& field = placeField (masterGain, vl::ui::decibelFormat(), true);
    ParameterRecorder recorder (parameter (masterGain));

    openAndType (field, "12");
    pressKey (driver, juce::KeyPress::escapeKey);
    EXPECT_FALSE (field.isEditing());
    EXPECT_FLOAT_EQ (plain (masterGain), 0.0f);
    EXPECT_TRUE (recorder.events.empty());

    openAndType (field, "12");
    driver.pause();
    driver.click (at (elsewhere, 30, 15));
    // The wait's own result is not checked; the expectation after it reports an editor that stayed
    // open.
    pumpUntil ([&] { return ! field.isEditing(); });    // the focus loss is a posted message
    EXPECT_FALSE (field.isEditing());
    EXPECT_NEAR (plain (masterGain), 12.0f, 1.0e-4f);
    // Typing writes once, so the log is exactly one value between begin and end.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
}

TEST_F (ValueFieldTest, AFieldThatIsNotDraggableOpensOnAClickAndIgnoresDrags)
{
    auto& field = placeField ("Width 1", vl::ui::percentFormat(), false, "W");
    ParameterRecorder recorder (parameter ("Width 1"));
    const auto start = at (field, 60, 11);

    // Forty pixels are far past the drag threshold, yet the release still counts as a click here
    // and opens the editor.
    driver.press (start);
    driver.drag (start + juce::Point<float> (0, -20));
    driver.drag (start + juce::Point<float> (0, -40));
    EXPECT_FALSE (field.isDragging());
    driver.release (start + juce::Point<float> (0, -40));

    EXPECT_TRUE (recorder.events.empty());
    EXPECT_TRUE (field.isEditing());
    EXPECT_EQ (field.getEditor()->getText(), "100");
    EXPECT_EQ (field.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    EXPECT_EQ (field.getDescription(), "Click to type a value.");

    typeText (driver, "37 %");
    pressKey (driver, juce::KeyPress::returnKey);
    // The parameter holds a fraction while the field shows and reads percent, so "37 %" is stored
    // as 0.37.
    EXPECT_NEAR (plain ("Width 1"), 0.37f, 1.0e-6f);
    EXPECT_EQ (text ("Width 1"), "37 %");
}

TEST_F (ValueFieldTest, ADisabledFieldOpensNoEditorTakesNoDragAndDrawsItsValueDimmed)
{
    auto& field = placeField (masterGain, vl::ui::decibelFormat(), true);
    // Taken before the field is disabled, to have the full-strength text to compare with.
    const auto enabledLook = snapshot (field);

    field.setEnabled (false);
    ParameterRecorder recorder (parameter (masterGain));
    const auto start = at (field, 60, 11);

    driver.click (start);
    EXPECT_FALSE (field.isEditing());
    // Opening the editor from code must be refused too, not just the click.
    field.showEditor();
    EXPECT_FALSE (field.isEditing());

    driver.pause();
    driver.press (start);
    driver.drag (start + juce::Point<float> (0, -60));
    driver.release (start + juce::Point<float> (0, -60));
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FALSE (field.isEditing());

    // Value text at half alpha; hovering draws no outline.
    field.fade.hoverAmount = 1.0f;
    // The hover amount was set by hand, so no pointer or animation is needed. An enabled field
    // would now have a lighter outline; this one must keep the idle track colour at its top edge.
    const auto disabledLook = snapshot (field);
    const auto textArea = juce::Rectangle<int> (30, 4, 60, 14);
    EXPECT_GE (brightestChannel (enabledLook, textArea), 200);
    EXPECT_LE (brightestChannel (disabledLook, textArea), 140);
    EXPECT_EQ (argb (disabledLook.getPixelAt (60, 0)), argb (vl::ui::palette::track));
}

TEST_F (ValueFieldTest, AutomationReachesTheShownValue)
{
    auto& field = placeField (masterGain, vl::ui::decibelFormat(), true);
    automate (masterGain, -4.5f);
    EXPECT_FLOAT_EQ (field.getShownValue(), -4.5f);
}

TEST_F (ValueFieldTest, AFieldClosedMidDragEndsItsGestureAndOneClosedWhileTypingWritesNothing)
{
    // The test owns this field itself instead of handing it to the bench, so it can destroy it at
    // a chosen moment.
    auto field = std::make_unique<ValueField> (parameter (masterGain), vl::ui::decibelFormat(), "", vl::ui::palette::textMuted, masterGain, true);
    field->setBounds (20, 20, 120, 22);
    bench.addAndMakeVisible (*field);
    const auto start = at (*field, 60, 11);

    {
        ParameterRecorder recorder (parameter (masterGain));
        driver.press (start);
        driver.drag (start + juce::Point<float> (0, -30));
        ASSERT_TRUE (field->isDragging());

        // Destroying the field with the button down must still send the end, or the host would be
        // left with an open gesture. The start point is a plain value, so the release below can
        // use it after the field is gone.
        field.reset();
        EXPECT_EQ (recorder.count ("begin"), 1);
        EXPECT_EQ (recorder.count ("end"), 1);
        EXPECT_EQ (recorder.events.back(), "end");
        driver.release (start + juce::Point<float> (0, -30));
    }

    field = std::make_unique<ValueField> (parameter (masterGain), vl::ui::decibelFormat(), "", vl::ui::palette::textMuted, masterGain, true);
    field->setBounds (20, 20, 120, 22);
    bench.addAndMakeVisible (*field);
    // Read afresh because the drag above moved the value: 30 of 240 pixels are worth 5 dB.
    const float before = plain (masterGain);
    ParameterRecorder recorder (parameter (masterGain));

    openAndType (*field, "7");
    field.reset();
    // Losing the focus is reported by a posted message, so a late commit of the "7" gets time to
    // arrive before the log is checked.
    pumpMessages (30);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FLOAT_EQ (plain (masterGain), before);
}

//==============================================================================
TEST_F (ValueFieldTest, TheTextEditorKeepsItsEditKeysAndPassesOtherCtrlKeysOn)
{
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    // A key that is kept returns true from keyPressed; a false lets it travel on to the parents.
    // Letters come both as themselves and as control characters, such as 0x1a for Ctrl+Z and 0x13
    // for Ctrl+S, and both forms must give the same answer.
    const struct { juce::KeyPress key; bool kept; } cases[] = {
        { juce::KeyPress ('a', ctrl, 'a'), true },
        { juce::KeyPress ('c', ctrl, 3), true },   // X11 reports a control character with Ctrl
        { juce::KeyPress ('z', ctrl, 0x1a), true },
        { juce::KeyPress ('Z', ctrlShift, 'Z'), true },
        { juce::KeyPress ('y', ctrl, 'y'), true },
        { juce::KeyPress (juce::KeyPress::backspaceKey, ctrl, 0), true },
        { juce::KeyPress (juce::KeyPress::leftKey, ctrl, 0), true },
        { juce::KeyPress (juce::KeyPress::downKey, ctrl, 0), true },
        { juce::KeyPress ('s', ctrl, 's'), false },
        { juce::KeyPress ('s', ctrl, 0x13), false },
        { juce::KeyPress ('q', ctrl, 'q'), false },
        { juce::KeyPress (juce::KeyPress::homeKey, ctrl, 0), false },
        { juce::KeyPress ('x', {}, 'x'), true },
    };

    for (const auto& c : cases)
    {
        auto editor = vl::ui::makeCmdPassingTextEditor();
        editor->setText ("12.5", false);
        SCOPED_TRACE (c.key.getTextDescription());
        EXPECT_EQ (editor->keyPressed (c.key), c.kept);
        // Kept keys such as Ctrl+Backspace may change the text, so it is compared just for those
        // passed on, which must not leave a character behind.
        if (! c.kept)
        {
            EXPECT_EQ (editor->getText(), "12.5");
        }
    }
}

TEST_F (ValueFieldTest, InAnOpenEditorCtrlZUndoesTypingAndCtrlSReachesTheEditorWindow)
{
    auto editor = openEditor();
    // The editor is a window of its own, so it needs its own driver; the fixture's driver belongs
    // to the bench.
    PeerDriver windowDriver (*editor);
    auto& content = *editor->getContent();
    KeyRecorder windowKeys;
    editor->addKeyListener (&windowKeys);

    // Gives the plug-in's history something to undo. Without it, Mix staying at 0.4 would not show
    // that Ctrl+Z was kept from the history.
    edit ("Mix", 0.4f);
    ASSERT_TRUE (processor.editHistory.canUndo());

    ValueField field (parameter (masterGain), vl::ui::decibelFormat(), "", vl::ui::palette::textMuted, masterGain, true);
    field.setBounds (40, 80, 120, 22);
    content.addAndMakeVisible (field);

    windowDriver.click (windowDriver.pointIn (field, { 60, 11 }));
    ASSERT_TRUE (field.isEditing());
    ASSERT_TRUE (field.getEditor()->hasKeyboardFocus (false));
    typeText (windowDriver, "5");
    EXPECT_EQ (field.getEditor()->getText(), "5");

    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    // Ctrl+Z, as the windowing system sends it, undoes the typing and not the last edit.
    EXPECT_TRUE (windowDriver.key (juce::KeyPress ('z', ctrl, 0x1a)));
    EXPECT_EQ (field.getEditor()->getText(), "0.0");
    EXPECT_FLOAT_EQ (plain ("Mix"), 0.4f);

    // Nothing left to undo in the editor: the key is still its own.
    EXPECT_TRUE (windowDriver.key (juce::KeyPress ('z', ctrl, 0x1a)));
    EXPECT_EQ (field.getEditor()->getText(), "0.0");
    EXPECT_FLOAT_EQ (plain ("Mix"), 0.4f);
    // Both Ctrl+Z presses must have stopped at the text editor, including the second, which had
    // nothing to undo.
    EXPECT_TRUE (windowKeys.keys.isEmpty());

    // Ctrl+S is not the editor's: it travels up to the editor window.
    EXPECT_FALSE (windowDriver.key (juce::KeyPress ('s', ctrl, 0x13)));
    ASSERT_EQ (windowKeys.keys.size(), 1);
    EXPECT_TRUE (windowKeys.keys[0].getModifiers().isCtrlDown());
    EXPECT_EQ (windowKeys.keys[0].getKeyCode(), 's');
    EXPECT_EQ (field.getEditor()->getText(), "0.0");
    EXPECT_TRUE (field.isEditing());

    pressKey (windowDriver, juce::KeyPress::escapeKey);
    EXPECT_FALSE (field.isEditing());
    EXPECT_FLOAT_EQ (plain (masterGain), 0.0f);

    // The field and the key listener are locals of this test, so both are taken out of the window
    // before it closes.
    content.removeChildComponent (&field);
    editor->removeKeyListener (&windowKeys);
    closeEditor (editor);
}

//==============================================================================
TEST_F (ValueFieldTest, Looks)
{
    auto& labelled = bench.place (std::make_unique<ValueField> (parameter ("Width 1"), vl::ui::percentFormat(), "W",
                                                                juce::Colour (0xffe9edf2), "Band 1 width, percent", false),
                                  { 20, 20, 90, 20 });
    auto& plainField = bench.place (std::make_unique<ValueField> (parameter (masterGain), vl::ui::decibelFormat(), "",
                                                                  vl::ui::palette::textMuted, masterGain, true),
                                    { 120, 20, 90, 20 });
    automate (masterGain, 1.5f);

    savePng (snapshot (labelled, 4.0f), "value-field-labelled.png");
    savePng (snapshot (plainField, 4.0f), "value-field-plain.png");

    // At scale 1 the image's pixels are the field's own coordinates, 90 x 20, so (45, 0) is the
    // middle of the top edge.
    const auto image = snapshot (labelled);
    EXPECT_EQ (argb (image.getPixelAt (45, 0)), argb (vl::ui::palette::track));        // idle outline
    EXPECT_EQ (argb (image.getPixelAt (3, 10)), argb (vl::ui::palette::controlFill));  // inside, left of the label
    // The label "W" in its colour at the left, the value "100 %" at the right, nothing between.
    EXPECT_GE (brightestChannel (image, { 6, 4, 10, 12 }), 0xd0);
    EXPECT_GE (brightestChannel (image, { 50, 4, 34, 12 }), 0xd0);
    // Blue is the fill's brightest channel, so finding exactly that value means no ink lies
    // between label and value.
    EXPECT_EQ (brightestChannel (image, { 20, 3, 8, 14 }), (int) vl::ui::palette::controlFill.getBlue());

    // Without a label the value is centred: ink on both sides of the middle.
    const auto centred = snapshot (plainField);
    // The two areas meet at x 45, the middle of the 90-pixel field. The strip at the left, where a
    // label would start, must stay plain fill.
    EXPECT_GE (brightestChannel (centred, { 25, 4, 20, 12 }), 0xd0);
    EXPECT_GE (brightestChannel (centred, { 45, 4, 20, 12 }), 0xd0);
    EXPECT_EQ (brightestChannel (centred, { 4, 3, 10, 14 }), (int) vl::ui::palette::controlFill.getBlue());

    // Hovered: the outline moves towards the muted text colour.
    labelled.fade.hoverAmount = 1.0f;
    // Full hover takes the outline 55 percent of the way from the track colour to the muted text
    // colour, not all the way.
    EXPECT_EQ (argb (snapshot (labelled).getPixelAt (45, 0)),
               argb (vl::ui::palette::track.interpolatedWith (vl::ui::palette::textMuted, 0.55f)));
}
