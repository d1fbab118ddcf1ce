/*
 * Tests the band display at three depths: its pure coordinate mapping, the display alone on a
 * bench window, and the display inside a full editor. The display copies the parameters into a
 * snapshot on a tick and lays out its handles from that copy, so the bench tests change a value,
 * move a clock by hand and then read bounds, labels or pixels. Pointer events go through a driver,
 * and the bands they select collect in a shared list. The editor tests refresh by hand and judge
 * rendered images. Display arrays count bands from 0, parameter names from 1.
 */
#include "EditorFixture.h"

#include "ui/displays/FrequencyDisplay.h"

#include <cmath>

using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;
using testing_support::savePng;
using testing_support::snapshot;
using vl::ui::BandDisplaySnapshot;
using vl::ui::FrequencyDisplay;
using vl::ui::PlotArea;

namespace
{
    /** The band display on a bench window with "Basic" loaded and a clock the test moves. */
    struct FrequencyDisplayTest : testing_support::ProcessorFixture
    {
        // The order matters: the preset is loaded before the display is built, the test clock
        // replaces the display's own before the first tick, and that tick gives the handles the
        // bounds the tests start from.
        void SetUp() override
        {
            loadBasic();
            // The bench takes ownership and hands back a reference, so display is a plain pointer
            // that must not be deleted here. The callback appends to selections, which lets a test
            // tell a reported selection from a silent one.
            display = &bench.place (std::make_unique<FrequencyDisplay> (processor, [this] (int band) { selections.push_back (band); }),
                                    { 50, 50, 800, 230 });
            display->clock = [this] { return now; };
            driver = std::make_unique<PeerDriver> (bench);
            tick();
        }

        // The driver was made on the bench, so it is dropped first, while the bench still exists.
        void TearDown() override { driver.reset(); }

        /** One refresh tick, 33 ms after the last. */
        void tick()
        {
            // The clock moves before the update, so the display sees 33 ms of elapsed time within
            // this very tick.
            now += 33.0;
            display->updateFromProcessor();
        }

        void ticksFor (double milliseconds)
        {
            // Times are turned into whole ticks, rounding up once the remainder exceeds 1 ms: 66
            // gives 2 ticks, 168 gives 6 and 400 gives 13. The time that really passes on the
            // clock is therefore often a little longer than the argument.
            for (double t = 0.0; t < milliseconds - 1.0; t += 33.0)
                tick();
        }

        // Events are sent in the driver's coordinates, so a point of the display has to be
        // converted before it is used in a click or a move.
        juce::Point<float> at (float x, float y) const { return driver->pointIn (*display, { x, y }); }

        /** The pointer moves to a point of the display, on the screen as well as in the events. */
        void pointTo (float x, float y)
        {
            // Points outside the display are valid here; the hover test uses x = -5 and x = -10 to
            // probe the margin around the left edge.
            juce::Desktop::setMousePosition (display->localPointToGlobal (juce::Point<float> (x, y)).roundToInt());
            driver->move (at (x, y));
        }

        // True only when all three buttons of the band are visible, so a false result means that
        // at least one of them is hidden.
        bool buttonsShown (int band) const
        {
            const auto n = (size_t) band;
            return display->soloButtons[n]->isVisible() && display->muteButtons[n]->isVisible() && display->bypassButtons[n]->isVisible();
        }

        ControlBench bench { 900, 330 };
        FrequencyDisplay* display = nullptr;
        std::unique_ptr<PeerDriver> driver;
        std::vector<int> selections;
        // Milliseconds, advanced by tick() alone, which makes the fades depend on the number of
        // ticks and not on how fast the test runs.
        double now = 10000.0;
    };

    // Has the size of the display on the bench and in the editor, so the coordinates checked on
    // this plot are also the ones the layout tests expect.
    PlotArea displayPlot()
    {
        PlotArea plot;
        plot.width = 800.0f;
        plot.height = 230.0f;
        return plot;
    }

    juce::Colour pixel (const juce::Image& image, juce::Point<int> p) { return image.getPixelAt (p.x, p.y); }

    // The plain mean of the three channels, without weighting by hue: pure red, green and blue
    // each give one third.
    float brightness (juce::Colour c) { return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; }
}

TEST (PlotArea, MapsFrequencyDriveLevelAndDecibels)
{
    const auto plot = displayPlot();

    // What is left of 800 by 230 after margins of 10 px on both sides, 30 px at the top and 26 px
    // at the bottom: x runs from 10 to 790 and y from 30 to 204.
    EXPECT_FLOAT_EQ (plot.plotWidth(), 780.0f);
    EXPECT_FLOAT_EQ (plot.bottomY(), 204.0f);
    EXPECT_FLOAT_EQ (plot.plotHeight(), 174.0f);

    // The frequency axis is logarithmic from 25 to 22000 Hz, a ratio of 880. For 145 Hz, ln (5.8)
    // / ln (880) is 0.2593, times 780 px plus the 10 px margin gives 212.234.
    EXPECT_FLOAT_EQ (plot.frequencyToX (25.0f), 10.0f);
    EXPECT_FLOAT_EQ (plot.frequencyToX (22000.0f), 790.0f);
    EXPECT_NEAR (plot.frequencyToX (145.0f), 212.234f, 0.001f);
    EXPECT_NEAR (plot.frequencyToX (4095.0f), 596.577f, 0.001f);
    EXPECT_NEAR (plot.xToFrequency (plot.frequencyToX (816.0f)), 816.0f, 0.01f);
    // x = 400 is the middle of the plot, so it stands for the geometric mean of the two ends,
    // about 741.6 Hz, and not for their arithmetic mean.
    EXPECT_NEAR (plot.xToFrequency (400.0f), 25.0f * std::pow (880.0f, 0.5f), 0.1f);

    EXPECT_FLOAT_EQ (plot.driveToY (20.0f), 30.0f);
    // Drive is linear and symmetric, with 0 dB half way between 30 and 204.
    EXPECT_FLOAT_EQ (plot.driveToY (0.0f), 117.0f);
    EXPECT_FLOAT_EQ (plot.driveToY (-20.0f), 204.0f);

    EXPECT_FLOAT_EQ (plot.dbToY (12.0f), 30.0f);
    // From +12 to -48 dB is 60 dB over 174 px, or 2.9 px per dB. 0 dB therefore lies 34.8 px below
    // the top edge, at 64.8.
    EXPECT_FLOAT_EQ (plot.dbToY (0.0f), 64.8f);
    EXPECT_FLOAT_EQ (plot.dbToY (-48.0f), 204.0f);

    // 0 dB sits at 48 / 60 = 0.8 of the height. Above that point the level scale stretches to the
    // view's own maximum, so position 1 means 12 dB in one view and 3 dB in another, while
    // position 0 is -120 dB.
    EXPECT_NEAR (plot.zeroPosition(), 0.8f, 1.0e-6f);
    EXPECT_FLOAT_EQ (plot.positionToLevel (1.0f, 12), 12.0f);
    EXPECT_FLOAT_EQ (plot.positionToLevel (1.0f, 3), 3.0f);
    EXPECT_FLOAT_EQ (plot.positionToLevel (0.0f, 12), -120.0f);
    EXPECT_NEAR (plot.positionToLevel (0.0125f, 12), -108.37f, 0.01f);
    EXPECT_NEAR (plot.levelToPosition (0.0f, 12), 0.8f, 1.0e-6f);
}

// The expected numbers follow from the plot mapping. Crossover 1 is at x 212.234, so its 62 px
// label starts at 181; the cut labels sit 6 px inside the plot's ends at 10 and 790. Puck 2 is
// centred between 212.2 and 411.0, at 312 after rounding. Each level strip stops 2 px short of its
// band's edges.
TEST_F (FrequencyDisplayTest, LaysOutItsHandlesForBasic)
{
    using R = juce::Rectangle<int>;

    // Crossover labels centred above the plot, the cut labels inside its bottom.
    const R splits[] { { 16, 180, 62, 20 }, { 181, 4, 62, 20 }, { 380, 4, 62, 20 }, { 566, 4, 62, 20 }, { 722, 180, 62, 20 } };
    // Pucks at the bands' geometric centres, at 0 dB of drive.
    const R pucks[] { { 96, 102, 30, 30 }, { 297, 102, 30, 30 }, { 489, 102, 30, 30 }, { 678, 102, 30, 30 } };
    // Level strips along the bands' tops at 0 dB, 80 % of the plot height.
    const R levels[] { { 12, 59, 198, 12 }, { 214, 59, 195, 12 }, { 413, 59, 182, 12 }, { 599, 59, 189, 12 } };
    // These fit an offset of 22 px from the band's left edge with the fraction dropped: band 4
    // starts at 596.577, and 618.577 becomes 618, not 619.
    const int buttonX[] { 32, 234, 432, 618 };

    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (display->splitHandles[i]->getBounds(), splits[i]) << "split " << i;

    for (size_t b = 0; b < 4; ++b)
    {
        EXPECT_EQ (display->drivePucks[b]->getBounds(), pucks[b]) << "band " << b;
        EXPECT_EQ (display->levelHandles[b]->getBounds(), levels[b]) << "band " << b;
        EXPECT_EQ (display->soloButtons[b]->getBounds(), R (buttonX[b], 32, 20, 18));
        EXPECT_EQ (display->muteButtons[b]->getBounds(), R (buttonX[b] + 24, 32, 20, 18));
        EXPECT_EQ (display->bypassButtons[b]->getBounds(), R (buttonX[b] + 48, 32, 20, 18));
        // All four levels start at 0 dB, the same height that dbToY gives for 0 dB.
        EXPECT_FLOAT_EQ (display->levelToY ((int) b), 64.8f);
    }

    EXPECT_EQ (display->splitHandles[0]->getTitle(), "Low cut");
    EXPECT_EQ (display->splitHandles[2]->getTitle(), "Crossover 2");
    EXPECT_EQ (display->splitHandles[4]->getTitle(), "High cut");
    EXPECT_EQ (display->drivePucks[3]->getTitle(), "Band 4 drive");
    EXPECT_EQ (display->levelHandles[0]->getTitle(), "Band 1 level");
    EXPECT_EQ (display->bypassButtons[2]->getTitle(), "Bypass band 3");
    EXPECT_EQ (display->getTitle(), "Band display");

    // Bottom to top: level handles, split handles, pucks, buttons.
    const auto z = [this] (const juce::Component& c) { return display->getIndexOfChildComponent (&c); };
    // A higher child index is drawn in front and gets the pointer first. The last member of one
    // group is compared with the first of the next, which covers whole groups as long as each was
    // added in index order.
    EXPECT_LT (z (*display->levelHandles[3]), z (*display->splitHandles[0]));
    EXPECT_LT (z (*display->splitHandles[4]), z (*display->drivePucks[0]));
    EXPECT_LT (z (*display->drivePucks[3]), z (*display->soloButtons[0]));
}

TEST_F (FrequencyDisplayTest, FollowsTheParametersOnTheNextTickAndLaysOutOnlyOnAChange)
{
    automate ("Band Gain (Pre) 3", 10.0f);
    automate ("Band Gain (Post) 4", 6.0f);
    // The parameter has changed but no tick has run, so the puck must still be at its old place.
    EXPECT_EQ (display->drivePucks[2]->getY(), 102);
    tick();

    // +10 dB of drive: a quarter of the plot above the middle; +6 dB of level: half way to the top.
    EXPECT_EQ (display->drivePucks[2]->getBounds().getCentreY(), 74);
    // 0 dB is at 0.8 and the 12 dB view spreads its range over the remaining 0.2, so +6 dB adds
    // 0.1 and lands at 0.9.
    EXPECT_FLOAT_EQ (display->levelToY (3), 204.0f - 0.9f * 174.0f);
    EXPECT_EQ (display->getDriveLabel (2), "Drive +10.0 dB");

    // Nothing changed: no layout, so a handle moved by hand stays where it was put.
    display->drivePucks[0]->setTopLeftPosition (0, 0);
    tick();
    EXPECT_EQ (display->drivePucks[0]->getPosition(), juce::Point<int> (0, 0));

    // The view range is part of what the display compares between ticks. Changing it triggers a
    // full layout, which also brings back puck 1, although none of that band's own values changed.
    // For +6 dB the position becomes 0.8 + 0.2 * 6 / 24 = 0.85.
    processor.levelViewDb = 24;
    tick();
    EXPECT_EQ (display->drivePucks[0]->getPosition(), juce::Point<int> (96, 102));
    EXPECT_FLOAT_EQ (display->levelToY (3), 204.0f - 0.85f * 174.0f);
}

TEST_F (FrequencyDisplayTest, DriveLabelsRoundToATenthAwayFromZero)
{
    // -0.04 rounds to zero and must lose its minus sign, and zero carries no plus sign either.
    // 0.05 is the half-way case that has to go up to 0.1.
    const std::pair<float, const char*> cases[] { { -0.04f, "Drive 0.0 dB" }, { 0.26f, "Drive +0.3 dB" }, { -3.0f, "Drive -3.0 dB" },
                                                  { 0.05f, "Drive +0.1 dB" } };

    for (const auto& [drive, label] : cases)
    {
        // The parameter snaps to tenths; the label is tested on the snapshot the display draws from.
        display->snapshot.driveDb[1] = drive;
        display->layoutHandles();
        EXPECT_EQ (display->getDriveLabel (1), label) << drive;
    }
}

TEST_F (FrequencyDisplayTest, SnapshotsCompareFloatsExactlyAndTheSampleRateApproximately)
{
    BandDisplaySnapshot a, b;
    EXPECT_TRUE (a.isSameAs (b));

    b.sampleRate = a.sampleRate * (1.0 + 0.5 * DBL_EPSILON);
    EXPECT_TRUE (a.isSameAs (b));
    b.sampleRate = 44100.0;
    EXPECT_FALSE (a.isSameAs (b));

    b = a;
    // The smallest possible step of a float already counts as a change, so even the finest
    // parameter movement leads to a new layout.
    b.levelDb[2] = std::nextafter (a.levelDb[2], 1.0f);
    EXPECT_FALSE (a.isSameAs (b));

    b = a;
    // NaN is unequal to itself, so two snapshots holding it in the same place still differ, and a
    // display with such a split would count as changed on each comparison.
    a.splitHz[1] = b.splitHz[1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (a.isSameAs (b));

    b = BandDisplaySnapshot {};
    a = b;
    b.audible[3] = false;
    EXPECT_FALSE (a.isSameAs (b));
}

// The clicks go in at y = 160, below the level strips and pucks and above the cut labels, so they
// reach the display's own surface and not a handle.
TEST_F (FrequencyDisplayTest, AClickSelectsTheBandUnderIt)
{
    struct ClickCase { float x; int selected; };
    const ClickCase cases[] {
        { 100.0f, 0 },     // between the low cut and crossover 1
        { 350.0f, 1 },
        { 520.0f, 2 },
        { 760.0f, 3 },
        { 5.0f, -1 },      // left of the low cut
        { 795.0f, -1 },    // right of the high cut
    };

    for (const auto& c : cases)
    {
        selections.clear();
        // Band index 3 is selected before each click. A click outside the cuts must leave it
        // alone, and the click at x = 760, which hits the band already selected, must still be
        // reported.
        display->setSelectedBand (3);
        driver->pause();
        driver->click (at (c.x, 160.0f));

        if (c.selected < 0)
        {
            EXPECT_TRUE (selections.empty()) << c.x;
            EXPECT_EQ (display->selectedBand, 3);
        }
        else
        {
            EXPECT_EQ (selections, std::vector<int> { c.selected }) << c.x;
            EXPECT_EQ (display->selectedBand, c.selected);
        }
    }

    // Grabbing a puck selects its band and reports it too; setting the band from outside does not report.
    selections.clear();
    driver->pause();
    driver->click (driver->pointIn (*display->drivePucks[2], { 15.0f, 15.0f }));
    EXPECT_EQ (selections, std::vector<int> { 2 });
    // An index past the last band is clamped, so 7 selects 3. The list keeps its single entry from
    // the puck because this setter does not call back.
    display->setSelectedBand (7);
    EXPECT_EQ (display->selectedBand, 3);
    EXPECT_EQ (selections.size(), 1u);
}

TEST_F (FrequencyDisplayTest, BandButtonsFadeInOnHoverAndOutAfterThePointerLeaves)
{
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE (buttonsShown (b));

    pointTo (400.0f, 150.0f);
    tick();
    // Three ticks, 99 ms, have passed since the pointer came: the buttons are already visible but
    // only partly opaque.
    ticksFor (66.0);
    EXPECT_TRUE (buttonsShown (0));
    EXPECT_GT (display->soloButtons[0]->getAlpha(), 0.0f);
    EXPECT_LT (display->soloButtons[0]->getAlpha(), 1.0f);

    ticksFor (132.0);   // 0.2 s after the pointer came
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_TRUE (buttonsShown (b));
        EXPECT_FLOAT_EQ (display->muteButtons[(size_t) b]->getAlpha(), 1.0f);
    }

    // Within 6 px of the display the pointer still counts as over it.
    pointTo (-5.0f, 150.0f);
    // Thirteen ticks are far more than a fade-out takes, so buttons still visible afterwards show
    // that the pointer counts as inside, not that a fade is still running.
    ticksFor (400.0);
    EXPECT_TRUE (display->hovered);
    EXPECT_TRUE (buttonsShown (2));

    pointTo (-10.0f, 150.0f);
    // hovered drops as soon as the pointer is beyond the margin, but the buttons stay visible
    // until their fade has ended, so the two are checked apart.
    ticksFor (132.0);
    EXPECT_FALSE (display->hovered);
    EXPECT_TRUE (buttonsShown (2));
    ticksFor (168.0);   // 0.3 s after it left
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE (buttonsShown (b));

    // Bands narrower than 96 px never show their buttons.
    automate ("Freq 3", 190.0f);
    pointTo (600.0f, 150.0f);
    ticksFor (300.0);
    EXPECT_TRUE (buttonsShown (0));
    EXPECT_FALSE (buttonsShown (1));
    EXPECT_TRUE (buttonsShown (2));
}

TEST_F (FrequencyDisplayTest, BandButtonsSwitchTheirParametersInOneGesture)
{
    // Replaces the hover check, so the buttons stay up wherever the pointer is while the snapshot
    // is taken and the click is sent.
    display->hoverTest = [] { return true; };
    ticksFor (300.0);
    ASSERT_TRUE (buttonsShown (2));
    savePng (snapshot (*display), "band-display-hovered.png");

    ParameterRecorder recorder (parameter ("Band Solo 3"));
    driver->click (driver->pointIn (*display->soloButtons[2], { 10.0f, 9.0f }));
    EXPECT_FLOAT_EQ (plain ("Band Solo 3"), 1.0f);
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_EQ (recorder.count ("end"), 1);

    // The audible flags live in the snapshot and need a tick: with one band soloed, the other
    // three turn false.
    tick();
    EXPECT_EQ (display->snapshot.audible, (std::array<bool, 4> { false, false, true, false }));
    EXPECT_TRUE (display->soloButtons[2]->getToggleState());

    // Automation shows on the button without any gesture.
    automate ("Band Mute 1", 1.0f);
    // No tick comes between the change and this check, unlike the pucks, which wait for the next
    // one.
    EXPECT_TRUE (display->muteButtons[0]->getToggleState());
}

TEST_F (FrequencyDisplayTest, SplitsOutOfOrderDrawAndHitTestWithoutFault)
{
    // The splits now run 5000, 300, 100 Hz, so band 2 goes from 5000 down to 300 and band 3 from
    // 300 down to 100, while bands 1 and 4 still have a positive width.
    automate ("Freq 2", 5000.0f);
    automate ("Freq 3", 300.0f);
    automate ("Freq 4", 100.0f);
    processor.levelViewDb = 3;
    automate ("Band Gain (Post) 2", 24.0f);
    display->hoverTest = [] { return true; };
    ticksFor (300.0);

    // A reversed band yields an empty shape, yet its level handle keeps a minimum width of 8 px
    // and never gets a negative one.
    EXPECT_TRUE (display->createBandShape (1, true).isEmpty());
    EXPECT_EQ (display->levelHandles[1]->getWidth(), 8);
    // Bands 2 and 3 run backwards: no width, no buttons.
    EXPECT_TRUE (buttonsShown (0));
    EXPECT_FALSE (buttonsShown (1));
    EXPECT_FALSE (buttonsShown (2));
    EXPECT_TRUE (buttonsShown (3));

    const auto image = snapshot (*display);
    savePng (image, "band-display-splits-out-of-order.png");

    // Sweeps 22 clicks from x = 0 to 777 across the bottom of the plot, over both cuts and all
    // crossed bands. Nothing is asserted per click; the sweep has to run through.
    for (float x = 0.0f; x < 800.0f; x += 37.0f)
    {
        driver->pause();
        driver->click (at (x, 190.0f));
    }

    // Dragging a split between crossed neighbours keeps it within the whole range.
    const auto start = driver->pointIn (*display->splitHandles[2], { 31.0f, 10.0f });
    driver->press (start);
    driver->drag (start + juce::Point<float> (500.0f, 0.0f));
    driver->release (start + juce::Point<float> (500.0f, 0.0f));
    EXPECT_GT (plain ("Freq 3"), 300.0f);
    EXPECT_LE (plain ("Freq 3"), 22000.0f);
}

TEST_F (FrequencyDisplayTest, ALevelAboveTheViewPinsTheShapeAtTheTopWithAnUpTriangle)
{
    processor.levelViewDb = 3;
    automate ("Band Gain (Post) 3", 6.0f);
    tick();

    // +6 dB in a 3 dB view would be position 0.8 + 0.2 * 2 = 1.2. It is held at 1, the plot's top
    // edge at y = 30.
    EXPECT_FLOAT_EQ (display->levelToY (2), 30.0f);

    // The triangle below the top edge near band 3's right end, in the band colour lightened.
    const auto image = snapshot (*display);
    savePng (image, "band-display-over-range.png");
    // Band 3 ends at x 596.577, so the triangle is sampled at x 581. The second sample, 12 px
    // further right at the same height, must be dark, which shows that the bright spot is a small
    // mark and not the band's fill.
    const int ux = juce::roundToInt (display->plot.frequencyToX (4095.0f) - 16.0f);
    const auto tip = pixel (image, { ux, 40 });
    EXPECT_GT (tip.getGreen(), 200);
    EXPECT_GT (tip.getBlue(), 175);
    EXPECT_LT (brightness (pixel (image, { ux + 12, 40 })), 0.4f);
}

//==============================================================================
namespace
{
    struct DisplayInEditorTest : testing_support::EditorFixture
    {
        void SetUp() override
        {
            loadBasic();
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
            editor = openEditor();
            ASSERT_NE (editor, nullptr);
            content = editor->getContent();
        }

        // The editor goes before the processor releases its resources, because it was opened on
        // that processor.
        void TearDown() override
        {
            closeEditor (editor);
            processor.releaseResources();
        }

        /** Plays a stereo sine of the given frequency and amplitude through the processor. */
        void play (double hz, float amplitude, int samples)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            // Runs whole blocks of 512, rounding the sample count up. The buffer is refilled for
            // each block because processBlock overwrites it with the output, and phase carries on
            // between calls so that the sine has no jump at a block or call boundary.
            for (int done = 0; done < samples; done += 512)
            {
                for (int i = 0; i < 512; ++i)
                {
                    const float v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (phase++) / 48000.0);
                    buffer.setSample (0, i, v);
                    buffer.setSample (1, i, v);
                }

                processor.processBlock (buffer, midi);
            }
        }

        /** What the editor shows, and the display's place in it. */
        juce::Image grab (const juce::String& name)
        {
            auto image = snapshot (*editor);
            savePng (image, name);
            return image;
        }

        // Adds the display's origin in the editor, (22, 66), to turn display coordinates into
        // pixels of an editor image. The sine test checks that origin.
        static juce::Point<int> inEditor (float x, float y) { return { 22 + juce::roundToInt (x), 66 + juce::roundToInt (y) }; }

        std::unique_ptr<VorlithAudioProcessorEditor> editor;
        VorlithContent* content = nullptr;
        long phase = 0;
    };
}

TEST_F (DisplayInEditorTest, ASinePlayingReachesTheTopOfThePlotAtItsFrequency)
{
    for (int i = 0; i < 15; ++i)
    {
        // Fifteen rounds of four blocks make 30720 samples, 0.64 s at 48 kHz, with a refresh after
        // each round so that the spectrum can build up.
        play (1000.0, 1.0f, 2048);
        content->refresh();
    }

    auto& display = content->frequencyDisplay;
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (22, 66, 800, 230));

    const auto& columns = display.inputSpectrum->getColumnsDb();
    // One column for every 2 px of the 780 px plot, both ends included: 780 / 2 + 1. Column i is
    // drawn at x = 10 + 2 * i.
    ASSERT_EQ (columns.size(), 391u);
    const auto peak = (size_t) std::distance (columns.begin(), std::max_element (columns.begin(), columns.end()));
    // 1000 Hz maps to x 434.39, so the peak belongs at column 212; the tolerance allows one column
    // to either side.
    EXPECT_NEAR (10.0f + 2.0f * (float) peak, 434.0f, 2.0f);
    EXPECT_GT (columns[peak], -1.5f);
    EXPECT_TRUE (display.outputSpectrum->hasVisibleColumns());

    const auto image = grab ("editor-band-display-sine.png");

    // The curves meet the plot's top edge near x 434 and nowhere far from it.
    const auto brightestNearTop = [&image] (float x)
    {
        float best = 0.0f;
        // Takes the best of five rows, so the check does not depend on the exact row where an
        // antialiased curve touches the edge.
        for (int y = 30; y <= 34; ++y)
            best = std::max (best, brightness (pixel (image, inEditor (x, (float) y))));
        return best;
    };

    EXPECT_GT (brightestNearTop (434.0f), 0.3f);
    EXPECT_LT (brightestNearTop (150.0f), 0.2f);

    // The selected band 2 (its tint at the top) and band 1 beside it.
    EXPECT_GT (brightness (pixel (image, inEditor (300.0f, 26.0f))), brightness (pixel (image, inEditor (100.0f, 26.0f))));
}

TEST_F (DisplayInEditorTest, BypassDimsTheDisplayAndSaysSo)
{
    // Taken before the switch, as the reference: both images are sampled at the same point of the
    // drive line, left of the puck that starts at x 297.
    const auto plain = grab ("editor-band-display.png");
    automate ("Bypass", 1.0f);
    content->refresh();
    const auto bypassed = grab ("editor-band-display-bypassed.png");

    // The drive line of band 2 is dimmed towards the plot background.
    const auto line = inEditor (250.0f, 117.0f);
    EXPECT_LT (brightness (pixel (bypassed, line)), brightness (pixel (plain, line)) - 0.05f);

    // "BYPASSED" in the bypass colour, centred above the plot.
    int amber = 0;
    // Counts pixels in an 80 by 20 area centred on x = 400. A count is used because the edges of
    // letters blend with the background and no single pixel is certain to hit a stroke.
    for (int y = 38; y < 58; ++y)
        for (int x = 360; x < 440; ++x)
        {
            const auto c = pixel (bypassed, inEditor ((float) x, (float) y));
            if (c.getRed() > 180 && c.getGreen() > 130 && c.getBlue() < 110)
                ++amber;
        }

    EXPECT_GT (amber, 20);
}

TEST_F (DisplayInEditorTest, TheMonoHighlightShowsBothMonoBelowMarkers)
{
    edit ("Mono Below", 150.0f);
    edit ("Source Mono Below", 300.0f);

    auto& display = content->frequencyDisplay;
    double now = 50000.0;
    display.clock = [&now] { return now; };

    const auto before = grab ("editor-band-display-no-mono.png");

    display.monoHighlight = true;
    // Twelve ticks of 33 ms, 396 ms, let the fade arrive at exactly 1, so that the image shows the
    // finished state.
    for (int i = 0; i < 12; ++i)
    {
        now += 33.0;
        display.updateFromProcessor();
    }

    EXPECT_FLOAT_EQ (display.monoFade, 1.0f);
    EXPECT_FLOAT_EQ (display.shownMonoBelow, 150.0f);
    const auto shown = grab ("editor-band-display-mono.png");

    // Shaded below each frequency: the spread marker in the upper half, the source marker in the lower.
    const float spreadX = display.plot.frequencyToX (150.0f);
    const float sourceX = display.plot.frequencyToX (300.0f);
    // The two markers are at about x 216 and x 296. The point 30 px right of the first is still
    // left of the second, so its unchanged pixel also proves that the source shading stays out of
    // the upper half.
    EXPECT_LT (brightness (pixel (shown, inEditor (spreadX - 30.0f, 90.0f))), brightness (pixel (before, inEditor (spreadX - 30.0f, 90.0f))));
    EXPECT_EQ (pixel (shown, inEditor (spreadX + 30.0f, 90.0f)), pixel (before, inEditor (spreadX + 30.0f, 90.0f)));
    EXPECT_LT (brightness (pixel (shown, inEditor (sourceX - 30.0f, 160.0f))), brightness (pixel (before, inEditor (sourceX - 30.0f, 160.0f))));

    display.monoHighlight = false;
    for (int i = 0; i < 12; ++i)
    {
        now += 33.0;
        display.updateFromProcessor();
    }

    EXPECT_FLOAT_EQ (display.monoFade, 0.0f);
    // Exact equality with the first image: once the fade is back at 0 nothing of the shading may
    // remain.
    EXPECT_EQ (pixel (grab ("editor-band-display-mono-gone.png"), inEditor (spreadX - 30.0f, 90.0f)),
               pixel (before, inEditor (spreadX - 30.0f, 90.0f)));
}

TEST_F (DisplayInEditorTest, CtrlKeysOverAFocusedHandleReachTheEditorsUndo)
{
    // The driver works on the whole editor, so a key that the focused handle does not take can
    // travel on to the editor, where undo is handled.
    PeerDriver driver (*editor);
    auto& handle = *content->frequencyDisplay.splitHandles[1];
    handle.grabKeyboardFocus();
    ASSERT_TRUE (handle.hasKeyboardFocus (false));

    // An arrow moves the split; Ctrl+Z then undoes it from over the same handle.
    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (text ("Freq 2"), "149");

    EXPECT_TRUE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (text ("Freq 2"), "145");

    // Ctrl with an arrow is left alone.
    EXPECT_FALSE (driver.key (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (text ("Freq 2"), "145");
}
