/*
 * Builds and runs the plug-in's main interface: it places the controls at fixed positions on a
 * 1040 x 632 layout and ties them to the processor's parameters, edit history, preset manager and
 * lock bits. The constructor does the wiring, then refresh() polls the processor and compares what
 * it finds with what is shown, so that most parts repaint only on a change. The selected band, the
 * shown effect and the preset locks live in the processor and so outlast the window. Menus and the
 * save dialog answer later, through callbacks that hold safe pointers and do nothing once the
 * content is gone. The destructor unhooks whatever the processor was given.
 */
#include "editor/VorlithContent.h"

#include "core/NonParameterSettings.h"
#include "core/ParameterIds.h"
#include "core/PresetManager.h"
#include "editor/EditorFocusTraverser.h"
#include "editor/FileBrowserLauncher.h"
#include "editor/HelpTexts.h"
#include "editor/PresetLockMenu.h"

#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"
#include "ui/look/WholePixelImageCache.h"

using namespace vl::ui;

// The order of the steps matters: the band cards must exist before setShownBandEffect and refresh,
// which use them without a null check, and the processor must outlive this object, because the
// destructor still writes to it.
VorlithContent::VorlithContent (VorlithAudioProcessor& processor, std::function<void()> onOptions)
    : frequencyDisplay (processor, [this] (int band) { setSelectedBand (band); }),
      saturationCard (processor.parameters),
      filterCard (processor.parameters),
      masterCard (processor.parameters),
      monoCard (processor.parameters),
      crossoverTags (processor.parameters),
      processorRef (processor),
      parameters (processor.parameters),
      inputOutputLink (processor.parameters)
{
    setTitle ("Vorlith");
    // Tab moves among the controls inside this component, in the order set by the traverser that
    // createKeyboardFocusTraverser returns.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    bypassButton.setClickingTogglesState (true);
    bypassButton.setColour (juce::TextButton::buttonColourId, palette::surface);
    bypassButton.setColour (juce::TextButton::buttonOnColourId, palette::bypass);
    bypassButton.setColour (juce::TextButton::textColourOffId, palette::text);
    bypassButton.setColour (juce::TextButton::textColourOnId, palette::background);
    bypassButton.setTitle ("Bypass");
    // Like the other top-bar buttons, a click leaves the keys where they were; Tab still reaches it.
    bypassButton.setMouseClickGrabsKeyboardFocus (false);
    // Keeps the button and the "Bypass" parameter in step both ways. It refers to the button, so
    // it has to be destroyed before it.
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
    // The history belongs to the processor and this handler holds a bare this, so the destructor
    // must clear it. The call below sets the first state, since no change has been reported yet.
    processorRef.editHistory.onChange = [this] { updateUndoRedoButtons(); };
    updateUndoRedoButtons();

    for (auto* button : { static_cast<juce::Button*> (&previousPresetButton), static_cast<juce::Button*> (&presetNameButton),
                          static_cast<juce::Button*> (&nextPresetButton) })
        button->setColour (juce::TextButton::buttonColourId, palette::surface);

    previousPresetButton.setTitle ("Previous preset");
    nextPresetButton.setTitle ("Next preset");
    presetNameButton.setTitle ("Presets");
    presetNameButton.setTooltip ("Load, save, or delete presets");
    // The label is updated at once, without waiting for the next refresh to see the manager's
    // change count move.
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
    // Counts the locked groups after masking off bits that belong to no group: a masked value of
    // binary 101 gives 2. refresh() calls this to decide whether the button needs a repaint.
    lockMenuButton.lockCount = [this] { return juce::countNumberOfBits ((juce::uint32) (processorRef.presetLocks.load() & kAllLocksMask)); };
    lockMenuButton.onClick = [this] { showPresetLockMenu(); };
    presetNameButton.onClick = [this] { showPresetMenu(); };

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
        // Stores the new card in the array first, then binds a reference to it. The index is also
        // the band number and the offset of the card's lock bit, so card 2 uses lockBand1Fx + 2.
        auto& card = *(bandCards[i] = std::make_unique<BandCard> (parameters, (int) i));
        // The dial asks for the range through this callback instead of keeping a copy; refresh()
        // repaints the dials when the range changes.
        card.dial.levelRange = [this] { return processorRef.levelViewDb.load(); };
        // A tab chosen on one card goes through the content, which switches the four band cards
        // and the master card together.
        card.tabs.onShowEffect = [this] (int fx) { setShownBandEffect (fx); };
        bindLockButton (card.lockButton, lockBand1Fx + (int) i);
        addAndMakeVisible (card);
    }

    bindLockButton (masterCard.inputLock, lockInput);
    bindLockButton (masterCard.outputLock, lockOutput);
    bindLockButton (masterCard.effectsLock, lockMasterFx);
    bindLockButton (filterCard.lockButton, lockTight);

    addAndMakeVisible (masterCard);
    addAndMakeVisible (monoCard);
    // Added after the cards so that it lies above them: its strip spans y 298 to 328, while the
    // master card starts at 314. Unlike its neighbours it is not made visible by this call.
    addChildComponent (crossoverTags);

    // The cards change only where the user works or a meter moves, while the band display repaints
    // on every tick: each card keeps its drawing in an image, so a repaint of the whole window
    // redraws only what changed inside them.
    forEachCard (*this, [] (juce::Component& card) { card.setCachedComponentImage (new WholePixelImageCache (card)); });

    // The backdrop covers every pixel: nothing behind the content needs drawing.
    setOpaque (true);

    // Brings back the effect that was shown when the window was last open. It needs the band cards
    // made above.
    setShownBandEffect (processorRef.shownBandEffect);

    // Last, so every control of the tree is there; tooltips set by their owners stay.
    applyHelpTooltips (*this);

    // The peak latches are enabled only for the life of this content; the destructor turns them
    // off again.
    processorRef.inputPeaks.enabled = true;
    processorRef.outputPeaks.enabled = true;

    // Runs resized() straight away, which gives the controls their places before the first
    // refresh.
    setSize (1040, 632);

    setSelectedBand (processorRef.selectedBand);

    // Fills in meters, locks and band states now, so the window does not open with stale values
    // until the first tick.
    refresh();
}

VorlithContent::~VorlithContent()
{
    // An open save dialog goes with the editor, saving nothing.
    if (savePresetDialog != nullptr)
    {
        // Ends the dialog with the result of Cancel. Its callback runs later and holds only a safe
        // pointer, so it finds no content and does not touch the deleted object.
        savePresetDialog->exitModalState (0);
        savePresetDialog.reset();
    }

    // The history lives on in the processor; a handler left here would call into a destroyed
    // object at the next edit.
    processorRef.editHistory.onChange = nullptr;
    processorRef.inputPeaks.enabled = false;
    processorRef.outputPeaks.enabled = false;
    // Released by hand while the button is sure to exist, so this does not depend on the order in
    // which the members are declared.
    bypassAttachment.reset();
}

//==============================================================================
void VorlithContent::paint (juce::Graphics& g)
{
    // Nothing here ever changes after the layout: drawn once into an image where that gives the
    // same pixels, then copied; the shadows and the panel gradients are the costliest of a full repaint.
    const int scale = wholePixelScale (g);

    // A scale of 0 means that no whole-pixel scale fits this context, so the backdrop is drawn
    // directly and the cached image is left alone.
    if (scale == 0)
    {
        paintBackdrop (g);
        return;
    }

    // The image is rebuilt after resized() has cleared it or when the scale changes, for example
    // when the window moves to another display. At scale 2 it measures 2080 x 1264 pixels. Its
    // memory starts uncleared, which works only because paintBackdrop fills the whole area first.
    if (backdrop.isNull() || backdropScale != scale)
    {
        backdrop = juce::Image (juce::Image::RGB, getWidth() * scale, getHeight() * scale, false);
        backdropScale = scale;
        juce::Graphics backdropGraphics (backdrop);
        // Lets paintBackdrop keep using layout coordinates whatever the image's pixel size.
        backdropGraphics.addTransform (juce::AffineTransform::scale ((float) scale));
        paintBackdrop (backdropGraphics);
    }

    // The cards cover the rest with their opaque panels.
    for (const auto& covered : getOpaqueCardArea())
        g.excludeClipRegion (covered);

    drawWholePixelImage (g, backdrop, scale);
}

// Draws in layout coordinates, for the window directly or for the cached image. It reads the
// cards' bounds, so what it draws is right only after resized(), and a card moved elsewhere would
// need the cached image cleared as well.
void VorlithContent::paintBackdrop (juce::Graphics& g) const
{
    // Must come first and cover everything: the component is declared opaque and the cached image
    // starts with undefined pixels.
    g.fillAll (palette::panel);

    g.setColour (palette::background);
    g.fillRect (topBarArea());
    g.setColour (palette::divider);
    g.fillRect (0, 51, 1040, 1);

    g.setColour (palette::textBright);
    g.setFont (sansFont (22.0f, FontWeight::semiBold));
    g.drawText ("Vorlith", juce::Rectangle<float> (16.0f, 0.0f, 120.0f, 52.0f), juce::Justification::centredLeft, false);

    drawMakerLogo (g, { 128.0f, 13.2f, 80.0f, 26.0f }, 12.0f, juce::Justification::centredLeft);

    // All shadows are drawn before the display panel, so a neighbouring card's shadow that reaches
    // under the panel is covered by it.
    drawCardShadow (g, displayPanelArea());
    forEachCard (*this, [&g] (const juce::Component& card) { drawCardShadow (g, card.getBounds().toFloat()); });

    drawAccentCard (g, displayPanelArea(), palette::accent, 0.14f, 0.35f, 0.3f);

    g.setColour (palette::accent.withAlpha ((juce::uint8) 0x2e));
    // Frames the band display, which sits at 22, 66 with a size of 800 x 230. A one-pixel line
    // centred on 21.5 fills the pixel column from 21 to 22, just outside the display. The numbers
    // must follow the display's bounds in resized().
    g.drawRoundedRectangle ({ 21.5f, 65.5f, 801.0f, 231.0f }, 6.0f, 1.0f);
}

// The positions are fixed and ignore the component's own size; fitting the window is left to the
// editor's scaling. Numbers repeated in paintBackdrop must change together with these.
void VorlithContent::resized()
{
    optionsButton.setBounds (948, 10, 76, 32);
    // The buttons are chained from right to left, so moving Options moves the other three. With
    // Options at 948, Bypass lands at 856, Redo at 818 and Undo at 784.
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

    // The null check lets a layout run before the constructor has filled the array.
    for (int band = 0; band < 4; ++band)
        if (bandCards[(size_t) band] != nullptr)
            bandCards[(size_t) band]->setBounds (bandCardArea (band));

    masterCard.setBounds (836, 314, 188, 258);
    monoCard.setBounds (836, 580, 188, 40);
    crossoverTags.setBounds (0, 298, 1040, 30);
    crossoverTags.layoutTags();

    // The shadows follow the cards.
    backdrop = {};
}

// Gives paint() the area that the cards are sure to cover, so the backdrop is not copied there
// only to be painted over.
juce::RectangleList<int> VorlithContent::getOpaqueCardArea() const
{
    // Every card starts by filling its bounds with an opaque panel whose corners are rounded by
    // less than this; its outermost pixels are left to the backdrop, as the renderer can leave
    // them a shade short of opaque.
    constexpr int cornerInset = 12, edgeInset = 1;
    juce::RectangleList<int> area;

    forEachCard (*this, [&area] (const juce::Component& card)
    {
        // The backdrop shows through a hidden or translucent card, so such a card must not be cut
        // out of it.
        if (card.isVisible() && card.getAlpha() >= 1.0f)
        {
            // Two overlapping rectangles form a cross that leaves out the four rounded corners.
            // For the master card at 836, 314 with a size of 188 x 258 they are 848, 315, 164 x
            // 256 and 837, 326, 186 x 234.
            area.add (card.getBounds().reduced (cornerInset, edgeInset));
            area.add (card.getBounds().reduced (edgeInset, cornerInset));
        }
    });

    return area;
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

// Each press starts afresh; mouseDrag sets the flag and mouseUp reads it to tell a click from a
// drag.
void VorlithContent::mouseDown (const juce::MouseEvent&)
{
    pointerMovedSincePress = false;
}

void VorlithContent::mouseDrag (const juce::MouseEvent& e)
{
    // Moved away and back is still a drag, not a click.
    if (e.getPosition() != e.getMouseDownPosition())
        pointerMovedSincePress = true;
}

void VorlithContent::mouseUp (const juce::MouseEvent& e)
{
    // The release point is compared as well as the flag, so a move that never arrived as a drag
    // event still cancels the click. Events that began on another component are ignored.
    if (e.eventComponent != this || pointerMovedSincePress || e.getPosition() != e.getMouseDownPosition())
        return;

    if (isInLogoZone (e.getPosition()) && onLogoClicked)
        onLogoClicked();
}

std::unique_ptr<juce::ComponentTraverser> VorlithContent::createKeyboardFocusTraverser()
{
    return std::make_unique<EditorFocusTraverser> (*this);
}

//==============================================================================
void VorlithContent::refresh()
{
    frequencyDisplay.updateFromProcessor();

    const int levelViewDb = processorRef.levelViewDb.load();
    if (levelViewDb != lastLevelViewDb)
    {
        // The dials' level caps are drawn against the range.
        lastLevelViewDb = levelViewDb;
        for (auto& card : bandCards)
            card->dial.repaint();
    }

    const bool monoActive = monoCard.isActive();
    if (monoActive != frequencyDisplay.monoHighlight)
    {
        frequencyDisplay.monoHighlight = monoActive;
        frequencyDisplay.advanceFades();
    }

    // Catches preset changes made outside this window's own buttons. The count is read once and
    // stored before the label is rebuilt, so a change that arrives during the rebuild is picked up
    // on the next tick.
    const int changeCount = processorRef.presetManager->changeCount.load();
    if (changeCount != lastChangeCount)
    {
        lastChangeCount = changeCount;
        updatePresetLabel();
    }

    updateUndoRedoButtons();

    // Solo wins over mute; band bypass plays no part.
    const auto isOn = [this] (int index) { return processorRef.rawParameterValues[(size_t) index]->load() >= 0.5f; };
    // The solo buttons need a pass of their own: a solo on the last band already decides what the
    // first card is told.
    bool anySolo = false;
    for (int band = 0; band < kNumBands; ++band)
        anySolo = anySolo || isOn (kBandSolo1 + band);

    // With band 2 both soloed and muted, its card gets true and the other three get false, even if
    // they are not muted. With no solo on, each band's mute alone decides.
    for (int band = 0; band < kNumBands; ++band)
        bandCards[(size_t) band]->refresh (anySolo ? isOn (kBandSolo1 + band) : ! isOn (kBandMute1 + band));

    saturationCard.refresh();
    filterCard.refresh();

    // A tag's width follows its text as the frequency changes.
    crossoverTags.layoutTags();

    const int lockCount = lockMenuButton.lockCount ? lockMenuButton.lockCount() : 0;
    // The count is compared with the one last drawn, so the button repaints only when a lock was
    // really added or removed.
    if (lockCount != lockMenuButton.shownLockCount)
    {
        lockMenuButton.shownLockCount = lockCount;
        lockMenuButton.repaint();
    }

    // A card's lock frames follow its padlocks: every padlock catches up, then the card repaints once.
    const auto followLocks = [] (juce::Component& card, std::initializer_list<LockButton*> locks)
    {
        // In the loop the call stands on the left of the ||, so it runs for each padlock. The
        // other way round, the first change would skip the padlocks after it.
        bool changed = false;
        for (auto* lock : locks)
            changed = lock->refreshLockState() || changed;

        if (changed)
            card.repaint();
    };

    followLocks (masterCard, { &masterCard.inputLock, &masterCard.outputLock, &masterCard.effectsLock });
    for (auto& card : bandCards)
        followLocks (*card, { &card->lockButton });
    followLocks (filterCard, { &filterCard.lockButton });

    // Each peak is taken once, so none is lost between ticks or counted twice.
    const auto feedMeter = [] (PeakLatch& peaks, LevelMeter& meter)
    {
        const float right = peaks.takeRight();
        const float left = peaks.takeLeft();
        meter.setLevels (left, right);
    };
    feedMeter (processorRef.inputPeaks, masterCard.inputMeter);
    feedMeter (processorRef.outputPeaks, masterCard.outputMeter);

    const auto now = millisecondCounter();
    // Reads and clears the flag in one atomic step. With a separate load and store, a clip
    // reported between the two would be lost.
    if (processorRef.outputClipped.exchange (false))
        lastClipTime = now;

    // Unsigned difference: right across the counter's wrap.
    auto& limiter = masterCard.limiterToggle;
    // The lamp stays lit until overHoldMs has passed since the last clip. If the clip came at
    // 4294967290 and the counter now reads 5, the difference wraps to 11 ms, not to a huge or
    // negative number.
    const bool lit = (juce::uint32) (now - lastClipTime) < (juce::uint32) overHoldMs;
    if (lit != limiter.lamp)
    {
        limiter.lamp = lit;
        limiter.repaint();
    }
}

// Out-of-range bands are clamped, so 7 selects 3 and -1 selects 0. The result is kept in the
// processor too, from where the constructor restores it. Clicks in the band display arrive here as
// well.
void VorlithContent::setSelectedBand (int band)
{
    selectedBand = juce::jlimit (0, 3, band);
    processorRef.selectedBand = selectedBand;
    frequencyDisplay.setSelectedBand (selectedBand);
}

// One choice, 0 to 2, applies to all band cards and the master card, and is kept in the processor
// for the next time the window opens.
void VorlithContent::setShownBandEffect (int effectIndex)
{
    const int shown = juce::jlimit (0, 2, effectIndex);
    processorRef.shownBandEffect = shown;

    for (auto& card : bandCards)
        card->setShownEffect (shown);

    if (shown != masterCard.shownEffect)
    {
        masterCard.shownEffect = shown;
        masterCard.repaint();
    }
}

void VorlithContent::updateUndoRedoButtons()
{
    undoButton.setEnabled (processorRef.editHistory.canUndo());
    redoButton.setEnabled (processorRef.editHistory.canRedo());
}

//==============================================================================
namespace
{
    /** A factory category's submenu while the preset menu is built. */
    struct PresetMenuCategory
    {
        juce::String name;
        juce::PopupMenu menu;
        // Ticks the submenu's own entry, so the current preset can be traced before the submenu is
        // opened.
        bool holdsCurrent = false;
    };
}

// Shows the name and its place in the full list: the third of 40 presets reads "3 / 40". A name
// that is not in the list gets no position.
void VorlithContent::updatePresetLabel()
{
    auto& presets = *processorRef.presetManager;
    const auto name = presets.getCurrentPresetName();
    presetNameButton.setButtonText (name.isEmpty() ? juce::String ("Preset") : name);

    const auto list = presets.getAllPresetNames();

    // No name is no preset, whatever the folder holds.
    const int index = name.isEmpty() ? -1 : list.indexOf (name);
    const auto position = index >= 0 ? juce::String (index + 1) + " / " + juce::String (list.size()) : juce::String();

    // positionText is a plain field, so a change to it needs its own repaint, unlike the button's
    // text.
    if (position != presetNameButton.positionText)
    {
        presetNameButton.positionText = position;
        presetNameButton.repaint();
    }
}

// Fills the menu and the names side by side, so that id n stands for names[n - 1], inside submenus
// as well. Ids start at 1 because a dismissed menu answers 0. Returns the current name as the menu
// shows it, for the Delete item to act on later.
juce::String VorlithContent::buildPresetMenu (juce::PopupMenu& menu, juce::StringArray& names)
{
    auto& presets = *processorRef.presetManager;
    const auto current = presets.getCurrentPresetName();
    names.clear();
    int nextId = 1;

    std::vector<PresetMenuCategory> categories;

    for (const auto& preset : PresetManager::getFactoryPresets())
    {
        const bool ticked = preset.name == current;

        if (preset.category == "Init")
        {
            menu.addItem (nextId, preset.name, true, ticked);
            menu.addSeparator();
        }
        else if (preset.category == "Basic")
        {
            menu.addItem (nextId, preset.name, true, ticked);
        }
        else
        {
            // The table lists each category's presets together: one submenu per category.
            if (categories.empty() || categories.back().name != preset.category)
                categories.push_back ({ preset.category, {}, false });

            categories.back().menu.addItem (nextId, preset.name, true, ticked);
            categories.back().holdsCurrent = categories.back().holdsCurrent || ticked;
        }

        names.add (preset.name);
        ++nextId;
    }

    // Submenus are passed by value, so they can be added only once they are full. They therefore
    // follow the Init and Basic items, wherever those stand in the table.
    for (auto& category : categories)
        menu.addSubMenu (category.name, category.menu, true, nullptr, category.holdsCurrent);

    const auto users = presets.getUserPresetNames();

    if (! users.isEmpty())
    {
        juce::PopupMenu userMenu;
        bool holdsCurrent = false;

        // Ids stay below the fixed items' ids, however many files the folder holds.
        for (int i = 0; i < users.size() && nextId < presetMenuSaveAs; ++i, ++nextId)
        {
            const bool ticked = users[i] == current;
            userMenu.addItem (nextId, users[i], true, ticked);
            holdsCurrent = holdsCurrent || ticked;
            names.add (users[i]);
        }

        menu.addSeparator();
        menu.addSubMenu ("User", userMenu, true, nullptr, holdsCurrent);
    }

    menu.addSeparator();
    menu.addItem (presetMenuSaveAs, "Save As...");
    // Enabled only when the current name is among the user presets, so a factory preset or an
    // empty name leaves it greyed out.
    menu.addItem (presetMenuDelete, "Delete \"" + current + "\"", users.contains (current));
    menu.addItem (presetMenuOpenFolder, "Open presets folder");
    return current;
}

void VorlithContent::showPresetMenu()
{
    juce::PopupMenu menu;
    juce::StringArray names;
    const auto current = buildPresetMenu (menu, names);

    // The answer comes after this function has returned, so the callback carries its own copies of
    // the names and the current preset. An id is then matched against the list the user saw, even
    // if the presets changed while the menu was open.
    topBarMenu.show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&presetNameButton),
                     [safeThis = SafePointer<VorlithContent> (this), names, current] (int id)
                     {
                         if (id != 0 && safeThis != nullptr)
                             safeThis->handlePresetMenuResult (id, names, current);
                     });
}

// The fixed ids are tested first; what remains is taken as a place in the names, so id 3 loads
// names[2]. Ids outside the list do nothing.
void VorlithContent::handlePresetMenuResult (int id, const juce::StringArray& names, const juce::String& current)
{
    auto& presets = *processorRef.presetManager;

    if (id == presetMenuSaveAs)
    {
        showSavePresetDialog();
    }
    else if (id == presetMenuDelete)
    {
        // Deletes the preset named in the menu item, which need not be the current one any more.
        presets.deleteUserPreset (current);
        updatePresetLabel();
    }
    else if (id == presetMenuOpenFolder)
    {
        // Failure stays silent: there is nothing the user could do about it here.
        qorv::revealInFileBrowser (PresetManager::getPresetsFolder());
    }
    else if (id >= 1 && id <= names.size())
    {
        presets.loadPresetAsUndoStep (names[id - 1]);
        updatePresetLabel();
    }
}

void VorlithContent::showSavePresetDialog()
{
    // At most one save dialog exists: asking again brings the open one to the front with its typed
    // text intact.
    if (savePresetDialog != nullptr)
    {
        savePresetDialog->toFront (true);
        return;
    }

    savePresetDialog = std::make_unique<InEditorAlertWindow> ("Save preset", "Save the current settings as a user preset.", this);
    savePresetDialog->addTextEditor ("name", processorRef.presetManager->getCurrentPresetName(), "Name:", false);
    // The dialog's buttons come first in its focus order: the name field joins them, and being
    // above them it gets the keys when the dialog opens, its text selected.
    savePresetDialog->getTextEditor ("name")->setExplicitFocusOrder (1);
    // The numbers are the results that savePresetDialogFinished receives: 1 saves, anything else
    // closes without saving.
    savePresetDialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    savePresetDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    savePresetDialog->moveIntoWindowOf (*this);

    // Returns at once and reports through the callback. The last argument, false, keeps the modal
    // manager from deleting the dialog, which savePresetDialog already owns; with true it would be
    // deleted twice.
    savePresetDialog->enterModalState (true,
                                       juce::ModalCallbackFunction::create ([safeThis = SafePointer<VorlithContent> (this)] (int result)
                                       {
                                           if (safeThis != nullptr)
                                               safeThis->savePresetDialogFinished (result);
                                       }),
                                       false);

    if (onDialogShown != nullptr)
        onDialogShown (*savePresetDialog);
}

void VorlithContent::savePresetDialogFinished (int result)
{
    // Taken out first: the dialog is deleted when this returns, whatever the result.
    const std::unique_ptr<juce::AlertWindow> dialog (std::move (savePresetDialog));

    if (result != 1 || dialog == nullptr)
        return;

    // Spaces around the name are dropped, so a name made only of spaces counts as empty: nothing
    // is saved and the dialog still closes.
    const auto name = dialog->getTextEditorContents ("name").trim();

    if (name.isNotEmpty())
    {
        processorRef.presetManager->savePreset (name);
        updatePresetLabel();
    }
}

//==============================================================================
void VorlithContent::showPresetLockMenu()
{
    juce::PopupMenu menu;
    buildPresetLockMenu (menu);
    // No result handler is passed because each row carries its own action.
    topBarMenu.show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&lockMenuButton).withMinimumWidth (230));
}

void VorlithContent::buildPresetLockMenu (juce::PopupMenu& menu)
{
    menu.addSectionHeader ("Kept when changing presets");

    for (const int group : { (int) lockInput, (int) lockOutput, (int) lockMasterFx, (int) lockTight })
        addPresetLockRow (menu, group);

    menu.addSeparator();

    // Relies on the four band locks having consecutive numbers, as do the range checks and loops
    // below.
    for (int group = lockBand1Fx; group < lockBand1Fx + 4; ++group)
        addPresetLockRow (menu, group);

    const SafePointer<VorlithContent> safeThis (this);
    const int firstBand = lockBand1Fx, lastBand = lockBand1Fx + 3;

    // The first test is true while some band is still unlocked, the second while some band is
    // locked. With only bands 1 and 3 locked, both are true. The callbacks hold safe pointers
    // because an open menu can outlast the editor.
    menu.addCustomItem (presetLockAllBandsId,
                        makeLockMenuPair ({ "Lock all bands",
                                            [safeThis, firstBand, lastBand] { return presetLocksDiffer (safeThis, 1, firstBand, lastBand); },
                                            [safeThis] { if (safeThis != nullptr) safeThis->setBandPresetLocks (true); } },
                                          { "Unlock all bands",
                                            [safeThis, firstBand, lastBand] { return presetLocksDiffer (safeThis, 0, firstBand, lastBand); },
                                            [safeThis] { if (safeThis != nullptr) safeThis->setBandPresetLocks (false); } }),
                        nullptr, "Lock or unlock all bands");

    menu.addSeparator();

    // The same pair over every lock bit, from 0 to the last, so the input, output, master effects
    // and filter card locks are included.
    menu.addCustomItem (presetLockEverythingId,
                        makeLockMenuPair ({ "Lock all",
                                            [safeThis] { return presetLocksDiffer (safeThis, 1, 0, kNumPresetLocks - 1); },
                                            [safeThis] { if (safeThis != nullptr) safeThis->setAllPresetLocks (true); } },
                                          { "Unlock all",
                                            [safeThis] { return presetLocksDiffer (safeThis, 0, 0, kNumPresetLocks - 1); },
                                            [safeThis] { if (safeThis != nullptr) safeThis->setAllPresetLocks (false); } }),
                        nullptr, "Lock or unlock everything");
}

void VorlithContent::addPresetLockRow (juce::PopupMenu& menu, int group)
{
    const SafePointer<VorlithContent> safeThis (this);
    const auto name = presetLockGroupName (group);

    menu.addCustomItem (presetLockRowId + group,
                        std::make_unique<LockMenuRow> (name,
                                                       // Locked: the bit differs from 0.
                                                       [safeThis, group] { return presetLocksDiffer (safeThis, 0, group, group); },
                                                       [safeThis, group] { if (safeThis != nullptr) safeThis->togglePresetLock (group); }),
                        nullptr, name);
}

// Tells whether a bit from firstBit to lastBit, both included, differs from value. With locks at
// binary 0101 and bits 0 to 3, asking for 1 finds bit 1 clear and returns true; asking for 0 on
// bit 1 alone returns false. Content that no longer exists gives false.
bool VorlithContent::presetLocksDiffer (SafePointer<VorlithContent> content, int value, int firstBit, int lastBit)
{
    if (content == nullptr)
        return false;

    const int locks = content->processorRef.presetLocks.load();

    for (int bit = firstBit; bit <= lastBit; ++bit)
        if (((locks >> bit) & 1) != value)
            return true;

    return false;
}

// A bare this is enough here, unlike in the menus: the buttons sit in cards that this object owns,
// so they cannot outlive it.
void VorlithContent::bindLockButton (LockButton& button, int group)
{
    button.isLocked = [this, group] { return isPresetLocked (group); };
    button.toggle = [this, group] { togglePresetLock (group); };
}

// Flips one bit and leaves the others: group 1 turns binary 0101 into 0111, and a second call
// turns it back. The range check also keeps the shift valid.
void VorlithContent::togglePresetLock (int group)
{
    // Through the processor's exchange: only a real change is reported to the host.
    if (juce::isPositiveAndBelow (group, kNumPresetLocks))
        processorRef.setPresetLocks ((processorRef.presetLocks.load() ^ (1 << group)) & kAllLocksMask);

    // Brings the padlocks, the card frames and the lock count up to date now, not at the next
    // tick.
    refresh();
}

void VorlithContent::setBandPresetLocks (bool locked)
{
    // Changes only the four band bits. The mask is read again for each band, so each write builds
    // on the latest value and not on one read before the loop.
    for (int bit = lockBand1Fx; bit < lockBand1Fx + 4; ++bit)
    {
        const int locks = processorRef.presetLocks.load();
        processorRef.setPresetLocks (locked ? (locks | (1 << bit)) : (locks & ~(1 << bit)));
    }

    refresh();
}

void VorlithContent::setAllPresetLocks (bool locked)
{
    // Replaces the whole mask in one call; the old value does not matter, so it is not read.
    processorRef.setPresetLocks (locked ? kAllLocksMask : 0);
    refresh();
}
