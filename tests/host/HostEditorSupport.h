#pragma once

#include "host/PluginHost.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

/** What the editor tests in the host share: the plug-in's editor in a window of its own, what the
    screen shows there, audio running beside it and the gestures the host hears. */
namespace host
{
    /** Audio blocks of quiet noise on a thread of their own for as long as the object lives, as a host plays. */
    struct AudioThread
    {
        explicit AudioThread (juce::AudioPluginInstance&);
        ~AudioThread();

        juce::AudioPluginInstance& instance;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };

        /** Cleared for good by the first block that comes out with a NaN, an infinity or a denormal. */
        std::atomic<bool> clean { true };
        std::thread thread;

    private:
        void run();
    };

    /** Runs the message loop until the condition holds or the time is up; true when it holds. Events
        that pass through the X server, and the plug-in's notifications to the host, take their time
        on a loaded machine. */
    bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 3000);

    /** The plug-in's editor in a host window of its own, on the desktop. */
    std::unique_ptr<juce::AudioProcessorEditor> openWindow (juce::AudioPluginInstance&);

    /** Closes the window as a host does: the plug-in hears of it before the editor goes. */
    void closeWindow (juce::AudioPluginInstance&, std::unique_ptr<juce::AudioProcessorEditor>& window);

    /** What the screen shows where the host window is, embedded plug-in window included. */
    juce::Image grabWindow (juce::Component& window);

    /** What the screen shows in the area, whatever window shows it; only the part on the screen. */
    juce::Image grabScreen (juce::Rectangle<int> area);

    /** Writes a PNG into the test output folder of the build tree; false when it could not. */
    bool savePng (const juce::Image&, const juce::String& fileName);

    /** The brightness of the brightest pixel in the area. */
    float brightestIn (const juce::Image&, juce::Rectangle<int> area);

    /** Checks, on a grab of the editor at its design size, that every card is drawn in its place:
        the outline on each card's left edge in its own colour, and its fill inside. */
    void expectEveryCardDrawn (const juce::Image&);

    /** The share of pixels, 0 to 1, whose colour differs between two images of the same size by more
        than a tenth of the range in some channel; 1 when the sizes differ. */
    float shareChanged (const juce::Image& before, const juce::Image& after);

    /** Every parameter's normalised value, in index order. */
    std::vector<float> parameterValues (juce::AudioPluginInstance&);

    /** Counts the change gestures that reach the host from the plug-in, per parameter. */
    struct GestureCounter : private juce::AudioProcessorParameter::Listener
    {
        explicit GestureCounter (juce::AudioPluginInstance&);
        ~GestureCounter() override;

        int begins (const juce::AudioProcessorParameter&) const;
        int ends (const juce::AudioProcessorParameter&) const;

        /** Begins and ends over all parameters. */
        int totalBegins() const;
        int totalEnds() const;

        /** The display names of the parameters that had a gesture, for failure messages. */
        juce::String touched() const;

        void reset();

    private:
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int index, bool starting) override;

        juce::Array<juce::AudioProcessorParameter*> parameters;
        std::unique_ptr<std::atomic<int>[]> beginCounts, endCounts;
    };

   #if ! JUCE_WINDOWS
    /** The mapped top-level X windows of this process: tests running beside this one may open theirs
        on the same display. */
    std::vector<unsigned long> topLevelWindows();

    /** Top-level windows of this process that were not there before. */
    std::vector<unsigned long> windowsAddedSince (const std::vector<unsigned long>& before);

    /** A viewable window of this process titled so, anywhere in the display's window tree (a
        dialog inside another window among them); 0 when there is none. */
    unsigned long windowTitled (const juce::String& title);

    /** Whether the window is the ancestor or lies inside it. */
    bool windowIsInside (unsigned long window, unsigned long ancestor);

    /** The window that holds the window; 0 when it has gone. */
    unsigned long parentWindowOf (unsigned long window);

    /** The window that has the X keyboard focus. */
    unsigned long keyboardFocus();

    /** Where a window of the display lies on the screen. */
    juce::Rectangle<int> screenBoundsOf (unsigned long window);

    /** What a window of the display holds (where nothing covers it). */
    juce::Image grabTopLevel (unsigned long window);


    /** A window manager has announced itself on the display. */
    bool windowManagerRuns();
   #endif
}
