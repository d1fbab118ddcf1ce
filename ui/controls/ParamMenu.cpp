/*
 * A choice travels in a circle: the menu result writes the parameter, the attachment hands the new
 * value back, and refresh turns it into the button text, so the button shows what the parameter
 * holds and not what was clicked. createMenu stores the items it lists, and handleMenuResult looks
 * the chosen id up in that stored list, so it depends on createMenu having run first.
 */
#include "ui/controls/ParamMenu.h"

#include "ui/controls/ParameterGesture.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
ParamMenu::ParamMenu (juce::RangedAudioParameter& parameterToEdit, std::function<std::vector<Item>()> itemsProvider,
                      std::function<juce::String (float)> textForValue, juce::Colour accent,
                      juce::String name, juce::String menuHeader)
    : juce::Button (name),
      items (std::move (itemsProvider)),
      valueToText (std::move (textForValue)),
      colour (accent),
      header (std::move (menuHeader)),
      parameter (parameterToEdit),
      attachment (parameterToEdit, [this] (float plainValue)
                  {
                      // The attachment delivers the plain, unnormalised value on the message
                      // thread, so it can be compared directly with the items' values.
                      value = plainValue;
                      refresh();
                  })
{
    setTitle (name);
    setWantsKeyboardFocus (false);
    setTriggeredOnMouseDown (true);
    // Runs the callback above to fill in value and text. It follows setTitle because refresh
    // builds the description from the title.
    attachment.sendInitialUpdate();
}

void ParamMenu::refresh()
{
    const auto newText = valueToText ? valueToText (value) : juce::String();

    if (newText != getButtonText())
        setButtonText (newText); // repaints

    setDescription (getTitle() + ": " + newText);
}

juce::PopupMenu ParamMenu::createMenu()
{
    // The provider is asked at each opening, so the list can differ from the last one. Keeping
    // this copy ties the ids to what the user saw.
    shownItems = items ? items() : std::vector<Item>();

    juce::PopupMenu menu;
    if (header.isNotEmpty())
        menu.addSectionHeader (header);

    const int current = juce::roundToInt (value);
    // Ids start at 1 because a popup menu reports 0 when dismissed. Both values are rounded before
    // the tick is set, so 2.9999 still ticks the item for 3; items that round to the same whole
    // number are ticked together.
    for (size_t i = 0; i < shownItems.size(); ++i)
        menu.addItem ((int) i + 1, shownItems[i].text, true, juce::roundToInt (shownItems[i].value) == current);

    return menu;
}

void ParamMenu::handleMenuResult (int itemId)
{
    // Covers the 0 of a dismissed menu as well as ids beyond the list.
    if (itemId < 1 || itemId > (int) shownItems.size())
        return;

    // Straight on the parameter rather than through the attachment, which would skip the write
    // when the chosen item is already the current value: every choice is one gesture for the host.
    writeAsOneGesture (parameter, shownItems[(size_t) itemId - 1].value);
}

void ParamMenu::clicked()
{
    // The button may be deleted while its menu is open; the SafePointer then turns null and the
    // result is dropped.
    openMenu.show (createMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                   [button = juce::Component::SafePointer<ParamMenu> (this)] (int result)
                   {
                       if (button != nullptr)
                           button->handleMenuResult (result);
                   });
}

void ParamMenu::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Dims only the text of a disabled button; fill, outline and chevron keep their strength.
    const float e = isEnabled() ? 1.0f : 0.5f;
    const float w = (float) std::max (getWidth() - 1, 0);
    const float h = (float) std::max (getHeight() - 1, 0);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    g.setColour (palette::controlFill);
    g.fillRoundedRectangle (body, 5.0f);

    g.setColour (highlighted || down ? colour.withAlpha ((juce::uint8) 0xcc) : palette::controlOutline);
    g.drawRoundedRectangle (body, 5.0f, 1.0f);

    if (down)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        g.fillRoundedRectangle (body, 5.0f);
    }

    // The chevron depends on the size only, so it is rebuilt when that changes. At 100 pixels wide
    // its centre is 91.5 and it spans 88.5 to 94.5.
    if (chevronBounds != getLocalBounds() || chevron.isEmpty())
    {
        const float cx = w + 0.5f - 8.0f;
        const float cy = h / 2.0f + 0.5f;
        chevron.clear();
        chevron.addTriangle (cx - 3.0f, cy - 1.5f, cx + 3.0f, cy - 1.5f, cx, cy + 2.0f);
        chevronBounds = getLocalBounds();
    }

    g.setColour (colour.withAlpha ((juce::uint8) (highlighted ? 255 : 191)));
    g.fillPath (chevron);

    g.setColour (palette::controlText.withMultipliedAlpha (e));
    g.setFont (sansFont (12.0f, FontWeight::medium));
    // The text starts at 6 and stops 14 pixels before the right edge, clear of the chevron: at 100
    // wide it ends at 86. Long text is squeezed to 85 % of its width at most before it is
    // shortened.
    g.drawFittedText (getButtonText(), { 6, 0, std::max (std::max (getWidth() - 6, 0) - 14, 0), getHeight() },
                      juce::Justification::centredLeft, 1, 0.85f);
}
}
