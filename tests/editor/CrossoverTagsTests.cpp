#include "TextEntrySupport.h"

#include "editor/CrossoverTags.h"
#include "ui/controls/ValueFormat.h"
#include "ui/look/Drawing.h"
#include "ui/look/Typefaces.h"

using namespace testing_support;
using vl::ui::FreqField;

namespace
{
    constexpr const char* split3 = "Freq 3";

    /** The crossover row in an open editor, driven by real events through the window's peer. The
        row reads the live pointer position, so the tests move the pointer itself (the windowing
        system's pointer), and step the fade by hand instead of waiting for its timer. */
    struct CrossoverTagsTest : EditorFixture
    {
        CrossoverTagsTest()
        {
            loadBasic();
            editor = openEditor();
            driver = std::make_unique<PeerDriver> (*editor);

            // The window holds the system's keyboard focus from the start, as after a real click:
            // its first activation would otherwise arrive in the middle of a test and take the keys.
            driver->activate();
            pumpUntil ([this] { return editor->getPeer()->isFocused(); });
            PeerDriver::deliverWindowSystemEvents();
        }

        ~CrossoverTagsTest() override
        {
            driver.reset();
            if (editor != nullptr)
                closeEditor (editor);
        }

        VorlithContent& content() { return *editor->getContent(); }
        CrossoverTags& row() { return content().crossoverTags; }
        FreqField& tag (int index) { return *row().tags[(size_t) index]; }

        /** Puts the pointer, as the row sees it, at a point of the content's design space. */
        void pointerAt (juce::Point<int> contentPoint)
        {
            row().pointerPosition = [contentPoint] { return contentPoint; };
        }

        void ticks (int count)
        {
            for (int i = 0; i < count; ++i)
                row().timerCallback();
        }

        /** The pointer in the zone and the fade run to its end. */
        void showRow()
        {
            pointerAt ({ 400, 320 });
            ticks (15);
            ASSERT_EQ (row().getAlpha(), 1.0f);
        }

        juce::Point<float> centreOf (juce::Component& c) { return driver->pointIn (c, c.getLocalBounds().getCentre().toFloat()); }

        void dragBy (juce::Point<float> start, juce::Point<float> offset, juce::ModifierKeys mods = {})
        {
            HeldModifiers held (mods);
            driver->pause();
            driver->press (start, mods);
            for (int step = 1; step <= 4; ++step)
                driver->drag (start + offset * ((float) step / 4.0f), mods);
            driver->release (start + offset, mods);
        }

        /** Where a tag sits in the content's design space. */
        juce::Rectangle<int> placeOf (int index) { return content().getLocalArea (&tag (index), tag (index).getLocalBounds()); }

        std::unique_ptr<VorlithAudioProcessorEditor> editor;
        std::unique_ptr<PeerDriver> driver;
    };
}

TEST_F (CrossoverTagsTest, TheRowIsInvisibleUntilThePointerEntersItsZoneThenFadesInAndOutOverFifteenTicks)
{
    auto& tags = row();
    EXPECT_EQ (tags.getBounds(), juce::Rectangle<int> (0, 298, 1040, 30));

    pointerAt ({ 500, 150 });
    ticks (20);
    EXPECT_FALSE (tags.isVisible());
    EXPECT_EQ (tags.getAlpha(), 0.0f);

    // An invisible tag takes no clicks.
    driver->click (centreOf (tag (2)));
    EXPECT_FALSE (tag (2).isEditing());

    pointerAt ({ 16, 296 });
    ticks (1);
    EXPECT_TRUE (tags.isVisible());
    EXPECT_NEAR (tags.getAlpha(), vl::ui::smoothStep (1.0f / 15.0f), 0.5f / 255.0f);
    ticks (13);
    EXPECT_LT (tags.getAlpha(), 1.0f);
    ticks (1);
    EXPECT_EQ (tags.getAlpha(), 1.0f);

    pointerAt ({ 828, 320 });
    ticks (14);
    EXPECT_TRUE (tags.isVisible());
    EXPECT_GT (tags.getAlpha(), 0.0f);
    ticks (1);
    EXPECT_FALSE (tags.isVisible());
    EXPECT_EQ (tags.getAlpha(), 0.0f);
    EXPECT_EQ (tags.getFade(), 0.0f);
}

TEST_F (CrossoverTagsTest, TheHoverZoneRunsFromSixteenTo827AndFrom296To351)
{
    const struct { juce::Point<int> at; bool shows; } cases[] = {
        { { 16, 296 },  true },
        { { 827, 351 }, true },
        { { 400, 320 }, true },
        { { 15, 320 },  false },
        { { 828, 320 }, false },
        { { 400, 295 }, false },
        { { 400, 352 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        pointerAt (c.at);
        ticks (15);
        EXPECT_EQ (row().getFade(), c.shows ? 1.0f : 0.0f);

        pointerAt ({ 500, 150 });
        ticks (15);
    }

    // A hidden parent does not count, wherever the pointer is.
    content().setVisible (false);
    pointerAt ({ 400, 320 });
    ticks (15);
    EXPECT_EQ (row().getFade(), 0.0f);
    content().setVisible (true);
}

TEST_F (CrossoverTagsTest, DragsMoveBySplitOctavesOfEightyPixelsAndStopHalfAnOctaveFromTheNeighbours)
{
    // "Basic": splits 25, 145, 816, 4095, 22000.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const struct { juce::Point<float> offset; juce::ModifierKeys mods; const char* hostText; } cases[] = {
        { { 0, -300 }, {},    "2907" },  // "Freq 4" x 0.71
        { { 0, 300 },  {},    "204" },   // "Freq 2" / 0.71
        { { 80, 0 },   {},    "1632" },
        { { -80, 0 },  {},    "408" },
        { { 0, -200 }, shift, "1154" },  // half an octave at 400 pixels per octave
    };

    showRow();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offset.toString());
        automate (split3, 816.0f);
        ParameterRecorder recorder (parameter (split3));

        dragBy (centreOf (tag (2)), c.offset, c.mods);

        EXPECT_EQ (text (split3), c.hostText);
        EXPECT_EQ (recorder.count ("begin"), 1);
        EXPECT_EQ (recorder.count ("end"), 1);
        EXPECT_EQ (recorder.events.front(), "begin");
        EXPECT_EQ (recorder.events.back(), "end");
        EXPECT_FALSE (tag (2).isEditing());
    }
}

TEST_F (CrossoverTagsTest, ADragFollowsThePointerWhileTheTagWidensAndMovesUnderIt)
{
    // From "900 Hz" to "1.03 kHz" the text gains two characters, and every refresh tick centres
    // the wider tag on its column again, so its left edge moves under the held pointer.
    showRow();
    automate (split3, 900.0f);
    content().refresh();
    const auto placeBefore = placeOf (2);
    const auto& range = parameter (split3).getNormalisableRange();
    ParameterRecorder recorder (parameter (split3));

    const auto start = centreOf (tag (2));
    driver->pause();
    driver->press (start);

    for (int step = 1; step <= 10; ++step)
    {
        const float dx = 4.0f * (float) step;
        SCOPED_TRACE (dx);
        driver->drag (start + juce::Point<float> (dx, 0.0f));
        content().refresh();

        // Only the pointer's travel counts: 80 pixels per octave from the value at the press.
        EXPECT_NEAR (plain (split3), range.snapToLegalValue (900.0f * std::pow (2.0f, dx / 80.0f)), 0.01f);
    }

    driver->release (start + juce::Point<float> (40.0f, 0.0f));

    EXPECT_EQ (text (split3), "1273");
    EXPECT_GT (placeOf (2).getWidth(), placeBefore.getWidth());
    EXPECT_LT (placeOf (2).getX(), placeBefore.getX());
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
    EXPECT_FALSE (tag (2).isEditing());
}

TEST_F (CrossoverTagsTest, ADragKeepsTheRowShownAndReadsTheNeighboursAtEveryMove)
{
    showRow();
    ParameterRecorder recorder (parameter (split3));
    const auto start = centreOf (tag (2));

    driver->press (start);
    driver->drag (start + juce::Point<float> (0, -20));
    ASSERT_TRUE (tag (2).isDragging());

    // The pointer leaves the zone while the button is held: the row stays.
    pointerAt ({ 500, 150 });
    ticks (15);
    EXPECT_EQ (row().getAlpha(), 1.0f);

    // A neighbour moved by automation mid-drag moves the limit with it.
    automate ("Freq 4", 2000.0f);
    driver->drag (start + juce::Point<float> (0, -300));
    EXPECT_EQ (text (split3), "1420");
    driver->release (start + juce::Point<float> (0, -300));

    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);

    ticks (15);
    EXPECT_FALSE (row().isVisible());

    // Neighbours closer than a factor 1/0.71 squared leave the split free from 25 Hz to 22 kHz.
    automate ("Freq 2", 1000.0f);
    automate ("Freq 4", 1500.0f);
    EXPECT_EQ (row().constrainTag (2, 10.0f), 25.0f);
    EXPECT_EQ (row().constrainTag (2, 30000.0f), 22000.0f);
    EXPECT_EQ (row().constrainTag (2, 5000.0f), 5000.0f);
}

TEST_F (CrossoverTagsTest, TypedFrequenciesAreKeptBetweenTheInitSplits)
{
    // "Init": splits 25, 200, 1000, 5000, 22000.
    ASSERT_TRUE (processor.presetManager->loadPreset ("Init"));

    const struct { const char* typed; const char* hostText; } cases[] = {
        { "100",  "282" },   // "Freq 2" / 0.71, to the step of 1
        { "20k",  "3550" },  // "Freq 4" x 0.71
        { "2,5k", "2500" },
        { "1.5k", "1500" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        automate (split3, 1000.0f);
        content().refresh();
        showRow();
        ParameterRecorder recorder (parameter (split3));

        driver->pause();
        driver->click (centreOf (tag (2)));
        ASSERT_TRUE (tag (2).isEditing());
        typeText (*driver, c.typed);
        pressKey (*driver, juce::KeyPress::returnKey);

        EXPECT_FALSE (tag (2).isEditing());
        EXPECT_EQ (text (split3), c.hostText);
        EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
    }
}

TEST_F (CrossoverTagsTest, WhileATagIsTypedIntoTheRowStaysShownAndTheTagKeepsItsBounds)
{
    showRow();
    driver->click (centreOf (tag (2)));
    ASSERT_TRUE (tag (2).isEditing());
    const auto bounds = tag (2).getBounds();

    pointerAt ({ 500, 150 });
    ticks (15);
    EXPECT_EQ (row().getAlpha(), 1.0f);

    automate (split3, 12000.0f);
    content().refresh();
    EXPECT_EQ (tag (2).getBounds(), bounds);

    pressKey (*driver, juce::KeyPress::escapeKey);
    ASSERT_FALSE (tag (2).isEditing());
    content().refresh();
    EXPECT_GT (tag (2).getWidth(), bounds.getWidth());  // "12.0 kHz" is wider than "816 Hz"

    pointerAt ({ 500, 150 });
    ticks (15);
    EXPECT_FALSE (row().isVisible());
}

TEST_F (CrossoverTagsTest, ARealDoubleClickResetsATagAsOneGesture)
{
    showRow();
    ParameterRecorder recorder (parameter (split3));

    driver->pause();
    driver->doubleClick (centreOf (tag (2)));

    EXPECT_FALSE (tag (2).isEditing());
    EXPECT_EQ (text (split3), "1000");
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
}

TEST_F (CrossoverTagsTest, ArrowKeysStepATagWithinItsNeighbours)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const struct { int index; float start; int key; juce::ModifierKeys mods; const char* hostText; } cases[] = {
        { 3, 4095.0f, juce::KeyPress::upKey,   {},    "4218" },  // x 1.03
        { 3, 4095.0f, juce::KeyPress::downKey, shift, "4075" },  // / 1.005
        { 2, 2900.0f, juce::KeyPress::upKey,   {},    "2907" },  // "Freq 4" x 0.71
    };

    showRow();

    for (const auto& c : cases)
    {
        const auto id = "Freq " + juce::String (c.index + 1);
        SCOPED_TRACE (id);
        automate ("Freq 4", 4095.0f);
        automate (id, c.start);
        tag (c.index).grabKeyboardFocus();
        ParameterRecorder recorder (parameter (id));

        EXPECT_TRUE (driver->key (juce::KeyPress (c.key, c.mods, 0)));
        EXPECT_EQ (text (id), c.hostText);
        EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
    }
}

TEST_F (CrossoverTagsTest, TagsSitOnTheirColumnsAndFollowTheirTextOnEveryRefreshAndLayout)
{
    const auto textWidth = [] (float hz) { return vl::ui::monoFont (10.0f, true).getStringWidthFloat (vl::ui::formatFrequency (hz)); };
    const auto expectPlace = [&] (int index, int width)
    {
        SCOPED_TRACE (index);
        const auto place = placeOf (index);
        EXPECT_EQ (place.getY(), 306);
        EXPECT_EQ (place.getHeight(), 17);
        EXPECT_EQ (place.getWidth(), width);
        EXPECT_EQ (place.getX() + width / 2, CrossoverTags::tagCentres[(size_t) index]);
    };

    // The cuts carry one mark each; even "25 Hz" needs more than the 40 pixels minimum.
    expectPlace (0, juce::jmax (40, juce::roundToInt (textWidth (25.0f) + 18.0f)));
    expectPlace (4, juce::jmax (40, juce::roundToInt (textWidth (22000.0f) + 18.0f)));

    // The editor's tick lays the row out again.
    automate (split3, 500.0f);
    content().refresh();
    expectPlace (2, juce::roundToInt (textWidth (500.0f) + 24.0f));

    // So does the content's layout.
    automate ("Freq 4", 12000.0f);
    content().resized();
    expectPlace (3, juce::roundToInt (textWidth (12000.0f) + 24.0f));
}

TEST_F (CrossoverTagsTest, EachTagEditsItsSplitWithItsOwnTitleTooltipAndBandMarks)
{
    const auto none = juce::Colours::transparentBlack;
    const auto& bands = vl::ui::palette::bandColours;
    const struct { const char* id; const char* title; juce::Colour left, right; } cases[] = {
        { "Freq 1", "Low cut",                     none,     bands[0] },
        { "Freq 2", "Crossover 1 (bands 1 and 2)", bands[0], bands[1] },
        { "Freq 3", "Crossover 2 (bands 2 and 3)", bands[1], bands[2] },
        { "Freq 4", "Crossover 3 (bands 3 and 4)", bands[2], bands[3] },
        { "Freq 5", "High cut",                    bands[3], none },
    };

    for (int i = 0; i < 5; ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.id);
        auto& field = tag (i);
        EXPECT_EQ (&field.parameter, &parameter (c.id));
        EXPECT_EQ (field.getTitle(), c.title);
        EXPECT_EQ (field.getTooltip(), juce::String (c.title) + ": drag or click to type.");
        EXPECT_TRUE (field.tagStyle);
        EXPECT_EQ (field.justification, juce::Justification::centred);
        EXPECT_EQ (argb (field.leftMark), argb (c.left));
        EXPECT_EQ (argb (field.rightMark), argb (c.right));
        EXPECT_TRUE (field.isVisible());
    }

    bool takesClicks = true, childrenTakeClicks = false;
    row().getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_TRUE (childrenTakeClicks);
    EXPECT_EQ (row().getTitle(), "Crossovers");
    EXPECT_TRUE (row().isFocusContainer());
    EXPECT_FALSE (row().isKeyboardFocusContainer());
}

TEST_F (CrossoverTagsTest, ClosingTheEditorMidDragEndsTheGesture)
{
    showRow();
    ParameterRecorder recorder (parameter (split3));
    const auto start = centreOf (tag (2));

    driver->press (start);
    driver->drag (start + juce::Point<float> (0, -40));
    ASSERT_TRUE (tag (2).isDragging());

    driver.reset();
    closeEditor (editor);

    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
    EXPECT_EQ (recorder.events.back(), "end");
}

TEST_F (CrossoverTagsTest, Looks)
{
    const auto tagPixel = [this] (const juce::Image& image, int index, int dx)
    {
        const auto place = placeOf (index);
        return image.getPixelAt (place.getX() + dx, place.getCentreY());
    };

    pointerAt ({ 500, 150 });
    ticks (15);
    const auto hidden = snapshot (*editor);
    savePng (hidden, "editor-crossover-tags-hidden.png");

    showRow();
    const auto shown = snapshot (*editor);
    savePng (shown, "editor-crossover-tags-shown.png");
    savePng (editor->createComponentSnapshot ({ 0, 290, 840, 45 }, true, 3.0f), "editor-crossover-tags-x3.png");

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        // Inside the box, left of any mark: the tag's fill, only once shown.
        EXPECT_EQ (argb (tagPixel (shown, i, 3)), argb (vl::ui::palette::controlFill));
        EXPECT_NE (argb (tagPixel (hidden, i, 3)), argb (vl::ui::palette::controlFill));
    }

    // The left marks, two pixels wide from 5.5 pixels in, in the colour of the band below.
    for (int i = 1; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (argb (tagPixel (shown, i, 6)), argb (vl::ui::palette::bandColours[(size_t) i - 1]));
    }

    // The low cut has no left mark; its right mark is band 1's.
    EXPECT_EQ (argb (tagPixel (shown, 0, 6)), argb (vl::ui::palette::controlFill));
    const auto lowCut = placeOf (0);
    bool band1Mark = false;
    for (int x = lowCut.getRight() - 9; x < lowCut.getRight() - 3; ++x)
        band1Mark = band1Mark || shown.getPixelAt (x, lowCut.getCentreY()) == vl::ui::palette::bandColours[0];
    EXPECT_TRUE (band1Mark);
}

TEST_F (CrossoverTagsTest, AFineStepMovesAtLeastOneHertzOnATagAndOnASplitLabel)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto up = juce::KeyPress (juce::KeyPress::upKey, shift, 0), down = juce::KeyPress (juce::KeyPress::downKey, shift, 0);

    // Split 1 is the low cut (25 Hz up to 0.71 of the first crossover's 145 Hz), split 3 the second
    // crossover. Below 100 Hz half a percent is less than a hertz: the step is one hertz.
    const struct { int split; float start; juce::KeyPress key; const char* hostText; } cases[] {
        { 0, 25.0f, up, "26" },   { 0, 25.0f, down, "25" },     // the low cut's floor
        { 0, 71.0f, up, "72" },   { 0, 71.0f, down, "70" },
        { 0, 99.0f, up, "100" },  { 0, 99.0f, down, "98" },
        { 2, 840.0f, up, "844" }, { 2, 840.0f, down, "836" },   // x 1.005 and / 1.005, as before
    };

    showRow();
    auto& display = content().frequencyDisplay;

    for (const bool onTag : { true, false })
    {
        for (const auto& c : cases)
        {
            const auto id = "Freq " + juce::String (c.split + 1);
            SCOPED_TRACE ((onTag ? "tag " : "split label ") + id + " at " + juce::String (c.start) + " Hz, " + c.key.getTextDescription());
            automate (id, c.start);
            display.updateFromProcessor();
            content().refresh();

            // The keys go where a real click puts them: a tag opens its editor, closed with Escape.
            driver->pause();
            if (onTag)
            {
                driver->click (centreOf (tag (c.split)));
                ASSERT_TRUE (tag (c.split).isEditing());
                driver->key (juce::KeyPress (juce::KeyPress::escapeKey));
                ASSERT_TRUE (pumpUntil ([&] { return ! tag (c.split).isEditing(); }));
                ASSERT_TRUE (tag (c.split).hasKeyboardFocus (false));
            }
            else
            {
                auto& label = *display.splitHandles[(size_t) c.split];
                driver->click (centreOf (label));
                ASSERT_TRUE (label.hasKeyboardFocus (false));
            }

            ASSERT_EQ (text (id), juce::String (c.start, 0));
            EXPECT_TRUE (driver->key (c.key));
            EXPECT_EQ (text (id), c.hostText);
        }
    }
}
