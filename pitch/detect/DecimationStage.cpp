#include "pitch/detect/DecimationStage.h"

#include <algorithm>
#include <stdexcept>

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
    : numCoefficients (count)
{
    if (count < 1 || count > maximumCoefficients)
        throw std::invalid_argument ("invalid decimation stage");
    for (int i = 0; i < count; ++i)
        coefficients[(size_t) i] = (float) table[i];
}

float BuiltinPitchDetector::DecimationStage::filterPair (float input) noexcept
{
    float newChain = input;
    float heldChain = heldSample;
    // Even coefficients filter the new sample's chain, odd ones the held sample's.
    const auto step = [this] (float& value, int i) noexcept
    {
        const auto y = (value - previousOutput[(size_t) i]) * coefficients[(size_t) i] + previousInput[(size_t) i];
        previousInput[(size_t) i] = value;
        previousOutput[(size_t) i] = y;
        value = y;
    };
    int i = 0;
    for (; i + 1 < numCoefficients; i += 2)
    {
        step (newChain, i);
        step (heldChain, i + 1);
    }
    if (i < numCoefficients)
        step (newChain, i);
    return (heldChain + newChain) * 0.5f;
}

void BuiltinPitchDetector::DecimationStage::reset() noexcept
{
    previousInput.fill (0.0f);
    previousOutput.fill (0.0f);
    heldSample = 0.0f;
    phase = false;
}
} // namespace ZELaudio
