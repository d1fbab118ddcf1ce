/*
 * Gives the interface one shared set of colour constants, written as ARGB words whose top byte,
 * ff, makes them fully opaque. Being inline, a constant is one object across all the source files
 * that include the header. The look and feel uses several of them in more than one place, so a
 * change to one can alter unrelated widgets. The arrays at the end are indexed tables, and the
 * effect table is copied from constants defined before it.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vl::ui::palette
{
    // Opaque colours of the whole interface; translucent variants are made where they are used.
    inline const juce::Colour background      { 0xff0d1015 };
    inline const juce::Colour panel           { 0xff12161d };
    // Fills resting buttons, popup menus and the tooltip box alike.
    inline const juce::Colour surface         { 0xff151a22 };
    inline const juce::Colour card            { 0xff151a21 };
    inline const juce::Colour fieldBackground { 0xff10141b };
    inline const juce::Colour controlFill     { 0xff0f1217 };
    inline const juce::Colour track           { 0xff232b36 };
    inline const juce::Colour menuBorder      { 0xff232b36 };
    inline const juce::Colour controlOutline  { 0xff2c3139 };
    inline const juce::Colour grid            { 0xff2c3542 };
    inline const juce::Colour divider         { 0xff1e2530 };
    // Also colours the slider's rail and the highlighted popup row, not just outlines.
    inline const juce::Colour outline         { 0xff3a4554 };
    inline const juce::Colour focus           { 0xff9db2ff };
    inline const juce::Colour text            { 0xffc9d1dc };
    inline const juce::Colour textBright      { 0xffeef2f6 };
    inline const juce::Colour controlText     { 0xffcfd4da };
    inline const juce::Colour textMuted       { 0xffa3acb9 };
    inline const juce::Colour textDim         { 0xff939dac };
    // Toggled buttons write their text on this fill in the dark background colour, so it has to
    // stay light.
    inline const juce::Colour buttonOn        { 0xffe8edf3 };
    inline const juce::Colour accent          { 0xff8fb3d9 };
    inline const juce::Colour lock            { 0xfff2b45c };
    inline const juce::Colour bypass          { 0xffe8b04b };
    inline const juce::Colour mute            { 0xffe05d5d };
    inline const juce::Colour toggleRed       { 0xffe05d5d };
    inline const juce::Colour signal          { 0xff3fbf6e };
    inline const juce::Colour pre             { 0xffff8a3d };
    inline const juce::Colour saturation      { 0xffe0609e };
    // Copied with chorus and reverb into effectColours below, so the three must stay defined above
    // that array.
    inline const juce::Colour crush           { 0xff96d65c };
    inline const juce::Colour chorus          { 0xff60cce8 };
    inline const juce::Colour reverb          { 0xffc08bf2 };
    inline const juce::Colour logoFirst       { 0xff90a0b8 };
    inline const juce::Colour logoSecond      { 0xff607088 };

    /** Band colours, bands 1 to 4 at indices 0 to 3. */
    inline const std::array<juce::Colour, 4> bandColours { juce::Colour (0xfff28c38), juce::Colour (0xffe6c84f),
                                                           juce::Colour (0xff3fbfa7), juce::Colour (0xff7c93f2) };

    /** Effect colours by effect index: 0 crush, 1 chorus, 2 reverb. */
    inline const std::array<juce::Colour, 3> effectColours { crush, chorus, reverb };
}
