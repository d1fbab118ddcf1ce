/*
 * Drives the undo history of a real processor through parameter gestures, preset changes and state
 * restores, and checks what becomes a step. A gesture brackets value changes, and the step is
 * recorded when the last open gesture ends. The fixture counts onChange calls, so a test can tell
 * one recorded step from none or several. Tests that care only about later notifications set that
 * count back to 0 after their preparation.
 */
#include "StateTestHelpers.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
    struct EditHistoryTest : ::testing::Test
    {
        // Members are initialised in this order, so the processor must stay above the reference
        // that binds to its editHistory.
        std::unique_ptr<VorlithAudioProcessor> processor = createInstance();
        EditHistory& history = processor->editHistory;
        int changes = 0;

        void SetUp() override { history.onChange = [this] { ++changes; }; }
        // The callback captures the fixture, and the counter is destroyed before the processor.
        // Clearing it keeps late notifications from writing to a dead member.
        void TearDown() override { history.onChange = nullptr; }

        float mix() { return plain (*processor, "Mix"); }
    };

    /** Counts value notifications of one parameter. */
    struct NotificationCounter : juce::AudioProcessorParameter::Listener
    {
        // Registration lasts as long as the object, so a counter must be destroyed before the
        // parameter it refers to.
        explicit NotificationCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~NotificationCounter() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}

        juce::AudioProcessorParameter& parameter;
        int count = 0;
    };
}

TEST_F (EditHistoryTest, NewInstanceHasNothingToUndo)
{
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    // Undo on an empty stack returns false and leaves onChange uncalled.
    EXPECT_FALSE (history.undo());
    EXPECT_EQ (changes, 0);
}

TEST_F (EditHistoryTest, OneDragIsOneStep)
{
    auto& p = parameter (*processor, "Mix");
    p.beginChangeGesture();
    for (float v : { 0.9f, 0.7f, 0.5f, 0.3f })
        p.setValueNotifyingHost (v);
    p.endChangeGesture();

    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (history.undo());
    // Undo goes back to the value before the gesture, 1.0, and not to the previous drag position
    // of 0.5.
    EXPECT_FLOAT_EQ (mix(), 1.0f);
    EXPECT_FALSE (history.canUndo());
    EXPECT_TRUE (history.canRedo());

    EXPECT_TRUE (history.redo());
    EXPECT_NEAR (mix(), 0.3f, 1.0e-6f);
    EXPECT_FALSE (history.canRedo());
}

TEST_F (EditHistoryTest, GestureWithoutChangeRecordsNothing)
{
    // An edit and its undo leave something to redo, so the test can show that an empty gesture
    // does not discard it.
    setPlainWithGesture (*processor, "Mix", 0.5f);
    history.undo();
    ASSERT_TRUE (history.canRedo());
    changes = 0;

    auto& p = parameter (*processor, "Mix");
    p.beginChangeGesture();
    p.endChangeGesture();

    EXPECT_EQ (changes, 0);
    EXPECT_FALSE (history.canUndo());
    EXPECT_TRUE (history.canRedo());
}

TEST_F (EditHistoryTest, OverlappingGesturesMakeOneStep)
{
    auto& a = parameter (*processor, "Mix");
    auto& b = parameter (*processor, "Sat Mix");

    a.beginChangeGesture();
    a.setValueNotifyingHost (0.2f);
    b.beginChangeGesture();
    b.setValueNotifyingHost (0.4f);
    // Gesture a closes while b is still open, so nothing is recorded yet. The step made when b
    // closes covers both parameters, and one undo restores both.
    a.endChangeGesture();
    EXPECT_EQ (changes, 0);
    b.endChangeGesture();
    EXPECT_EQ (changes, 1);

    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (a.getValue(), 1.0f);
    EXPECT_FLOAT_EQ (b.getValue(), 1.0f);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (EditHistoryTest, EndWithoutBeginIsIgnored)
{
    // A stray end must not upset the pairing of begins and ends, so the next normal gesture still
    // has to record exactly one step.
    history.endEdit();
    EXPECT_EQ (changes, 0);
    setPlainWithGesture (*processor, "Mix", 0.5f);
    EXPECT_EQ (changes, 1);
}

TEST_F (EditHistoryTest, StacksKeepTheNewest200Steps)
{
    // Edit number n sets Mix to n / 1000.
    for (int n = 1; n <= 201; ++n)
        setPlainWithGesture (*processor, "Mix", (float) n / 1000.0f);

    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE (history.undo()) << i;

    // The 201st edit pushed out the oldest step, from 1.0 to 0.001. That leaves 0.001 as the
    // earliest reachable value, and one more undo fails.
    EXPECT_NEAR (mix(), 0.001f, 1.0e-6f);
    EXPECT_FALSE (history.undo());

    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE (history.redo()) << i;

    EXPECT_NEAR (mix(), 0.201f, 1.0e-6f);
    EXPECT_FALSE (history.redo());
}

TEST_F (EditHistoryTest, NewEditAfterUndoEmptiesRedo)
{
    setPlainWithGesture (*processor, "Mix", 0.5f);
    setPlainWithGesture (*processor, "Mix", 0.25f);
    history.undo();
    EXPECT_TRUE (history.canRedo());

    setPlainWithGesture (*processor, "Width 2", 0.3f);
    EXPECT_FALSE (history.canRedo());
    // Undo took Mix from 0.25 back to 0.5, and the edit to another parameter leaves it there.
    EXPECT_NEAR (mix(), 0.5f, 1.0e-6f);
}

TEST_F (EditHistoryTest, UndoNotifiesOnlyChangedParameters)
{
    setPlainWithGesture (*processor, "Mix", 0.5f);

    // The counters attach after the edit, so they see only what undo sends. Parameters whose value
    // stays the same must not be notified.
    NotificationCounter mixCount (parameter (*processor, "Mix"));
    NotificationCounter widthCount (parameter (*processor, "Width 1"));

    history.undo();
    EXPECT_EQ (mixCount.count, 1);
    EXPECT_EQ (widthCount.count, 0);
}

TEST_F (EditHistoryTest, GesturesOpenedWhileApplyingAreIgnored)
{
    setPlainWithGesture (*processor, "Mix", 0.5f);

    // A control that answers a value change with a gesture of its own.
    struct Reactor : juce::AudioProcessorParameter::Listener
    {
        juce::AudioProcessorParameter* other = nullptr;
        void parameterValueChanged (int, float) override
        {
            // This runs inside undo. If the gesture were recorded, it would add an undo step and
            // empty the redo stack, which the checks at the end would show.
            other->beginChangeGesture();
            other->setValueNotifyingHost (0.1f);
            other->endChangeGesture();
        }
        void parameterGestureChanged (int, bool) override {}
    } reactor;

    reactor.other = &parameter (*processor, "Width 3");
    auto& mixParameter = parameter (*processor, "Mix");
    mixParameter.addListener (&reactor);
    history.undo();
    // The reactor is a local object, so it has to be detached before it goes out of scope while
    // the processor lives on.
    mixParameter.removeListener (&reactor);

    EXPECT_FALSE (history.canUndo());
    EXPECT_TRUE (history.canRedo());
}

TEST_F (EditHistoryTest, AutomationLoadsAndRestoresMakeNoSteps)
{
    // A value set without a gesture, a plain preset load and a state restore all bypass the
    // history.
    setPlain (*processor, "Mix", 0.5f);
    processor->presetManager->loadPreset ("Hard Edge");

    auto other = createInstance();
    setPlain (*other, "Mix", 0.2f);
    restoreState (*processor, saveState (*other));

    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (changes, 0);
}

TEST_F (EditHistoryTest, PresetChangeIsOneUndoStep)
{
    // This change makes no step of its own, but it is part of the snapshot that undoing the preset
    // change has to bring back.
    setPlain (*processor, "Width 1", 0.4f);
    std::vector<float> before;
    for (auto* p : processor->getParameters())
        before.push_back (p->getValue());

    // Unlike loadPreset, stepPreset records a step, and the many parameters it may change still
    // give a single notification.
    ASSERT_TRUE (processor->presetManager->stepPreset (1));
    EXPECT_EQ (processor->presetManager->getCurrentPresetName(), "Hard Edge");
    EXPECT_EQ (changes, 1);

    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (history.canUndo());

    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_FLOAT_EQ (processor->getParameters()[i]->getValue(), before[(size_t) i]) << parameterId (i);

    ASSERT_TRUE (processor->presetManager->loadPresetAsUndoStep ("Init"));
    EXPECT_TRUE (history.canUndo());
    history.undo();
    EXPECT_FALSE (history.canUndo());
}

TEST_F (EditHistoryTest, ClearEmptiesBothStacks)
{
    // Two edits and one undo leave one step on each stack, so clear has both to empty. It notifies
    // once for the two together.
    setPlainWithGesture (*processor, "Mix", 0.5f);
    setPlainWithGesture (*processor, "Mix", 0.6f);
    history.undo();
    changes = 0;

    history.clear();
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (changes, 1);
}
