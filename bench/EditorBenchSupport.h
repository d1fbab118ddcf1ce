#pragma once

// What the editor benchmarks set up alike: audio at 48 kHz, one editor tick of it at a time, a test
// signal that keeps both spectra moving, the looks of an open editor, and the clock and pointer the
// band display reads.

#include "ui/displays/FrequencyDisplay.h"
#include "ui/look/VorlithLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace editorBench
{
    constexpr double rate = 48000.0;
    /** One editor tick of audio: 33 ms at 48 kHz. */
    constexpr int tickSamples = 1600;
    /** The ticks run before measuring: the fades fully in, the spectra and meters risen. */
    constexpr int warmUpTicks = 20;

    /** The test signal's tones at a sample: a tone gliding around 440 Hz over a fixed one at 3.1 kHz. */
    inline float testTone (long sample, float glideGain, float fixedGain)
    {
        const double t = (double) sample / rate;
        return glideGain * (float) std::sin (juce::MathConstants<double>::twoPi * (440.0 + 200.0 * std::sin (t)) * t)
             + fixedGain * (float) std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t);
    }

    /** The noise the test signal adds to each sample of each channel. */
    inline float testNoise (juce::Random& random)
    {
        return 0.05f * (random.nextFloat() - 0.5f);
    }

    /** The looks of an open editor: the default look that open editors share, in place before the
        measured component is built (so declared before it), and a look of the bench's own, which a
        ScopedLook gives the component. */
    struct EditorLooks
    {
        juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> defaultLookAndFeel;
        vl::ui::VorlithLookAndFeel lookAndFeel;
    };

    /** The component wears the bench's own look for as long as this lives; declared after the component. */
    class ScopedLook
    {
    public:
        ScopedLook (juce::Component& componentToDress, EditorLooks& looks) : component (componentToDress)
        {
            component.setLookAndFeel (&looks.lookAndFeel);
        }

        ~ScopedLook() { component.setLookAndFeel (nullptr); }

    private:
        juce::Component& component;

        JUCE_DECLARE_NON_COPYABLE (ScopedLook)
    };

    /** The clock the band display reads on the bench, 33 ms on per tick as on the editor's timer. */
    struct BenchClock
    {
        BenchClock() = default;

        /** The display reads this clock and finds the pointer always over it (its scale and buttons show). */
        void drive (vl::ui::FrequencyDisplay& display)
        {
            display.clock = [this] { return now; };
            display.hoverTest = [] { return true; };
        }

        void tick() { now += 33.0; }

        double now = 1000.0;

        JUCE_DECLARE_NON_COPYABLE (BenchClock)
    };
}
