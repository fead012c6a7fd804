#include "pitch/PSOLA_Tuner.h"
#include "pitch/TunerEngine.h"
#include "pitch/TunerParamsAdapter.h"
#include "pitch/detect/LivePitchDetector.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"
#include "tests/pitch/tuner/TunerStageRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>

using namespace TunerStageRig;

// A live stereo stage whose two channels carry the same samples runs the second channel's
// tuner only as a copy of the first. Its output must stay what running every channel's
// tuner on every sample gives: the reference below is that loop, on an engine of its own
// built from the same settings.
namespace
{
// A phrase with each kind of moment: a held note with vibrato, a glide, the voice's end
// (the grains hand back to the plain path), silence, a new note and its vibrato later on.
struct Phrase
{
    juce::AudioBuffer<float> voice;
    int held, glide, released, silence, onset, late; // a sample inside each part
};

Phrase makePhrase (double rate)
{
    const auto at = [rate] (double seconds) { return (int) (seconds * rate); };
    const auto length = at (2.0);
    std::vector<double> curve ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        const auto vibrato = 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.5 * t);
        const auto midi = t < 0.8 ? 57.3 + vibrato : t < 1.1 ? 57.3 + (62.6 - 57.3) * (t - 0.8) / 0.3 : 64.0 + vibrato;
        curve[(size_t) i] = TestSignals::midiToHz (midi);
    }
    // Mid-glide the pitch (58.2) lies nearer the next scale note than the one held.
    Phrase phrase {
        TestSignals::voiceLike (curve, rate, 0.5f), at (0.7), at (0.851), at (1.11), at (1.2), at (1.32), at (1.85)
    };
    phrase.voice.clear (0, at (1.1), at (0.2));
    return phrase;
}

// Both channels carry the voice; from `from` until `to` the second one is quieter and
// carries a faint tick pattern, so it differs also where the voice is silent.
juce::AudioBuffer<float> stereoInput (const Phrase& phrase, int from, int to)
{
    const auto length = phrase.voice.getNumSamples();
    juce::AudioBuffer<float> input (2, length);
    for (int channel = 0; channel < 2; ++channel)
        input.copyFrom (channel, 0, phrase.voice, 0, 0, length);
    for (int i = std::max (0, from); i < std::min (to, length); ++i)
        input.setSample (
            1, i, 0.7f * input.getSample (1, i) + (i % 3 == 0 ? 0.01f * (float) ((i * 7919) % 13 - 6) / 6.0f : 0.0f));
    return input;
}

// Settings a user moves while the voice plays: during the held note, the glide and the
// new note.
constexpr double moveSeconds[] = { 0.5, 0.95, 1.6 };

void moveSettings (ProcessorHarness& h, int move)
{
    using namespace ParameterIds;
    switch (move)
    {
        case 0:
            h.setParameter (tunerTranspose, 2.0f);
            h.setParameter (tunerFormantShift, 2.0f);
            break;
        case 1:
            h.setParameter (getTunerNoteID (4), 0.0f);
            h.setParameter (tunerRetuneSpeed, 40.0f);
            h.setParameter (tunerCents, -30.0f);
            break;
        default:
            h.setParameter (tunerCorrectionAmount, 60.0f);
            h.setParameter (tunerReferenceHz, 432.0f);
            h.setParameter (tunerFormantShift, -1.0f);
            break;
    }
}

std::unique_ptr<TunerEngine> referenceEngine (ProcessorHarness& h)
{
    return TunerEngine::build (std::make_shared<TunerParamsAdapter> (h.processor.apvts), h.sampleRate, 2);
}

// Every channel's tuner on every sample, as the stage ran before it shared any work.
void runReference (TunerEngine& engine, float* const* data, int numSamples)
{
    engine.beginBlock();
    for (int i = 0; i < numSamples; ++i)
    {
        auto sum = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            sum += data[channel][i];
        const auto mono = sum * (1.0f / 2.0f);
        const auto period = engine.detector->processSample (mono);
        for (int channel = 0; channel < 2; ++channel)
            data[channel][i] = engine.processSample ((size_t) channel, data[channel][i], mono, period);
    }
}

void runStage (PSOLA_Tuner& stage, float* const* data, int numSamples)
{
    juce::dsp::AudioBlock<float> block (data, 2, (size_t) numSamples);
    stage.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// A live stage on the harness's parameters (as the processor holds its own).
std::unique_ptr<PSOLA_Tuner> makeStage (ProcessorHarness& h)
{
    auto stage = std::make_unique<PSOLA_Tuner> (TunerStageHost { h.processor, h.processor.apvts, [] {} },
                                                std::make_shared<TunerParamsAdapter> (h.processor.apvts));
    stage->bypassed = false;
    return stage;
}

juce::dsp::ProcessSpec specOf (const ProcessorHarness& h)
{
    return { h.sampleRate, (juce::uint32) h.blockSize, 2 };
}

int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (std::memcmp (a.getReadPointer (channel, i), b.getReadPointer (channel, i), sizeof (float)) != 0)
            return i;
    return -1;
}
} // namespace

// Equal channels throughout, equal until the channels part at a held note, mid-glide, in
// silence or right after an onset, apart for a while and equal again, settings moved while
// playing, and a re-prepare in between: the stage gives the reference's bits on both channels.
TEST (TunerStageEqualChannels, OutputIsTheEveryChannelLoopBitForBit)
{
    using namespace ParameterIds;
    enum Part
    {
        none,
        held,
        glide,
        released,
        silence,
        onset,
        late,
        end
    };
    struct Case
    {
        const char* name;
        double rate;
        int blockSize;
        float formant, transpose;
        Part apartFrom, apartUntil; // the second channel differs in between
        bool moving;                // settings move while playing
        Part preparedAgainAt;       // the stage is prepared again (the reference rebuilt) there
    };
    const Case cases[] = {
        { "equal throughout", 48000.0, 512, 0.0f, 0.0f, none, none, false, none },
        { "equal throughout, formant +3, odd blocks", 48000.0, 509, 3.0f, 0.0f, none, none, false, none },
        { "apart from a held note", 48000.0, 512, 0.0f, 0.0f, held, end, false, none },
        { "apart from a held note, formant +3", 48000.0, 512, 3.0f, 0.0f, held, end, false, none },
        { "apart mid-glide, 44.1 kHz, formant +3", 44100.0, 509, 3.0f, 0.0f, glide, end, false, none },
        { "apart mid-glide, transposed", 48000.0, 512, 0.0f, 3.0f, glide, end, false, none },
        { "apart as the voice ends", 48000.0, 512, 0.0f, 0.0f, released, end, false, none },
        { "apart as the voice ends, formant +3, single samples", 48000.0, 1, 3.0f, 0.0f, released, end, false, none },
        { "apart in silence, 96 kHz", 96000.0, 512, 0.0f, 0.0f, silence, end, false, none },
        { "apart in a late vibrato, 44.1 kHz", 44100.0, 509, 0.0f, 1.0f, late, end, true, none },
        { "apart right after an onset, single samples", 48000.0, 1, 0.0f, 0.0f, onset, end, false, none },
        { "apart right after an onset, 96 kHz, formant +3", 96000.0, 509, 3.0f, -2.0f, onset, end, false, none },
        { "settings moved, equal throughout", 44100.0, 512, 0.0f, 0.0f, none, none, true, none },
        { "settings moved, apart mid-glide", 48000.0, 509, 3.0f, 0.0f, glide, end, true, none },
        { "apart, then equal again", 48000.0, 512, 0.0f, 0.0f, held, silence, false, none },
        { "apart, then equal again, formant +3, single samples", 44100.0, 1, 3.0f, 0.0f, glide, onset, true, none },
        { "prepared again in silence, equal", 48000.0, 512, 0.0f, 0.0f, none, none, false, silence },
        { "apart, prepared again, then equal", 48000.0, 509, 3.0f, 0.0f, held, silence, false, silence },
        { "apart after being prepared again", 96000.0, 512, 0.0f, 2.0f, onset, end, true, glide },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto phrase = makePhrase (c.rate);
        const auto length = phrase.voice.getNumSamples();
        const auto sampleOf = [&] (Part part)
        {
            switch (part)
            {
                case held:
                    return phrase.held;
                case glide:
                    return phrase.glide;
                case released:
                    return phrase.released;
                case silence:
                    return phrase.silence;
                case onset:
                    return phrase.onset;
                case late:
                    return phrase.late;
                case end:
                    return length;
                case none:
                    break;
            }
            return -1;
        };
        const auto input = stereoInput (phrase, sampleOf (c.apartFrom), sampleOf (c.apartUntil));

        ProcessorHarness h;
        setUp (h, Quality::live, c.rate, c.blockSize);
        h.setParameter (tunerFormantShift, c.formant);
        h.setParameter (tunerTranspose, c.transpose);
        auto stage = makeStage (h);
        stage->prepare (specOf (h));
        auto reference = referenceEngine (h);

        auto expected = input, actual = input;
        const auto preparedAgainAt = sampleOf (c.preparedAgainAt);
        auto preparedAgain = false;
        for (int start = 0; start < length; start += c.blockSize)
        {
            const auto numSamples = std::min (c.blockSize, length - start);
            if (c.moving)
                for (int move = 0; move < (int) std::size (moveSeconds); ++move)
                    if (const auto at = (int) (moveSeconds[move] * c.rate); start <= at && at < start + numSamples)
                        moveSettings (h, move);
            if (preparedAgainAt >= 0 && ! preparedAgain && start >= preparedAgainAt)
            {
                preparedAgain = true;
                stage->prepare (specOf (h));
                reference = referenceEngine (h);
            }
            float* expectedData[] = { expected.getWritePointer (0, start), expected.getWritePointer (1, start) };
            float* actualData[] = { actual.getWritePointer (0, start), actual.getWritePointer (1, start) };
            runReference (*reference, expectedData, numSamples);
            runStage (*stage, actualData, numSamples);
        }

        EXPECT_GT (TestSignals::rmsDb (actual, 0), -30.0f) << "the voice came through";
        EXPECT_FALSE (TestSignals::bitIdentical (actual, input)) << "the voice was corrected";
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (firstDifference (expected, actual, channel), -1) << "channel " << channel;
    }
}

// The block on which the channels part copies the first tuner's state into the second:
// no allocation or free there, nor on the shared blocks before it, nor after.
TEST (TunerStageEqualChannels, PartingBlockNeverAllocates)
{
    for (const auto formant : { 0.0f, 3.0f })
    {
        SCOPED_TRACE (testing::Message() << "formant " << formant);
        ProcessorHarness h;
        setUp (h, Quality::live, 48000.0, 512);
        h.setParameter (ParameterIds::tunerFormantShift, formant);
        auto stage = makeStage (h);
        stage->prepare (specOf (h));

        const auto phrase = makePhrase (48000.0);
        auto input = stereoInput (phrase, phrase.glide, phrase.voice.getNumSamples());
        for (int start = 0; start + 512 <= input.getNumSamples(); start += 512)
        {
            float* data[] = { input.getWritePointer (0, start), input.getWritePointer (1, start) };
            const auto parting = start <= phrase.glide && phrase.glide < start + 512;
            AllocationScope scope;
            runStage (*stage, data, 512);
            EXPECT_EQ (scope.allocations(), 0) << (parting ? "parting block " : "block at ") << start;
            EXPECT_EQ (scope.frees(), 0) << (parting ? "parting block " : "block at ") << start;
        }
    }
}

// A live engine shares the first channel's work only while the second tuner is in its
// state: equal blocks from the build on, never again once a block differed or ran one
// channel alone (until it is built anew); a high-quality engine never does.
TEST (TunerStageEqualChannels, EngineSharesWorkOnlyWhileTheChannelsAreInStep)
{
    ProcessorHarness h;
    setUp (h, Quality::live, 48000.0, 512);
    std::vector<float> a (64, 0.25f), b (64, 0.25f), other (64, 0.25f);
    other[63] = 0.0f;

    struct Step
    {
        const float* second;
        int numTuned;
        bool shares;
    };
    const std::vector<Step> parting = { { b.data(), 2, true },
                                        { b.data(), 2, true },
                                        { other.data(), 2, false },
                                        { b.data(), 2, false } };
    const std::vector<Step> oneChannel = { { b.data(), 2, true }, { a.data(), 1, false }, { b.data(), 2, false } };
    for (const auto* steps : { &parting, &oneChannel })
    {
        auto engine = referenceEngine (h);
        for (size_t i = 0; i < steps->size(); ++i)
        {
            const auto& step = (*steps)[i];
            engine->beginBlock();
            EXPECT_EQ (engine->mirrorsFirstChannel (a.data(), step.second, step.numTuned, 64), step.shares) << i;
        }
    }

    h.setParameter (ParameterIds::tunerQuality, (float) Quality::high);
    auto highQuality = referenceEngine (h);
    EXPECT_FALSE (highQuality->mirrorsFirstChannel (a.data(), b.data(), 2, 64));
}

// The copy is the whole state: a second channel that stood still, or ran on other audio,
// meets the first one's output bit for bit from the sample it takes over the first one's
// state, wherever in the phrase that is, with settings that differ from the stage's
// defaults in every value the tuners keep state for.
TEST (TunerStageEqualChannels, CopiedChannelContinuesAsTheFirst)
{
    constexpr double rate = 48000.0;
    const auto phrase = makePhrase (rate);
    const auto other =
        TestSignals::voiceLikeSteady (TestSignals::midiToHz (50.6), rate, phrase.voice.getNumSamples(), 0.3f);
    for (const auto formant : { 0.0f, 3.0f })
        for (const auto copyAt : { phrase.held, phrase.glide, phrase.released, phrase.onset, phrase.late })
            for (const auto secondRunsBefore : { false, true })
            {
                SCOPED_TRACE (testing::Message()
                              << "formant " << formant << ", copy at " << copyAt
                              << (secondRunsBefore ? ", second ran other audio" : ", second stood still"));
                auto detectorSettings = std::make_shared<TestDetectorSettings>();
                auto correctorSettings = std::make_shared<TestCorrectorSettings>();
                auto tunerSettings = std::make_shared<TestTunerSettings>();
                tunerSettings->allowCMajor();
                tunerSettings->formantShift = formant;
                tunerSettings->formantPreservation = 0.7f;
                tunerSettings->vibratoAmount = 0.3f;
                tunerSettings->referenceHz = 436.0f;
                tunerSettings->pitchShift = 0.4f;
                tunerSettings->tolerance = 0.8f;
                auto detector = std::make_shared<ZELaudio::LivePitchDetector> (detectorSettings, (float) rate);
                TunerChannel channels[2];
                for (auto& channel : channels)
                {
                    channel.corrector =
                        std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) rate);
                    channel.liveTuner = std::make_unique<ZELaudio::LiveTuner> ((float) rate, tunerSettings,
                                                                               channel.corrector, detector, 440.0f);
                }

                const ZELaudio::OfflineTuner::BlockSettings unused {};
                auto firstDifferent = -1;
                auto differedBefore = false;
                for (int i = 0; i < phrase.voice.getNumSamples(); ++i)
                {
                    if (i == copyAt)
                        channels[1].copyStateFrom (channels[0]);
                    // The note switches change soon after: both must read them at the same sample.
                    if (i == copyAt + 30)
                        tunerSettings->allowOnly ({});
                    if (i == copyAt + 2000)
                        tunerSettings->allowCMajor();
                    const auto x = phrase.voice.getSample (0, i);
                    const auto period = detector->processSample (x);
                    const auto first = channels[0].processSample (x, x, period, unused);
                    if (i >= copyAt)
                    {
                        const auto second = channels[1].processSample (x, x, period, unused);
                        if (firstDifferent < 0 && std::memcmp (&first, &second, sizeof (float)) != 0)
                            firstDifferent = i;
                    }
                    else if (secondRunsBefore)
                    {
                        differedBefore = channels[1].processSample (other.getSample (0, i), x, period, unused) != first
                                         || differedBefore;
                    }
                }
                EXPECT_TRUE (differedBefore || ! secondRunsBefore);
                EXPECT_EQ (firstDifferent, -1);
            }
}
