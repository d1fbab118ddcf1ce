// Test entry point shared by the unit and host test executables.
//  - X: a plain Xvfb has no JUCE error handler outside a JUCE application, and the first harmless
//    X error would end the process; errors are ignored here instead.
//  - Settings and presets go to a private folder per process, never to the user's own. On Windows the
//    tests run under Wine in a private prefix, which keeps them away from the user's folders instead.
//  - In unit tests a JUCE assertion fails the running test, and the display's pointer starts in a corner.
//  - The exit status is the verdict: a skipped test or a filter that selects nothing fails the run.

#include "support/StrictVerdict.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if ! JUCE_WINDOWS
 #include <X11/Xlib.h>
#endif

#include <cstdlib>
#include <unistd.h>

namespace
{
   #if ! JUCE_WINDOWS
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
   #endif

    struct AssertionLogger : juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            std::cerr << message << std::endl;

           #if ! VORLITH_HOST_TESTS
            if (message.startsWith ("JUCE Assertion failure"))
                ADD_FAILURE() << message;
           #endif
        }
    };

   #if ! JUCE_WINDOWS && ! VORLITH_HOST_TESTS
    // Tests on one display run one after another, and each leaves the pointer where it last used it. A
    // window that opens under the pointer hears of it from the X server at a time the server chooses,
    // and whatever lies under the pointer turns hovered in the middle of a test: each test process
    // starts with the pointer in the screen's bottom-right corner, where no test opens a window.
    // The connection stays open until the tests end: Xvfb resets itself when its last client leaves,
    // and drops any client that connected meanwhile, as the framework's own connection would be.
    Display* parkPointer()
    {
        auto* display = XOpenDisplay (nullptr);

        if (display != nullptr)
        {
            const int screen = DefaultScreen (display);
            XWarpPointer (display, 0, RootWindow (display, screen), 0, 0, 0, 0,
                          DisplayWidth (display, screen) - 1, DisplayHeight (display, screen) - 1);
            XSync (display, False);
        }

        return display;
    }
   #endif

   #if ! JUCE_WINDOWS
    juce::File makePrivateConfigFolder()
    {
        // The process id in the name: test processes started together must not share a folder.
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vorlith-test-config-" + juce::String ((int) getpid()), "", false);
        folder.createDirectory();
        return folder;
    }
   #endif
}

int main (int argc, char** argv)
{
   #if ! JUCE_WINDOWS
    // Under ctest, a test that asks for a display gets one of its own ("id:<number>,slots:1"), so
    // no other test's window takes its keyboard focus, pointer or menus.
    if (const auto* group = std::getenv ("CTEST_RESOURCE_GROUP_0_DISPLAYS"))
    {
        const auto number = juce::String (group).fromFirstOccurrenceOf ("id:", false, false).upToFirstOccurrenceOf (",", false, false);
        if (number.containsOnly ("0123456789") && number.isNotEmpty())
            setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
    }

    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
   #endif

    ::testing::InitGoogleTest (&argc, argv);

    const bool listingOnly = ::testing::GTEST_FLAG (list_tests);
    juce::File configFolder;
   #if ! JUCE_WINDOWS && ! VORLITH_HOST_TESTS
    Display* pointerParker = nullptr;
   #endif

   #if ! JUCE_WINDOWS
    if (! listingOnly)
    {
       #if ! VORLITH_HOST_TESTS
        pointerParker = parkPointer();
       #endif

        configFolder = makePrivateConfigFolder();
        setenv ("XDG_CONFIG_HOME", configFolder.getFullPathName().toRawUTF8(), 1);
        // JUCE 7.0.5 ignores XDG_CONFIG_HOME and uses ~/.config: the home folder moves too.
        setenv ("HOME", configFolder.getFullPathName().toRawUTF8(), 1);
    }
   #else
    juce::ignoreUnused (listingOnly);
   #endif

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        AssertionLogger logger;
        juce::Logger::setCurrentLogger (&logger);
        result = testing_support::runAllTestsStrictly();
        juce::Logger::setCurrentLogger (nullptr);
    }

   #if ! JUCE_WINDOWS && ! VORLITH_HOST_TESTS
    if (pointerParker != nullptr)
        XCloseDisplay (pointerParker);
   #endif

    if (configFolder.isDirectory())
        configFolder.deleteRecursively();

    return result;
}
