/*
 * Inspects, reads, resolves and lists file system entries with explicit handling of links and
 * special files. There are two implementations with the same signatures, one on POSIX calls and
 * one on the framework for Windows. statusOf is the base: readRegularFile uses it to refuse
 * entries before opening them, and forEachEntry passes its result to the visitor. liesWithin is
 * shared and compares the paths that resolvedPath returns.
 */
#include "core/platform/FileSafety.h"

#if ! defined(_WIN32)
 #include <cerrno>
 #include <cstdlib>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace FileSafety
{
#if ! defined(_WIN32)
namespace
{
// A link shows up here only when info came from lstat, since stat describes the target. Its kind
// is then other, so a test for regular or directory fails for it.
Status statusFrom (const struct stat& info)
{
    Status status;
    status.size = (juce::int64) info.st_size;
    status.device = (juce::uint64) info.st_dev;
    status.inode = (juce::uint64) info.st_ino;
    if (S_ISLNK (info.st_mode))
    {
        status.isLink = true;
        status.kind = Kind::other;
    }
    else if (S_ISREG (info.st_mode))
        status.kind = Kind::regular;
    else if (S_ISDIR (info.st_mode))
        status.kind = Kind::directory;
    else
        status.kind = Kind::other;
    return status;
}
} // namespace

Status statusOf (const juce::File& file, bool followLinks)
{
    if (file == juce::File())
        return {};
    struct stat info;
    const auto* path = file.getFullPathName().toRawUTF8();
    // For a link without a target, stat fails and a default Status results, whereas lstat still
    // reports the link.
    if ((followLinks ? ::stat (path, &info) : ::lstat (path, &info)) != 0)
        return {};
    return statusFrom (info);
}

// On every failure destination ends up empty, so a caller never sees part of a file. A file of
// exactly maximumBytes is accepted.
bool readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& destination)
{
    destination.reset();
    // Checked before opening, so a device is never opened (opening some has effects).
    const auto before = statusOf (file, true);
    if (before.kind != Kind::regular || before.size > maximumBytes)
        return false;

    // Non-blocking and checked again on the descriptor: the entry may have been swapped for
    // a FIFO meanwhile.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;

    // Becomes true only at a proper end of file, so a read error or too much data leaves it false.
    bool ok = false;
    struct stat info;
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maximumBytes)
    {
        // The stream trims destination to the written size when it is destroyed. It must therefore
        // go out of scope before the block is reset or returned.
        juce::MemoryOutputStream out (destination, false);
        char chunk[16384];
        juce::int64 total = 0;
        for (;;)
        {
            // A read interrupted by a signal is repeated. Otherwise 0 means the end of the file
            // and a negative result an error.
            const auto numRead = ::read (fd, chunk, sizeof (chunk));
            if (numRead < 0 && errno == EINTR)
                continue;
            if (numRead <= 0)
            {
                ok = numRead == 0;
                break;
            }
            total += numRead;
            // The earlier size checks cannot cover growth during the loop, so the running total is
            // checked before each chunk is written.
            if (total > maximumBytes)
                break; // it grew while being read
            out.write (chunk, (size_t) numRead);
        }
    }
    ::close (fd);
    if (! ok)
        destination.reset();
    return ok;
}

juce::File resolvedPath (const juce::File& file)
{
    if (file == juce::File())
        return {};
    // With a null buffer realpath allocates the result, which is why it is freed below once the
    // string has copied it. It fails for a path that does not exist.
    auto* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return {};
    const juce::File result { juce::String (juce::CharPointer_UTF8 (resolved)) };
    std::free (resolved);
    return result;
}

// A folder that cannot be opened gives no visits and no error. Entries arrive in the order the
// system returns them, unsorted, and subfolders are not entered.
void forEachEntry (const juce::File& folder, const std::function<void (const juce::File&, const Status&)>& visit)
{
    auto* directory = ::opendir (folder.getFullPathName().toRawUTF8());
    if (directory == nullptr)
        return;
    const auto folderPath = folder.getFullPathName();
    while (const auto* entry = ::readdir (directory))
    {
        const juce::String name (juce::CharPointer_UTF8 (entry->d_name));
        if (name == "." || name == "..")
            continue;
        // Not getChildFile: an entry named "~..." would be taken for the home folder.
        const auto child = juce::File::createFileWithoutCheckingPath (folderPath + "/" + name);
        // Links are not followed here, so the visitor sees a link as a link even when it points to
        // a folder.
        visit (child, statusOf (child, false));
    }
    ::closedir (directory);
}
#else
// device and inode keep their default values in this variant, so they cannot identify a file here.
Status statusOf (const juce::File& file, bool followLinks)
{
    Status status;
    if (file == juce::File() || ! file.exists())
        return status;
    if (! followLinks && file.isSymbolicLink())
    {
        status.isLink = true;
        status.kind = Kind::other;
        return status;
    }
    status.kind = file.isDirectory() ? Kind::directory : Kind::regular;
    status.size = file.getSize();
    return status;
}

bool readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& destination)
{
    destination.reset();
    const auto status = statusOf (file, true);
    if (status.kind != Kind::regular || status.size > maximumBytes)
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // Asks for one byte more than allowed, so that a file that has grown is noticed: with a limit
    // of 100, receiving 101 bytes means failure.
    const auto numRead = in.readIntoMemoryBlock (destination, (ssize_t) maximumBytes + 1);
    if ((juce::int64) numRead > maximumBytes)
    {
        destination.reset();
        return false;
    }
    return true;
}

// For an entry that is not a link, getLinkedTarget returns the file itself.
juce::File resolvedPath (const juce::File& file)
{
    return file.exists() ? file.getLinkedTarget() : juce::File();
}

void forEachEntry (const juce::File& folder, const std::function<void (const juce::File&, const Status&)>& visit)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        visit (entry.getFile(), statusOf (entry.getFile(), false));
}
#endif

// Both paths are resolved first, so a link inside folder that points elsewhere does not count as
// within it. Both must exist, otherwise the answer is false. Deeper levels count, but folder
// itself does so only when folderItself is set.
bool liesWithin (const juce::File& file, const juce::File& folder, bool folderItself)
{
    const auto resolvedFile = resolvedPath (file);
    const auto resolvedFolder = resolvedPath (folder);
    if (resolvedFile == juce::File() || resolvedFolder == juce::File())
        return false;
    return resolvedFile.isAChildOf (resolvedFolder) || (folderItself && resolvedFile == resolvedFolder);
}
} // namespace FileSafety
