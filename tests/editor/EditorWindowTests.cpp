/*
 * Opens the editor over a live processor and checks what a user or host would notice: window size,
 * undo keys, top bar clicks, tooltips, meters, the clip lamp and the drawn pixels. A test acts
 * through simulated mouse and key input or by direct calls, then reads the outcome from the
 * parameters, the components or a snapshot. Where the meter and lamp timing matters, the test
 * calls the content's refresh() itself and supplies the clock. Tooltip preferences are shared
 * between processors, so the tests that change them put the old value back at the end.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ui/controls/ParameterHandle.h"

#include <cmath>

using testing_support::ParameterRecorder;
using testing_support::PeerDriver;

namespace
{
    struct EditorTest : testing_support::EditorFixture
    {
        /** One edit as a control makes it, at a normalised value. */
        void editNormalised (const char* id, float value)
        {
            auto& p = parameter (id);
            // The begin and end calls bracket the value, so the edit arrives as one finished
            // gesture; the undo tests expect a single Ctrl+Z to take it back.
            p.beginChangeGesture();
            p.setValueNotifyingHost (value);
            p.endChangeGesture();
        }
    };

    juce::Colour pixel (const juce::Image& image, float x, float y, float scale)
    {
        // Positions are given in the 1040 by 632 design space and multiplied up to the snapshot's
        // scale. The cast cuts the fraction off: a y of 51.2 reads row 51 at scale 1, and at 1.5
        // it becomes 76.8 and reads row 76.
        return image.getPixelAt ((int) (x * scale), (int) (y * scale));
    }
}

TEST_F (EditorTest, OpensAtTheDesignSizeAndScales)
{
    auto editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 1040);
    EXPECT_EQ (editor->getHeight(), 632);
    ASSERT_NE (editor->getContent(), nullptr);
    EXPECT_EQ (editor->getContent()->getBounds(), juce::Rectangle<int> (0, 0, 1040, 632));

    editor->setWindowScale (0.75f);
    // 1040 x 0.75 = 780 and 632 x 0.75 = 474, so the aspect ratio is kept without rounding.
    EXPECT_EQ (editor->getWidth(), 780);
    EXPECT_EQ (editor->getHeight(), 474);

    editor->setWindowScale (10.0f);
    // Ten times the design width would be 10400 pixels. A scale that is too large is cut to the
    // editor's maximum, not refused.
    EXPECT_EQ (editor->getWidth(), editor->getMaxEditorWidth());

    editor->setWindowScale (1.25f);
    // Needs a display with a user area of at least 1316 by 838, because the maximum width depends
    // on the screen; on a smaller one the request would be cut below 1300.
    EXPECT_EQ (editor->getWidth(), 1300);
    EXPECT_EQ (editor->getHeight(), 790);
    // The width is written back to the processor, which outlives the window, so a later editor can
    // open at it.
    EXPECT_EQ (processor.editorWidth, 1300);

    closeEditor (editor);
}

TEST_F (EditorTest, MaximumWidthFollowsTheDisplay)
{
    auto editor = openEditor();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);

    // 16 pixels of the width and 48 of the height stay free. The height is turned into a width by
    // the design ratio, multiplying before the integer division so that less is lost. A user area
    // of 1920 by 1032 gives 1904 and 984 x 1040 / 632 = 1619, which the limit then cuts to 1560.
    const int byWidth = display->userArea.getWidth() - 16;
    const int byHeight = (display->userArea.getHeight() - 48) * 1040 / 632;
    // The lower bound holds even on a screen with less room: the maximum never drops under 780,
    // which is 0.75 of the design width.
    EXPECT_EQ (editor->getMaxEditorWidth(), juce::jlimit (780, 1560, std::min (byWidth, byHeight)));
    closeEditor (editor);
}

TEST_F (EditorTest, TheNextEditorOpensAtTheRememberedWidth)
{
    auto editor = openEditor();
    editor->setWindowScale (1.5f);
    // On a small screen the window stops short of 1560, so the expected width takes the editor's
    // own maximum into account.
    const int expected = std::min (1560, editor->getMaxEditorWidth());
    EXPECT_EQ (editor->getWidth(), expected);
    closeEditor (editor);

    editor = openEditor();
    EXPECT_EQ (editor->getWidth(), expected);
    closeEditor (editor);

    // A stored width under the minimum is raised to 780 on opening, and the height follows as 780
    // x 632 / 1040 = 474.
    processor.editorWidth = 500;
    editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 780);
    EXPECT_EQ (editor->getHeight(), 474);
    closeEditor (editor);
}

TEST_F (EditorTest, UndoAndRedoKeys)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);

    // The start value is read, not assumed, since undo has to return to it whatever the default
    // is.
    const float before = normalised ("Mix");
    editNormalised ("Mix", 0.25f);
    ASSERT_FLOAT_EQ (normalised ("Mix"), 0.25f);

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    // Without Ctrl, keys go on to the host.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', 0, 'z')));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('Z', shift, 'Z')));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', alt, 'z')));
    EXPECT_FLOAT_EQ (normalised ("Mix"), 0.25f);

    // The history moves one step back and forth: Ctrl+Z undoes, Ctrl+Shift+Z redoes, Ctrl+Alt+Z
    // undoes again and Ctrl+Y redoes. Each check starts from the position the one before left, so
    // the order matters.
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', ctrl, 'z')));
    EXPECT_FLOAT_EQ (normalised ("Mix"), before);
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', ctrl | shift, 'Z')));
    EXPECT_FLOAT_EQ (normalised ("Mix"), 0.25f);
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', ctrl | alt, 'z')));
    EXPECT_FLOAT_EQ (normalised ("Mix"), before);
    EXPECT_TRUE (driver.key (juce::KeyPress ('y', ctrl, 'y')));
    EXPECT_FLOAT_EQ (normalised ("Mix"), 0.25f);

    // An empty stack still consumes the key.
    EXPECT_TRUE (driver.key (juce::KeyPress ('y', ctrl, 'y')));
    closeEditor (editor);
}

TEST_F (EditorTest, TopBarClicksAndEscapeInAnOpenMenuLeaveTheKeysToTheEditor)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    editNormalised ("Mix", 0.4f);
    // The editor holds the focus before the click, so the later Ctrl+Z shows whether the click and
    // the menu left it there.
    editor->grabKeyboardFocus();
    // The buttons' enabled state follows the undo history in refresh(); calling it here saves
    // waiting for a tick.
    content.refresh();
    ASSERT_TRUE (content.undoButton.isEnabled());
    EXPECT_FALSE (content.redoButton.isEnabled());

    // A click on the options button takes no focus; once its menu is closed, Ctrl+Z undoes.
    driver.click (driver.pointIn (content.optionsButton, { 10, 10 }));
    EXPECT_FALSE (content.optionsButton.hasKeyboardFocus (false));
    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The menu may stay modal for a moment after Escape, so messages run until it is gone. A
    // Ctrl+Z sent sooner could go to the menu.
    testing_support::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    // 1.0 is the value Mix had before the edit to 0.4.
    EXPECT_FLOAT_EQ (normalised ("Mix"), 1.0f);

    content.refresh();
    EXPECT_FALSE (content.undoButton.isEnabled());
    EXPECT_TRUE (content.redoButton.isEnabled());

    // The redo button redoes.
    driver.pause();
    driver.click (driver.pointIn (content.redoButton, { 15, 16 }));
    EXPECT_FLOAT_EQ (normalised ("Mix"), 0.4f);
    closeEditor (editor);
}

TEST_F (EditorTest, BypassButtonIsOneGestureOnTheBypassParameter)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    // Attached before the click, so that it sees the whole gesture from its begin to its end.
    ParameterRecorder recorder (*processor.parameters.getParameter ("Bypass"));

    driver.click (driver.pointIn (content.bypassButton, { 40, 16 }));
    EXPECT_FLOAT_EQ (normalised ("Bypass"), 1.0f);
    // A begin without its end would leave the host believing that the parameter is still being
    // held.
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);
    EXPECT_TRUE (processor.editHistory.canUndo());
    closeEditor (editor);
}

TEST_F (EditorTest, TooltipWindowFollowsThePreference)
{
    auto editor = openEditor();
    auto& preferences = *processor.levelViewPreferences;
    // Other processors in this process use the same preferences object, so the earlier setting is
    // kept here and put back at the end.
    const bool was = preferences.showTooltips.load();

    preferences.showTooltips = true;
    editor->updateTooltipWindow();
    EXPECT_NE (editor->getTooltipWindow(), nullptr);

    preferences.showTooltips = false;
    editor->updateTooltipWindow();
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);

    preferences.showTooltips = was;
    closeEditor (editor);
}

TEST_F (EditorTest, PresetStepsAndTheNameFollow)
{
    ASSERT_TRUE (processor.presetManager->loadPreset ("Basic"));
    // Clearing the history after the load gives a known start: the disabled undo button below then
    // shows that opening an editor records no edit.
    processor.editHistory.clear();

    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Basic");
    EXPECT_FALSE (content.undoButton.isEnabled());

    driver.click (driver.pointIn (content.nextPresetButton, { 15, 15 }));
    // The name comes from the preset manager, so the test does not depend on which preset follows
    // Basic. It does need a second preset, or the step could only lead back to Basic.
    const auto next = processor.presetManager->getCurrentPresetName();
    EXPECT_NE (next, "Basic");
    EXPECT_EQ (content.presetNameButton.getButtonText(), next);
    EXPECT_TRUE (content.undoButton.isEnabled());

    // A load made elsewhere reaches the label on the next tick.
    ASSERT_TRUE (processor.presetManager->loadPreset ("Basic"));
    content.refresh();
    EXPECT_EQ (content.presetNameButton.getButtonText(), "Basic");
    closeEditor (editor);
}

TEST_F (EditorTest, CtrlKeysPassAFocusedControl)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    // A control that steps its parameter with the arrow keys and leaves every other key alone.
    struct SteppingControl : vl::ui::ParameterHandle
    {
        using ParameterHandle::ParameterHandle;
        bool keyPressed (const juce::KeyPress& key) override
        {
            // Ctrl is looked at before the key code, so even Ctrl+Up is passed on. JUCE offers a
            // key that a component does not use to its parents, which is how Ctrl+Z gets from this
            // control to the editor.
            if (key.getModifiers().isCtrlDown())
                return false;
            if (key.isKeyCode (juce::KeyPress::upKey))
            {
                nudgeValue (key.getModifiers().isShiftDown() ? 0.0025f : 0.0125f);
                return true;
            }
            return false;
        }
    } control (*processor.parameters.getParameter ("Sat Mix"), "Sat Mix");

    control.setBounds (40, 80, 60, 60);
    content.addAndMakeVisible (control);
    driver.click (driver.pointIn (control, { 30, 30 }));
    // Focus is requested and then asserted, because the rest of the test would prove nothing if
    // the keys reached the editor without passing this control.
    control.grabKeyboardFocus();
    ASSERT_TRUE (control.hasKeyboardFocus (false));

    // 0.5 leaves room for a step up; at 1.0 the value could not rise and the check after the arrow
    // key would fail.
    processor.parameters.getParameter ("Sat Mix")->setValueNotifyingHost (0.5f);
    const float before = normalised ("Sat Mix");
    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NE (normalised ("Sat Mix"), before);

    EXPECT_TRUE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    // Undo lands on the value from just before the arrow key, so the nudge went into the history
    // as a step of its own.
    EXPECT_FLOAT_EQ (normalised ("Sat Mix"), before);
    EXPECT_TRUE (control.hasKeyboardFocus (false));

    // The content does not own the control, which lives on this function's stack, so it is taken
    // out while both still exist.
    content.removeChildComponent (&control);
    closeEditor (editor);
}

TEST_F (EditorTest, LogoZoneOpensOnAPlainClickOnly)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    int opened = 0;
    content.onLogoClicked = [&] { ++opened; };

    const auto at = [&] (float x, float y) { return driver.pointIn (content, { x, y }); };

    // Two clicks just inside opposite corners, then one just past the right side: x 207.2 still
    // counts and x 209 does not, so the zone's right border lies between them.
    driver.click (at (124.2f, 10.2f));
    EXPECT_EQ (opened, 1);
    driver.pause();
    driver.click (at (207.2f, 41.2f));
    EXPECT_EQ (opened, 2);
    driver.pause();
    driver.click (at (209.0f, 30.0f));
    EXPECT_EQ (opened, 2);

    // Pressed, dragged and released inside the zone: no click; nor when the pointer moved away
    // and came back to the press point before the release.
    driver.pause();
    driver.press (at (140, 20));
    driver.drag (at (160, 25));
    driver.release (at (160, 25));
    EXPECT_EQ (opened, 2);

    driver.pause();
    driver.press (at (150, 25));
    driver.drag (at (190, 32));
    // The pointer is back at the press point when it is released. A test of the distance at
    // release would find zero and take this for a click, so the earlier movement has to be
    // remembered.
    driver.drag (at (150, 25));
    driver.release (at (150, 25));
    EXPECT_EQ (opened, 2);

    // The next plain click opens it again.
    driver.pause();
    driver.click (at (150, 25));
    EXPECT_EQ (opened, 3);

    driver.move (at (150, 20));
    EXPECT_EQ (content.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    driver.move (at (300, 300));
    EXPECT_EQ (content.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    closeEditor (editor);
}

TEST_F (EditorTest, TooltipsTurnedOffReachEveryOpenEditorWithinATick)
{
    // Two processors in one process, as when a host loads the plug-in twice. They must share one
    // preferences object, asserted below, or a change made through one could not reach the other's
    // editor.
    VorlithAudioProcessor second;
    auto& preferences = *processor.levelViewPreferences;
    ASSERT_EQ (processor.levelViewPreferences, second.levelViewPreferences);
    const bool was = preferences.showTooltips.load();
    preferences.showTooltips = true;

    auto editor = openEditor();
    // createEditorIfNeeded() returns a raw pointer that the caller must delete, so the unique_ptr
    // takes it over.
    std::unique_ptr<VorlithAudioProcessorEditor> other (dynamic_cast<VorlithAudioProcessorEditor*> (second.createEditorIfNeeded()));
    ASSERT_NE (editor->getTooltipWindow(), nullptr);
    ASSERT_NE (other->getTooltipWindow(), nullptr);

    // The editors' timers pick the change up; a loaded machine may delay a tick.
    preferences.showTooltips = false;
    testing_support::pumpUntil ([&] { return editor->getTooltipWindow() == nullptr && other->getTooltipWindow() == nullptr; });
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);
    EXPECT_EQ (other->getTooltipWindow(), nullptr);

    preferences.showTooltips = was;
    // JUCE expects a processor to be told before its editor is destroyed, and the editor has to go
    // while second, which it refers to, still exists.
    second.editorBeingDeleted (other.get());
    other.reset();
    closeEditor (editor);
}

TEST_F (EditorTest, FeedsRunExactlyWhileTheEditorIsOpen)
{
    // Checked before an editor opens, so that the true values further down must come from opening
    // it.
    EXPECT_FALSE (processor.inputAnalyser.enabled.load());
    EXPECT_FALSE (processor.inputPeaks.enabled.load());

    auto editor = openEditor();
    EXPECT_TRUE (processor.inputAnalyser.enabled.load());
    EXPECT_TRUE (processor.outputAnalyser.enabled.load());
    EXPECT_TRUE (processor.inputPeaks.enabled.load());
    EXPECT_TRUE (processor.outputPeaks.enabled.load());

    // A block of audio reaches the levels on the next tick, once.
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // One non-zero sample per channel gives known input peaks of 0.5 and 0.25, the sign not
    // counting: about -6.02 dB on the left and -12.04 dB on the right.
    buffer.setSample (0, 10, 0.5f);
    buffer.setSample (1, 20, -0.25f);
    juce::MidiBuffer midi;
    // No messages are pumped from here to the checks, so the editor's own timer cannot take the
    // peaks before the refresh() below.
    processor.processBlock (buffer, midi);

    // The meters are read on a clock of the test's own, so the fall between ticks is known.
    auto& content = *editor->getContent();
    auto& inputMeter = content.masterCard.inputMeter;
    auto& outputMeter = content.masterCard.outputMeter;
    // The meters' lambdas refer to this local, so it must live until the editor is closed.
    juce::uint32 now = 5000000;
    inputMeter.clock = outputMeter.clock = [&now] { return now; };

    now += 33;
    content.refresh();
    EXPECT_NEAR (inputMeter.leftDb, 20.0f * std::log10 (0.5f), 1e-4f);
    EXPECT_NEAR (inputMeter.rightDb, 20.0f * std::log10 (0.25f), 1e-4f);
    // The output has been through the processing, so its level is not worked out here. It has to
    // rise above -54 dB, the bottom of the meter.
    EXPECT_GT (outputMeter.leftDb, -54.0f);
    EXPECT_GT (outputMeter.rightDb, -54.0f);

    // Taken once: the next tick sees silence, and the bars fall by 24 dB per second.
    const float outputLeft = outputMeter.leftDb;
    now += 100;
    content.refresh();
    // 100 ms at 24 dB per second is 2.4 dB, which takes the left input from about -6.02 to -8.42
    // dB. The output's expected value stops at -54 dB in case the fall would go below the meter.
    EXPECT_NEAR (inputMeter.leftDb, 20.0f * std::log10 (0.5f) - 2.4f, 1e-4f);
    EXPECT_NEAR (outputMeter.leftDb, juce::jmax (outputLeft - 2.4f, -54.0f), 1e-4f);

    closeEditor (editor);
    EXPECT_FALSE (processor.inputAnalyser.enabled.load());
    EXPECT_FALSE (processor.outputAnalyser.enabled.load());
    EXPECT_FALSE (processor.inputPeaks.enabled.load());
    EXPECT_FALSE (processor.outputPeaks.enabled.load());
}

TEST_F (EditorTest, OverIndicatorHoldsAfterAClip)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();
    // Held by reference, so each check reads the lamp as the last refresh() left it, not a copy
    // made here.
    const auto& lamp = content.masterCard.limiterToggle.lamp;
    juce::uint32 now = 7000000;
    content.millisecondCounter = [&now] { return now; };

    content.refresh();
    EXPECT_FALSE (lamp);

    // Lit on the tick that finds the clip, and the flag is taken.
    processor.outputClipped = true;
    now += 33;
    content.refresh();
    EXPECT_TRUE (lamp);
    EXPECT_FALSE (processor.outputClipped.load());

    // Held until 300 ms after the tick that saw the clip.
    now += 299;
    content.refresh();
    EXPECT_TRUE (lamp);
    // The limit itself is already dark: at 299 ms the lamp is lit and at exactly 300 ms it is out.
    now += 1;
    content.refresh();
    EXPECT_FALSE (lamp);

    // Continuous clipping keeps it lit.
    for (int tick = 0; tick < 20; ++tick)
    {
        processor.outputClipped = true;
        // 250 ms is shorter than the hold, so each new clip restarts it in time. The twenty ticks
        // span 5000 ms, which a hold counted from the first clip would not survive.
        now += 250;
        content.refresh();
        EXPECT_TRUE (lamp);
    }

    // Right across the counter's wrap.
    now = 0xffffff9cu;    // 100 ms before the wrap
    processor.outputClipped = true;
    content.refresh();
    // The counter passes zero and stands at 100. Comparing the times directly would go wrong here,
    // but the unsigned difference 100 - 0xffffff9c is still 200, inside the hold; 100 ms later it
    // is 300 and the lamp goes out.
    now += 200;
    content.refresh();
    EXPECT_TRUE (lamp);
    now += 100;
    content.refresh();
    EXPECT_FALSE (lamp);
    closeEditor (editor);
}

TEST_F (EditorTest, RendersTheLayoutAtTwoScales)
{
    ASSERT_TRUE (processor.presetManager->loadDefaultPreset());
    auto editor = openEditor();
    // The folder comes from a build definition. The PNG files stay there after the test, and a
    // later run replaces them.
    const juce::File folder (VORLITH_TEST_OUTPUT_DIR);
    folder.createDirectory();

    // Noise tilted to the lows plays for a while, below the limiter, so the meters and both spectra
    // show it as a user sees them.
    processor.prepareToPlay (48000.0, 512);
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // The fixed seed repeats the same noise in each run, so the pixel checks see the same
        // signal.
        juce::Random random (7);
        float lowpassed = 0.0f;

        for (int tick = 0; tick < 40; ++tick)
        {
            // Three blocks of 512 samples are 32 ms at 48 kHz, followed by one refresh. The forty
            // ticks play 1.28 seconds of audio.
            for (int block = 0; block < 3; ++block)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const float white = random.nextFloat() * 2.0f - 1.0f;
                    // A one-pole low-pass that moves 5 % of the way to the new value: from 0, two
                    // white samples of 1 give 0.05 and then 0.0975. The state is declared outside
                    // the loops, so the noise runs on across blocks without a jump.
                    lowpassed += 0.05f * (white - lowpassed);
                    // Neither part can pass its gain, so the left channel stays within 0.12 + 0.7
                    // = 0.82 and the right within 0.7.
                    buffer.setSample (0, i, 0.12f * white + 0.7f * lowpassed);
                    buffer.setSample (1, i, 0.1f * white + 0.6f * lowpassed);
                }

                processor.processBlock (buffer, midi);
            }

            editor->getContent()->refresh();
        }
    }

    for (const float scale : { 1.0f, 1.5f })
    {
        editor->setWindowScale (scale);
        // Scale 1.5 needs room for 1560 pixels. On a smaller display the width would be cut, and
        // the test stops here before it reads pixels at the wrong places.
        ASSERT_EQ (editor->getWidth(), juce::roundToInt (1040 * scale));

        // The window is already enlarged, so the snapshot is taken at factor 1. Image positions
        // are then design positions times scale, which is what pixel() works out.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile ("editor-" + juce::String (juce::roundToInt (scale * 100)) + ".png");
        // A FileOutputStream adds to the end of an existing file, so the picture of an earlier run
        // has to go first.
        file.deleteFile();
        {
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
        }

        // Top bar, its divider line and the panel behind the cards.
        EXPECT_EQ (pixel (image, 774, 30, scale), juce::Colour (0xff0d1015));
        EXPECT_EQ (pixel (image, 774, 51.2f, scale), juce::Colour (0xff1e2530));
        EXPECT_EQ (pixel (image, 1038.5f, 310, scale), juce::Colour (0xff12161d));

        // The display panel's card edge is lighter and bluer than the panel around it.
        const auto edge = pixel (image, 16.2f, 180, scale);
        const auto inside = pixel (image, 19, 180, scale);
        EXPECT_GT (edge.getBrightness(), pixel (image, 1038.5f, 310, scale).getBrightness());
        EXPECT_GT (edge.getBlue(), edge.getRed());
        EXPECT_NE (edge, inside);

        // The product name is drawn in bright text in the top bar.
        float brightest = 0.0f;
        // The whole area is searched for its brightest pixel, because a fixed position could fall
        // between the strokes of a letter.
        for (float x = 16; x < 100; x += 1.0f)
            for (float y = 16; y < 36; y += 1.0f)
                brightest = std::max (brightest, pixel (image, x, y, scale).getBrightness());
        EXPECT_GT (brightest, 0.8f);

        // The preset bar: the name field's surface, the name in bright text from its left, the
        // position in muted text at its right, the step triangles and the lock button's open
        // padlock in the text colour.
        const auto brightestIn = [&] (juce::Rectangle<float> area)
        {
            float b = 0.0f;
            // Half a design unit is 0.75 pixels at scale 1.5, so no pixel is passed over; whole
            // units would step 1.5 pixels and could miss a thin stroke.
            for (float x = area.getX(); x < area.getRight(); x += 0.5f)
                for (float y = area.getY(); y < area.getBottom(); y += 0.5f)
                    b = std::max (b, pixel (image, x, y, scale).getBrightness());
            return b;
        };

        EXPECT_EQ (pixel (image, 540, 14, scale), juce::Colour (0xff151a22));
        EXPECT_GT (brightestIn ({ 366, 18, 30, 16 }), 0.85f);
        const float position = brightestIn ({ 680, 18, 38, 16 });
        // The lower bound shows that the text is drawn, the upper that it is dimmer than the name,
        // which has to exceed 0.85.
        EXPECT_GT (position, 0.55f);
        EXPECT_LT (position, 0.8f);
        EXPECT_EQ (pixel (image, 600, 26, scale), juce::Colour (0xff151a22));
        EXPECT_EQ (pixel (image, 335, 26, scale), juce::Colour (0xffc9d1dc));
        EXPECT_EQ (pixel (image, 749, 26, scale), juce::Colour (0xffc9d1dc));
        EXPECT_EQ (pixel (image, 279, 28, scale), juce::Colour (0xffc9d1dc));

        // Every card in its place: the outline down its left edge in its own colour (the accent at
        // its outline strength over the card colour, or the plain cards' grey) and its fill inside.
        const std::tuple<const char*, juce::Rectangle<int>, juce::Colour, float> cards[] {
            { "saturation", { 836, 60, 188, 172 }, vl::ui::palette::saturation, 0.4f },
            { "filter", { 836, 240, 188, 62 }, vl::ui::palette::accent, 0.35f },
            { "band 1", { 16, 314, 197, 306 }, vl::ui::palette::bandColours[0], 0.32f },
            { "band 2", { 221, 314, 197, 306 }, vl::ui::palette::bandColours[1], 0.32f },
            { "band 3", { 426, 314, 197, 306 }, vl::ui::palette::bandColours[2], 0.32f },
            { "band 4", { 631, 314, 197, 306 }, vl::ui::palette::bandColours[3], 0.32f },
            { "master", { 836, 314, 188, 258 }, juce::Colour(), 0.0f },
            { "mono", { 836, 580, 188, 40 }, juce::Colour(), 0.0f },
        };

        for (const auto& [name, bounds, accent, outlineAlpha] : cards)
        {
            SCOPED_TRACE (juce::String (name) + " at " + juce::String (scale));
            const float y = (float) bounds.getCentreY();
            // Read at half height, away from the corners. For a card at x 16, half a unit in is
            // column 16 at scale 1 and column 24 at 1.5, on the outline; four units in is past it.
            const auto outline = pixel (image, (float) bounds.getX() + 0.5f, y, scale);
            const auto fill = pixel (image, (float) bounds.getX() + 4.0f, y, scale);
            // A default juce::Colour is transparent, which marks the two cards without an accent,
            // master and mono; their outline strength in the table is not used.
            const auto expected = accent.isTransparent() ? juce::Colour (0xff3a424e)
                                                         : vl::ui::palette::card.overlaidWith (accent.withAlpha (outlineAlpha));

            // The accent cards' fill gradient adds a trace of the accent under the outline.
            EXPECT_NEAR (outline.getRed(), expected.getRed(), 8) << outline.toDisplayString (false);
            EXPECT_NEAR (outline.getGreen(), expected.getGreen(), 8) << outline.toDisplayString (false);
            EXPECT_NEAR (outline.getBlue(), expected.getBlue(), 8) << outline.toDisplayString (false);
            EXPECT_NE (fill, vl::ui::palette::panel);
            EXPECT_LT (fill.getBrightness(), outline.getBrightness());
        }

        // The noise shows: the spectrum's light curve crosses band 4 between the top of its shape
        // and its puck, where nothing else is bright, and both level meters show lit bars.
        EXPECT_GT (brightestIn ({ 660, 136, 140, 32 }), 0.5f);
        const auto meterBars = [&] (float left)
        {
            float lit = 0.0f;
            for (float x = left; x < left + 18.0f; x += 0.5f)
                for (float y = 420; y < 560; y += 1.0f)
                    lit = std::max (lit, pixel (image, x, y, scale).getSaturation() * pixel (image, x, y, scale).getBrightness());
            return lit;
        };
        // 836 is the left edge of the master card. The offsets place one strip 18 wide at 10 units
        // from each side of its width of 188.
        EXPECT_GT (meterBars (836 + 10), 0.4f);
        EXPECT_GT (meterBars (836 + 160), 0.4f);
    }

    closeEditor (editor);
}

TEST_F (EditorTest, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    processor.prepareToPlay (48000.0, 256);
    // Atomic because two threads use it. The thread captures it by reference, so it must be joined
    // before this function returns.
    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running)
        {
            // processBlock() writes its output into the same buffer, so without this each block
            // would be fed the result of the last.
            buffer.clear();
            // Held for one block and released at the end of each turn, so that code on the message
            // thread needing the same lock can get in between blocks.
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }
    });

    for (int i = 0; i < 20; ++i)
    {
        auto editor = openEditor();
        PeerDriver driver (*editor);
        // Lets the editor's timers and repaints run against the audio thread before the window
        // closes again. Nothing is compared: the test passes when the twenty rounds end without a
        // crash or a hang.
        testing_support::pumpMessages (40);
        closeEditor (editor);
    }

    // Cleared before the join, which would otherwise wait for ever.
    running = false;
    audio.join();
}
