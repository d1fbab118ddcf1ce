#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

/** The preferences shared by every instance in the process: the default band level range and
    whether editors show tooltips. They live in a small settings file; one object exists while at
    least one processor holds it (see getShared), and a change of the level range is broadcast to
    every processor as a change message. */
class LevelViewPreferences : public juce::ChangeBroadcaster
{
public:
    /** Opens the settings file and reads it. Use getShared instead of creating one directly. */
    LevelViewPreferences();

    /** Writes unsaved changes and closes the file. */
    ~LevelViewPreferences() override;

    /** The process-wide object, created when no live one exists. */
    static std::shared_ptr<LevelViewPreferences> getShared();

    /** Where the settings file lives: Vorlith/Data/Preferences.settings in the user's
        application-data folder. */
    static juce::File getSettingsFile();

    /** Reads both keys from the file again. */
    void reload();

    /** Stores, writes and saves a range of 3, 6, 12 or 24 dB and broadcasts it; other values are ignored. */
    void setLevelViewDb (int db);

    /** Stores, writes and saves the tooltip preference; sends no change message. */
    void setShowTooltips (bool shouldShow);

    /** The default band level range in dB, or 0 when none is stored. */
    std::atomic<int> levelViewDb { 0 };

    /** Whether editors show tooltips. */
    std::atomic<bool> showTooltips { true };

private:
    std::unique_ptr<juce::PropertiesFile> settingsFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelViewPreferences)
};
