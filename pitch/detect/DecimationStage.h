#pragma once

#include "pitch/detect/BuiltinPitchDetector.h"

#include <array>

namespace ZELaudio
{
// One halving of the rate: a polyphase half-band decimator of two allpass chains. The
// new sample of each pair feeds the even-numbered coefficients, the held (older) sample
// the odd-numbered ones; the output is the mean of the two chains.
class BuiltinPitchDetector::DecimationStage
{
public:
    // At most 12 coefficients (std::invalid_argument otherwise).
    DecimationStage (const double* coefficients, int numCoefficients);

    // The inputs come in pairs: the first is held, the second filtered with it into the
    // output. The caller keeps the order (from the write count).
    void hold (float input) noexcept { heldSample = input; }
    float filter (float input) noexcept { return filterPair (input); }
    // Clears the filter state; the coefficients stay.
    void reset() noexcept;

    // Coefficient tables, in use order.
    static const double tableA[3];
    static const double tableB[4];
    static const double tableC[12];

private:
    static constexpr int maximumCoefficients = 12;
    static constexpr int maximumPairs = maximumCoefficients / 2;

    // Both allpass chains for the held sample and the new one; their mean.
    float filterPair (float input) noexcept;
    template <int fixedPairs, bool odd>
    float filterPairs (float input) noexcept;

    // Coefficient pair p: (2 p, 2 p + 1), the second 0 past an odd count. Its state: the
    // previous inputs of both, then their previous outputs.
    alignas (16) std::array<float, 4 * maximumPairs> coefficientPairs {};
    alignas (16) std::array<float, 4 * maximumPairs> pairStates {};
    int numPairs = 0;
    bool oddCount = false;
    float heldSample = 0.0f;
};
} // namespace ZELaudio
