/*
 * Runs a channel's EQ as one flat list of biquads. Each call first walks the chain to gather the
 * designs of the stages in use, hands them to the smoothed biquads kept in the channel's state,
 * and gets back a list of those with work to do; each sample then passes through the whole list
 * before the next one starts. A list with a gliding biquad runs through the biquad objects, a list
 * at rest on local copies, and two matching lists at rest share vector lanes. The activity flags
 * kept between calls decide whether a design is glided to or taken at once.
 */
#include "dsp/eq/FilterChainOps.h"

#include <cmath>
#include <cstring>
#include <utility>

// The two-channel pass compiled twice, for the baseline and for AVX2 without FMA: the
// same operations in the same order either way. Not under ThreadSanitizer: its runtime is
// not ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_CHAIN_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
 // Forced inlining compiles the body of runPair inside each clone of processPair, for that clone's
 // instruction set; left as a separate function it would be built for the baseline only.
 #define ZEL_CHAIN_INLINE __attribute__ ((always_inline)) inline
#else
 #define ZEL_CHAIN_WIDE_CLONES
 #define ZEL_CHAIN_INLINE inline
#endif

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_FILTER_CHAIN_SSE 1
#else
#define ZEL_FILTER_CHAIN_SSE 0
#endif

namespace FilterChainOps
{
namespace
{
// The first count entries are valid and stand in chain order. The pointers lead into the chain's
// own coefficient objects, so the list must not outlive the call that collected it.
struct ActiveBiquads
{
    std::array<const float*, numBiquads> coefficients {}; // b0, b1, b2, a1, a2 (normalised)
    std::array<int, numBiquads> slot {};
    int count = 0;
};

// Writes the activity flag for an inactive biquad too, so that nowActive is complete after the
// walk; only active ones join the list.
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

// A biquad of a cut is active only when neither the cut stage nor its own flag is bypassed. A low
// cut with just its first two biquads enabled lists slots 0 and 1 and marks 2 and 3 inactive.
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
    // The slot advances past bypassed biquads as well, so each keeps a fixed place in
    // ChannelState: low cut 0 to 3, the six single stages 4 to 9, high cut 10 to 13, high shelf
    // 14.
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
    // One counter runs through the fold below; the comma operator evaluates left to right, which
    // keeps the slots in chain order.
    int slot = 0;
    (collectStage (chain.get<(int) Index>(), ! chain.isBypassed<(int) Index>(), slot, active, nowActive), ...);
}

// Expects a second-order design: five values are read, with a0 already divided out.
SmoothedBiquad::Coefficients designOf (const float* raw) noexcept
{
    return { raw[0], raw[1], raw[2], raw[3], raw[4] };
}
} // namespace

void ChannelState::clear() noexcept
{
    // With every flag false, the next takeUp resets each active biquad to its design instead of
    // gliding from the cleared one. The ramp length is kept.
    for (auto& biquad : biquads)
        biquad = SmoothedBiquad();
    active.fill (false);
}

namespace
{
// The biquads of one channel that run in this call, in chain order.
struct RunList
{
    std::array<SmoothedBiquad*, numBiquads> running {};
    std::array<int, numBiquads> slot {};
    int count = 0;
    bool anyRamping = false;
};

// Takes up the chain's designs and leaves idle biquads out of the pass.
RunList takeUp (const FilterChain& chain, ChannelState& state) noexcept
{
    ActiveBiquads active;
    std::array<bool, numBiquads> nowActive {};
    collectChain (chain, active, nowActive, std::make_index_sequence<numEQStages>());

    RunList list;
    for (int k = 0; k < active.count; ++k)
    {
        const auto slot = (size_t) active.slot[(size_t) k];
        auto& biquad = state.biquads[slot];
        const auto design = designOf (active.coefficients[(size_t) k]);
        // These flags are still those of the previous call. A biquad that was bypassed then has a
        // stale state and design, so it starts afresh rather than gliding from them.
        if (state.active[slot])
            biquad.moveTo (design, state.rampSamples);
        else
            biquad.reset (design);
        // Tested after the new design is taken up, since that design can end the idleness: a flat
        // band whose gain has just been raised has to join the pass.
        if (biquad.isIdle())
            continue;
        list.anyRamping = list.anyRamping || biquad.isRamping();
        list.slot[(size_t) list.count] = (int) slot;
        list.running[(size_t) list.count++] = &biquad;
    }
    // Replaced only after the loop has read the old flags. An idle biquad still counts as active
    // here, so it glides when its design later leaves the identity.
    state.active = nowActive;
    return list;
}

void run (const RunList& list, float* samples, size_t numSamples) noexcept
{
    const auto count = list.count;
    const auto& running = list.running;
    if (count == 0)
        return;

    // One gliding biquad sends the whole list this way, because its coefficients change from
    // sample to sample and cannot be copied once per block.
    if (list.anyRamping)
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
            // Transposed direct form II: the output needs only s1, and s1 must take the old s2
            // before the next line overwrites it. With b0 = b1 = 0.5 and the rest 0, the input 1,
            // 0 gives 0.5 and stores s1 = 0.5, then gives 0.5 again and stores 0.
            const auto y = x * b0[k] + s1[k];
            s1[k] = (x * b1[k] + s2[k]) - y * a1[k];
            s2[k] = x * b2[k] - y * a2[k];
            x = y;
        }
        samples[i] = x;
    }

    // The next block continues from these states; without the write-back each block would restart
    // the recursion from old values.
    for (int k = 0; k < count; ++k)
    {
        auto& biquad = *running[(size_t) k];
        biquad.s1 = s1[k];
        biquad.s2 = s2[k];
        biquad.flushDenormals();
    }
}

#if ZEL_FILTER_CHAIN_SSE
// Compares the slots and not the designs: each lane carries its own coefficients, so the two
// channels may be set differently. A biquad idle in just one channel makes the lists differ.
bool sameBiquads (const RunList& a, const RunList& b) noexcept
{
    if (a.count != b.count || a.anyRamping || b.anyRamping)
        return false;
    for (int k = 0; k < a.count; ++k)
        if (a.slot[(size_t) k] != b.slot[(size_t) k])
            return false;
    return true;
}

// Two channels through the same biquads at rest, one in each of the two low lanes; each
// lane takes the float steps of run, with its own channel's design and state.
ZEL_CHAIN_INLINE void runPair (const RunList& listA, const RunList& listB, float* a, float* b,
                               size_t numSamples) noexcept
{
    // One count serves both lists, which holds only after sameBiquads has accepted them.
    const auto count = listA.count;
    __m128 b0[numBiquads], b1[numBiquads], b2[numBiquads], a1[numBiquads], a2[numBiquads];
    __m128 s1[numBiquads], s2[numBiquads];
    for (int k = 0; k < count; ++k)
    {
        const auto& biquadA = *listA.running[(size_t) k];
        const auto& biquadB = *listB.running[(size_t) k];
        const auto& ca = biquadA.getDesign();
        const auto& cb = biquadB.getDesign();
        // Lane 0 is channel A and lane 1 channel B. The upper lanes start at zero and get zero
        // input.
        b0[k] = _mm_setr_ps (ca[0], cb[0], 0.0f, 0.0f);
        b1[k] = _mm_setr_ps (ca[1], cb[1], 0.0f, 0.0f);
        b2[k] = _mm_setr_ps (ca[2], cb[2], 0.0f, 0.0f);
        a1[k] = _mm_setr_ps (ca[3], cb[3], 0.0f, 0.0f);
        a2[k] = _mm_setr_ps (ca[4], cb[4], 0.0f, 0.0f);
        s1[k] = _mm_setr_ps (biquadA.s1, biquadB.s1, 0.0f, 0.0f);
        s2[k] = _mm_setr_ps (biquadA.s2, biquadB.s2, 0.0f, 0.0f);
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Gives (a[i], b[i], 0, 0), as each single load clears its upper lanes.
        auto x = _mm_unpacklo_ps (_mm_load_ss (a + i), _mm_load_ss (b + i));
        for (int k = 0; k < count; ++k)
        {
            const auto y = _mm_add_ps (_mm_mul_ps (x, b0[k]), s1[k]);
            s1[k] = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (x, b1[k]), s2[k]), _mm_mul_ps (y, a1[k]));
            s2[k] = _mm_sub_ps (_mm_mul_ps (x, b2[k]), _mm_mul_ps (y, a2[k]));
            x = y;
        }
        _mm_store_ss (a + i, x);
        // A single store writes lane 0 only, so channel B's result is first copied down from lane
        // 1.
        _mm_store_ss (b + i, _mm_shuffle_ps (x, x, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    for (int k = 0; k < count; ++k)
    {
        // _mm_store_ps needs an address aligned to 16 bytes.
        alignas (16) float first[4], second[4];
        _mm_store_ps (first, s1[k]);
        _mm_store_ps (second, s2[k]);
        auto& biquadA = *listA.running[(size_t) k];
        auto& biquadB = *listB.running[(size_t) k];
        biquadA.s1 = first[0];
        biquadA.s2 = second[0];
        biquadB.s1 = first[1];
        biquadB.s2 = second[1];
        biquadA.flushDenormals();
        biquadB.flushDenormals();
    }
}
#endif
} // namespace

void process (const FilterChain& chain, ChannelState& state, float* samples, size_t numSamples) noexcept
{
    run (takeUp (chain, state), samples, numSamples);
}

// Each channel is taken up exactly once, before the path is chosen, so both paths start from the
// same lists. The buffers a and b must not overlap, as the vector path interleaves their reads and
// writes.
ZEL_CHAIN_WIDE_CLONES void processPair (const FilterChain& chainA, const FilterChain& chainB, ChannelState& stateA, ChannelState& stateB,
                  float* a, float* b, size_t numSamples) noexcept
{
    const auto listA = takeUp (chainA, stateA);
    const auto listB = takeUp (chainB, stateB);
#if ZEL_FILTER_CHAIN_SSE
    // Two empty lists go to run, which returns at once and leaves the samples unchanged.
    if (listA.count > 0 && sameBiquads (listA, listB))
    {
        runPair (listA, listB, a, b, numSamples);
        return;
    }
#endif
    run (listA, a, numSamples);
    run (listB, b, numSamples);
}

} // namespace FilterChainOps
