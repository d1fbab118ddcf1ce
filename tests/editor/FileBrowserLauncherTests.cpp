// "Open presets folder": the folder reaches the file browser as one argument, no shell reads it,
// and nothing is left behind in the host process.

#include "EditorFixture.h"
#include "editor/AboutPanel.h"
#include "editor/FileBrowserLauncher.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
    /** Sets an environment variable for the life of the object. */
    struct ScopedEnvironment
    {
        ScopedEnvironment (const char* nameToSet, const juce::String& value) : name (nameToSet)
        {
            if (const auto* old = std::getenv (name))
            {
                // getenv() points into the environment itself, which setenv() may change, so the
                // old text is copied first. hadValue keeps a variable that was set but empty apart
                // from one that was not set, which the destructor removes again.
                previous = juce::String::fromUTF8 (old);
                hadValue = true;
            }

            setenv (name, value.toRawUTF8(), 1);
        }

        ~ScopedEnvironment()
        {
            if (hadValue)
                setenv (name, previous.toRawUTF8(), 1);
            else
                unsetenv (name);
        }

        // Only the pointer is kept, so the text must outlive the object; the tests pass string
        // literals.
        const char* name;
        juce::String previous;
        bool hadValue = false;
    };

    /** The processes whose parent is this process, as the system lists them. */
    juce::StringArray childrenOfThisProcess()
    {
        juce::StringArray children;
        const auto self = juce::String ((int) getpid());

        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false, "*"))
        {
            // Linux names each process's folder in /proc by its number; entries with other names
            // are not processes.
            if (! entry.getFileName().containsOnly ("0123456789"))
                continue;

            // "pid (name) state ppid ...": the name may hold blanks, so read after its closing bracket.
            const auto stat = entry.getChildFile ("stat").loadFileAsString();
            // For "123 (my app) S 45 ..." the part after the bracket starts with "S 45", so
            // fields[0] is the state and fields[1] the parent's number. A child that has ended but
            // was not waited for is still listed, in state Z, and so is found too.
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

            // A process can end while the list is being read; its file then loads as empty text
            // and the size check passes over it.
            if (fields.size() > 1 && fields[1] == self)
                children.add (entry.getFileName() + " " + fields[0]);
        }

        return children;
    }

    /** A stand-in for xdg-open, first on PATH, that writes its arguments NUL-separated to a file. */
    struct StubOpener
    {
        StubOpener()
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("vorlith-opener-" + juce::String ((int) getpid()), "", false);
            bin = folder.getChildFile ("bin");
            bin.createDirectory();
            record = folder.getChildFile ("arguments");

            const auto script = bin.getChildFile ("xdg-open");
            // The arguments go to a .part file that is renamed when complete, so the record never
            // appears half written. mv is given with its full path because some tests reduce PATH
            // to the stub's folder. An argument can hold blanks and newlines but no NUL, so NUL
            // separates them without doubt.
            script.replaceWithText ("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record.getFullPathName() + ".part'\n"
                                    "/bin/mv '" + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n",
                                    false, false, "\n");
            script.setExecutePermission (true);
        }

        ~StubOpener() { folder.deleteRecursively(); }

        /** The arguments the stub was started with, once it has run. */
        juce::StringArray arguments (int timeoutMs = 5000) const
        {
            // The stub runs as a separate process, so its record has to be waited for. If none
            // appears in time, the list comes back empty.
            testing_support::pumpUntil ([this] { return record.existsAsFile(); }, timeoutMs);

            juce::MemoryBlock data;
            juce::StringArray result;
            if (! record.loadFileAsData (data))
                return result;

            const auto* bytes = static_cast<const char*> (data.getData());
            size_t start = 0;
            for (size_t i = 0; i < data.getSize(); ++i)
            {
                if (bytes[i] == '\0')
                {
                    // Each NUL closes one argument, and empty ones are kept: "a", NUL, NUL, "b",
                    // NUL gives "a", "" and "b".
                    result.add (juce::String::fromUTF8 (bytes + start, (int) (i - start)));
                    start = i + 1;
                }
            }

            return result;
        }

        juce::File folder, bin, record;
    };

    struct OpenPresetsFolderTest : testing_support::EditorFixture {};
}

TEST_F (OpenPresetsFolderTest, AnOddPathArrivesAsOneArgumentAndRunsNothingElse)
{
    StubOpener opener;
    // The stub's folder comes first, so its xdg-open is found before an installed one. The system
    // folders stay, so that a touch read by a shell would really run and leave its file.
    const ScopedEnvironment path ("PATH", opener.bin.getFullPathName() + ":/usr/bin:/bin");

    // A home folder whose path a shell would read as commands and quotes.
    const auto home = opener.folder.getChildFile ("home $(touch x) \"quoted\" `touch y` it's");
    ASSERT_TRUE (home.createDirectory());
    const ScopedEnvironment homeVariable ("HOME", home.getFullPathName());

    const auto presets = PresetManager::getPresetsFolder();
    // Stops the test before it creates a folder outside the temporary home.
    ASSERT_TRUE (presets.getFullPathName().startsWith (home.getFullPathName()));
    ASSERT_TRUE (presets.createDirectory());

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Files left by an earlier run would look like commands that had been run, so they are removed
    // before the launch.
    for (const auto* name : { "x", "y" })
        cwd.getChildFile (name).deleteFile();

    auto editor = openEditor();
    editor->getContent()->handlePresetMenuResult (VorlithContent::presetMenuOpenFolder, {}, {});

    // The launch has returned: no child of this process is left, running or not.
    EXPECT_EQ (childrenOfThisProcess().joinIntoString (", "), "");

    const auto arguments = opener.arguments();
    ASSERT_EQ (arguments.size(), 1);
    EXPECT_EQ (arguments[0], presets.getFullPathName());

    for (const auto* name : { "x", "y" })
    {
        EXPECT_FALSE (cwd.getChildFile (name).exists()) << name;
        EXPECT_FALSE (presets.getChildFile (name).exists()) << name;
    }

    // A second look after some messages would find a child that was started late.
    testing_support::pumpMessages (50);
    EXPECT_EQ (childrenOfThisProcess().joinIntoString (", "), "");
    closeEditor (editor);
}

TEST (FileBrowserLauncher, AMissingFolderOpensItsParent)
{
    StubOpener opener;
    const ScopedEnvironment path ("PATH", opener.bin.getFullPathName());

    const auto missing = opener.folder.getChildFile ("not there");
    EXPECT_TRUE (qorv::revealInFileBrowser (missing));
    const auto arguments = opener.arguments();
    ASSERT_EQ (arguments.size(), 1);
    EXPECT_EQ (arguments[0], opener.folder.getFullPathName());
}

TEST (FileBrowserLauncher, ArgumentsPassUntouched)
{
    StubOpener opener;
    const ScopedEnvironment path ("PATH", opener.bin.getFullPathName());

    // Holds what joining or splitting a command line would damage: an empty argument, outer and
    // double blanks, a leading dash, a variable, a newline and shell signs.
    const juce::StringArray odd { "xdg-open", "", " two  words ", "-n", "$HOME", "a\nb", "\"'`;|&" };
    EXPECT_TRUE (qorv::launchDetached (odd));

    auto expected = odd;
    // The first entry names the program, and "$@" in the stub does not include it.
    expected.remove (0);
    EXPECT_EQ (opener.arguments(), expected);
}

TEST (FileBrowserLauncher, TheAboutPanelsLinksOpenTheirAddressAsOneArgument)
{
    StubOpener opener;
    const ScopedEnvironment path ("PATH", opener.bin.getFullPathName());

    qorv::AboutInfo info;
    info.websiteUrl = "https://example.com/a?q=\"$(touch x)\"&r='`touch y`'";
    qorv::AboutPanel panel (info, "VST3", {});
    panel.websiteLink.triggerClick();
    testing_support::pumpMessages (50);

    const auto arguments = opener.arguments();
    ASSERT_EQ (arguments.size(), 1);
    // The expected text goes through juce::URL as well, so the comparison allows for the
    // characters that the class escapes.
    EXPECT_EQ (arguments[0], juce::URL (info.websiteUrl).toString (true));

    for (const auto* name : { "x", "y" })
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (name).exists()) << name;

    EXPECT_EQ (childrenOfThisProcess().joinIntoString (", "), "");
}

TEST (FileBrowserLauncher, NothingStartsWithoutTheProgramOnAnAbsolutePath)
{
    StubOpener opener;

    {
        // Relative PATH entries are passed over, even when they hold the program.
        const ScopedEnvironment path ("PATH", "relative/bin:" + opener.bin.getRelativePathFrom (juce::File::getCurrentWorkingDirectory()));
        // The second entry does lead to the stub, written relative to the working directory. The
        // empty result therefore comes from the entry being relative and not from a missing
        // program.
        EXPECT_EQ (qorv::findProgramOnPath ("xdg-open"), "");
        EXPECT_FALSE (qorv::revealInFileBrowser (opener.folder));
    }

    {
        // This folder was never created, so the path is absolute but holds no program.
        const ScopedEnvironment path ("PATH", opener.folder.getChildFile ("empty").getFullPathName());
        EXPECT_FALSE (qorv::launchDetached ({ "xdg-open", "/" }));
    }

    EXPECT_FALSE (opener.record.exists());
    EXPECT_EQ (childrenOfThisProcess().joinIntoString (", "), "");
}
