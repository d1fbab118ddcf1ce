#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace host
{
    /** A user of the plug-in's editor in a host, as the save dialog's checks need one on each platform:
        real clicks and keys, and the dialog's window as the system shows it. */
    class SaveDialogUser
    {
    public:
        enum class Key { up, down, right, enter, escape };

        virtual ~SaveDialogUser() = default;

        /** The host's window that holds the plug-in's, through which the host sets its content scale. */
        virtual juce::AudioProcessorEditor& pluginWindow() = 0;

        /** A click held a moment at the point of the screen; true once a menu's window opened. */
        virtual bool clickOpensMenu (juce::Point<int> screen) = 0;

        /** A key pressed and released, going wherever the system sends the keys. */
        virtual void press (Key) = 0;

        /** Where the open save dialog's window lies on the screen; empty when none is open. */
        virtual juce::Rectangle<int> dialogOnScreen() = 0;

        /** The keyboard is in the dialog's window. */
        virtual bool dialogHasKeys() = 0;
    };

    /** Opens the save dialog at every window size of the Options menu, and at a host content scale of 2
        (alone, with 125 %, and set while the dialog is open), and checks that it lies centred on the
        plug-in's window and wholly inside it, with the keys, and that the screen shows it drawn as at
        100 %, scaled. The plug-in's window starts at 100 % and no scale; it is left as the last case set it. */
    void checkSaveDialogAtEveryScale (SaveDialogUser&);
}
