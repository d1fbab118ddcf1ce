#include "host/HostEditorSupport.h"
#include "host/SaveDialogAtEveryScale.h"
#include "host/XInput.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

using namespace host;

namespace
{
   #if ! JUCE_WINDOWS
    bool isPlain (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (image.getPixelAt (x, y) != colour)
                    return false;
        return true;
    }

    bool differs (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    }
   #else
    /** The visible top-level windows of this process. */
    std::vector<HWND> visibleWindows()
    {
        struct Found { DWORD process; std::vector<HWND> windows; } found { GetCurrentProcessId(), {} };

        EnumWindows ([] (HWND window, LPARAM data) -> BOOL
        {
            auto& f = *reinterpret_cast<Found*> (data);
            DWORD process = 0;
            GetWindowThreadProcessId (window, &process);
            if (process == f.process && IsWindowVisible (window))
                f.windows.push_back (window);
            return TRUE;
        }, reinterpret_cast<LPARAM> (&found));

        return found.windows;
    }

    /** A user at the Windows desktop: clicks and keys are the system's own input (SendInput), which
        reaches the window under the pointer or the one with the keyboard. */
    struct DesktopUser : SaveDialogUser
    {
        explicit DesktopUser (juce::AudioProcessorEditor& w) : window (w) {}

        juce::AudioProcessorEditor& pluginWindow() override { return window; }

        bool clickOpensMenu (juce::Point<int> screen) override
        {
            const auto before = visibleWindows().size();
            SetCursorPos (screen.x, screen.y);
            pumpMessages (100);
            button (MOUSEEVENTF_LEFTDOWN);
            pumpMessages (150);
            button (MOUSEEVENTF_LEFTUP);
            const bool opened = waitUntil ([&] { return visibleWindows().size() > before; });
            pumpMessages (300);
            return opened;
        }

        void press (Key key) override
        {
            constexpr WORD codes[] { VK_UP, VK_DOWN, VK_RIGHT, VK_RETURN, VK_ESCAPE };
            INPUT events[2] {};
            events[0].type = events[1].type = INPUT_KEYBOARD;
            events[0].ki.wVk = events[1].ki.wVk = codes[(int) key];
            events[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput (2, events, sizeof (INPUT));
            pumpMessages (50);
        }

        juce::Rectangle<int> dialogOnScreen() override
        {
            RECT area {};
            if (auto dialog = findDialog(); dialog != nullptr && GetWindowRect (dialog, &area))
                return { area.left, area.top, area.right - area.left, area.bottom - area.top };
            return {};
        }

        bool dialogHasKeys() override
        {
            const auto dialog = findDialog();
            const auto focus = GetFocus();
            return dialog != nullptr && (focus == dialog || IsChild (dialog, focus));
        }

    private:
        static void button (DWORD flags)
        {
            INPUT event {};
            event.type = INPUT_MOUSE;
            event.mi.dwFlags = flags;
            SendInput (1, &event, sizeof (event));
        }

        /** The visible "Save preset" window inside the plug-in's window. */
        HWND findDialog() const
        {
            auto* peer = window.getPeer();
            if (peer == nullptr)
                return nullptr;

            HWND found = nullptr;
            EnumChildWindows (static_cast<HWND> (peer->getNativeHandle()), [] (HWND child, LPARAM data) -> BOOL
            {
                wchar_t title[32] {};
                GetWindowTextW (child, title, 31);
                if (juce::String (title) != "Save preset" || ! IsWindowVisible (child))
                    return TRUE;
                *reinterpret_cast<HWND*> (data) = child;
                return FALSE;
            }, reinterpret_cast<LPARAM> (&found));

            return found;
        }

        juce::AudioProcessorEditor& window;
    };
   #endif
}

TEST (HostEditor, DrawsItsInterfaceInTheHostWindow)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    pumpMessages (300);

    const auto image = grabWindow (*window);
    ASSERT_TRUE (image.isValid());

    EXPECT_TRUE (savePng (image, juce::SystemStats::getEnvironmentVariable ("VORLITH_SCREENSHOT", "host-editor.png")));

    // The top bar, its divider and the panel behind the cards, as the plug-in paints them.
    EXPECT_EQ (image.getPixelAt (774, 30), juce::Colour (0xff0d1015));
    EXPECT_EQ (image.getPixelAt (774, 51), juce::Colour (0xff1e2530));
    EXPECT_EQ (image.getPixelAt (1038, 310), juce::Colour (0xff12161d));

    // The preset bar: the name field, the new instance's "Basic" in bright text and its position in
    // muted text, the step triangles and the lock button's open padlock.
    EXPECT_EQ (image.getPixelAt (540, 14), juce::Colour (0xff151a22));
    EXPECT_GT (brightestIn (image, { 366, 18, 30, 16 }), 0.85f);
    EXPECT_GT (brightestIn (image, { 680, 18, 38, 16 }), 0.55f);
    EXPECT_LT (brightestIn (image, { 680, 18, 38, 16 }), 0.8f);
    EXPECT_EQ (image.getPixelAt (335, 26), juce::Colour (0xffc9d1dc));
    EXPECT_EQ (image.getPixelAt (749, 26), juce::Colour (0xffc9d1dc));
    EXPECT_EQ (image.getPixelAt (279, 28), juce::Colour (0xffc9d1dc));

    expectEveryCardDrawn (image);
    closeWindow (*instance, window);
}

// Clicks, drags and keys below go through the X server: Linux only.
#if ! JUCE_WINDOWS
TEST (HostEditor, APresetStepClickedInTheHostWindowLoadsAndTheLabelFollowsTheState)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    pumpMessages (300);

    const juce::Rectangle<int> nameArea { 366, 16, 200, 20 }, positionArea { 660, 16, 60, 20 };
    const auto basicImage = grabWindow (*window);
    ASSERT_TRUE (basicImage.isValid());
    EXPECT_FALSE (isPlain (basicImage, positionArea, juce::Colour (0xff151a22)));

    juce::MemoryBlock basicState;
    instance->getStateInformation (basicState);
    const auto basicValues = parameterValues (*instance);

    // A real click on the next-preset button: "Hard Edge", third in the list, is loaded.
    XInput (XInput::Route::window).click (window->localPointToGlobal (juce::Point<int> (749, 26)));
    pumpMessages (300);
    EXPECT_NE (parameterValues (*instance), basicValues);

    const auto nextImage = grabWindow (*window);
    EXPECT_TRUE (differs (basicImage, nextImage, nameArea));
    EXPECT_TRUE (differs (basicImage, nextImage, positionArea));
    EXPECT_FALSE (isPlain (nextImage, positionArea, juce::Colour (0xff151a22)));

    // The host restores a state: the values come back and the name field reads "Preset" without a position.
    instance->setStateInformation (basicState.getData(), (int) basicState.getSize());
    pumpMessages (300);
    EXPECT_EQ (parameterValues (*instance), basicValues);

    const auto restoredImage = grabWindow (*window);
    EXPECT_TRUE (isPlain (restoredImage, positionArea, juce::Colour (0xff151a22)));
    EXPECT_TRUE (differs (basicImage, restoredImage, nameArea));
    EXPECT_TRUE (differs (nextImage, restoredImage, nameArea));
    EXPECT_GT (brightestIn (restoredImage, { 366, 18, 30, 16 }), 0.85f);

    EXPECT_TRUE (savePng (restoredImage, "host-preset-restored.png"));

    closeWindow (*instance, window);
}
#endif

TEST (HostEditor, OpensAtTheDesignSizeAndFollowsHostResizes)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1040);
    EXPECT_EQ (window->getHeight(), 632);

    // A host resize at the window's own ratio is taken as it is.
    window->setSize (1300, 790);
    pumpMessages (60);
    EXPECT_EQ (window->getWidth(), 1300);
    EXPECT_EQ (window->getHeight(), 790);

    // Too small or too large is constrained to the limits at the fixed ratio. The framework's VST3
    // wrapper rounds the constrained size up to whole pixels, which may add one pixel at a limit.
    window->setSize (2400, 1400);
    pumpMessages (60);
    EXPECT_NEAR (window->getWidth(), 1560, 1);
    EXPECT_NEAR (window->getHeight(), 948, 1);

    window->setSize (400, 200);
    pumpMessages (60);
    EXPECT_NEAR (window->getWidth(), 780, 1);
    EXPECT_NEAR (window->getHeight(), 474, 1);

    window->setSize (1040, 632);
    pumpMessages (60);
    closeWindow (*instance, window);

    // The next window opens at the width the last one had.
    window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1040);
    EXPECT_EQ (window->getHeight(), 632);
    closeWindow (*instance, window);

    auto other = load();
    ASSERT_NE (other, nullptr);
    window = openWindow (*other);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1040);
    window->setSize (1300, 790);
    pumpMessages (60);
    closeWindow (*other, window);

    window = openWindow (*other);
    EXPECT_EQ (window->getWidth(), 1300);
    EXPECT_EQ (window->getHeight(), 790);
    closeWindow (*other, window);
}

TEST (HostEditor, BandDisplayDrawsTheBandsAndTheSpectrumOfThePlayingAudio)
{
    auto instance = load (48000.0, 256);
    ASSERT_NE (instance, nullptr);

    AudioThread audio (*instance);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    pumpMessages (800);

    const auto image = grabWindow (*window);
    ASSERT_TRUE (image.isValid());

    EXPECT_TRUE (savePng (image, "host-band-display.png"));

    // The display sits at (22, 66): its margin left of the plot is the plain plot background.
    EXPECT_EQ (image.getPixelAt (22 + 5, 66 + 100), juce::Colour (0xff10141b));

    // Band 2's drive line at 0 dB, in its yellow.
    const auto line = image.getPixelAt (22 + 250, 66 + 117);
    EXPECT_GT ((int) line.getRed(), (int) line.getBlue() + 60);
    EXPECT_GT ((int) line.getGreen(), (int) line.getBlue() + 40);

    // The noise being played shows as a bright curve crossing the top band near 16 kHz.
    float brightest = 0.0f;
    for (int y = 70; y < 170; ++y)
    {
        if (y >= 110 && y <= 122)
            continue;   // the band's drive line

        const auto c = image.getPixelAt (22 + 750, 66 + y);
        brightest = std::max (brightest, (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f);
    }

    EXPECT_GT (brightest, 0.45f);
    closeWindow (*instance, window);
}

#if ! JUCE_WINDOWS
TEST (HostEditor, DraggingACrossoverLabelInTheEmbeddedDisplayMovesItsSplit)
{
    XInput pointer;
    ASSERT_TRUE (pointer.isAvailable()) << "no X test extension";

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto* split = parameterNamed (*instance, "Band Freq 2");
    ASSERT_NE (split, nullptr);
    ASSERT_EQ (split->getCurrentValueAsText(), "145");

    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    pumpMessages (300);
    GestureCounter gestures (*instance);

    // Crossover 1's label is centred 31 px either side of 145 Hz, in the top margin of the display.
    const auto label = window->getScreenPosition() + juce::Point<int> (22 + 212, 66 + 14);
    pointer.drag (label, label + juce::Point<int> (78, 0), 6);
    EXPECT_TRUE (waitUntil ([&] { return gestures.totalEnds() > 0; }));
    pumpMessages (100);

    EXPECT_EQ (split->getCurrentValueAsText(), "286");
    EXPECT_EQ (gestures.begins (*split), 1);
    EXPECT_EQ (gestures.ends (*split), 1);
    EXPECT_EQ (gestures.totalBegins(), 1) << gestures.touched();
    closeWindow (*instance, window);
}

TEST (HostEditor, ASaveDialogChosenInAnOpenMenuGoesWithTheEditorAndThePlugIn)
{
    const auto presets = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Qorv Trelm").getChildFile ("Vorlith").getChildFile ("Presets");
    const auto presetFiles = [&] { return presets.getNumberOfChildFiles (juce::File::findFiles, "*.vorpreset"); };
    const int filesBefore = presetFiles();
    const auto windowsBefore = topLevelWindows();

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    pumpMessages (300);
    const auto withEditor = topLevelWindows();

    // The preset menu opens from the name button; "Save As..." is reached from the bottom with the
    // arrow keys (the delete item below it is disabled for a factory preset).
    XInput input (XInput::Route::window);
    input.click (window->localPointToGlobal (juce::Point<int> (540, 26)));
    pumpMessages (300);
    const auto menu = windowsAddedSince (withEditor);
    ASSERT_EQ (menu.size(), 1u);

    input.key (XK_Up, {}, menu.front());
    input.key (XK_Up, {}, menu.front());
    input.key (XK_Return, {}, menu.front());

    // The dialog opens inside the editor's own window, not as a window of its own beside it.
    unsigned long dialog = 0;
    ASSERT_TRUE (waitUntil ([&] { return (dialog = windowTitled ("Save preset")) != 0; }));
    EXPECT_TRUE (waitUntil ([&] { return windowsAddedSince (withEditor).empty(); }));
    EXPECT_TRUE (windowIsInside (dialog, (unsigned long) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle()));

    const auto dialogImage = grabTopLevel (dialog);
    EXPECT_GT (dialogImage.getWidth(), 200);
    EXPECT_TRUE (savePng (dialogImage, "host-save-dialog.png"));

    // The host closes the editor with the dialog open, then releases the plug-in.
    closeWindow (*instance, window);
    EXPECT_TRUE (windowsAddedSince (windowsBefore).empty());
    EXPECT_EQ (windowTitled ("Save preset"), 0u);

    instance.reset();
    pumpMessages (300);
    EXPECT_TRUE (windowsAddedSince (windowsBefore).empty());
    EXPECT_EQ (presetFiles(), filesBefore);
}
#endif

// On Linux the same flow runs in a window that a window manager manages (HostKeyboard).
#if JUCE_WINDOWS
TEST (HostEditor, TheSaveDialogIsCentredInsideTheEditorAndDrawnAtItsScaleAtEveryWindowSizeAndHostScale)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    pumpMessages (300);

    DesktopUser user (*window);
    checkSaveDialogAtEveryScale (user);
    closeWindow (*instance, window);
}
#endif
