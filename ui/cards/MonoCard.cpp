/*
 * Lays out two numeric fields, each bound to its own frequency parameter, beside a two-line
 * header, and reports whether the card is in use. The card keeps no copy of either value, and
 * isActive works out its answer at each call from the pointer and from the fields' drag and edit
 * states.
 */
#include "ui/cards/MonoCard.h"

#include "ui/cards/CardParameters.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"

namespace vl::ui
{
MonoCard::MonoCard (juce::AudioProcessorValueTreeState& parameterTree)
    : sourceField (cardParameter (parameterTree, "Source Mono Below"), monoBelowFormat (true), "SRC", palette::textMuted,
                   "Source mono below, Hz (0 = off)", true),
      spreadMonoField (cardParameter (parameterTree, "Mono Below"), monoBelowFormat (false), "SPR", palette::textMuted,
                       "Spread mono below, Hz", true)
{
    setTitle ("Mono below");
    setFocusContainerType (FocusContainerType::focusContainer);

    sourceField.setTooltip ("Source mono below: folds the original signal to mono under this frequency (0 = off).");
    spreadMonoField.setTooltip ("Spread mono below: the spreader leaves everything under this frequency mono.");

    addAndMakeVisible (sourceField);
    addAndMakeVisible (spreadMonoField);
}

bool MonoCard::isActive() const
{
    // The pointer as the window's events report it (not the live system pointer), so a drag that
    // began here still counts while it is outside.
    return isMouseOverOrDragging (true)
        || sourceField.isDragging() || spreadMonoField.isDragging()
        || sourceField.isEditing() || spreadMonoField.isEditing();
}

void MonoCard::paint (juce::Graphics& g)
{
    const float h = (float) getHeight();

    drawCardPanel (g, getLocalBounds().toFloat());
    drawCardHeader (g, "MONO", { 10.0f, 4.0f, 44.0f, h / 2.0f - 4.0f }, palette::textBright);
    drawCardHeader (g, "BASS", { 10.0f, h / 2.0f, 44.0f, h / 2.0f - 4.0f }, palette::textBright);
}

void MonoCard::resized()
{
    const int w = getWidth(), h = getHeight();
    // The 64 px taken off are the 52 before the first field, the 8 after the second and a gap of 4
    // between them: at w = 264 each field is 100 wide, from 52 to 152 and from 156 to 256. With an
    // odd width the spare pixel goes into the gap.
    const int fieldWidth = (w - 64) / 2;
    const int y = (h - 20) / 2;

    sourceField.setBounds (52, y, fieldWidth, 20);
    spreadMonoField.setBounds (w - fieldWidth - 8, y, fieldWidth, 20);
}
}
