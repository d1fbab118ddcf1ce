// Where the plug-in keeps the user's files, as seen from the host's process: the user presets folder
// lies in the user's application-data folder (the roaming one on Windows).

#include "host/PluginHost.h"

#include <gtest/gtest.h>

TEST (HostFiles, PresetsFolderIsInTheUsersApplicationData)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Qorv Trelm").getChildFile ("Vorlith").getChildFile ("Presets");
    // Removes only an empty folder, never anyone's presets; the tests run with private folders anyway.
    folder.deleteFile();

    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
}
