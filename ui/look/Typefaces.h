#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vl::ui
{
    /** The weights of the condensed sans face. */
    enum class FontWeight
    {
        regular = 0,
        medium = 1,
        semiBold = 2
    };

    /** A font on the embedded condensed sans face of the given weight. */
    juce::Font sansFont (float height, FontWeight weight = FontWeight::regular);

    /** A font on the embedded monospaced face, Medium or Regular. */
    juce::Font monoFont (float height, bool medium = false);

    /** The maker logo's font: the embedded text face with extra kerning. Falls back to the framework's
        default face when the embedded faces do not exist (it never creates them itself). */
    juce::Font logoFont (float height, bool bold);

    /** Makes sure the embedded faces exist; they live until the framework's shutdown sweep. */
    void ensureTypefaces();

    /** The embedded typeface for a font that asks for the framework's default sans-serif family,
        or nullptr when the font names another family. */
    juce::Typeface::Ptr embeddedTypefaceFor (const juce::Font& font);
}
