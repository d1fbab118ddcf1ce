// The keyboard as a user meets it after using the mouse: background clicks, typed values, the
// dialog and the panel that take the keys, Tab, and a window that loses the keyboard to its host
// and gets it back around every click, as a window manager and a Linux host make it do.

#include "ForeignHostWindow.h"
#include "MenuWindowDriver.h"
#include "TextEntrySupport.h"

#include "core/PresetManager.h"

using namespace testing_support;

namespace
{
    struct KeyboardFocus : EditorFixture
    {
        void SetUp() override
        {
            PresetManager::getPresetsFolder().deleteRecursively();
            loadBasic();
        }

        void TearDown() override { PresetManager::getPresetsFolder().deleteRecursively(); }

        /** The editor inside another application's window, as a host embeds it. */
        std::unique_ptr<VorlithAudioProcessorEditor> openEditorIn (ForeignHostWindow& host)
        {
            auto editor = openEditor();
            editor->addToDesktop (0, host.getNativeHandle());
            editor->setTopLeftPosition (20, 30);
            editor->setVisible (true);

            // The window learns from the X server, in its own time, where the host's window lies; points
            // worked out on the screen before that would miss the controls on a busy machine.
            const juce::Point<int> onScreen (ForeignHostWindow::screenX + 20, ForeignHostWindow::screenY + 30);
            EXPECT_TRUE (pumpUntil ([&] { return editor->getScreenPosition() == onScreen; }))
                << editor->getScreenPosition().toString();
            pumpMessages (100);
            return editor;
        }

        std::vector<float> allValues()
        {
            std::vector<float> values;
            for (auto* p : processor.getParameters())
                values.push_back (p->getValue());
            return values;
        }

        /** The names of the parameters whose values differ from the ones given, or nothing. */
        std::string changedSince (const std::vector<float>& before)
        {
            juce::StringArray names;
            const auto now = allValues();
            for (size_t i = 0; i < now.size(); ++i)
                if (now[i] != before[i])
                    names.add (processor.getParameters()[(int) i]->getName (64));
            return names.joinIntoString (", ").toStdString();
        }

        /** A point of the content's design space, in the window's coordinates. */
        static juce::Point<float> at (PeerDriver& driver, VorlithAudioProcessorEditor& editor, float x, float y)
        {
            return driver.pointIn (*editor.getContent(), { x, y });
        }

        static juce::Point<float> centreOf (PeerDriver& driver, juce::Component& c)
        {
            return driver.pointIn (c, c.getLocalBounds().getCentre().toFloat());
        }

        /** The menu's item components from the top down. */
        static std::vector<juce::Component*> menuItems (juce::Component& window)
        {
            std::vector<juce::Component*> items;
            for (auto* child : window.getChildren())
                if (child->isVisible() && child->getHeight() > 10)
                    items.push_back (child);
            std::sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
            return items;
        }

        static juce::Component* waitForMenu()
        {
            for (int i = 0; i < 50 && findMenuWindow() == nullptr; ++i)
                pumpMessages (10);
            pumpMessages (200);
            return findMenuWindow();
        }

        juce::File userFile (const juce::String& name) const
        {
            return PresetManager::getPresetsFolder().getChildFile (name + ".vorpreset");
        }
    };
}

TEST_F (KeyboardFocus, BackgroundClicksTakeTheKeysFromEveryControlAndKeysThenChangeNothing)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    const struct { const char* name; float x, y; } backgrounds[] {
        { "the top bar between the buttons", 774, 25 },
        { "the product name", 60, 25 },
        { "a band card's header", 100, 331 },
        { "the master card's free space", 900, 331 },
        { "the gap between two band cards", 217, 450 },
        { "the gap between the display and the saturation card", 830, 150 },
        { "the display's frame", 19, 200 },
    };

    for (const auto& background : backgrounds)
    {
        SCOPED_TRACE (background.name);

        // A control holds the keys first: a real click on the input knob.
        driver.pause();
        driver.click (centreOf (driver, content.masterCard.inputGainKnob));
        ASSERT_TRUE (content.masterCard.inputGainKnob.hasKeyboardFocus (false));

        const auto before = allValues();
        driver.pause();
        driver.click (at (driver, *editor, background.x, background.y));

        // Nothing inside the window holds the keys, and no control shows a ring.
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), editor.get());
        EXPECT_FALSE (content.bypassButton.hasKeyboardFocus (false));

        for (const int key : { (int) juce::KeyPress::returnKey, (int) juce::KeyPress::spaceKey, (int) juce::KeyPress::upKey,
                               (int) juce::KeyPress::downKey, (int) juce::KeyPress::rightKey })
            pressKey (driver, key);

        EXPECT_EQ (changedSince (before), "");
        EXPECT_EQ (editor->getAboutPanel(), nullptr);
    }

    EXPECT_FALSE (processor.editHistory.canUndo());
    closeEditor (editor);
}

TEST_F (KeyboardFocus, ABackgroundClickCommitsAnOpenValueEditor)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& field = editor->getContent()->bandCards[0]->widthField;

    driver.click (centreOf (driver, field));
    ASSERT_TRUE (field.isEditing());
    ASSERT_TRUE (field.getEditor()->hasKeyboardFocus (false));
    typeText (driver, "61");

    driver.pause();
    driver.click (at (driver, *editor, 774, 25));

    EXPECT_TRUE (pumpUntil ([&] { return ! field.isEditing(); }));
    EXPECT_EQ (text ("Width 1"), "61 %");
    EXPECT_TRUE (processor.editHistory.canUndo());

    const auto committed = allValues();
    pressKey (driver, juce::KeyPress::upKey);
    EXPECT_EQ (changedSince (committed), "");
    closeEditor (editor);
}

TEST_F (KeyboardFocus, AfterATypedValueTheArrowKeysChangeNoOtherParameter)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& card = *editor->getContent()->bandCards[1];

    // The readout's right half on its idle face: the band's level.
    driver.click (driver.pointIn (card.readout, { (float) card.readout.getWidth() * 0.75f, 20.0f }));
    ASSERT_NE (card.readout.getEditor(), nullptr);
    typeText (driver, "3");
    pressKey (driver, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return card.readout.getEditor() == nullptr; }));
    EXPECT_FLOAT_EQ (plain ("Band Gain (Post) 2"), 3.0f);

    const auto committed = allValues();
    for (const int key : { (int) juce::KeyPress::upKey, (int) juce::KeyPress::downKey, (int) juce::KeyPress::leftKey,
                           (int) juce::KeyPress::rightKey, (int) juce::KeyPress::spaceKey, (int) juce::KeyPress::returnKey })
        pressKey (driver, key);

    EXPECT_EQ (changedSince (committed), "");
    EXPECT_FALSE (card.dial.hasKeyboardFocus (false));

    // The same after a value field's commit.
    auto& field = editor->getContent()->masterCard.inputGainField;
    driver.pause();
    driver.click (centreOf (driver, field));
    ASSERT_TRUE (field.isEditing());
    typeText (driver, "4");
    pressKey (driver, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return ! field.isEditing(); }));
    EXPECT_FLOAT_EQ (plain ("Master Gain (Pre)"), 4.0f);

    const auto second = allValues();
    pressKey (driver, juce::KeyPress::upKey);
    pressKey (driver, juce::KeyPress::downKey);
    EXPECT_EQ (changedSince (second), "");
    closeEditor (editor);
}

TEST_F (KeyboardFocus, TypedValuesLandWhenTheWindowLosesTheKeyboardAroundEveryClick)
{
    // A Linux host under a window manager: every click first moves the keyboard to the host's window
    // (the plug-in's window loses it), the click arrives, and the keyboard comes back afterwards.
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    auto& peer = driver.peer();

    const struct { juce::Component* field; const char* typed; const char* id; const char* expected; } attempts[] {
        { &content.bandCards[0]->widthField, "61", "Width 1", "61 %" },
        { &content.bandCards[1]->widthField, "42", "Width 2", "42 %" },
        { &content.bandCards[2]->widthField, "27", "Width 3", "27 %" },
        { &content.bandCards[3]->widthField, "80", "Width 4", "80 %" },
        { &content.masterCard.inputGainField, "6", "Master Gain (Pre)", "6" },
    };

    for (const auto& attempt : attempts)
    {
        SCOPED_TRACE (attempt.id);
        driver.pause();
        peer.handleFocusLoss();
        driver.click (centreOf (driver, *attempt.field));
        peer.handleFocusGain();
        pumpMessages (30);

        typeText (driver, attempt.typed);
        pressKey (driver, juce::KeyPress::returnKey);
        EXPECT_TRUE (pumpUntil ([&] { return text (attempt.id) == attempt.expected; })) << text (attempt.id);
    }

    // A click on another control while the keyboard is away still commits what was typed.
    auto& field = content.bandCards[0]->spreadField;
    driver.pause();
    driver.click (centreOf (driver, field));
    typeText (driver, "33");
    driver.pause();
    peer.handleFocusLoss();
    driver.click (centreOf (driver, content.masterCard.outputGainKnob));
    peer.handleFocusGain();
    EXPECT_TRUE (pumpUntil ([&] { return ! field.isEditing(); }));
    EXPECT_EQ (text ("Spread 1"), "33 %");
    EXPECT_TRUE (content.masterCard.outputGainKnob.hasKeyboardFocus (false));
    closeEditor (editor);
}

TEST_F (KeyboardFocus, TabFromTheWindowWalksIntoTheControlsWithTheirRings)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    driver.click (at (driver, *editor, 774, 25));
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), editor.get());

    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (content.bypassButton.hasKeyboardFocus (false));

    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::tabKey)));
    auto* second = dynamic_cast<vl::ui::ParameterHandle*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (second->showsFocusRing());

    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (content.bypassButton.hasKeyboardFocus (false));

    // Shift+Tab from the window itself goes to the last control.
    driver.pause();
    driver.click (at (driver, *editor, 774, 25));
    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    auto* last = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (last, nullptr);
    EXPECT_NE (last, editor.get());
    EXPECT_TRUE (content.isParentOf (last));
    closeEditor (editor);
}

TEST_F (KeyboardFocus, AClickOnBypassTogglesItWithoutTakingTheKeys)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    driver.click (centreOf (driver, content.masterCard.inputGainKnob));
    driver.pause();
    driver.click (centreOf (driver, content.bypassButton));
    EXPECT_FLOAT_EQ (normalised ("Bypass"), 1.0f);
    EXPECT_FALSE (content.bypassButton.hasKeyboardFocus (false));
    EXPECT_TRUE (content.masterCard.inputGainKnob.hasKeyboardFocus (false));

    // Return goes to the knob, which leaves it alone; the plug-in stays bypassed.
    pressKey (driver, juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ (normalised ("Bypass"), 1.0f);
    closeEditor (editor);
}

TEST_F (KeyboardFocus, AboutOpenedFromTheOptionsMenuWithTheMouseTakesTheKeysInAnOpenMenu)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    const auto before = allValues();

    // The window takes the keys with a click on its background; a menu stays open only while the
    // plug-in's windows have them.
    driver.click (at (driver, *editor, 774, 25));

    // In a Linux host the window has lost the keyboard by the time the menu closes, and gets it back
    // after the panel has opened.
    const struct { int key; bool windowLosesTheKeys; } cases[] {
        { juce::KeyPress::escapeKey, false }, { juce::KeyPress::returnKey, false },
        { juce::KeyPress::escapeKey, true }, { juce::KeyPress::returnKey, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + (c.windowLosesTheKeys ? ", window loses the keys" : ""));
        driver.pause();
        driver.click (centreOf (driver, content.optionsButton));
        auto* menu = waitForMenu();
        ASSERT_NE (menu, nullptr);

        if (c.windowLosesTheKeys)
            driver.peer().handleFocusLoss();

        // "About Vorlith", the last item.
        auto* about = menuItems (*menu).back();
        ASSERT_TRUE (clickInMenu (*menu, menu->getLocalPoint (about, about->getLocalBounds().getCentre().toFloat())));

        for (int i = 0; i < 50 && editor->getAboutPanel() == nullptr; ++i)
            pumpMessages (10);

        if (c.windowLosesTheKeys)
            driver.peer().handleFocusGain();

        pumpMessages (100);

        auto* panel = editor->getAboutPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->hasKeyboardFocus (false));

        pressKey (driver, c.key);
        for (int i = 0; i < 50 && editor->getAboutPanel() != nullptr; ++i)
            pumpMessages (10);

        EXPECT_EQ (editor->getAboutPanel(), nullptr);
        EXPECT_EQ (changedSince (before), "");
    }

    closeEditor (editor);
}

TEST_F (KeyboardFocus, TheSaveDialogStaysInViewAndTakesTheTypedNameInAnOpenMenu)
{
    // A user preset "b" is current and a setting has changed since.
    ASSERT_TRUE (processor.presetManager->savePreset ("b"));
    ASSERT_EQ (processor.presetManager->getCurrentPresetName(), "b");
    edit ("Mix", 0.3f);
    juce::MemoryBlock savedB;
    ASSERT_TRUE (userFile ("b").loadFileAsData (savedB));

    auto editor = openEditor();
    PeerDriver driver (*editor);
    auto& content = *editor->getContent();

    driver.click (at (driver, *editor, 774, 25));
    driver.pause();
    driver.click (centreOf (driver, content.presetNameButton));
    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);

    // From the bottom: "Open presets folder", the delete item, "Save As...".
    const auto items = menuItems (*menu);
    ASSERT_GE (items.size(), 3u);
    auto* saveAs = items[items.size() - 3];
    ASSERT_TRUE (clickInMenu (*menu, menu->getLocalPoint (saveAs, saveAs->getLocalBounds().getCentre().toFloat())));

    for (int i = 0; i < 50 && content.getSavePresetDialog() == nullptr; ++i)
        pumpMessages (10);
    auto* dialog = content.getSavePresetDialog();
    ASSERT_NE (dialog, nullptr);
    pumpMessages (100);

    // A window of its own inside the editor's, centred on it: no window manager can stack it out of sight.
    ASSERT_NE (dialog->getPeer(), nullptr);
    EXPECT_NE (dialog->getPeer(), editor->getPeer());
    EXPECT_LE (dialog->getScreenBounds().getCentre().getDistanceFrom (editor->getScreenBounds().getCentre()), 1)
        << "dialog " << dialog->getScreenBounds().toString() << ", editor " << editor->getScreenBounds().toString();

    auto* name = dialog->getTextEditor ("name");
    ASSERT_NE (name, nullptr);
    EXPECT_TRUE (name->hasKeyboardFocus (false));
    EXPECT_EQ (name->getHighlightedText(), "b");

    PeerDriver dialogDriver (*dialog);
    typeText (dialogDriver, "c");
    EXPECT_TRUE (dialogDriver.key (juce::KeyPress (juce::KeyPress::returnKey)));

    for (int i = 0; i < 50 && content.getSavePresetDialog() != nullptr; ++i)
        pumpMessages (10);
    EXPECT_EQ (content.getSavePresetDialog(), nullptr);

    EXPECT_TRUE (userFile ("c").existsAsFile());
    juce::MemoryBlock afterB;
    ASSERT_TRUE (userFile ("b").loadFileAsData (afterB));
    EXPECT_EQ (afterB, savedB);
    EXPECT_EQ (processor.presetManager->getCurrentPresetName(), "c");
    closeEditor (editor);
}

TEST_F (KeyboardFocus, KeysNothingUsesGoOnToTheHostWindowOnce)
{
    ForeignHostWindow host;
    auto editor = openEditorIn (host);

    PeerDriver driver (*editor);
    auto& content = *editor->getContent();
    driver.click (centreOf (driver, content.masterCard.inputGainKnob));
    ASSERT_TRUE (content.masterCard.inputGainKnob.hasKeyboardFocus (false));

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto before = allValues();

    // Space and Ctrl+S: the knob and the window have no use for them.
    EXPECT_FALSE (driver.key (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ')));
    pumpMessages (50);
    EXPECT_FALSE (driver.key (juce::KeyPress ('s', ctrl, 's')));

    // Used here: an arrow on the knob, Ctrl+Z by the window, Tab between the controls.
    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', ctrl, 'z')));
    EXPECT_EQ (allValues(), before);
    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::tabKey)));

    // Typed into a value editor.
    auto& field = content.masterCard.outputGainField;
    driver.pause();
    driver.click (centreOf (driver, field));
    ASSERT_TRUE (field.isEditing());
    typeText (driver, "3");
    pressKey (driver, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return ! field.isEditing(); }));
    EXPECT_EQ (text ("MasterGain (Post)"), "3");

    // Each went on once, pressed and released.
    const auto& keys = host.received();
    ASSERT_EQ (keys.size(), 4u);
    EXPECT_EQ (keys[0].symbol, 0x0020u);
    EXPECT_EQ (keys[0].state, 0u);
    EXPECT_TRUE (keys[0].pressed);
    EXPECT_FALSE (keys[1].pressed);
    EXPECT_EQ (keys[2].symbol, 0x0073u);
    EXPECT_EQ (keys[2].state, 4u);

    // A key the host sends straight back goes on only once; the same key later goes on again.
    juce::uint32 now = 5000;
    auto& forwarder = editor->getHostKeys();
    forwarder.millisecondCounter = [&now] { return now; };
    const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');
    EXPECT_TRUE (forwarder.forward (space, *editor));
    now += 5;
    EXPECT_FALSE (forwarder.forward (space, *editor));
    now += qorv::host::HostKeyForwarder::echoMilliseconds;
    EXPECT_TRUE (forwarder.forward (space, *editor));
    EXPECT_EQ (host.presses().size(), 4u);

    closeEditor (editor);
}

TEST_F (KeyboardFocus, AValueEditorGetsTheKeyboardBackWhenTheHostTookItUnseenRightAfterTheClick)
{
    ForeignHostWindow host;
    auto editor = openEditorIn (host);

    PeerDriver driver (*editor);
    auto& field = editor->getContent()->masterCard.outputGainField;
    const auto onScreen = field.localPointToGlobal (field.getLocalBounds().getCentre());
    host.movePointerTo (onScreen.x, onScreen.y);

    // The host holds the keyboard, as after a click anywhere in it.
    host.takeKeyboard();
    pumpMessages (50);
    auto* window = driver.peer().getNativeHandle();
    ASSERT_FALSE (host.keyboardIsIn (window));

    // The click opens the value editor, which takes the keyboard; the host takes it once more before
    // the window has heard of its own gain, so the window hears of neither.
    driver.click (centreOf (driver, field));
    ASSERT_TRUE (field.isEditing());
    host.takeKeyboard();

    EXPECT_TRUE (pumpUntil ([&] { return host.keyboardIsIn (window); }));
    pumpMessages (50);
    EXPECT_TRUE (field.isEditing());
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused != nullptr && focused->getParentComponent() == &field);
    closeEditor (editor);
}

TEST_F (KeyboardFocus, KeysGoToTheHostAsTheXServerNamesThem)
{
    using Forwarder = qorv::host::HostKeyForwarder;
    const auto shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
               alt = juce::ModifierKeys::altModifier;

    const struct { juce::KeyPress key; unsigned long symbol; unsigned int state; } cases[] {
        { juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), 0x0020, 0 },
        { juce::KeyPress (juce::KeyPress::returnKey), 0xff0d, 0 },
        { juce::KeyPress (juce::KeyPress::escapeKey), 0xff1b, 0 },
        { juce::KeyPress (juce::KeyPress::backspaceKey), 0xff08, 0 },
        { juce::KeyPress (juce::KeyPress::upKey), 0xff52, 0 },
        { juce::KeyPress (juce::KeyPress::homeKey, shift, 0), 0xff50, 1 },
        { juce::KeyPress (juce::KeyPress::deleteKey), 0xffff, 0 },
        { juce::KeyPress (juce::KeyPress::F5Key), 0xffc2, 0 },
        { juce::KeyPress (juce::KeyPress::numberPad3), 0xffb3, 0 },
        { juce::KeyPress ('s', ctrl, 's'), 0x0073, 4 },
        { juce::KeyPress ('A', shift, 'A'), 0x0041, 1 },
        { juce::KeyPress ('e', ctrl | alt, 'e'), 0x0065, 12 },
        { juce::KeyPress (0xe9, {}, 0xe9), 0x00e9, 0 },
        { juce::KeyPress (0x20ac, {}, 0x20ac), 0x010020ac, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        EXPECT_EQ (Forwarder::keySymbolFor (c.key), c.symbol);
        EXPECT_EQ (Forwarder::modifierStateFor (c.key.getModifiers()), c.state);
    }
}
