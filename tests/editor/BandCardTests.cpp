/*
 * Checks the four band cards against the processor behind them, in both directions. Parameters set
 * as a host would set them reach the cards at the next refresh tick, where the tests read opacity,
 * tab lights and readout; clicks, keys and drags on a card must come back as complete parameter
 * gestures and, for switches, as undo steps. The choice of effect shown is shared by the cards and
 * kept by the processor, so it outlives an editor. Colours are checked on snapshots, at points
 * worked out from the layout.
 */
#include <gtest/gtest.h>

#include "BandCardTestSupport.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

using namespace vl::ui;
using testing_support::AllParametersRecorder;
using testing_support::ParameterRecorder;

namespace
{
    // Bands and tabs are counted from 0 here, while parameter names and titles count from 1. Tabs
    // 0, 1 and 2 are crush, chorus and reverb.
    struct BandCardTest : testing_support::BandCardFixture
    {
        // Band 3 with the stem "Band Solo" gives "Band Solo 4".
        juce::String id (const juce::String& stem, int band) { return stem + " " + juce::String (band + 1); }

        /** The middle of tab i of a card's tabs. */
        juce::Point<float> tabCentre (int band, int tab)
        {
            // Tabs stand 2 pixels apart, so each starts one width plus 2 after the one before.
            // With a width of 59, tab 1 starts at 61 and its middle is 61 + 29.5 = 90.5.
            const auto& tabs = card (band).tabs;
            return { (tabs.tabWidth() + 2.0f) * (float) tab + tabs.tabWidth() / 2.0f, (float) tabs.getHeight() / 2.0f };
        }

        // Goes through the window like a user's click, so the tabs also gain the keyboard focus,
        // which the undo test relies on.
        void clickTab (int band, int tab)
        {
            click (at (card (band).tabs, tabCentre (band, tab)));
        }

        // Returns whether anything in the window used the key, not just the focused control.
        bool ctrl (int keyCode) { return driver->key (juce::KeyPress (keyCode, juce::ModifierKeys::ctrlModifier, 0)); }
    };

    // The tab light when it is out. It is also the base over which the faint "Mix at 0" tint is
    // laid.
    const juce::Colour darkLight { 0xff3a414c };
}

//==============================================================================
TEST_F (BandCardTest, BuildsFourCardsInTheirPlaces)
{
    const juce::StringArray titles { "Band 1 LOW", "Band 2 LO-MID", "Band 3 HI-MID", "Band 4 HIGH" };

    for (int band = 0; band < 4; ++band)
    {
        auto& c = card (band);
        // The cards are 197 wide with gaps of 8, so they start at 16, 221, 426 and 631, and the
        // last ends at 828.
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (16 + 205 * band, 314, 197, 306));
        EXPECT_EQ (c.getTitle(), titles[band]);
        EXPECT_EQ (c.getNumChildComponents(), 15);
        EXPECT_EQ (c.soloToggle.getTitle(), "Solo band " + juce::String (band + 1));
        EXPECT_EQ (c.dial.getTitle(), "Band " + juce::String (band + 1) + " drive");
        EXPECT_EQ (c.widthField.getTitle(), "Band " + juce::String (band + 1) + " width, percent");
        EXPECT_EQ (c.tabs.getTitle(), "Effect shown");
        // A new instance shows the first effect. The three rows share one place on the card, so
        // just one of them may be visible.
        EXPECT_TRUE (c.crushRow.isVisible());
        EXPECT_FALSE (c.chorusRow.isVisible());
        EXPECT_FALSE (c.reverbRow.isVisible());
    }

    // One card stands for the inner layout. These bounds are relative to the card, and points used
    // by later tests, such as the dial's middle at { 35, 35 }, depend on them.
    auto& c = card (1);
    EXPECT_EQ (c.muteToggle.getBounds(), juce::Rectangle<int> (149, 8, 18, 18));
    EXPECT_EQ (c.dial.getBounds(), juce::Rectangle<int> (15, 27, 70, 70));
    EXPECT_EQ (c.tabs.getBounds(), juce::Rectangle<int> (8, 106, 181, 15));
    EXPECT_EQ (c.chorusRow.getBounds(), juce::Rectangle<int> (8, 120, 181, 74));
    EXPECT_EQ (c.radar.getBounds(), juce::Rectangle<int> (24, 200, 149, 74));
    EXPECT_EQ (c.spreadField.getBounds(), juce::Rectangle<int> (101, 278, 88, 20));

    // Help texts by title, unless the card gave a tooltip of its own.
    EXPECT_TRUE (c.soloToggle.getTooltip().startsWith ("Solo band 2: play only the soloed bands"));
    EXPECT_TRUE (c.radar.getTooltip().startsWith ("Band 2 stereo: the centre fan is Width"));
    EXPECT_TRUE (c.readout.getTooltip().startsWith ("The control you last touched"));
    EXPECT_TRUE (c.bypassToggle.getTooltip().startsWith ("Bypass: this band passes clean"));
    EXPECT_TRUE (c.dial.getTooltip().startsWith ("Band 2: the outer ring is Drive"));
    EXPECT_TRUE (c.tabs.getTooltip().startsWith ("Click a tab to show that effect on every band"));
    EXPECT_EQ (c.crushRow.mainKnobs[0]->getTooltip(), "Resolution: fewer bits, coarser steps");

    // The dial reads the range the editor shows, through the content.
    processor.levelViewDb = 24;
    // No tick runs in between: the dial asks for the range when it needs it and holds no copy that
    // could go stale.
    EXPECT_EQ (c.dial.getLevelRange(), 24);
}

// The rule under test: with any solo on, a band is heard exactly when it is soloed; with none on,
// when it is not muted.
TEST_F (BandCardTest, AudibilityFollowsSoloAndMuteOnTheNextTick)
{
    struct Case
    {
        const char* name;
        std::array<int, 4> solo, mute, bypass;
        std::array<bool, 4> audible;
    };

    // The rows where both are set matter most. With solo on 1 and 3 and mute on 1 and 4, band 1 is
    // heard despite its mute, and band 2 is silent although nobody muted it.
    const Case cases[] {
        { "nothing", { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { true, true, true, true } },
        { "mute 2", { 0, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 0, 0 }, { true, false, true, true } },
        { "solo 2", { 0, 1, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { false, true, false, false } },
        { "solo 2 wins over mute 2", { 0, 1, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 0, 0 }, { false, true, false, false } },
        { "solo 1 and 3, mute 1 and 4", { 1, 0, 1, 0 }, { 1, 0, 0, 1 }, { 0, 0, 0, 0 }, { true, false, true, false } },
        { "bypass plays no part", { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 1, 1, 0 }, { true, true, true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Every switch is written in each case, so nothing is carried over from the case before.
        for (int band = 0; band < 4; ++band)
        {
            automate (id ("Band Solo", band), (float) c.solo[(size_t) band]);
            automate (id ("Band Mute", band), (float) c.mute[(size_t) band]);
            automate (id ("Band Bypass", band), (float) c.bypass[(size_t) band]);
        }

        tick();

        for (int band = 0; band < 4; ++band)
        {
            EXPECT_EQ (card (band).isAudible(), c.audible[(size_t) band]) << "band " << band + 1;
            // A component stores its opacity in 8 bits, so 0.45 comes back as 115 / 255, about
            // 0.451. The tolerance is one such step.
            EXPECT_NEAR (card (band).getAlpha(), c.audible[(size_t) band] ? 1.0f : 0.45f, 1.0f / 255.0f) << "band " << band + 1;
            // Bypass is told in words in the readout and leaves the card's opacity alone.
            EXPECT_EQ (card (band).readout.getIdleText(), c.bypass[(size_t) band] != 0 ? "bypassed" : "") << "band " << band + 1;
        }
    }

    // Nothing changes before the tick.
    automate ("Band Solo 4", 1.0f);
    // The last case left no solo on, so card 1 is still at full opacity here. It fades at the
    // tick, while the newly soloed card 4 stays as it was.
    EXPECT_FLOAT_EQ (card (0).getAlpha(), 1.0f);
    tick();
    EXPECT_NEAR (card (0).getAlpha(), 0.45f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ (card (3).getAlpha(), 1.0f);
}

// The order of the states is the point: the band's own switch is looked at first, then the master
// switch, then whether amount and mix leave anything to hear.
TEST_F (BandCardTest, TabLightsFollowOnAllOnAndTheEffectiveMix)
{
    struct Case
    {
        float on, allOn, amount, mix;
        int status;
    };

    // With both switches off the band's own state wins. An amount of 0.3 with a mix of 0.2 leaves
    // 0.06, which still counts as on, so the limit is zero and not some small level.
    const Case cases[] {
        { 1, 1, 1.0f, 0.5f, FxTabs::statusOn },
        { 1, 1, 1.0f, 0.0f, FxTabs::statusMixAtZero },
        { 1, 1, 0.0f, 0.5f, FxTabs::statusMixAtZero },
        { 1, 0, 1.0f, 0.5f, FxTabs::statusOffOnMaster },
        { 1, 0, 0.0f, 0.0f, FxTabs::statusOffOnMaster },
        { 0, 1, 1.0f, 0.5f, FxTabs::statusOff },
        { 0, 0, 1.0f, 0.5f, FxTabs::statusOff },
        { 1, 1, 0.3f, 0.2f, FxTabs::statusOn },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "on " << c.on << ", all on " << c.allOn << ", amount " << c.amount << ", mix " << c.mix);
        automate ("Chorus On 3", c.on);
        automate ("Chorus All On", c.allOn);
        automate ("Chorus Amount", c.amount);
        automate ("Chorus Mix 3", c.mix);
        tick();

        // Index 1 is the chorus tab, and card 2 is band 3, the band whose switch and mix are set
        // above.
        EXPECT_EQ (card (2).tabs.status[1], c.status);
        // The other bands' chorus has its own switch and mix; only the master part is shared.
        EXPECT_EQ (card (1).tabs.status[1], c.allOn < 0.5f ? FxTabs::statusOffOnMaster : FxTabs::statusMixAtZero);
        // The crush tab of the same card must not react to chorus parameters.
        EXPECT_EQ (card (2).tabs.status[0], FxTabs::statusMixAtZero);
    }
}

TEST_F (BandCardTest, ANewInstanceShowsEveryEffectOnWithItsMixAtZero)
{
    // Every effect is on in its band and on the master with the whole amount, but every band mix
    // starts at 0: the lights say "on, Mix at 0".
    for (const juce::String name : { "Crush", "Chorus", "Reverb" })
    {
        // The premise of the lights checked further down: with both switches on and the amount at
        // 1, the zero mix alone holds the effect back.
        EXPECT_FLOAT_EQ (plain (name + " All On"), 1.0f);
        EXPECT_FLOAT_EQ (plain (name + " Amount"), 1.0f);

        for (int band = 0; band < 4; ++band)
        {
            EXPECT_FLOAT_EQ (plain (id (name + " On", band)), 1.0f);
            EXPECT_FLOAT_EQ (plain (id (name + " Mix", band)), 0.0f);
        }
    }

    for (int band = 0; band < 4; ++band)
        for (int fx = 0; fx < 3; ++fx)
            EXPECT_EQ (card (band).tabs.status[(size_t) fx], FxTabs::statusMixAtZero) << "band " << band + 1 << ", effect " << fx;

    // The light is drawn grey with the effect's colour faintly over it; a mix above 0 lights it.
    const auto font = sansFont (10.0f, FontWeight::semiBold).withExtraKerningFactor (0.03f);
    // Light and label are centred together as a group 9 pixels wider than the label, and the
    // light's middle is 2.5 from the group's left end. With a tab 59 wide and a label of 31, that
    // is 0.5 + 29 - 20 + 2.5 = 12. The font must match the one the tabs draw with, or the sample
    // misses the light.
    auto& tabs = card (0).tabs;
    const float b = tabs.tabWidth() - 1.0f;
    const float lightCentreX = 0.5f + b / 2.0f - (font.getStringWidthFloat ("CRUSH") + 9.0f) / 2.0f + 2.5f;
    const int px = (int) lightCentreX;
    // For tabs 15 high this is 7.75, cut down to pixel row 7.
    const int py = (int) ((float) tabs.getHeight() / 2.0f + 0.25f);

    auto image = testing_support::snapshot (tabs);
    testing_support::savePng (image, "band-tabs-mix-at-zero.png");
    // The tint is the effect's colour at 0x66 of 255, which is 40 percent.
    EXPECT_PIXEL (image, px, py, darkLight.overlaidWith (palette::crush.withAlpha ((juce::uint8) 0x66)));

    automate ("Crush Mix 1", 0.5f);
    tick();
    image = testing_support::snapshot (tabs);
    testing_support::savePng (image, "band-tabs-on.png");
    EXPECT_PIXEL (image, px, py, palette::crush);

    // The mix is still 0.5, so the light goes out because of the master switch alone, and to the
    // plain dark colour without the tint.
    automate ("Crush All On", 0.0f);
    tick();
    EXPECT_PIXEL (testing_support::snapshot (tabs), px, py, darkLight);
}

TEST_F (BandCardTest, AnotherTabShowsItsEffectEverywhereAndTheShownTabSwitchesIt)
{
    // The later checks that nothing was recorded for undo mean something only if the history
    // starts empty.
    ASSERT_FALSE (processor.editHistory.canUndo());

    {
        // Listens just within this block, so the automation further down is not among its events.
        // The failure text may call front(), since it is evaluated only when the list is not
        // empty.
        AllParametersRecorder recorder (processor);
        clickTab (0, 1);
        EXPECT_TRUE (recorder.events.empty()) << recorder.events.front();
    }

    // The choice lives in the processor, not in a card. That is why one click changes all four
    // cards and why a new editor can pick it up again.
    EXPECT_EQ (processor.shownBandEffect, 1);
    for (int band = 0; band < 4; ++band)
    {
        EXPECT_EQ (card (band).tabs.selectedTab, 1);
        EXPECT_FALSE (card (band).crushRow.isVisible());
        EXPECT_TRUE (card (band).chorusRow.isVisible());
        EXPECT_FALSE (card (band).reverbRow.isVisible());
    }
    // Looking at another effect is not an edit, so it leaves no undo step.
    EXPECT_FALSE (processor.editHistory.canUndo());

    // The shown tab again: its effect goes off in this band, one gesture, the mix untouched.
    automate ("Chorus Mix 1", 0.4f);
    {
        AllParametersRecorder recorder (processor);
        clickTab (0, 1);
        // The exact list also proves that nothing else was touched: not the mix, nor another
        // band's switch.
        EXPECT_EQ (recorder.events, (std::vector<std::string> { "Chorus On 1 begin", "Chorus On 1 value", "Chorus On 1 end" }));
    }
    EXPECT_EQ (text ("Chorus On 1"), "Off");
    EXPECT_FLOAT_EQ (plain ("Chorus Mix 1"), 0.4f);
    EXPECT_EQ (text ("Chorus On 2"), "On");
    tick();
    EXPECT_EQ (card (0).tabs.status[1], FxTabs::statusOff);
    // The row follows at the tick as well: its route fan turns inactive once the effect is off in
    // this band.
    EXPECT_TRUE (card (0).chorusRow.routeFan.inactive);

    // Ctrl+Z, pressed while the tabs hold the focus, reaches the editor's undo.
    ASSERT_TRUE (card (0).tabs.hasKeyboardFocus (false));
    EXPECT_TRUE (ctrl ('z'));
    EXPECT_EQ (text ("Chorus On 1"), "On");
    // One undo empties the history, so the switch was its only step. The automated mix and the
    // change of tab added none.
    EXPECT_FALSE (processor.editHistory.canUndo());
    EXPECT_EQ (card (0).tabs.selectedTab, 1);

    // The next editor of the processor opens on the effect last shown.
    driver.reset();
    closeEditor (editor);
    editor = openEditor();
    for (int band = 0; band < 4; ++band)
    {
        EXPECT_EQ (card (band).tabs.selectedTab, 1);
        EXPECT_TRUE (card (band).chorusRow.isVisible());
    }
}

TEST_F (BandCardTest, TabKeysMoveTheShownEffectAndSpaceSwitchesIt)
{
    // Focus is given directly and not by a click, because a click on the shown tab would switch
    // its effect.
    auto& tabs = card (2).tabs;
    tabs.grabKeyboardFocus();
    ASSERT_TRUE (tabs.hasKeyboardFocus (false));

    {
        // Ctrl with any arrow, Space or Return is left to the editor.
        AllParametersRecorder recorder (processor);
        for (const int code : { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::spaceKey,
                                juce::KeyPress::returnKey })
        {
            // Asked twice on purpose: through the window, to show that nothing else uses the key
            // either, and then of the tabs alone, to show that they are the ones passing it on.
            EXPECT_FALSE (ctrl (code)) << code;
            EXPECT_FALSE (tabs.keyPressed (juce::KeyPress (code, juce::ModifierKeys::ctrlModifier, 0))) << code;
        }
        // Shift with Space and a plain letter are refused too, so they stay free for whoever comes
        // next in the chain.
        EXPECT_FALSE (driver->key (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_FALSE (driver->key (juce::KeyPress ('a')));
        EXPECT_EQ (tabs.selectedTab, 0);
        EXPECT_TRUE (recorder.events.empty());
    }

    // The left arrow from crush wraps to reverb, on every card.
    EXPECT_TRUE (driver->key (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (processor.shownBandEffect, 2);
    for (int band = 0; band < 4; ++band)
        EXPECT_TRUE (card (band).reverbRow.isVisible());

    EXPECT_TRUE (driver->key (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (tabs.selectedTab, 0);
    EXPECT_TRUE (driver->key (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (tabs.selectedTab, 2);

    // Space switches the shown effect in this band, as one gesture.
    ParameterRecorder reverbOn (parameter ("Reverb On 3"));
    EXPECT_TRUE (driver->key (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (reverbOn.events, (std::vector<std::string> { "begin", "value", "end" }));
    EXPECT_EQ (text ("Reverb On 3"), "Off");
    EXPECT_EQ (text ("Reverb On 2"), "On");

    EXPECT_TRUE (driver->key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (text ("Reverb On 3"), "On");
    // One pair from Space and one from Return: each press is a gesture of its own, closed before
    // the next begins.
    EXPECT_EQ (reverbOn.count ("begin"), 2);
    EXPECT_EQ (reverbOn.count ("end"), 2);
}

TEST_F (BandCardTest, ReadoutShowsTheDialBeforeTheRowBeforeTheTabBeforeTheStereoControls)
{
    auto& c = card (0);
    const auto& dial = c.dial;

    // Over the dial: the cap is the level, the rim the drive.
    hover (dial, { 35.0f, 35.0f });
    EXPECT_EQ (shownItem (0).label, "Level");
    EXPECT_EQ (c.readout.getIdle(), 0.0f);
    hover (dial, { 35.0f, 6.0f });
    EXPECT_EQ (shownItem (0).label, "Drive");

    // A row control, when the pointer is on one.
    hover (*c.crushRow.mainKnobs[0], { 14.0f, 14.0f });
    EXPECT_EQ (shownItem (0).label, "Resolution");
    // Compared by address, so it is band 1's own parameter and not another with the same label.
    EXPECT_EQ (shownItem (0).parameter, &parameter ("Crush Bits 1"));

    // The shown tab: the effect's name and its state.
    hover (c.tabs, tabCentre (0, 0));
    EXPECT_EQ (shownItem (0).label, "Crush");
    EXPECT_EQ (shownItem (0).text, "on, Mix at 0");
    // A tab's state comes from several parameters together, so the readout has no single one to
    // point at and carries text instead.
    EXPECT_EQ (shownItem (0).parameter, nullptr);
    automate ("Crush All On", 0.0f);
    tick();
    EXPECT_EQ (shownItem (0).text, "off on Master");
    // The master switch is still off at this point, and the band's own switch takes precedence in
    // the wording, just as it does for the tab light.
    automate ("Crush On 1", 0.0f);
    tick();
    EXPECT_EQ (shownItem (0).text, "bypassed");
    automate ("Crush All On", 1.0f);
    automate ("Crush On 1", 1.0f);
    automate ("Crush Mix 1", 0.5f);
    tick();
    EXPECT_EQ (shownItem (0).text, "on");

    // Another tab says nothing.
    hover (c.tabs, tabCentre (0, 2));
    // Only the tab in front describes an effect. The card then offers no item at all, which is not
    // the same as offering an empty one.
    EXPECT_FALSE (c.chooseReadoutItem().has_value());

    // The stereo controls: the tracks, and the radar by the part under the pointer.
    hover (c.widthTrack, { 6.0f, 37.0f });
    EXPECT_EQ (shownItem (0).label, "Width");
    hover (c.spreadTrack, { 6.0f, 37.0f });
    EXPECT_EQ (shownItem (0).label, "Spread");
    // The radar is one control with two parts. Its middle column, x = 74.5 of 149, meets the width
    // fan, and a point further right and lower meets the spread wedge.
    hover (c.radar, { 74.5f, 34.0f });
    EXPECT_EQ (shownItem (0).label, "Width");
    hover (c.radar, { 103.0f, 53.0f });
    EXPECT_EQ (shownItem (0).label, "Spread");

    hoverNowhere();
    EXPECT_FALSE (c.chooseReadoutItem().has_value());
    // With nothing under the pointer the readout keeps the last item, so the value just touched
    // can still be read.
    EXPECT_EQ (shownItem (0).label, "Spread");
}

TEST_F (BandCardTest, DraggingTheRimKeepsDriveWhereverThePointerGoes)
{
    auto& c = card (1);
    ParameterRecorder drive (parameter ("Band Gain (Pre) 2"));

    // The route fan holds the keyboard focus, so the row has an item to offer while the pointer
    // merely rests on the dial.
    c.crushRow.routeFan.grabKeyboardFocus();
    // The focused row control wins over a dial that is merely hovered. This sets up the contrast
    // with the press that follows.
    hover (c.dial, { 35.0f, 6.0f });
    EXPECT_EQ (shownItem (1).label, "Crush route");

    press (at (c.dial, { 35.0f, 6.0f }));
    // Focus is put back on the fan after the press, and the assertion makes sure the row has an
    // item to offer. Without that, "Drive" would show anyway and the check would prove nothing.
    c.crushRow.routeFan.grabKeyboardFocus();
    ASSERT_TRUE (c.crushRow.hoveredItem().has_value());
    tick();
    EXPECT_EQ (shownItem (1).label, "Drive");

    // Down over the cap and on over the row below: still the drive.
    drag (at (c.dial, { 35.0f, 35.0f }));
    tick();
    EXPECT_EQ (shownItem (1).label, "Drive");
    drag (at (*c.crushRow.mainKnobs[0], { 14.0f, 14.0f }));
    tick();
    EXPECT_EQ (shownItem (1).label, "Drive");
    // Still a single open gesture, although the pointer has left the dial. A second begin would
    // split the drag in two.
    EXPECT_EQ (drive.count ("begin"), 1);
    EXPECT_EQ (drive.count ("end"), 0);

    release (at (*c.crushRow.mainKnobs[0], { 14.0f, 14.0f }));
    EXPECT_EQ (drive.count ("end"), 1);
}

// A host that has seen a gesture begin waits for its end, so a control destroyed under a held
// button has to send it itself.
TEST_F (BandCardTest, ControlsClosedMidDragEndTheirGestures)
{
    // The control is given as a function because each round works on a new editor, and a reference
    // taken from an earlier one would dangle.
    struct Case
    {
        const char* name;
        std::function<juce::Component& (BandCard&)> control;
        juce::Point<float> point;
        const char* parameterId;
    };

    // The return type is spelled out, since without it a lambda returns by value and a component
    // cannot be copied. The dial and the radar come twice, as each changes a different parameter
    // depending on where it is pressed.
    const Case cases[] {
        { "dial rim", [] (BandCard& c) -> juce::Component& { return c.dial; }, { 35.0f, 6.0f }, "Band Gain (Pre) 1" },
        { "dial cap", [] (BandCard& c) -> juce::Component& { return c.dial; }, { 35.0f, 35.0f }, "Band Gain (Post) 1" },
        { "row knob", [] (BandCard& c) -> juce::Component& { return *c.crushRow.mainKnobs[2]; }, { 14.0f, 14.0f }, "Crush Drive 1" },
        { "width track", [] (BandCard& c) -> juce::Component& { return c.widthTrack; }, { 6.0f, 37.0f }, "Width 1" },
        { "spread track", [] (BandCard& c) -> juce::Component& { return c.spreadTrack; }, { 6.0f, 37.0f }, "Spread 1" },
        { "radar fan", [] (BandCard& c) -> juce::Component& { return c.radar; }, { 74.5f, 34.0f }, "Width 1" },
        { "radar wedge", [] (BandCard& c) -> juce::Component& { return c.radar; }, { 103.0f, 53.0f }, "Spread 1" },
    };

    // Repeats what the fixture does at the start. The editor needs its own window before a driver
    // can be built on it.
    const auto reopen = [this]
    {
        editor = openEditor();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        driver = std::make_unique<testing_support::PeerDriver> (*editor);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Tied to the parameter, which belongs to the processor, so it goes on listening while the
        // editor is destroyed.
        ParameterRecorder recorder (parameter (c.parameterId));
        auto& control = c.control (card (0));
        const auto start = at (control, c.point);
        driver->pause();
        move (start);
        press (start);
        // Up by 20 pixels, far enough that a value must change. With the gesture still open, the
        // close below happens in mid-drag.
        drag (start.translated (0.0f, -20.0f));
        EXPECT_EQ (recorder.count ("begin"), 1);
        EXPECT_EQ (recorder.count ("end"), 0);
        EXPECT_GT (recorder.count ("value"), 0);

        // The control and the card are gone after this. From here on the round may look only at
        // the recorder.
        driver.reset();
        closeEditor (editor);
        EXPECT_EQ (recorder.count ("begin"), 1);
        EXPECT_EQ (recorder.count ("end"), 1);

        // The button goes up over the next window's background, so the pointer is free again.
        reopen();
        // The late release must not reach the parameter. The gesture has already been closed, and
        // a second end would leave begins and ends unpaired.
        const auto eventsBefore = recorder.events.size();
        // The last card ends at x = 828, so this point lies just to the right of it.
        release ({ 832.0f, 400.0f });
        EXPECT_EQ (recorder.events.size(), eventsBefore);
    }
}

TEST_F (BandCardTest, TheLockButtonFlipsItsBandsBitAndFramesTheEffects)
{
    auto& c = card (1);
    // The effect rows start at x = 8 and cover y from 120 to 194, so x = 6 falls on the frame
    // beside them, at about half their height.
    const int frameX = 6, frameY = 150;

    const auto unlocked = testing_support::snapshot (c).getPixelAt (frameX, frameY);
    EXPECT_FALSE (c.lockButton.lastLocked);
    EXPECT_EQ (content().lockMenuButton.shownLockCount, 0);

    // A click on band 2's lock sets bit 4 only, and the card and the lock count follow at once.
    click (at (c.lockButton, { 8.0f, 8.0f }));
    // Band index 1 uses bit 4 and, as seen below, index 3 uses bit 6. The whole value is compared,
    // so a stray bit would fail the test.
    EXPECT_EQ (processor.presetLocks.load(), 1 << 4);
    EXPECT_TRUE (c.lockButton.lastLocked);
    EXPECT_FALSE (card (0).lockButton.lastLocked);
    // The title names what the next click will do, so it changes together with the state.
    EXPECT_EQ (c.lockButton.getTitle(), "Unlock band 2's effects");
    EXPECT_EQ (content().lockMenuButton.shownLockCount, 1);

    const auto image = testing_support::snapshot (c);
    testing_support::savePng (image, "band-card-locked.png");
    const auto locked = image.getPixelAt (frameX, frameY);
    // Red minus blue measures how warm the pixel is. It has to rise by more than 30, which shows
    // that the frame can be seen and not merely that it is there.
    EXPECT_GT (locked.getRed() - locked.getBlue(), unlocked.getRed() - unlocked.getBlue() + 30);
    // The frame is the lock colour at 0x73 of 255, about 45 percent, over the card as it was
    // before.
    EXPECT_TRUE (testing_support::closeColour (locked, unlocked.overlaidWith (palette::lock.withAlpha ((juce::uint8) 0x73))));

    // A lock set elsewhere (the lock menu, a preset) shows on the next tick.
    processor.presetLocks = (1 << 4) | (1 << 6);
    tick();
    EXPECT_TRUE (card (3).lockButton.lastLocked);

    click (at (c.lockButton, { 8.0f, 8.0f }));
    EXPECT_EQ (processor.presetLocks.load(), 1 << 6);
    EXPECT_FALSE (c.lockButton.lastLocked);
    // The pixel returns to the colour sampled at the start, so no trace of the frame is left.
    EXPECT_TRUE (testing_support::closeColour (testing_support::snapshot (c).getPixelAt (frameX, frameY), unlocked));
}

TEST_F (BandCardTest, EditorScreenshotsShowTheFourCards)
{
    automate ("Crush Mix 1", 0.6f);
    automate ("Chorus Mix 2", 0.3f);
    automate ("Reverb Mix 3", 0.5f);
    automate ("Spread 4", 0.4f);
    tick();

    // Ticks before it draws, so parameters automated just before the call are in the picture.
    const auto shot = [this] (const juce::String& name)
    {
        tick();
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        testing_support::savePng (image, name);
        return image;
    };

    // In window coordinates: the dot sits 11 right of and 17 below its card's corner, so card 1
    // has it at (27, 331) and card 2 at (232, 331).
    const auto dot = [] (int band) { return juce::Point<int> (16 + 205 * band + 11, 314 + 17); };

    const auto all = shot ("editor-band-cards.png");
    for (int band = 0; band < 4; ++band)
        EXPECT_PIXEL (all, dot (band).x, dot (band).y, palette::bandColours[(size_t) band]);

    // What lies under card 1 where its band dot is, and inside its panel.
    const juce::Point<int> panel (16 + 60, 314 + 103);
    // Hidden just long enough to picture what lies behind it, and shown again before the solo is
    // set. No tick runs in between.
    card (0).setVisible (false);
    const auto backdrop = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    card (0).setVisible (true);
    const auto under = backdrop.getPixelAt (dot (0).x, dot (0).y);

    automate ("Band Solo 2", 1.0f);
    const auto soloed = shot ("editor-band-cards-solo-2.png");
    EXPECT_PIXEL (soloed, dot (1).x, dot (1).y, palette::bandColours[1]);
    // 45 percent of the way from the backdrop to the dot's own colour: a channel of 20 behind and
    // 220 in the dot gives 20 + 0.45 * 200 = 110.
    EXPECT_PIXEL (soloed, dot (0).x, dot (0).y, under.interpolatedWith (palette::bandColours[0], 0.45f));

    // A faded card is its own drawing at 0.45 over the content's backdrop, which shows through: the
    // window's pixel there is opaque, drawn anew, not left to what the window held before.
    EXPECT_EQ (soloed.getPixelAt (panel.x, panel.y).getAlpha(), 255);
    EXPECT_PIXEL (soloed, panel.x, panel.y, backdrop.getPixelAt (panel.x, panel.y).interpolatedWith (all.getPixelAt (panel.x, panel.y), 0.45f));
    // Card 3 is faded as well. Its backdrop was not captured, so this checks only that the dot got
    // darker.
    EXPECT_LT (soloed.getPixelAt (dot (2).x, dot (2).y).getBrightness(), all.getPixelAt (dot (2).x, dot (2).y).getBrightness());

    // A closer look at one card, with the reverb's second page shown.
    content().setShownBandEffect (2);
    // Pages are turned per card, so this affects card 2 alone, while the effect chosen above is
    // shown on all four.
    card (1).reverbRow.flipPage();
    testing_support::savePng (testing_support::snapshot (card (1), 3.0f), "band-card-2-x3.png");
}
