/*
 * Times the reverb types of HybridReverb by themselves, then the whole TimeProcessor with three
 * settings of reverb, delay and ducking. Both parts draw on one noise buffer and build a new
 * processor for each case, so no reverb tail or delay content carries over. The section cases also
 * pass a fixed tempo to the delay before each block, as its sync needs a play head.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "core/ids/TimeIds.h"
#include "dsp/reverb/HybridReverb.h"
#include "dsp/time/TimeProcessor.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Stands in for a host's play head. Only the tempo is filled in, so the other optional fields of
// the position stay empty; at 120 BPM a beat lasts 0.5 s.
class FixedTempo : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        return info;
    }
};
} // namespace

ZEL_BENCH ("time")
{
    const juce::StringArray syncTexts{ "2", "2", "2", "1", "1", "1", "0.5", "0.5", "0.5", "0.25", "0.25", "0.25" };
    // Default index 7 picks the middle "0.5" entry of the list. The parameter is declared before
    // the TimeProcessor objects that are given its address, so it outlives them.
    juce::AudioParameterChoice sync (juce::ParameterID{ "benchSync", 1 }, "Sync", syncTexts, 7);
    FixedTempo tempo;
    // Voice-level noise, a block of it fed before every call.
    const auto noise = BenchSignals::noise (2, (int) sampleRate, 3);
    juce::AudioBuffer<float> buffer (2, blockSize);
    // Shared by all cases below and not set back between them.
    int position = 0;
    juce::ScopedNoDenormals noDenormals;

    for (int type = 0; type < ZELaudio::HybridReverb::numTypes; ++type)
    {
        ZELaudio::HybridReverb reverb;
        // Asked for before prepare, so the reverb is prepared with the wanted type already
        // requested.
        reverb.requestReverbType (type);
        reverb.setDecay (50.0f);
        reverb.prepare ({ sampleRate, (juce::uint32)blockSize, 2 });
        BenchRegistry::timeCase (juce::String ("hybrid reverb ") + ZELaudio::HybridReverb::typeName (type) + ", stereo",
                                 sampleRate, blockSize, 30.0,
                                 [&]
                                 {
                                     BenchSignals::nextBlock (noise, position, buffer);
                                     juce::dsp::AudioBlock<float> block (buffer);
                                     reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
                                 });
    }

    struct Setting
    {
        const char* label;
        float reverbLevel, reverbDuck, delayLevel, delayDuck;
        bool pingPong;
    };
    const Setting settings[] = {
        { "time section, reverb (Hall), stereo", 60.0f, 0.0f, 0.0f, 0.0f, false },
        { "time section, reverb and delay, stereo", 60.0f, 0.0f, 40.0f, 0.0f, false },
        { "time section, both ducked, ping-pong, stereo", 60.0f, -12.0f, 40.0f, -12.0f, true },
    };
    for (const auto& s : settings)
    {
        TimeProcessor time;
        // Sends a value in by parameter id, the same route for all settings, so the section is set
        // without a parameter tree.
        const auto set = [&time] (const juce::String& id, float value) { time.parameterChanged (id, value, false); };
        time.delay.setSyncChoice (&sync);
        set (mainTimeIds.reverbType, 1.0f);
        set (mainTimeIds.reverbMix, s.reverbLevel);
        set (mainTimeIds.reverbDuck, s.reverbDuck);
        set (mainTimeIds.delayLevel, s.delayLevel);
        set (mainTimeIds.delayDuck, s.delayDuck);
        set (mainTimeIds.delayPingPong, s.pingPong ? 1.0f : 0.0f);
        set (mainTimeIds.delayFeedback, 40.0f);
        time.prepare ({ sampleRate, (juce::uint32)blockSize, 2 });
        time.reset();
        BenchRegistry::timeCase (s.label, sampleRate, blockSize, 30.0,
                                 [&]
                                 {
                                     BenchSignals::nextBlock (noise, position, buffer);
                                     // Called before process in each block, so the delay has the
                                     // tempo when it runs, and the cost of the sync is part of the
                                     // time.
                                     time.delay.syncToHostTempo (&tempo);
                                     juce::dsp::AudioBlock<float> block (buffer);
                                     time.process (juce::dsp::ProcessContextReplacing<float> (block));
                                 });
    }
}
