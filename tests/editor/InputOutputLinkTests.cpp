// The input-output link: a user's drag of the input gain moves the output gain the other way, as
// one undo step with one gesture per parameter; nothing else (automation, undo, redo, presets,
// other threads) moves the output through it.

#include "EditorFixture.h"

#include "ui/controls/InputOutputLink.h"
#include "ui/controls/ParameterHandle.h"

#include <thread>

using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;

namespace
{
    constexpr const char* inputId = "Master Gain (Pre)";
    constexpr const char* outputId = "MasterGain (Post)";
    constexpr const char* linkId = "IO Link";

    /** A gain control as the cards build them: one gesture from press to release, 0.1 dB per pixel. */
    struct GainDragControl : vl::ui::ParameterHandle
    {
        using ParameterHandle::ParameterHandle;

        void mouseDown (const juce::MouseEvent&) override
        {
            beginGesture();
            valueAtPress = getValue();
        }

        void mouseDrag (const juce::MouseEvent& e) override { setValue (valueAtPress + 0.1f * (float) e.getDistanceFromDragStartX()); }
        void mouseUp (const juce::MouseEvent&) override { endGesture(); }

        float valueAtPress = 0.0f;
    };

    struct InputOutputLinkTest : testing_support::ProcessorFixture
    {
        void SetUp() override
        {
            loadBasic();
            // Set-up as automation, so that it leaves no undo step behind.
            automate (inputId, 0.0f);
            automate (outputId, 0.0f);
            automate (linkId, 1.0f);
        }

        /** A drag of the input control through the window's peer: press, the given pixel offsets
            from the press point, release. */
        void dragInput (std::initializer_list<int> offsets)
        {
            const juce::Point<float> start { 250.0f, 20.0f };
            driver.move (start);
            driver.press (start);
            for (int dx : offsets)
            {
                driver.drag (start + juce::Point<float> ((float) dx, 0.0f));
                stepsSeen.push_back ({ plain (inputId), plain (outputId) });
            }
            driver.release (start + juce::Point<float> ((float) *(offsets.end() - 1), 0.0f));
            driver.pause();
        }

        std::vector<std::pair<float, float>> stepsSeen;
        vl::ui::InputOutputLink link { processor.parameters };
        ControlBench bench { 500, 40 };
        GainDragControl& inputControl = bench.place (std::make_unique<GainDragControl> (parameter (inputId), "Input gain"),
                                                     { 0, 0, 500, 40 });
        PeerDriver driver { bench };
    };
}

TEST_F (InputOutputLinkTest, ALinkedDragMovesTheOutputTheOtherWayAsOneUndoStep)
{
    ParameterRecorder inputEvents (parameter (inputId)), outputEvents (parameter (outputId));

    dragInput ({ 10, 30, 60 });

    // The output follows every step of the drag, not only its end.
    ASSERT_EQ (stepsSeen.size(), 3u);
    for (const auto& [in, out] : stepsSeen)
        EXPECT_NEAR (out, -in, 1.0e-4f);

    EXPECT_NEAR (plain (inputId), 6.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), -6.0f, 1.0e-4f);
    EXPECT_EQ (text (outputId), parameter (outputId).getText (parameter (outputId).convertTo0to1 (-6.0f), 64));

    for (auto* events : { &inputEvents, &outputEvents })
    {
        EXPECT_EQ (events->count ("begin"), 1);
        EXPECT_EQ (events->count ("end"), 1);
        EXPECT_EQ (events->events.front(), "begin");
        EXPECT_EQ (events->events.back(), "end");
    }

    // The output's gesture lies inside the input's, so the edit history sees one edit.
    ASSERT_TRUE (processor.editHistory.canUndo());
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (plain (inputId), 0.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), 0.0f, 1.0e-4f);
    EXPECT_FALSE (processor.editHistory.canUndo());

    // Undo and redo change both values without gestures: the link leaves them as stored.
    ASSERT_TRUE (processor.editHistory.redo());
    EXPECT_NEAR (plain (inputId), 6.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), -6.0f, 1.0e-4f);
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (plain (outputId), 0.0f, 1.0e-4f);
    EXPECT_EQ (outputEvents.count ("begin"), 1);
}

TEST_F (InputOutputLinkTest, DraggingBackReturnsTheOutputAndTheRangeEndDropsTheRest)
{
    dragInput ({ 60, 0 });
    EXPECT_NEAR (plain (inputId), 0.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), 0.0f, 1.0e-4f);

    // From -18 dB the output can only fall by 2 dB; the 4 dB beyond are not remembered, so the
    // first decrease of the input raises the output at once.
    automate (outputId, -18.0f);
    dragInput ({ 60, 30 });
    ASSERT_EQ (stepsSeen.size(), 4u);
    EXPECT_NEAR (stepsSeen[2].second, -20.0f, 1.0e-4f);
    EXPECT_NEAR (plain (inputId), 3.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), -17.0f, 1.0e-4f);

    // The same at the top of the range.
    automate (inputId, 0.0f);
    automate (outputId, 19.0f);
    dragInput ({ -50, -40 });
    EXPECT_NEAR (plain (inputId), -4.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), 19.0f, 1.0e-4f);
}

TEST_F (InputOutputLinkTest, TheSwitchIsReadWhenTheDragStarts)
{
    automate (linkId, 0.0f);
    ParameterRecorder outputEvents (parameter (outputId));

    // Off at the press: switching it on mid-drag changes nothing for this drag.
    const juce::Point<float> start { 250.0f, 20.0f };
    driver.move (start);
    driver.press (start);
    driver.drag (start + juce::Point<float> (20.0f, 0.0f));
    automate (linkId, 1.0f);
    driver.drag (start + juce::Point<float> (40.0f, 0.0f));
    driver.release (start + juce::Point<float> (40.0f, 0.0f));
    driver.pause();

    EXPECT_NEAR (plain (inputId), 4.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), 0.0f, 1.0e-4f);
    EXPECT_TRUE (outputEvents.events.empty());

    // On at the press: switching it off mid-drag keeps this drag linked.
    driver.move (start);
    driver.press (start);
    driver.drag (start + juce::Point<float> (10.0f, 0.0f));
    automate (linkId, 0.0f);
    driver.drag (start + juce::Point<float> (20.0f, 0.0f));
    driver.release (start + juce::Point<float> (20.0f, 0.0f));
    driver.pause();

    EXPECT_NEAR (plain (inputId), 6.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), -2.0f, 1.0e-4f);

    // Off: a drag moves the input alone, and the output hears nothing.
    outputEvents.events.clear();
    dragInput ({ 20 });
    EXPECT_NEAR (plain (inputId), 8.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), -2.0f, 1.0e-4f);
    EXPECT_TRUE (outputEvents.events.empty());
}

TEST_F (InputOutputLinkTest, AutomationAndOtherThreadsNeverMoveTheOutput)
{
    ParameterRecorder outputEvents (parameter (outputId));
    auto& input = parameter (inputId);

    // Automation on the message thread carries no gesture.
    automate (inputId, 5.0f);

    // A host's audio thread, with and without a gesture of its own.
    std::thread ([&]
    {
        input.setValueNotifyingHost (input.convertTo0to1 (-3.0f));
        input.beginChangeGesture();
        input.setValueNotifyingHost (input.convertTo0to1 (7.0f));
        input.endChangeGesture();
    }).join();

    EXPECT_NEAR (plain (inputId), 7.0f, 1.0e-4f);
    EXPECT_TRUE (outputEvents.events.empty());

    // While the user holds a linked gesture, a change from the audio thread still does not count:
    // only the user's own step moves the output.
    input.beginChangeGesture();
    std::thread ([&] { input.setValueNotifyingHost (input.convertTo0to1 (-10.0f)); }).join();
    EXPECT_EQ (outputEvents.count ("value"), 0);
    input.setValueNotifyingHost (input.convertTo0to1 (8.0f));
    input.endChangeGesture();

    EXPECT_NEAR (plain (outputId), -1.0f, 1.0e-4f);
    EXPECT_EQ (outputEvents.events, (std::vector<std::string> { "begin", "value", "end" }));
}

TEST_F (InputOutputLinkTest, UndoAndRedoSendNothingToTheOutput)
{
    // A linked drag with the output held at the bottom of its range: only the input changes, so
    // undo and redo have nothing to restore on the output, and the link must add nothing either.
    automate (outputId, -20.0f);
    dragInput ({ 60 });
    ASSERT_NEAR (plain (inputId), 6.0f, 1.0e-4f);
    ASSERT_NEAR (plain (outputId), -20.0f, 1.0e-4f);

    ParameterRecorder outputEvents (parameter (outputId));
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (plain (inputId), 0.0f, 1.0e-4f);
    ASSERT_TRUE (processor.editHistory.redo());
    EXPECT_NEAR (plain (inputId), 6.0f, 1.0e-4f);

    EXPECT_NEAR (plain (outputId), -20.0f, 1.0e-4f);
    EXPECT_TRUE (outputEvents.events.empty());
}

TEST_F (InputOutputLinkTest, PresetLoadsNeverMoveTheOutputThroughTheLink)
{
    // A factory preset that sets an output gain of its own.
    const FactoryPreset* preset = nullptr;
    float presetOutput = 0.0f;
    for (const auto& candidate : PresetManager::getFactoryPresets())
        for (const auto& [id, value] : candidate.values)
            if (id == outputId && std::abs (value) > 1.0f && preset == nullptr)
            {
                preset = &candidate;
                presetOutput = value;
            }
    ASSERT_NE (preset, nullptr);

    // The load moves the input from +6 dB back to its default 0 dB; the output hears the same
    // whether the link is on or off.
    const auto load = [&] (float linkValue)
    {
        automate (inputId, 6.0f);
        automate (outputId, -6.0f);
        automate (linkId, linkValue);
        ParameterRecorder outputEvents (parameter (outputId));

        EXPECT_TRUE (processor.presetManager->loadPresetAsUndoStep (preset->name));
        EXPECT_NEAR (plain (inputId), 0.0f, 1.0e-4f);
        EXPECT_NEAR (plain (outputId), presetOutput, 1.0e-4f);
        return outputEvents.values;
    };

    const auto unlinked = load (0.0f);
    EXPECT_EQ (load (1.0f), unlinked);

    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (plain (inputId), 6.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), -6.0f, 1.0e-4f);
}

namespace
{
    /** The link as the editor holds it, with no other link around. */
    struct EditorLinkTest : testing_support::EditorFixture
    {
        void SetUp() override
        {
            loadBasic();
            automate (inputId, 0.0f);
            automate (outputId, 0.0f);
            automate (linkId, 1.0f);
        }
    };
}

TEST_F (EditorLinkTest, TheOpenEditorLinksTheGains)
{
    edit (inputId, 2.0f);
    EXPECT_NEAR (plain (outputId), 0.0f, 1.0e-4f);

    auto editor = openEditor();
    edit (inputId, 5.0f);
    EXPECT_NEAR (plain (outputId), -3.0f, 1.0e-4f);

    closeEditor (editor);
    edit (inputId, 6.0f);
    EXPECT_NEAR (plain (outputId), -3.0f, 1.0e-4f);
}

TEST_F (EditorLinkTest, ClosingTheEditorMidDragEndsTheOutputGesture)
{
    auto editor = openEditor();
    ParameterRecorder outputEvents (parameter (outputId));
    auto& input = parameter (inputId);

    input.beginChangeGesture();
    input.setValueNotifyingHost (input.convertTo0to1 (4.0f));
    EXPECT_EQ (outputEvents.events, (std::vector<std::string> { "begin", "value" }));

    closeEditor (editor);
    EXPECT_EQ (outputEvents.events, (std::vector<std::string> { "begin", "value", "end" }));

    // The control closes its own gesture as it goes; the two make one undo step.
    input.endChangeGesture();
    EXPECT_NEAR (plain (outputId), -4.0f, 1.0e-4f);
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_NEAR (plain (inputId), 0.0f, 1.0e-4f);
    EXPECT_NEAR (plain (outputId), 0.0f, 1.0e-4f);
    EXPECT_FALSE (processor.editHistory.canUndo());
}
