// Help texts: the text each control's title gives, and the tooltips they become in the editor.

#include "EditorFixture.h"
#include "editor/HelpTexts.h"

namespace
{
    // One call to helpTextFor and the exact result it must give. The same table holds hits and
    // misses, so a row with an empty text checks that its title finds nothing.
    struct TitleCase
    {
        const char* title;
        const char* text;    // empty: no help text
    };

    // The number in a title is carried into its text, and a crossover also names the band above
    // it: "Crossover 2" gives "bands 2 and 3".
    const TitleCase titleCases[] {
        { "Previous preset", "Previous preset" },
        { "Band 3 drive", "Band 3 Drive: drag up or down; more Drive, more saturation (the level is pulled back). Alt-drag the dot for Level" },
        { "Crossover 2", "Crossover between bands 2 and 3: drag left or right, or click to type (1.2k works)" },
        { "Crossover 3", "Crossover between bands 3 and 4: drag left or right, or click to type (1.2k works)" },
        { "Mute band 4", "Mute band 4" },
        { "Solo band 12", "Solo band 12: play only the soloed bands (several can be soloed)" },
        { "Sat 5", "Sat 5: a cubic curve that bends gradually, then flattens. Sat 3 saturates the most, Sat 6 stays cleanest" },
        { "Band 2 width and spread", "Band 2 stereo: the centre fan is Width, the outer wedges are Spread" },
        { "Band 1 level", "Band 1 Level: drag the tile's top edge. 0 dB sits on the analyser's 0 line, the bottom is silence" },
        { "Hard clip", "Hard: clips each band flat at the Threshold. Bright and aggressive" },
        { "Soft (atan)", "Soft: a smooth, rounded curve; Shape sets how soft" },
        { "Mix", "Mix: your dry input against the processed sound. The dry passes the same crossovers, so nothing smears" },
        { "Readout", "The control you last touched: click to type a value. When idle, Drive and Level: click the one you want" },
        // Keys are exact: other case, extra words or later digits find nothing.
        { "hard clip", "" },
        { "HARD CLIP", "" },
        { "Mix ", "" },
        { "Crossover 1 (bands 1 and 2)", "" },
        { "Presets", "" },
        { "Undo", "" },
        { "", "" },
    };
}

TEST (HelpTexts, TitlesGiveTheirTexts)
{
    // EXPECT_EQ lets the loop go on after a failing row, and the printed title tells which row it
    // was, as all rows share this one check.
    for (const auto& c : titleCases)
        EXPECT_EQ (helpTextFor (c.title), juce::String (c.text)) << "title: \"" << c.title << "\"";
}

TEST (HelpTexts, OnlyTheFirstRunOfDigitsIsTheNumber)
{
    // "Band 12 drive" and "Band 1 drive" share a key; digits after the first run stay in the key.
    EXPECT_TRUE (helpTextFor ("Band 12 drive").startsWith ("Band 12 Drive:"));
    // The upper band is worked out as a number, 9 + 1 = 10, so it may have more digits than the
    // title does.
    EXPECT_TRUE (helpTextFor ("Crossover 9").startsWith ("Crossover between bands 9 and 10:"));
    // Only the 1 is taken as the number; the 2 left in the key matches no entry, so the result is
    // empty.
    EXPECT_EQ (helpTextFor ("Band 1 drive 2"), "");
}

TEST (HelpTexts, TooltipsGoToTitledControlsWithoutOneOfTheirOwn)
{
    juce::Component root;
    root.setTitle ("Mix");      // not a tooltip client: skipped, its children still visited

    // Parents don't own these children. Each is declared after its parent or outlived by nothing
    // that uses it, and a JUCE component leaves its parent when destroyed.
    juce::TextButton bypass, own, untitled, unknown;
    bypass.setTitle ("Bypass");
    // "Mix" has a help text, so "Kept" below shows that an existing tooltip wins, not that the
    // lookup found nothing.
    own.setTitle ("Mix");
    own.setTooltip ("Kept");
    unknown.setTitle ("Not in the table");

    juce::Component group;
    juce::TextButton solo;
    // Two levels below the root, in a group without a title, so it gets its tooltip only if the
    // walk goes down through such containers.
    solo.setTitle ("Solo band 3");
    group.addAndMakeVisible (solo);

    // The element type is spelled out because a braced mix of TextButton and Component pointers
    // has no single type to deduce.
    for (auto* c : std::initializer_list<juce::Component*> { &bypass, &own, &untitled, &unknown, &group })
        root.addAndMakeVisible (c);

    applyHelpTooltips (root);
    // Compared with the lookup itself, so this checks the hand-over; the editor test below spells
    // out the wording.
    EXPECT_EQ (bypass.getTooltip(), helpTextFor ("Bypass"));
    EXPECT_EQ (own.getTooltip(), "Kept");
    EXPECT_EQ (untitled.getTooltip(), "");
    EXPECT_EQ (unknown.getTooltip(), "");
    EXPECT_EQ (solo.getTooltip(), "Solo band 3: play only the soloed bands (several can be soloed)");
}

namespace
{
    struct EditorHelpTextTest : testing_support::EditorFixture {};
}

// Nothing here calls applyHelpTooltips, so the texts must already be in place once the editor is
// open.
TEST_F (EditorHelpTextTest, TheEditorsTopBarCarriesItsTooltips)
{
    auto editor = openEditor();
    auto& content = *editor->getContent();

    EXPECT_EQ (content.bypassButton.getTooltip(),
               "Bypass: your untouched signal, with a short crossfade and the same timing as when on");
    EXPECT_EQ (content.optionsButton.getTooltip(),
               "Options: oversampling, Spread quality, band level range, window size, tooltips and more");
    EXPECT_EQ (content.previousPresetButton.getTooltip(), "Previous preset");
    EXPECT_EQ (content.nextPresetButton.getTooltip(), "Next preset");

    // Tooltips of their own stay.
    EXPECT_EQ (content.presetNameButton.getTooltip(), "Load, save, or delete presets");
    EXPECT_EQ (content.undoButton.getTooltip(), "Undo (Ctrl+Z)");
    EXPECT_EQ (content.redoButton.getTooltip(), "Redo (Ctrl+Y)");
    EXPECT_EQ (content.lockMenuButton.getTooltip(), "Preset locks: what stays as it is when you change presets");
    // content refers into the editor, so closing comes after the last check that reads it.
    closeEditor (editor);
}
