#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

class VorlithAudioProcessor;

/** One parameter setting of a factory preset: a parameter ID and a plain value. */
struct FactoryPresetValue
{
    juce::String id;
    float value;
};

/** A preset built into the plug-in; parameters it does not list take their defaults. */
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    std::vector<FactoryPresetValue> values;
};

/** Loads and saves presets for one processor: the factory presets and the user's preset files.
    A load keeps the values of the groups the user has locked. The name of the preset last loaded
    or saved and a counter of such events are read by the editor, which polls the counter. Loads
    and saves run on the message thread; the name and the counter may be read from any thread. */
class PresetManager
{
public:
    /** Creates the user presets folder when it is missing. */
    explicit PresetManager (VorlithAudioProcessor& processorToUse);

    /** The folder that holds user preset files. */
    static juce::File getPresetsFolder();

    /** The user's roaming application-data folder, below which the presets folder lies. */
    static juce::File getRoamingAppDataFolder();

    /** The 40 factory presets in menu order. */
    static const std::vector<FactoryPreset>& getFactoryPresets();

    static juce::StringArray getFactoryPresetNames();
    juce::StringArray getUserPresetNames() const;
    juce::StringArray getAllPresetNames() const;
    static bool isFactoryPreset (const juce::String& name);

    /** Writes the current state as a user preset; the name is trimmed and made a legal file name.
        Fails for empty names and factory names. */
    bool savePreset (const juce::String& name);

    /** Deletes a user preset file; true when it is gone afterwards. Fails for factory names and
        for names that are not a plain file name inside the presets folder. */
    bool deleteUserPreset (const juce::String& name);

    /** Applies a factory preset or a user file, keeping the locked groups. False, with nothing
        changed, when the name is neither a factory preset nor a user file that holds a state. */
    bool loadPreset (const juce::String& name);

    /** loadPreset framed as one undo step. */
    bool loadPresetAsUndoStep (const juce::String& name);

    /** Loads the preset step places away from the current one (no wrap-around), as one undo
        step; user files that cannot be loaded are passed over. */
    bool stepPreset (int step);

    /** Loads "Basic" and empties the edit history. */
    bool loadDefaultPreset();

    /** The name of the preset last loaded or saved; empty after a host state restore. */
    juce::String getCurrentPresetName() const;

    /** Empties the current name, counting the change when there was one. */
    void clearPresetName();

    /** Goes up by one on every load, save and cleared name. */
    std::atomic<int> changeCount { 0 };

    /** The file extension of user presets. */
    static constexpr const char* fileExtension = ".vorpreset";

private:
    /** The file of a user preset, or an invalid File when the name is not a plain file name. */
    juce::File getUserPresetFile (const juce::String& name) const;

    void applyFactoryPreset (const FactoryPreset& preset);
    void resetParametersToDefaults();
    void setPresetName (const juce::String& name);

    VorlithAudioProcessor& processor;

    mutable juce::SpinLock nameLock;
    juce::String currentPresetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
