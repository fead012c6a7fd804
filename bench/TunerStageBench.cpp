/*
 * Times the tuner as a stage inside the full plugin processor, in live and in high quality.
 * timeTunerStage reduces the processing order to one stage, sets parameters through setPlain,
 * applies pending updates, prepares the processor and then times processBlock on stereo blocks.
 * Afterwards it compares the reported latency with the expected one and checks for silence, so a
 * run with the wrong setup is noticed.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/TunerIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <iostream>

namespace
{
// Converts a value in the parameter's own units to the 0..1 range that setValueNotifyingHost
// takes. An id the processor doesn't know is skipped without a message.
void setPlain (ZELBasePluginAudioProcessor& processor, const juce::String& id, float plain)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

enum class Channels
{
    rightLower, // the right channel 2 dB lower
    equal       // the same samples in both
};

// The processor with the tuner as its only working stage (key C major, default speeds).
void timeTunerStage (const juce::String& label, float quality, const std::vector<float>& signal,
                     Channels channels = Channels::rightLower)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    ZELBasePluginAudioProcessor processor;
    processor.submitOrder ({ 6 }, false);
    setPlain (processor, ParameterIds::deEsserBypass, 1.0f);
    setPlain (processor, ParameterIds::extraDeEssBypass, 1.0f);
    setPlain (processor, ParameterIds::tunerBypass, 0.0f);
    setPlain (processor, ParameterIds::tunerQuality, quality);
    setPlain (processor, ParameterIds::tunerScale, 1.0f);
    // Runs a pending asynchronous update at once. No message loop turns here, so without this call
    // the update would still be waiting when the processor is prepared.
    processor.handleUpdateNowIfNeeded();
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;
    double sum = 0.0;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 30.0,
                             [&]
                             {
                                 BenchSignals::nextStereoBlock (signal, position, buffer.getWritePointer (0),
                                                                buffer.getWritePointer (1), blockSize);
                                 // Overwrites the quieter right channel after the fill, so both
                                 // hold the same samples.
                                 if (channels == Channels::equal)
                                     buffer.copyFrom (1, 0, buffer, 0, 0, blockSize);
                                 processor.processBlock (buffer, midi);
                                 sum += buffer.getSample (0, blockSize - 1);
                             });
    // High quality must report 4830 samples, about 101 ms at 48 kHz, and live none; sum takes the
    // last left sample of each block to detect silence.
    if (processor.getLatencySamples() != (quality != 0.0f ? 4830 : 0) || sum == 0.0)
        std::cout << "  (the tuner did not run as set up: latency " << processor.getLatencySamples() << ")\n";
}
} // namespace

ZEL_BENCH ("tuner stage")
{
    const auto signal = BenchSignals::voiceLikeGlide (48000.0, (int) (30.0 * 48000.0));
    timeTunerStage ("tuner stage, live, stereo, 30 s voice-like glide", 0.0f, signal);
    timeTunerStage ("tuner stage, live, stereo, equal channels, same glide in both", 0.0f, signal, Channels::equal);
    timeTunerStage ("tuner stage, high quality, stereo, same glide", 1.0f, signal);
}
