/*
 * Times the processor at its default settings on looped stereo noise, with no play head set.
 * Construction and prepareToPlay stay outside the timed part.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

ZEL_BENCH ("chain")
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    ZELBasePluginAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // One second is 93.75 blocks, so some blocks join the end of the noise to its start.
    const auto noise = BenchSignals::noise (2, (int) sampleRate, 7);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    BenchRegistry::timeCase ("full chain, default settings, stereo", sampleRate, blockSize, 60.0, [&] {
        BenchSignals::nextBlock (noise, position, buffer);
        processor.processBlock (buffer, midi);
    });
}
