#include "editor/VorlithContent.h"

#include "core/PresetManager.h"

#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

using namespace vl::ui;

VorlithContent::VorlithContent (VorlithAudioProcessor& processor, std::function<void()> onOptions)
    : frequencyDisplay (processor, [this] (int band) { setSelectedBand (band); }),
      saturationCard (processor.parameters),
      filterCard (processor.parameters),
      monoCard (processor.parameters),
      crossoverTags (processor.parameters),
      processorRef (processor),
      parameters (processor.parameters),
      inputOutputLink (processor.parameters)
{
    setTitle ("Vorlith");
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    bypassButton.setClickingTogglesState (true);
    bypassButton.setColour (juce::TextButton::buttonColourId, palette::surface);
    bypassButton.setColour (juce::TextButton::buttonOnColourId, palette::bypass);
    bypassButton.setColour (juce::TextButton::textColourOffId, palette::text);
    bypassButton.setColour (juce::TextButton::textColourOnId, palette::background);
    bypassButton.setTitle ("Bypass");
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, "Bypass", bypassButton);
    addAndMakeVisible (bypassButton);

    optionsButton.setButtonText ("Options");
    optionsButton.setTitle ("Options");
    optionsButton.setColour (juce::TextButton::buttonColourId, palette::surface);
    optionsButton.onClick = std::move (onOptions);
    addAndMakeVisible (optionsButton);

    undoButton.setColour (juce::TextButton::buttonColourId, palette::surface);
    redoButton.setColour (juce::TextButton::buttonColourId, palette::surface);
    undoButton.setTitle ("Undo");
    redoButton.setTitle ("Redo");
    undoButton.setTooltip ("Undo (Ctrl+Z)");
    redoButton.setTooltip ("Redo (Ctrl+Y)");
    undoButton.onClick = [this] { processorRef.editHistory.undo(); };
    redoButton.onClick = [this] { processorRef.editHistory.redo(); };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    processorRef.editHistory.onChange = [this] { updateUndoRedoButtons(); };
    updateUndoRedoButtons();

    for (auto* button : { static_cast<juce::Button*> (&previousPresetButton), static_cast<juce::Button*> (&presetNameButton),
                          static_cast<juce::Button*> (&nextPresetButton) })
        button->setColour (juce::TextButton::buttonColourId, palette::surface);

    previousPresetButton.setTitle ("Previous preset");
    nextPresetButton.setTitle ("Next preset");
    presetNameButton.setTitle ("Presets");
    presetNameButton.setTooltip ("Load, save, or delete presets");
    previousPresetButton.onClick = [this]
    {
        processorRef.presetManager->stepPreset (-1);
        updatePresetLabel();
    };
    nextPresetButton.onClick = [this]
    {
        processorRef.presetManager->stepPreset (1);
        updatePresetLabel();
    };

    lockMenuButton.setTitle ("Preset locks");
    lockMenuButton.setTooltip ("Preset locks: what stays as it is when you change presets");
    lockMenuButton.lockCount = [this]
    {
        const auto locks = (juce::uint32) processorRef.presetLocks.load() & 0xffu;
        int count = 0;
        for (juce::uint32 bits = locks; bits != 0; bits &= bits - 1)
            ++count;
        return count;
    };

    addAndMakeVisible (lockMenuButton);
    addAndMakeVisible (previousPresetButton);
    addAndMakeVisible (presetNameButton);
    addAndMakeVisible (nextPresetButton);
    updatePresetLabel();

    addAndMakeVisible (frequencyDisplay);
    addAndMakeVisible (saturationCard);
    addAndMakeVisible (filterCard);

    for (size_t i = 0; i < bandCards.size(); ++i)
    {
        bandCards[i] = std::make_unique<CardSlot> ("Band " + juce::String ((int) i + 1));
        addAndMakeVisible (*bandCards[i]);
    }

    addAndMakeVisible (masterCard);
    addAndMakeVisible (monoCard);
    addChildComponent (crossoverTags);

    setShownBandEffect (processorRef.shownBandEffect);

    processorRef.inputPeaks.enabled = true;
    processorRef.outputPeaks.enabled = true;

    setSize (1040, 632);

    selectedBand = juce::jlimit (0, 3, processorRef.selectedBand);
    processorRef.selectedBand = selectedBand;
    frequencyDisplay.setSelectedBand (selectedBand);

    refresh();
}

VorlithContent::~VorlithContent()
{
    processorRef.editHistory.onChange = nullptr;
    processorRef.inputPeaks.enabled = false;
    processorRef.outputPeaks.enabled = false;
    bypassAttachment.reset();
}

//==============================================================================
void VorlithContent::paint (juce::Graphics& g)
{
    g.fillAll (palette::panel);

    g.setColour (palette::background);
    g.fillRect (topBarArea());
    g.setColour (palette::divider);
    g.fillRect (0, 51, 1040, 1);

    g.setColour (palette::textBright);
    g.setFont (sansFont (22.0f, FontWeight::semiBold));
    g.drawText ("Vorlith", juce::Rectangle<float> (16.0f, 0.0f, 120.0f, 52.0f), juce::Justification::centredLeft, false);

    drawMakerLogo (g, { 128.0f, 13.2f, 80.0f, 26.0f }, 12.0f, juce::Justification::centredLeft);

    drawCardShadow (g, displayPanelArea());
    for (auto* card : std::initializer_list<juce::Component*> { &saturationCard, &filterCard, &masterCard, &monoCard })
        drawCardShadow (g, card->getBounds().toFloat());
    for (int band = 0; band < 4; ++band)
        drawCardShadow (g, bandCardArea (band).toFloat());

    drawAccentCard (g, displayPanelArea(), palette::accent, 0.14f, 0.35f, 0.3f);

    g.setColour (palette::accent.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle ({ 21.5f, 65.5f, 801.0f, 231.0f }, 6.0f, 1.0f);
}

void VorlithContent::resized()
{
    optionsButton.setBounds (948, 10, 76, 32);
    bypassButton.setBounds (optionsButton.getX() - 92, 10, 84, 32);
    redoButton.setBounds (bypassButton.getX() - 38, 10, 30, 32);
    undoButton.setBounds (redoButton.getX() - 34, 10, 30, 32);
    lockMenuButton.setBounds (266, 11, 48, 30);
    previousPresetButton.setBounds (320, 11, 30, 30);
    presetNameButton.setBounds (356, 11, 372, 30);
    nextPresetButton.setBounds (734, 11, 30, 30);
    frequencyDisplay.setBounds (22, 66, 800, 230);
    saturationCard.setBounds (836, 60, 188, 172);
    filterCard.setBounds (836, 240, 188, 62);

    for (int band = 0; band < 4; ++band)
        if (bandCards[(size_t) band] != nullptr)
            bandCards[(size_t) band]->setBounds (bandCardArea (band));

    masterCard.setBounds (836, 314, 188, 258);
    monoCard.setBounds (836, 580, 188, 40);
    crossoverTags.setBounds (0, 298, 1040, 30);
    crossoverTags.layoutTags();
}

//==============================================================================
void VorlithContent::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (isInLogoZone (e.getPosition()) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void VorlithContent::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void VorlithContent::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || e.getPosition() != e.getMouseDownPosition())
        return;

    if (isInLogoZone (e.getPosition()) && onLogoClicked)
        onLogoClicked();
}

//==============================================================================
void VorlithContent::refresh()
{
    frequencyDisplay.updateFromProcessor();

    const int levelViewDb = processorRef.levelViewDb.load();
    if (levelViewDb != lastLevelViewDb)
        lastLevelViewDb = levelViewDb;

    const bool monoActive = monoCard.isActive();
    if (monoActive != frequencyDisplay.monoHighlight)
    {
        frequencyDisplay.monoHighlight = monoActive;
        frequencyDisplay.advanceFades();
    }

    const int changeCount = processorRef.presetManager->changeCount.load();
    if (changeCount != lastChangeCount)
    {
        lastChangeCount = changeCount;
        updatePresetLabel();
    }

    updateUndoRedoButtons();

    saturationCard.refresh();
    filterCard.refresh();
    // A tag's width follows its text as the frequency changes.
    crossoverTags.layoutTags();

    const int lockCount = lockMenuButton.lockCount ? lockMenuButton.lockCount() : 0;
    if (lockCount != lockMenuButton.shownLockCount)
    {
        lockMenuButton.shownLockCount = lockCount;
        lockMenuButton.repaint();
    }

    // Each peak is taken once, so none is lost between ticks or counted twice.
    inputLevels.second = processorRef.inputPeaks.takeRight();
    inputLevels.first = processorRef.inputPeaks.takeLeft();
    outputLevels.second = processorRef.outputPeaks.takeRight();
    outputLevels.first = processorRef.outputPeaks.takeLeft();

    const auto now = juce::Time::getMillisecondCounter();
    if (processorRef.outputClipped.exchange (false))
        lastClipTime = now;

    // Unsigned difference: right across the counter's wrap.
    const bool lit = (juce::uint32) (now - lastClipTime) < (juce::uint32) overHoldMs;
    if (lit != overLit)
    {
        overLit = lit;
        masterCard.repaint();
    }
}

void VorlithContent::setSelectedBand (int band)
{
    selectedBand = juce::jlimit (0, 3, band);
    processorRef.selectedBand = selectedBand;
    frequencyDisplay.setSelectedBand (selectedBand);
}

void VorlithContent::setShownBandEffect (int effectIndex)
{
    processorRef.shownBandEffect = juce::jlimit (0, 2, effectIndex);
}

void VorlithContent::updateUndoRedoButtons()
{
    undoButton.setEnabled (processorRef.editHistory.canUndo());
    redoButton.setEnabled (processorRef.editHistory.canRedo());
}

void VorlithContent::updatePresetLabel()
{
    presetNameButton.setButtonText (processorRef.presetManager->getCurrentPresetName());
}
