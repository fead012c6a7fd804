/*
 * Recirculates audio through eight delay lines, in sub-blocks short enough that the samples each
 * read needs are already in the lines. For a sub-block, process first has all eight lines read,
 * then mixes these reads, and only then writes the mix plus the new input back. Reading takes
 * whole-sample delays while the modulation depth is 0, and interpolates at oscillator-driven
 * delays otherwise. The depth limit and the sub-block size both follow from the line lengths, so
 * lengths must be set before the depth. The work arrays belong to the object, so calls to process
 * must not overlap.
 */
#include "dsp/reverb/FeedbackLoop.h"
#include "dsp/reverb/ReverbWideClones.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
 #include <xmmintrin.h>
#endif

namespace ZELaudio
{
namespace
{
// Sizes the lines in allocate; setTargetLengths does not check against it, so callers keep sizeMs
// within this bound.
constexpr double maximumRoomMs = 250.0;
constexpr double maximumModulationSeconds = 0.05;

// Start phases, radians, and rate multipliers: pairs in quadrature, slightly detuned.
constexpr double halfPi = 1.5707963267948966;
constexpr double startPhases[FeedbackLoop::numLines] = { 0.0, halfPi,       0.4, 0.4 + halfPi,
                                                         0.2, 0.2 + halfPi, 0.6, 0.6 + halfPi };
constexpr float rateFactors[FeedbackLoop::numLines] = { 0.95f, 1.41f * 0.95f, 1.05f, 1.41f * 1.05f,
                                                        0.98f, 1.41f * 0.98f, 1.03f, 1.41f * 1.03f };
} // namespace

void FeedbackLoop::allocate (double sampleRate)
{
    // The exponent 0.875 is 7 / 8, the ratio of the last and longest line in setTargetLengths. At
    // 48 kHz this gives 22009 samples, the modulation adds 2400, and the 5 spare samples leave
    // room for the interpolation's extra sample further back.
    const auto longest = (int)std::ceil (std::pow (2.0, 0.875) * maximumRoomMs * 0.001 * sampleRate);
    const auto modulation = (int)std::ceil (sampleRate * maximumModulationSeconds);
    for (auto& line : lines)
        line.allocate (longest + modulation + 5);
}

void FeedbackLoop::setTargetLengths (double sizeMs, double sampleRate) noexcept
{
    for (int i = 0; i < numLines; ++i)
        targetLengths[(size_t)i] = std::max (2, (int)(std::pow (2.0, i / 8.0) * sizeMs * 0.001 * sampleRate));
}

// Puts each phasor back on the unit circle at its start phase; the step angles stay as they are.
void FeedbackLoop::resetPhases() noexcept
{
    for (int i = 0; i < numLines; ++i)
    {
        oscillators.sine[(size_t)i] = (float)std::sin (startPhases[i]);
        oscillators.cosine[(size_t)i] = (float)std::cos (startPhases[i]);
    }
}

// Converts each line's rate to the sine and cosine of its angle per sample. The phases are left
// alone, so a rate change bends the modulation without a jump. A negative rate counts as 0, which
// gives the step (0, 1) and holds the phase still.
void FeedbackLoop::setOscillatorSteps (float rateHz, double sampleRate) noexcept
{
    for (int i = 0; i < numLines; ++i)
    {
        const auto frequency = std::max (0.0f, rateHz * rateFactors[i]);
        const auto angle = 2.0 * 3.141592653589793 * frequency / sampleRate;
        oscillators.sineStep[(size_t)i] = (float)std::sin (angle);
        oscillators.cosineStep[(size_t)i] = (float)std::cos (angle);
    }
}

void FeedbackLoop::setModulationDepth (float depthMs, double sampleRate) noexcept
{
    const auto shortest = *std::min_element (currentLengths.begin(), currentLengths.end());
    modulationDepthSamples = std::max (0.0f, std::min ((float)(shortest - 2), (float)(depthMs * 0.001 * sampleRate)));
}

// Lengths, gains and oscillator phases survive a clear, so the modulation carries on from where it
// was.
void FeedbackLoop::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto* filters : { &highCutFilters, &lowCutFilters })
        for (auto& filter : *filters)
            filter.state = 0.0f;
}

// Target lengths count only during a fade, because only then are they read.
int FeedbackLoop::shortestLength (bool fading) const noexcept
{
    auto shortest = *std::min_element (currentLengths.begin(), currentLengths.end());
    if (fading)
        shortest = std::min (shortest, *std::min_element (targetLengths.begin(), targetLengths.end()));
    return shortest;
}

ZEL_REVERB_WIDE_CLONES void FeedbackLoop::readLines (int numSamples, const float* fadeWeights) noexcept
{
    // Without depth the delays are whole samples and need no interpolation. The oscillators do not
    // advance on this path, so modulation later resumes from the phase it stopped at.
    if (modulationDepthSamples <= 0.0f)
    {
        for (int i = 0; i < numLines; ++i)
        {
            const auto& line = lines[(size_t)i];
            const auto* data = line.samples.data();
            const auto mask = line.mask;
            const auto start = line.writeIndex;
            auto* out = reads[(size_t)i].data();
            const auto length = currentLengths[(size_t)i];
            // The index may be negative before masking; the mask wraps it to the end of the line's
            // buffer.
            for (int j = 0; j < numSamples; ++j)
                out[j] = data[(start + j - length) & mask];
            if (fadeWeights != nullptr)
            {
                const auto target = targetLengths[(size_t)i];
                for (int j = 0; j < numSamples; ++j)
                {
                    const auto next = data[(start + j - target) & mask];
                    // Weight 0 gives the current length's sample, weight 1 the target length's.
                    out[j] += (next - out[j]) * fadeWeights[j];
                }
            }
        }
        return;
    }

    // The oscillators, eight chains side by side, give every line's offset for each sample
    // first; then each line is read on its own.
    const auto depth = modulationDepthSamples;
#if defined(__SSE2__)
    // Four lines per register, both registers in one pass; the same operations as
    // OscillatorBank::rotate, lane by lane.
    auto& bank = oscillators;
    // Local copies hold the phasors for the whole call; they are stored back after the last sample
    // so the next sub-block continues the phase.
    __m128 sine[2], cosine[2], sineStep[2], cosineStep[2];
    for (int h = 0; h < 2; ++h)
    {
        sine[h] = _mm_loadu_ps (bank.sine.data() + 4 * h);
        cosine[h] = _mm_loadu_ps (bank.cosine.data() + 4 * h);
        sineStep[h] = _mm_loadu_ps (bank.sineStep.data() + 4 * h);
        cosineStep[h] = _mm_loadu_ps (bank.cosineStep.data() + 4 * h);
    }
    const auto depths = _mm_set1_ps (depth);
    const auto oneAndHalf = _mm_set1_ps (1.5f);
    const auto oneHalf = _mm_set1_ps (0.5f);
    const auto rotate = [&] (int h)
    {
        const auto s = _mm_add_ps (_mm_mul_ps (cosine[h], sineStep[h]), _mm_mul_ps (cosineStep[h], sine[h]));
        const auto c = _mm_sub_ps (_mm_mul_ps (cosineStep[h], cosine[h]), _mm_mul_ps (sineStep[h], sine[h]));
        // First-order correction towards amplitude 1: a squared amplitude of 1.02 gives the factor
        // 0.99, so rounding errors cannot build up over long runs.
        const auto correction =
            _mm_sub_ps (oneAndHalf, _mm_mul_ps (oneHalf, _mm_add_ps (_mm_mul_ps (s, s), _mm_mul_ps (c, c))));
        sine[h] = _mm_mul_ps (s, correction);
        cosine[h] = _mm_mul_ps (c, correction);
    };
    // Four samples a step: the four lines of a register, transposed, are four samples of
    // each line's offsets.
    int sample = 0;
    for (; sample + 4 <= numSamples; sample += 4)
    {
        for (int h = 0; h < 2; ++h)
        {
            __m128 rows[4];
            for (int t = 0; t < 4; ++t)
            {
                // The offset is taken before rotating, so the first sample uses the phase left by
                // the previous call, as in the scalar branch.
                rows[t] = _mm_mul_ps (sine[h], depths);
                rotate (h);
            }
            _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);
            for (int i = 0; i < 4; ++i)
                _mm_storeu_ps (offsets[(size_t) (4 * h + i)].data() + sample, rows[i]);
        }
    }
    // Takes the last one to three samples one at a time. The alignment is required by
    // _mm_store_ps.
    alignas (16) float lanes[numLines];
    for (; sample < numSamples; ++sample)
    {
        for (int h = 0; h < 2; ++h)
        {
            _mm_store_ps (lanes + 4 * h, _mm_mul_ps (sine[h], depths));
            rotate (h);
        }
        for (int i = 0; i < numLines; ++i)
            offsets[(size_t)i][(size_t)sample] = lanes[i];
    }
    for (int h = 0; h < 2; ++h)
    {
        _mm_storeu_ps (bank.sine.data() + 4 * h, sine[h]);
        _mm_storeu_ps (bank.cosine.data() + 4 * h, cosine[h]);
    }
#else
    for (int j = 0; j < numSamples; ++j)
    {
        for (int i = 0; i < numLines; ++i)
            offsets[(size_t)i][(size_t)j] = oscillators.sine[(size_t)i] * depth;
        oscillators.rotate();
    }
#endif

    for (int i = 0; i < numLines; ++i)
    {
        auto* out = reads[(size_t)i].data();
        readFractional (i, currentLengths[(size_t)i], numSamples, out);
        if (fadeWeights != nullptr)
        {
            // Both lengths are read with the same offsets, so the two sides of the fade are
            // modulated alike. scratch is free here; process reuses it only after readLines has
            // returned.
            auto* next = scratch.data();
            readFractional (i, targetLengths[(size_t)i], numSamples, next);
            for (int j = 0; j < numSamples; ++j)
                out[j] += (next[j] - out[j]) * fadeWeights[j];
        }
    }
}

ZEL_REVERB_WIDE_CLONES void FeedbackLoop::readFractional (int lineIndex, int length, int numSamples, float* out) noexcept
{
    const auto& line = lines[(size_t)lineIndex];
    const auto* data = line.samples.data();
    const auto mask = line.mask;
    const auto start = line.writeIndex;
    const auto* offset = offsets[(size_t)lineIndex].data();

    for (int j = 0; j < numSamples; ++j)
    {
        // A delay below 1 would reach the sample now being produced, which is not in the line yet.
        // Being positive, the delay is rounded down by the cast: length 100 with offset 2.25 gives
        // 102.25, whole 102, fraction 0.25.
        delays[(size_t)j] = std::max (1.0f, offset[j] + (float)length);
        wholes[(size_t)j] = (int)delays[(size_t)j];
    }

    // Each sample reads a at its whole delay and b one sample further back and moves from a
    // towards b by the fraction. The whole delay changes slowly, so the samples come in runs
    // of one whole delay, over which a and b are consecutive samples of the line.
    for (int j = 0; j < numSamples;)
    {
        const auto whole = wholes[(size_t)j];
        auto end = j + 1;
#if defined(__SSE2__)
        const auto wholeLanes = _mm_set1_epi32 (whole);
        // Extends the run four samples at a time while all four share the whole delay; the loop
        // after it finds the exact end.
        while (end + 4 <= numSamples
               && _mm_movemask_epi8 (_mm_cmpeq_epi32 (
                      _mm_loadu_si128 (reinterpret_cast<const __m128i*> (wholes.data() + end)), wholeLanes))
                      == 0xffff)
            end += 4;
#endif
        while (end < numSamples && wholes[(size_t)end] == whole)
            ++end;

        const auto first = (start + j - whole - 1) & mask; // b of sample j
        // A run of m samples touches m + 1 neighbouring samples because of b. In a 1024-sample
        // buffer with first at 1000, a run of 23 ends exactly at the edge, while 24 would wrap and
        // takes the masked path.
        if (first + (end - j) + 1 <= mask + 1)
        {
            const auto* b = data + first - j;
            const auto* a = b + 1;
            const auto wholeDelay = (float)whole;
            for (int k = j; k < end; ++k)
                out[k] = a[k] + (b[k] - a[k]) * (delays[(size_t)k] - wholeDelay);
        }
        else
        {
            for (int k = j; k < end; ++k)
            {
                const auto index = start + k - whole;
                const auto a = data[index & mask];
                const auto b = data[(index - 1) & mask];
                out[k] = a + (b - a) * (delays[(size_t)k] - (float)whole);
            }
        }
        j = end;
    }
}

ZEL_REVERB_WIDE_CLONES void FeedbackLoop::process (float* const* work, int numSamples, const float* fadeWeights, bool highCutOn,
                            bool lowCutOn) noexcept
{
    const auto fading = fadeWeights != nullptr;
    // Sample j of a sub-block reads at least shortest - ceil (depth) back, so j must stay below
    // that. Shortest 100 and depth 9.6 give 100 - 1 - 10 = 89, and 200 samples then run as 89, 89
    // and 22. The clamp bounds the result by the work arrays and keeps the loop advancing.
    auto subBlock = shortestLength (fading) - 1;
    if (modulationDepthSamples > 0.0f)
        subBlock -= (int)std::ceil (modulationDepthSamples);
    subBlock = std::clamp (subBlock, 1, maxSubBlock);

    for (int done = 0; done < numSamples; done += subBlock)
    {
        const auto n = std::min (subBlock, numSamples - done);
        const auto* weights = fading ? fadeWeights + done : nullptr;

        // The loop gain follows the same weights as the lengths, so both arrive together.
        for (int j = 0; j < n; ++j)
            gains[(size_t)j] = fading ? loopGain + (targetLoopGain - loopGain) * weights[j] : loopGain;

        // All lines are read before any is written, since each line's new input depends on all
        // eight outputs.
        readLines (n, weights);

        // Householder reflection: x - (2 / 8) sum x; each sum from 0 in line order.
        std::fill (means.begin(), means.begin() + n, 0.0f);
        for (int i = 0; i < numLines; ++i)
        {
            const auto* x = reads[(size_t)i].data();
            for (int j = 0; j < n; ++j)
                means[(size_t)j] += x[j];
        }
        // 0.25 is 2 / 8. A lone 1 in one line becomes 0.75 there and -0.25 in the other seven,
        // whose squares still sum to 1, so the mix neither adds nor loses energy.
        for (int j = 0; j < n; ++j)
            means[(size_t)j] *= 0.25f;

        for (int i = 0; i < numLines; ++i)
        {
            auto& line = lines[(size_t)i];
            auto* data = line.samples.data();
            const auto mask = line.mask;
            const auto start = line.writeIndex;
            auto* io = work[i] + done;
            const auto* x = reads[(size_t)i].data();
            auto& highCut = highCutFilters[(size_t)i];
            auto& lowCut = lowCutFilters[(size_t)i];

            if (! highCutOn && ! lowCutOn)
            {
                // Without the filters each pass runs across the sub-block, straight into the
                // line where it does not wrap.
                const auto direct = start + n <= mask + 1;
                // scratch takes the samples when the write would cross the buffer's end, which
                // lets the loop below stay free of masking.
                auto* written = direct ? data + start : scratch.data();
                for (int j = 0; j < n; ++j)
                {
                    written[j] = (x[j] - means[(size_t)j]) * gains[(size_t)j] + io[j];
                    // io is input and output at once, so it is overwritten only after its sample
                    // has gone into the line. The output is the plain line read, before
                    // reflection, gain and filters.
                    io[j] = x[j];
                }
                if (direct)
                    line.writeIndex = (start + n) & mask;
                else
                    line.write (written, n);
                continue;
            }

            for (int j = 0; j < n; ++j)
            {
                auto y = (x[j] - means[(size_t)j]) * gains[(size_t)j];
                if (highCutOn)
                {
                    // One-pole low-pass; a filter that is off keeps its old state until it is
                    // switched on again or cleared.
                    highCut.state += (y - highCut.state) * highCut.coefficient;
                    y = highCut.state;
                }
                if (lowCutOn)
                {
                    // Subtracting the low-pass leaves the highs. The coefficient must be set
                    // before use: at its initial 1 the state equals y and nothing is left.
                    lowCut.state += (y - lowCut.state) * lowCut.coefficient;
                    y -= lowCut.state;
                }
                data[(start + j) & mask] = y + io[j];
                io[j] = x[j];
            }
            line.writeIndex = (start + n) & mask;
        }
    }
}
} // namespace ZELaudio
