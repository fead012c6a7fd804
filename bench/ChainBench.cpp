#include "bench/BenchRegistry.h"
#include "core/ZELBasePluginAudioProcessor.h"

ZEL_BENCH ("chain")
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    ZELBasePluginAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (7);
    BenchRegistry::timeCase ("full chain, default settings, stereo", sampleRate, blockSize, 60.0, [&] {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.25f * (random.nextFloat() - 0.5f));
        processor.processBlock (buffer, midi);
    });
}
