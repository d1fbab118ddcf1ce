// The master card in the open editor: its children, the input-output link driven through the
// card with real events, the shown-effect row, the lock outlines, and what the refresh repaints.

#include "EditorFixture.h"

#include "core/NonParameterSettings.h"
#include "editor/HelpTexts.h"
#include "editor/VorlithContent.h"
#include "ui/cards/MasterCard.h"

#include <cmath>

using testing_support::ParameterRecorder;
using testing_support::PeerDriver;
using testing_support::pumpMessages;
using testing_support::RepaintRecorder;
using testing_support::savePng;
using testing_support::snapshot;
using vl::ui::MasterCard;
namespace palette = vl::ui::palette;

namespace
{
    constexpr const char* inputId = "Master Gain (Pre)";
    constexpr const char* outputId = "MasterGain (Post)";

    struct MasterCardTest : testing_support::EditorFixture
    {
        void SetUp() override
        {
            loadBasic();
            editor = openEditor();
            ASSERT_NE (editor, nullptr);
            content = editor->getContent();
        }

        void TearDown() override
        {
            if (editor != nullptr)
                closeEditor (editor);
        }

        MasterCard& card() { return content->masterCard; }

        std::unique_ptr<VorlithAudioProcessorEditor> editor;
        VorlithContent* content = nullptr;
    };

    /** A colour drawn at an alpha over a background, as the renderer blends it. */
    juce::Colour over (juce::Colour background, juce::Colour colour, juce::uint8 alpha)
    {
        return background.overlaidWith (colour.withAlpha (alpha));
    }

    ::testing::AssertionResult near (juce::Colour found, juce::Colour expected, int tolerance = 3)
    {
        if (std::abs (found.getRed() - expected.getRed()) <= tolerance
            && std::abs (found.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (found.getBlue() - expected.getBlue()) <= tolerance)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << found.toDisplayString (true) << ", expected " << expected.toDisplayString (true);
    }

    juce::Point<float> centreOf (PeerDriver& driver, juce::Component& c)
    {
        return driver.pointIn (c, c.getLocalBounds().getCentre().toFloat());
    }
}

//==============================================================================
TEST_F (MasterCardTest, HoldsItsTwentySixChildrenInTableOrder)
{
    auto& m = card();
    EXPECT_EQ (m.getTitle(), "Master");
    EXPECT_TRUE (m.isFocusContainer());
    EXPECT_EQ (m.getBounds(), juce::Rectangle<int> (836, 314, 188, 258));

    struct Child
    {
        juce::Component* component;
        const char* title;
        juce::Rectangle<int> bounds;
    };

    // The card is 188 x 258: w / 2 = 94.
    const std::vector<Child> table {
        { &m.limiterToggle, "Output limiter", { 100, 8, 78, 18 } },
        { &m.inputMeter, "IN level", { 10, 30, 18, 220 } },
        { &m.outputMeter, "OUT level", { 160, 30, 18, 220 } },
        { &m.inputGainKnob, "Input gain", { 42, 44, 42, 42 } },
        { &m.outputGainKnob, "Output gain", { 104, 44, 42, 42 } },
        { &m.inputGainField, "Input gain, dB", { 35, 88, 56, 17 } },
        { &m.outputGainField, "Output gain, dB", { 97, 88, 56, 17 } },
        { &m.ioLinkToggle, "Link input and output", { 84, 57, 20, 16 } },
        { &m.satMixKnob, "Saturation mix", { 38, 199, 30, 30 } },
        { &m.spreadAmountKnob, "Spread amount", { 79, 199, 30, 30 } },
        { &m.mixKnob, "Mix", { 120, 199, 30, 30 } },
        { &m.satMixField, "Saturation mix, %", { 34, 232, 38, 17 } },
        { &m.spreadAmountField, "Spread amount, %", { 75, 232, 38, 17 } },
        { &m.mixField, "Mix, %", { 116, 232, 38, 17 } },
        { &m.crushAmountKnob, "Crush amount", { 96, 122, 18, 18 } },
        { &m.chorusAmountKnob, "Chorus amount", { 96, 141, 18, 18 } },
        { &m.reverbAmountKnob, "Reverb amount", { 96, 160, 18, 18 } },
        { &m.crushAmountField, "Crush amount, %", { 116, 123, 38, 16 } },
        { &m.chorusAmountField, "Chorus amount, %", { 116, 142, 38, 16 } },
        { &m.reverbAmountField, "Reverb amount, %", { 116, 161, 38, 16 } },
        { &m.crushAllSwitch, "Crush on all bands", { 35, 124, 56, 14 } },
        { &m.chorusAllSwitch, "Chorus on all bands", { 35, 143, 56, 14 } },
        { &m.reverbAllSwitch, "Reverb on all bands", { 35, 162, 56, 14 } },
        // A lock's title names its state and is set on the first change.
        { &m.inputLock, "", { 79, 28, 16, 16 } },
        { &m.outputLock, "", { 145, 28, 16, 16 } },
        { &m.effectsLock, "", { 87, 106, 14, 14 } },
    };

    ASSERT_EQ (m.getNumChildComponents(), (int) table.size());
    for (int i = 0; i < (int) table.size(); ++i)
    {
        const auto& expected = table[(size_t) i];
        auto* child = m.getChildComponent (i);
        EXPECT_EQ (child, expected.component) << "child " << i << " is " << child->getTitle();
        EXPECT_EQ (child->getTitle(), expected.title);
        EXPECT_EQ (child->getBounds(), expected.bounds) << expected.title;
        EXPECT_TRUE (child->isVisible()) << expected.title;
    }

    EXPECT_EQ (m.inputLock.group, "Input");
    EXPECT_EQ (m.outputLock.group, "Output");
    EXPECT_EQ (m.effectsLock.group, "the master effects");
    EXPECT_EQ (m.effectsLock.background, juce::Colour (0xff21262f));
    EXPECT_TRUE (m.inputLock.background.isTransparent());

    // "LIMIT", a space, the plus-minus sign U+00B1, "1.0".
    EXPECT_EQ (m.limiterToggle.text.length(), 10);
    EXPECT_EQ ((int) m.limiterToggle.text[6], 0x00b1);
    EXPECT_EQ (m.limiterToggle.text, juce::String::fromUTF8 ("LIMIT \xc2\xb1" "1.0"));
    EXPECT_EQ (m.limiterToggle.style, 2);
    EXPECT_EQ (m.limiterToggle.colour, palette::signal);
    EXPECT_EQ (m.ioLinkToggle.style, 4);
    EXPECT_TRUE (m.ioLinkToggle.text.isEmpty());
    EXPECT_EQ (m.ioLinkToggle.colour, palette::buttonOn);
    EXPECT_TRUE (m.inputGainKnob.bipolar);
    EXPECT_FALSE (m.mixKnob.bipolar);
    EXPECT_EQ (m.inputGainKnob.colour, juce::Colour (0xffe9edf2));
    EXPECT_EQ (m.satMixKnob.colour, palette::saturation);
    EXPECT_EQ (m.reverbAmountKnob.colour, palette::reverb);
    EXPECT_EQ (m.chorusAllSwitch.label, "CHORUS");
    EXPECT_FALSE (m.inputGainField.draggable);
    EXPECT_EQ (m.inputGainField.format.toText (2.25f), "+2.3 dB");
    EXPECT_EQ (m.mixField.format.toText (0.37f), "37 %");

    // The card's own tooltips; the rest come from the help texts by title.
    EXPECT_EQ (m.limiterToggle.getTooltip(), "Hard-limits the output to 0 dBFS (+/-1.0). Switch off for unlimited output.");
    EXPECT_EQ (m.ioLinkToggle.getTooltip(), "Link: turning Input up turns Output down by the same amount.");
    EXPECT_EQ (m.spreadAmountField.getTooltip(), "Spread: scales the four bands' spread together. 0 % = no added width.");
    EXPECT_EQ (m.chorusAmountField.getTooltip(), "Chorus: scales every band's Chorus mix together. 0 % = none.");
    EXPECT_EQ (m.reverbAllSwitch.getTooltip(),
               "Reverb on / off for all bands. Each band's own switch is kept and comes back as it was.");
}

//==============================================================================
TEST_F (MasterCardTest, LinkedInputDragMovesTheOutputAsOneUndoStep)
{
    auto& m = card();
    PeerDriver driver (*editor);
    pumpMessages (100);

    // "IO Link" switched on by a click on the card's link toggle.
    driver.click (centreOf (driver, m.ioLinkToggle));
    ASSERT_EQ (text ("IO Link"), "On");
    ASSERT_EQ (text (inputId), "0");
    ASSERT_EQ (text (outputId), "0");

    const auto dragInput = [&] (float dy)
    {
        ParameterRecorder input (parameter (inputId)), output (parameter (outputId));
        const auto start = centreOf (driver, m.inputGainKnob);
        driver.pause();
        driver.move (start);
        driver.press (start);
        for (int step = 1; step <= 5; ++step)
            driver.drag (start + juce::Point<float> (0.0f, dy * (float) step / 5.0f));
        driver.release (start + juce::Point<float> (0.0f, dy));

        EXPECT_EQ (input.count ("begin"), 1);
        EXPECT_EQ (input.count ("end"), 1);
        EXPECT_EQ (output.count ("begin"), 1);
        EXPECT_EQ (output.count ("end"), 1);
        EXPECT_EQ (output.events.front(), "begin");
        EXPECT_EQ (output.events.back(), "end");
    };

    dragInput (-50.0f);
    EXPECT_EQ (text (inputId), "10");
    EXPECT_EQ (text (outputId), "-10");

    dragInput (50.0f);
    EXPECT_EQ (text (inputId), "0");
    EXPECT_EQ (text (outputId), "0");

    // Each drag is one undo step that restores both gains.
    const juce::KeyPress undo ('z', juce::ModifierKeys::ctrlModifier, 'z');
    EXPECT_TRUE (driver.key (undo));
    EXPECT_EQ (text (inputId), "10");
    EXPECT_EQ (text (outputId), "-10");

    EXPECT_TRUE (driver.key (undo));
    EXPECT_EQ (text (inputId), "0");
    EXPECT_EQ (text (outputId), "0");
    EXPECT_EQ (text ("IO Link"), "On");
}

//==============================================================================
TEST_F (MasterCardTest, TheShownEffectsRowIsHighlightedInItsColour)
{
    auto& m = card();
    EXPECT_EQ (m.shownEffect, 0);

    // The left edge of a row's frame, and the plain panel just beside it.
    const auto rowEdge = [] (const juce::Image& image, int row) { return image.getPixelAt (32, 122 + 19 * row + 9); };
    const auto beside = [] (const juce::Image& image, int row) { return image.getPixelAt (30, 122 + 19 * row + 9); };

    const auto check = [&] (int shown, juce::Colour colour, const juce::String& name)
    {
        const auto image = snapshot (card());
        savePng (snapshot (card(), 2.0f), "master-card-" + name + ".png");

        for (int row = 0; row < 3; ++row)
        {
            const auto background = beside (image, row);
            if (row == shown)
                EXPECT_TRUE (near (rowEdge (image, row), over (over (background, colour, 0x14), colour, 0x59))) << name << " row " << row;
            else
                EXPECT_TRUE (near (rowEdge (image, row), background, 1)) << name << " row " << row;
        }
    };

    check (0, palette::crush, "crush");

    content->setShownBandEffect (2);
    EXPECT_EQ (m.shownEffect, 2);
    EXPECT_EQ (processor.shownBandEffect, 2);
    check (2, palette::reverb, "reverb");

    content->setShownBandEffect (1);
    check (1, palette::chorus, "chorus");

    // Out-of-range effects are clamped, never rejected.
    content->setShownBandEffect (9);
    EXPECT_EQ (m.shownEffect, 2);
    content->setShownBandEffect (-4);
    EXPECT_EQ (m.shownEffect, 0);
    EXPECT_EQ (processor.shownBandEffect, 0);

    // The next editor of the processor opens on the effect the last one showed.
    content->setShownBandEffect (2);
    closeEditor (editor);
    editor = openEditor();
    content = editor->getContent();
    EXPECT_EQ (card().shownEffect, 2);
    check (2, palette::reverb, "reopened");
}

//==============================================================================
TEST_F (MasterCardTest, LockedGroupsAreOutlinedInAmber)
{
    auto& m = card();
    const auto unlocked = snapshot (m);
    const auto amber = [&] (int x, int y) { return over (unlocked.getPixelAt (x, y), palette::lock, 0x73); };

    // The first state: nothing locked, no lock reads as changed.
    EXPECT_FALSE (m.inputLock.lastLocked);

    processor.setPresetLocks ((1 << lockInput) | (1 << lockMasterFx));
    content->refresh();
    EXPECT_TRUE (m.inputLock.lastLocked);
    EXPECT_FALSE (m.outputLock.lastLocked);
    EXPECT_TRUE (m.effectsLock.lastLocked);
    EXPECT_EQ (m.inputLock.getTitle(), "Unlock Input");
    EXPECT_EQ (m.effectsLock.getTitle(), "Unlock the master effects");

    const auto locked = snapshot (m);
    savePng (snapshot (m, 2.0f), "master-card-locked.png");

    // "Input": the top edge of the outline around its dB field, and a ring around the knob.
    EXPECT_TRUE (near (locked.getPixelAt (60, 86), amber (60, 86)));
    EXPECT_TRUE (near (locked.getPixelAt (33, 96), amber (33, 96)));
    const auto ring = locked.getPixelAt (40, 65);
    EXPECT_GT (ring.getRed() - ring.getBlue(), unlocked.getPixelAt (40, 65).getRed() - unlocked.getPixelAt (40, 65).getBlue() + 20);

    // "Output" is not locked: nothing around its field or knob.
    EXPECT_TRUE (near (locked.getPixelAt (122, 86), unlocked.getPixelAt (122, 86), 0));
    EXPECT_TRUE (near (locked.getPixelAt (102, 65), unlocked.getPixelAt (102, 65), 0));

    // The master effects: one outline around the three rows, above the first and below the last.
    EXPECT_TRUE (near (locked.getPixelAt (60, 120), amber (60, 120)));
    EXPECT_TRUE (near (locked.getPixelAt (60, 179), amber (60, 179)));
    EXPECT_TRUE (near (locked.getPixelAt (127, 120), amber (127, 120)));

    // Unlocked again: the outlines go at the next refresh.
    processor.setPresetLocks (0);
    content->refresh();
    EXPECT_EQ (m.inputLock.getTitle(), "Lock Input");
    const auto cleared = snapshot (m);
    for (const auto p : { juce::Point<int> (60, 86), { 40, 65 }, { 60, 120 }, { 60, 179 } })
        EXPECT_TRUE (near (cleared.getPixelAt (p.x, p.y), unlocked.getPixelAt (p.x, p.y), 0)) << p.toString();
}

//==============================================================================
TEST_F (MasterCardTest, ALockClickFlipsOnlyItsGroup)
{
    auto& m = card();
    PeerDriver driver (*editor);
    pumpMessages (100);
    const auto unlocked = snapshot (m);

    struct Case
    {
        vl::ui::LockButton* lock;
        int bit;
        juce::Point<int> outline;    // a pixel of the card's outline for the group
    };

    for (const auto& c : { Case { &m.inputLock, lockInput, { 60, 86 } },
                           Case { &m.outputLock, lockOutput, { 122, 86 } },
                           Case { &m.effectsLock, lockMasterFx, { 60, 120 } } })
    {
        driver.pause();
        driver.click (centreOf (driver, *c.lock));
        EXPECT_EQ (processor.presetLocks.load(), 1 << c.bit) << c.lock->group;
        EXPECT_EQ (content->lockMenuButton.shownLockCount, 1);
        EXPECT_EQ (c.lock->getTitle(), "Unlock " + c.lock->group);

        const auto image = snapshot (m);
        const auto p = c.outline;
        EXPECT_TRUE (near (image.getPixelAt (p.x, p.y), over (unlocked.getPixelAt (p.x, p.y), palette::lock, 0x73))) << c.lock->group;

        driver.pause();
        driver.click (centreOf (driver, *c.lock));
        EXPECT_EQ (processor.presetLocks.load(), 0) << c.lock->group;
        EXPECT_EQ (content->lockMenuButton.shownLockCount, 0);
        EXPECT_EQ (c.lock->getTitle(), "Lock " + c.lock->group);
        EXPECT_TRUE (near (snapshot (m).getPixelAt (p.x, p.y), unlocked.getPixelAt (p.x, p.y), 0)) << c.lock->group;
    }

    // Locks are settings, not parameter edits: nothing to undo.
    EXPECT_FALSE (processor.editHistory.canUndo());
}

//==============================================================================
TEST_F (MasterCardTest, ControlsWithoutTooltipsOfTheirOwnGetTheHelpTextOfTheirTitle)
{
    auto& m = card();

    for (auto* knob : { &m.inputGainKnob, &m.outputGainKnob, &m.satMixKnob, &m.spreadAmountKnob, &m.mixKnob,
                        &m.crushAmountKnob, &m.chorusAmountKnob, &m.reverbAmountKnob })
    {
        EXPECT_TRUE (helpTextFor (knob->getTitle()).isNotEmpty()) << knob->getTitle();
        EXPECT_EQ (knob->getTooltip(), helpTextFor (knob->getTitle()));
    }

    EXPECT_EQ (m.inputGainKnob.getTooltip(), "Input: how hot the signal goes into everything (more Input, more saturation)");
    EXPECT_EQ (m.mixKnob.getTooltip(),
               "Mix: your dry input against the processed sound. The dry passes the same crossovers, so nothing smears");

    // The card's own tooltips stay; the gain fields have no entry and show none.
    EXPECT_EQ (m.mixField.getTooltip(),
               "Mix: dry / wet of the whole plugin. 0 % still passes through the crossover, so its phase character remains.");
    EXPECT_EQ (m.limiterToggle.getTooltip(), "Hard-limits the output to 0 dBFS (+/-1.0). Switch off for unlimited output.");
    EXPECT_EQ (m.inputLock.getTooltip(), "Lock Input: kept as it is when you change presets");
    EXPECT_TRUE (m.inputGainField.getTooltip().isEmpty());
}

//==============================================================================
TEST_F (MasterCardTest, RefreshRepaintsTheCardOnlyOnChanges)
{
    auto& m = card();
    juce::uint32 now = 9000000;
    content->millisecondCounter = [&now] { return now; };
    m.inputMeter.clock = m.outputMeter.clock = [&now] { return now; };

    const auto ticks = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            now += 33;
            content->refresh();
        }
    };

    ticks (5);
    RepaintRecorder whole (m), lamp (m.limiterToggle), inputBars (m.inputMeter);
    whole.requests = 0;    // the children's recorders announced themselves

    // Silent feeds, settled meters, no clip, no lock change: nothing on the card repaints.
    ticks (10);
    EXPECT_EQ (whole.requests, 0);

    // A processed block moves the meters on the next tick, and only them.
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 5, 0.9f);
    buffer.setSample (1, 5, 0.9f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    ticks (1);
    EXPECT_NEAR (m.inputMeter.leftDb, 20.0f * std::log10 (0.9f), 1e-4f);
    EXPECT_EQ (inputBars.requests, 1);
    EXPECT_EQ (lamp.requests, 0);

    // Fallen to the floor within 2.25 s, then settled again.
    ticks (70);
    EXPECT_EQ (m.inputMeter.leftDb, -54.0f);
    EXPECT_EQ (m.outputMeter.leftDb, -54.0f);
    whole.requests = inputBars.requests = 0;
    ticks (5);
    EXPECT_EQ (whole.requests, 0);

    // A clip repaints the limiter on the tick that sees it, and once more when the lamp goes dark.
    processor.outputClipped = true;
    ticks (1);
    EXPECT_TRUE (m.limiterToggle.lamp);
    EXPECT_EQ (lamp.requests, 1);
    EXPECT_EQ (inputBars.requests, 0);
    ticks (9);    // 297 ms after the clip: still lit
    EXPECT_TRUE (m.limiterToggle.lamp);
    EXPECT_EQ (lamp.requests, 1);
    ticks (1);
    EXPECT_FALSE (m.limiterToggle.lamp);
    EXPECT_EQ (lamp.requests, 2);

    // A lock changed elsewhere (a preset-lock menu, a host's state) repaints the card once.
    whole.requests = 0;
    processor.setPresetLocks (1 << lockOutput);
    ticks (3);
    EXPECT_TRUE (m.outputLock.lastLocked);
    EXPECT_GT (whole.requests, 0);
    whole.requests = 0;
    ticks (3);
    EXPECT_EQ (whole.requests, 0);

    // The shown effect repaints the card only when it changes.
    content->setShownBandEffect (0);
    EXPECT_EQ (whole.requests, 0);
    content->setShownBandEffect (1);
    EXPECT_GT (whole.requests, 0);
}

//==============================================================================
TEST_F (MasterCardTest, TheEditorShowsTheCard)
{
    PeerDriver driver (*editor);
    pumpMessages (100);
    const auto image = snapshot (*editor);
    savePng (image, "editor-master-card.png");

    const auto at = [&image] (float x, float y) { return image.getPixelAt (836 + (int) x, 314 + (int) y); };

    // The card panel's gradient between its top and bottom colours, lighter than the content behind.
    const auto panel = at (60, 115);
    EXPECT_GT (panel.getBrightness(), juce::Colour (0xff12161d).getBrightness());
    EXPECT_TRUE (near (at (94, 182), palette::track, 0) || near (at (94, 181), palette::track, 0));

    // The limiter toggle's body, its lamp green while the limiter is on, and the meters' dark wells.
    EXPECT_EQ (text ("Limiter"), "On");
    EXPECT_TRUE (near (at (100 + 10.5f, 8 + 9), palette::signal));
    EXPECT_TRUE (near (at (10 + 4, 30 + 100), juce::Colour (0xff0b0d10)));
    EXPECT_TRUE (near (at (160 + 4, 30 + 100), juce::Colour (0xff0b0d10)));
}
