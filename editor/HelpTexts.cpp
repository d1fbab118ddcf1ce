/*
 * Finds the help text for a control by its title and hands it out as a tooltip. A title is first
 * reduced to a key, with its first number cut out, then the key is looked up in a fixed table and
 * the number is written back into the text found. The tooltip pass walks a component tree from the
 * top down and asks for a text at each component that can hold a tooltip and has none yet. The
 * table is the only shared state, and nothing changes it after it is built.
 */
#include "editor/HelpTexts.h"

#include <map>

namespace
{
    // In a key, "#" stands for the title's first run of digits; in a text, "#" is that number and,
    // for "Crossover #" only, "+" the number of the band above the crossover.
    const std::map<juce::String, juce::String>& helpTextTable()
    {
        // Built on the first call and kept from then on. A key must equal the reduced title
        // exactly, letter case and spaces included, so renaming a control's title without its key
        // here loses the help text.
        static const std::map<juce::String, juce::String> table {
            { "Previous preset", "Previous preset" },
            { "Next preset", "Next preset" },
            { "Bypass", "Bypass: your untouched signal, with a short crossfade and the same timing as when on" },
            { "Options", "Options: oversampling, Spread quality, band level range, window size, tooltips and more" },
            { "None", "None: no saturation; the bands pass clean (Crush, Chorus and Reverb still work)" },
            { "Hard clip", "Hard: clips each band flat at the Threshold. Bright and aggressive" },
            { "Soft (atan)", "Soft: a smooth, rounded curve; Shape sets how soft" },
            { "Sat #", "Sat #: a cubic curve that bends gradually, then flattens. Sat 3 saturates the most, Sat 6 stays cleanest" },
            { "Hard clip threshold", "Threshold: where Hard clips. Lower clips earlier and harder" },
            { "Soft shape", "Shape: how hard the Soft curve bends; higher saturates more" },
            { "Saturation input", "Saturation Input (Sat 3 to 6): drives every band harder into the curve, level-matched like Drive" },
            { "Input gain", "Input: how hot the signal goes into everything (more Input, more saturation)" },
            { "Output gain", "Output: the final level" },
            { "Crush amount", "Crush: turns every band's Crush mix up or down together" },
            { "Chorus amount", "Chorus: turns every band's Chorus mix up or down together" },
            { "Reverb amount", "Reverb: turns every band's Reverb mix up or down together" },
            { "Saturation mix", "Sat: blends each band's clean signal with its saturated one (parallel saturation); 0 % is clean" },
            { "Spread amount", "Spread: scales the added stereo spread of all four bands together" },
            { "Mix", "Mix: your dry input against the processed sound. The dry passes the same crossovers, so nothing smears" },
            { "Solo band #", "Solo band #: play only the soloed bands (several can be soloed)" },
            { "Mute band #", "Mute band #" },
            { "Bypass band #", "Bypass band #: the band passes clean, skipping the saturation; its level and stereo still apply" },
            { "Low cut", "Low cut: the lowest frequency Vorlith lets through. Drag, or double-click to reset" },
            { "High cut", "High cut: the highest frequency Vorlith lets through. Drag, or double-click to reset" },
            { "Crossover #", "Crossover between bands # and +: drag left or right, or click to type (1.2k works)" },
            { "Band # drive", "Band # Drive: drag up or down; more Drive, more saturation (the level is pulled back). Alt-drag the dot for Level" },
            { "Band # level", "Band # Level: drag the tile's top edge. 0 dB sits on the analyser's 0 line, the bottom is silence" },
            { "Readout", "The control you last touched: click to type a value. When idle, Drive and Level: click the one you want" },
            { "Band # width", "Band # Width: the band's own stereo. 100 % leaves it as it is, 0 % is mono" },
            { "Band # spread", "Band # Spread: adds new stereo width that cancels out in mono" },
            { "Band # width and spread", "Band # stereo: the centre fan is Width, the outer wedges are Spread" },
        };

        return table;
    }

    // Only the ASCII digits count; digits of other scripts stay in the key as ordinary characters.
    bool isDecimalDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
}

juce::String helpTextFor (const juce::String& title)
{
    juce::String key, number;

    for (auto p = title.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // "Band 3 drive" becomes the key "Band # drive" with the number "3". A "#" at the end of
        // the key marks that the first run is still open, so "12" is collected whole, while digits
        // after any other character stay in the key as they are.
        if (! isDecimalDigit (c))
            key += juce::String::charToString (c);
        else if (number.isEmpty())
        {
            key += "#";
            number += juce::String::charToString (c);
        }
        else if (key.endsWithChar ('#'))
            number += juce::String::charToString (c);      // still inside the first run of digits
        else
            key += juce::String::charToString (c);
    }

    const auto& table = helpTextTable();
    const auto entry = table.find (key);

    // An unknown title is no error: the empty result tells the tooltip pass to leave the control
    // alone.
    if (entry == table.end())
        return {};

    auto text = entry->second.replace ("#", number);

    // "Crossover 2" reads "between bands 2 and 3". The test on the key keeps a plus sign in any
    // other text from being replaced.
    if (key == "Crossover #")
        text = text.replace ("+", juce::String (number.getLargeIntValue() + 1));

    return text;
}

void applyHelpTooltips (juce::Component& component)
{
    // The tooltip interface is separate from Component, so the cast finds out which components
    // have it; the others are passed over, but their children are still visited.
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&component))
    {
        // A tooltip that is already set wins. A second pass therefore leaves earlier texts in
        // place, even where a title has changed since.
        if (client->getTooltip().isEmpty())
        {
            const auto help = helpTextFor (component.getTitle());

            // Through the client's own setter, so a button stops generating a tooltip of its own.
            if (help.isNotEmpty())
                client->setTooltip (help);
        }
    }

    for (auto* child : component.getChildren())
        applyHelpTooltips (*child);
}
