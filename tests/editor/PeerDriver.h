#pragma once

// Drives a component on the desktop with real mouse and key events delivered through its peer,
// as the windowing system would deliver them.

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace juce
{
    // The message loop's own step; the library is built without modal loops, so tests pump with it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testing_support
{
    /** Milliseconds since the given counter reading; wraps as the counter does. */
    inline int millisecondsSince (juce::uint32 start)
    {
        return (int) (juce::Time::getMillisecondCounter() - start);
    }

    /** Runs the message loop for a while, and at least until what was already waiting has been
        delivered: on a loaded machine the test thread may get to run only after the while is over.
        For checks that something does not happen; wait for what should happen with pumpUntil. */
    inline void pumpMessages (int milliseconds)
    {
        const auto start = juce::Time::getMillisecondCounter();

        while (juce::dispatchNextMessageOnSystemQueue (true) && millisecondsSince (start) < 5000)
        {
        }

        while (millisecondsSince (start) < milliseconds)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** Runs the message loop until the condition holds, then delivers what is already waiting (what
        the same messages posted on), for at most the timeout; false when the condition never held.
        For what arrives from the message loop (a menu's choice, a posted message, a timer's effect,
        a paint), which a loaded machine delivers late: the default is generous. */
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
    {
        const auto start = juce::Time::getMillisecondCounter();

        if (condition())
            return true;

        for (;;)
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

            if (condition())
            {
                pumpMessages (0);
                return true;
            }

            if (millisecondsSince (start) >= timeoutMilliseconds)
                return false;
        }
    }

    /** Runs the message loop until a count has stood still for the given spell, for at most the
        timeout; false when it kept moving. Lets the paints or repaints asked for earlier land before
        new ones are counted. */
    inline bool pumpUntilStill (const std::function<int()>& count, int stillMilliseconds, int timeoutMilliseconds = 5000)
    {
        int last = count();
        auto stillSince = juce::Time::getMillisecondCounter();

        return pumpUntil ([&]
        {
            if (const int now = count(); now != last)
            {
                last = now;
                stillSince = juce::Time::getMillisecondCounter();
            }

            return millisecondsSince (stillSince) >= stillMilliseconds;
        }, timeoutMilliseconds);
    }

    class PeerDriver
    {
    public:
        explicit PeerDriver (juce::Component& topLevel) : top (topLevel)
        {
            if (! top.isOnDesktop())
            {
                top.addToDesktop (juce::ComponentPeer::windowIsTemporary);
                top.setVisible (true);
                addedToDesktop = true;
            }
        }

        ~PeerDriver()
        {
            if (addedToDesktop)
                top.removeFromDesktop();
        }

        juce::ComponentPeer& peer() const { return *top.getPeer(); }

        /** The position of a point of a child in the peer's coordinates. */
        juce::Point<float> pointIn (const juce::Component& c, juce::Point<float> local) const
        {
            return top.getLocalPoint (&c, local);
        }

        void move (juce::Point<float> p, juce::ModifierKeys mods = {}) { send (p, mods); }

        void press (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            send (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
        }

        void drag (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            send (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
        }

        void release (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            send (p, mods.withoutMouseButtons());
        }

        void click (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            move (p, mods);
            press (p, mods);
            release (p, mods);
        }

        void doubleClick (juce::Point<float> p)
        {
            click (p);
            click (p);
        }

        void wheel (juce::Point<float> p, float deltaY)
        {
            juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
            time += 20;
            peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, time, details);
        }

        bool key (const juce::KeyPress& k)
        {
            return peer().handleKeyPress (k);
        }

        /** Lets the clock run past the double-click interval. */
        void pause() { time += 1000; }

        /** Gives the window the system's keyboard focus, as a real press on it does before the press
            reaches the components (events sent here skip that step). Until a window of the process
            has had it, the process is not the foreground one, and an open popup menu closes itself. */
        void activate() { peer().grabFocus(); }

        /** Waits until the X server has handled what the process asked of it (the window shown, say)
            and hands the events it sent back, such as the window's exposure, to the framework now
            rather than whenever the server next writes. A window's first paints are then all asked
            for before a test starts counting them. */
        static void deliverWindowSystemEvents();

    private:
        void send (juce::Point<float> p, juce::ModifierKeys mods)
        {
            time += 20;
            peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }

        juce::Component& top;
        bool addedToDesktop = false;
        juce::int64 time = juce::Time::currentTimeMillis();
    };

    /** Records what reaches a parameter's listeners: "begin", "end" and value changes ("value"). */
    struct ParameterRecorder : juce::AudioProcessorParameter::Listener
    {
        explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterRecorder() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float newValue) override
        {
            events.push_back ("value");
            values.push_back (newValue);
        }

        void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

        int count (const std::string& what) const { return (int) std::count (events.begin(), events.end(), what); }

        juce::AudioProcessorParameter& parameter;
        std::vector<std::string> events;
        std::vector<float> values;
    };
}
