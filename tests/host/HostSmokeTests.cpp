/*
 * Checks that a file or directory exists at the compiled-in bundle path.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

TEST (Host, FindsBundle)
{
    EXPECT_TRUE (juce::File (VORLITH_VST3_PATH).exists());
}
