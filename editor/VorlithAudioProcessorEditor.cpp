#include "editor/VorlithAudioProcessorEditor.h"

#include "editor/EditorLayout.h"
#include "ui/look/Palette.h"

int editorLayout::heightForWidth (int width)
{
    return juce::roundToInt ((float) width * (float) designHeight / (float) designWidth);
}

using namespace editorLayout;

VorlithAudioProcessorEditor::VorlithAudioProcessorEditor (VorlithAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p)
{
    if (&getLookAndFeel() != &editorLookAndFeel)
        setLookAndFeel (&editorLookAndFeel);

    setWantsKeyboardFocus (true);

    content = std::make_unique<VorlithContent> (processorRef, [this] { showOptionsMenu(); });
    content->onLogoClicked = [this] { showAboutPanel(); };
    addAndMakeVisible (*content);

    processorRef.inputAnalyser.enabled.store (true, std::memory_order_relaxed);
    processorRef.outputAnalyser.enabled.store (true, std::memory_order_relaxed);

    // Read before the limits resize the window, which overwrites the remembered width.
    const int rememberedWidth = processorRef.editorWidth;

    setResizable (true, true);
    applyResizeLimits();
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    const int width = rememberedWidth < minimumWidth ? minimumWidth : std::min (getMaxEditorWidth(), rememberedWidth);
    setBounds (getX(), getY(), width, heightForWidth (width));

    updateTooltipWindow();
    startTimer (editorTimerMs);
}

VorlithAudioProcessorEditor::~VorlithAudioProcessorEditor()
{
    detachMenuBarKeys();
    stopTimer();

    processorRef.inputAnalyser.enabled.store (false, std::memory_order_relaxed);
    processorRef.outputAnalyser.enabled.store (false, std::memory_order_relaxed);

    aboutPanel.reset();
    content.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void VorlithAudioProcessorEditor::parentHierarchyChanged()
{
    detachMenuBarKeys();
}

void VorlithAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (vl::ui::palette::background);
}

void VorlithAudioProcessorEditor::resized()
{
    if (content == nullptr)
        return;

    const float scale = (float) getWidth() / (float) designWidth;
    content->setTransform (juce::AffineTransform::scale (scale));
    content->setBounds (0, 0, designWidth, designHeight);
    processorRef.editorWidth = getWidth();
}

bool VorlithAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCtrlDown())
        return false;

    const int code = key.getKeyCode();

    if (code == 'Z' || code == 'z')
    {
        if (mods.isShiftDown())
            processorRef.editHistory.redo();
        else
            processorRef.editHistory.undo();

        return true;
    }

    if (code == 'Y' || code == 'y')
    {
        processorRef.editHistory.redo();
        return true;
    }

    return false;
}

void VorlithAudioProcessorEditor::timerCallback()
{
    content->refresh();
    updateTooltipWindow();
}

void VorlithAudioProcessorEditor::updateTooltipWindow()
{
    const bool wanted = processorRef.levelViewPreferences != nullptr && processorRef.levelViewPreferences->showTooltips.load();

    if (wanted && tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);
    else if (! wanted && tooltipWindow != nullptr)
        tooltipWindow.reset();
}

//==============================================================================
int VorlithAudioProcessorEditor::getMaxEditorWidth() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();

    if (display == nullptr)
        return largestWidth;

    const int byWidth = display->userArea.getWidth() - screenMarginX;
    const int byHeight = (display->userArea.getHeight() - screenMarginY) * designWidth / designHeight;
    return juce::jlimit (minimumWidth, largestWidth, std::min (byWidth, byHeight));
}

void VorlithAudioProcessorEditor::applyResizeLimits()
{
    const int maxWidth = getMaxEditorWidth();
    setResizeLimits (minimumWidth, minimumHeight, maxWidth, heightForWidth (maxWidth));
}

void VorlithAudioProcessorEditor::setWindowScale (float scale)
{
    applyResizeLimits();

    const int scaled = juce::roundToInt (scale * (float) designWidth);
    const int width = scaled < minimumWidth ? minimumWidth : std::min (scaled, getMaxEditorWidth());
    setBounds (getX(), getY(), width, heightForWidth (width));
}

void VorlithAudioProcessorEditor::showOptionsMenu()
{
}

void VorlithAudioProcessorEditor::showAboutPanel()
{
}

void VorlithAudioProcessorEditor::detachMenuBarKeys()
{
    if (auto* target = menuBarKeysTarget.getComponent())
        target->removeKeyListener (&menuBarKeys);

    menuBarKeysTarget = nullptr;
}
