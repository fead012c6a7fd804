#include "dsp/eq/FilterChainOps.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace FilterChainOps
{
namespace
{
struct ActiveBiquads
{
    std::array<const float*, numBiquads> coefficients {}; // b0, b1, b2, a1, a2 (normalised)
    std::array<int, numBiquads> slot {};
    int count = 0;
};

void collect (const EQFilter& filter, bool stageActive, int slot, ActiveBiquads& active,
              std::array<bool, numBiquads>& nowActive)
{
    nowActive[(size_t) slot] = stageActive;
    if (! stageActive)
        return;
    active.coefficients[(size_t) active.count] = filter.coefficients->getRawCoefficients();
    active.slot[(size_t) active.count] = slot;
    ++active.count;
}

template <size_t... Index>
void collectCut (const CutFilterChain& cut, bool stageActive, int firstSlot, ActiveBiquads& active,
                 std::array<bool, numBiquads>& nowActive, std::index_sequence<Index...>)
{
    (collect (cut.get<(int) Index>(), stageActive && ! cut.isBypassed<(int) Index>(), firstSlot + (int) Index, active,
              nowActive),
     ...);
}

void collectStage (const CutFilterChain& cut, bool stageActive, int& slot, ActiveBiquads& active,
                   std::array<bool, numBiquads>& nowActive)
{
    collectCut (cut, stageActive, slot, active, nowActive, std::make_index_sequence<4>());
    slot += 4;
}

void collectStage (const EQFilter& filter, bool stageActive, int& slot, ActiveBiquads& active,
                   std::array<bool, numBiquads>& nowActive)
{
    collect (filter, stageActive, slot, active, nowActive);
    ++slot;
}

template <size_t... Index>
void collectChain (const FilterChain& chain, ActiveBiquads& active, std::array<bool, numBiquads>& nowActive,
                   std::index_sequence<Index...>)
{
    int slot = 0;
    (collectStage (chain.get<(int) Index>(), ! chain.isBypassed<(int) Index>(), slot, active, nowActive), ...);
}

float flushDenormal (float value)
{
    return std::abs (value) < 1.0e-15f ? 0.0f : value;
}
} // namespace

void ChannelState::clear() noexcept
{
    s1.fill (0.0f);
    s2.fill (0.0f);
    active.fill (false);
}

void process (const FilterChain& chain, ChannelState& state, float* samples, size_t numSamples) noexcept
{
    ActiveBiquads active;
    std::array<bool, numBiquads> nowActive {};
    collectChain (chain, active, nowActive, std::make_index_sequence<numEQStages>());

    for (size_t slot = 0; slot < (size_t) numBiquads; ++slot)
    {
        if (nowActive[slot] && ! state.active[slot])
            state.s1[slot] = state.s2[slot] = 0.0f;
        state.active[slot] = nowActive[slot];
    }

    const auto count = active.count;
    if (count == 0)
        return;

    // Local copies keep the recursion out of memory the samples might alias.
    float b0[numBiquads], b1[numBiquads], b2[numBiquads], a1[numBiquads], a2[numBiquads];
    float s1[numBiquads], s2[numBiquads];
    for (int k = 0; k < count; ++k)
    {
        const auto* c = active.coefficients[(size_t) k];
        b0[k] = c[0];
        b1[k] = c[1];
        b2[k] = c[2];
        a1[k] = c[3];
        a2[k] = c[4];
        s1[k] = state.s1[(size_t) active.slot[(size_t) k]];
        s2[k] = state.s2[(size_t) active.slot[(size_t) k]];
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        auto x = samples[i];
        for (int k = 0; k < count; ++k)
        {
            const auto y = x * b0[k] + s1[k];
            s1[k] = (x * b1[k] + s2[k]) - y * a1[k];
            s2[k] = x * b2[k] - y * a2[k];
            x = y;
        }
        samples[i] = x;
    }

    for (int k = 0; k < count; ++k)
    {
        const auto slot = (size_t) active.slot[(size_t) k];
        state.s1[slot] = flushDenormal (s1[k]);
        state.s2[slot] = flushDenormal (s2[k]);
    }
}

} // namespace FilterChainOps
