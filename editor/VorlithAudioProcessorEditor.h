#pragma once

#include "core/VorlithAudioProcessor.h"
#include "editor/MenuBarKeys.h"
#include "editor/VorlithContent.h"
#include "ui/look/VorlithLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in window: owns the content, laid out at 1040 x 632 and scaled to the window's width,
    runs the interface's 33 ms refresh and takes the undo and redo keys. */
class VorlithAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit VorlithAudioProcessorEditor (VorlithAudioProcessor&);
    ~VorlithAudioProcessorEditor() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** Shows the tooltip window exactly while the shared preference asks for tooltips. */
    void updateTooltipWindow();

    /** The largest window width the display allows, 780 to 1560. */
    int getMaxEditorWidth() const;

    /** Sets the size limits from the display the window is on. */
    void applyResizeLimits();

    /** Resizes the window to the scale of the design size, within the limits. */
    void setWindowScale (float scale);

    /** Opens the options menu. */
    void showOptionsMenu();

    /** Opens the about panel over the content. */
    void showAboutPanel();

    VorlithContent* getContent() const noexcept { return content.get(); }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

private:
    void timerCallback() override;
    void detachMenuBarKeys();

    qorv::host::MenuBarKeys menuBarKeys;
    juce::Component::SafePointer<juce::Component> menuBarKeysTarget;
    VorlithAudioProcessor& processorRef;
    juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> defaultLookAndFeel;
    vl::ui::VorlithLookAndFeel editorLookAndFeel;
    std::unique_ptr<VorlithContent> content;
    std::unique_ptr<juce::Component> aboutPanel;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlithAudioProcessorEditor)
};
