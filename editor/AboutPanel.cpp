/*
 * Lays out, paints and closes an overlay that covers its parent and shows product details on a
 * centred card. The constructor fills the links from info and wires the buttons; resized computes
 * card, from which paint later derives its text rows, so both must agree on the 24 px margin. A
 * click on the panel, a closing key and the close button all end in dismiss, which posts a message
 * that calls onDismiss. The panel does not remove itself; that is left to the callback.
 */
#include "editor/AboutPanel.h"

#include "editor/FileBrowserLauncher.h"
#include "ui/look/Drawing.h"

#include <cmath>

namespace qorv
{
namespace
{
    // Fonts of the framework's default sans-serif family: the look-and-feel resolves them to the
    // embedded faces.
    juce::Font defaultSans (float height, int style = juce::Font::plain)
    {
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, style);
    }
}

AboutPanel::AboutPanel (AboutInfo aboutInfo, juce::String wrapper, AboutColours aboutColours)
    : info (std::move (aboutInfo)),
      colours (aboutColours),
      wrapperName (std::move (wrapper))
{
    // The panel takes the keyboard focus and its children refuse it, so that a click on one of
    // them does not cut keyPressed off from Escape and Return.
    setWantsKeyboardFocus (true);

    closeButton.setWantsKeyboardFocus (false);
    closeButton.setMouseClickGrabsKeyboardFocus (false);
    closeButton.onClick = [this] { dismiss(); };
    addAndMakeVisible (closeButton);

    // Reads from the member info, because the parameter aboutInfo has already been moved from.
    websiteLink.setButtonText (info.websiteText);
    // The handler owns a copy of the address and does not refer to the panel.
    websiteLink.onClick = [address = juce::URL (info.websiteUrl)] { openAddress (address); };
    emailLink.setButtonText (info.email);
    emailLink.onClick = [address = juce::URL ("mailto:" + info.email)] { openAddress (address); };

    for (auto* link : { &websiteLink, &emailLink })
    {
        // The false keeps the font at its own height instead of fitting it to the button, so the
        // widths measured in resized match what is drawn.
        link->setFont (linkFont(), false, juce::Justification::centredLeft);
        link->setColour (juce::HyperlinkButton::textColourId, colours.accent);
        link->setWantsKeyboardFocus (false);
        link->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*link);
    }
}

AboutPanel::~AboutPanel() = default;

juce::Font AboutPanel::linkFont()
{
    return defaultSans (13.0f);
}

juce::String AboutPanel::getVersionLine() const
{
    return "Version " + info.version + "  (" + wrapperName + ")";
}

void AboutPanel::dismiss()
{
    // Never deleted inside its own event handler: the owner hears of it from the message loop,
    // and only while the panel still exists.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<AboutPanel> (this)]
    {
        // Two quick clicks post two messages. If the first one leads to the panel's deletion, the
        // second finds a null pointer here and does nothing.
        if (safeThis == nullptr)
            return;

        // A copy: the owner deletes the panel, and with it onDismiss, from inside the call.
        auto callback = safeThis->onDismiss;
        if (callback)
            callback();
    });
}

//==============================================================================
void AboutPanel::mouseUp (const juce::MouseEvent&)
{
    // Reached for the backdrop and the card alike. Clicks on the links and the button go to those
    // children and do not arrive here.
    dismiss();
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Shortcuts such as undo belong to the editor.
    if (mods.isCtrlDown())
        return false;

    // Shift or Alt with Escape or Return does not close the panel, but the key is still consumed
    // below.
    const bool plain = ! (mods.isShiftDown() || mods.isAltDown());

    if (plain && (key.isKeyCode (juce::KeyPress::escapeKey) || key.isKeyCode (juce::KeyPress::returnKey)))
        dismiss();

    // Consumes all remaining keys, so typing does not reach the components behind the overlay.
    return true;
}

void AboutPanel::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
}

void AboutPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // Leaves 20 px on each side up to a card of 460 x 360. A 600 x 400 parent gives the full card
    // at (70, 20); a 300 x 200 parent gives 260 x 160; a parent under 40 px gives 0 and not a
    // negative size.
    const int cw = juce::jmax (0, juce::jmin (w - 40, 460));
    const int ch = juce::jmax (0, juce::jmin (h - 40, 360));
    card = { w / 2 - cw / 2, h / 2 - ch / 2, cw, ch };

    const int x0 = card.getX() + 24;
    const int y0 = card.getY() + 24;
    const int iw = juce::jmax (cw - 48, 0);
    const int ih = juce::jmax (ch - 48, 0);

    const int rowHeight = juce::jmin (ih, 28);
    const int rowY = y0 + ih - rowHeight;

    const int buttonWidth = juce::jmin (iw, 88);
    closeButton.setBounds (x0 + iw - buttonWidth, rowY, buttonWidth, rowHeight);

    // The links share the row left of the button; one that does not fit is centred on what is left.
    int x = x0;
    int remaining = iw - buttonWidth;
    const auto font = linkFont();

    for (auto* link : { &websiteLink, &emailLink })
    {
        // Rounded up with 4 px to spare around the measured text.
        const int c = (int) std::ceil (font.getStringWidthFloat (link->getButtonText())) + 4;
        const int used = juce::jmin (c, remaining);
        // With 108 px left, a 150 px link uses all 108 and starts (108 - 150) / 2 = -21 px from x,
        // so its middle stays visible.
        link->setBounds (x + (used - c) / 2, rowY + (rowHeight - 20) / 2, c, 20);
        x += used;
        remaining -= used;

        const int gap = juce::jmin (remaining, 16);
        x += gap;
        remaining -= gap;
    }
}

void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x59));

    const auto cardArea = card.toFloat();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    // The shadow is painted before the card, which covers all but 1 px at the sides and 4 px at
    // the bottom.
    g.fillRoundedRectangle (cardArea.getX() - 1.0f, cardArea.getY() + 2.0f, cardArea.getWidth() + 2.0f, cardArea.getHeight() + 2.0f, 7.0f);

    g.setColour (colours.card);
    g.fillRoundedRectangle (cardArea, 6.0f);
    g.setColour (colours.edge);
    // The half-pixel inset puts the 1 px line on whole pixels inside the card.
    g.drawRoundedRectangle (cardArea.getX() + 0.5f, cardArea.getY() + 0.5f,
                            juce::jmax (cardArea.getWidth() - 1.0f, 0.0f), juce::jmax (cardArea.getHeight() - 1.0f, 0.0f),
                            6.0f, 1.0f);

    // Rows down the inner area; each takes what is left when the card is short.
    auto rows = card.reduced (24);
    const auto textRow = [&] (const juce::String& text, const juce::Font& font, juce::Colour colour, int height)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, rows.removeFromTop (height), juce::Justification::centredLeft, true);
    };

    textRow (info.name, defaultSans (30.0f, juce::Font::bold), colours.text, 36);
    textRow (info.description, defaultSans (14.0f), colours.muted, 20);
    textRow (getVersionLine(), defaultSans (14.0f), colours.muted, 20);

    // Ends 154 - 130 = 24 px from the card's right edge, level with the inner margin. It takes no
    // space from rows.
    vl::ui::drawMakerLogo (g, { cardArea.getRight() - 154.0f, cardArea.getY() + 28.0f, 130.0f, 50.0f },
                           20.0f, juce::Justification::centredRight);

    rows.removeFromTop (12);
    g.setColour (colours.edge);
    g.fillRect (rows.removeFromTop (1));
    g.setColour (colours.line);
    g.fillRect (rows.removeFromTop (1));
    rows.removeFromTop (14);

    const auto creditFont = defaultSans (13.0f);

    // The rows above use 104 px. In a full card, 312 - 104 - 28 = 180 px remain above the button
    // row, enough for ten lines of 18 px. An empty text makes an 8 px gap.
    for (const auto& credit : info.credits)
    {
        if (credit.text.isEmpty())
            rows.removeFromTop (8);
        else
            textRow (credit.text, creditFont, credit.dim ? colours.muted : colours.text, 18);
    }
}
}
