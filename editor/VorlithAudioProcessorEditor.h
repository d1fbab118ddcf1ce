#pragma once

#include "core/VorlithAudioProcessor.h"
#include "editor/AboutPanel.h"
#include "editor/ClickFocus.h"
#include "editor/HostKeyForwarder.h"
#include "editor/MenuBarKeys.h"
#include "editor/VorlithContent.h"
#include "editor/X11EventPump.h"
#include "editor/X11RestackFilter.h"
#include "ui/controls/AsyncMenu.h"
#include "ui/look/VorlithLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The plug-in window: owns the content, laid out at 1040 x 632 and scaled to the window's width,
    runs the interface's 33 ms refresh and takes the undo and redo keys; keys nothing in it uses go
    on to the host. */
class VorlithAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit VorlithAudioProcessorEditor (VorlithAudioProcessor&);
    ~VorlithAudioProcessorEditor() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;
    void resized() override;

    /** Shows the tooltip window exactly while the shared preference asks for tooltips. */
    void updateTooltipWindow();

    /** The largest window width the display allows, 780 to 1560. */
    int getMaxEditorWidth() const;

    /** Sets the size limits from the display the window is on. */
    void applyResizeLimits();

    /** Resizes the window to the scale of the design size, within the limits. */
    void setWindowScale (float scale);

    //==============================================================================
    /** The ids of the options menu's items. */
    enum OptionsMenuId : int
    {
        menuAbout = 5002,
        menuLevelRangeBase = 5100,          // + the range in dB: 5103, 5106, 5112, 5124
        menuUseLevelRangeForAll = 5200,
        menuCompensated12Level = 5300,
        menuClassic12Level = 5301,
        menuOversamplingBase = 5400,        // + the choice: 5400 off, 5401 2x, 5402 4x
        menuSpreadStandard = 5500,
        menuSpreadHighQuality = 5501,
        menuWindowScaleBase = 5600,         // + the index in windowScaleFactors: 5600 to 5603
        menuFitToScreen = 5699,
        menuShowTooltips = 5800
    };

    /** The window sizes the options menu offers, as scales of the design size. */
    static constexpr std::array<float, 4> windowScaleFactors { 0.75f, 1.0f, 1.25f, 1.5f };

    /** Builds the options menu and shows it under the options button; the choice arrives in
        handleOptionsMenuResult, and only while the editor still exists. */
    void showOptionsMenu();

    /** The options menu as the current settings make it. */
    juce::PopupMenu buildOptionsMenu();

    /** Acts on an id of the options menu; 0 (dismissed) and unknown ids do nothing. */
    void handleOptionsMenuResult (int id);

    /** Sets a parameter to a plain value as one complete host gesture; unknown IDs do nothing. */
    void setParameterValue (const juce::String& parameterID, float plainValue);

    /** Opens the about panel over the whole window; nothing when one is open. */
    void showAboutPanel();

    VorlithContent* getContent() const noexcept { return content.get(); }
    qorv::host::HostKeyForwarder& getHostKeys() noexcept { return hostKeys; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    qorv::AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }

private:
    void timerCallback() override;
    void detachMenuBarKeys();

    qorv::host::MenuBarKeys menuBarKeys;
    juce::Component::SafePointer<juce::Component> menuBarKeysTarget;
    VorlithAudioProcessor& processorRef;
    juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> defaultLookAndFeel;
    vl::ui::VorlithLookAndFeel editorLookAndFeel;
    std::unique_ptr<VorlithContent> content;
    std::unique_ptr<qorv::AboutPanel> aboutPanel;
    vl::ui::AsyncMenu optionsMenu;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    qorv::host::X11HostWindow hostWindow;
    qorv::host::HostKeyForwarder hostKeys { hostWindow };
    qorv::host::X11EventPump eventPump;
    qorv::host::X11RestackFilter restackFilter;
    /** Declared last: it stops listening to the window before anything else goes. */
    ClickFocus clickFocus { *this, hostWindow };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlithAudioProcessorEditor)
};
