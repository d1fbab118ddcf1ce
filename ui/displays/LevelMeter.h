#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vl::ui
{
    /** A two-channel peak meter from -54 dB at the bottom to +6 dB at the top, linear in dB.

        The owner feeds it once per tick with the linear peaks taken since the previous tick (0 when
        nothing was processed). A rise shows at once; a fall is held to 24 dB per second of real time,
        measured between updates, so the ballistics do not depend on the tick rate. It repaints only
        when a shown level moved, so a silent, settled meter costs nothing per tick. */
    class LevelMeter : public juce::Component
    {
    public:
        /** label is "IN" or "OUT"; the title becomes the label followed by " level". */
        explicit LevelMeter (const juce::String& label);

        /** One tick's linear peak magnitudes, left and right. */
        void setLevels (float leftPeak, float rightPeak);

        void paint (juce::Graphics&) override;

        static constexpr float minimumDb = -54.0f;
        static constexpr float maximumDb = 6.0f;
        static constexpr float fallDbPerSecond = 24.0f;
        /** The step of the first update, and the longest step any update takes. */
        static constexpr float firstStepSeconds = 0.033f;
        static constexpr float longestStepSeconds = 0.5f;

        /** The millisecond clock the fall is measured on; tests put their own here. */
        std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

        juce::String label;
        /** The shown levels in dB. */
        float leftDb = minimumDb, rightDb = minimumDb;
        /** The clock at the previous update; 0 before the first. */
        juce::uint32 lastUpdateMs = 0;

        /** Where the two bars lie, wells included. */
        juce::Rectangle<int> barArea() const;

    private:
        int barLength() const;

        /** The bars' colours from the bottom to the top, kept for the bar length they were built for. */
        juce::ColourGradient barGradient;
        int gradientLength = -1;
        juce::Font labelFont;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
    };
}
