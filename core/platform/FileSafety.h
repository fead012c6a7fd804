#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// File access that nothing on the machine can block or exhaust: only regular files of a
// bounded size are opened and read, and links are resolved without opening anything.
// Message thread (any thread that may do file work).
namespace FileSafety
{
enum class Kind
{
    missing,
    regular,
    directory,
    other // FIFOs, devices, sockets
};

struct Status
{
    Kind kind = Kind::missing;
    bool isLink = false; // only when links are not followed; kind is then other
    juce::int64 size = 0;
    juce::uint64 device = 0, inode = 0;
};

// What is at file, without opening it; with followLinks false a link is described itself.
Status statusOf (const juce::File& file, bool followLinks);

// Reads file whole into destination when it is (after links) a regular file of at most
// maximumBytes. Anything else (missing, a folder, a FIFO, a device, a larger file) gives
// false without being read, and destination empty.
bool readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& destination);

// The absolute path with every link and "." or ".." resolved; an empty File when it cannot
// be resolved (missing, a link loop).
juce::File resolvedPath (const juce::File& file);

// True when file, links resolved, is folder itself (when allowed) or lies inside it.
bool liesWithin (const juce::File& file, const juce::File& folder, bool folderItself = false);

// Calls visit for every entry of folder (not "." or ".."), with the entry's status with
// links not followed, in the order the system lists them.
void forEachEntry (const juce::File& folder, const std::function<void (const juce::File&, const Status&)>& visit);
} // namespace FileSafety
