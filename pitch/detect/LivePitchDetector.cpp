/*
 * Passes the built-in detector a look-ahead of zero and adds nothing else.
 */
#include "pitch/detect/LivePitchDetector.h"

namespace ZELaudio
{
LivePitchDetector::LivePitchDetector (std::shared_ptr<Settings> settings, float sampleRate)
    : BuiltinPitchDetector (std::move (settings), sampleRate, 0)
{
}
} // namespace ZELaudio
