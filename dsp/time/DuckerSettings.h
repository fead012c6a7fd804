#pragma once

class ZELCompressor;

// The compressor as the time section's ducker: threshold -40 dB, ratio 10, no automatic
// make-up, its detector on the external key the owner fills before each block. The range
// follows the set's duck parameter. Message thread, before prepare.
namespace DuckerSettings
{
void apply (ZELCompressor& ducker, float attackSeconds, float releaseSeconds);
} // namespace DuckerSettings
