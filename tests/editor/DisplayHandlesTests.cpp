/*
 * Drives the handles of a FrequencyDisplay with synthetic mouse, pen, wheel and key input, then
 * checks the parameter values, the change gestures a host would see and the undo history. Input
 * enters through the bench window's peer, except for key presses, which go straight to the handle;
 * results are read back from the processor. Handle positions are known only after
 * updateFromProcessor has run, so tests that change a value call it before they aim at a handle
 * again. A ParameterRecorder has to exist before the action it counts.
 */
#include "EditorFixture.h"

#include "ui/displays/FrequencyDisplay.h"

using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;
using vl::ui::FrequencyDisplay;

namespace
{
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    /** Keyboard modifiers held while mouse events arrive: the framework reads them from its global
        modifier state, not from the event. */
    struct HeldKeys
    {
        // Mouse-button flags survive while keyboard flags left from before are replaced, so the
        // constructor can run in the middle of a drag without releasing the button.
        explicit HeldKeys (juce::ModifierKeys mods)
        {
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withOnlyMouseButtons().withFlags (mods.getRawFlags());
        }

        // Drops all keyboard flags instead of restoring the earlier ones. Scopes must therefore
        // follow each other: the end of a nested one would also lift the outer scope's keys.
        ~HeldKeys() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withOnlyMouseButtons(); }
    };

    /** The band display on a bench window, with "Basic" loaded, driven through the window's peer. */
    struct DisplayHandlesTest : testing_support::ProcessorFixture
    {
        void SetUp() override
        {
            loadBasic();
            display = &bench.place (std::make_unique<FrequencyDisplay> (processor, [] (int) {}), { 50, 50, 800, 230 });
            // Both hooks return constants, so what the display asks of them does not vary from run
            // to run.
            display->clock = [] { return 1000.0; };
            display->hoverTest = [] { return false; };
            driver = std::make_unique<PeerDriver> (bench);
            // The first layout. Without it the handles would have no positions for centreOf to
            // read.
            display->updateFromProcessor();
        }

        void TearDown() override
        {
            driver.reset();
        }

        /** A point of the display in the window's coordinates. */
        juce::Point<float> at (float x, float y) const { return driver->pointIn (*display, { x, y }); }

        juce::Point<float> centreOf (const juce::Component& c) const
        {
            return driver->pointIn (c, c.getLocalBounds().getCentre().toFloat());
        }

        /** Press at a point, drag by an offset in steps (the display re-lays out between them, as its
            tick would), release. */
        void dragBy (juce::Point<float> start, juce::Point<float> offset, juce::ModifierKeys mods = {})
        {
            // Held until after the release, so the press, each step and the release all see the
            // same keys. The offsets count from the fixed start even though the handle may move in
            // between: -43 px arrives as -10.75, -21.5, -32.25 and -43.
            HeldKeys held (mods);
            driver->move (start, mods);
            driver->press (start, mods);
            for (int i = 1; i <= 4; ++i)
            {
                driver->drag (start + offset * ((float) i / 4.0f), mods);
                display->updateFromProcessor();
            }
            driver->release (start + offset, mods);
            display->updateFromProcessor();
        }

        // Members are destroyed in reverse order, the driver before the bench, and the base's
        // processor goes last, so the display is deleted by the bench while its processor still
        // exists.
        ControlBench bench { 900, 330 };
        // Owned by the bench. A test that deletes the display itself must also clear this pointer.
        FrequencyDisplay* display = nullptr;
        std::unique_ptr<PeerDriver> driver;
    };

    struct SplitDragCase
    {
        // Index into splitHandles, counted from 0, while the parameter names count from 1: split 1
        // is "Freq 2".
        int split;
        const char* id;
        float dx;
        const char* expectedText;
    };
}

class SplitHandleDrag : public DisplayHandlesTest, public ::testing::WithParamInterface<SplitDragCase> {};

TEST_P (SplitHandleDrag, MovesItsSplitAlongTheLogarithmicAxisWithinItsNeighbours)
{
    const auto& c = GetParam();
    auto& handle = *display->splitHandles[(size_t) c.split];
    ParameterRecorder recorder (parameter (c.id));

    // Grabbed off-centre: the split keeps the grab offset instead of jumping to the pointer.
    dragBy (centreOf (handle) + juce::Point<float> (17.0f, 3.0f), { c.dx, 0.0f });

    // Pixels multiply the frequency instead of adding to it: 880 to the power 78/780 is about
    // 1.97, and 145 Hz x 1.97 gives 286. Unlimited, the 320 px row would reach about 2340 Hz, so
    // its 579 shows the neighbour's limit at work.
    EXPECT_EQ (text (c.id), c.expectedText);
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
    // With a begin first and an end last, no recorded event falls outside the gesture.
    EXPECT_EQ (recorder.events.front(), "begin");
    EXPECT_EQ (recorder.events.back(), "end");
}

INSTANTIATE_TEST_SUITE_P (Basic, SplitHandleDrag, ::testing::Values (
    SplitDragCase { 1, "Freq 2", 78.0f, "286" },       // 145 Hz moved by 78 px of 780 px for 880:1
    SplitDragCase { 1, "Freq 2", 320.0f, "579" },      // stops at 816 Hz x 0.71
    SplitDragCase { 1, "Freq 2", -300.0f, "35" },      // stops at 25 Hz / 0.71
    SplitDragCase { 0, "Freq 1", -60.0f, "25" },       // the low cut's floor
    SplitDragCase { 4, "Freq 5", 60.0f, "22000" },     // the high cut's ceiling
    SplitDragCase { 3, "Freq 4", -400.0f, "1149" }));  // stops at 816 Hz / 0.71

TEST_F (DisplayHandlesTest, PuckDragsChangeTheDriveAndAltDragsOnlyTheLevel)
{
    auto& puck = *display->drivePucks[1];
    // Pins the layout that the pixel distances below rely on.
    EXPECT_EQ (puck.getBounds(), juce::Rectangle<int> (297, 102, 30, 30));

    ParameterRecorder drive (parameter ("Band Gain (Pre) 2"));
    ParameterRecorder level (parameter ("Band Gain (Post) 2"));

    dragBy (centreOf (puck), { 0.0f, -43.0f });
    // 43 px of the 174 px plot height at 40 dB for the full height: 43 / 174 x 40 = 9.9 dB.
    EXPECT_EQ (text ("Band Gain (Pre) 2"), "9.9");
    EXPECT_EQ (drive.count ("begin"), 1);
    EXPECT_EQ (drive.count ("end"), 1);
    EXPECT_TRUE (level.events.empty());

    // Back to 0 dB so that the Shift drag starts from the same value. This edit makes a gesture of
    // its own, which is why the recorder is emptied before the next drag.
    edit ("Band Gain (Pre) 2", 0.0f);
    display->updateFromProcessor();
    drive.events.clear();

    dragBy (centreOf (puck), { 0.0f, -43.0f }, shift);
    // The same 43 px at a quarter of the rate: 43 / 174 x 10 = 2.5 dB.
    EXPECT_EQ (text ("Band Gain (Pre) 2"), "2.5");
    EXPECT_EQ (drive.count ("begin"), 1);
    EXPECT_EQ (drive.count ("end"), 1);

    // Alt: the level follows the plot's level axis (0 dB at 80 % of the height, +12 dB at the top).
    drive.events.clear();
    dragBy (centreOf (puck), { 0.0f, -43.0f }, alt);
    EXPECT_TRUE (drive.events.empty());
    EXPECT_EQ (text ("Band Gain (Pre) 2"), "2.5");
    // 43 px is 0.247 of the height, so the position runs from 0.8 to 1.047, beyond the plot's top.
    // The slope of 12 dB per 0.2 carries on there and gives 14.8 dB; the drag does not stop at +12
    // dB.
    EXPECT_NEAR (plain ("Band Gain (Post) 2"), 43.0f / 174.0f / 0.2f * 12.0f, 0.01f);
    EXPECT_EQ (level.count ("begin"), 1);
    EXPECT_EQ (level.count ("end"), 1);
    EXPECT_FALSE (puck.isLevelGestureOpen());
}

TEST_F (DisplayHandlesTest, APuckDragSpansFortyDecibelsOverThePlotAndTenWithShift)
{
    auto& puck = *display->drivePucks[2];

    dragBy (centreOf (puck), { 0.0f, 174.0f }, shift);
    // Down by one full plot height with Shift: 0 - 10 dB.
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 3"), -10.0f);

    dragBy (centreOf (puck), { 0.0f, -174.0f * 2.0f });
    // Two plot heights up would add 80 dB to the -10 dB left by the first drag; the value is held
    // at 20 dB.
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 3"), 20.0f);
}

TEST_F (DisplayHandlesTest, ReleasingAnAltDragEndsTheLevelGestureEvenWithoutAlt)
{
    auto& puck = *display->drivePucks[0];
    ParameterRecorder level (parameter ("Band Gain (Post) 1"));
    ParameterRecorder drive (parameter ("Band Gain (Pre) 1"));

    const auto start = centreOf (puck);
    {
        // Alt is down only for the press and the first drag step. It is lifted at the end of this
        // scope, while the button stays down.
        HeldKeys held (alt);
        driver->press (start, alt);
        driver->drag (start + juce::Point<float> (0.0f, -20.0f), alt);
    }
    // The press decides the mode. These events carry no Alt, yet they still belong to the level
    // drag, so the drive must record nothing and the release must close the level's gesture.
    driver->drag (start + juce::Point<float> (0.0f, -30.0f));
    driver->release (start + juce::Point<float> (0.0f, -30.0f));

    EXPECT_EQ (level.count ("begin"), 1);
    EXPECT_EQ (level.count ("end"), 1);
    EXPECT_TRUE (drive.events.empty());
    EXPECT_GT (plain ("Band Gain (Post) 1"), 0.0f);
}

TEST_F (DisplayHandlesTest, ASecondPressWithoutAReleaseEndsTheFirstDragsGestureInEitherMode)
{
    auto& puck = *display->drivePucks[1];
    const auto start = centreOf (puck);
    juce::int64 penTime = juce::Time::currentTimeMillis();

    // A pen is a second pointer: its press reaches the puck while the mouse button is still down.
    const auto pen = [&] (juce::Point<float> p, bool down)
    {
        penTime += 20;
        // The peer gets no separate press and release calls. The button flag turning on is a
        // press, staying on a drag and turning off a release, so the three pen calls below make
        // one complete stroke.
        const auto buttons = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        driver->peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, p, buttons,
                                         juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, penTime);
    };

    // The mouse presses first (Alt: the level, plain: the drive) and its release is lost for now;
    // the pen then presses in the other mode and lets go.
    for (const auto mouseMods : { juce::ModifierKeys (alt), juce::ModifierKeys() })
    {
        SCOPED_TRACE (mouseMods.isAltDown() ? "Alt-press, then a plain press" : "plain press, then an Alt-press");
        // New recorders for each round, so the counts below cover one press order only.
        ParameterRecorder drive (parameter ("Band Gain (Pre) 2"));
        ParameterRecorder level (parameter ("Band Gain (Post) 2"));
        const auto penMods = mouseMods.isAltDown() ? juce::ModifierKeys() : juce::ModifierKeys (alt);

        // Sets the rounds apart in time for both pointers. JUCE counts quick presses at one spot
        // as multiple clicks, and a double-click on a puck resets its value.
        driver->pause();
        penTime += 1000;
        {
            HeldKeys held (mouseMods);
            driver->press (start, mouseMods);
            driver->drag (start + juce::Point<float> (0.0f, -20.0f), mouseMods);
        }
        {
            HeldKeys held (penMods);
            pen (start, true);
            pen (start + juce::Point<float> (0.0f, -10.0f), true);
            pen (start + juce::Point<float> (0.0f, -10.0f), false);
        }

        EXPECT_FALSE (puck.isGestureOpen());
        EXPECT_FALSE (puck.isLevelGestureOpen());
        // One gesture per parameter: the mouse opened one and the pen the other. The mouse has not
        // been released yet, so its gesture can only have been ended by the pen's stroke.
        EXPECT_EQ (drive.count ("begin"), 1);
        EXPECT_EQ (drive.count ("end"), 1);
        EXPECT_EQ (level.count ("begin"), 1);
        EXPECT_EQ (level.count ("end"), 1);

        // The lost release turns up after all: nothing is left for it to end.
        driver->release (start + juce::Point<float> (0.0f, -20.0f));
        // Still 1: a second end without a begin would leave the host with unbalanced gestures.
        EXPECT_EQ (drive.count ("end"), 1);
        EXPECT_EQ (level.count ("end"), 1);
    }
}

TEST_F (DisplayHandlesTest, LevelHandleDragsFollowThePlotsLevelAxis)
{
    auto& handle = *display->levelHandles[3];
    EXPECT_EQ (handle.getBounds(), juce::Rectangle<int> (599, 59, 189, 12));
    ParameterRecorder recorder (parameter ("Band Gain (Post) 4"));

    // From 0 dB (position 0.8) down by 0.4 of the plot height: position 0.4, 60 log10 (0.5) dB.
    dragBy (centreOf (handle), { 0.0f, 0.4f * 174.0f });
    // Below 0 dB the level is 60 log10 (position / 0.8), here about -18.1 dB, unlike the straight
    // slope above 0 dB that the Alt drag follows.
    EXPECT_NEAR (plain ("Band Gain (Post) 4"), 60.0f * std::log10 (0.5f), 0.01f);
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
}

TEST_F (DisplayHandlesTest, KeysStepTheValuesAndCtrlKeysPassOn)
{
    struct KeyCase { vl::ui::ParameterHandle* handle; const char* id; juce::KeyPress key; float expected; };

    const auto up = [] (juce::ModifierKeys m = {}) { return juce::KeyPress (juce::KeyPress::upKey, m, 0); };
    const auto down = [] (juce::ModifierKeys m = {}) { return juce::KeyPress (juce::KeyPress::downKey, m, 0); };
    const auto left = [] (juce::ModifierKeys m = {}) { return juce::KeyPress (juce::KeyPress::leftKey, m, 0); };

    // Puts the level at the bottom of its axis without a gesture. The expected value after one key
    // step up is that of position 0.0125: 60 log10 (1 / 64), about -108.4 dB.
    automate ("Band Gain (Post) 3", -120.0f);
    display->updateFromProcessor();

    // The order matters, since each row starts from the value the earlier rows left: 816 to 840 to
    // 836 Hz, and 0 to 0.5 to 0.4 dB. The Ctrl rows come last and expect those values unchanged.
    const KeyCase cases[] {
        { display->splitHandles[2].get(), "Freq 3", up(), 840.0f },                    // 816 x 1.03, whole hertz
        { display->splitHandles[2].get(), "Freq 3", left (shift), 836.0f },            // / 1.005
        { display->drivePucks[1].get(), "Band Gain (Pre) 2", up(), 0.5f },
        { display->drivePucks[1].get(), "Band Gain (Pre) 2", down (shift), 0.4f },
        { display->levelHandles[2].get(), "Band Gain (Post) 3", up(), 60.0f * std::log10 (0.0125f / 0.8f) },
        { display->splitHandles[2].get(), "Freq 3", left (ctrl), 836.0f },             // not handled
        { display->drivePucks[1].get(), "Band Gain (Pre) 2", up (ctrl), 0.4f },
        { display->levelHandles[2].get(), "Band Gain (Post) 3", up (ctrl), 60.0f * std::log10 (0.0125f / 0.8f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription() + " on " + c.handle->getTitle());
        ParameterRecorder recorder (parameter (c.id));
        c.handle->grabKeyboardFocus();
        // keyPressed is called directly below and would work without focus, so the handle's
        // ability to take focus is checked here.
        ASSERT_TRUE (c.handle->hasKeyboardFocus (false));

        const bool withCtrl = c.key.getModifiers().isCtrlDown();
        // Returning false lets JUCE offer the key to the parent components, which is how Ctrl
        // combinations get past a handle.
        EXPECT_EQ (c.handle->keyPressed (c.key), ! withCtrl);
        EXPECT_NEAR (plain (c.id), c.expected, 0.01f);
        EXPECT_EQ (recorder.count ("begin"), withCtrl ? 0 : 1);
        EXPECT_EQ (recorder.count ("end"), withCtrl ? 0 : 1);
    }
}

TEST_F (DisplayHandlesTest, TheWheelOverAPuckStepsTheDriveByHalfADecibel)
{
    auto& puck = *display->drivePucks[3];
    ParameterRecorder recorder (parameter ("Band Gain (Pre) 4"));

    driver->wheel (centreOf (puck), 50.0f / 256.0f);
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 4"), 0.5f);
    driver->wheel (centreOf (puck), -50.0f / 256.0f);
    driver->wheel (centreOf (puck), -50.0f / 256.0f);
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 4"), -0.5f);
    // Each wheel event is a complete gesture of its own: three events, from 0 to 0.5, 0 and -0.5
    // dB.
    EXPECT_EQ (recorder.count ("begin"), 3);
    EXPECT_EQ (recorder.count ("end"), 3);

    // A purely horizontal wheel event counts as a step down.
    juce::MouseWheelDetails sideways { 0.3f, 0.0f, false, false, false };
    driver->peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, centreOf (puck),
                                     juce::Time::currentTimeMillis(), sideways);
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 4"), -1.0f);
}

TEST_F (DisplayHandlesTest, DoubleClicksResetInOneUndoStep)
{
    edit ("Band Gain (Pre) 1", 7.0f);
    edit ("Freq 3", 1200.0f);
    // The edit to 1200 Hz moves the split, so the layout has to catch up before centreOf can find
    // the handle.
    display->updateFromProcessor();

    auto& history = processor.editHistory;
    // Removes the steps of the two edits above, so that only the double-clicks can be undone.
    history.clear();

    driver->doubleClick (centreOf (*display->drivePucks[0]));
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 1"), 0.0f);
    driver->pause();

    display->updateFromProcessor();
    driver->doubleClick (centreOf (*display->splitHandles[2]));
    // The reset goes to 1000 Hz, not to the 816 Hz that "Basic" loads.
    EXPECT_FLOAT_EQ (plain ("Freq 3"), 1000.0f);

    // Undo runs backwards: the split's reset first, with the drive still at 0, then the drive's.
    // An empty history afterwards proves that the two presses of a double-click left no extra
    // step.
    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (plain ("Freq 3"), 1200.0f);
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 1"), 0.0f);
    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (plain ("Band Gain (Pre) 1"), 7.0f);
    EXPECT_FALSE (history.canUndo());
}

//==============================================================================
// A host may close the editor while the mouse button is still held on a handle.
struct MidDragCase
{
    const char* name;
    // A function rather than a reference, because the cases are built before SetUp has created any
    // display.
    std::function<juce::Component& (FrequencyDisplay&)> handle;
    juce::ModifierKeys mods;
    const char* id;
};

class HandleDestroyedMidDrag : public DisplayHandlesTest, public ::testing::WithParamInterface<MidDragCase> {};

TEST_P (HandleDestroyedMidDrag, EndsEveryGestureItOpened)
{
    const auto& c = GetParam();
    ParameterRecorder recorder (parameter (c.id));
    const float before = plain (c.id);

    const auto start = centreOf (c.handle (*display));
    HeldKeys held (c.mods);
    driver->press (start, c.mods);
    // Diagonal, so that one offset moves both the splits, which follow x, and the pucks and level
    // handles, which follow y.
    driver->drag (start + juce::Point<float> (-25.0f, -25.0f), c.mods);
    const float dragged = plain (c.id);
    // Without a real change the undo checks at the end would prove nothing.
    ASSERT_NE (dragged, before);
    ASSERT_EQ (recorder.count ("begin"), 1);

    // A JUCE component leaves its parent when it is deleted, so the bench will not delete it
    // again. The release that follows finds no handle, which means the one end counted below must
    // come from the destruction.
    delete display;
    display = nullptr;
    driver->release (start, c.mods);

    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);

    // The edit history is not left waiting: the next edit is one step of its own.
    const float mix = plain ("Mix");
    edit ("Mix", 0.25f);
    // The first undo takes back only Mix and leaves the dragged value; the second takes back the
    // interrupted drag. Had its gesture stayed open, the two changes could have merged into one
    // step.
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_FLOAT_EQ (plain ("Mix"), mix);
    EXPECT_FLOAT_EQ (plain (c.id), dragged);
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_FLOAT_EQ (plain (c.id), before);
}

INSTANTIATE_TEST_SUITE_P (Handles, HandleDestroyedMidDrag, ::testing::Values (
    MidDragCase { "Split", [] (FrequencyDisplay& d) -> juce::Component& { return *d.splitHandles[2]; }, {}, "Freq 3" },
    MidDragCase { "Puck", [] (FrequencyDisplay& d) -> juce::Component& { return *d.drivePucks[1]; }, {}, "Band Gain (Pre) 2" },
    MidDragCase { "PuckLevel", [] (FrequencyDisplay& d) -> juce::Component& { return *d.drivePucks[1]; }, alt, "Band Gain (Post) 2" },
    MidDragCase { "Level", [] (FrequencyDisplay& d) -> juce::Component& { return *d.levelHandles[0]; }, {}, "Band Gain (Post) 1" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
