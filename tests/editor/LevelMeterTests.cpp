// The level meter: its scale, its ballistics on the real clock (injected here), its repaints and
// its look.

#include "EditorFixture.h"

#include "ui/displays/LevelMeter.h"

#include <cmath>

using testing_support::ControlBench;
using testing_support::PeerDriver;
using testing_support::pumpMessages;
using testing_support::pumpUntil;
using testing_support::pumpUntilStill;
using vl::ui::LevelMeter;

namespace
{
    /** A meter on a clock the test moves by hand. */
    struct ClockedMeter
    {
        ClockedMeter() { meter.clock = [this] { return now; }; }

        void tick (juce::uint32 milliseconds, float peak)
        {
            now += milliseconds;
            meter.setLevels (peak, peak);
        }

        juce::uint32 now = 1000000;
        LevelMeter meter { "IN" };
    };

    /** A meter that counts its paints. */
    struct CountingMeter : LevelMeter
    {
        using LevelMeter::LevelMeter;

        void paint (juce::Graphics& g) override
        {
            ++paints;
            LevelMeter::paint (g);
        }

        int paints = 0;
    };

    bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    ::testing::AssertionResult hasColour (const juce::Image& image, int x, int y, juce::Colour expected)
    {
        const auto found = image.getPixelAt (x, y);
        if (sameColour (found, expected))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << found.toDisplayString (true)
                                             << ", expected " << expected.toDisplayString (true);
    }

    const juce::Colour well { 0xff0b0d10 };
}

TEST (LevelMeter, ShowsPeaksInDecibelsWithinItsScale)
{
    const std::pair<float, float> cases[] {
        { 1.0f, 0.0f },                      // full scale
        { 0.5f, -6.0206f },
        { 2.0f, 6.0f },                       // above +6 dB the bar is full
        { 0.001f, -54.0f },                   // -60 dB lights nothing
        { 0.0f, -54.0f },
        { -1.0f, -54.0f },
        { std::nanf (""), -54.0f },
    };

    for (const auto& [peak, shownDb] : cases)
    {
        ClockedMeter m;
        m.tick (33, peak);
        EXPECT_NEAR (m.meter.leftDb, shownDb, 1.0e-3f) << peak;
        EXPECT_NEAR (m.meter.rightDb, shownDb, 1.0e-3f) << peak;
    }

    ClockedMeter m;
    m.now += 33;
    m.meter.setLevels (1.0f, 0.1f);
    EXPECT_NEAR (m.meter.leftDb, 0.0f, 1.0e-4f);
    EXPECT_NEAR (m.meter.rightDb, -20.0f, 1.0e-4f);

    EXPECT_EQ (m.meter.getTitle(), "IN level");
    bool self = true, children = true;
    m.meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (LevelMeter, FallsAtTwentyFourDecibelsPerSecondWhateverTheTickRate)
{
    for (juce::uint32 tickMs : { 10u, 16u, 25u, 33u, 47u, 100u, 250u })
    {
        ClockedMeter m;
        m.tick (tickMs, 1.0f);
        ASSERT_NEAR (m.meter.leftDb, 0.0f, 1.0e-4f);

        for (juce::uint32 elapsed = tickMs; elapsed <= 3000; elapsed += tickMs)
        {
            m.tick (tickMs, 0.0f);
            const float expected = std::max (-54.0f, -24.0f * (float) elapsed * 0.001f);
            ASSERT_NEAR (m.meter.leftDb, expected, 2.0e-3f) << tickMs << " ms ticks, " << elapsed << " ms after the stop";
            ASSERT_EQ (m.meter.rightDb, m.meter.leftDb);
        }
    }

    // The two marks of the fall: -48 dB after 2 s, the bottom after 2.25 s and not before.
    ClockedMeter m;
    m.tick (33, 1.0f);
    for (int i = 0; i < 8; ++i)
        m.tick (250, 0.0f);
    EXPECT_NEAR (m.meter.leftDb, -48.0f, 1.0e-4f);
    m.tick (249, 0.0f);
    EXPECT_GT (m.meter.leftDb, -54.0f);
    m.tick (1, 0.0f);
    EXPECT_NEAR (m.meter.leftDb, -54.0f, 1.0e-4f);
}

TEST (LevelMeter, StepsAreMeasuredOnTheClockFromAFirstStepOf33Milliseconds)
{
    // The first update, long after the clock's start, falls by one 33 ms step only.
    {
        ClockedMeter m;
        m.meter.leftDb = m.meter.rightDb = 0.0f;
        m.tick (5000000, 0.0f);
        EXPECT_NEAR (m.meter.leftDb, -24.0f * 0.033f, 1.0e-4f);
        EXPECT_EQ (m.meter.lastUpdateMs, m.now);
    }

    // A long pause falls at most 12 dB in one step.
    {
        ClockedMeter m;
        m.tick (33, 1.0f);
        m.tick (60000, 0.0f);
        EXPECT_NEAR (m.meter.leftDb, -12.0f, 1.0e-4f);
    }

    // Across the millisecond counter's wrap the step is the unsigned difference.
    {
        ClockedMeter m;
        m.now = 0xffffffc0u;
        m.meter.setLevels (1.0f, 1.0f);
        m.tick (0x80, 0.0f);
        EXPECT_EQ (m.now, 0x40u);
        EXPECT_NEAR (m.meter.leftDb, -24.0f * 0.128f, 1.0e-4f);
    }

    // A fall slower than the allowance is followed as it is.
    {
        ClockedMeter m;
        m.tick (33, 1.0f);
        m.tick (100, 0.9f);
        EXPECT_NEAR (m.meter.leftDb, 20.0f * std::log10 (0.9f), 1.0e-4f);
    }
}

TEST (LevelMeter, ASilentSettledMeterDoesNotRepaint)
{
    ControlBench bench (60, 240);
    auto& meter = bench.place (std::make_unique<CountingMeter> ("OUT"), { 20, 10, 18, 220 });
    juce::uint32 now = 1000000;
    meter.clock = [&now] { return now; };
    PeerDriver driver (bench);
    PeerDriver::deliverWindowSystemEvents();
    ASSERT_TRUE (pumpUntil ([&] { return meter.paints > 0; }));  // shown

    const auto ticks = [&] (int count, float peak)
    {
        EXPECT_TRUE (pumpUntilStill ([&] { return meter.paints; }, 60));    // earlier repaints land first
        meter.paints = 0;
        for (int i = 0; i < count; ++i)
        {
            now += 33;
            meter.setLevels (peak, peak);
            pumpMessages (40);
        }
        return meter.paints;
    };

    // A moving meter's paint comes from the message loop, on a loaded machine after the ticks.
    const auto paintsAfterTicks = [&] (int count, float peak)
    {
        ticks (count, peak);
        return pumpUntil ([&] { return meter.paints > 0; });
    };

    EXPECT_EQ (ticks (5, 0.0f), 0);
    EXPECT_TRUE (paintsAfterTicks (1, 1.0f));
    EXPECT_EQ (ticks (3, 1.0f), 0);               // a steady level is settled too
    EXPECT_TRUE (paintsAfterTicks (5, 0.0f));     // falling
    for (int i = 0; i < 6; ++i)    // half a second per update at most
    {
        now += 500;
        meter.setLevels (0.0f, 0.0f);
    }
    EXPECT_EQ (meter.leftDb, -54.0f);
    EXPECT_EQ (ticks (5, 0.0f), 0);
}

TEST (LevelMeter, DrawsLitBarsOverDarkWells)
{
    ControlBench bench (60, 240);
    const juce::uint32 now = 1000000;
    auto& full = bench.place (std::make_unique<LevelMeter> ("IN"), { 4, 10, 18, 220 });
    auto& quiet = bench.place (std::make_unique<LevelMeter> ("OUT"), { 34, 10, 18, 220 });
    for (auto* meter : { &full, &quiet })
        meter->clock = [now] { return now; };
    full.setLevels (1.0f, 0.1f);    // 0 dB and -20 dB
    quiet.setLevels (0.0f, 0.0f);

    testing_support::savePng (testing_support::snapshot (bench, 3.0f), "level-meters.png");

    // An 18 x 220 meter: bars 4 px wide at x 4 and 10, from y 6 down to y 200 (194 px).
    const auto image = testing_support::snapshot (full);
    const int leftBar = 5, rightBar = 11;

    // 0 dB lights 0.9 of the bar: dark down to y 25, lit below.
    EXPECT_TRUE (hasColour (image, leftBar, 15, well));
    EXPECT_TRUE (hasColour (image, leftBar, 23, well));
    EXPECT_FALSE (sameColour (image.getPixelAt (leftBar, 27), well, 20));

    // Green at the bottom of a lit bar; yellow towards red near 0 dB.
    EXPECT_TRUE (hasColour (image, leftBar, 195, vl::ui::palette::signal));
    const auto nearTop = image.getPixelAt (leftBar, 27);
    EXPECT_GT (nearTop.getRed(), 0xd0);
    EXPECT_LT (nearTop.getGreen(), 0xc8);

    // -20 dB lights 34/60 of the bar: dark down to y 90.
    EXPECT_TRUE (hasColour (image, rightBar, 85, well));
    EXPECT_TRUE (hasColour (image, rightBar, 195, vl::ui::palette::signal));
    EXPECT_TRUE (hasColour (image, rightBar, 95, vl::ui::palette::signal));

    // Nothing lit at the bottom of the scale.
    const auto silent = testing_support::snapshot (quiet);
    EXPECT_TRUE (hasColour (silent, leftBar, 195, well));
    EXPECT_TRUE (hasColour (silent, rightBar, 195, well));

    // The face between and beside the bars.
    EXPECT_TRUE (hasColour (image, 2, 100, vl::ui::palette::controlFill));
    EXPECT_TRUE (hasColour (image, 9, 100, vl::ui::palette::controlFill));
}
