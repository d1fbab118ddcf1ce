// The editor embedded as a Linux DAW embeds it: the plug-in's window inside the top-level window of
// another application, which a window manager manages, set up as Ardour sets up a plug-in's window: a
// utility window in the group of the host's windows, one of which is kept above the others. On every
// click there the window manager gives the keyboard to the host's window and the plug-in's window
// takes it back while handling the press; clicks and keys go through the X server as a user's do, and
// what the user would see is read off the screen. Registered to run under a window manager of its own
// (scripts/with-window-manager); on a display without one the tests fail. A Linux window manager's
// behaviour: nothing here for Windows.

#include "host/HostEditorSupport.h"
#include "host/HostWindowGroup.h"
#include "host/SaveDialogAtEveryScale.h"
#include "host/XInput.h"
#include "host/XKeyboardFocus.h"

#include <gtest/gtest.h>

using namespace host;

#if ! JUCE_WINDOWS
namespace
{
    /** Records the keys that reach a component, and keeps them there. */
    struct KeyRecorder : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keys.add (key);
            return true;
        }

        juce::Array<juce::KeyPress> keys;
    };

    /** The host's own window: a top-level window that the window manager manages, holding the
        plug-in's editor. The keys that reach it are recorded, also those that the framework's
        window of the plug-in (which takes every key) would keep. */
    struct ManagedHostWindow : juce::Component
    {
        ManagedHostWindow (std::unique_ptr<juce::AudioProcessorEditor> pluginEditor, HostWindowGroup& group)
            : editor (std::move (pluginEditor))
        {
            addAndMakeVisible (*editor);
            editor->addKeyListener (&recorder);
            addKeyListener (&recorder);
            setBounds (200, 150, editor->getWidth(), editor->getHeight());
            addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
            group.join ((unsigned long) (juce::pointer_sized_uint) getPeer()->getNativeHandle());
            setVisible (true);
        }

        ~ManagedHostWindow() override
        {
            editor->removeKeyListener (&recorder);
            removeKeyListener (&recorder);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        /** The window follows the plug-in's as it changes size. */
        void childBoundsChanged (juce::Component* child) override
        {
            if (child == editor.get())
                setSize (editor->getWidth(), editor->getHeight());
        }

        /** A point of the plug-in's window on the screen. */
        juce::Point<int> onScreen (int x, int y) const { return editor->localPointToGlobal (juce::Point<int> (x, y)); }

        /** Where the plug-in's window lies on the screen. */
        juce::Rectangle<int> editorOnScreen() const { return editor->getScreenBounds(); }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        KeyRecorder recorder;
        juce::Array<juce::KeyPress>& keys = recorder.keys;
    };

    struct HostKeyboard : ::testing::Test
    {
        void SetUp() override
        {
            // The window manager starts beside the test and may take a while on a loaded machine.
            ASSERT_TRUE (waitUntil (windowManagerRuns, 30000)) << "no window manager on this display";
            ASSERT_TRUE (XInput().isAvailable()) << "no X test extension";

            group = std::make_unique<HostWindowGroup>();
            ASSERT_TRUE (group->isManaged());

            instance = load();
            ASSERT_NE (instance, nullptr);
            host = std::make_unique<ManagedHostWindow> (std::unique_ptr<juce::AudioProcessorEditor> (instance->createEditorIfNeeded()), *group);
            ASSERT_TRUE (waitUntil ([this] { return host->isShowing(); }));
            pumpMessages (500);
        }

        void TearDown() override
        {
            if (host != nullptr)
            {
                pumpMessages (150);
                instance->editorBeingDeleted (host->editor.get());
                host.reset();
                pumpMessages (10);
            }
        }

        float valueOf (const char* name) { return parameterNamed (*instance, name)->getValue(); }

        enum class Click { quick, held };

        /** Clicks the preset name, quickly (press and release together, as a trackpad's tap) or held a
            moment, and waits for the preset menu's window; none when it did not open. */
        std::vector<unsigned long> openPresetMenu (XInput& input, Click click)
        {
            return openMenuAt (input, host->onScreen (540, 26), click);
        }

        /** Clicks the button at the point and waits for the menu's window; none when it did not open. */
        std::vector<unsigned long> openMenuAt (XInput& input, juce::Point<int> button, Click click)
        {
            const auto before = topLevelWindows();
            underMenu = grabScreen (host->editorOnScreen());

            if (click == Click::quick)
            {
                input.quickClick (button);
            }
            else
            {
                input.moveTo (button);
                input.press();
                pumpMessages (150);
                input.release();
            }

            std::vector<unsigned long> menu;
            waitUntil ([&] { return ! (menu = windowsAddedSince (before)).empty(); });
            // A menu closed at once by what the click set off would be gone again by now.
            pumpMessages (300);
            return windowsAddedSince (before);
        }

        /** In the open preset menu: "Save As..." is the third item from its bottom (the delete item
            below it is disabled for a factory preset), chosen with the keys. */
        static void chooseSaveAs (XInput& input)
        {
            input.key (XK_Up);
            input.key (XK_Up);
            input.key (XK_Return);
        }

        /** The screen shows the menu window over the editor, not what was there before it opened. */
        void expectSeen (unsigned long menu)
        {
            const auto editorArea = host->editorOnScreen();
            const auto menuArea = screenBoundsOf (menu).getIntersection (editorArea);
            ASSERT_FALSE (menuArea.isEmpty());
            EXPECT_GT (shareChanged (underMenu.getClippedImage (menuArea - editorArea.getPosition()), grabScreen (menuArea)), 0.25f)
                << "menu at " << menuArea.toString();
        }

        static void closeMenu (XInput& input)
        {
            const auto withMenu = topLevelWindows();
            input.key (XK_Escape);
            EXPECT_TRUE (waitUntil ([&] { return topLevelWindows().size() < withMenu.size(); }));
        }

        /** What the editor showed before the last menu opened. */
        juce::Image underMenu;

        std::unique_ptr<HostWindowGroup> group;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<ManagedHostWindow> host;
    };

    /** Types the text key by key, through the X server to whatever window has the keyboard. */
    void type (XInput& input, const juce::String& text)
    {
        for (auto c : text)
            input.key ((unsigned long) c);
    }
}

TEST_F (HostKeyboard, FiveTypedValuesInARowLandAndUnusedKeysReachTheHost)
{
    XInput input;

    // The value fields under the four stereo views and the master input's: each clicked, typed into
    // and confirmed with Return. The host reads widths as 0 to 1 and the input gain from -20 to +20 dB.
    const struct { const char* what; int x, y; const char* typed; const char* parameter; float expected; } attempts[] {
        { "band 1 width", 70, 602, "61", "Width 1", 0.61f },
        { "band 2 width", 275, 602, "42", "Width 2", 0.42f },
        { "band 3 width", 480, 602, "27", "Width 3", 0.27f },
        { "band 4 width", 685, 602, "80", "Width 4", 0.80f },
        { "master input", 898, 410, "6", "Master Pre Gain Factor (db)", 0.65f },
    };

    for (const auto& attempt : attempts)
    {
        SCOPED_TRACE (attempt.what);
        input.quickClick (host->onScreen (attempt.x, attempt.y));
        pumpMessages (400);
        type (input, attempt.typed);
        pumpMessages (100);
        input.key (XK_Return);

        EXPECT_TRUE (waitUntil ([&] { return std::abs (valueOf (attempt.parameter) - attempt.expected) < 0.001f; }, 2000))
            << parameterNamed (*instance, attempt.parameter)->getCurrentValueAsText();
    }

    // After a click on a knob, Space is the host's (its transport); an arrow is the knob's, and
    // Ctrl+Z still undoes in the plug-in.
    input.quickClick (host->onScreen (66, 375));
    pumpMessages (400);
    host->keys.clear();
    const auto values = parameterValues (*instance);

    input.key (XK_space);
    EXPECT_TRUE (waitUntil ([this] { return ! host->keys.isEmpty(); }, 2000));
    ASSERT_EQ (host->keys.size(), 1);
    EXPECT_TRUE (host->keys.getFirst().isKeyCode (juce::KeyPress::spaceKey));
    EXPECT_EQ (parameterValues (*instance), values);

    input.key (XK_Up);
    EXPECT_TRUE (waitUntil ([&] { return parameterValues (*instance) != values; }, 2000));

    input.key (XK_z, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (waitUntil ([&] { return parameterValues (*instance) == values; }, 2000));
    input.key (XK_z, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (waitUntil ([&] { return std::abs (valueOf ("Master Pre Gain Factor (db)") - 0.5f) < 0.001f; }, 2000));
    pumpMessages (200);
    EXPECT_EQ (host->keys.size(), 1);
}

TEST_F (HostKeyboard, AClickKeepsTheKeyboardWhenTheHostMovesItLateButLeavesItToAnotherApplication)
{
    XInput input;
    XKeyboardFocus moves ((unsigned long) (juce::pointer_sized_uint) host->getPeer()->getNativeHandle());

    // Each value field clicked; once the plug-in has handled the click (its value editor is open and
    // has the keys) the keyboard moves. The host's move right after the click is the one a busy
    // machine brings: the host answers the click last, naming a later time than the plug-in did.
    const struct { const char* what; int x, y; const char* parameter; const char* typed; float expected; unsigned long to; int laterMs; bool keeps; } cases[] {
        { "host's own window, right after the click", 70, 602, "Width 1", "61", 0.61f, moves.hostOwnWindow(), 0, true },
        { "another application's window, right after the click", 275, 602, "Width 2", "61", 0.61f, moves.otherApplicationWindow(), 0, false },
        { "host's own window, long after the click", 480, 602, "Width 3", "61", 0.61f, moves.hostOwnWindow(), 1500, false },
        { "host's window kept above, right after the click", 898, 410, "Master Pre Gain Factor (db)", "6", 0.65f, group->keptAboveWindow(), 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = valueOf (c.parameter);
        input.quickClick (host->onScreen (c.x, c.y));
        ASSERT_TRUE (waitUntil ([&] { return moves.pluginHasKeyboard(); }));
        pumpMessages (300 + c.laterMs);

        moves.moveTo (c.to);
        pumpMessages (300);
        EXPECT_EQ (moves.pluginHasKeyboard(), c.keeps);

        type (input, c.typed);
        pumpMessages (100);
        input.key (XK_Return);

        if (c.keeps)
        {
            EXPECT_TRUE (waitUntil ([&] { return std::abs (valueOf (c.parameter) - c.expected) < 0.001f; }, 2000))
                << parameterNamed (*instance, c.parameter)->getCurrentValueAsText();
        }
        else
        {
            pumpMessages (300);
            EXPECT_EQ (valueOf (c.parameter), before);
        }
    }

    // A host that keeps taking the keyboard back gets it in the end, and the value editor does not
    // wait for keys that never come: what was typed is written, as on any focus loss.
    input.quickClick (host->onScreen (685, 602));
    ASSERT_TRUE (waitUntil ([&] { return moves.pluginHasKeyboard(); }));
    pumpMessages (300);
    type (input, "80");
    pumpMessages (100);

    for (int i = 0; i < 8; ++i)
    {
        moves.moveTo (moves.hostOwnWindow());
        pumpMessages (100);
    }

    EXPECT_FALSE (moves.pluginHasKeyboard());
    EXPECT_TRUE (waitUntil ([&] { return std::abs (valueOf ("Width 4") - 0.80f) < 0.001f; }, 2000))
        << parameterNamed (*instance, "Width 4")->getCurrentValueAsText();

    // A knob clicked keeps its arrow keys too.
    input.quickClick (host->onScreen (66, 375));
    ASSERT_TRUE (waitUntil ([&] { return moves.pluginHasKeyboard(); }));
    pumpMessages (300);
    moves.moveTo (moves.hostOwnWindow());
    pumpMessages (300);
    const auto values = parameterValues (*instance);
    input.key (XK_Up);
    EXPECT_TRUE (waitUntil ([&] { return parameterValues (*instance) != values; }, 2000));
}

TEST_F (HostKeyboard, TheSaveDialogIsSeenCentredOverTheEditorWithTheKeysAndLeavesNothingBehind)
{
    XInput input;
    XKeyboardFocus moves ((unsigned long) (juce::pointer_sized_uint) host->getPeer()->getNativeHandle());
    const auto presetFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                .getChildFile ("Qorv Trelm/Vorlith/Presets/host dialog check.vorpreset");
    presetFile.deleteFile();
    const auto editorArea = host->editorOnScreen();

    // Twice, as a user saves: closed with Escape, then a name typed and Return.
    for (const bool saving : { false, true })
    {
        SCOPED_TRACE (saving ? "typed name and Return" : "Escape");
        const auto editorBefore = grabScreen (editorArea);

        ASSERT_FALSE (openPresetMenu (input, Click::held).empty());
        chooseSaveAs (input);

        unsigned long dialog = 0;
        ASSERT_TRUE (waitUntil ([&] { return (dialog = windowTitled ("Save preset")) != 0; }, 5000));

        // On a busy machine the keyboard moves again after the dialog took it, naming a later time: the
        // first time the window manager, finding the keyboard on nothing once the menu has closed, gives
        // it to the host's window kept above; the second time the host answers the click that chose
        // "Save As..." late, in its own window.
        pumpMessages (50);
        moves.moveTo (saving ? moves.hostOwnWindow() : group->keptAboveWindow());

        // The window manager restacks the host's windows as the keyboard moves; let it finish.
        pumpMessages (800);

        // The screen shows the dialog where it lies, centred over the editor, and the keys go to it.
        const auto dialogArea = screenBoundsOf (dialog);
        ASSERT_FALSE (dialogArea.isEmpty());
        const auto seen = grabScreen (dialogArea);
        EXPECT_TRUE (savePng (seen, "host-save-dialog-on-screen.png"));
        EXPECT_GT (shareChanged (editorBefore.getClippedImage (dialogArea - editorArea.getPosition()), seen), 0.25f)
            << "the screen shows what was there before the dialog opened, at " << dialogArea.toString();
        EXPECT_LE (std::abs (dialogArea.getCentreX() - editorArea.getCentreX()), 3)
            << "dialog " << dialogArea.toString() << ", editor " << editorArea.toString();
        EXPECT_LE (std::abs (dialogArea.getCentreY() - editorArea.getCentreY()), 3)
            << "dialog " << dialogArea.toString() << ", editor " << editorArea.toString();
        EXPECT_TRUE (windowIsInside (keyboardFocus(), dialog));

        // A host that hands the keyboard to the plug-in's window whenever its own window is activated
        // (as the framework's XEmbed hosts do) may do so just after the dialog took the keys back from
        // another of the host's windows: the dialog, inside the plug-in's window, takes them again.
        moves.moveTo (parentWindowOf (dialog));
        EXPECT_TRUE (waitUntil ([&] { return windowIsInside (keyboardFocus(), dialog); }, 2000))
            << "the keyboard stays on the plug-in's window, not in its dialog";

        if (saving)
        {
            type (input, "host dialog check");
            input.key (XK_Return);
            EXPECT_TRUE (waitUntil ([&] { return presetFile.existsAsFile(); }));
        }
        else
        {
            input.key (XK_Escape);
        }

        EXPECT_TRUE (waitUntil ([] { return windowTitled ("Save preset") == 0; }));

        // Closed, the dialog leaves the editor drawn as it was, with no input to wake it.
        pumpMessages (500);
        const auto after = grabScreen (editorArea);
        EXPECT_TRUE (savePng (after, "host-after-save-dialog.png"));
        EXPECT_LT (shareChanged (editorBefore, after), 0.05f) << "the dialog's area still shows it";
    }

    presetFile.deleteFile();
}

TEST_F (HostKeyboard, TheSaveDialogIsCentredInsideTheEditorAndDrawnAtItsScaleAtEveryWindowSizeAndHostScale)
{
    struct User : SaveDialogUser
    {
        explicit User (HostKeyboard& t) : test (t) {}

        juce::AudioProcessorEditor& pluginWindow() override { return *test.host->editor; }
        bool clickOpensMenu (juce::Point<int> screen) override { return ! test.openMenuAt (input, screen, Click::held).empty(); }

        void press (Key key) override
        {
            constexpr unsigned long symbols[] { XK_Up, XK_Down, XK_Right, XK_Return, XK_Escape };
            input.key (symbols[(int) key]);
        }

        juce::Rectangle<int> dialogOnScreen() override
        {
            const auto dialog = windowTitled ("Save preset");
            return dialog != 0 ? screenBoundsOf (dialog) : juce::Rectangle<int>();
        }

        bool dialogHasKeys() override
        {
            const auto dialog = windowTitled ("Save preset");
            return dialog != 0 && windowIsInside (keyboardFocus(), dialog);
        }

        HostKeyboard& test;
        XInput input;
    };

    User user (*this);
    checkSaveDialogAtEveryScale (user);
}

TEST_F (HostKeyboard, AQuickClickOpensTheMenuWhenTheHostWindowComesForwardAndAfterTheSaveDialog)
{
    XInput input;

    const auto quickClickOpensTheMenu = [&]
    {
        const auto menu = openPresetMenu (input, Click::quick);
        ASSERT_FALSE (menu.empty());
        expectSeen (menu.front());
        closeMenu (input);
    };

    // A click in the host's main window takes the keyboard there; the next quick click in the plug-in
    // brings the host window forward again, and the window manager restacks it as the menu opens.
    input.quickClick (group->mainWindowPoint());
    pumpMessages (500);
    {
        SCOPED_TRACE ("after a click in the host's main window");
        quickClickOpensTheMenu();
    }

    ASSERT_FALSE (openPresetMenu (input, Click::held).empty());
    chooseSaveAs (input);
    ASSERT_TRUE (waitUntil ([] { return windowTitled ("Save preset") != 0; }, 5000));
    pumpMessages (500);
    input.key (XK_Escape);
    ASSERT_TRUE (waitUntil ([] { return windowTitled ("Save preset") == 0; }));
    pumpMessages (500);
    {
        SCOPED_TRACE ("after the save dialog closed");
        quickClickOpensTheMenu();
    }
}
#endif
