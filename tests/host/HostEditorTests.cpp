#include "host/PluginHost.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
#endif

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
    closeWindow (*instance, window);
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
