#include "host/PluginHost.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
 #include <X11/Xatom.h>
 #include <X11/keysym.h>
 #include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
    /** Audio blocks on a thread of their own for as long as the object lives, as a host plays. */
    struct AudioThread
    {
        explicit AudioThread (juce::AudioPluginInstance& p) : instance (p), thread ([this] { run(); }) {}

        ~AudioThread()
        {
            running = false;
            thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (1);

            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

                instance.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        juce::AudioPluginInstance& instance;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** The plug-in's editor in a host window of its own, on the desktop. */
    std::unique_ptr<juce::AudioProcessorEditor> openWindow (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instance.createEditorIfNeeded());
        if (window == nullptr)
            return nullptr;

        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setVisible (true);
        host::pumpMessages (60);
        return window;
    }

    void closeWindow (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor>& window)
    {
        // The host's embedding component answers X configure events with asynchronous calls that
        // must not outlive it: let those run before the window goes.
        host::pumpMessages (150);
        instance.editorBeingDeleted (window.get());
        window.reset();
        host::pumpMessages (10);
    }
}

namespace
{
   #if JUCE_WINDOWS
    /** What the screen shows where the host window is, embedded plug-in window included. */
    juce::Image grabWindow (juce::Component& window)
    {
        const auto area = window.getScreenBounds();
        auto* screen = GetDC (nullptr);
        auto* memory = CreateCompatibleDC (screen);
        auto* bitmap = CreateCompatibleBitmap (screen, area.getWidth(), area.getHeight());
        auto* previous = SelectObject (memory, bitmap);
        const bool copied = BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY) != 0;
        SelectObject (memory, previous);

        BITMAPINFO format {};
        format.bmiHeader.biSize = sizeof (format.bmiHeader);
        format.bmiHeader.biWidth = area.getWidth();
        format.bmiHeader.biHeight = -area.getHeight();
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> pixels ((size_t) (area.getWidth() * area.getHeight()));
        juce::Image image;

        if (copied && GetDIBits (memory, bitmap, 0, (UINT) area.getHeight(), pixels.data(), &format, DIB_RGB_COLORS) != 0)
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (pixels[(size_t) (y * area.getWidth() + x)] & 0xffffffu))));
        }

        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (nullptr, screen);
        return image;
    }
   #else
    /** What the X server shows in a host window, embedded plug-in window included. */
    juce::Image grabWindow (juce::Component& window)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};

        const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        XSync (display, False);
        auto* xImage = XGetImage (display, handle, 0, 0, (unsigned int) window.getWidth(), (unsigned int) window.getHeight(),
                                  AllPlanes, ZPixmap);
        juce::Image image;

        if (xImage != nullptr)
        {
            image = juce::Image (juce::Image::RGB, window.getWidth(), window.getHeight(), false);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (XGetPixel (xImage, x, y) & 0xffffffu))));

            XDestroyImage (xImage);
        }

        XCloseDisplay (display);
        return image;
    }
   #endif
}

namespace
{
    float brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        float brightest = 0.0f;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    }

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

    std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (auto* parameter : instance.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    /** A left click as the X server delivers it, at a point of the host window: the pointer moves
        there and the innermost window of the host window under it, the plug-in's own, gets the press
        and the release. */
    void clickInWindow (juce::Component& window, juce::Point<int> local)
    {
        const auto screen = window.localPointToGlobal (local);
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        const auto root = DefaultRootWindow (display);
        XWarpPointer (display, 0, root, 0, 0, 0, 0, screen.x, screen.y);
        XSync (display, False);
        host::pumpMessages (100);

        // From the host window down, whatever other windows of the display lie over it.
        ::Window target = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle(), child = 0, rootReturn = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;

        while (XQueryPointer (display, target, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) && child != 0)
            target = child;

        for (const bool press : { true, false })
        {
            XEvent event {};
            event.xbutton.type = press ? ButtonPress : ButtonRelease;
            event.xbutton.display = display;
            event.xbutton.window = target;
            event.xbutton.root = root;
            event.xbutton.time = CurrentTime;
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.x_root = rootX;
            event.xbutton.y_root = rootY;
            event.xbutton.state = press ? 0 : Button1Mask;
            event.xbutton.button = Button1;
            event.xbutton.same_screen = True;
            XSendEvent (display, target, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
            XSync (display, False);
            host::pumpMessages (60);
        }

        XCloseDisplay (display);
    }

    /** The process that made a window, as the framework records it on the window. */
    long windowProcess (Display* display, ::Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        long pid = -1;

        if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                                &type, &format, &count, &remaining, &data) == Success && data != nullptr)
        {
            if (format == 32 && count == 1)
                pid = (long) *reinterpret_cast<unsigned long*> (data);

            XFree (data);
        }

        return pid;
    }

    /** The mapped top-level windows of this process: tests running beside this one open theirs on the same display. */
    std::vector<::Window> topLevelWindows()
    {
        std::vector<::Window> windows;
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return windows;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};
                if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                    && windowProcess (display, children[i]) == (long) getpid())
                    windows.push_back (children[i]);
            }

            XFree (children);
        }

        XCloseDisplay (display);
        return windows;
    }

    std::vector<::Window> windowsAddedSince (const std::vector<::Window>& before)
    {
        std::vector<::Window> added;
        for (auto w : topLevelWindows())
            if (std::find (before.begin(), before.end(), w) == before.end())
                added.push_back (w);
        return added;
    }

    /** What a top-level window of the display shows. */
    juce::Image grabTopLevel (::Window handle)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};

        juce::Image image;
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, handle, &attributes) != 0)
        {
            if (auto* xImage = XGetImage (display, handle, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height,
                                          AllPlanes, ZPixmap))
            {
                image = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (XGetPixel (xImage, x, y) & 0xffffffu))));

                XDestroyImage (xImage);
            }
        }

        XCloseDisplay (display);
        return image;
    }

    /** A key pressed and released on a window, as the X server delivers it. */
    void pressKey (::Window target, KeySym symbol)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        for (const bool press : { true, false })
        {
            XEvent event {};
            event.xkey.type = press ? KeyPress : KeyRelease;
            event.xkey.display = display;
            event.xkey.window = target;
            event.xkey.root = DefaultRootWindow (display);
            event.xkey.time = CurrentTime;
            event.xkey.keycode = XKeysymToKeycode (display, symbol);
            event.xkey.same_screen = True;
            XSendEvent (display, target, True, press ? KeyPressMask : KeyReleaseMask, &event);
            XSync (display, False);
            host::pumpMessages (60);
        }

        XCloseDisplay (display);
    }
   #endif
}

TEST (HostEditor, DrawsItsInterfaceInTheHostWindow)
{
    auto instance = host::load();
    ASSERT_NE (instance, nullptr);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    host::pumpMessages (300);

    const auto image = grabWindow (*window);
    ASSERT_TRUE (image.isValid());

    const juce::File folder (VORLITH_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (juce::SystemStats::getEnvironmentVariable ("VORLITH_SCREENSHOT", "host-editor.png"));
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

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
    closeWindow (*instance, window);
}

TEST (HostEditor, APresetStepClickedInTheHostWindowLoadsAndTheLabelFollowsTheState)
{
   #if JUCE_WINDOWS
    GTEST_SKIP() << "clicks are sent through the X server";
   #else
    auto instance = host::load();
    ASSERT_NE (instance, nullptr);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    host::pumpMessages (300);

    const juce::Rectangle<int> nameArea { 366, 16, 200, 20 }, positionArea { 660, 16, 60, 20 };
    const auto basicImage = grabWindow (*window);
    ASSERT_TRUE (basicImage.isValid());
    EXPECT_FALSE (isPlain (basicImage, positionArea, juce::Colour (0xff151a22)));

    juce::MemoryBlock basicState;
    instance->getStateInformation (basicState);
    const auto basicValues = parameterValues (*instance);

    // A real click on the next-preset button: "Hard Edge", third in the list, is loaded.
    clickInWindow (*window, { 749, 26 });
    host::pumpMessages (300);
    EXPECT_NE (parameterValues (*instance), basicValues);

    const auto nextImage = grabWindow (*window);
    EXPECT_TRUE (differs (basicImage, nextImage, nameArea));
    EXPECT_TRUE (differs (basicImage, nextImage, positionArea));
    EXPECT_FALSE (isPlain (nextImage, positionArea, juce::Colour (0xff151a22)));

    // The host restores a state: the values come back and the name field reads "Preset" without a position.
    instance->setStateInformation (basicState.getData(), (int) basicState.getSize());
    host::pumpMessages (300);
    EXPECT_EQ (parameterValues (*instance), basicValues);

    const auto restoredImage = grabWindow (*window);
    EXPECT_TRUE (isPlain (restoredImage, positionArea, juce::Colour (0xff151a22)));
    EXPECT_TRUE (differs (basicImage, restoredImage, nameArea));
    EXPECT_TRUE (differs (nextImage, restoredImage, nameArea));
    EXPECT_GT (brightestIn (restoredImage, { 366, 18, 30, 16 }), 0.85f);

    const auto file = juce::File (VORLITH_TEST_OUTPUT_DIR).getChildFile ("host-preset-restored.png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat().writeImageToStream (restoredImage, stream);
    }

    closeWindow (*instance, window);
   #endif
}

TEST (HostEditor, OpensAtTheDesignSizeAndFollowsHostResizes)
{
    auto instance = host::load();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1040);
    EXPECT_EQ (window->getHeight(), 632);

    // A host resize at the window's own ratio is taken as it is.
    window->setSize (1300, 790);
    host::pumpMessages (60);
    EXPECT_EQ (window->getWidth(), 1300);
    EXPECT_EQ (window->getHeight(), 790);

    // Too small or too large is constrained to the limits at the fixed ratio. The framework's VST3
    // wrapper rounds the constrained size up to whole pixels, which may add one pixel at a limit.
    window->setSize (2400, 1400);
    host::pumpMessages (60);
    EXPECT_NEAR (window->getWidth(), 1560, 1);
    EXPECT_NEAR (window->getHeight(), 948, 1);

    window->setSize (400, 200);
    host::pumpMessages (60);
    EXPECT_NEAR (window->getWidth(), 780, 1);
    EXPECT_NEAR (window->getHeight(), 474, 1);

    window->setSize (1040, 632);
    host::pumpMessages (60);
    closeWindow (*instance, window);

    // The next window opens at the width the last one had.
    window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1040);
    EXPECT_EQ (window->getHeight(), 632);
    closeWindow (*instance, window);

    auto other = host::load();
    ASSERT_NE (other, nullptr);
    window = openWindow (*other);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1040);
    window->setSize (1300, 790);
    host::pumpMessages (60);
    closeWindow (*other, window);

    window = openWindow (*other);
    EXPECT_EQ (window->getWidth(), 1300);
    EXPECT_EQ (window->getHeight(), 790);
    closeWindow (*other, window);
}

TEST (HostEditor, OpensAndClosesManyTimesWhileAudioRuns)
{
    auto instance = host::load (48000.0, 256);
    ASSERT_NE (instance, nullptr);

    AudioThread audio (*instance);

    for (int i = 0; i < 15; ++i)
    {
        auto window = openWindow (*instance);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 1040);
        closeWindow (*instance, window);
    }

    EXPECT_GT (audio.blocks.load(), 0);
}

TEST (HostEditor, BandDisplayDrawsTheBandsAndTheSpectrumOfThePlayingAudio)
{
    auto instance = host::load (48000.0, 256);
    ASSERT_NE (instance, nullptr);

    AudioThread audio (*instance);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    host::pumpMessages (800);

    const auto image = grabWindow (*window);
    ASSERT_TRUE (image.isValid());

    const juce::File folder (VORLITH_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile ("host-band-display.png");
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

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
namespace
{
    /** Real pointer input through the X server's test extension, loaded at run time: the plug-in's
        window is embedded in the host's, and only the server can send it events as a user would. */
    struct FakePointer
    {
        using MotionFunction = int (*) (Display*, int, int, int, unsigned long);
        using ButtonFunction = int (*) (Display*, unsigned int, Bool, unsigned long);

        FakePointer()
        {
            library = dlopen ("libXtst.so.6", RTLD_NOW);
            display = XOpenDisplay (nullptr);

            if (library != nullptr)
            {
                motion = reinterpret_cast<MotionFunction> (dlsym (library, "XTestFakeMotionEvent"));
                button = reinterpret_cast<ButtonFunction> (dlsym (library, "XTestFakeButtonEvent"));
            }
        }

        ~FakePointer()
        {
            if (display != nullptr)
                XCloseDisplay (display);

            if (library != nullptr)
                dlclose (library);
        }

        bool isAvailable() const { return display != nullptr && motion != nullptr && button != nullptr; }

        void moveTo (juce::Point<int> screen)
        {
            motion (display, -1, screen.x, screen.y, 0);
            XFlush (display);
            host::pumpMessages (40);
        }

        void setButton (bool down)
        {
            button (display, 1, down ? True : False, 0);
            XFlush (display);
            host::pumpMessages (60);
        }

        void* library = nullptr;
        Display* display = nullptr;
        MotionFunction motion = nullptr;
        ButtonFunction button = nullptr;
    };

    /** Counts the change gestures that reach the host from the plug-in. */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~GestureCounter() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

        juce::AudioProcessorParameter& parameter;
        int begins = 0, ends = 0;
    };
}

TEST (HostEditor, DraggingACrossoverLabelInTheEmbeddedDisplayMovesItsSplit)
{
    FakePointer pointer;
    if (! pointer.isAvailable())
        GTEST_SKIP() << "no X test extension";

    auto instance = host::load();
    ASSERT_NE (instance, nullptr);
    auto* split = host::parameterNamed (*instance, "Band Freq 2");
    ASSERT_NE (split, nullptr);
    ASSERT_EQ (split->getCurrentValueAsText(), "145");

    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    host::pumpMessages (300);
    GestureCounter gestures (*split);

    // Crossover 1's label is centred 31 px either side of 145 Hz, in the top margin of the display.
    const auto label = window->getScreenPosition() + juce::Point<int> (22 + 212, 66 + 14);
    pointer.moveTo (label);
    pointer.setButton (true);
    for (int step = 1; step <= 6; ++step)
        pointer.moveTo (label + juce::Point<int> (13 * step, 0));
    pointer.setButton (false);
    host::pumpMessages (100);

    EXPECT_EQ (split->getCurrentValueAsText(), "286");
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    closeWindow (*instance, window);
}
#endif
TEST (HostEditor, ASaveDialogChosenInAnOpenMenuGoesWithTheEditorAndThePlugIn)
{
   #if JUCE_WINDOWS
    GTEST_SKIP() << "clicks and keys are sent through the X server";
   #else
    const auto presets = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Qorv Trelm").getChildFile ("Vorlith").getChildFile ("Presets");
    const auto presetFiles = [&] { return presets.getNumberOfChildFiles (juce::File::findFiles, "*.vorpreset"); };
    const int filesBefore = presetFiles();
    const auto windowsBefore = topLevelWindows();

    auto instance = host::load();
    ASSERT_NE (instance, nullptr);
    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    host::pumpMessages (300);
    const auto withEditor = topLevelWindows();

    // The preset menu opens from the name button; "Save As..." is reached from the bottom with the
    // arrow keys (the delete item below it is disabled for a factory preset).
    clickInWindow (*window, { 540, 26 });
    host::pumpMessages (300);
    const auto menu = windowsAddedSince (withEditor);
    ASSERT_EQ (menu.size(), 1u);

    pressKey (menu.front(), XK_Up);
    pressKey (menu.front(), XK_Up);
    pressKey (menu.front(), XK_Return);
    host::pumpMessages (300);

    const auto dialog = windowsAddedSince (withEditor);
    ASSERT_EQ (dialog.size(), 1u);
    EXPECT_NE (dialog.front(), menu.front());

    const auto dialogImage = grabTopLevel (dialog.front());
    EXPECT_GT (dialogImage.getWidth(), 200);
    const auto file = juce::File (VORLITH_TEST_OUTPUT_DIR).getChildFile ("host-save-dialog.png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (dialogImage, stream));
    }

    // The host closes the editor with the dialog open, then releases the plug-in.
    closeWindow (*instance, window);
    EXPECT_TRUE (windowsAddedSince (windowsBefore).empty());

    instance.reset();
    host::pumpMessages (300);
    EXPECT_TRUE (windowsAddedSince (windowsBefore).empty());
    EXPECT_EQ (presetFiles(), filesBefore);
   #endif
}
