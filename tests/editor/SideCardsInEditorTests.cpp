// The saturation, filter and mono cards inside the editor: their places, the content's tick that
// refreshes them, and what the whole window shows.

#include "EditorFixture.h"

using namespace testing_support;
namespace palette = vl::ui::palette;

namespace
{
    /** The brightest pixel of an area. */
    float brightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Starting from zero makes an empty area count as black. Brightness is the largest of the
        // three colour channels, so a single strongly lit pixel of a glyph is enough to raise the
        // result.
        float brightest = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    }

    struct SideCardsInEditor : EditorFixture
    {
        // The driver is passed in because each test builds its own once the editor is open; the
        // fixture has none to share.
        juce::Point<float> centreOf (PeerDriver& driver, juce::Component& c)
        {
            return driver.pointIn (c, c.getLocalBounds().toFloat().getCentre());
        }
    };
}

TEST_F (SideCardsInEditor, CardsSitInTheirPlaces)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();

    // Bounds are relative to the parent, which the loop below confirms is the content itself. The
    // cards share x 836 and width 188, and the filter card starts 8 pixels under the saturation
    // card: 60 + 172 = 232, then 240.
    EXPECT_EQ (content.saturationCard.getBounds(), juce::Rectangle<int> (836, 60, 188, 172));
    EXPECT_EQ (content.filterCard.getBounds(), juce::Rectangle<int> (836, 240, 188, 62));
    EXPECT_EQ (content.monoCard.getBounds(), juce::Rectangle<int> (836, 580, 188, 40));

    for (auto* card : std::initializer_list<juce::Component*> { &content.saturationCard, &content.filterCard, &content.monoCard })
    {
        EXPECT_TRUE (card->isVisible());
        EXPECT_EQ (card->getParentComponent(), &content);
    }
    closeEditor (editor);
}

TEST_F (SideCardsInEditor, TheCompensationToggleWidensOnTheNextTick)
{
    // Soft is chosen before the editor opens, since the compensation toggle is visible for that
    // curve alone.
    edit ("Distortion Type", 2.0f);
    edit ("Soft Compensation", 0.0f);
    auto editor = openEditor();
    auto& card = editor->getContent()->saturationCard;
    PeerDriver driver (*editor);

    ASSERT_TRUE (card.compensationToggle.isShowing());
    EXPECT_EQ (card.compensationToggle.getWidth(), 42);

    driver.click (centreOf (driver, card.compensationToggle));
    EXPECT_EQ (text ("Soft Compensation"), "On");
    // The click has already changed the parameter, but the width is still the old one: the layout
    // follows on the content's refresh, not in the click.
    EXPECT_EQ (card.compensationToggle.getWidth(), 42);

    editor->getContent()->refresh();
    EXPECT_EQ (card.compensationToggle.getWidth(), 66);
    // The toggle is held 4 pixels inside the lower right corner of the transfer view, so the 24
    // extra pixels for the readout extend it to the left.
    EXPECT_EQ (card.compensationToggle.getRight(), card.transferView.getRight() - 4);
    EXPECT_EQ (card.compensationToggle.getBottom(), card.transferView.getBottom() - 4);
    EXPECT_FALSE (card.compensationToggle.valueText.isEmpty());

    driver.pause();
    // The centre is worked out again here because widening moved it: with the right edge fixed, it
    // went from 21 to 33 pixels left of that edge.
    driver.click (centreOf (driver, card.compensationToggle));
    editor->getContent()->refresh();
    EXPECT_EQ (card.compensationToggle.getWidth(), 42);
    EXPECT_EQ (card.compensationToggle.getRight(), card.transferView.getRight() - 4);
    closeEditor (editor);
}

TEST_F (SideCardsInEditor, TheSlopeSwitchDimsOnTheTickAfterItsFilterGoesOff)
{
    // The filter is on and its slope at the steeper setting before opening, so the switch starts
    // undimmed and has a value that could be lost.
    edit ("Tight HP On", 1.0f);
    edit ("Tight HP Slope", 1.0f);
    auto editor = openEditor();
    auto& content = *editor->getContent();
    auto& card = content.filterCard;
    PeerDriver driver (*editor);
    EXPECT_FALSE (card.tightHpSlopeToggle.dimmed);

    driver.click (centreOf (driver, card.tightHpToggle));
    EXPECT_EQ (text ("Tight HP On"), "Off");
    // Not dimmed yet, though the parameter already reads Off; only the tick carries the state of
    // one control over to the other.
    EXPECT_FALSE (card.tightHpSlopeToggle.dimmed);

    content.refresh();
    EXPECT_TRUE (card.tightHpSlopeToggle.dimmed);
    // Dimming is for show only: the stored slope survives its filter being switched off.
    EXPECT_EQ (text ("Tight HP Slope"), "48 dB/oct");
    closeEditor (editor);
}

TEST_F (SideCardsInEditor, TheWindowShowsTheSideCards)
{
    loadBasic();
    edit ("Distortion Type", 2.0f);
    edit ("Distortion Shape", 3.0f);
    edit ("Soft Compensation", 1.0f);
    edit ("Filter Type", 1.0f);
    edit ("Filter Order", 4.0f);
    edit ("Tight HP On", 1.0f);
    edit ("Source Mono Below", 120.0f);

    auto editor = openEditor();
    // Brings the cards up to date with the parameters before the picture is taken.
    editor->getContent()->refresh();
    const auto image = snapshot (*editor);
    savePng (image, "editor-side-cards.png");
    // The area runs from (820, 52) to (1040, 632), which takes in all three cards with a margin,
    // and is rendered at three times the size.
    savePng (editor->createComponentSnapshot ({ 820, 52, 220, 580 }, true, 3.0f), "editor-side-cards-zoom.png");

    const auto at = [&image] (int x, int y) { return image.getPixelAt (x, y); };

    // Saturation: the lit "Soft" pill, the transfer view's well, and the header in the card's pink.
    EXPECT_EQ (at (969, 98), palette::saturation);
    EXPECT_EQ (at (854, 157), palette::controlFill);
    // Looks for the largest excess of red over green in the header area. Grey or white text gives
    // about zero, and searching an area avoids relying on one pixel of a smoothed glyph.
    int pinkest = 0;
    for (int y = 70; y < 82; ++y)
        for (int x = 846; x < 900; ++x)
            pinkest = std::max (pinkest, (int) at (x, y).getRed() - (int) at (x, y).getGreen());
    EXPECT_GT (pinkest, 80);

    // The curve crosses the view's axes at their crossing, (900, 182), in the card's pink.
    EXPECT_EQ (at (899, 182), palette::saturation);
    // These two points lie on the axes a few pixels from the crossing, where the curve has already
    // left them, so the axis colour shows.
    EXPECT_EQ (at (895, 182), juce::Colour (0xff2a2f37));
    EXPECT_EQ (at (900, 175), juce::Colour (0xff2a2f37));

    // Filter: the lit HP pill, the slope menu's well.
    EXPECT_EQ (at (902, 276), palette::accent);
    EXPECT_EQ (at (930, 250), palette::controlFill);

    // Mono: the source field's well, the panel between the fields, the bright MONO over BASS.
    EXPECT_EQ (at (919, 593), palette::controlFill);
    const auto between = at (952, 600);
    // A range of dark reds, 27 to 38, is accepted instead of one exact colour. A field's well or
    // bright text reaching into the gap would have to stay within it to go unnoticed.
    EXPECT_GE (between.getRed(), 0x1b);
    EXPECT_LE (between.getRed(), 0x26);
    // Two areas of 16 pixels, one above the other, so each line of the label has to be bright by
    // itself.
    EXPECT_GT (brightness (image, { 846, 584, 40, 16 }), 0.8f);
    EXPECT_GT (brightness (image, { 846, 600, 40, 16 }), 0.8f);

    closeEditor (editor);
}

TEST_F (SideCardsInEditor, TheMonoCardInUseMarksTheDisplayOnTheNextTick)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();
    auto& display = content.frequencyDisplay;
    PeerDriver driver (*editor);

    const auto away = driver.pointIn (content, { 500.0f, 30.0f });
    // Puts the pointer at a known place outside the mono card first, so the unmarked state does
    // not depend on where it was before.
    driver.move (away);
    content.refresh();
    EXPECT_FALSE (display.monoHighlight);

    driver.move (driver.pointIn (content.monoCard, { 20.0f, 20.0f }));
    // Moving onto the card changes nothing by itself; the display learns of it when the content
    // refreshes.
    EXPECT_FALSE (display.monoHighlight);
    content.refresh();
    EXPECT_TRUE (display.monoHighlight);

    driver.move (away);
    content.refresh();
    EXPECT_FALSE (display.monoHighlight);

    // Typing into a field keeps the mark while the pointer is elsewhere.
    driver.click (centreOf (driver, content.monoCard.sourceField));
    ASSERT_TRUE (content.monoCard.sourceField.isEditing());
    // With the pointer gone again, the open text field is the one thing left that can hold the
    // mark.
    driver.move (away);
    content.refresh();
    EXPECT_TRUE (display.monoHighlight);

    driver.key (juce::KeyPress (juce::KeyPress::escapeKey));
    // The field has to have closed before the refresh, or the tick would still find it in use and
    // keep the mark.
    pumpUntil ([&] { return ! content.monoCard.sourceField.isEditing(); });    // Escape is a posted message
    content.refresh();
    EXPECT_FALSE (display.monoHighlight);
    closeEditor (editor);
}

TEST_F (SideCardsInEditor, TheTightLockButtonFlipsTheTightLockAndTheCardOutlinesTheRow)
{
    // Clears all locks first, so the mask and the count below come from this one click.
    processor.setPresetLocks (0);
    auto editor = openEditor();
    auto& content = *editor->getContent();
    auto& card = content.filterCard;
    PeerDriver driver (*editor);

    // The baseline for the outline check, taken before the click so that the two pictures can be
    // compared point by point.
    const auto unlocked = snapshot (*editor);
    driver.click (centreOf (driver, card.lockButton));
    // The Tight lock is bit 7 of the mask, so the value is 128 with all other bits clear.
    EXPECT_EQ (processor.presetLocks.load(), 1 << 7);
    // The title names what the next click will do, so it reads Unlock while the lock is set. The
    // card's button and the lock menu's count are both right straight after the click, with no
    // refresh in between.
    EXPECT_EQ (card.lockButton.getTitle(), "Unlock Tight");
    EXPECT_EQ (content.lockMenuButton.shownLockCount, 1);

    // The amber outline around the tight row, from the HP switch to the LP slope.
    const auto locked = snapshot (*editor);
    // Red minus blue measures how amber a pixel is: neutral greys give zero, and an amber line
    // drawn over them raises it.
    const auto amber = [] (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue(); };
    for (const auto& p : { juce::Point<int> (930, 270), juce::Point<int> (930, 271), juce::Point<int> (887, 284), juce::Point<int> (888, 284) })
    {
        SCOPED_TRACE (p.toString());
        EXPECT_GE (amber (locked.getPixelAt (p.x, p.y)), amber (unlocked.getPixelAt (p.x, p.y)));
    }
    // Takes the stronger of two neighbouring pixels on the upper edge, so the line may fall on
    // either one. A rise of more than 20 is required, which a slight change of shade would not
    // reach.
    EXPECT_GT (std::max (amber (locked.getPixelAt (930, 270)), amber (locked.getPixelAt (930, 271))),
               std::max (amber (unlocked.getPixelAt (930, 270)), amber (unlocked.getPixelAt (930, 271))) + 20);
    savePng (editor->createComponentSnapshot (card.getBounds(), true, 4.0f), "editor-filter-card-locked.png");

    driver.pause();
    driver.click (centreOf (driver, card.lockButton));
    EXPECT_EQ (processor.presetLocks.load(), 0);
    EXPECT_EQ (card.lockButton.getTitle(), "Lock Tight");

    // A lock set elsewhere (the lock menu, a preset) shows on the next tick.
    processor.setPresetLocks (0xff);
    // Unlike a click on the button, a change made directly in the processor leaves the title as it
    // was until the content refreshes.
    EXPECT_EQ (card.lockButton.getTitle(), "Lock Tight");
    content.refresh();
    EXPECT_EQ (card.lockButton.getTitle(), "Unlock Tight");
    // 0xff has eight bits set, one for each lock counted.
    EXPECT_EQ (content.lockMenuButton.shownLockCount, 8);
    closeEditor (editor);
}

TEST_F (SideCardsInEditor, ControlsWithoutTooltipsOfTheirOwnTakeTheHelpTexts)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();
    auto& saturation = content.saturationCard;

    // On a bare card this knob has no tooltip, so the text seen here was supplied by the editor.
    EXPECT_EQ (saturation.thresholdKnob.getTooltip(), "Threshold: where Hard clips. Lower clips earlier and harder");
    EXPECT_EQ (saturation.shapeField.getTooltip(), "Shape: how hard the Soft curve bends; higher saturates more");
    EXPECT_EQ (saturation.inputKnob.getTooltip(),
               "Saturation Input (Sat 3 to 6): drives every band harder into the curve, level-matched like Drive");
    // Each row counts its pills from zero, so the first cubic pill is Sat 3 while index 1 of the
    // other row is Hard.
    EXPECT_TRUE (saturation.cubicButtons.pills[0]->getTooltip().startsWith ("Sat 3: a cubic curve"));
    EXPECT_EQ (saturation.typeButtons.pills[1]->getTooltip(), "Hard: clips each band flat at the Threshold. Bright and aggressive");

    // Their own stay.
    EXPECT_TRUE (saturation.compensationToggle.getTooltip().startsWith ("Level compensation for Soft"));
    EXPECT_TRUE (saturation.inputField.getTooltip().startsWith ("Saturation input (Sat 3 to 6), dB"));
    EXPECT_TRUE (content.filterCard.slopeMenu.getTooltip().startsWith ("Crossover slope"));
    EXPECT_TRUE (content.monoCard.sourceField.getTooltip().startsWith ("Source mono below"));
    closeEditor (editor);
}
