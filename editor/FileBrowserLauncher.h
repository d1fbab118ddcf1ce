#pragma once

#include <juce_core/juce_core.h>

namespace qorv
{
    /** Shows a folder in the system's file browser: on Windows selected in Explorer inside its
        parent; elsewhere the folder itself is opened with xdg-open, or its parent when the folder
        does not exist. Returns false when nothing could be started; the caller shows nothing. */
    bool revealInFileBrowser (const juce::File& folder);

    /** Opens a web or mail address with the system's default program: on Windows and macOS through
        the system's own open call; elsewhere with xdg-open, the address its one argument, which no
        shell reads. Returns false when nothing could be started. */
    bool openAddress (const juce::URL& address);

   #if ! JUCE_WINDOWS
    /** Starts a program found on PATH (absolute PATH entries only) with exactly these arguments,
        the first being the program's name: no shell reads them. The program runs detached, in a
        grandchild that the system adopts and reaps, so no zombie stays behind in this process.
        False when the program is not found or could not be started. */
    bool launchDetached (const juce::StringArray& arguments);

    /** The full path of an executable file on PATH, or an empty string. */
    juce::String findProgramOnPath (const juce::String& name);
   #endif
}
