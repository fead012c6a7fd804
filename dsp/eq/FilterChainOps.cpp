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

SmoothedBiquad::Coefficients designOf (const float* raw) noexcept
{
    return { raw[0], raw[1], raw[2], raw[3], raw[4] };
}
} // namespace

void ChannelState::clear() noexcept
{
    for (auto& biquad : biquads)
        biquad = SmoothedBiquad();
    active.fill (false);
}

void process (const FilterChain& chain, ChannelState& state, float* samples, size_t numSamples) noexcept
{
    ActiveBiquads active;
    std::array<bool, numBiquads> nowActive {};
    collectChain (chain, active, nowActive, std::make_index_sequence<numEQStages>());

    // Takes up the designs and leaves idle biquads out of the pass.
    std::array<SmoothedBiquad*, numBiquads> running {};
    int count = 0;
    bool anyRamping = false;
    for (int k = 0; k < active.count; ++k)
    {
        const auto slot = (size_t) active.slot[(size_t) k];
        auto& biquad = state.biquads[slot];
        const auto design = designOf (active.coefficients[(size_t) k]);
        if (state.active[slot])
            biquad.moveTo (design, state.rampSamples);
        else
            biquad.reset (design);
        if (biquad.isIdle())
            continue;
        anyRamping = anyRamping || biquad.isRamping();
        running[(size_t) count++] = &biquad;
    }
    state.active = nowActive;

    if (count == 0)
        return;

    if (anyRamping)
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            auto x = samples[i];
            for (int k = 0; k < count; ++k)
                x = running[(size_t) k]->processSample (x);
            samples[i] = x;
        }
        for (int k = 0; k < count; ++k)
            running[(size_t) k]->flushDenormals();
        return;
    }

    // Local copies keep the recursion out of memory the samples might alias.
    float b0[numBiquads], b1[numBiquads], b2[numBiquads], a1[numBiquads], a2[numBiquads];
    float s1[numBiquads], s2[numBiquads];
    for (int k = 0; k < count; ++k)
    {
        const auto& c = running[(size_t) k]->getDesign();
        b0[k] = c[0];
        b1[k] = c[1];
        b2[k] = c[2];
        a1[k] = c[3];
        a2[k] = c[4];
        s1[k] = running[(size_t) k]->s1;
        s2[k] = running[(size_t) k]->s2;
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
        auto& biquad = *running[(size_t) k];
        biquad.s1 = s1[k];
        biquad.s2 = s2[k];
        biquad.flushDenormals();
    }
}

} // namespace FilterChainOps
