#include "pitch/detect/DecimationStage.h"

#include <algorithm>
#include <stdexcept>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZEL_DECIMATION_SSE 1
#else
 #define ZEL_DECIMATION_SSE 0
#endif

namespace ZELaudio
{
const double BuiltinPitchDetector::DecimationStage::tableA[3] = { 0.05574868081130205, 0.24305119574153072,
                                                                  0.646699131192682 };
const double BuiltinPitchDetector::DecimationStage::tableB[4] = { 0.04189399199765617, 0.168903482439952,
                                                                  0.39056077292116603, 0.7438957482684793 };
const double BuiltinPitchDetector::DecimationStage::tableC[12] = {
    0.036681502163648017, 0.13654762463195794, 0.27463175937945444, 0.4231386174365671,
    0.5610986978791953,   0.6775400499741618,  0.769741833863227,   0.8398896248496389,
    0.892260818003879,    0.9315419599631839,  0.9620945483780842,  0.9878163707328959
};

BuiltinPitchDetector::DecimationStage::DecimationStage (const double* table, int count)
    : numPairs ((count + 1) / 2),
      oddCount (count % 2 != 0)
{
    if (count < 1 || count > maximumCoefficients)
        throw std::invalid_argument ("invalid decimation stage");
    for (int i = 0; i < count; ++i)
        coefficientPairs[(size_t) (4 * (i / 2) + i % 2)] = (float) table[i];
}

float BuiltinPitchDetector::DecimationStage::filterPair (float input) noexcept
{
    // The stages' own counts with the loop unrolled; any other count in the general form.
    if (numPairs == 2)
        return oddCount ? filterPairs<2, true> (input) : filterPairs<2, false> (input);
    if (numPairs == 6 && ! oddCount)
        return filterPairs<6, false> (input);
    return oddCount ? filterPairs<0, true> (input) : filterPairs<0, false> (input);
}

template <int fixedPairs, bool odd>
float BuiltinPitchDetector::DecimationStage::filterPairs (float input) noexcept
{
    // Even coefficients filter the new sample's chain (first lane), odd ones the held
    // sample's (second lane); each coefficient a turns the chain value v into
    // (v - previous output) x a + previous input. A pair is one step of both lanes. Past
    // an odd count the second lane runs on a zero coefficient and is not read.
    // fixedPairs 0: numPairs pairs.
    const auto pairs = fixedPairs > 0 ? fixedPairs : numPairs;
    float heldChain;
    float newChain;
#if ZEL_DECIMATION_SSE
    // The same subtraction, multiplication and addition per lane as the scalar steps.
    auto chains = _mm_setr_ps (input, heldSample, 0.0f, 0.0f);
    auto heldBeforeLast = chains;
    for (int p = 0; p < pairs; ++p)
    {
        if (odd)
            heldBeforeLast = chains;
        const auto state = _mm_load_ps (pairStates.data() + 4 * p); // inputs, outputs
        const auto y = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (chains, _mm_movehl_ps (state, state)),
                                               _mm_load_ps (coefficientPairs.data() + 4 * p)),
                                   state);
        _mm_store_ps (pairStates.data() + 4 * p, _mm_movelh_ps (chains, y));
        chains = y;
    }
    const auto held = odd ? heldBeforeLast : chains;
    heldChain = _mm_cvtss_f32 (_mm_shuffle_ps (held, held, _MM_SHUFFLE (1, 1, 1, 1)));
    newChain = _mm_cvtss_f32 (chains);
#else
    float chains[2] = { input, heldSample };
    float heldBeforeLast = heldSample;
    for (int p = 0; p < pairs; ++p)
    {
        heldBeforeLast = chains[1];
        auto* state = pairStates.data() + 4 * p;
        const auto* a = coefficientPairs.data() + 4 * p;
        for (int lane = 0; lane < 2; ++lane)
        {
            const auto y = (chains[lane] - state[2 + lane]) * a[lane] + state[lane];
            state[lane] = chains[lane];
            state[2 + lane] = y;
            chains[lane] = y;
        }
    }
    heldChain = odd ? heldBeforeLast : chains[1];
    newChain = chains[0];
#endif
    return (heldChain + newChain) * 0.5f;
}

void BuiltinPitchDetector::DecimationStage::reset() noexcept
{
    pairStates.fill (0.0f);
    heldSample = 0.0f;
}
} // namespace ZELaudio
