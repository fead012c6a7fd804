#pragma once

#include "dsp/dynamics/ZELCompressor.h"
#include "dsp/time/TimeBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// The time section's echo: a stereo delay whose time follows the host tempo and the
// "Delay Sync Times" note value (straight, dotted or triplet), with feedback, optional
// ping-pong with a width control, and ducking of the echoes by the dry voice. The echoes
// are added to the block at "Delay Level"; every echo, the first included, is scaled by
// the feedback. At most 6 s.
//
// Threads: prepare on the message thread while the audio thread is idle; syncToHostTempo
// and process on the audio thread. The setters may run on any thread and store single
// atomic values. setSyncChoice runs on the message thread while the audio thread is idle.
class ZELDelay : public juce::dsp::ProcessorBase
{
public:
    ZELDelay();
    ~ZELDelay() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the delay line only.
    void reset() override;

    // Takes the host tempo (truncated to whole BPM) and the note value into the delay time.
    // No play head, position or tempo, or a tempo below 1 BPM, keeps the previous time.
    void syncToHostTempo (juce::AudioPlayHead* playHead);

    // The set's "Delay Sync Times" parameter (not owned); its choice texts are beat counts.
    void setSyncChoice (juce::AudioParameterChoice* parameter);

    void setLevel (float proportion) { level.store (proportion); }
    float getLevel() const { return level.load(); }
    void setFeedback (float proportion) { feedback.store (proportion); }
    // 0 keeps the ping-pong sides apart, 0.5 makes them equal, 1 swaps them.
    void setWidth (float proportion) { width.store (proportion); }
    void setPingPong (bool on) { pingPong.store (on); }
    // "Delay Duck" in dB: the echoes dip by at most this much; -40 dB or less: no limit.
    void setDuckRange (float rangeDb);
    // The level published before the first block and for the echoes while the level is 0
    // (the meters' floor, dB). Set before processing starts.
    void setIdleLevelDb (float levelDb);

    // Delay time of the coming blocks, samples (audio thread).
    float getSyncedDelaySamples() const noexcept { return syncedDelaySamples; }

    juce::AudioParameterChoice* syncChoice = nullptr;

    // Published for the time meters, dB.
    std::atomic<float> inputLevelLeft{ -60.0f }, inputLevelRight{ -60.0f };
    std::atomic<float> outputLevelLeft{ -60.0f }, outputLevelRight{ -60.0f };

    // Ducks the echoes; its gain computer's maxGainReduction is the duck reading.
    ZELCompressor ducker;

private:
    static constexpr int maxChoices = 16;
    static constexpr double constructionRate = 44100.0;

    void processSegment (juce::dsp::AudioBlock<float> block);
    void generateEchoes (int numChannels, int numSamples);

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine;
    std::atomic<float> feedback{ 0.2f };
    int bpm = 120;
    double sampleRate = constructionRate;
    std::atomic<float> width{ 0.5f };
    std::atomic<float> level{ 0.0f };
    // Until a host tempo arrives: 0.4 s at the rate the delay is built with.
    float syncedDelaySamples = (float)(0.4 * constructionRate);
    float delaySamples = (float)(0.4 * constructionRate);
    std::atomic<bool> pingPong{ false };
    bool echoesIdle = false; // audio thread: the last block ran no echoes (level 0)
    float idleLevelDb = TimeBlock::idleDb;
    juce::AudioBuffer<float> dryCopy; // 2 x maximum block: the block as it enters
    juce::AudioBuffer<float> wet;     // 2 x maximum block: the echoes
    std::array<float, maxChoices> beatsPerChoice{};
    int numChoices = 0;
    int maximumDelaySamples = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELDelay)
};
