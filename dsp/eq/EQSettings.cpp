/*
 * Compares EQ settings and passes them between threads through a sequence counter. The writer
 * makes the counter odd, stores the values one by one and makes it even again. A reader copies the
 * values between two looks at the counter and keeps the copy only if both show the same even
 * number. This relies on there being a single writer at a time.
 */
#include "dsp/eq/EQSettings.h"

#include <cstring>

namespace
{
template <typename Value>
bool sameBits (Value a, Value b) noexcept
{
    return std::memcmp (&a, &b, sizeof (Value)) == 0;
}
} // namespace

bool operator== (const EQStageSettings& a, const EQStageSettings& b) noexcept
{
    // Compared field by field because the padding after the bool holds unspecified bytes, which a
    // memcmp of the whole struct would include.
    return sameBits (a.frequency, b.frequency) && sameBits (a.gainDb, b.gainDb) && sameBits (a.q, b.q)
           && a.bypassed == b.bypassed;
}

bool operator== (const EQSettings& a, const EQSettings& b) noexcept
{
    return sameBits (a.sampleRate, b.sampleRate) && a.style == b.style && a.bypassed == b.bypassed
           && a.stages == b.stages;
}

void EQSettingsSnapshot::publish (const EQSettings& settings) noexcept
{
    // A relaxed load is enough, as only the writer changes the counter. One publish takes it from
    // 4 to 5 to 6, for example.
    const auto start = sequence.load (std::memory_order_relaxed);
    sequence.store (start + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the value stores: a reader that picks up a new value must then
    // also see the changed counter in its second look.
    std::atomic_thread_fence (std::memory_order_release);

    sampleRate.store (settings.sampleRate, std::memory_order_relaxed);
    values[0].store ((float) settings.style, std::memory_order_relaxed);
    values[1].store (settings.bypassed ? 1.0f : 0.0f, std::memory_order_relaxed);
    for (size_t stage = 0; stage < settings.stages.size(); ++stage)
    {
        const auto& source = settings.stages[stage];
        // Slots 0 and 1 hold style and bypass, so stage 2 starts at slot 10 and ends at 13. read
        // uses the same layout.
        auto* destination = &values[2 + stage * valuesPerStage];
        destination[0].store (source.frequency, std::memory_order_relaxed);
        destination[1].store (source.gainDb, std::memory_order_relaxed);
        destination[2].store (source.q, std::memory_order_relaxed);
        destination[3].store (source.bypassed ? 1.0f : 0.0f, std::memory_order_relaxed);
    }

    sequence.store (start + 2, std::memory_order_release);
}

bool EQSettingsSnapshot::read (EQSettings& destination) const noexcept
{
    constexpr int attempts = 64;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);
        // An odd count means a write is under way; the retry uses up one of the attempts without
        // sleeping.
        if ((before & 1u) != 0)
            continue;

        EQSettings copy;
        copy.sampleRate = sampleRate.load (std::memory_order_relaxed);
        copy.style = (int) values[0].load (std::memory_order_relaxed);
        copy.bypassed = values[1].load (std::memory_order_relaxed) != 0.0f;
        for (size_t stage = 0; stage < copy.stages.size(); ++stage)
        {
            const auto* source = &values[2 + stage * valuesPerStage];
            auto& target = copy.stages[stage];
            target.frequency = source[0].load (std::memory_order_relaxed);
            target.gainDb = source[1].load (std::memory_order_relaxed);
            target.q = source[2].load (std::memory_order_relaxed);
            target.bypassed = source[3].load (std::memory_order_relaxed) != 0.0f;
        }

        std::atomic_thread_fence (std::memory_order_acquire);
        if (sequence.load (std::memory_order_relaxed) == before)
        {
            destination = copy;
            return true;
        }
    }
    return false;
}
