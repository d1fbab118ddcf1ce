/*
 * Drives a RouteFan with clicks, keys and pointer moves aimed by angle and distance, and checks
 * what comes out: the Position and Target parameters, the host's event order, the undo history and
 * the painted pixels. Position and Target together make up the route, while the On switch stays
 * outside it. Tests first set the routing as automation would, then attach their recorders, so
 * that only the fan's own actions are recorded. One click or key step has to reach the host as
 * proper gestures and be undone in a single step.
 */
#include <gtest/gtest.h>

#include "ControlProbes.h"
#include "EditorFixture.h"
#include "PeerDriver.h"
#include "ui/controls/RouteFan.h"
#include "ui/look/Palette.h"

using namespace vl::ui;
using testing_support::ControlBench;
using testing_support::ParameterRecorder;
using testing_support::PeerDriver;

namespace
{
    /** Records gesture ends, begins and values of several parameters in one sequence, as a host sees them. */
    struct SequenceRecorder : juce::AudioProcessorParameter::Listener
    {
        SequenceRecorder (std::initializer_list<std::pair<juce::AudioProcessorParameter*, std::string>> watched)
        {
            for (const auto& [p, name] : watched)
            {
                // The callbacks bring only a parameter index, so the names are stored by index to
                // label the events.
                names[p->getParameterIndex()] = name;
                parameters.push_back (p);
                p->addListener (this);
            }
        }

        ~SequenceRecorder() override
        {
            // The parameters belong to the processor and outlive the recorder, so it has to take
            // itself off each one.
            for (auto* p : parameters)
                p->removeListener (this);
        }

        // Drops the value itself: the tests using this recorder compare the order of events and
        // read the results elsewhere.
        void parameterValueChanged (int index, float) override { events.push_back (names[index] + " value"); }
        void parameterGestureChanged (int index, bool starting) override
        {
            events.push_back (names[index] + (starting ? " begin" : " end"));
        }

        std::map<int, std::string> names;
        std::vector<juce::AudioProcessorParameter*> parameters;
        std::vector<std::string> events;
    };

    struct RouteFanTest : testing_support::ProcessorFixture
    {
        juce::RangedAudioParameter& position() { return parameter ("Crush Position 1"); }
        juce::RangedAudioParameter& target() { return parameter ("Crush Target 1"); }
        juce::RangedAudioParameter& on() { return parameter ("Crush On 1"); }

        std::unique_ptr<RouteFan> makeFan (juce::Colour colour = palette::crush)
        {
            return std::make_unique<RouteFan> (position(), target(), on(), colour, "Band 1 crush routing, on / off");
        }

        /** Position and Target as plain values, without a gesture (as automation or a preset sets them). */
        void setRouting (int pos, int tgt)
        {
            // Leaves no undo step behind, which lets the tests demand an empty history after a
            // click that changes nothing.
            automate ("Crush Position 1", (float) pos);
            automate ("Crush Target 1", (float) tgt);
        }

        /** A point at the angle (degrees from the positive x axis towards positive y) and distance in units. */
        static juce::Point<float> at (const juce::Component& fan, float degrees, float units)
        {
            // The fan is 35 units across its shorter side, so one unit is 58 / 35 = 1.66 px at the
            // design size and 4 px at 140 px. The same angle and distance hit the same part at
            // either size.
            const float u = (float) std::min (fan.getWidth(), fan.getHeight()) / 35.0f;
            const float a = juce::degreesToRadians (degrees);
            // Since y grows downwards, 90 degrees is below the centre. In a 58 px fan, 90 degrees
            // at 12.75 units is 21.1 px down, at about (29, 50).
            return fan.getLocalBounds().toFloat().getCentre() + juce::Point<float> (std::cos (a), std::sin (a)) * (units * u);
        }
    };

    // The spread has a segment on each side, and both act on the same route.
    enum Segment { pre, band, spreadLeft, spreadRight, centre };

    float segmentAngle (Segment s)
    {
        // Angles through the middle of the segments: Pre at the bottom, the band at the top, the
        // spread on the right and left.
        switch (s)
        {
            case pre:         return 90.0f;
            case band:        return 270.0f;
            case spreadLeft:  return 180.0f;
            case spreadRight: return 0.0f;
            case centre:      return 0.0f;
        }

        return 0.0f;
    }
}

//==============================================================================
TEST_F (RouteFanTest, EachClickSetsTheRouteAsOneUndoStep)
{
    ControlBench bench (200, 120);
    auto& fan = bench.place (makeFan(), { 60, 30, 58, 58 });
    PeerDriver driver (bench);

    const auto alt = juce::ModifierKeys::altModifier;
    // Each row gives the routing before, the segment and keys, then the routing and label after.
    // Position is 0 for Pre and 1 for Post; Target is 0 for Source, 1 for Spread and 2 for All.
    // While Position is Pre, the stored Target does not count as lit: from (0, 2) a click on the
    // band gives (1, 0), not a toggle of band + spread.
    const struct { int position, target; Segment segment; juce::ModifierKeys mods; int expectedPosition, expectedTarget; const char* label; } cases[] = {
        // PRE: Pre, the Target left as it is.
        { 1, 0, pre,         {}, 0, 0, "before sat" },
        { 1, 2, pre,         {}, 0, 2, "before sat" },
        { 0, 1, pre,         {}, 0, 1, "before sat" },
        // M toggles the band: spread only <-> band + spread; otherwise band only.
        { 0, 2, band,        {}, 1, 0, "band" },
        { 1, 0, band,        {}, 1, 0, "band" },
        { 1, 1, band,        {}, 1, 2, "band + spread" },
        { 1, 2, band,        {}, 1, 1, "spread only" },
        // S toggles the spread: band <-> band + spread; otherwise spread only. Either S segment.
        { 0, 0, spreadRight, {}, 1, 1, "spread only" },
        { 0, 2, spreadLeft,  {}, 1, 1, "spread only" },
        { 1, 0, spreadRight, {}, 1, 2, "band + spread" },
        { 1, 2, spreadLeft,  {}, 1, 0, "band" },
        { 1, 1, spreadRight, {}, 1, 1, "spread only" },
        // Alt: that one alone.
        { 1, 2, spreadRight, alt, 1, 1, "spread only" },
        { 1, 2, band,        alt, 1, 0, "band" },
        { 0, 2, band,        alt, 1, 0, "band" },
        { 1, 0, spreadLeft,  alt, 1, 1, "spread only" },
        { 1, 2, pre,         alt, 0, 2, "before sat" },
    };

    const char* positionTexts[] { "Pre", "Post" };
    const char* targetTexts[] { "Source", "Spread", "All" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << positionTexts[c.position] << "/" << targetTexts[c.target] << ", segment " << (int) c.segment
                                         << (c.mods.isAltDown() ? " with Alt" : ""));
        // Empties the history for each case, so canUndo() below speaks about this click alone.
        processor.editHistory.clear();
        setRouting (c.position, c.target);
        // Created after the routing is set, and anew for each case, so the setup's own value
        // changes are not among the events.
        ParameterRecorder positionEvents (position()), targetEvents (target());

        driver.pause();
        {
            // Holds the modifier keys down for this block only, so they are released before the
            // checks and before the next case.
            const testing_support::HeldKeys held (c.mods);
            driver.click (driver.pointIn (fan, at (fan, segmentAngle (c.segment), 12.75f)), c.mods);
        }

        // As the host sees it.
        EXPECT_EQ (text ("Crush Position 1").toStdString(), positionTexts[c.expectedPosition]);
        EXPECT_EQ (text ("Crush Target 1").toStdString(), targetTexts[c.expectedTarget]);
        EXPECT_EQ (RouteFan::routeLabel (fan.getRoute()).toStdString(), c.label);
        // The gesture is complete even when the value stays the same: clicking PRE at (0, 1) still
        // sends begin, value and end for Position.
        EXPECT_EQ (positionEvents.events, (std::vector<std::string> { "begin", "value", "end" }));
        // A route before the saturation leaves Target alone, so not even an empty gesture may
        // reach the host for it.
        if (c.expectedPosition == 0)
            EXPECT_TRUE (targetEvents.events.empty());
        else
            EXPECT_EQ (targetEvents.events, (std::vector<std::string> { "begin", "value", "end" }));

        // One Ctrl+Z takes the whole click back.
        const bool changed = c.position != c.expectedPosition || (c.expectedPosition == 1 && c.target != c.expectedTarget);
        // An undo step appears only when a value really changed. Clicking the band at (1, 0) sends
        // both gestures but leaves the history empty.
        EXPECT_EQ (processor.editHistory.canUndo(), changed);
        if (changed)
        {
            // A single undo has to restore both parameters, and nothing may remain after it; two
            // separate steps would leave canUndo() true.
            ASSERT_TRUE (processor.editHistory.undo());
            EXPECT_EQ (text ("Crush Position 1").toStdString(), positionTexts[c.position]);
            EXPECT_EQ (text ("Crush Target 1").toStdString(), targetTexts[c.target]);
            EXPECT_FALSE (processor.editHistory.canUndo());
        }
    }
}

TEST_F (RouteFanTest, TheTargetGestureNestsInsideThePositionGesture)
{
    ControlBench bench (200, 120);
    auto& fan = bench.place (makeFan(), { 60, 30, 58, 58 });
    PeerDriver driver (bench);
    setRouting (0, 0);
    // Watching all three in one list shows their order relative to each other, which separate
    // recorders could not. On is included to show that a route click does not touch it.
    SequenceRecorder recorder ({ { &position(), "Position" }, { &target(), "Target" }, { &on(), "On" } });

    driver.click (driver.pointIn (fan, at (fan, 0.0f, 12.75f)));

    // Position's gesture stays open until Target's has ended, so the two changes overlap as one
    // action, and the undo and redo below move them together.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "Position begin", "Position value", "Target begin",
                                                            "Target value", "Target end", "Position end" }));
    ASSERT_TRUE (processor.editHistory.undo());
    // Undo brings back (0, 0), and redo then sets Post and Spread again in one step.
    EXPECT_EQ (fan.getRoute(), RouteFan::routePre);
    EXPECT_EQ (text ("Crush Target 1"), "Source");
    ASSERT_TRUE (processor.editHistory.redo());
    EXPECT_EQ (fan.getRoute(), RouteFan::routeSpread);
}

TEST_F (RouteFanTest, CentreAndDeadZones)
{
    ControlBench bench (200, 120);
    auto& fan = bench.place (makeFan(), { 60, 30, 58, 58 });
    PeerDriver driver (bench);
    int centreClicks = 0;
    fan.onCentre = [&] { ++centreClicks; };
    setRouting (1, 0);
    SequenceRecorder recorder ({ { &position(), "Position" }, { &target(), "Target" }, { &on(), "On" } });

    // The centre reaches at least 7 units and the ring starts beyond 7.8. The last point is 30.7
    // px from the centre of the 58 px fan, but at 45 degrees that is 21.7 px on each axis, still
    // inside the component, so the fan does get the click and has to ignore it.
    const struct { float degrees, units; int centreClicks; } cases[] = {
        { 0.0f,    0.0f, 1 },
        { 200.0f,  7.0f, 1 },   // still the centre
        { 90.0f,   7.5f, 0 },   // between the centre and the ring
        { 300.0f,  7.8f, 0 },
        { 45.0f,  18.5f, 0 },   // beyond the ring
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.degrees << " degrees, " << c.units << " units");
        centreClicks = 0;
        driver.pause();
        driver.click (driver.pointIn (fan, at (fan, c.degrees, c.units)));
        EXPECT_EQ (centreClicks, c.centreClicks);
    }

    // Clicks on the centre only run the callback; the fan changes no parameter for them by itself.
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (fan.getRoute(), RouteFan::routeBand);

    // Without a callback the centre does nothing.
    fan.onCentre = nullptr;
    driver.pause();
    // Calling an empty std::function throws, so the fan has to check for a callback before using
    // it.
    driver.click (driver.pointIn (fan, at (fan, 0.0f, 0.0f)));
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (RouteFanTest, KeysStepTheRouteAndLeaveCtrlKeysToTheEditor)
{
    ControlBench bench (200, 120);
    auto& fan = bench.place (makeFan(), { 60, 30, 58, 58 });
    PeerDriver driver (bench);
    int centreCalls = 0;
    fan.onCentre = [&] { ++centreCalls; };

    using KP = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    // Routes as (Position, Target): 0 = (0, 0), 1 = (1, 0), 2 = (1, 1), 3 = (1, 2).
    const std::pair<int, int> routing[] { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 1, 2 } };

    // Right and up step forward, left and down step back, wrapping over the four routes: 3 + 1
    // gives 0 and 0 - 1 gives 3. Shift and Alt do not alter an arrow key, but Ctrl makes the fan
    // pass it on. Space and Return run the centre callback only without modifiers.
    const struct { int route; KP key; bool consumed; int expectedRoute; int centre; } cases[] = {
        { 3, KP (KP::rightKey),          true,  0, 0 },   // wraps to before sat
        { 0, KP (KP::rightKey),          true,  1, 0 },
        { 1, KP (KP::upKey),             true,  2, 0 },
        { 0, KP (KP::leftKey),           true,  3, 0 },   // wraps back
        { 2, KP (KP::downKey),           true,  1, 0 },
        { 3, KP (KP::rightKey, shift, 0), true, 0, 0 },
        { 1, KP (KP::leftKey, alt, 0),   true,  0, 0 },
        { 1, KP (KP::rightKey, ctrl, 0), false, 1, 0 },
        { 1, KP (KP::leftKey, ctrl, 0),  false, 1, 0 },
        { 1, KP ('z', ctrl, 0),          false, 1, 0 },
        { 1, KP (KP::spaceKey),          true,  1, 1 },
        { 1, KP (KP::returnKey),         true,  1, 1 },
        { 1, KP (KP::spaceKey, shift, 0), false, 1, 0 },
        { 1, KP (KP::returnKey, alt, 0), false, 1, 0 },
        { 1, KP (KP::spaceKey, ctrl, 0), false, 1, 0 },
        { 1, KP ('a', 0, 0),             false, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.key.getTextDescription() << " from route " << c.route);
        processor.editHistory.clear();
        // Sets both parameters from the route's index, since the fan has no stored route apart
        // from them.
        setRouting (routing[c.route].first, routing[c.route].second);
        fan.grabKeyboardFocus();
        // Keys go to the focused component, so without focus every result below would be
        // meaningless.
        ASSERT_TRUE (fan.hasKeyboardFocus (false));
        centreCalls = 0;

        // The return value tells whether the key was used. An unused key must come back as false,
        // so that a parent, such as an editor handling Ctrl+Z, can still act on it.
        EXPECT_EQ (driver.key (c.key), c.consumed);
        EXPECT_EQ (fan.getRoute(), c.expectedRoute);
        EXPECT_EQ (centreCalls, c.centre);

        // Only a real step leaves something to undo, and one undo returns to the starting route.
        // Centre calls and refused keys must leave the history empty.
        if (c.route != c.expectedRoute)
        {
            ASSERT_TRUE (processor.editHistory.undo());
            EXPECT_EQ (fan.getRoute(), c.route);
        }

        EXPECT_FALSE (processor.editHistory.canUndo());
    }
}

TEST_F (RouteFanTest, ToggleOnIsOneGestureOnTheOnSwitch)
{
    // Needs no window: toggleOn() is called directly, so only its effect on the parameter is
    // tested.
    auto fan = makeFan();
    ParameterRecorder events (on());
    ASSERT_EQ (text ("Crush On 1"), "On");

    fan->toggleOn();
    EXPECT_EQ (text ("Crush On 1"), "Off");
    // Checked before the second toggle, because the recorder keeps adding to the same list.
    EXPECT_EQ (events.events, (std::vector<std::string> { "begin", "value", "end" }));
    fan->toggleOn();
    EXPECT_EQ (text ("Crush On 1"), "On");

    // The On switch does not enter the route.
    EXPECT_EQ (fan->getRoute(), RouteFan::routeBand);
}

TEST_F (RouteFanTest, PointerOverTheRingShowsAPointingHand)
{
    ControlBench bench (200, 120);
    auto& fan = bench.place (makeFan(), { 60, 30, 58, 58 });
    PeerDriver driver (bench);

    // The points are off the segments' middle angles and between 10 and 16 units out, so they test
    // the areas and not just their centres. The last one lies in the gap between centre and ring,
    // where neither a part nor the hand may show.
    const struct { float degrees, units; int part; } cases[] = {
        { 270.0f, 12.0f, RouteFan::bandPart },
        { 100.0f, 10.0f, RouteFan::prePart },
        { 170.0f, 16.0f, RouteFan::spreadPart },
        { 10.0f,   3.0f, RouteFan::centrePart },
        { 90.0f,   7.5f, RouteFan::noPart },
    };

    for (const auto& c : cases)
    {
        driver.move (driver.pointIn (fan, at (fan, c.degrees, c.units)));
        EXPECT_EQ (fan.getHoverPart(), c.part);
        EXPECT_EQ (fan.getMouseCursor(), c.part != RouteFan::noPart ? juce::MouseCursor::PointingHandCursor
                                                                     : juce::MouseCursor::NormalCursor);
    }

    // The fan starts at (60, 30) in the bench, so this move leaves it and must clear the hovered
    // part.
    driver.move ({ 5.0f, 5.0f });
    EXPECT_EQ (fan.getHoverPart(), RouteFan::noPart);
}

TEST_F (RouteFanTest, DimColourLowersSaturationThenBrightness)
{
    // Starts from a half-transparent colour to show that the alpha passes through unchanged. The
    // tolerance of 0.01 covers the rounding of 8-bit channels.
    const auto dim = RouteFan::dimColour (palette::crush.withAlpha ((juce::uint8) 0x80));
    EXPECT_NEAR (dim.getSaturation(), palette::crush.getSaturation() * 0.7f, 0.01f);
    EXPECT_NEAR (dim.getBrightness(), palette::crush.getBrightness() * 0.62f, 0.01f);
    EXPECT_NEAR (dim.getHue(), palette::crush.getHue(), 0.01f);
    EXPECT_EQ (dim.getAlpha(), 0x80);
}

//==============================================================================
TEST_F (RouteFanTest, PaintStates)
{
    ControlBench bench (300, 200);
    // Twice the design size: 4 px per unit, so probes sit well inside each segment.
    auto& fan = bench.place (makeFan(), { 20, 20, 140, 140 });
    PeerDriver driver (bench);

    const auto fill = palette::controlFill;
    const juce::Colour offFill { 0xff181c23 };
    const juce::Colour grey { 0xff606874 };
    // A lit segment is the control fill mixed 55 % towards its colour. The 14 % tint below is used
    // for the other segments while the route is Pre.
    const auto litFill = [&] (juce::Colour c) { return fill.interpolatedWith (c, 0.55f); };
    const auto tint = [&] (juce::Colour base) { return fill.interpolatedWith (base, 0.14f); };

    // Probe points away from labels, gaps and outlines.
    const auto bandPoint = at (fan, 240.0f, 15.0f).toInt();
    // With 4 px per unit, 15 units is 60 px from the centre at (70, 70). The band's probe at 240
    // degrees, for example, lands at (40, 18).
    const auto prePoint = at (fan, 120.0f, 15.0f).toInt();
    const auto spreadRight = at (fan, 20.0f, 15.0f).toInt();
    const auto spreadLeft = at (fan, 160.0f, 15.0f).toInt();
    const auto centrePoint = at (fan, 200.0f, 5.0f).toInt();
    const auto glowPoint = at (fan, 240.0f, 17.5f).toInt();   // just outside a segment's outer edge

    // The flags are set on the fan as given; the colours are what each probe must show, and
    // bandGlow tells whether light is expected just outside the band segment.
    struct State
    {
        const char* name;
        int position, target;
        bool inactive, dimmed, spreadWarning, secondPage;
        juce::Colour band, pre, spreadR, spreadL, centre;
        bool bandGlow;
    };

    const auto crush = palette::crush;
    const auto dim = RouteFan::dimColour (crush);
    // The rows also fix which flag wins: "inactive" has the spread warning set as well, yet its
    // spread is grey and not in the warning colour. On the second page the centre takes the fan's
    // colour, or grey when inactive. In "dimmed" the band is not lit, so no glow is expected at
    // its probe.
    const State states[] = {
        { "band",            1, 0, false, false, false, false, litFill (crush), offFill, offFill, offFill, fill, true },
        { "pre",             0, 2, false, false, false, false, tint (crush), litFill (crush), tint (crush), tint (crush), fill, false },
        { "both",            1, 2, false, false, false, false, litFill (crush), offFill, litFill (crush), litFill (crush), fill, true },
        { "spread-warning",  1, 2, false, false, true,  false, litFill (crush), offFill, litFill (palette::pre), litFill (palette::pre), fill, true },
        { "inactive",        1, 2, true,  false, true,  false, litFill (grey), offFill, litFill (grey), litFill (grey), fill, false },
        { "inactive-pre",    0, 0, true,  false, false, false, tint (grey), litFill (grey), tint (grey), tint (grey), fill, false },
        { "dimmed",          1, 1, false, true,  false, false, offFill, offFill, litFill (dim), litFill (dim), fill, false },
        { "second-page",     1, 0, false, false, false, true,  litFill (crush), offFill, offFill, offFill, crush, true },
        { "second-page-off", 1, 0, true,  false, false, true,  litFill (grey), offFill, offFill, offFill, grey, false },
    };

    for (const auto& s : states)
    {
        SCOPED_TRACE (s.name);
        setRouting (s.position, s.target);
        // Every flag is assigned for each state, so nothing carries over from the one before.
        fan.inactive = s.inactive;
        fan.dimmed = s.dimmed;
        fan.spreadWarning = s.spreadWarning;
        fan.secondPage = s.secondPage;

        // Probes read the image at normal scale, where the points computed above apply; the
        // doubled one is only saved for viewing.
        const auto image = testing_support::snapshot (fan);
        testing_support::savePng (testing_support::snapshot (fan, 2.0f), juce::String ("RouteFan-") + s.name + ".png");
        EXPECT_PIXEL (image, bandPoint.x, bandPoint.y, s.band);
        EXPECT_PIXEL (image, prePoint.x, prePoint.y, s.pre);
        EXPECT_PIXEL (image, spreadRight.x, spreadRight.y, s.spreadR);
        EXPECT_PIXEL (image, spreadLeft.x, spreadLeft.y, s.spreadL);
        EXPECT_PIXEL (image, centrePoint.x, centrePoint.y, s.centre);

        // Lit segments of an active fan glow in their colour; nothing outside them otherwise.
        const auto glow = image.getPixelAt (glowPoint.x, glowPoint.y);
        // The fan is drawn on its own, so the image stays transparent where nothing is painted and
        // the alpha alone shows whether there is a glow.
        if (s.bandGlow)
            EXPECT_GT (glow.getAlpha(), 40);
        else
            EXPECT_EQ (glow.getAlpha(), 0);
    }

    // Hover and Tab focus draw accent outlines; looked at in the images.
    fan.inactive = fan.dimmed = fan.spreadWarning = fan.secondPage = false;
    setRouting (1, 0);
    driver.move (driver.pointIn (fan, at (fan, 0.0f, 0.0f)));
    testing_support::savePng (testing_support::snapshot (fan, 2.0f), "RouteFan-hover-centre.png");
    driver.move (driver.pointIn (fan, at (fan, 300.0f, 12.0f)));
    auto image = testing_support::snapshot (fan);
    testing_support::savePng (testing_support::snapshot (fan, 2.0f), "RouteFan-hover-band.png");
    // The hovered segment's outline, thick and in the accent, on its outer edge.
    const auto edge = at (fan, 270.0f, 17.0f).toInt();
    // The pointer is at 300 degrees and the probe at 270, so the outline has to run along the
    // whole segment. At 17 units the probe is 68 px above the centre, close to the top of the
    // image.
    EXPECT_PIXEL (image, edge.x, edge.y, palette::accent);

    // Takes the hover away first, so that an accent colour at the same probe can come only from
    // the focus.
    driver.move ({ 5.0f, 5.0f });
    juce::Component other;
    other.setWantsKeyboardFocus (true);
    bench.addAndMakeVisible (other);
    // Placed to the right of the fan, so that Shift+Tab from here moves the focus back to the fan.
    other.setBounds (200, 20, 20, 20);
    other.grabKeyboardFocus();
    // Focus has to arrive by a real Tab key press, because the test is about the ring shown for
    // keyboard navigation.
    driver.key (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (fan.hasKeyboardFocus (false));
    ASSERT_TRUE (fan.showsFocusRing());
    image = testing_support::snapshot (fan);
    testing_support::savePng (testing_support::snapshot (fan, 2.0f), "RouteFan-focused.png");
    EXPECT_PIXEL (image, edge.x, edge.y, palette::accent);
    // The component is a local variable, so it is detached as soon as it has served its purpose.
    bench.removeChildComponent (&other);

    // The design size, as the effect row shows it.
    auto small = makeFan (palette::reverb);
    // Has no parent window, as painting a snapshot needs only a size. The picture is saved for
    // viewing and no pixel of it is checked.
    small->setBounds (0, 0, 58, 58);
    setRouting (1, 2);
    testing_support::savePng (testing_support::snapshot (*small, 4.0f), "RouteFan-design-size.png");
}
