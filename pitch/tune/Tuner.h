#pragma once

namespace ZELaudio
{
// Base of the per-channel tuners. Threading: built on the message thread, then used by
// one channel on the audio thread.
class Tuner
{
public:
    virtual ~Tuner() = default;
    virtual void reset() = 0;
};
} // namespace ZELaudio
