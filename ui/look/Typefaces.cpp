/*
 * Turns the embedded font data into typefaces and hands out fonts of a requested height on them.
 * The sans and mono faces live in a lazily created singleton, and asking for a sans or mono font
 * creates it. The two logo faces sit in a separate pair that the singleton's constructor fills and
 * its destructor empties. A caller that wants the logo in its own face therefore needs
 * ensureTypefaces, or a sans or mono font request, to have run first.
 */
#include "ui/look/Typefaces.h"

#include "VorlithFontData.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace vl::ui
{
namespace
{
    using TypefacePair = std::pair<juce::Typeface::Ptr, juce::Typeface::Ptr>;

    /** The text faces (Regular, Bold): filled exactly while a Typefaces object exists, so the
        logo can be drawn without creating the faces. */
    TypefacePair& textTypefaces()
    {
        static TypefacePair pair;
        return pair;
    }

    juce::Typeface::Ptr load (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    /** The embedded faces, parsed once per process and released by the framework's shutdown sweep. */
    struct Typefaces : private juce::DeletedAtShutdown
    {
        Typefaces()
            : sansRegular (load (VorlithFontData::IBMPlexSansCondensedRegular_ttf, VorlithFontData::IBMPlexSansCondensedRegular_ttfSize)),
              sansMedium (load (VorlithFontData::IBMPlexSansCondensedMedium_ttf, VorlithFontData::IBMPlexSansCondensedMedium_ttfSize)),
              sansSemiBold (load (VorlithFontData::IBMPlexSansCondensedSemiBold_ttf, VorlithFontData::IBMPlexSansCondensedSemiBold_ttfSize)),
              monoRegular (load (VorlithFontData::IBMPlexMonoRegular_ttf, VorlithFontData::IBMPlexMonoRegular_ttfSize)),
              monoMedium (load (VorlithFontData::IBMPlexMonoMedium_ttf, VorlithFontData::IBMPlexMonoMedium_ttfSize))
        {
            auto bold = load (VorlithFontData::InterBold_ttf, VorlithFontData::InterBold_ttfSize);
            auto regular = load (VorlithFontData::InterRegular_ttf, VorlithFontData::InterRegular_ttfSize);
            // Regular goes first and bold second, the order in which logoFont reads them.
            TypefacePair fresh { regular, bold };
            // The swap leaves the pair's previous contents in fresh, which releases them when the
            // constructor ends.
            std::swap (textTypefaces(), fresh);
        }

        ~Typefaces() override
        {
            // Emptied here, while the framework is alive: a static holding a typeface at exit is a leak.
            textTypefaces() = {};
            // Resets the singleton pointer, so that getInstance can't return this object once it
            // is gone.
            clearSingletonInstance();
            monoMedium = nullptr;
            monoRegular = nullptr;
            sansSemiBold = nullptr;
            sansMedium = nullptr;
            sansRegular = nullptr;
        }

        juce::Typeface::Ptr sansRegular, sansMedium, sansSemiBold, monoRegular, monoMedium;

        // With false, getInstance may build a new object after the old one was deleted; the faces
        // are then loaded again.
        JUCE_DECLARE_SINGLETON (Typefaces, false)
    };

    JUCE_IMPLEMENT_SINGLETON (Typefaces)

    juce::Font fontOn (juce::Typeface::Ptr typeface, float height)
    {
        juce::Font font (typeface);
        font.setHeight (height);
        return font;
    }
}

//==============================================================================
juce::Font sansFont (float height, FontWeight weight)
{
    auto* faces = Typefaces::getInstance();
    jassert (faces != nullptr);

    // Regular leaves the switch for the final return, which also catches a value outside the enum.
    switch (weight)
    {
        case FontWeight::medium:   return fontOn (faces->sansMedium, height);
        case FontWeight::semiBold: return fontOn (faces->sansSemiBold, height);
        case FontWeight::regular:  break;
    }

    return fontOn (faces->sansRegular, height);
}

juce::Font monoFont (float height, bool medium)
{
    auto* faces = Typefaces::getInstance();
    jassert (faces != nullptr);
    return fontOn (medium ? faces->monoMedium : faces->monoRegular, height);
}

juce::Font logoFont (float height, bool bold)
{
    auto& pair = textTypefaces();
    auto typeface = bold ? pair.second : pair.first;

    if (typeface == nullptr)
        return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain).withExtraKerningFactor (0.42f);

    // Kerning is a fraction of the font height: at height 20, 0.42 adds 8.4 units of spacing per
    // character.
    return fontOn (typeface, height).withExtraKerningFactor (0.42f);
}

void ensureTypefaces()
{
    Typefaces::getInstance();
}

// A nullptr result hands the choice back to the caller. The style is matched by whole word, so
// "Bold Italic" counts as bold, while plain "Italic" gets the upright regular face.
juce::Typeface::Ptr embeddedTypefaceFor (const juce::Font& font)
{
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return nullptr;

    auto* faces = Typefaces::getInstance();
    if (faces == nullptr)
        return nullptr;

    // A bold default font takes the SemiBold face; the Medium face is only for explicit requests.
    return font.getTypefaceStyle().containsWholeWord ("Bold") ? faces->sansSemiBold : faces->sansRegular;
}
}
