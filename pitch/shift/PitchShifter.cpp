#include "pitch/shift/PitchShifter.h"

#include "pitch/IntegerConversion.h"
#include "pitch/shift/GrainShaper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace ZELaudio
{
namespace
{
constexpr int largestPeriodOrLookAhead = 1000000;
constexpr std::int64_t largestRing = std::int64_t { 1 } << 25;
constexpr int crossfadeCapacity = 32;

// A stretch of input, ages in samples before the analysis point, both ends inclusive.
struct Segment
{
    int olderAge = 0;
    int newerAge = 0;
    bool voiced = false;

    int length() const { return olderAge - newerAge + 1; }
    void age()
    {
        ++olderAge;
        ++newerAge;
    }
};

struct Crossfade
{
    int dryPosition = 0; // age of the plain path's sample from the analysis point
    bool grainsIn = false;
    int counter = 0;
    int length = 1;
};

float pitchToPeriod (float sampleRate, float pitch, float reference)
{
    return sampleRate / (std::exp2 ((pitch - 69.0f) / 12.0f) * reference);
}
} // namespace

struct PitchShifter::State
{
    State (float rate, int longestPeriod, int latency, int longestResynthesis, float referenceHz)
        : sampleRate (rate), reference (referenceHz), lookAhead (latency), maximumPeriod (longestPeriod),
          unvoicedPeriod (std::max (100, (int) std::lround (rate * 100.0f / 48000.0f))),
          grainCapacity (2 * std::max (longestPeriod, unvoicedPeriod)), shaper (grainCapacity)
    {
        // Sized for the longest segment too, so that grains and dry reads never wrap
        // onto newer samples whatever the build-time pitch shift.
        using IntegerConversion::powerOfTwoAtLeast;
        history.assign (
            (size_t) powerOfTwoAtLeast ((std::int64_t) latency + 4 * std::max (longestPeriod, unvoicedPeriod)), 0.0f);
        output.assign (
            (size_t) powerOfTwoAtLeast (std::max<std::int64_t> (2 * (std::int64_t) longestResynthesis, grainCapacity)),
            0.0f);
        grainInput.assign ((size_t) grainCapacity, 0.0f);
        grainOutput.assign ((size_t) grainCapacity, 0.0f);
    }

    float historyAt (int age) const
    {
        const auto position = (std::uint64_t) (writeCount - 1 - lookAhead - age);
        return history[position & (history.size() - 1)];
    }

    float& outputAt (int offset) { return output[(std::uint64_t) (readCount + offset) & (output.size() - 1)]; }

    const float sampleRate, reference;
    const int lookAhead, maximumPeriod, unvoicedPeriod, grainCapacity;

    std::vector<float> history;
    std::int64_t writeCount = 0;
    std::vector<float> output;
    std::int64_t readCount = 0;

    std::array<Segment, 2> segments;
    int numSegments = 0;
    Segment pairOlder, pairNewer;
    bool pairActive = false;

    std::optional<int> lastPeriod;
    bool analysedPending = false;
    std::optional<int> nextGrain;    // output offset of the next grain's centre
    std::optional<int> lastGrainAge; // input age of the last grain's older segment end
    int lastSourcePeriod = 0;
    int dryOffset = 0;
    bool streamOpen = false;

    std::array<Crossfade, crossfadeCapacity> crossfades;
    int numCrossfades = 0;

    std::vector<float> grainInput, grainOutput;
    GrainShaper shaper;

    // Last conversions between periods and pitches, reused while their inputs stay.
    int lengthOfPitch = 0;
    float pitchOfLength = 0.0f;
    float pitchOfPeriod = std::numeric_limits<float>::quiet_NaN();
    int periodOfPitch = 0;
};

PitchShifter::PitchShifter (float sampleRate, int maximumPeriod, int lookAhead, float lowestNote, float reference)
{
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0f || ! std::isfinite (reference) || reference <= 0.0f ||
        maximumPeriod < 2 || maximumPeriod > largestPeriodOrLookAhead || lookAhead < 0 ||
        lookAhead > largestPeriodOrLookAhead)
        throw std::invalid_argument ("invalid pitch shifter configuration");

    const auto historyCapacity = (std::int64_t) lookAhead + 4 * (std::int64_t) maximumPeriod;
    if (historyCapacity < 1 || historyCapacity > largestRing)
        throw std::invalid_argument ("invalid audio history capacity");

    const auto longestResynthesis =
        roundResynthesisPeriod (pitchToPeriod (sampleRate, lowestNote, std::min (415.0f, reference)));
    if (2 * (std::int64_t) longestResynthesis > largestRing)
        throw std::invalid_argument ("invalid audio history capacity");

    state = std::make_unique<State> (sampleRate, maximumPeriod, lookAhead, longestResynthesis, reference);
}

PitchShifter::~PitchShifter() = default;

int PitchShifter::roundResynthesisPeriod (float x)
{
    if (! std::isfinite (x) || x < 1.5f || x > 10000000.0f)
        throw std::invalid_argument ("resynthesis period must round to at least two samples");
    return (int) std::round (x);
}

void PitchShifter::reset()
{
    auto& s = *state;
    std::fill (s.history.begin(), s.history.end(), 0.0f);
    std::fill (s.output.begin(), s.output.end(), 0.0f);
    s.numSegments = 0;
    s.numCrossfades = 0;
    s.pairActive = false;
    s.nextGrain.reset();
    s.lastGrainAge.reset();
    s.lastPeriod.reset();
    s.lastSourcePeriod = 0;
    s.dryOffset = 0;
    s.streamOpen = false;
    s.analysedPending = false;
}

std::optional<float> PitchShifter::analyzeSample (float sample, std::optional<int> detectorPeriod, float formantShift)
{
    auto& s = *state;
    if (s.analysedPending)
        throw std::logic_error ("synthesizeSample must follow analyzeSample");
    if (detectorPeriod && (*detectorPeriod < 2 || *detectorPeriod > s.maximumPeriod))
        throw std::invalid_argument ("detector period outside configured history");

    s.history[(std::uint64_t) s.writeCount & (s.history.size() - 1)] = sample;
    ++s.writeCount;
    s.analysedPending = true;

    // A jump beyond 13/8 either way is a new voice or an octave error: start the tiling
    // again from the present.
    if (detectorPeriod && s.lastPeriod &&
        (*detectorPeriod * 8 > *s.lastPeriod * 13 || *s.lastPeriod * 8 > *detectorPeriod * 13))
    {
        s.lastPeriod = detectorPeriod;
        s.numSegments = 0;
        s.pairActive = false;
        return std::nullopt;
    }

    s.lastPeriod = detectorPeriod;
    if (s.pairActive)
    {
        s.pairOlder.age();
        s.pairNewer.age();
    }
    for (int i = 0; i < s.numSegments; ++i)
        s.segments[(size_t) i].age();

    const auto period = detectorPeriod.value_or (s.unvoicedPeriod);
    const auto voiced = detectorPeriod.has_value();
    if (s.numSegments == 0)
    {
        s.segments[0] = { 2 * period - 1, period, voiced };
        s.segments[1] = { period - 1, 0, voiced };
        s.numSegments = 2;
    }
    else if (const auto newest = s.segments[(size_t) s.numSegments - 1].newerAge; newest >= period)
    {
        s.segments[(size_t) s.numSegments++] = { newest - 1, newest - period, voiced };
    }

    if (s.numSegments == 2)
    {
        s.pairOlder = s.segments[0];
        s.pairNewer = s.segments[1];
        s.segments[0] = s.segments[1];
        s.numSegments = 1;
        s.pairActive = true;
    }
    // Unvoiced input is resynthesised only to shift its formants; otherwise it takes the
    // plain path, also on the samples where a new segment begins.
    if (! detectorPeriod && formantShift == 0.0f)
        s.pairActive = false;

    if (! s.pairActive)
        return std::nullopt;
    if (s.pairOlder.voiced && s.pairNewer.voiced)
    {
        if (s.pairOlder.length() != s.lengthOfPitch)
        {
            s.lengthOfPitch = s.pairOlder.length();
            s.pitchOfLength = 69.0f + 12.0f * std::log2 (s.sampleRate / (float) s.lengthOfPitch / s.reference);
        }
        return s.pitchOfLength;
    }
    if (s.pairOlder.voiced != s.pairNewer.voiced)
        s.pairActive = false;
    return std::nullopt;
}

float PitchShifter::synthesizeSample (std::optional<float> outputPitch, float formantShift, float formantPreservation)
{
    auto& s = *state;
    if (! s.analysedPending)
        throw std::logic_error ("analyzeSample must precede synthesizeSample");
    s.analysedPending = false;

    if (s.pairActive)
    {
        const auto sourcePeriod = s.pairOlder.length();
        auto targetPeriod = sourcePeriod;
        if (outputPitch && s.pairOlder.voiced)
        {
            if (! (*outputPitch == s.pitchOfPeriod))
            {
                s.periodOfPitch = roundResynthesisPeriod (pitchToPeriod (s.sampleRate, *outputPitch, s.reference));
                s.pitchOfPeriod = *outputPitch;
            }
            targetPeriod = s.periodOfPitch;
        }

        if (! s.nextGrain)
            s.nextGrain = s.dryOffset - s.pairNewer.newerAge - 1;

        const auto centre = *s.nextGrain + targetPeriod;
        if (centre <= sourcePeriod)
        {
            s.nextGrain = centre;
            buildGrain (grainRatio (targetPeriod, sourcePeriod, formantShift, formantPreservation));
            addGrainToOutput (centre, s.streamOpen);
            if (! s.streamOpen)
            {
                addCrossfade (s.dryOffset, true, -centre, sourcePeriod);
                s.streamOpen = true;
            }
            s.lastGrainAge = s.pairOlder.newerAge;
            s.lastSourcePeriod = sourcePeriod;
        }
    }
    else
    {
        if (s.streamOpen)
        {
            const auto dryPosition = *s.lastGrainAge + *s.nextGrain;
            addCrossfade (dryPosition, false, -*s.nextGrain, s.lastSourcePeriod);
            s.dryOffset = dryPosition;
            s.streamOpen = false;
        }
        s.nextGrain.reset();
        s.lastGrainAge.reset();
    }

    mixOutputSample();
    auto& slot = s.outputAt (0);
    const auto result = slot;
    slot = 0.0f;
    ++s.readCount;
    return result;
}

// The grain length sets where the formants land: the target period keeps them, the
// source period scaled like the pitch moves them with it; a formant shift then raises
// the grain length's pitch. The ratio of the target period to it warps the envelope.
float PitchShifter::grainRatio (int targetPeriod, int sourcePeriod, float formantShift, float formantPreservation) const
{
    const auto& s = *state;
    const auto target = (float) targetPeriod;
    auto grainPeriod =
        target * (target / (float) sourcePeriod) * (1.0f - formantPreservation) + target * formantPreservation;
    if (formantShift != 0.0f)
    {
        const auto rounded = (float) roundResynthesisPeriod (grainPeriod);
        const auto grainPitch = 12.0f * std::log2 (s.sampleRate / rounded / s.reference) + 69.0f;
        grainPeriod =
            (float) roundResynthesisPeriod (pitchToPeriod (s.sampleRate, grainPitch + formantShift, s.reference));
    }
    return target / grainPeriod;
}

void PitchShifter::buildGrain (float ratio)
{
    auto& s = *state;
    const auto left = s.pairOlder.length();
    const auto right = s.pairNewer.length();
    auto* input = s.grainInput.data();
    for (int i = 0; i < left; ++i)
        input[i] = s.historyAt (s.pairOlder.olderAge - i);
    for (int i = 0; i < right; ++i)
        input[left + i] = s.historyAt (s.pairNewer.olderAge - i);
    s.shaper.shape (input, left, right, ratio, (float) left, s.grainOutput.data());
}

// The grain's centre (the pitch mark) lands grainCentre samples after the read point.
// Parts that would fall before the read point are too late to be heard and are left out.
void PitchShifter::addGrainToOutput (int grainCentre, bool withLeftHalf)
{
    auto& s = *state;
    const auto left = s.pairOlder.length();
    const auto total = left + s.pairNewer.length();
    const auto ringSize = (int) s.output.size();
    for (int i = withLeftHalf ? 0 : left; i < total; ++i)
    {
        const auto offset = grainCentre - left + i;
        if (offset >= 0 && offset < ringSize)
            s.outputAt (offset) += s.grainOutput[(size_t) i];
    }
}

void PitchShifter::addCrossfade (int dryPosition, bool grainsIn, int counter, int length)
{
    auto& s = *state;
    // The list is bounded: when full, the oldest fade gives way to the newest transition.
    if (s.numCrossfades == crossfadeCapacity)
    {
        std::move (s.crossfades.begin() + 1, s.crossfades.end(), s.crossfades.begin());
        --s.numCrossfades;
    }
    s.crossfades[(size_t) s.numCrossfades++] = { dryPosition, grainsIn, counter, std::max (1, length) };
}

void PitchShifter::mixOutputSample()
{
    auto& s = *state;
    auto& slot = s.outputAt (0);
    if (s.streamOpen || s.numCrossfades > 0)
    {
        int kept = 0;
        for (int i = 0; i < s.numCrossfades; ++i)
        {
            auto fade = s.crossfades[(size_t) i];
            const auto k = fade.counter++;
            float dryWeight;
            if (k >= 1)
            {
                const auto phase = 0.5f * (float) k / (float) fade.length + (fade.grainsIn ? 0.5f : 0.0f);
                dryWeight = 1.0f - 2.0f * std::abs (0.5f - phase);
            }
            else
            {
                dryWeight = fade.grainsIn ? 1.0f : 0.0f;
            }
            if (fade.grainsIn)
                slot *= 1.0f - dryWeight;
            slot += dryWeight * s.historyAt (fade.dryPosition);
            if (fade.counter < fade.length)
                s.crossfades[(size_t) kept++] = fade;
        }
        s.numCrossfades = kept;
    }
    else
    {
        slot += s.historyAt (s.dryOffset);
    }

    if (s.nextGrain)
        --*s.nextGrain;
    if (s.lastGrainAge)
        ++*s.lastGrainAge;
}
} // namespace ZELaudio
