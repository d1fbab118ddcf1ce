/*
 * Drives the about panel inside a real editor and reads back where it lies, what it says and which
 * keys it takes. Most tests open an editor on the fixture's processor, show the panel, act through
 * the editor's window and close the editor again; the small-parent test puts a bare panel on a
 * bench instead. Dismissal is the part with an order to it: a click or key only asks for it, the
 * panel stays until the message loop runs, and the editor then drops it and takes the keyboard
 * back.
 */
#include "EditorFixture.h"

using testing_support::ControlBench;
using testing_support::EditorFixture;
using testing_support::PeerDriver;
using testing_support::pumpMessages;

namespace
{
    // Shares its name with the panel class, so inside these tests the class itself must be written
    // qorv::AboutPanel.
    struct AboutPanel : EditorFixture
    {
        /** Lets the message loop run until the editor's panel is gone, or a generous while. */
        static void pumpUntilClosed (VorlithAudioProcessorEditor& editor)
        {
            // Running out of time is not reported here, so a caller has to check for itself that
            // the panel has gone.
            testing_support::pumpUntil ([&editor] { return editor.getAboutPanel() == nullptr; });
        }
    };

    // The channels are small unsigned values that widen to int before the subtraction, so a
    // negative difference is kept and abs works. Alpha is not compared.
    bool closeTo (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** Whether any pixel of the area is within the tolerance of the colour. */
    bool areaHolds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        // Right and bottom are exclusive: an area of { 314, 160, 120, 36 } covers x from 314 to
        // 433 and y from 160 to 195. One matching pixel is enough, which suits smoothed text,
        // where few pixels carry the full colour.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (closeTo (image.getPixelAt (x, y), colour, tolerance))
                    return true;
        return false;
    }
}

// The expected numbers follow from a 1040 by 632 window and a 460 by 360 card: (1040 - 460) / 2 =
// 290 and (632 - 360) / 2 = 136.
TEST_F (AboutPanel, CoversTheWindowWithTheCardCentred)
{
    auto editor = openEditor();
    editor->showAboutPanel();
    auto* panel = editor->getAboutPanel();
    ASSERT_NE (panel, nullptr);

    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (panel->getCardBounds(), juce::Rectangle<int> (290, 136, 460, 360));
    // A higher child index is drawn later and hit first, so the panel has to sit above the content
    // to cover it and to catch its clicks.
    EXPECT_GT (editor->getIndexOfChildComponent (panel), editor->getIndexOfChildComponent (editor->getContent()));

    // The button at the inner bottom-right corner, the links left of it in the same row.
    EXPECT_EQ (panel->closeButton.getBounds(), juce::Rectangle<int> (638, 444, 88, 28));
    // The links' widths depend on the text, so the second link is checked relative to the first
    // one's right edge. Both are 20 high in a 28 high row, hence 444 + 4 = 448.
    const auto website = panel->websiteLink.getBounds();
    const auto email = panel->emailLink.getBounds();
    EXPECT_EQ (website.getX(), 314);
    EXPECT_EQ (website.getY(), 448);
    EXPECT_EQ (website.getHeight(), 20);
    EXPECT_EQ (email.getX(), website.getRight() + 16);
    EXPECT_EQ (email.getY(), 448);
    EXPECT_LE (email.getRight(), panel->closeButton.getX());

    // Opening again keeps the panel that is open.
    editor->showAboutPanel();
    // The same pointer shows that the second call neither replaced the panel nor stacked another
    // on it.
    EXPECT_EQ (editor->getAboutPanel(), panel);

    // The panel follows the window.
    editor->setWindowScale (0.75f);
    ASSERT_EQ (editor->getBounds().getWidth(), 780);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 780, 474));
    // The window shrinks to three quarters but the card keeps its size and is centred anew: (780 -
    // 460) / 2 = 160 and (474 - 360) / 2 = 57.
    EXPECT_EQ (panel->getCardBounds(), juce::Rectangle<int> (160, 57, 460, 360));
    closeEditor (editor);
}

TEST_F (AboutPanel, InASmallParentTheCardLeavesTwentyPixelsEachSide)
{
    // A parent smaller than the card plus its margins: the width becomes 300 - 2 * 20 = 260 and
    // the height 200 - 2 * 20 = 160.
    ControlBench bench (300, 200);
    auto& panel = bench.place (std::make_unique<qorv::AboutPanel> (qorv::AboutInfo {}, "VST3", qorv::AboutColours {}),
                               { 0, 0, 300, 200 });
    EXPECT_EQ (panel.getCardBounds(), juce::Rectangle<int> (20, 20, 260, 160));
    // The card's inner area starts 24 pixels in, at 44, and measures 260 - 48 = 212 by 160 - 48 =
    // 112. The button keeps its 88 by 28 in the bottom-right corner of that.
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (44 + 212 - 88, 44 + 112 - 28, 88, 28));

    bench.setSize (60, 50);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 60, 50));
    EXPECT_EQ (panel.getCardBounds(), juce::Rectangle<int> (20, 20, 20, 10));
    // A card 20 wide has no room inside two 24 pixel margins. The button must then end up empty,
    // not with a negative width.
    EXPECT_EQ (panel.closeButton.getWidth(), 0);
}

TEST_F (AboutPanel, VersionLineNamesTheFormatOfTheInstance)
{
    // The format is picked up by the processor's constructor, so it is set just before and put
    // back just after. Left in place, it would also mark processors created later.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    VorlithAudioProcessor vst3;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // The caller owns the editor. It is declared after the processor, so it is destroyed first
    // even when an assertion leaves the test early.
    std::unique_ptr<VorlithAudioProcessorEditor> editor (dynamic_cast<VorlithAudioProcessorEditor*> (vst3.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    editor->showAboutPanel();
    ASSERT_NE (editor->getAboutPanel(), nullptr);
    EXPECT_EQ (editor->getAboutPanel()->getVersionLine(), "Version 1.0.2  (VST3)");
    EXPECT_EQ (editor->getAboutPanel()->info.name, "Vorlith");
    EXPECT_EQ (editor->getAboutPanel()->info.description, "Multiband Distortion");
    // The processor has to forget its active editor before that editor is destroyed.
    vst3.editorBeingDeleted (editor.get());
    editor.reset();

    // The fixture's own processor was built without a format set, which gives the other wording of
    // the line.
    auto plain = openEditor();
    plain->showAboutPanel();
    EXPECT_EQ (plain->getAboutPanel()->getVersionLine(), "Version 1.0.2  (Undefined)");
    closeEditor (plain);
}

TEST_F (AboutPanel, OpensFromTheLogoAndTakesTheKeyboard)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    editor->grabKeyboardFocus();

    driver.click (driver.pointIn (*editor->getContent(), { 160, 25 }));
    auto* panel = editor->getAboutPanel();
    ASSERT_NE (panel, nullptr);
    // The panel itself must hold the focus, since its keys arrive there. The button and links
    // refuse it, so a click on one of them cannot take the keyboard away from the panel.
    EXPECT_TRUE (panel->hasKeyboardFocus (false));
    EXPECT_FALSE (panel->closeButton.getWantsKeyboardFocus());
    EXPECT_FALSE (panel->websiteLink.getWantsKeyboardFocus());
    EXPECT_FALSE (panel->emailLink.getWantsKeyboardFocus());
    closeEditor (editor);
}

TEST_F (AboutPanel, ClickEscapeReturnAndCloseDismissFromTheMessageLoop)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);

    // One way to dismiss the panel. The action is given the panel of the current round, because
    // each round opens a new one.
    struct Case
    {
        const char* name;
        std::function<void (qorv::AboutPanel&)> act;
    };

    // The card spans 290 to 750 by 136 to 496, so { 40, 40 } lies outside it and { 400, 330 }
    // inside, above the row of links. { 44, 14 } is the middle of the 88 by 28 button.
    const Case cases[] {
        { "click on the backdrop", [&] (qorv::AboutPanel& p) { driver.click (driver.pointIn (p, { 40, 40 })); } },
        { "click on the card", [&] (qorv::AboutPanel& p) { driver.click (driver.pointIn (p, { 400, 330 })); } },
        { "Escape", [&] (qorv::AboutPanel&) { EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::escapeKey))); } },
        { "Return", [&] (qorv::AboutPanel&) { EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::returnKey))); } },
        { "close", [&] (qorv::AboutPanel& p) { driver.click (driver.pointIn (p.closeButton, { 44, 14 })); } } };

    for (const auto& c : cases)
    {
        driver.pause();
        editor->showAboutPanel();
        auto* panel = editor->getAboutPanel();
        ASSERT_NE (panel, nullptr) << c.name;
        ASSERT_TRUE (panel->hasKeyboardFocus (false)) << c.name;

        c.act (*panel);
        // The panel is still on the call stack while it handles the event, so deleting it there
        // would leave its handler running in a destroyed object.
        EXPECT_EQ (editor->getAboutPanel(), panel) << c.name << ": removed inside its own handler";

        pumpUntilClosed (*editor);
        EXPECT_EQ (editor->getAboutPanel(), nullptr) << c.name;
        EXPECT_TRUE (editor->hasKeyboardFocus (false)) << c.name;
    }

    closeEditor (editor);
}

TEST_F (AboutPanel, OtherKeysAreConsumedAndCtrlKeysReachTheEditor)
{
    loadBasic();
    auto editor = openEditor();
    PeerDriver driver (*editor);
    edit ("Mix", 0.4f);
    // Read back after the edit, so the later comparisons use the value the parameter really holds.
    const float edited = plain ("Mix");

    editor->showAboutPanel();
    auto* panel = editor->getAboutPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->hasKeyboardFocus (false));

    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    // Escape and Return dismiss only without modifiers, and a plain z must not undo. Each key
    // still has to be reported as used, or it would travel on to the editor behind the panel.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::escapeKey, shift, 0), juce::KeyPress (juce::KeyPress::returnKey, alt, 0),
                             juce::KeyPress (juce::KeyPress::returnKey, shift, 0), juce::KeyPress ('a', 0, 'a'),
                             juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress (juce::KeyPress::tabKey),
                             juce::KeyPress ('z', 0, 'z') })
    {
        EXPECT_TRUE (driver.key (key)) << key.getTextDescription();
    }

    // A dismissal would come through the message loop, so the loop gets time to deliver one before
    // the panel is checked.
    pumpMessages (50);
    EXPECT_EQ (editor->getAboutPanel(), panel);
    EXPECT_FLOAT_EQ (plain ("Mix"), edited);

    // Ctrl+Z and Ctrl+Escape pass the panel; the editor undoes.
    EXPECT_TRUE (driver.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_NE (plain ("Mix"), edited);
    // Asked of the panel directly, since through the window a true answer could also come from the
    // editor.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    pumpMessages (50);
    EXPECT_EQ (editor->getAboutPanel(), panel);
    closeEditor (editor);
}

TEST_F (AboutPanel, ADismissalPostedBeforeTheEditorClosesFindsNothing)
{
    auto editor = openEditor();
    PeerDriver driver (*editor);
    editor->showAboutPanel();
    auto* panel = editor->getAboutPanel();
    ASSERT_NE (panel, nullptr);

    int dismissals = 0;
    // Counts the calls and still runs the editor's own handler, so the wrapping does not change
    // what a dismissal does.
    panel->onDismiss = [&dismissals, original = panel->onDismiss]
    {
        ++dismissals;
        original();
    };

    EXPECT_TRUE (driver.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    // A second request beside the one from Escape. Both are pending when the editor closes and
    // takes the panel with it, so from there on the test may read the counter but not the panel.
    panel->dismiss();
    closeEditor (editor);
    pumpMessages (100);
    EXPECT_EQ (dismissals, 0);
}

TEST_F (AboutPanel, RendersTheCardOverTheDimmedWindow)
{
    auto editor = openEditor();
    editor->showAboutPanel();
    auto* panel = editor->getAboutPanel();
    ASSERT_NE (panel, nullptr);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    testing_support::savePng (image, "about-panel.png");

    using namespace vl::ui;
    // Black at 0x59 of 255, about 35 percent, which leaves some 65 percent of the colour behind.
    // The check below allows one step per channel for rounding.
    const auto dim = [] (juce::Colour c) { return c.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x59)); };

    // The top bar behind the backdrop, darkened.
    EXPECT_TRUE (closeTo (image.getPixelAt (774, 30), dim (palette::background), 1)) << image.getPixelAt (774, 30).toString();

    // The card face, inside its left margin and below the credits.
    EXPECT_EQ (image.getPixelAt (300, 300), juce::Colour (0xff1a2029));
    EXPECT_EQ (image.getPixelAt (500, 420), juce::Colour (0xff1a2029));

    // Its edge, and the two divider lines 12 pixels below the three text rows.
    EXPECT_EQ (image.getPixelAt (290, 300), juce::Colour (0xff0b0e12));
    EXPECT_EQ (image.getPixelAt (400, 248), juce::Colour (0xff0b0e12));
    EXPECT_EQ (image.getPixelAt (400, 249), palette::grid);

    // The name in bright text, the logo at the card's top right, the links in the accent colour.
    EXPECT_TRUE (areaHolds (image, { 314, 160, 120, 36 }, palette::textBright, 8));
    EXPECT_TRUE (areaHolds (image, { 596, 164, 130, 50 }, palette::logoFirst, 8));
    // The logo's colour must be missing from the name's side, so the match above cannot come from
    // something drawn across the whole row.
    EXPECT_FALSE (areaHolds (image, { 314, 160, 250, 36 }, palette::logoFirst, 4));
    EXPECT_TRUE (areaHolds (image, panel->websiteLink.getBounds(), palette::accent, 8));

    // The close button's face on the card.
    EXPECT_EQ (image.getPixelAt (642, 450), palette::surface);
    closeEditor (editor);
}
