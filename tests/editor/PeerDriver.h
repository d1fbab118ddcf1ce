#pragma once

// Drives a component on the desktop with real mouse and key events delivered through its peer,
// as the windowing system would deliver them.

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace juce
{
    // The message loop's own step; the library is built without modal loops, so tests pump with it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testing_support
{
    /** Runs the message loop for a while. */
    inline void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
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
