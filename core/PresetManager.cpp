/*
 * Turns a preset name into parameter changes on the processor, and the processor's state into a
 * preset file. loadPreset does the central work: it looks a name up in the factory list first and
 * in the user's folder second. stepPreset and loadPresetAsUndoStep put an edit frame around it,
 * and loadDefaultPreset empties the history after it. A successful load or save sets the name
 * under nameLock before it raises changeCount, so a reader that sees the new count also finds the
 * new name.
 */
#include "core/PresetManager.h"

#include "core/PluginState.h"
#include "core/VorlithAudioProcessor.h"

#include <limits>
#include <utility>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shlobj.h>
#endif

namespace
{
    using LockedValues = std::vector<std::pair<juce::AudioProcessorParameter*, float>>;

    void setParameterValue (juce::AudioProcessorParameter& parameter, float normalised)
    {
        // No change gesture: a load on its own never becomes an undo step.
        parameter.setValue (normalised);
        // setValue tells no listener by itself; without this call the host and attached controls
        // would keep showing the old value.
        parameter.sendValueChangedMessageToListeners (normalised);
    }
}

PresetManager::PresetManager (VorlithAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    getPresetsFolder().createDirectory();
}

juce::File PresetManager::getRoamingAppDataFolder()
{
   #if JUCE_WINDOWS
    // Asked of the shell itself, without creating the folder.
    WCHAR path[MAX_PATH] {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
        return juce::File (juce::String (path));

    return {};
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}

juce::File PresetManager::getPresetsFolder()
{
    return getRoamingAppDataFolder().getChildFile ("Qorv Trelm").getChildFile ("Vorlith").getChildFile ("Presets");
}

juce::StringArray PresetManager::getFactoryPresetNames()
{
    juce::StringArray names;

    for (const auto& preset : getFactoryPresets())
        names.add (preset.name);

    return names;
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;

    // The folder is read again on each call, without subfolders, so files added or removed by hand
    // show up the next time.
    for (const auto& file : getPresetsFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + fileExtension))
        names.add (file.getFileNameWithoutExtension());

    // Natural order puts "Lead 2" before "Lead 10".
    names.sortNatural();
    return names;
}

juce::StringArray PresetManager::getAllPresetNames() const
{
    // Factory names come first, then user names; stepPreset walks the list in this order.
    auto names = getFactoryPresetNames();
    names.addArray (getUserPresetNames());
    return names;
}

// The comparison is exact and case-sensitive: "Basic" matches a preset of that name, "basic" does
// not.
bool PresetManager::isFactoryPreset (const juce::String& name)
{
    for (const auto& preset : getFactoryPresets())
        if (preset.name == name)
            return true;

    return false;
}

juce::File PresetManager::getUserPresetFile (const juce::String& name) const
{
    // A name from the user or a menu becomes a file name: it must stay a single plain name
    // inside the presets folder.
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\:"))
        return {};

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20)
            return {};

    const auto folder = getPresetsFolder();
    const auto fileName = name + fileExtension;
    // The path is joined as text because getChildFile would resolve relative parts. File may still
    // normalise what it is given, so the parent and the file name are compared with what was asked
    // for; a difference means the name was not plain, and the empty File tells the caller so.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);

    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};

    return file;
}

//==============================================================================
bool PresetManager::savePreset (const juce::String& name)
{
    const auto legalName = juce::File::createLegalFileName (name.trim());

    // The factory check uses the cleaned name, since cleaning can produce a factory name: "Basic?"
    // loses its question mark and becomes "Basic".
    if (legalName.isEmpty() || isFactoryPreset (legalName))
        return false;

    const auto file = getUserPresetFile (legalName);
    if (file == juce::File())
        return false;

    juce::MemoryBlock data;
    processor.getPresetStateInformation (data);

    getPresetsFolder().createDirectory();

    // An existing preset of this name is replaced. The data goes to a temporary file that then
    // takes the old one's place, so a failed write leaves the old preset as it was.
    if (! file.replaceWithData (data.getData(), data.getSize()))
        return false;

    setPresetName (legalName);
    ++changeCount;
    return true;
}

bool PresetManager::deleteUserPreset (const juce::String& name)
{
    if (isFactoryPreset (name))
        return false;

    const auto file = getUserPresetFile (name);
    if (file == juce::File() || file.isDirectory())
        return false;

    // deleteFile also returns true when there was no such file. The current name and changeCount
    // stay as they are, even if the deleted preset was the one in use.
    return file.deleteFile();
}

// The order matters: locked values are read before anything is written, a user file is checked
// completely before it is applied, and the locked values go back last. A failure therefore returns
// before the first parameter changes.
bool PresetManager::loadPreset (const juce::String& name)
{
    // The locked groups' values, to be set back after the load.
    LockedValues locked;
    const int locks = processor.presetLocks.load();

    // Input, output, the four bands, master effects, tight.
    static constexpr int groupOrder[] { 0, 1, 3, 4, 5, 6, 2, 7 };

    for (int group : groupOrder)
    {
        // Bit n of the mask locks group n: a mask of 5 has bits 0 and 2 set, so only groups 0 and
        // 2 are kept.
        if ((locks & (1 << group)) == 0)
            continue;

        for (int index : presetLockParameterIndices (group))
            if (auto* parameter = processor.parameters.getParameter (parameterId (index)))
                locked.emplace_back (parameter, parameter->getValue());
    }

    const FactoryPreset* factoryPreset = nullptr;

    for (const auto& preset : getFactoryPresets())
    {
        if (preset.name == name)
        {
            factoryPreset = &preset;
            break;
        }
    }

    if (factoryPreset != nullptr)
    {
        applyFactoryPreset (*factoryPreset);
    }
    else
    {
        const auto file = getUserPresetFile (name);
        // The size is passed on as an int further down, so a file too large for that type is
        // refused before it is read.
        if (file == juce::File() || ! file.existsAsFile() || file.getSize() > std::numeric_limits<int>::max())
            return false;

        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || data.isEmpty())
            return false;

        // A file that holds no usable state is not a preset: nothing changes.
        if (! isRestorableState (data.getData(), data.getSize()))
            return false;

        processor.setPresetStateInformation (data.getData(), (int) data.getSize());
    }

    for (const auto& [parameter, value] : locked)
        setParameterValue (*parameter, value);

    // Runs once the locked values are back, because the range has to fit the final band levels and
    // not those of the preset.
    processor.fitLevelViewToBandGains();
    setPresetName (name);
    ++changeCount;
    return true;
}

// The frame is closed whether or not the load succeeds; an early return between the two calls
// would leave the edit open.
bool PresetManager::loadPresetAsUndoStep (const juce::String& name)
{
    processor.editHistory.beginEdit();
    const bool loaded = loadPreset (name);
    processor.editHistory.endEdit();
    return loaded;
}

bool PresetManager::stepPreset (int step)
{
    const auto names = getAllPresetNames();
    if (names.isEmpty())
        return false;

    const int current = names.indexOf (getCurrentPresetName());
    // Without a current preset in the list, the start lies just outside it: a step of 1 goes from
    // -1 to index 0, and a step of -1 goes from size to the last entry.
    const int start = current >= 0 ? current : (step > 0 ? -1 : names.size());
    const int direction = step > 0 ? 1 : -1;

    processor.editHistory.beginEdit();
    // The first index is limited to the list, so a step of 1 from the last entry loads that entry
    // again. After a failed load the index moves on by one until a preset loads or the list ends.
    bool loaded = false;

    // Files that cannot be loaded are passed over in the direction of the step.
    for (int index = juce::jlimit (0, names.size() - 1, start + step);
         ! loaded && juce::isPositiveAndBelow (index, names.size());
         index += direction)
    {
        loaded = loadPreset (names[index]);

        if (step == 0)
            break;
    }

    processor.editHistory.endEdit();
    return loaded;
}

bool PresetManager::loadDefaultPreset()
{
    // A failed load returns before the history is emptied.
    if (! loadPreset ("Basic"))
        return false;

    processor.editHistory.clear();
    return true;
}

//==============================================================================
juce::String PresetManager::getCurrentPresetName() const
{
    const juce::SpinLock::ScopedLockType lock (nameLock);
    return currentPresetName;
}

void PresetManager::setPresetName (const juce::String& name)
{
    const juce::SpinLock::ScopedLockType lock (nameLock);
    currentPresetName = name;
}

void PresetManager::clearPresetName()
{
    {
        const juce::SpinLock::ScopedLockType lock (nameLock);

        if (currentPresetName.isEmpty())
            return;

        currentPresetName = {};
    }

    // Raised after the lock is released, and only when a name was removed, so clearing an empty
    // name causes no refresh in the editor.
    ++changeCount;
}

// getDefaultValue is already normalised, as setParameterValue expects.
void PresetManager::resetParametersToDefaults()
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            setParameterValue (*ranged, ranged->getDefaultValue());
}

void PresetManager::applyFactoryPreset (const FactoryPreset& preset)
{
    resetParametersToDefaults();
    // This mode is not a parameter, so the reset above does not reach it; a mode left on by an
    // earlier preset would otherwise carry over.
    processor.setClassic12Level (false);

    for (const auto& entry : preset.values)
    {
        if (auto* parameter = processor.parameters.getParameter (entry.id))
        {
            const auto& range = parameter->getNormalisableRange();
            // Preset values are plain and must be made legal before they are normalised. In a
            // linear range of 0 to 10 with a step of 0.5, 5.2 snaps to 5.0 and is set as 0.5.
            setParameterValue (*parameter, range.convertTo0to1 (range.snapToLegalValue (entry.value)));
        }
    }
}
