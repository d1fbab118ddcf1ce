#pragma once

#include "core/VorlithAudioProcessor.h"
#include "editor/ButtonClasses.h"
#include "editor/CrossoverTags.h"
#include "editor/InEditorAlertWindow.h"
#include "ui/cards/BandCard.h"
#include "ui/cards/FilterCard.h"
#include "ui/cards/MasterCard.h"
#include "ui/cards/MonoCard.h"
#include "ui/cards/SaturationCard.h"
#include "ui/controls/AsyncMenu.h"
#include "ui/controls/InputOutputLink.h"
#include "ui/displays/FrequencyDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <type_traits>

/** The editor window's single child: the whole interface laid out at fixed positions in the
    1040 x 632 design space. Paints the background, the top bar and the card frames, places
    every card and button, and runs one refresh per editor tick. */
class VorlithContent : public juce::Component
{
public:
    VorlithContent (VorlithAudioProcessor& processor, std::function<void()> onOptions);
    ~VorlithContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** One refresh tick: everything derived from the processor's state and feeds. */
    void refresh();

    void setSelectedBand (int band);
    void setShownBandEffect (int effectIndex);
    void updateUndoRedoButtons();

    //==============================================================================
    // Preset bar.

    /** Item ids of the preset menu besides the presets, which run from 1 in the order of building. */
    enum PresetMenuId
    {
        presetMenuSaveAs = 10001,
        presetMenuDelete = 10002,
        presetMenuOpenFolder = 10003
    };

    /** Shows the current preset's name ("Preset" when there is none) and its position in the list. */
    void updatePresetLabel();

    /** Fills the preset menu and the names of its presets in id order (id k at index k - 1);
        returns the current preset name the menu was built for. */
    juce::String buildPresetMenu (juce::PopupMenu& menu, juce::StringArray& names);

    /** Opens the preset menu at the name button; the choice arrives later. */
    void showPresetMenu();

    /** Acts on a choice of a preset menu built with these names for this current preset name. */
    void handlePresetMenuResult (int id, const juce::StringArray& names, const juce::String& current);

    /** Opens the asynchronous dialog that saves the current settings as a user preset. */
    void showSavePresetDialog();

    /** The save dialog's result: 1 saves under the typed name. Deletes the dialog in every case. */
    void savePresetDialogFinished (int result);

    /** The open save dialog, or nullptr. */
    juce::AlertWindow* getSavePresetDialog() const noexcept { return savePresetDialog.get(); }

    //==============================================================================
    // Preset locks.

    /** Opens the preset-lock menu at the lock button. */
    void showPresetLockMenu();

    /** Fills the preset-lock menu: one row per lock group and the bulk actions. */
    void buildPresetLockMenu (juce::PopupMenu& menu);

    /** Flips one lock group (0 to 7); a real change is reported to the host. Refreshes in any case. */
    void togglePresetLock (int group);

    /** True when the content is alive and some lock bit from firstBit to lastBit differs from value (0 or 1). */
    static bool presetLocksDiffer (juce::Component::SafePointer<VorlithContent> content, int value, int firstBit, int lastBit);

    /** Set by the editor: shows the about panel. */
    std::function<void()> onLogoClicked;

    /** Set by the editor: told of a dialog of the content's that has just opened and taken the keys. */
    std::function<void (juce::Component& dialog)> onDialogShown;

    //==============================================================================
    static constexpr int overHoldMs = 300;

    /** Where the cards cover the content with their opaque panels, rounded corners left out: the
        content's own backdrop is not copied there. A card that is hidden or drawn faded (a band
        that is not heard) covers nothing. */
    juce::RectangleList<int> getOpaqueCardArea() const;

    /** Painted-only areas of the design space. */
    static juce::Rectangle<int> topBarArea() { return { 0, 0, 1040, 52 }; }
    static juce::Rectangle<float> displayPanelArea() { return { 16.0f, 60.0f, 812.0f, 242.0f }; }

    /** The logo's click zone, edges included. */
    static bool isInLogoZone (juce::Point<int> p) { return p.x >= 124 && p.x <= 207 && p.y >= 10 && p.y <= 41; }

    vl::ui::FrequencyDisplay frequencyDisplay;
    juce::TextButton bypassButton { "BYPASS" };
    NoKeyTextButton optionsButton;
    IconButton undoButton { IconButton::undo }, redoButton { IconButton::redo };
    IconButton previousPresetButton { IconButton::previousPreset }, nextPresetButton { IconButton::nextPreset };
    LockMenuButton lockMenuButton;
    PresetNameButton presetNameButton;
    vl::ui::SaturationCard saturationCard;
    vl::ui::FilterCard filterCard;
    std::array<std::unique_ptr<vl::ui::BandCard>, 4> bandCards;
    vl::ui::MasterCard masterCard;
    vl::ui::MonoCard monoCard;
    CrossoverTags crossoverTags;

    /** The millisecond counter the over indicator's hold is measured on; tests put their own here. */
    std::function<juce::uint32()> millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };

private:
    static juce::Rectangle<int> bandCardArea (int band) { return { 16 + 205 * band, 314, 197, 306 }; }

    void addPresetLockRow (juce::PopupMenu& menu, int group);

    /** Whether the lock of a group (0 to 7) is set. */
    bool isPresetLocked (int group) const { return ((processorRef.presetLocks.load() >> group) & 1) != 0; }

    /** Gives a lock button the state and the toggle of its group. */
    void bindLockButton (vl::ui::LockButton& button, int group);

    /** The background, top bar, logo and card frames: everything the content draws itself. */
    void paintBackdrop (juce::Graphics&) const;

    /** Calls visit with each card there is, always in this order: saturation, filter, master, mono,
        then the band cards from the lowest band. The cards are const when the content is. */
    template <typename Content, typename Visit>
    static void forEachCard (Content& content, Visit&& visit)
    {
        using Card = std::conditional_t<std::is_const_v<Content>, const juce::Component, juce::Component>;

        for (Card* card : std::initializer_list<Card*> { &content.saturationCard, &content.filterCard, &content.masterCard,
                                                         &content.monoCard, content.bandCards[0].get(), content.bandCards[1].get(),
                                                         content.bandCards[2].get(), content.bandCards[3].get() })
            if (card != nullptr)
                visit (*card);
    }

    /** Sets or clears the four bands' locks bit by bit, each real change reported on its own. */
    void setBandPresetLocks (bool locked);

    /** Sets or clears every lock at once, reported once when anything changed. */
    void setAllPresetLocks (bool locked);

    VorlithAudioProcessor& processorRef;
    juce::AudioProcessorValueTreeState& parameters;
    /** Declared after the cards, so it is gone (its output gesture ended) before they are. */
    vl::ui::InputOutputLink inputOutputLink;
    int selectedBand = 1;
    juce::uint32 lastClipTime = 0;
    int lastChangeCount = -1;
    int lastLevelViewDb = -1;
    /** The pointer has moved since the last press on the content itself: no click on the logo. */
    bool pointerMovedSincePress = false;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    /** paintBackdrop's drawing at backdropScale device pixels per unit; empty until painted. */
    juce::Image backdrop;
    int backdropScale = 0;

    /** The open save dialog: owned here, so it never outlives the editor. */
    std::unique_ptr<InEditorAlertWindow> savePresetDialog;
    /** The open preset menu or preset-lock menu, closed with the content. */
    vl::ui::AsyncMenu topBarMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlithContent)
};
