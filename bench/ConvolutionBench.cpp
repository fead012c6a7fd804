/*
 * Three bench cases print tables of their own instead of going through timeCase. The first runs
 * one impulse through both convolvers at four block sizes, the second runs forward and inverse
 * transform pairs of 512 to 8192 points, and the third times the available kernel sets one after
 * another. Their loops are timed by bestSeconds, which reads the calling thread's CPU clock, so
 * set-up, sleeping and work on other threads stay out of the figures. Each case builds the twiddle
 * tables before anything else.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "dsp/convolution/ConvolutionKernels.h"
#include "dsp/convolution/ConvolutionSlot.h"
#include "dsp/convolution/ImpulseResponseAssets.h"
#include "dsp/convolution/ImpulseResponseLoader.h"
#include "dsp/convolution/SplitRadixFft.h"

#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <iomanip>
#include <iostream>
#include <thread>

// Side by side: our zero-latency convolver against juce::dsp::Convolution (zero latency)
// on the same stereo impulse, and our FFT against juce::dsp::FFT. Each figure is the best
// of several runs, so other work on the machine disturbs it less.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int trials = 5;

// Returns the CPU seconds of the fastest of the trials. run is called again on whatever state the
// last trial left, so it must be repeatable.
template <typename Function>
double bestSeconds (Function&& run)
{
    // Larger than any real run, so the first trial replaces it.
    auto best = 1.0e9;
    for (int t = 0; t < trials; ++t)
    {
        const auto start = BenchRegistry::threadCpuSeconds();
        run();
        best = std::min (best, BenchRegistry::threadCpuSeconds() - start);
    }
    return best;
}

// Loads the response through the plug-in's own loader and copies it out, since the slot that holds
// the samples ends with this function.
juce::AudioBuffer<float> benchImpulse()
{
    // The hall response at 48 kHz: 4800 stereo samples.
    ConvolutionSlot slot;
    slot.sampleRate = sampleRate;
    const auto asset = ImpulseResponseAssets::reverbImpulse (1);
    ZELaudio::loadImpulseResponse (slot, asset.data, asset.size, 0.1f, 0.025f);
    juce::AudioBuffer<float> impulse (slot.impulse.getNumChannels(), slot.impulse.getLength());
    for (int c = 0; c < impulse.getNumChannels(); ++c)
        impulse.copyFrom (c, 0, slot.impulse.getChannel (c), slot.impulse.getLength());
    return impulse;
}

void fillImpulse (ImpulseResponseBuffer& target, const juce::AudioBuffer<float>& impulse)
{
    target.sampleRate = sampleRate;
    // Channel count and length are set before the copy, which writes that many samples into each
    // channel.
    target.setNumChannels (impulse.getNumChannels());
    target.setLength (impulse.getNumSamples());
    for (int c = 0; c < impulse.getNumChannels(); ++c)
        std::copy (impulse.getReadPointer (c), impulse.getReadPointer (c) + impulse.getNumSamples(),
                   target.getChannel (c));
}

// Returns audio seconds per CPU second for our convolver; juceRealTime does the same for JUCE's
// with the same noise seed and block count, so the two can be divided.
double oursRealTime (const juce::AudioBuffer<float>& impulseSamples, int blockSize, double audioSeconds)
{
    ImpulseResponseBuffer impulse;
    fillImpulse (impulse, impulseSamples);
    PartitionedConvolver convolver;
    convolver.setImpulse (impulse, blockSize);
    // Done before the clock starts, for the two channels and the block size used below.
    convolver.warmUp (2, blockSize);

    auto buffer = BenchSignals::noise (2, blockSize, 17);
    // At block 8192, 20 s is 117.2 blocks, so 118 run, and the result counts their full 20.14 s.
    const auto numBlocks = (int) std::ceil (audioSeconds * sampleRate / blockSize);
    const auto seconds = bestSeconds (
        [&]
        {
            for (int b = 0; b < numBlocks; ++b)
            {
                // The output is written back to buffer, so each block's input is the previous
                // block's output. The JUCE run works in place too.
                const float* inputs[2] = { buffer.getReadPointer (0), buffer.getReadPointer (1) };
                convolver.add (inputs, blockSize, 2);
                // Only as many samples as are ready get copied, and the same number is then
                // released. The copy must come before advance, which moves the read position on.
                const auto ready = convolver.avail (blockSize);
                const auto* const* outputs = convolver.get();
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, outputs[c], ready);
                convolver.advance (ready);
            }
        });
    return numBlocks * (double) blockSize / sampleRate / seconds;
}

double juceRealTime (const juce::AudioBuffer<float>& impulseSamples, int blockSize, double audioSeconds)
{
    juce::dsp::Convolution convolution; // zero latency
    convolution.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    // loadImpulseResponse takes the buffer over by move, so it gets a copy and the caller's
    // impulse stays usable for the next block size.
    juce::AudioBuffer<float> impulse (impulseSamples);
    // The rate equals the prepared one and trimming is off, so the installed length stays equal to
    // the impulse's, which the wait loop below relies on. Without normalising, the levels stay as
    // they are.
    convolution.loadImpulseResponse (std::move (impulse), sampleRate, juce::dsp::Convolution::Stereo::yes,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);

    auto buffer = BenchSignals::noise (2, blockSize, 17);
    const auto processBlock = [&]
    {
        juce::dsp::AudioBlock<float> block (buffer);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
    };

    // The impulse is installed by the background loader and faded in over a few blocks.
    for (int wait = 0; wait < 400 && convolution.getCurrentIRSize() != impulseSamples.getNumSamples(); ++wait)
    {
        // Blocks keep going through during the wait because the convolution takes up a newly
        // loaded impulse while processing. The wait ends after 400 rounds of 5 ms, about 2 s, even
        // if the size never matches.
        processBlock();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    // 64 more blocks let the fade finish, so the timed part runs one impulse alone.
    for (int settle = 0; settle < 64; ++settle)
        processBlock();

    const auto numBlocks = (int) std::ceil (audioSeconds * sampleRate / blockSize);
    const auto seconds = bestSeconds (
        [&]
        {
            for (int b = 0; b < numBlocks; ++b)
                processBlock();
        });
    return numBlocks * (double) blockSize / sampleRate / seconds;
}

// The last column is ours divided by theirs: 300x against 200x prints 1.50, so above 1 ours is
// faster.
void printRow (const std::string& label, double ours, double theirs, const char* unit)
{
    std::cout << "  " << std::left << std::setw (52) << label << std::right << std::fixed << std::setprecision (1)
              << std::setw (10) << ours << unit << std::setw (10) << theirs << unit << std::setprecision (2)
              << std::setw (9) << ours / theirs << "\n";
}
} // namespace

ZEL_BENCH ("convolution")
{
    SplitRadixFft::buildTwiddleTables();
    std::cout << "Convolution, 48 kHz stereo, kernels: " << ConvolutionKernels::active().name << "\n"
              << "  " << std::left << std::setw (52) << "real-time factor" << std::right << std::setw (11) << "ours"
              << std::setw (11) << "JUCE" << std::setw (9) << "ratio"
              << "\n";

    const auto impulse = benchImpulse();
    const auto impulseText = std::to_string (impulse.getNumSamples()) + "-sample impulse";
    for (auto blockSize : { 64, 512, 4096, 8192 })
    {
        auto label = impulseText + ", block " + std::to_string (blockSize);
        // Marks the rows where the impulse is no longer than twice the first piece for this block
        // size.
        if (impulse.getNumSamples() <= 2 * PartitionedConvolver::firstPieceSize (blockSize))
            label += " (one direct stage)";
        printRow (label, oursRealTime (impulse, blockSize, 20.0), juceRealTime (impulse, blockSize, 20.0), "x");
    }
}

ZEL_BENCH ("fft")
{
    SplitRadixFft::buildTwiddleTables();
    std::cout << "FFT, forward and inverse in place, kernels: " << ConvolutionKernels::active().name << "\n"
              << "  " << std::left << std::setw (52) << "transform pairs per millisecond" << std::right
              << std::setw (11) << "ours" << std::setw (11) << "JUCE" << std::setw (9) << "ratio"
              << "\n";

    for (int order = 9; order <= 13; ++order)
    {
        const auto n = 1 << order;
        // Repeats shrink as the size grows, to keep the run times similar: 8192 pairs at N = 512,
        // 512 pairs at N = 8192. The floor of 200 would matter only for larger sizes.
        const auto repeats = std::max (200, (1 << 22) / n);
        std::vector<float> ours ((size_t) (2 * n));
        std::vector<juce::dsp::Complex<float>> a ((size_t) n), b ((size_t) n);
        juce::Random random (3);
        for (int i = 0; i < n; ++i)
        {
            // Real and imaginary parts lie side by side in ours, and a gets the same values, so
            // both transforms start from equal data.
            ours[(size_t) (2 * i)] = random.nextFloat();
            ours[(size_t) (2 * i + 1)] = random.nextFloat();
            a[(size_t) i] = { ours[(size_t) (2 * i)], ours[(size_t) (2 * i + 1)] };
        }

        const auto scale = 1.0f / (float) n;
        const auto oursSeconds = bestSeconds (
            [&]
            {
                for (int r = 0; r < repeats; ++r)
                {
                    SplitRadixFft::forward (n, ours.data());
                    SplitRadixFft::inverse (n, ours.data());
                    ours[0] *= scale; // keeps the data bounded and the loop honest
                }
            });

        juce::dsp::FFT fft (order);
        const auto juceSeconds = bestSeconds (
            [&]
            {
                for (int r = 0; r < repeats; ++r)
                {
                    // JUCE's transform takes separate input and output, so the pair goes from a to
                    // b and back to a.
                    fft.perform (a.data(), b.data(), false);
                    fft.perform (b.data(), a.data(), true);
                    a[0] *= scale;
                }
            });

        // Pairs per second over 1000 gives pairs per millisecond: 8192 pairs in 0.0512 s print
        // 160.0.
        printRow ("N = " + std::to_string (n), repeats / oursSeconds / 1000.0, repeats / juceSeconds / 1000.0, " ");
    }
}

// The inner loops of each kernel set at the sizes the hybrid reverb runs at 48 kHz with
// 512-sample blocks: the direct first piece (256 taps, 512 outputs) and the products of
// the middle and last stages.
ZEL_BENCH ("convolution kernels")
{
    SplitRadixFft::buildTwiddleTables();
    std::cout << "Convolution kernels, calls per millisecond\n";
    juce::Random random (5);
    // 512 outputs of 256 taps reach back over earlier samples, so the history holds the taps'
    // length on top of the block's.
    std::vector<double> history (256 + 512), taps (256);
    for (auto& value : history)
        value = (double) random.nextFloat() - 0.5;
    for (auto& value : taps)
        value = (double) random.nextFloat() - 0.5;
    // The buffers of the product loop hold two floats for each of the 2048 products.
    std::vector<float> out (512), x (2 * 2048), h (2 * 2048), acc (2 * 2048);
    for (auto* values : { &x, &h })
        for (auto& value : *values)
            value = random.nextFloat() - 0.5f;

    // Every set gets the same input arrays, so the rows can be compared with each other.
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        // The repeat counts passed in must match the loops above: 2000 calls in 0.01 s make 200
        // per millisecond.
        const auto perMillisecond = [] (int repeats, double seconds) { return repeats / (seconds * 1000.0); };
        const auto direct = bestSeconds (
            [&]
            {
                for (int r = 0; r < 2000; ++r)
                    kernels.directConvolve (out.data(), history.data(), taps.data(), 256, 512);
            });
        const auto products = bestSeconds (
            [&]
            {
                for (int r = 0; r < 20000; ++r)
                    kernels.multiplyAccumulate (acc.data(), x.data(), h.data(), 2048);
            });
        std::cout << "  " << std::left << std::setw (12) << kernels.name << std::right << std::fixed
                  << std::setprecision (1) << "direct 256 x 512: " << std::setw (8) << perMillisecond (2000, direct)
                  << "   products of 2048: " << std::setw (8) << perMillisecond (20000, products) << "\n";
    }
}
