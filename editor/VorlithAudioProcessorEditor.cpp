/*
 * Holds the plug-in's interface in a window of fixed proportions, scaling one content component
 * laid out at the design size. A timer refreshes the content and follows the tooltip preference,
 * while keys are used here for focus, undo and redo or else offered to the host. The options menu
 * is built anew from the current state each time it opens, and its result comes back as an id that
 * is turned into a processor setting, a parameter change or a window size. The about panel lies
 * over the content as a second child. The processor outlives the window's state: it keeps the
 * width and is told when the analysers are needed.
 */
#include "editor/VorlithAudioProcessorEditor.h"

#include "editor/EditorLayout.h"
#include "ui/controls/ParameterGesture.h"
#include "ui/controls/WindowFocus.h"
#include "ui/look/Palette.h"

#include <cmath>
#include <iterator>

int editorLayout::heightForWidth (int width)
{
    // The design width 1040 gives 632, the minimum 780 gives 474 and the largest 1560 gives 948.
    return juce::roundToInt ((float) width * (float) designHeight / (float) designWidth);
}

using namespace editorLayout;

VorlithAudioProcessorEditor::VorlithAudioProcessorEditor (VorlithAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p)
{
    if (&getLookAndFeel() != &editorLookAndFeel)
        setLookAndFeel (&editorLookAndFeel);

    // Lets the window itself hold the keyboard, so keys reach keyPressed even when no control has
    // the focus.
    setWantsKeyboardFocus (true);

    // The callbacks hold a bare pointer to the editor. That holds because the editor owns the
    // content and destroys it in its own destructor.
    content = std::make_unique<VorlithContent> (processorRef, [this] { showOptionsMenu(); });
    content->onLogoClicked = [this] { showAboutPanel(); };
    // A dialog opened from a menu keeps the keys that the host may take for its window in answer to
    // the click that chose it.
    content->onDialogShown = [this] (juce::Component& dialog) { clickFocus.keepKeysFor (dialog); };
    addAndMakeVisible (*content);

    // The flags stay set for as long as the editor exists and are cleared in the destructor.
    // Relaxed order is enough for the flag alone; it would not make other data written before it
    // visible to another thread.
    processorRef.inputAnalyser.enabled.store (true, std::memory_order_relaxed);
    processorRef.outputAnalyser.enabled.store (true, std::memory_order_relaxed);

    // Read before the limits resize the window, which overwrites the remembered width.
    const int rememberedWidth = processorRef.editorWidth;

    setResizable (true, true);
    applyResizeLimits();
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    // A width of 0 opens at 780. One of 2000 is cut to what the screen allows, 1560 at most, and
    // that is never below the minimum.
    const int width = rememberedWidth < minimumWidth ? minimumWidth : std::min (getMaxEditorWidth(), rememberedWidth);
    // Changing the size runs resized(), which scales the content and writes the width back to the
    // processor.
    setBounds (getX(), getY(), width, heightForWidth (width));

    updateTooltipWindow();
    // Comes last because the callback uses the content without testing it. At 33 ms it runs about
    // 30 times a second.
    startTimer (editorTimerMs);
}

VorlithAudioProcessorEditor::~VorlithAudioProcessorEditor()
{
    // The listener is a member of this editor, so it must be removed before the editor goes; the
    // component it listens to would otherwise keep a dangling pointer.
    detachMenuBarKeys();
    // Must come before the content is deleted, as a later tick would use it.
    stopTimer();

    processorRef.inputAnalyser.enabled.store (false, std::memory_order_relaxed);
    processorRef.outputAnalyser.enabled.store (false, std::memory_order_relaxed);

    // A menu still open closes with the window rather than waiting to notice that its button is gone.
    optionsMenu.close();

    // The children go before the look and feel is let go, so none of them is left to draw with it.
    // Clearing it below keeps the component from pointing to a look and feel that is being
    // destroyed.
    aboutPanel.reset();
    content.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void VorlithAudioProcessorEditor::parentHierarchyChanged()
{
    // The component listened to may belong to the window the editor has just left.
    detachMenuBarKeys();
}

void VorlithAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (vl::ui::palette::background);
}

void VorlithAudioProcessorEditor::resized()
{
    // The size can change before the constructor has made the content.
    if (content == nullptr)
        return;

    // Only the transform depends on the window size: at a width of 1560 the scale is 1.5, at 780
    // it is 0.75. The content's own bounds stay at 1040 by 632, so its layout never has to deal
    // with other sizes.
    const float scale = (float) getWidth() / (float) designWidth;
    content->setTransform (juce::AffineTransform::scale (scale));
    content->setBounds (0, 0, designWidth, designHeight);
    // Remembered in the processor, so the next editor opens at this width.
    processorRef.editorWidth = getWidth();
}

bool VorlithAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Tab from the window itself (after a click on background) enters the controls at the first or
    // the last, as the framework's Tab does between them.
    if (key.isKeyCode (juce::KeyPress::tabKey) && ! mods.isCtrlDown() && ! mods.isAltDown()
        && hasKeyboardFocus (false) && content != nullptr)
    {
        // With Shift the direction is backwards. The key counts as used even if no control takes
        // the focus.
        content->moveKeyboardFocusToSibling (! mods.isShiftDown());
        return true;
    }

    const int code = key.getKeyCode();

    // Ctrl+Z undoes and Ctrl+Shift+Z redoes. Both letter cases are compared because the key code
    // may carry either. The key counts as used even with nothing left to undo, so it does not go
    // on to the host as well.
    if (mods.isCtrlDown() && (code == 'Z' || code == 'z'))
    {
        if (mods.isShiftDown())
            processorRef.editHistory.redo();
        else
            processorRef.editHistory.undo();

        return true;
    }

    if (mods.isCtrlDown() && (code == 'Y' || code == 'y'))
    {
        processorRef.editHistory.redo();
        return true;
    }

    // Nothing here used the key: it is the host's (Tab moves between the controls instead).
    if (! key.isKeyCode (juce::KeyPress::tabKey))
        hostKeys.forward (key, *this);

    // The result of forwarding is not looked at: within the plug-in the key counts as unused
    // whether or not the host got it.
    return false;
}

// Told at once, before anything that lost the keys acts on it: a host that moved the keyboard while
// answering a click gets it taken back first.
void VorlithAudioProcessorEditor::focusLost (FocusChangeType)
{
    clickFocus.keysLeftWindow();
}

void VorlithAudioProcessorEditor::focusGained (FocusChangeType)
{
    clickFocus.keysCameToWindow();
}

void VorlithAudioProcessorEditor::focusOfChildComponentChanged (FocusChangeType)
{
    // Passing true counts the children too, so focus moving from one control to another is still
    // focus in this window and not a loss.
    if (hasKeyboardFocus (true))
        clickFocus.keysCameToWindow();
    else
        clickFocus.keysLeftWindow();
}

void VorlithAudioProcessorEditor::timerCallback()
{
    content->refresh();
    // The preference is read again at each tick, so a change made anywhere else shows here without
    // a notification.
    updateTooltipWindow();
}

void VorlithAudioProcessorEditor::updateTooltipWindow()
{
    // Without stored preferences there are no tooltips. The window is made or deleted only when
    // the wish and the state differ, so the repeated calls from the timer cost next to nothing.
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
    // Before the editor is on screen, as in the constructor, its bounds say nothing about the
    // display, so the primary one is used.
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();

    if (display == nullptr)
        return largestWidth;

    const int byWidth = display->userArea.getWidth() - screenMarginX;
    // The width whose height still fits. Multiplying first matters in whole numbers, as 1040 / 632
    // alone would be 1. A user area of 1366 by 768 gives 1350 by width and 720 * 1040 / 632 = 1184
    // by height, so the result is 1184.
    const int byHeight = (display->userArea.getHeight() - screenMarginY) * designWidth / designHeight;
    // The lower limit wins on a small screen: the editor is then 780 wide even if it does not fit.
    return juce::jlimit (minimumWidth, largestWidth, std::min (byWidth, byHeight));
}

void VorlithAudioProcessorEditor::applyResizeLimits()
{
    const int maxWidth = getMaxEditorWidth();
    setResizeLimits (minimumWidth, minimumHeight, maxWidth, heightForWidth (maxWidth));
}

void VorlithAudioProcessorEditor::setWindowScale (float scale)
{
    // Worked out again first, because the window may have moved to another display since the last
    // time and old limits would hold back the new size.
    applyResizeLimits();

    const int scaled = juce::roundToInt (scale * (float) designWidth);
    const int width = scaled < minimumWidth ? minimumWidth : std::min (scaled, getMaxEditorWidth());
    setBounds (getX(), getY(), width, heightForWidth (width));
}

//==============================================================================
void VorlithAudioProcessorEditor::showOptionsMenu()
{
    auto options = juce::PopupMenu::Options();
    if (content != nullptr)
        options = options.withTargetComponent (&content->optionsButton);

    // The choice arrives from the message loop, when the editor may have been closed.
    optionsMenu.show (buildOptionsMenu(), options, [safeThis = juce::Component::SafePointer<VorlithAudioProcessorEditor> (this)] (int id)
    {
        // The safe pointer turns null when the editor is deleted, and the choice is then dropped.
        if (safeThis != nullptr)
            safeThis->handleOptionsMenuResult (id);
    });
}

juce::PopupMenu VorlithAudioProcessorEditor::buildOptionsMenu()
{
    const auto* preferences = processorRef.levelViewPreferences.get();
    const int levelView = processorRef.levelViewDb.load();
    const bool classic = processorRef.classic12Level.load();
    const int oversampling = juce::roundToInt (processorRef.rawParameterValues[kOversampling]->load());
    // A switch parameter is stored as a float, so the middle of its range decides.
    const bool spreadHighQuality = processorRef.rawParameterValues[kSpreadHq]->load() >= 0.5f;

    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String (JucePlugin_Name) + " " + JucePlugin_VersionString);

    juce::PopupMenu levelRange;
    // The id carries the range itself, and the handler gets it back by subtracting the base.
    for (const int db : levelViewRanges)
        levelRange.addItem (menuLevelRangeBase + db, "Up to +" + juce::String (db) + " dB", true, db == levelView);

    levelRange.addSeparator();
    // Offered only while this instance differs from the stored default; otherwise there would be
    // nothing to store.
    levelRange.addItem (menuUseLevelRangeForAll, "Use for all instances",
                        preferences != nullptr && preferences->levelViewDb.load() != levelView, false);
    menu.addSubMenu ("Band level range", levelRange, true);

    juce::PopupMenu level12;
    level12.addItem (menuCompensated12Level, "Compensated (+4 dB)", true, ! classic);
    level12.addItem (menuClassic12Level, "As in 1.0.0", true, classic);
    menu.addSubMenu ("12 dB/oct level", level12, true);

    menu.addSeparator();

    juce::PopupMenu oversamplingMenu;
    const char* const oversamplingTexts[] { "Off", "2x", "4x" };
    // The position in the text list is also the parameter's plain value and the offset of the id,
    // so the three must stay in the same order.
    for (int choice = 0; choice < 3; ++choice)
        oversamplingMenu.addItem (menuOversamplingBase + choice, oversamplingTexts[choice], true, oversampling == choice);

    // Shows the choice without opening the submenu: 0 gives the bare title, 1 adds "(2x)" and
    // anything higher "(4x)".
    const juce::String oversamplingTitle = oversampling < 1 ? juce::String ("Oversampling")
                                                            : "Oversampling (" + juce::String (oversampling == 1 ? "2x" : "4x") + ")";
    menu.addSubMenu (oversamplingTitle, oversamplingMenu, true);

    juce::PopupMenu spread;
    spread.addItem (menuSpreadStandard, "Standard (no latency)", true, ! spreadHighQuality);
    spread.addItem (menuSpreadHighQuality, "High quality (5 ms latency)", true, spreadHighQuality);
    menu.addSubMenu ("Spread quality", spread, true);

    juce::PopupMenu windowSize;
    const int maxWidth = getMaxEditorWidth();

    for (size_t i = 0; i < windowScaleFactors.size(); ++i)
    {
        const int itemWidth = juce::roundToInt (windowScaleFactors[i] * (float) designWidth);
        const int percent = juce::roundToInt (windowScaleFactors[i] * 100.0f);
        // Sizes too wide for the display are greyed out. Two pixels of tolerance keep the tick
        // when rounding or the fixed proportions shift the width: for a factor of 1, widths from
        // 1038 to 1042 count as current.
        windowSize.addItem (menuWindowScaleBase + (int) i, juce::String (percent) + " %",
                            maxWidth >= itemWidth, std::abs (getWidth() - itemWidth) <= 2);
    }

    windowSize.addSeparator();
    windowSize.addItem (menuFitToScreen, "Fit to screen");
    menu.addSubMenu ("Window size", windowSize, true);

    menu.addItem (menuShowTooltips, "Show tooltips", true, preferences != nullptr && preferences->showTooltips.load());

    menu.addSeparator();
    menu.addItem (menuAbout, "About Vorlith");
    return menu;
}

void VorlithAudioProcessorEditor::handleOptionsMenuResult (int id)
{
    // The setter takes only the four ranges.
    if (id > menuLevelRangeBase && id <= menuLevelRangeBase + levelViewRanges.back())
    {
        processorRef.setLevelViewDb (id - menuLevelRangeBase);
        return;
    }

    if (id >= menuOversamplingBase && id <= menuOversamplingBase + 2)
    {
        setParameterValue (parameterId (kOversampling), (float) (id - menuOversamplingBase));
        return;
    }

    if (id >= menuWindowScaleBase && id < menuWindowScaleBase + (int) windowScaleFactors.size())
    {
        setWindowScale (windowScaleFactors[(size_t) (id - menuWindowScaleBase)]);
        return;
    }

    switch (id)
    {
        case menuUseLevelRangeForAll:   processorRef.storeLevelViewAsDefault(); break;
        case menuCompensated12Level:    processorRef.setClassic12Level (false); break;
        case menuClassic12Level:        processorRef.setClassic12Level (true); break;
        case menuSpreadStandard:        setParameterValue (parameterId (kSpreadHq), 0.0f); break;
        case menuSpreadHighQuality:     setParameterValue (parameterId (kSpreadHq), 1.0f); break;
        // Ten times the design width is 10400 pixels, beyond any limit, so setWindowScale cuts it
        // to the widest size the display allows.
        case menuFitToScreen:           setWindowScale (10.0f); break;
        case menuAbout:                 showAboutPanel(); break;

        case menuShowTooltips:
            if (auto* preferences = processorRef.levelViewPreferences.get())
            {
                preferences->setShowTooltips (! preferences->showTooltips.load());
                // Applied at once instead of at the next tick.
                updateTooltipWindow();
            }
            break;

        default:
            break;
    }
}

void VorlithAudioProcessorEditor::setParameterValue (const juce::String& parameterID, float plainValue)
{
    // The value is in the parameter's own units, not normalised to 0 to 1. An unknown id gives
    // null and the call changes nothing.
    auto* parameter = processorRef.parameters.getParameter (parameterID);
    if (parameter == nullptr)
        return;

    // One complete gesture: one undo step, and one automation gesture for the host.
    vl::ui::writeAsOneGesture (*parameter, plainValue);
}

//==============================================================================
namespace
{
    /** The framework's name of a plug-in format; empty for a type it does not know. */
    juce::String wrapperNameFor (juce::AudioProcessor::WrapperType type)
    {
        // Indexed by the enum's value, so the order must follow the framework's: 2 is VST3, for
        // example. The range test below covers values added to the enum later.
        const char* const names[] { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
        const int index = (int) type;
        return index >= 0 && index < (int) std::size (names) ? juce::String (names[index]) : juce::String();
    }

    qorv::AboutInfo makeAboutInfo()
    {
        qorv::AboutInfo info;
        info.name = JucePlugin_Name;
        info.description = "Multiband Distortion";
        info.version = JucePlugin_VersionString;
        info.websiteUrl = "https://qorv-trelm.example";
        info.websiteText = "qorv-trelm.example";
        info.email = "hello@qorv-trelm.example";
        info.holder = "Qorv Trelm";
        info.year = "2026";
        info.credits = { { "Four-band clipper and saturator with stereo spread.", false },
                         { {}, false },
                         { juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + info.year + " " + info.holder + ". All rights reserved.", true } };
        return info;
    }

    qorv::AboutColours makeAboutColours()
    {
        using namespace vl::ui;
        // Matched by position, so the order here must follow the declaration of AboutColours.
        return { juce::Colour (0xff1a2029), palette::textBright, palette::textMuted,
                 juce::Colour (0xff0b0e12), palette::grid, palette::accent };
    }
}

void VorlithAudioProcessorEditor::showAboutPanel()
{
    // One panel at a time: asking again while it is open leaves it as it is.
    if (aboutPanel != nullptr)
        return;

    aboutPanel = std::make_unique<qorv::AboutPanel> (makeAboutInfo(), wrapperNameFor (processorRef.wrapperType), makeAboutColours());

    // Runs from the message loop (the panel's dismissal), never inside the panel's own handler,
    // and as a copy the panel took: deleting the panel here deletes nothing that is running.
    aboutPanel->onDismiss = [this] { aboutPanel.reset(); };

    addAndMakeVisible (*aboutPanel);
    // The panel is a child of the editor and not of the content, so it is measured in window
    // pixels and the content's scale does not apply to it.
    aboutPanel->setBounds (0, 0, getWidth(), getHeight());
    // False leaves the keyboard focus alone; the call below deals with it.
    aboutPanel->toFront (false);

    // Opened from a menu, the panel takes the keys while the window may not have them yet: kept,
    // so that the window hands them to the panel when it gets them back.
    vl::ui::grabKeyboardFocusAndKeep (*aboutPanel);
}

void VorlithAudioProcessorEditor::detachMenuBarKeys()
{
    // Null when the component has been deleted in the meantime, and then there is no listener left
    // to remove.
    if (auto* target = menuBarKeysTarget.getComponent())
        target->removeKeyListener (&menuBarKeys);

    // Makes a repeated call do nothing, as when the window changes and the editor is then
    // destroyed.
    menuBarKeysTarget = nullptr;
}
