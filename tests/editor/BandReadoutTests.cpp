/*
 * Drives a band readout with pointer and key events on a small bench, and checks which parameter
 * it writes, when its face changes and what it draws. The readout shows either its idle face,
 * split between drive and level, or one touched control that later fades back; getIdle runs from 0
 * for the control to 1 for the idle face. The fixture puts its own clock in the readout and calls
 * the timer callback by hand, so a test first moves the time and then runs ticks. Parameter
 * recorders are made after the starting values are set, so they hold nothing but what the readout
 * writes.
 */
#include "TextEntrySupport.h"

#include "ui/controls/BandReadout.h"

using namespace testing_support;
using vl::ui::BandReadout;
using vl::ui::ReadoutItem;

namespace
{
    // The host's parameter names, which the fixture looks the parameters up by.
    constexpr const char* drive = "Band Gain (Pre) 1";
    constexpr const char* level = "Band Gain (Post) 1";

    /** Host texts of the band level use the typographic minus. */
    juce::String hostText (const char* utf8) { return juce::String::fromUTF8 (utf8); }

    // The order of the members matters: the readout and the driver are initialised from the bench,
    // so the bench has to be declared before both of them.
    struct BandReadoutTest : EditorFixture
    {
        BandReadoutTest()
        {
            bench.addAndMakeVisible (elsewhere);
            elsewhere.setBounds (140, 20, 40, 40);
            readout.clock = [this] { return now; };
        }

        // Carries a parameter and no fixed text, so the value drawn comes from the parameter
        // through the format.
        ReadoutItem driveItem() { return { &parameter (drive), "Drive", vl::ui::decibelFormat(), {} }; }
        ReadoutItem levelItem() { return { &parameter (level), "Level", vl::ui::levelFormat(), {} }; }
        // Has no parameter: the text is drawn as given and a click on the item opens no editor.
        // The drawing tests use it to spell out the expected face.
        static ReadoutItem textItem (const juce::String& label, const juce::String& text) { return { nullptr, label, {}, text }; }

        /** A readout of its own, not on the bench, for comparing what two readouts draw. */
        std::unique_ptr<BandReadout> spareReadout (ReadoutItem left, ReadoutItem right)
        {
            auto r = std::make_unique<BandReadout> (std::move (left), std::move (right), vl::ui::palette::bandColours[0]);
            // The size equals that of the readout on the bench, and two spare readouts must match
            // in size for their snapshots to be compared.
            r->setSize (92, 40);
            r->clock = [this] { return now; };
            return r;
        }

        // Takes a point inside the readout and gives it in the coordinates the driver clicks in.
        juce::Point<float> at (float x, float y) { return driver.pointIn (readout, { x, y }); }

        // All these ticks see the same time. The clock decides whether the fade may run, the
        // number of ticks how far it gets.
        void ticks (int count)
        {
            for (int i = 0; i < count; ++i)
                readout.timerCallback();
        }

        // In milliseconds. It stands still until a test moves it.
        double now = 100000.0;
        ControlBench bench { 200, 80 };
        BandReadout& readout = bench.place (std::make_unique<BandReadout> (driveItem(), levelItem(), vl::ui::palette::bandColours[0]),
                                            { 20, 20, 92, 40 });
        FocusTarget elsewhere;
        PeerDriver driver { bench };
    };
}

TEST_F (BandReadoutTest, StartsOnTheIdleFace)
{
    // The left item counts as the shown one from the start, although the idle face covers it. At
    // 33 ms a tick, the fade of twelve ticks lasts about 0.4 s.
    EXPECT_FLOAT_EQ (readout.getIdle(), 1.0f);
    EXPECT_EQ (readout.getShownItem().label, "Drive");
    EXPECT_EQ (readout.getTitle(), "Readout");
    EXPECT_FALSE (readout.getWantsKeyboardFocus());
    EXPECT_TRUE (readout.isTimerRunning());
    EXPECT_EQ (readout.getTimerInterval(), 33);
}

TEST_F (BandReadoutTest, OnTheIdleFaceEachHalfEditsItsOwnValue)
{
    // A row gives the click, the typed text, the parameter it belongs to, the text the editor
    // opens with, the host's text afterwards and the number of gestures. Text without a number
    // opens no gesture at all. The literals are split after the minus sign because a hex escape
    // takes in every hex digit that follows: unsplit, the 6 would become part of the last byte.
    const struct { float x; const char* typed; const char* edited; const char* editText; const char* hostText; int gestures; } cases[] = {
        { 70.0f, "-6",   level, "0.0", "\xe2\x88\x92" "6.0 dB", 1 },
        { 46.0f, "-6",   level, "0.0", "\xe2\x88\x92" "6.0 dB", 1 },  // the right half starts at the middle
        { 20.0f, "3",    drive, "0.0", "3",                     1 },
        { 70.0f, "30",   level, "0.0", "+24.0 dB",              1 },  // held at the range's end
        { 70.0f, "-inf", level, "0.0", "\xe2\x88\x92\xe2\x88\x9e dB", 1 },
        { 70.0f, "abc",  level, "0.0", "0.0 dB",                0 },
        { 20.0f, "dB",   drive, "0.0", "0",                     0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + " " + c.typed);
        automate (drive, 0.0f);
        automate (level, 0.0f);
        // The cast to a string makes this compare the characters and not the two pointers.
        const auto* other = juce::String (c.edited) == drive ? level : drive;
        ParameterRecorder edited (parameter (c.edited)), untouched (parameter (other));
        // The case before left its control shown. Ten seconds outlast the hold of three, and
        // twelve ticks finish the fade; without that the click would edit the shown control
        // whichever half it hits.
        now += 10000.0;
        ticks (12);
        ASSERT_FLOAT_EQ (readout.getIdle(), 1.0f);

        driver.pause();
        driver.click (at (c.x, 20));
        ASSERT_TRUE (readout.isEditing());
        ASSERT_TRUE (readout.getEditor()->hasKeyboardFocus (false));
        EXPECT_EQ (readout.getEditor()->getText(), c.editText);
        // Either half opens the same editor over the whole readout, inset by 3 pixels at the sides
        // and 4 above and below: 3 + 86 + 3 = 92 and 4 + 32 + 4 = 40.
        EXPECT_EQ (readout.getEditor()->getBounds(), juce::Rectangle<int> (3, 4, 86, 32));

        typeText (driver, c.typed);
        pressKey (driver, juce::KeyPress::returnKey);

        EXPECT_FALSE (readout.isEditing());
        EXPECT_EQ (text (c.edited), hostText (c.hostText));
        // Begin and end are counted apart, so a gesture left open shows up.
        EXPECT_EQ (edited.count ("begin"), c.gestures);
        EXPECT_EQ (edited.count ("end"), c.gestures);
        EXPECT_TRUE (untouched.events.empty());

        // The control typed into is the one touched: it shows until the fade.
        ticks (1);
        // This holds for the cases that write nothing as well: an unreadable text still leaves its
        // control on the face.
        EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);
        EXPECT_EQ (readout.getShownItem().parameter, &parameter (c.edited));
    }
}

TEST_F (BandReadoutTest, AShownControlIsEditedWhicheverHalfIsClicked)
{
    // With the drive shown, a click at 80 edits the drive, though on the idle face that point lies
    // in the level's half.
    readout.showItem (driveItem());
    ParameterRecorder levelRecorder (parameter (level));

    driver.click (at (80, 20));
    ASSERT_TRUE (readout.isEditing());
    typeText (driver, "5");
    pressKey (driver, juce::KeyPress::returnKey);

    EXPECT_NEAR (plain (drive), 5.0f, 1.0e-4f);
    EXPECT_TRUE (levelRecorder.events.empty());

    // A shown item without a parameter opens nothing.
    readout.showItem (textItem ("Crush", "on"));
    driver.pause();
    driver.click (at (80, 20));
    EXPECT_FALSE (readout.isEditing());
}

TEST_F (BandReadoutTest, ATypedValueGoesToTheControlTheEditorWasOpenedFor)
{
    // The band card replaces the shown item while the pointer moves, here after the level's editor
    // opened from the idle face; the typed value still belongs to the level.
    const struct { const char* commit; } cases[] = { { "Return" }, { "click elsewhere" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commit);
        automate (drive, 2.0f);
        automate (level, 0.0f);
        now += 10000.0;
        ticks (12);
        ASSERT_FLOAT_EQ (readout.getIdle(), 1.0f);
        ParameterRecorder levelRecorder (parameter (level)), driveRecorder (parameter (drive));

        driver.pause();
        driver.click (at (70, 20));
        ASSERT_TRUE (readout.isEditing());

        readout.showItem (driveItem());
        ASSERT_EQ (readout.getShownItem().label, "Drive");

        typeText (driver, "-6");
        // Return closes the editor at once, while a click elsewhere closes it through the loss of
        // focus, which needs the message loop.
        if (juce::String (c.commit) == "Return")
        {
            pressKey (driver, juce::KeyPress::returnKey);
        }
        else
        {
            driver.pause();
            driver.click (driver.pointIn (elsewhere, { 20, 20 }));
            pumpUntil ([&] { return ! readout.isEditing(); });    // the focus loss is a posted message
        }

        EXPECT_FALSE (readout.isEditing());
        EXPECT_EQ (text (level), hostText ("\xe2\x88\x92" "6.0 dB"));
        // The whole list is compared, so a second write, from Return and then again from the focus
        // loss, would fail here.
        EXPECT_EQ (levelRecorder.events, (std::vector<std::string> { "begin", "value", "end" }));
        EXPECT_NEAR (plain (drive), 2.0f, 1.0e-4f);
        EXPECT_TRUE (driveRecorder.events.empty());
    }
}

TEST_F (BandReadoutTest, EscapeWritesNothingAndAReadoutClosedWhileTypingWritesNothing)
{
    ParameterRecorder levelRecorder (parameter (level));
    driver.click (at (70, 20));
    typeText (driver, "-6");
    pressKey (driver, juce::KeyPress::escapeKey);
    EXPECT_FALSE (readout.isEditing());
    EXPECT_TRUE (levelRecorder.events.empty());

    auto own = std::make_unique<BandReadout> (driveItem(), levelItem(), vl::ui::palette::bandColours[0]);
    own->setBounds (20, 20, 92, 40);
    // It covers the fixture's readout exactly and, being added last, lies in front and gets the
    // click.
    bench.addAndMakeVisible (*own);
    driver.pause();
    driver.click (driver.pointIn (*own, { 70, 20 }));
    ASSERT_TRUE (own->isEditing());
    typeText (driver, "-6");
    // The readout goes while its editor still holds the typed text. Pumping afterwards gives
    // messages posted by the focus change the chance to arrive with the readout gone.
    own.reset();
    pumpMessages (30);
    EXPECT_TRUE (levelRecorder.events.empty());
    EXPECT_FLOAT_EQ (plain (level), 0.0f);
}

//==============================================================================
TEST_F (BandReadoutTest, TheTouchedControlHoldsThreeSecondsThenFadesInTwelveTicks)
{
    now = 0.0;
    readout.showItem (driveItem());
    EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);

    // One millisecond before the hold ends, no number of ticks moves the face.
    now = 2999.0;
    ticks (5);
    EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);

    // The hold ends at exactly 3000 ms. From there each tick adds a twelfth, however much time has
    // passed.
    now = 3000.0;
    ticks (1);
    EXPECT_NEAR (readout.getIdle(), 1.0f / 12.0f, 1.0e-6f);

    // Half way (the shown face gone) after six ticks, about 0.2 s; the idle face complete after twelve.
    ticks (5);
    EXPECT_NEAR (readout.getIdle(), 0.5f, 1.0e-5f);
    ticks (6);
    EXPECT_FLOAT_EQ (readout.getIdle(), 1.0f);
    // Further ticks leave the value at 1.
    ticks (3);
    EXPECT_FLOAT_EQ (readout.getIdle(), 1.0f);

    // A touch while fading shows the control again at once.
    readout.showItem (levelItem());
    ticks (1);
    // The level was touched at 3000, so its hold ended at 6000 and four ticks bring the fade to
    // 4/12. The next touch drops it straight to 0 with no fade back.
    now = 6100.0;
    ticks (4);
    ASSERT_GT (readout.getIdle(), 0.0f);
    readout.showItem (levelItem());
    EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);
}

TEST_F (BandReadoutTest, TouchingTheSameControlOnlyRenewsTheTimeAndAnotherReplacesItAtOnce)
{
    now = 0.0;
    readout.showItem (driveItem());
    now = 2000.0;
    readout.showItem (driveItem());

    // This is 4900 ms after the first touch but 2900 after the second, which moved the end of the
    // hold from 3000 to 5000.
    now = 4900.0;
    ticks (3);
    EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);
    now = 5000.0;
    ticks (1);
    EXPECT_GT (readout.getIdle(), 0.0f);

    readout.showItem (levelItem());
    EXPECT_EQ (readout.getShownItem().label, "Level");
    EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);
}

TEST_F (BandReadoutTest, AnOpenEditorHoldsTheFaceUntilItCloses)
{
    now = 0.0;
    readout.showItem (driveItem());
    driver.click (at (30, 20));
    ASSERT_TRUE (readout.isEditing());

    // The hold is over by 17 seconds, yet the open editor stops the fade.
    now = 20000.0;
    ticks (30);
    EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);

    pressKey (driver, juce::KeyPress::escapeKey);
    ASSERT_FALSE (readout.isEditing());
    ticks (3);
    EXPECT_FLOAT_EQ (readout.getIdle(), 0.0f);  // closing counts as a touch
    // Escape came at 20000, so a new hold ends here, and twelve ticks complete the fade.
    now = 23000.0;
    ticks (12);
    EXPECT_FLOAT_EQ (readout.getIdle(), 1.0f);
}

//==============================================================================
TEST_F (BandReadoutTest, TheIdleFaceCutsTheUnitAndShowsTheIdleTextInPlaceOfTheDrive)
{
    automate (drive, 3.0f);
    automate (level, -6.0f);
    const auto minus6 = hostText ("\xe2\x88\x92" "6.0");

    // The expected picture comes from a second readout with fixed texts, so the test depends on no
    // font or pixel position.
    auto live = spareReadout (driveItem(), levelItem());
    auto cut = spareReadout (textItem ("Drive", "+3.0"), textItem ("Level", minus6));
    EXPECT_TRUE (sameArea (snapshot (*live), snapshot (*cut), { 0, 0, 92, 40 }));

    live->setIdleText ("bypassed");
    EXPECT_EQ (live->getIdleText(), "bypassed");
    auto bypassed = spareReadout (textItem ("Drive", "bypassed"), textItem ("Level", minus6));
    EXPECT_TRUE (sameArea (snapshot (*live), snapshot (*bypassed), { 0, 0, 92, 40 }));
    // The left 46 pixels must differ, which proves that the comparison above would notice a wrong
    // text.
    EXPECT_FALSE (sameArea (snapshot (*live), snapshot (*cut), { 0, 0, 46, 40 }));

    // The shown face keeps the unit.
    live->setIdleText ({});
    live->showItem (driveItem());
    auto full = spareReadout (textItem ("Drive", "+3.0 dB"), textItem ("Level", minus6));
    // Both readouts now show one control, so the unit is compared on the shown face.
    full->showItem (textItem ("Drive", "+3.0 dB"));
    EXPECT_TRUE (sameArea (snapshot (*live), snapshot (*full), { 0, 0, 92, 40 }));
}

TEST_F (BandReadoutTest, Looks)
{
    automate (drive, 3.0f);
    automate (level, -6.0f);
    const auto band = vl::ui::palette::bandColours[0];

    const auto idleFace = snapshot (readout);
    // The enlarged pictures are for looking at; the checks read the snapshot at normal size.
    savePng (snapshot (readout, 4.0f), "band-readout-idle.png");
    EXPECT_EQ (argb (idleFace.getPixelAt (46, 0)), argb (vl::ui::palette::track));
    EXPECT_EQ (argb (idleFace.getPixelAt (2, 20)), argb (vl::ui::palette::controlFill));
    // Labels in the dim text colour over both halves, values below them.
    EXPECT_GE (brightestChannel (idleFace, { 8, 4, 30, 12 }), 0x80);
    EXPECT_GE (brightestChannel (idleFace, { 54, 4, 30, 12 }), 0x80);
    EXPECT_GE (brightestChannel (idleFace, { 8, 20, 30, 16 }), 0x80);
    EXPECT_GE (brightestChannel (idleFace, { 54, 20, 30, 16 }), 0x80);

    readout.showItem (levelItem());
    const auto shownFace = snapshot (readout);
    savePng (snapshot (readout, 4.0f), "band-readout-shown.png");
    // The border takes on 85 percent of the band colour while a control is shown.
    EXPECT_EQ (argb (shownFace.getPixelAt (46, 0)), argb (vl::ui::palette::track.interpolatedWith (band, 0.85f)));
    // The label in the band colour: its brightest pixel is the band's orange.
    bool bandInk = false;
    // One pixel of pure ink is enough, since the edges of the letters are blended with the fill.
    for (int y = 4; y < 16; ++y)
        for (int x = 20; x < 72; ++x)
            bandInk = bandInk || shownFace.getPixelAt (x, y) == band;
    EXPECT_TRUE (bandInk);
    EXPECT_GE (brightestChannel (shownFace, { 10, 18, 72, 18 }), 0xe0);  // the value in bright text
}
