/*
 * Drives the plug-in's editor as a host would and observes the result from outside. Editors are
 * opened and closed with the message loop pumped around them, while an audio thread can keep the
 * same instance processing. Windows are found, measured and photographed through the native window
 * system, and the pictures are then compared, saved or checked for expected colours. On X11 each
 * query opens and closes its own display connection and reports failure as 0, false, or an empty
 * rectangle, list or image. Parameter snapshots and a gesture listener record what the editor did
 * to the parameters.
 */
#include "host/HostEditorSupport.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <X11/Xatom.h>
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <unistd.h>

 #include "support/XWindowTree.h"
#endif

#include <algorithm>
#include <chrono>

namespace host
{
    // The thread starts inside the initialiser list and run() uses the other members at once, so
    // they have to be declared before the thread in the class. The instance is held by the caller
    // and must outlive this object.
    AudioThread::AudioThread (juce::AudioPluginInstance& p) : instance (p), thread ([this] { run(); }) {}

    AudioThread::~AudioThread()
    {
        // The flag has to fall before the join, or the loop would never end and the join would
        // wait for ever. The block in progress is still finished.
        running = false;
        thread.join();
    }

    void AudioThread::run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (running)
        {
            // The buffer is refilled for each block because processBlock() writes its output over
            // the input. The noise lies between -0.25 and 0.25, and the fixed seed repeats it on
            // each run.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

            instance.processBlock (buffer, midi);

            // The loop only ever lowers this flag, so a single bad block stays visible however
            // many good ones follow.
            if (! isClean (buffer))
                clean = false;

            // Counted after the verdict on the block, so a caller that waits for the count to rise
            // knows that at least one more block has been processed and judged.
            ++blocks;
            // The pause keeps the thread from taking a whole core. It does not follow the sample
            // rate, so this is not real-time pacing.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    // Tests the condition before the clock, so one that already holds returns true even with a
    // timeout of 0. It is also tested once more after the last pump, even if the deadline passed
    // during that pump.
    bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            // Pumping instead of sleeping lets the events run that the condition may be waiting
            // for.
            pumpMessages (10);
        }

        return true;
    }

    // The caller owns the returned editor and should give it back through closeWindow().
    // createEditorIfNeeded() returns the editor that is already active if there is one, so opening
    // a second window for the same instance would give one editor two owners.
    std::unique_ptr<juce::AudioProcessorEditor> openWindow (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instance.createEditorIfNeeded());
        if (window == nullptr)
            return nullptr;

        // Adding the editor to the desktop creates its native window, which the grab functions
        // need. The pump afterwards gives the window time to appear and paint before a test looks
        // at it.
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setVisible (true);
        pumpMessages (60);
        return window;
    }

    void closeWindow (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor>& window)
    {
        // The host's embedding component answers X configure events with asynchronous calls that
        // must not outlive it: let those run before the window goes.
        pumpMessages (150);
        // The processor must forget its active editor before the editor is destroyed, since JUCE
        // expects this order and the processor would otherwise keep a dangling pointer. The reset
        // also leaves the caller's pointer null.
        instance.editorBeingDeleted (window.get());
        window.reset();
        pumpMessages (10);
    }

   #if JUCE_WINDOWS
    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        // The virtual screen spans all monitors, and its origin is negative when one stands left
        // of or above the primary. The picture can come out smaller than requested, and its pixel
        // (0, 0) is then the corner of the clipped area.
        area = area.getIntersection ({ GetSystemMetrics (SM_XVIRTUALSCREEN), GetSystemMetrics (SM_YVIRTUALSCREEN),
                                       GetSystemMetrics (SM_CXVIRTUALSCREEN), GetSystemMetrics (SM_CYVIRTUALSCREEN) });
        if (area.isEmpty())
            return {};

        auto* screen = GetDC (nullptr);
        auto* memory = CreateCompatibleDC (screen);
        auto* bitmap = CreateCompatibleBitmap (screen, area.getWidth(), area.getHeight());
        auto* previous = SelectObject (memory, bitmap);
        const bool copied = BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY) != 0;
        // GetDIBits requires that the bitmap is not selected into a device context, and
        // DeleteObject fails on one that still is. The old object therefore goes back before
        // either call.
        SelectObject (memory, previous);

        BITMAPINFO format {};
        format.bmiHeader.biSize = sizeof (format.bmiHeader);
        format.bmiHeader.biWidth = area.getWidth();
        // A negative height asks for rows from top to bottom, so row 0 of the buffer is the top
        // row, as in the image. A positive one would turn the picture upside down.
        format.bmiHeader.biHeight = -area.getHeight();
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        // At 32 bits per pixel the rows need no padding, so pixel (x, y) is simply element y *
        // width + x.
        std::vector<DWORD> pixels ((size_t) (area.getWidth() * area.getHeight()));
        juce::Image image;

        if (copied && GetDIBits (memory, bitmap, 0, (UINT) area.getHeight(), pixels.data(), &format, DIB_RGB_COLORS) != 0)
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            // The top byte of each pixel carries no alpha, so it is masked off and replaced by
            // full opacity.
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (pixels[(size_t) (y * area.getWidth() + x)] & 0xffffffu))));
        }

        // Reached whether or not the copy worked, so the handles are released in both cases. After
        // a failure the image returned is still the invalid one.
        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (nullptr, screen);
        return image;
    }

    juce::Image grabWindow (juce::Component& window)
    {
        // The picture is taken from the screen, so whatever covers the window is in it and parts
        // beyond the screen are missing.
        return grabScreen (window.getScreenBounds());
    }
   #else
    namespace
    {
        /** A window's contents as the X server holds them, or an invalid image. */
        juce::Image grabX (Display* display, ::Window handle, int width, int height)
        {
            // XGetImage demands a viewable window and a rectangle that lies inside both the window
            // and the screen, otherwise the server answers with a BadMatch error. Callers have to
            // pass a size that fits.
            juce::Image image;

            if (auto* xImage = XGetImage (display, handle, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
            {
                image = juce::Image (juce::Image::RGB, width, height, false);
                // The low 24 bits are taken as red, green and blue, which holds for the usual
                // TrueColor visual with 8 bits per channel.
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (XGetPixel (xImage, x, y) & 0xffffffu))));

                XDestroyImage (xImage);
            }

            return image;
        }

        /** The process that made a window, as the framework records it on the window. */
        long windowProcess (Display* display, ::Window window)
        {
            // Returns -1 when the property is absent or has another shape. No process has that
            // number, so comparing with getpid() then simply fails.
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            long pid = -1;

            if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                                    &type, &format, &count, &remaining, &data) == Success && data != nullptr)
            {
                // Xlib delivers items of format 32 as longs, which take 8 bytes on 64-bit Linux,
                // so the value is read as unsigned long and not as a 32-bit integer.
                if (format == 32 && count == 1)
                    pid = (long) *reinterpret_cast<unsigned long*> (data);

                XFree (data);
            }

            return pid;
        }
    }

    juce::Image grabWindow (juce::Component& window)
    {
        auto* display = XOpenDisplay (nullptr);
        // Two failures share this exit, and a display that did open still has to be closed when
        // the component has no native window.
        if (display == nullptr || window.getPeer() == nullptr)
        {
            if (display != nullptr)
                XCloseDisplay (display);
            return {};
        }

        // JUCE passes the X window id as a pointer, so it goes through an integer of pointer size
        // first. The size used below is the component's own, which equals the window's size in
        // pixels at a desktop scale of 1.
        const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        XSync (display, False);
        auto image = grabX (display, handle, window.getWidth(), window.getHeight());
        XCloseDisplay (display);
        return image;
    }

    // Lists only direct children of the root window that are viewable and carry this process's id.
    // A window that a window manager has moved into a frame of its own is no longer such a child,
    // so findTitled() searches the whole tree instead.
    std::vector<unsigned long> topLevelWindows()
    {
        std::vector<unsigned long> windows;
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

    std::vector<unsigned long> windowsAddedSince (const std::vector<unsigned long>& before)
    {
        // The caller takes the earlier list from topLevelWindows() before the action under test.
        // Windows that have closed since are not reported, and the server's order is kept.
        std::vector<unsigned long> added;
        for (auto w : topLevelWindows())
            if (std::find (before.begin(), before.end(), w) == before.end())
                added.push_back (w);
        return added;
    }

    namespace
    {
        /** The first viewable window of this process titled so at or below the window, searched in
            the order the X server lists them. */
        ::Window findTitled (Display* display, ::Window window, const juce::String& title)
        {
            // A window counts as viewable only if all its ancestors are mapped too, so nothing
            // below an unviewable one can match and the whole branch is skipped.
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
                return 0;

            // Read as it is stored: the framework writes the title as UTF-8, which XFetchName refuses.
            XTextProperty name {};

            if (XGetWMName (display, window, &name) != 0 && name.value != nullptr)
            {
                // The title must match exactly, and the process check rejects another program's
                // window of the same name. The length comes from nitems, not from a terminating
                // zero.
                const bool matches = juce::String::fromUTF8 ((const char*) name.value, (int) name.nitems) == title
                                  && windowProcess (display, window) == (long) getpid();
                // Freed before the return below, so a match does not leak the text.
                XFree (name.value);

                if (matches)
                    return window;
            }

            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            ::Window found = 0;

            if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
            {
                // Goes depth first and stops at the first match. A window whose own title differs
                // is still searched, since the one wanted may sit inside a frame.
                for (unsigned int i = 0; i < count && found == 0; ++i)
                    found = findTitled (display, children[i], title);

                if (children != nullptr)
                    XFree (children);
            }

            return found;
        }
    }

    // The result 0 is X's None, so callers can test it directly. It stands both for no match and
    // for no display.
    unsigned long windowTitled (const juce::String& title)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return 0;

        const auto found = findTitled (display, DefaultRootWindow (display), title);
        XCloseDisplay (display);
        return found;
    }

    bool windowIsInside (unsigned long window, unsigned long ancestor)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;

        const bool inside = testing_support::xWindowIsInside (display, (::Window) window, (::Window) ancestor);
        XCloseDisplay (display);
        return inside;
    }

    unsigned long parentWindowOf (unsigned long window)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return 0;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        // On failure the parent is set to 0, which is also what the root window reports. The
        // children are of no interest here, but Xlib allocates the list anyway and it has to be
        // freed.
        if (XQueryTree (display, (::Window) window, &root, &parent, &children, &count) == 0)
            parent = 0;

        if (children != nullptr)
            XFree (children);

        XCloseDisplay (display);
        return parent;
    }

    unsigned long keyboardFocus()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return 0;

        ::Window focus = 0;
        int revertTo = 0;
        XGetInputFocus (display, &focus, &revertTo);
        XCloseDisplay (display);
        return focus;
    }

    juce::Rectangle<int> screenBoundsOf (unsigned long handle)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};

        juce::Rectangle<int> bounds;
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child = 0;

        // The position in the attributes is relative to the parent, which may be a window
        // manager's frame. The window's own origin (0, 0) is therefore translated into root
        // coordinates. If either call fails, the rectangle stays empty.
        if (XGetWindowAttributes (display, (::Window) handle, &attributes) != 0
            && XTranslateCoordinates (display, (::Window) handle, DefaultRootWindow (display), 0, 0, &x, &y, &child))
            bounds = { x, y, attributes.width, attributes.height };

        XCloseDisplay (display);
        return bounds;
    }

    juce::Image grabTopLevel (unsigned long handle)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};

        juce::Image image;
        XWindowAttributes attributes {};

        // There is no component behind a bare handle, so the size comes from the server.
        if (XGetWindowAttributes (display, (::Window) handle, &attributes) != 0)
            image = grabX (display, (::Window) handle, attributes.width, attributes.height);

        XCloseDisplay (display);
        return image;
    }

    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};

        const auto root = DefaultRootWindow (display);
        juce::Image image;
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, root, &attributes) != 0)
        {
            // A rectangle beyond the root window would make XGetImage fail, so it is clipped
            // first. An area of { -10, 0, 100, 50 } becomes { 0, 0, 90, 50 }, and pixel (0, 0) of
            // the picture is then screen position (0, 0).
            area = area.getIntersection ({ 0, 0, attributes.width, attributes.height });

            if (! area.isEmpty())
            {
                XSync (display, False);

                // Reading from the root window includes the windows on top of it, so overlapping
                // windows and popups appear as they do on screen.
                if (auto* xImage = XGetImage (display, root, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                              (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
                {
                    image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
                    for (int y = 0; y < area.getHeight(); ++y)
                        for (int x = 0; x < area.getWidth(); ++x)
                            image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (XGetPixel (xImage, x, y) & 0xffffffu))));

                    XDestroyImage (xImage);
                }
            }
        }

        XCloseDisplay (display);
        return image;
    }

    bool windowManagerRuns()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Window managers that follow the EWMH standard set this property on the root window. The
        // call also succeeds when the property is missing, with a count of 0, so the count is what
        // decides.
        const bool announced = XGetWindowProperty (display, DefaultRootWindow (display),
                                                   XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                                   XA_WINDOW, &type, &format, &count, &remaining, &data) == Success
                            && count == 1;
        if (data != nullptr)
            XFree (data);

        XCloseDisplay (display);
        return announced;
    }
   #endif

    float shareChanged (const juce::Image& before, const juce::Image& after)
    {
        // Pictures that cannot be compared count as fully changed, so a failed grab cannot pass
        // for an unchanged window. The check also keeps empty images away from the division at the
        // end.
        if (! before.isValid() || before.getBounds() != after.getBounds())
            return 1.0f;

        // Differences of a tenth of the range or less are the same colour drawn again.
        const auto differs = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) > 25; };
        // A pixel counts once if any of its three channels differs by more than 25 of 255: 100
        // against 125 is the same, 100 against 126 is changed. In a 100 by 50 picture, 250 such
        // pixels give 0.05.
        int changed = 0;

        for (int y = 0; y < before.getHeight(); ++y)
        {
            for (int x = 0; x < before.getWidth(); ++x)
            {
                const auto a = before.getPixelAt (x, y), b = after.getPixelAt (x, y);
                if (differs (a.getRed(), b.getRed()) || differs (a.getGreen(), b.getGreen()) || differs (a.getBlue(), b.getBlue()))
                    ++changed;
            }
        }

        return (float) changed / (float) (before.getWidth() * before.getHeight());
    }

    bool savePng (const juce::Image& image, const juce::String& fileName)
    {
        const juce::File folder (VORLITH_TEST_OUTPUT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        // FileOutputStream continues at the end of an existing file, so without this the new
        // picture would be written behind the old one. It also means that an earlier picture is
        // gone even when saving fails.
        file.deleteFile();

        juce::FileOutputStream stream (file);
        return image.isValid() && stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    float brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // An empty area gives 0. JUCE returns transparent black for pixels outside the image, so
        // an area that reaches over the edge only adds zeros.
        float brightest = 0.0f;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    }

    void expectEveryCardDrawn (const juce::Image& image)
    {
        // Where the content places the cards, and how each draws its frame: an outline of its accent
        // colour at a fraction of full strength over the card colour, or the plain cards' opaque grey.
        struct Card
        {
            const char* name;
            juce::Rectangle<int> bounds;
            juce::uint32 accent;
            float outlineAlpha;
        };

        // Zero marks the plain cards. It cannot clash with an accent, since the accents in the
        // table are all opaque and start with ff.
        constexpr juce::uint32 plain = 0;
        const Card cards[] {
            { "saturation", { 836, 60, 188, 172 }, 0xffe0609e, 0.4f },
            { "filter", { 836, 240, 188, 62 }, 0xff8fb3d9, 0.35f },
            { "band 1", { 16, 314, 197, 306 }, 0xfff28c38, 0.32f },
            { "band 2", { 221, 314, 197, 306 }, 0xffe6c84f, 0.32f },
            { "band 3", { 426, 314, 197, 306 }, 0xff3fbfa7, 0.32f },
            { "band 4", { 631, 314, 197, 306 }, 0xff7c93f2, 0.32f },
            { "master", { 836, 314, 188, 258 }, plain, 0.0f },
            { "mono", { 836, 580, 188, 40 }, plain, 0.0f },
        };

        const juce::Colour cardColour (0xff151a21), panel (0xff12161d);

        for (const auto& card : cards)
        {
            SCOPED_TRACE (card.name);
            // Two pixels at half height are read for each card: the left outline, and a point 3
            // pixels further in. For band 1 these are (16, 467) and (19, 467), so the picture has
            // to show the content unscaled from its top-left corner.
            const int y = card.bounds.getCentreY();
            const auto edge = image.getPixelAt (card.bounds.getX(), y);
            const auto inside = image.getPixelAt (card.bounds.getX() + 3, y);

            if (card.accent == plain)
            {
                EXPECT_EQ (edge, juce::Colour (0xff3a424e));
            }
            else
            {
                // The fill's gradient adds a trace of the accent under the outline.
                const auto expected = cardColour.overlaidWith (juce::Colour (card.accent).withAlpha (card.outlineAlpha));
                EXPECT_NEAR (edge.getRed(), expected.getRed(), 8) << edge.toDisplayString (false);
                EXPECT_NEAR (edge.getGreen(), expected.getGreen(), 8) << edge.toDisplayString (false);
                EXPECT_NEAR (edge.getBlue(), expected.getBlue(), 8) << edge.toDisplayString (false);
            }

            // The fill must differ from the panel behind it, or the card was not painted, and from
            // its outline, or the frame cannot be told apart.
            EXPECT_NE (inside, panel);
            EXPECT_NE (inside, edge);
        }
    }

    // A snapshot of normalised values in parameter order, so two snapshots of one instance can be
    // compared index by index.
    std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (auto* parameter : instance.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    // The arrays are sized from the parameter list, so that member has to be declared before them
    // in the class. The instance must outlive the counter, whose destructor still reaches its
    // parameters.
    GestureCounter::GestureCounter (juce::AudioPluginInstance& instance)
        : parameters (instance.getParameters()),
          beginCounts (new std::atomic<int>[(size_t) parameters.size()]),
          endCounts (new std::atomic<int>[(size_t) parameters.size()])
    {
        // Before C++20 a new array of atomics starts without defined values, so the counts are
        // zeroed before the first listener can raise one.
        reset();
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    GestureCounter::~GestureCounter()
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    int GestureCounter::begins (const juce::AudioProcessorParameter& parameter) const
    {
        // The lookup goes by address, so a parameter of another instance gives 0 even if it has
        // the same name. The const_cast only satisfies the array's element type.
        const int i = parameters.indexOf (const_cast<juce::AudioProcessorParameter*> (&parameter));
        return i >= 0 ? beginCounts[(size_t) i].load() : 0;
    }

    int GestureCounter::ends (const juce::AudioProcessorParameter& parameter) const
    {
        const int i = parameters.indexOf (const_cast<juce::AudioProcessorParameter*> (&parameter));
        return i >= 0 ? endCounts[(size_t) i].load() : 0;
    }

    int GestureCounter::totalBegins() const
    {
        // The counts are loaded one after another, so a total taken while gestures are running is
        // not a single moment's picture.
        int total = 0;
        for (int i = 0; i < parameters.size(); ++i)
            total += beginCounts[(size_t) i].load();
        return total;
    }

    int GestureCounter::totalEnds() const
    {
        // Equal totals do not prove that each gesture was closed: counts of 2/1 and 0/1 on two
        // parameters also add up to 2 and 2. Use begins() and ends() for a single parameter.
        int total = 0;
        for (int i = 0; i < parameters.size(); ++i)
            total += endCounts[(size_t) i].load();
        return total;
    }

    juce::String GestureCounter::touched() const
    {
        // Gives text for failure messages, such as "Mix (1/1)" for one begin and one end.
        // Parameters with neither are left out, so the result is empty when nothing was touched.
        juce::StringArray names;
        for (int i = 0; i < parameters.size(); ++i)
            if (beginCounts[(size_t) i].load() + endCounts[(size_t) i].load() > 0)
                names.add (parameters[i]->getName (1024) + " (" + juce::String (beginCounts[(size_t) i].load()) + "/"
                           + juce::String (endCounts[(size_t) i].load()) + ")");
        return names.joinIntoString (", ");
    }

    void GestureCounter::reset()
    {
        // Clears one entry at a time, so a gesture that arrives meanwhile may be kept or lost.
        // Call it between user actions.
        for (int i = 0; i < parameters.size(); ++i)
        {
            beginCounts[(size_t) i] = 0;
            endCounts[(size_t) i] = 0;
        }
    }

    void GestureCounter::parameterGestureChanged (int index, bool starting)
    {
        // JUCE passes the parameter's index in the processor, which is also its position in the
        // arrays. The range check keeps an odd index from writing outside them, and the flag picks
        // the array to raise.
        if (juce::isPositiveAndBelow (index, parameters.size()))
            ++(starting ? beginCounts : endCounts)[(size_t) index];
    }
}
