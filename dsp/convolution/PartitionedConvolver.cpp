/*
 * Splits a convolution over stages that each hold one piece of the impulse, and sums their results
 * into one queue per channel. setImpulse plans the stages, then warmUp sizes the queues and runs
 * silence through. For each block, add feeds the same input to every stage, avail mixes what all
 * of them have ready, get points at the mix and advance drops what was read. needsStagger, set by
 * setImpulse and reset, makes the next add shift the middle stages and pad each stage to its
 * offset.
 */
#include "dsp/convolution/PartitionedConvolver.h"

#include "dsp/convolution/ImpulseResponseBuffer.h"
#include "dsp/convolution/SplitRadixFft.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr int floatBytes = (int) sizeof (float);
} // namespace

PartitionedConvolver::PartitionedConvolver()
{
    ensureOutputs (2);
}

// Half the block for a power of two above 128, otherwise 64: 512 gives 256, while 128 and 480 give
// 64.
int PartitionedConvolver::firstPieceSize (int blockSize) noexcept
{
    const auto powerOfTwo = blockSize > 0 && (blockSize & (blockSize - 1)) == 0;
    return powerOfTwo && blockSize > 128 ? blockSize / 2 : 64;
}

// Offsets grow fourfold: after a first piece of 64 the stages start at 64, 256, 1024 and so on,
// with FFT sizes 128, 512 and 2048. An impulse of 1000 samples becomes pieces of 64, 192 and 744.
// If a stage cannot be allocated or added to the list, planning stops and the earlier stages
// remain.
int PartitionedConvolver::setImpulse (const ImpulseResponseBuffer& impulse, int blockSize) noexcept
{
    needsStagger = true;
    stages.deleteAll();

    auto chunk = firstPieceSize (blockSize);
    auto fft = chunk;
    auto offset = 0;
    auto left = impulse.getLength (0);
    auto latency = 0;

    while (left > 0)
    {
        auto* stage = new (std::nothrow) FftConvolutionEngine();
        if (stage == nullptr)
            break;

        // A stage that would stay partly empty takes the whole rest.
        if (chunk * (offset == 0 ? 2 : 3) >= left)
            chunk = left;
        // No FFT may exceed maxSize, so the stage that reaches it takes all that is left and ends
        // the loop.
        if (fft >= SplitRadixFft::maxSize)
        {
            chunk = left;
            fft = SplitRadixFft::maxSize;
        }

        const auto stageLatency = stage->setImpulse (impulse, fft, offset, chunk, offset == 0);
        if (stages.size() == 0)
            latency = stageLatency;
        stage->offset = offset;
        stage->skip = 0;
        if (! stages.add (stage))
        {
            delete stage;
            break;
        }

        left -= chunk;
        offset += chunk;
        chunk = 3 * offset;
        fft = 2 * offset;
    }

    return latency;
}

void PartitionedConvolver::reset() noexcept
{
    for (int s = 0; s < stages.size(); ++s)
        stages[s]->reset();
    for (int c = 0; c < outputs.size(); ++c)
        outputs[c]->clear();
    needsStagger = true;
}

// Shrinking discards the last queues with whatever they still hold. On failure the queues already
// added stay.
bool PartitionedConvolver::ensureOutputs (int numChannels) noexcept
{
    while (outputs.size() > numChannels)
        outputs.remove (outputs.size() - 1);

    while (outputs.size() < numChannels)
    {
        auto* queue = new (std::nothrow) ByteQueue();
        if (queue == nullptr || ! outputs.add (queue))
        {
            delete queue;
            return false;
        }
    }
    return true;
}

void PartitionedConvolver::add (const float* const* channels, int numSamples, int numChannels) noexcept
{
    // The limit also keeps outputs.size() within the tails array in avail.
    numChannels = std::min (numChannels, maxChannels);
    if (numChannels <= 0 || ! ensureOutputs (numChannels))
        return;

    const auto firstAdd = needsStagger;
    if (firstAdd)
    {
        // Silence ahead of the middle stages moves their transforms into different blocks.
        needsStagger = false;
        for (int s = 1; s + 1 < stages.size(); ++s)
        {
            auto& stage = *stages[s];
            // For an FFT size of 512 this is 64 samples. avail drops the same number again, so the
            // sound is not delayed by it.
            stage.skip = stage.getFftSize() / 8;
            stage.add (nullptr, stage.skip, numChannels);
        }
    }

    for (int s = 0; s < stages.size(); ++s)
        stages[s]->add (channels, numSamples, numChannels);

    // Each piece sounds at its place in the impulse.
    if (firstAdd)
        for (int s = 0; s < stages.size(); ++s)
            stages[s]->padOutputs (stages[s]->offset);
}

int PartitionedConvolver::avail (int wanted) noexcept
{
    if (outputs.size() == 0)
        return 0;

    auto ready = wanted;
    for (int s = 0; s < stages.size(); ++s)
    {
        auto& stage = *stages[s];
        // The slowest stage sets the amount. A stage with silence still to drop is asked for that
        // much more; if it has not got past the silence, ready is zero or negative and nothing is
        // mixed.
        ready = std::min (ready, stage.avail (wanted + stage.skip) - stage.skip);
    }

    if (ready > 0 && stages.size() > 0)
    {
        float* tails[maxChannels];
        const auto numChannels = outputs.size();
        auto complete = true;
        for (int c = 0; c < numChannels; ++c)
        {
            tails[c] = static_cast<float*> (outputs[c]->append (ready * floatBytes));
            complete = complete && tails[c] != nullptr;
        }

        for (int s = 0; s < stages.size(); ++s)
        {
            auto& stage = *stages[s];
            if (stage.skip > 0)
            {
                // Must come before get, so that pieces starts at the first sample after the
                // silence.
                stage.advance (stage.skip);
                stage.skip = 0;
            }

            const auto* const* pieces = stage.get();
            for (int c = 0; c < numChannels && complete && pieces != nullptr; ++c)
            {
                // The first stage overwrites the newly appended space and the later ones add to
                // it, so stage 0 has to come first.
                if (s == 0)
                    std::memcpy (tails[c], pieces[c], sizeof (float) * (size_t) ready);
                else
                    for (int i = 0; i < ready; ++i)
                        tails[c][i] += pieces[c][i];
            }
            // Runs even when the mix was left out because a queue could not grow, so the stages
            // stay in step.
            stage.advance (ready);
        }
    }

    return std::min (wanted, outputs[0]->available() / floatBytes);
}

const float* const* PartitionedConvolver::get() noexcept
{
    outputPointers.resize (outputs.size() * (int) sizeof (float*));
    auto** pointers = outputPointers.as<const float*>();
    if (pointers != nullptr && outputPointers.getSize() == outputs.size() * (int) sizeof (float*))
        for (int c = 0; c < outputs.size(); ++c)
            pointers[c] = outputs[c]->read<float>();
    return pointers;
}

void PartitionedConvolver::advance (int numSamples) noexcept
{
    for (int c = 0; c < outputs.size(); ++c)
        outputs[c]->advance (numSamples * floatBytes);
}

void PartitionedConvolver::warmUp (int numChannels, int maxBlockSize) noexcept
{
    numChannels = std::min (numChannels, maxChannels);
    if (numChannels <= 0 || maxBlockSize <= 0 || ! ensureOutputs (numChannels))
        return;

    outputPointers.reserve (numChannels * (int) sizeof (float*));
    for (int c = 0; c < outputs.size(); ++c)
        outputs[c]->reserve ((4 * maxBlockSize + 64) * floatBytes);

    auto longestFft = 0;
    for (int s = 0; s < stages.size(); ++s)
    {
        stages[s]->reserve (numChannels, maxBlockSize);
        longestFft = std::max (longestFft, stages[s]->getFftSize());
    }

    reset();
    // With a longest FFT of 8192 and blocks of 512 this is 18432 samples, or 36 blocks.
    const auto warmUpSamples = 2 * longestFft + 4 * maxBlockSize;
    for (int done = 0; done < warmUpSamples; done += maxBlockSize)
    {
        add (nullptr, maxBlockSize, numChannels);
        advance (avail (maxBlockSize));
    }
    // Sets needsStagger again, so the first real block is staggered and padded anew.
    reset();
}
