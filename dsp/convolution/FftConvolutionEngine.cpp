#include "dsp/convolution/FftConvolutionEngine.h"

#include "dsp/convolution/ConvolutionKernels.h"
#include "dsp/convolution/ImpulseResponseBuffer.h"
#include "dsp/convolution/SplitRadixFft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
constexpr float tinyImpulseValue = 0x1.0p-54f;  // impulse values below this become 0
constexpr float silentImpulseLevel = 1.0e-15f;  // a partition no louder than this is skipped
constexpr float silentInputLevel = 1.0e-12f;    // an input block no louder than this is not transformed
constexpr int floatBytes = (int) sizeof (float);
constexpr int doubleBytes = (int) sizeof (double);

// Zero for tiny and non-finite values (NaN fails both comparisons).
inline float flushed (float value) noexcept
{
    const auto magnitude = std::abs (value);
    return magnitude >= tinyImpulseValue && magnitude <= 3.4028235e38f ? value : 0.0f;
}

// slot[2 j] = flushed (real[j]), slot[2 j + 1] = flushed (imaginary[j]) or 0 without an
// imaginary input, for j < n; returns the largest magnitude written.
float fillFrame (float* slot, const float* real, const float* imaginary, int n) noexcept
{
    auto loudest = 0.0f;
    int j = 0;
#if defined(__SSE2__)
    const auto signBits = _mm_set1_ps (-0.0f);
    const auto tiny = _mm_set1_ps (tinyImpulseValue);
    const auto largest = _mm_set1_ps (3.4028235e38f);
    const auto flush = [&] (__m128 value)
    {
        const auto magnitude = _mm_andnot_ps (signBits, value);
        return _mm_and_ps (_mm_and_ps (_mm_cmpge_ps (magnitude, tiny), _mm_cmple_ps (magnitude, largest)), value);
    };
    auto loudestLanes = _mm_setzero_ps();
    for (; j + 4 <= n; j += 4)
    {
        const auto re = flush (_mm_loadu_ps (real + j));
        const auto im = imaginary != nullptr ? flush (_mm_loadu_ps (imaginary + j)) : _mm_setzero_ps();
        loudestLanes = _mm_max_ps (loudestLanes, _mm_max_ps (_mm_andnot_ps (signBits, re), _mm_andnot_ps (signBits, im)));
        _mm_storeu_ps (slot + 2 * j, _mm_unpacklo_ps (re, im));
        _mm_storeu_ps (slot + 2 * j + 4, _mm_unpackhi_ps (re, im));
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, loudestLanes);
    loudest = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
#endif
    for (; j < n; ++j)
    {
        slot[2 * j] = flushed (real[j]);
        slot[2 * j + 1] = imaginary != nullptr ? flushed (imaginary[j]) : 0.0f;
        loudest = std::max (loudest, std::max (std::abs (slot[2 * j]), std::abs (slot[2 * j + 1])));
    }
    return loudest;
}

float* appendFloats (ByteQueue& queue, int numSamples) noexcept
{
    return static_cast<float*> (queue.append (numSamples * floatBytes));
}

int floatsIn (const ByteQueue& queue) noexcept
{
    return queue.available() / floatBytes;
}

void zero (GrowableBuffer& buffer) noexcept
{
    if (buffer.getSize() > 0)
        std::memset (buffer.getData(), 0, (size_t) buffer.getSize());
}
} // namespace

struct FftConvolutionEngine::ImpulseChannel
{
    GrowableBuffer spectra; // FFT stage: partitions x N complex floats; direct: reversed taps (double)
    GrowableBuffer flags;   // one byte per partition: 0 silent, 1 imaginary part only, 2 real part
};

struct FftConvolutionEngine::StageChannel
{
    ByteQueue output;       // float samples ready
    ByteQueue history;      // direct stage: past input, double
    ChunkQueue input;       // FFT stage: float input not yet transformed
    GrowableBuffer ring;    // partitions x N complex floats: spectra of past input blocks
    GrowableBuffer ringFlags;
    GrowableBuffer overlap; // N / 2 floats
    int ringPosition = 0;
};

FftConvolutionEngine::FftConvolutionEngine() = default;
FftConvolutionEngine::~FftConvolutionEngine() = default;

int FftConvolutionEngine::setImpulse (const ImpulseResponseBuffer& impulse, int newFftSize, int newOffset,
                                      int maxLength, bool direct) noexcept
{
    SplitRadixFft::buildTwiddleTables();
    impulseChannels.deleteAll();
    processedChannels = -1;
    offset = std::max (0, newOffset);
    skip = 0;

    const auto numChannels = impulse.getNumChannels();
    const auto pieceLength = [&] (int channel)
    {
        auto length = std::max (0, impulse.getLength (channel) - offset);
        return maxLength > 0 ? std::min (length, maxLength) : length;
    };

    impulseLength = 0;
    for (int c = 0; c < numChannels; ++c)
        impulseLength = std::max (impulseLength, pieceLength (c));

    auto allEqualFirst = numChannels > 1;
    for (int c = 1; c < numChannels && allEqualFirst; ++c)
        allEqualFirst = impulse.getLength (c) == impulse.getLength (0)
                        && (impulse.getLength (0) == 0
                            || std::memcmp (impulse.getChannel (c), impulse.getChannel (0),
                                            sizeof (float) * (size_t) impulse.getLength (0))
                                   == 0);
    const auto numImpulseChannels = allEqualFirst ? 1 : numChannels;

    // Sample i of the piece of channel c, zero beyond the channel's end.
    const auto pieceSample = [&] (int c, int i) -> float
    {
        const auto index = offset + i;
        return i < impulseLength && index < impulse.getLength (c) ? impulse.getChannel (c)[index] : 0.0f;
    };

    for (int c = 0; c < numImpulseChannels; ++c)
    {
        auto* channel = new (std::nothrow) ImpulseChannel();
        if (channel == nullptr || ! impulseChannels.add (channel))
        {
            delete channel;
            break;
        }
    }

    if (direct)
    {
        fftSize = 0;
        numPartitions = 0;
        for (int c = 0; c < impulseChannels.size(); ++c)
        {
            auto& spectra = impulseChannels[c]->spectra;
            spectra.resize (impulseLength * doubleBytes);
            if (spectra.getSize() != impulseLength * doubleBytes)
                continue;
            auto* reversed = spectra.as<double>();
            for (int k = 0; k < impulseLength; ++k)
                reversed[k] = (double) pieceSample (c, impulseLength - 1 - k);
        }
        reset();
        return 0;
    }

    fftSize = std::clamp (newFftSize, SplitRadixFft::minSize, SplitRadixFft::maxSize);
    const auto p = partitionSize();
    numPartitions = std::max (1, (impulseLength + p - 1) / p);
    const auto frameFloats = 2 * fftSize;
    const auto scale = 1.0f / (float) fftSize;

    work.resize (2 * frameFloats * floatBytes);
    buildMirrors();

    for (int c = 0; c < impulseChannels.size(); ++c)
    {
        auto& spectra = impulseChannels[c]->spectra;
        auto& flags = impulseChannels[c]->flags;
        spectra.resize (numPartitions * frameFloats * floatBytes);
        flags.resize (numPartitions);
        if (spectra.getSize() != numPartitions * frameFloats * floatBytes || flags.getSize() != numPartitions)
            continue;

        const auto hasImaginary = c + 1 < impulseChannels.size();
        for (int part = 0; part < numPartitions; ++part)
        {
            auto* frame = spectra.as<float>() + part * frameFloats;
            std::fill (frame, frame + frameFloats, 0.0f);
            auto realLoud = false, imaginaryLoud = false;
            for (int j = 0; j < p; ++j)
            {
                const auto re = flushed (pieceSample (c, part * p + j) * scale);
                const auto im = hasImaginary ? flushed (pieceSample (c + 1, part * p + j) * scale) : 0.0f;
                frame[2 * j] = re;
                frame[2 * j + 1] = im;
                realLoud = realLoud || std::abs (re) > silentImpulseLevel;
                imaginaryLoud = imaginaryLoud || std::abs (im) > silentImpulseLevel;
            }

            const auto flag = realLoud ? 2 : (imaginaryLoud ? 1 : 0);
            flags.as<unsigned char>()[part] = (unsigned char) flag;
            if (flag != 0)
                SplitRadixFft::forward (fftSize, frame);
        }
    }

    reset();
    return p;
}

void FftConvolutionEngine::reset() noexcept
{
    for (int c = 0; c < channels.size(); ++c)
    {
        auto& channel = *channels[c];
        channel.input.clear();
        channel.output.clear();
        channel.history.clear();
        channel.ringPosition = 0;
        zero (channel.ring);
        zero (channel.ringFlags);
        zero (channel.overlap);
    }
}

bool FftConvolutionEngine::ensureChannels (int numChannels) noexcept
{
    if (numChannels == processedChannels && channels.size() == numChannels)
        return true;

    while (channels.size() > numChannels)
        channels.remove (channels.size() - 1);

    while (channels.size() < numChannels)
    {
        auto* channel = new (std::nothrow) StageChannel();
        if (channel == nullptr || ! channels.add (channel))
        {
            delete channel;
            return false;
        }
    }

    if (! isDirect())
        reinitialiseChannels();

    processedChannels = numChannels;
    return true;
}

void FftConvolutionEngine::reinitialiseChannels() noexcept
{
    const auto frameFloats = 2 * fftSize;
    auto mostPending = 0;
    for (int c = 0; c < channels.size(); ++c)
    {
        auto& channel = *channels[c];
        channel.ring.resize (numPartitions * frameFloats * floatBytes);
        channel.ringFlags.resize (numPartitions);
        channel.overlap.resize (partitionSize() * floatBytes);
        zero (channel.ring);
        zero (channel.ringFlags);
        zero (channel.overlap);
        channel.ringPosition = 0;
        mostPending = std::max (mostPending, pendingSamples (channel));
    }

    // Every channel keeps the same number of samples in flight.
    for (int c = 0; c < channels.size(); ++c)
    {
        const auto missing = mostPending - pendingSamples (*channels[c]);
        if (missing > 0)
            if (auto* silence = appendFloats (channels[c]->output, missing))
                std::fill (silence, silence + missing, 0.0f);
    }
}

int FftConvolutionEngine::pendingSamples (const StageChannel& channel) const noexcept
{
    return channel.input.getTotal() / floatBytes + floatsIn (channel.output);
}

bool FftConvolutionEngine::sameState (const StageChannel& a, const StageChannel& b) const noexcept
{
    return a.input.getTotal() == b.input.getTotal() && a.output.available() == b.output.available()
           && a.ringPosition == b.ringPosition;
}

void FftConvolutionEngine::add (const float* const* input, int numSamples, int numChannels) noexcept
{
    if (numChannels <= 0 || ! ensureChannels (numChannels) || numSamples <= 0)
        return;

    for (int c = 0; c < channels.size(); ++c)
    {
        const auto* samples = input != nullptr ? input[c] : nullptr;
        if (isDirect())
        {
            if (impulseChannels.size() > 0)
                addDirect (*channels[c], *impulseChannels[c % impulseChannels.size()], samples, numSamples);
        }
        else
        {
            channels[c]->input.add (samples, numSamples * floatBytes);
        }
    }
}

void FftConvolutionEngine::addDirect (StageChannel& channel, const ImpulseChannel& taps, const float* input,
                                      int numSamples) noexcept
{
    const auto numTaps = taps.spectra.getSize() / doubleBytes;
    auto* out = appendFloats (channel.output, numSamples);
    if (out == nullptr)
        return;

    if (numTaps == 0)
    {
        std::fill (out, out + numSamples, 0.0f);
        return;
    }

    // The history holds the numTaps - 1 samples before the block, zeros at the start.
    const auto past = channel.history.available() / doubleBytes;
    if (past < numTaps - 1)
        if (auto* zeros = static_cast<double*> (channel.history.append ((numTaps - 1 - past) * doubleBytes)))
            std::fill (zeros, zeros + (numTaps - 1 - past), 0.0);

    auto* fresh = static_cast<double*> (channel.history.append (numSamples * doubleBytes));
    if (fresh == nullptr || channel.history.available() / doubleBytes < numTaps - 1 + numSamples)
    {
        std::fill (out, out + numSamples, 0.0f);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        fresh[i] = input != nullptr ? (double) flushed (input[i]) : 0.0;

    ConvolutionKernels::active().directConvolve (out, channel.history.read<double>(), taps.spectra.as<double>(),
                                                 numTaps, numSamples);
    channel.history.advance (numSamples * doubleBytes);
}

int FftConvolutionEngine::avail (int wanted) noexcept
{
    if (! isDirect() && impulseChannels.size() > 0)
    {
        const auto blockBytes = partitionSize() * floatBytes;
        for (int c = 0; c < channels.size(); ++c)
        {
            auto& channel = *channels[c];
            while (floatsIn (channel.output) < wanted && channel.input.getTotal() >= blockBytes)
            {
                // Two channels share a transform: with one impulse channel always, with two
                // (a stereo impulse on a stereo block) through the spectra's symmetry.
                const auto sharable = impulseChannels.size() == 1
                                      || (impulseChannels.size() == 2 && channels.size() == 2 && c == 0
                                          && numMirrorPairs > 0);
                const auto paired = sharable && c + 1 < channels.size() && sameState (channel, *channels[c + 1]);
                processPartition (c, paired);
            }
        }
    }

    return fewestOutputSamples();
}

void FftConvolutionEngine::processPartition (int c, bool paired) noexcept
{
    auto& channel = *channels[c];
    auto* partner = paired ? channels[c + 1] : nullptr;
    const auto& taps = *impulseChannels[c % impulseChannels.size()];
    const auto& kernels = ConvolutionKernels::active();

    const auto p = partitionSize();
    const auto frameFloats = 2 * fftSize;
    auto* accumulator = work.as<float>();
    auto* scratch = accumulator + frameFloats;

    if (channel.ring.getSize() < numPartitions * frameFloats * floatBytes || work.getSize() < 2 * frameFloats * floatBytes
        || taps.spectra.getSize() < numPartitions * frameFloats * floatBytes)
    {
        channel.input.consume (p * floatBytes);
        if (partner != nullptr)
            partner->input.consume (p * floatBytes);
        return;
    }

    channel.ringPosition = (channel.ringPosition + 1) % numPartitions;
    if (partner != nullptr)
        partner->ringPosition = channel.ringPosition;

    // The new block: this channel in the real part, the partner (if any) in the imaginary.
    auto* slot = channel.ring.as<float>() + channel.ringPosition * frameFloats;
    channel.input.peek (scratch, p * floatBytes);
    channel.input.consume (p * floatBytes);
    const float* imaginary = nullptr;
    if (partner != nullptr)
    {
        partner->input.peek (scratch + p, p * floatBytes);
        partner->input.consume (p * floatBytes);
        imaginary = scratch + p;
    }
    const auto loudest = fillFrame (slot, scratch, imaginary, p);
    std::fill (slot + 2 * p, slot + frameFloats, 0.0f);

    auto* ringFlags = channel.ringFlags.as<unsigned char>();
    ringFlags[channel.ringPosition] = loudest > silentInputLevel ? 1 : 0;
    if (ringFlags[channel.ringPosition] != 0)
        kernels.forwardFft (fftSize, slot, SplitRadixFft::tables());

    const auto* partitionFlags = taps.flags.as<const unsigned char>();
    // The first product into a sum is written, the later ones added: the bits of a sum
    // started from zeros, without clearing it first.
    const auto addProduct = [&kernels, this] (float* sum, bool& started, const float* input, const float* frame)
    {
        if (started)
            kernels.multiplyAccumulate (sum, input, frame, fftSize);
        else
            kernels.multiply (sum, input, frame, fftSize);
        started = true;
    };
    auto anyTerm = false;

    if (partner != nullptr && impulseChannels.size() == 2)
    {
        // Left in the real part, right in the imaginary part of one transform: the sums of
        // the input spectra times the left frames (left and right impulse) and times the
        // right frames (right impulse), then split so that the inverse gives the left
        // output in its real part and the right output in its imaginary part.
        const auto& right = *impulseChannels[1];
        if (right.spectra.getSize() < numPartitions * frameFloats * floatBytes)
            return;
        const auto* rightFlags = right.flags.as<const unsigned char>();
        auto* rightSum = scratch;
        auto leftStarted = false, rightStarted = false;
        for (int part = 0; part < numPartitions; ++part)
        {
            const auto index = (channel.ringPosition - part + numPartitions) % numPartitions;
            if (ringFlags[index] == 0)
                continue;
            const auto* input = channel.ring.as<const float>() + index * frameFloats;
            if (partitionFlags[part] != 0)
                addProduct (accumulator, leftStarted, input, taps.spectra.as<const float>() + part * frameFloats);
            if (rightFlags[part] != 0)
                addProduct (rightSum, rightStarted, input, right.spectra.as<const float>() + part * frameFloats);
        }
        anyTerm = leftStarted || rightStarted;
        if (anyTerm)
        {
            if (! leftStarted)
                std::fill (accumulator, accumulator + frameFloats, 0.0f);
            if (! rightStarted)
                std::fill (rightSum, rightSum + frameFloats, 0.0f);
            splitSharedSums (accumulator, rightSum);
            kernels.inverseFft (fftSize, accumulator, SplitRadixFft::tables());
        }
    }
    else
    {
        // Sum of past input spectra times the impulse partitions; with one channel in the
        // transform only the real part of the result is used.
        for (int part = 0; part < numPartitions; ++part)
        {
            const auto index = (channel.ringPosition - part + numPartitions) % numPartitions;
            const auto flag = partitionFlags[part];
            if (ringFlags[index] == 0 || flag == 0 || (flag == 1 && partner == nullptr))
                continue;
            addProduct (accumulator, anyTerm, channel.ring.as<const float>() + index * frameFloats,
                        taps.spectra.as<const float>() + part * frameFloats);
        }

        if (anyTerm)
            kernels.inverseFft (fftSize, accumulator, SplitRadixFft::tables());
    }

    if (! anyTerm)
        std::fill (accumulator, accumulator + frameFloats, 0.0f);

    // Overlap-add: the first half completes this block, the second half waits for the next.
    const auto emit = [&] (StageChannel& target, int part)
    {
        auto* overlap = target.overlap.as<float>();
        auto* out = appendFloats (target.output, p);
        int j = 0;
#if defined(__SSE2__)
        // Four values of one part at a time, taken from two vectors of complex values.
        const auto takePart = [part] (const float* values)
        {
            const auto low = _mm_loadu_ps (values), high = _mm_loadu_ps (values + 4);
            return part == 0 ? _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0))
                             : _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
        };
        for (; j + 4 <= p; j += 4)
        {
            if (out != nullptr)
                _mm_storeu_ps (out + j, _mm_add_ps (takePart (accumulator + 2 * j), _mm_loadu_ps (overlap + j)));
            _mm_storeu_ps (overlap + j, takePart (accumulator + 2 * (p + j)));
        }
#endif
        for (; j < p; ++j)
        {
            if (out != nullptr)
                out[j] = accumulator[2 * j + part] + overlap[j];
            overlap[j] = accumulator[2 * (p + j) + part];
        }
    };

    emit (channel, 0);
    if (partner != nullptr)
        emit (*partner, 1);
}

void FftConvolutionEngine::buildMirrors() noexcept
{
    // Position of frequency -f for the frequency f at each position, in the forward
    // transform's order; kept as the pairs (p, q) with q >= p, in the order of p.
    numMirrorPairs = numMirrorQuads = numMirrorSingles = 0;
    GrowableBuffer positions, mirrorOf;
    positions.resize (fftSize * (int) sizeof (int));
    mirrorOf.resize (fftSize * (int) sizeof (int));
    mirrors.resize ((fftSize + 2) * (int) sizeof (int));
    if (positions.getSize() != fftSize * (int) sizeof (int) || mirrorOf.getSize() != fftSize * (int) sizeof (int)
        || mirrors.getSize() != (fftSize + 2) * (int) sizeof (int))
    {
        mirrors.resize (0);
        return;
    }
    auto* positionOf = positions.as<int>();
    for (int position = 0; position < fftSize; ++position)
        positionOf[SplitRadixFft::order (position, fftSize)] = position;
    auto* mirror = mirrorOf.as<int>();
    for (int position = 0; position < fftSize; ++position)
        mirror[position] = positionOf[(fftSize - SplitRadixFft::order (position, fftSize)) % fftSize];

    auto* pairs = mirrors.as<int>();
    for (int position = 0; position < fftSize && 2 * numMirrorPairs + 1 < fftSize + 2; ++position)
        if (mirror[position] >= position)
        {
            pairs[2 * numMirrorPairs] = position;
            pairs[2 * numMirrorPairs + 1] = mirror[position];
            ++numMirrorPairs;
        }

    // Nearly all pairs come in quads: p = P ... P + 3 facing a four-aligned block Q ... Q + 3
    // apart from P's, as Q, Q + 1, Q + 3, Q + 2 or as Q + 2, Q + 3, Q, Q + 1. The quads go
    // first, four ints each: P, the facing of P and P + 1 (in order), the facing of P + 2
    // and P + 3, and whether that last one runs backwards; then the other pairs.
    const auto lowestFacing = [pairs] (int i)
    {
        return std::min (std::min (pairs[2 * i + 1], pairs[2 * i + 3]), std::min (pairs[2 * i + 5], pairs[2 * i + 7]));
    };
    const auto quadKind = [pairs, &lowestFacing, this] (int i)
    {
        if (i + 3 >= numMirrorPairs)
            return 0;
        const auto first = pairs[2 * i];
        const auto facing = lowestFacing (i);
        if (first % 4 != 0 || facing % 4 != 0 || facing < first + 4)
            return 0;
        const int orders[2][4] = { { 0, 1, 3, 2 }, { 2, 3, 0, 1 } };
        for (int kind = 0; kind < 2; ++kind)
        {
            auto matches = true;
            for (int k = 0; k < 4 && matches; ++k)
                matches = pairs[2 * (i + k)] == first + k && pairs[2 * (i + k) + 1] == facing + orders[kind][k];
            if (matches)
                return kind + 1;
        }
        return 0;
    };
    GrowableBuffer quads, singles;
    quads.resize (numMirrorPairs * (int) sizeof (int));
    singles.resize (2 * numMirrorPairs * (int) sizeof (int));
    if (quads.getSize() != numMirrorPairs * (int) sizeof (int)
        || singles.getSize() != 2 * numMirrorPairs * (int) sizeof (int))
    {
        numMirrorPairs = 0;
        return;
    }
    for (int i = 0; i < numMirrorPairs;)
    {
        if (const auto kind = quadKind (i))
        {
            auto* quad = quads.as<int>() + 4 * numMirrorQuads;
            const auto facing = lowestFacing (i);
            quad[0] = pairs[2 * i];
            quad[1] = kind == 1 ? facing : facing + 2;
            quad[2] = kind == 1 ? facing + 2 : facing;
            quad[3] = kind == 1 ? 1 : 0;
            ++numMirrorQuads;
            i += 4;
        }
        else
        {
            singles.as<int>()[2 * numMirrorSingles] = pairs[2 * i];
            singles.as<int>()[2 * numMirrorSingles + 1] = pairs[2 * i + 1];
            ++numMirrorSingles;
            ++i;
        }
    }
    std::copy (quads.as<int>(), quads.as<int>() + 4 * numMirrorQuads, pairs);
    std::copy (singles.as<int>(), singles.as<int>() + 2 * numMirrorSingles, pairs + 4 * numMirrorQuads);
}

void FftConvolutionEngine::splitSharedSums (float* leftSum, const float* rightSum) const noexcept
{
    // With Z the shared input spectrum, leftSum = Z F0 and rightSum = Z F1, where the left
    // frame F0 holds the left impulse in its real and the right one in its imaginary part
    // and F1 the right impulse alone. A = leftSum - i rightSum is the spectrum of the left
    // output (real part) and B = rightSum that of the right output (imaginary part); the
    // real part of a signal has the spectrum (X (f) + conj X (-f)) / 2, i times its
    // imaginary part (X (f) - conj X (-f)) / 2.
    const auto* pairs = mirrors.as<const int>();
    auto single = 0;
#if defined(__SSE2__)
    // The quads, two pairs per register: the same operations as the pairs below, with each
    // subtraction as the addition of the negated value.
    const auto realSign = _mm_castsi128_ps (_mm_set_epi32 (0, (int) 0x80000000u, 0, (int) 0x80000000u));
    const auto imaginarySign = _mm_castsi128_ps (_mm_set_epi32 ((int) 0x80000000u, 0, (int) 0x80000000u, 0));
    const auto half = _mm_set1_ps (0.5f);
    const auto swapParts = [] (__m128 v) { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)); };
    const auto swapValues = [] (__m128 v) { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 0, 3, 2)); };
    for (int quad = 0; quad < numMirrorQuads; ++quad)
    {
        const auto* entry = pairs + 4 * quad;
        for (int h = 0; h < 2; ++h)
        {
            // P + 2 h and P + 2 h + 1 face two neighbouring bins, the second half maybe
            // backwards.
            const auto backwards = h == 1 && entry[3] != 0;
            const auto facing = [backwards, &swapValues] (__m128 v) { return backwards ? swapValues (v) : v; };
            auto* lp = leftSum + 2 * (entry[0] + 2 * h);
            auto* lq = leftSum + 2 * entry[1 + h];
            const auto bp = _mm_loadu_ps (rightSum + 2 * (entry[0] + 2 * h));
            const auto bq = facing (_mm_loadu_ps (rightSum + 2 * entry[1 + h]));
            const auto ap = _mm_add_ps (_mm_loadu_ps (lp), _mm_xor_ps (swapParts (bp), imaginarySign));
            const auto aq = _mm_add_ps (facing (_mm_loadu_ps (lq)), _mm_xor_ps (swapParts (bq), imaginarySign));
            const auto newP = _mm_add_ps (_mm_add_ps (_mm_add_ps (ap, _mm_xor_ps (aq, imaginarySign)), bp),
                                          _mm_xor_ps (bq, realSign));
            const auto newQ = _mm_add_ps (_mm_add_ps (_mm_add_ps (aq, _mm_xor_ps (ap, imaginarySign)), bq),
                                          _mm_xor_ps (bp, realSign));
            _mm_storeu_ps (lp, _mm_mul_ps (half, newP));
            _mm_storeu_ps (lq, facing (_mm_mul_ps (half, newQ)));
        }
    }
#else
    // The quads pair by pair.
    for (int quad = 0; quad < numMirrorQuads; ++quad)
    {
        const auto* entry = pairs + 4 * quad;
        for (int k = 0; k < 4; ++k)
        {
            const auto facing = entry[1 + k / 2] + (k / 2 == 1 && entry[3] != 0 ? 1 - k % 2 : k % 2);
            splitPair (leftSum, rightSum, entry[0] + k, facing);
        }
    }
#endif
    for (pairs += 4 * numMirrorQuads; single < numMirrorSingles; ++single)
        splitPair (leftSum, rightSum, pairs[2 * single], pairs[2 * single + 1]);
}

void FftConvolutionEngine::splitPair (float* leftSum, const float* rightSum, int p, int q) noexcept
{
    const auto bpr = rightSum[2 * p], bpi = rightSum[2 * p + 1];
    const auto bqr = rightSum[2 * q], bqi = rightSum[2 * q + 1];
    const auto apr = leftSum[2 * p] + bpi, api = leftSum[2 * p + 1] - bpr;
    const auto aqr = leftSum[2 * q] + bqi, aqi = leftSum[2 * q + 1] - bqr;
    leftSum[2 * p] = 0.5f * (apr + aqr + bpr - bqr);
    leftSum[2 * p + 1] = 0.5f * (api - aqi + bpi + bqi);
    leftSum[2 * q] = 0.5f * (aqr + apr + bqr - bpr);
    leftSum[2 * q + 1] = 0.5f * (aqi - api + bqi + bpi);
}

int FftConvolutionEngine::fewestOutputSamples() const noexcept
{
    if (channels.size() == 0)
        return 0;
    auto fewest = floatsIn (channels[0]->output);
    for (int c = 1; c < channels.size(); ++c)
        fewest = std::min (fewest, floatsIn (channels[c]->output));
    return fewest;
}

const float* const* FftConvolutionEngine::get() noexcept
{
    outputPointers.resize (channels.size() * (int) sizeof (float*));
    auto** pointers = outputPointers.as<const float*>();
    if (pointers != nullptr && outputPointers.getSize() == channels.size() * (int) sizeof (float*))
        for (int c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c]->output.read<float>();
    return pointers;
}

void FftConvolutionEngine::advance (int numSamples) noexcept
{
    for (int c = 0; c < channels.size(); ++c)
        channels[c]->output.advance (numSamples * floatBytes);
}

void FftConvolutionEngine::padOutputs (int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    for (int c = 0; c < channels.size(); ++c)
        if (auto* silence = appendFloats (channels[c]->output, numSamples))
            std::fill (silence, silence + numSamples, 0.0f);
}

bool FftConvolutionEngine::reserve (int numChannels, int maxBlockSize) noexcept
{
    if (numChannels <= 0 || ! ensureChannels (numChannels))
        return false;

    maxBlockSize = std::max (1, maxBlockSize);
    const auto p = partitionSize();
    const auto stagger = fftSize / 8;

    // Unread output after an advance stays below the offset padding plus one partition,
    // the stagger and a block; the buffer holds at most twice that plus one append.
    const auto unreadOutput = offset + 2 * p + stagger + 2 * maxBlockSize;
    const auto outputBytes = (2 * unreadOutput + std::max (std::max (p, offset), maxBlockSize)) * floatBytes;
    const auto historyBytes = (2 * (impulseLength + maxBlockSize) + maxBlockSize) * doubleBytes;
    const auto queuedInputBytes = (p + stagger + maxBlockSize) * floatBytes;
    const auto chunkBytes = std::max (maxBlockSize * floatBytes, ChunkQueue::minChunkSize);

    auto ok = outputPointers.reserve (numChannels * (int) sizeof (float*));
    for (int c = 0; c < channels.size(); ++c)
    {
        auto& channel = *channels[c];
        ok = channel.output.reserve (outputBytes) && ok;
        if (isDirect())
            ok = channel.history.reserve (historyBytes) && ok;
        else
            ok = channel.input.reserve (queuedInputBytes / chunkBytes + 2, chunkBytes) && ok;
    }
    return ok;
}
