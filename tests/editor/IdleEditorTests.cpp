// An open editor that nothing happens to costs nothing: once its fades have settled, with silent
// feeds, its 33 ms refresh repaints nothing.

#include "EditorFixture.h"

using testing_support::RepaintRecorder;

namespace
{
    struct IdleEditor : testing_support::EditorFixture
    {
        void SetUp() override
        {
            loadBasic();
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
        }
    };
}

TEST_F (IdleEditor, SettledAndSilentRepaintsNothingPerRefreshTick)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    auto& content = *editor->getContent();

    // The pointer well away from where the window opens, so nothing is hovered: the system's pointer
    // too, which the display and the framework's synthetic moves read. Moved before the window is
    // shown: a window shown under the pointer is told so by the X server as much as a second later,
    // and the control there turns hovered (the screen's middle, where a new display starts the
    // pointer, is the master card's Mix knob).
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        juce::Desktop::setMousePosition (display->totalArea.getBottomRight() - juce::Point<int> (2, 2));

    {
        testing_support::PeerDriver driver (*editor);
        driver.move ({ -50.0f, -50.0f });

        // The editor's own timer and vertical blanks run the refresh and the fades until all settle:
        // until no repaint has been asked for during half a second, which one on every tick never allows.
        RepaintRecorder recorder (content);
        EXPECT_TRUE (testing_support::pumpUntilStill ([&] { return recorder.requests; }, 500, 10000))
            << "still repainting, area " << recorder.area.toString();
        recorder.clear();

        // Ticks driven by hand and by the editor's own timer alike.
        for (int tick = 0; tick < 10; ++tick)
            content.refresh();

        testing_support::pumpMessages (400);

        EXPECT_EQ (recorder.requests, 0) << "area " << recorder.area.toString();
    }

    closeEditor (editor);
}

TEST_F (IdleEditor, ASilentFeedThatWasMovingSettlesToNoRepaints)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    auto& content = *editor->getContent();

    // A burst of audio moves the meters and the spectra, then silence lets them fall.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (7);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

        processor.processBlock (buffer, midi);
    }

    content.refresh();
    EXPECT_TRUE (content.frequencyDisplay.inputSpectrum->hasVisibleColumns());

    // Three seconds of silent ticks: the meters fall 24 dB a second, the spectra decay away.
    double now = 1000.0;
    juce::uint32 nowMs = 1000;
    content.frequencyDisplay.clock = [&now] { return now; };
    content.frequencyDisplay.hoverTest = [] { return false; };
    content.masterCard.inputMeter.clock = content.masterCard.outputMeter.clock = [&nowMs] { return nowMs; };
    content.millisecondCounter = [&nowMs] { return nowMs; };

    const auto tick = [&]
    {
        // Processing works in place: each block starts silent again.
        for (int block = 0; block < 3; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        now += 33.0;
        nowMs += 33;
        content.refresh();
    };

    for (int i = 0; i < 100; ++i)
        tick();

    EXPECT_FALSE (content.frequencyDisplay.inputSpectrum->hasVisibleColumns());

    {
        RepaintRecorder recorder (content);

        for (int i = 0; i < 10; ++i)
            tick();

        EXPECT_EQ (recorder.requests, 0) << "area " << recorder.area.toString();
    }

    closeEditor (editor);
}

TEST_F (IdleEditor, AReadoutRepaintsForALiveValueOnlyWhenItsTextChanges)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    auto& readout = editor->getContent()->bandCards[1]->readout;

    // The idle face, settled.
    for (int i = 0; i < 6; ++i)
        readout.timerCallback();

    {
        RepaintRecorder recorder (readout);

        for (int i = 0; i < 9; ++i)
            readout.timerCallback();

        EXPECT_EQ (recorder.requests, 0);

        // Automation moves the band's drive: the face shows it within three ticks.
        automate (parameterId (kBandGainPre1 + 1), 4.5f);

        for (int i = 0; i < 3; ++i)
            readout.timerCallback();

        EXPECT_EQ (recorder.requests, 1);
    }

    closeEditor (editor);
}
