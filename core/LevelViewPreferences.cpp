/*
 * Keeps the level range and the tooltip choice in two places: atomics for quick reads and a
 * settings file for later sessions. reload fills the atomics from the file object, and each setter
 * updates the atomic, then the file object, then saves. Processors share one instance through
 * getShared, and only a change of level range is broadcast to them.
 */
#include "core/LevelViewPreferences.h"

#include "core/NonParameterSettings.h"

namespace
{
    constexpr const char* levelViewKey = "levelViewDb";
    constexpr const char* tooltipsKey = "showTooltips";

    // The constructor passes an explicit file along with these options, so the path comes from
    // getSettingsFile and not from the name and folder fields here. The delay of 3000 ms is the
    // file object's own autosave; the setters don't wait for it.
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Preferences";
        options.filenameSuffix = ".settings";
        options.folderName = "Vorlith/Data";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }

    // Turns stored text into a valid range, or 0 for none. "12" gives 12 and "7" gives 0. "12dB"
    // and "-6" also give 0, because only digits pass, though getIntValue alone would read a number
    // from them. The limit of three characters keeps the conversion far from integer overflow.
    int parseLevelView (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 3)
            return 0;

        const int db = trimmed.getIntValue();
        return isLevelViewRange (db) ? db : 0;
    }
}

LevelViewPreferences::LevelViewPreferences()
{
    settingsFile = std::make_unique<juce::PropertiesFile> (getSettingsFile(), settingsOptions());
    reload();
}

LevelViewPreferences::~LevelViewPreferences()
{
    // Deleting the file object writes anything still unsaved.
    settingsFile.reset();
}

std::shared_ptr<LevelViewPreferences> LevelViewPreferences::getShared()
{
    // A weak reference, so the object lives exactly as long as some processor holds it and its
    // destructor (which may write the file) runs outside the lock.
    static juce::SpinLock lock;
    static std::weak_ptr<LevelViewPreferences> current;

    // Finding and creating happen under one lock, so two threads can't each create an object.
    const juce::SpinLock::ScopedLockType sl (lock);

    if (auto existing = current.lock())
        return existing;

    auto created = std::make_shared<LevelViewPreferences>();
    // Only the weak reference is kept here; the returned pointer is what holds the object alive.
    current = created;
    return created;
}

juce::File LevelViewPreferences::getSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("Vorlith")
               .getChildFile ("Data")
               .getChildFile ("Preferences.settings");
}

void LevelViewPreferences::reload()
{
    levelViewDb.store (settingsFile->containsKey (levelViewKey) ? parseLevelView (settingsFile->getValue (levelViewKey)) : 0);
    // A missing key means tooltips are shown. A stored value that reads as 0, including text
    // without a leading number, hides them.
    showTooltips.store (settingsFile->containsKey (tooltipsKey) ? settingsFile->getValue (tooltipsKey).getIntValue() != 0 : true);
}

void LevelViewPreferences::setLevelViewDb (int db)
{
    if (! isLevelViewRange (db))
        return;

    // The atomic is set before the change message goes out, because listeners read levelViewDb
    // when the message reaches them.
    levelViewDb.store (db);
    settingsFile->setValue (levelViewKey, juce::String (db));
    settingsFile->saveIfNeeded();
    sendChangeMessage();
}

void LevelViewPreferences::setShowTooltips (bool shouldShow)
{
    showTooltips.store (shouldShow);
    settingsFile->setValue (tooltipsKey, shouldShow ? "1" : "0");
    settingsFile->saveIfNeeded();
}
