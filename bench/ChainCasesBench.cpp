/*
 * Times the whole processor under several parameter sets, channel counts and sample rates, with a
 * host transport that reports playing. A static object registers the cases before main; when one
 * runs, it fetches its settings and hands them to timeChain. That builds a new processor, applies
 * the settings, prepares it, lets the first blocks and pending updates go by, and only then starts
 * the clock. No state passes from one case to the next.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "core/ids/DistortionIds.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/EqIds.h"
#include "core/ids/FxIds.h"
#include "core/ids/TimeIds.h"
#include "core/ids/TunerIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <iostream>
#include <utility>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// A host transport that plays at 120 BPM.
class PlayingTransport : public juce::AudioPlayHead
{
public:
    // Only tempo and play state are filled in; the other position fields stay unset.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        return info;
    }
};

using Settings = std::vector<std::pair<juce::String, float>>;

// The chain at its defaults (the tuner bypassed), so the stages around the tuner show alone.
Settings defaults()
{
    return {};
}

// The chain at its defaults with the live tuner on.
Settings defaultsWithLiveTuner()
{
    // Values are in the parameter's own units, not 0 to 1; timeChain converts them.
    return { { ParameterIds::tunerBypass, 0.0f }, { ParameterIds::tunerQuality, 0.0f } };
}

// Every costly path of the chain at once.
Settings worstCase()
{
    return {
        { ParameterIds::tunerBypass, 0.0f },
        { ParameterIds::tunerQuality, 1.0f },
        { ParameterIds::tunerFormantShift, 3.0f },
        { ParameterIds::deEsserBypass, 0.0f },
        { ParameterIds::extraDeEssBypass, 0.0f },
        { mainCompressorIds.style, 2.0f }, // Tube
        { mainEqIds.style, 1.0f },         // Pop
        { mainDistortionIds.model, 3.0f }, // Fuzz
        { mainDistortionIds.drive, 12.0f },
        { mainTimeIds.reverbType, 8.0f }, // Concert Hall
        { mainTimeIds.reverbMix, 40.0f },
        { mainTimeIds.reverbDuck, -12.0f },
        { mainTimeIds.delayLevel, 30.0f },
        { mainTimeIds.delayPingPong, 1.0f },
        { mainFxIds.model, 4.0f }, // Harmony
        { mainFxIds.harmonyLevel, 60.0f },
        { mainFxIds.voice1Bypass, 0.0f },
        { mainFxIds.voice2Bypass, 0.0f },
    };
}

// Stereo input: the right channel 2 dB lower, or the same samples in both.
enum class Channels
{
    rightLower,
    equal
};

// Plays the glide through a fresh processor and prints the real-time factor and the latency the
// processor then reports.
void timeChain (const juce::String& label, const Settings& settings, double sampleRate, int numChannels,
                Channels channels)
{
    ZELBasePluginAudioProcessor processor;
    PlayingTransport transport;
    processor.setPlayHead (&transport);
    // setValueNotifyingHost takes 0 to 1, so each plain value goes through the parameter's own
    // range first. An unknown id is printed and skipped, and the case still runs with the rest.
    for (const auto& [id, plain] : settings)
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        else
            std::cout << "  (no parameter " << id << ")\n";

    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // No message loop runs during a case, so pending updates must be carried out by hand, here
    // after preparing and again after the first blocks.
    processor.handleUpdateNowIfNeeded();
    processor.serviceAsyncRequests();

    // 16 s holds two full 8 s glides, so the pitch is back at its lowest where the loop wraps.
    const auto signal = BenchSignals::voiceLikeGlide (sampleRate, (int) (16.0 * sampleRate));
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    // nextStereoBlock writes two channels in any case; in mono the right one lands here and is
    // dropped.
    std::vector<float> right ((size_t) blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;
    const auto nextBlock = [&]
    {
        BenchSignals::nextStereoBlock (signal, position, buffer.getWritePointer (0),
                                       numChannels > 1 ? buffer.getWritePointer (1) : right.data(), blockSize);
        // Overwrites the lowered right channel with the left, so both hold identical samples.
        if (numChannels > 1 && channels == Channels::equal)
            buffer.copyFrom (1, 0, buffer, 0, 0, blockSize);
        processor.processBlock (buffer, midi);
    };
    // The first blocks build what the settings ask for (engines, latency).
    for (int i = 0; i < 8; ++i)
        nextBlock();
    processor.handleUpdateNowIfNeeded();
    processor.serviceAsyncRequests();

    BenchRegistry::timeCase (label, sampleRate, blockSize, 20.0, nextBlock);
    std::cout << "  (reported latency " << processor.getLatencySamples() << " samples)\n";
    // transport is declared after processor and so destroyed before it; clearing the pointer keeps
    // the processor from holding a dead play head.
    processor.setPlayHead (nullptr);
}

// Each case is an entry of its own, so a filter can pick one (for a profile, say).
const struct ChainCaseRegistrations
{
    ChainCaseRegistrations()
    {
        // settings is a function pointer called when the case runs, so the parameter ids are read
        // after static initialisation, whatever order the source files are initialised in.
        const auto add = [] (const juce::String& label, Settings (*settings)(), double rate, int numChannels,
                             Channels channels = Channels::rightLower)
        {
            // The temporary is gone at once, but its constructor has already put the entry in the
            // list. The lambda copies what it captures because it outlives this call.
            BenchRegistry::Registration (label, [=]
                                         {
                                             juce::ScopedNoDenormals noDenormals;
                                             timeChain (label, settings(), rate, numChannels, channels);
                                         });
        };
        add ("chain defaults, playing, mono", defaults, 48000.0, 1);
        add ("chain defaults, playing, stereo", defaults, 48000.0, 2);
        add ("chain defaults, live tuner, playing, mono", defaultsWithLiveTuner, 48000.0, 1);
        add ("chain defaults, live tuner, playing, stereo", defaultsWithLiveTuner, 48000.0, 2);
        add ("chain defaults, live tuner, playing, stereo, equal channels", defaultsWithLiveTuner, 48000.0, 2,
             Channels::equal);
        // The block size stays 512, so a block lasts 10.7 ms at 48 kHz but 5.3 ms at 96 kHz.
        for (const auto rate : { 48000.0, 96000.0 })
        {
            const auto rateText = juce::String (juce::roundToInt (rate / 1000.0)) + " kHz";
            add ("chain worst case, " + rateText + ", mono", worstCase, rate, 1);
            add ("chain worst case, " + rateText + ", stereo", worstCase, rate, 2);
        }
    }
} chainCaseRegistrations;
} // namespace
