#include "host/HostEditorSupport.h"
#include "host/XInput.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace host;

namespace
{
   #if ! JUCE_WINDOWS
    juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    /** One user action on a control of the editor, in the editor's design coordinates, and the
        parameter (by the name a host shows) it must move, up or down, in exactly one gesture. */
    struct Action
    {
        const char* what;
        const char* parameter;
        juce::Point<int> from, to;      // a click where they are the same
        int direction;                  // +1 when the value must rise, -1 when it must fall
        juce::Point<int> hoverFirst {}; // where the pointer rests first, when not at the origin
    };

    /** A drag on every kind of card and a click on the card switches, through the X server, while
        the host listens to the parameters. Each action changes its own parameter in one gesture and
        nothing else. */
    void actOnEveryCardKind (juce::AudioPluginInstance& instance, juce::Component& window)
    {
        const Action actions[] {
            // A band card's dial: the rim, above the centre cap, drives the band.
            { "band dial",            "Band 2 Pre Gain Factor (db)", { 271, 349 }, { 271, 289 }, 1 },
            // The first knob of band 2's effect row (the crusher's bits, at their top).
            { "effect row knob",      "Band 2 Crush Resolution",     { 247, 453 }, { 247, 493 }, -1 },
            // The spread track at the right of band 2's stereo view.
            { "stereo track",         "Spread 2",                    { 404, 560 }, { 404, 520 }, 1 },
            { "master input knob",    "Master Pre Gain Factor (db)", { 899, 379 }, { 899, 349 }, 1 },
            { "saturation knob",      "Saturation Input",            { 987, 182 }, { 987, 152 }, 1 },
            // "Hard" among the type pills, over "Sat 3".
            { "saturation pill",      "Distortion Type",             { 930, 105 }, { 930, 105 }, -1 },
            { "filter toggle",        "Tight HP On",                 { 902, 284 }, { 902, 284 }, 1 },
            { "mono field",           "Source Mono Below",           { 919, 600 }, { 919, 570 }, 1 },
            // Band 3's puck on the band display, at its centre frequency and 0 dB of drive.
            { "display puck",         "Band 3 Pre Gain Factor (db)", { 526, 183 }, { 526, 153 }, 1 },
            // The tag of crossover 1 shows once the pointer is in the zone under the display.
            { "crossover tag",        "Band Freq 2",                 { 217, 314 }, { 257, 314 }, 1, { 217, 340 } },
        };

        XInput pointer;
        GestureCounter gestures (instance);

        for (const auto& action : actions)
        {
            SCOPED_TRACE (action.what);
            auto* parameter = parameterNamed (instance, action.parameter);
            ASSERT_NE (parameter, nullptr) << action.parameter;

            const auto before = parameterValues (instance);
            const auto index = (size_t) parameter->getParameterIndex();
            gestures.reset();

            if (action.hoverFirst != juce::Point<int>())
            {
                pointer.moveTo (window.localPointToGlobal (action.hoverFirst));
                pumpMessages (400);
                savePng (grabWindow (window), juce::String ("host-hover-") + juce::String (action.what).replaceCharacter (' ', '-') + ".png");
            }

            if (action.from == action.to)
                pointer.click (window.localPointToGlobal (action.from));
            else
                pointer.drag (window.localPointToGlobal (action.from), window.localPointToGlobal (action.to));

            // The gesture's end reaches the host last; anything more would follow soon after.
            EXPECT_TRUE (waitUntil ([&] { return gestures.totalEnds() > 0; }));
            pumpMessages (150);
            auto after = parameterValues (instance);

            EXPECT_GT ((after[index] - before[index]) * (float) action.direction, 0.0f) << parameter->getCurrentValueAsText();
            EXPECT_EQ (gestures.begins (*parameter), 1);
            EXPECT_EQ (gestures.ends (*parameter), 1);
            EXPECT_EQ (gestures.totalBegins(), 1) << gestures.touched();
            EXPECT_EQ (gestures.totalEnds(), 1) << gestures.touched();

            after[index] = before[index];
            EXPECT_EQ (after, before) << "another parameter changed";
        }

        // Rest the pointer over the top bar, where nothing reacts to it.
        pointer.moveTo (window.localPointToGlobal (juce::Point<int> (200, 5)));
    }

    /** A click on every button that opens a menu: the menu's window appears, draws itself, and
        Escape closes it without any change to the plug-in. */
    void openAndEscapeEveryMenu (juce::AudioPluginInstance& instance, juce::Component& window)
    {
        const std::pair<const char*, juce::Rectangle<int>> buttons[] {
            { "options", { 948, 10, 76, 32 } },
            { "preset name", { 356, 11, 372, 30 } },
            { "preset locks", { 266, 11, 48, 30 } },
            { "filter slope menu", { 890, 247, 50, 22 } },
        };

        XInput pointer;
        XInput keys (XInput::Route::window);
        GestureCounter gestures (instance);
        const auto withEditor = topLevelWindows();

        for (const auto& [what, button] : buttons)
        {
            SCOPED_TRACE (what);
            const auto values = parameterValues (instance);
            const auto state = stateOf (instance);
            gestures.reset();

            pointer.click (window.localPointToGlobal (button.getCentre()));
            waitUntil ([&] { return ! windowsAddedSince (withEditor).empty(); });
            pumpMessages (100);

            const auto menus = windowsAddedSince (withEditor);
            ASSERT_EQ (menus.size(), 1u);

            // The menu hangs from its button.
            const auto menuBounds = screenBoundsOf (menus.front());
            const auto buttonBounds = window.localAreaToGlobal (button);
            EXPECT_NEAR (menuBounds.getX(), buttonBounds.getX(), 2) << menuBounds.toString();
            EXPECT_NEAR (menuBounds.getY(), buttonBounds.getBottom(), 2) << menuBounds.toString();

            // The look-and-feel's menu: a bordered surface with items in bright text.
            const auto menuImage = grabTopLevel (menus.front());
            ASSERT_TRUE (menuImage.isValid());
            EXPECT_GT (menuImage.getWidth(), 40);
            EXPECT_EQ (menuImage.getPixelAt (0, menuImage.getHeight() / 2), juce::Colour (0xff232b36));
            EXPECT_GT (brightestIn (menuImage, menuImage.getBounds()), 0.6f);
            savePng (menuImage, juce::String ("host-menu-") + juce::String (what).replaceCharacter (' ', '-') + ".png");

            keys.key (XK_Escape, {}, menus.front());
            EXPECT_TRUE (waitUntil ([&] { return windowsAddedSince (withEditor).empty(); }));
            pumpMessages (100);

            EXPECT_EQ (gestures.totalBegins(), 0) << gestures.touched();
            EXPECT_EQ (parameterValues (instance), values);
            EXPECT_TRUE (stateOf (instance) == state);
        }
    }
   #endif
}

TEST (HostEditor, TheFinishedEditorWorksEndToEndWhileAudioRuns)
{
    auto instance = load (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    AudioThread audio (*instance);

    auto window = openWindow (*instance);
    ASSERT_NE (window, nullptr);
    pumpMessages (300);

    {
        SCOPED_TRACE ("first window");
        const auto image = grabWindow (*window);
        ASSERT_TRUE (image.isValid());
        expectEveryCardDrawn (image);
    }

   #if JUCE_WINDOWS
    std::cout << "[   NOTE   ] drags and menu clicks go through the X server: left out here" << std::endl;
   #else
    const bool canSendInput = XInput().isAvailable();
    EXPECT_TRUE (canSendInput) << "no X test extension: drags and menu clicks left out";

    if (canSendInput)
    {
        actOnEveryCardKind (*instance, *window);
        openAndEscapeEveryMenu (*instance, *window);
    }
   #endif

    closeWindow (*instance, window);

    // A host closes and reopens the editor while it plays: every window draws all its cards, and
    // opening and closing write nothing.
    const auto values = parameterValues (*instance);
    GestureCounter gestures (*instance);

    for (int i = 0; i < 15; ++i)
    {
        SCOPED_TRACE ("reopening " + std::to_string (i + 1));
        const int blocksBefore = audio.blocks.load();

        window = openWindow (*instance);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 1040);
        pumpMessages (300);

        const auto image = grabWindow (*window);
        ASSERT_TRUE (image.isValid());
        expectEveryCardDrawn (image);

        if (i == 14)
        {
            const auto name = juce::SystemStats::getEnvironmentVariable ("VORLITH_SCREENSHOT", "host-editor.png");
            EXPECT_TRUE (savePng (image, name.upToLastOccurrenceOf (".png", false, false) + "-reopened.png"));
        }

        closeWindow (*instance, window);
        EXPECT_GT (audio.blocks.load(), blocksBefore);
    }

    EXPECT_EQ (gestures.totalBegins(), 0) << gestures.touched();
    EXPECT_EQ (parameterValues (*instance), values);
    EXPECT_TRUE (audio.clean.load());
}
