#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Things a machine may hold where the plug-in expects small text files, and a guard that
// turns a hang into a failure. Shared by the unit and the host tests.
namespace HostileFiles
{
enum class Kind
{
    fifo,
    hugeSparse,      // 2 GB, no blocks on disk
    linkToZero,      // /dev/zero
    linkToUrandom,   // /dev/urandom
    linkToItself,    // a link loop
    linkToRoot,      // a folder link to /
    folder
};

inline const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::fifo: return "a FIFO";
        case Kind::hugeSparse: return "a 2 GB sparse file";
        case Kind::linkToZero: return "a link to /dev/zero";
        case Kind::linkToUrandom: return "a link to /dev/urandom";
        case Kind::linkToItself: return "a link to itself";
        case Kind::linkToRoot: return "a link to /";
        case Kind::folder: return "a folder";
    }
    return "";
}

// Replaces whatever is at file by the hostile kind; false when the system refuses.
inline bool make (const juce::File& file, Kind kind)
{
    file.getParentDirectory().createDirectory();
    const auto* path = file.getFullPathName().toRawUTF8();
    ::unlink (path);
    ::rmdir (path);
    switch (kind)
    {
        case Kind::fifo:
            return ::mkfifo (path, 0644) == 0;
        case Kind::hugeSparse:
        {
            const auto fd = ::open (path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            const auto ok = ::ftruncate (fd, (off_t) 2 * 1024 * 1024 * 1024) == 0;
            ::close (fd);
            return ok;
        }
        case Kind::linkToZero:
            return ::symlink ("/dev/zero", path) == 0;
        case Kind::linkToUrandom:
            return ::symlink ("/dev/urandom", path) == 0;
        case Kind::linkToItself:
            return ::symlink (file.getFileName().toRawUTF8(), path) == 0;
        case Kind::linkToRoot:
            return ::symlink ("/", path) == 0;
        case Kind::folder:
            return ::mkdir (path, 0755) == 0;
    }
    return false;
}

inline bool link (const juce::File& file, const char* target)
{
    file.getParentDirectory().createDirectory();
    ::unlink (file.getFullPathName().toRawUTF8());
    return ::symlink (target, file.getFullPathName().toRawUTF8()) == 0;
}

// Resident memory of this process in bytes.
inline juce::int64 residentBytes()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (juce::int64) resident * (juce::int64) ::sysconf (_SC_PAGESIZE);
}

// While alive, ends the process with a message when the scope has not been left within
// the limit: a regression that hangs fails the test instead of stalling the run.
class Deadline
{
public:
    Deadline (double seconds, const char* what)
        : watcher ([this, seconds, what] {
              std::unique_lock<std::mutex> lock (mutex);
              if (! wake.wait_for (lock, std::chrono::duration<double> (seconds), [this] { return finished; }))
              {
                  std::fprintf (stderr, "FAILED: %s did not finish within %.1f s\n", what, seconds);
                  std::fflush (stderr);
                  std::_Exit (1);
              }
          })
    {
    }

    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        wake.notify_all();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::thread watcher;
};
} // namespace HostileFiles
