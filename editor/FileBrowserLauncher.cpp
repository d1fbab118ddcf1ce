#include "editor/FileBrowserLauncher.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <csignal>
 #include <string>
 #include <vector>

 #include <sys/stat.h>
 #include <sys/wait.h>
 #include <unistd.h>

extern char** environ;
#endif

namespace qorv
{
#if ! JUCE_WINDOWS
juce::String findProgramOnPath (const juce::String& name)
{
    if (name.isEmpty())
        return {};

    const auto isExecutableFile = [] (const juce::String& path)
    {
        struct stat info {};
        return stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && access (path.toRawUTF8(), X_OK) == 0;
    };

    if (name.containsChar ('/'))
        return name.startsWithChar ('/') && isExecutableFile (name) ? name : juce::String();

    const auto* pathVariable = std::getenv ("PATH");
    const auto folders = juce::StringArray::fromTokens (pathVariable != nullptr ? juce::String::fromUTF8 (pathVariable)
                                                                                : juce::String ("/usr/bin:/bin"),
                                                        ":", {});

    // Relative entries (the current folder among them) are passed over: what runs must not depend
    // on where the host was started.
    for (const auto& folder : folders)
    {
        if (! folder.startsWithChar ('/'))
            continue;

        const auto candidate = folder.trimCharactersAtEnd ("/") + "/" + name;

        if (isExecutableFile (candidate))
            return candidate;
    }

    return {};
}

bool launchDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    const auto program = findProgramOnPath (arguments[0]);
    if (program.isEmpty())
        return false;

    // Everything the children use is prepared here: between fork and exec only async-signal-safe
    // calls are allowed, as the host's other threads may hold locks (the allocator's among them).
    const std::string programPath (program.toRawUTF8());
    std::vector<std::string> storage;

    for (const auto& argument : arguments)
        storage.emplace_back (argument.toRawUTF8());

    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    const long openMax = sysconf (_SC_OPEN_MAX);
    const int descriptorLimit = (int) juce::jlimit (256L, 65536L, openMax > 0 ? openMax : 1024L);

    // Two forks: the first child starts the program in a grandchild and exits at once, so the
    // grandchild is adopted by the system's init, which reaps it whenever it ends, and this process
    // only waits for a child that is already finishing. No thread, no timer, nothing outlives the call.
    const pid_t child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        const pid_t grandchild = fork();

        if (grandchild == 0)
        {
            // The host's blocked and ignored signals would otherwise reach the program.
            sigset_t none;
            sigemptyset (&none);
            sigprocmask (SIG_SETMASK, &none, nullptr);

            for (int sig = 1; sig < NSIG; ++sig)
                if (sig != SIGKILL && sig != SIGSTOP)
                    signal (sig, SIG_DFL);

            // Only the standard streams are handed on, not the host's files and sockets.
           #if defined (__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
            if (close_range (3, ~0u, 0) != 0)
           #endif
                for (int fd = 3; fd < descriptorLimit; ++fd)
                    close (fd);

            execve (programPath.c_str(), argv.data(), environ);
            _exit (127);
        }

        _exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    pid_t waited;

    do
    {
        waited = waitpid (child, &status, 0);
    }
    while (waited < 0 && errno == EINTR);

    // A host that ignores SIGCHLD, or reaps every child itself, leaves nothing to wait for.
    if (waited < 0)
        return errno == ECHILD;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#endif

bool revealInFileBrowser (const juce::File& folder)
{
   #if JUCE_WINDOWS || JUCE_MAC
    // Explorer and Finder are asked directly, with the folder selected; no shell reads the path.
    folder.revealToUser();
    return true;
   #else
    const auto target = folder.isDirectory() ? folder : folder.getParentDirectory();

    if (! target.isDirectory())
        return false;

    return launchDetached ({ "xdg-open", target.getFullPathName() });
   #endif
}

bool openAddress (const juce::URL& address)
{
    if (! address.isWellFormed())
        return false;

   #if JUCE_WINDOWS || JUCE_MAC
    return address.launchInDefaultBrowser();
   #else
    return launchDetached ({ "xdg-open", address.toString (true) });
   #endif
}
}
