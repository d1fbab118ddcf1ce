#pragma once

#include "ui/controls/FreqField.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** The row of five frequency tags under the band display, one per split frequency: the low cut,
    the three crossovers and the high cut. Each tag is dragged or typed into and keeps its split
    half an octave clear of its neighbours. The row stays invisible until the pointer reaches the
    lower edge of the display or a tag is in use, then fades in; it fades out again afterwards.
    The content places it at (0, 298, 1040, 30) and calls layoutTags on every refresh tick. */
class CrossoverTags : public juce::Component,
                      private juce::Timer
{
public:
    explicit CrossoverTags (juce::AudioProcessorValueTreeState& parameters);

    /** Stops the fade, then deletes the tags (a tag ends a drag it still holds). */
    ~CrossoverTags() override;

    /** Sizes every tag to its text and centres it on its column; a tag being typed into keeps
        its bounds. */
    void layoutTags();

    /** Tag index's value constraint: the proposed frequency kept between the current splits on
        either side, read at the moment of the change. */
    float constrainTag (int index, float proposedHz) const;

    /** One fade step; the timer runs it every 16 ms for the row's whole life. */
    void timerCallback() override;

    //==============================================================================
    static constexpr int numTags = 5;

    /** x of each tag's centre in the content's design space. */
    static constexpr std::array<int, numTags> tagCentres { 46, 217, 422, 627, 794 };
    static constexpr int tagTop = 8, tagHeight = 17, minimumTagWidth = 40;
    static constexpr int timerIntervalMs = 16;
    static constexpr float fadeStep = 1.0f / 15.0f;

    /** Where the pointer shows the row, in the parent's coordinates, edges included. */
    static juce::Rectangle<int> hoverZone() { return { 16, 296, 812, 56 }; }

    /** Tag i edits split i + 1. */
    std::array<std::unique_ptr<vl::ui::FreqField>, numTags> tags;

    /** Current visibility, 0 to 1; the row's alpha is its smoothstep. */
    float getFade() const noexcept { return fade; }

    /** The pointer's position in the parent's coordinates: the real pointer unless replaced
        (tests replace it, so that tests running side by side do not share the display's pointer). */
    std::function<juce::Point<int>()> pointerPosition;

private:
    /** Whether a tag is being typed into or dragged, or the pointer is in the zone. */
    bool wantsToShow() const;

    std::array<std::atomic<float>*, numTags> splitValues {};

    /** What each tag was last laid out for: its value, the row's x and the bounds it got. */
    struct TagLayout
    {
        float hz = -1.0f;
        int rowX = 0;
        juce::Rectangle<int> bounds;
    };

    std::array<TagLayout, numTags> laidOut;
    float fade = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossoverTags)
};
