#include "tests/pitch/tuner/TunerStageRig.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TunerStageRig;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> glideInput (double startMidi, double endMidi, int numSamples,
                                     std::vector<double>* curveOut = nullptr)
{
    const auto curve = TestSignals::glideCurve (TestSignals::midiToHz (startMidi), TestSignals::midiToHz (endMidi),
                                                numSamples);
    if (curveOut != nullptr)
        *curveOut = curve;
    return TestSignals::voiceLike (curve, rate, 0.5f);
}

// Median pitch (MIDI) of a stretch of one channel, by the test's estimator.
double medianMidi (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples)
{
    const auto frames = PitchTrack::track (buffer.getReadPointer (channel, start), numSamples, rate, 2048, 512);
    return PitchTrack::median (
        PitchTrack::voicedPitches (frames, [] (double hz) { return TestSignals::hzToMidi (hz); }));
}

void switchQuality (ProcessorHarness& h, Quality quality)
{
    h.setParameter (ParameterIds::tunerQuality, (float) quality);
    serviceMessages (h);
}
} // namespace

// The glide lands on C major at the reported delay: every frame away from a switch point
// carries the input's nearest scale note, and the median distance from the note stays
// within what whole-sample periods allow.
TEST (TunerStage, CorrectsAGlideInBothQualities)
{
    struct Case
    {
        const char* name;
        Quality quality;
        double startMidi, endMidi;
        int expectedLatency;
        double maxMedianCents;
    };
    // Periods are fractional, so every note lands on its pitch wherever its period falls.
    const Case cases[] = {
        { "live, C3 up to G3", Quality::live, 48.0, 55.0, 0, 1.5 },
        { "live, G3 down to C3", Quality::live, 55.0, 48.0, 0, 1.5 },
        { "high quality, C3 up to G3", Quality::high, 48.0, 55.0, 4830, 1.5 },
        { "high quality, G3 down to C3", Quality::high, 55.0, 48.0, 4830, 1.5 },
        { "live, G3 up to C4", Quality::live, 55.0, 60.0, 0, 1.0 },
        { "high quality, C4 down to G3", Quality::high, 60.0, 55.0, 4830, 1.0 },
    };
    constexpr int numSamples = (int) (4.0 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        setUp (h, c.quality);
        EXPECT_EQ (h.processor.getLatencySamples(), c.expectedLatency);

        std::vector<double> curve;
        const auto input = glideInput (c.startMidi, c.endMidi, numSamples, &curve);
        const auto output = h.process (stereoWithTail (input, c.expectedLatency));
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (channel);
            const auto m = measureGlide (output.getReadPointer (channel), output.getNumSamples(), curve, rate,
                                         h.processor.getLatencySamples());
            EXPECT_GT (m.frames, 300);
            EXPECT_GT (m.framesAwayFromSwitch, 150);
            EXPECT_EQ (m.wrongNotes, 0);
            EXPECT_LE (m.medianCents, c.maxMedianCents);
        }
    }
}

// Where a click entering the processor leaves it: what the host is told.
TEST (TunerStage, ReportedLatencyIsTheMeasuredDelay)
{
    struct Case
    {
        const char* name;
        Quality quality;
        double sampleRate;
        int expected;
    };
    const Case cases[] = {
        { "live, 48 kHz", Quality::live, 48000.0, 0 },
        { "high quality, 48 kHz", Quality::high, 48000.0, 4830 },
        { "live, 44.1 kHz", Quality::live, 44100.0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        setUp (h, c.quality, c.sampleRate);
        EXPECT_EQ (h.processor.getLatencySamples(), c.expected);
        EXPECT_EQ (h.processor.tuner.latencySamples.load(), c.expected);

        constexpr int position = 1000;
        const auto output = h.process (TestSignals::impulse (c.expected + 8192, position, 0.5f, 2));
        const auto arrival = TestSignals::firstSampleAbove (output, 0, 0.1f);
        ASSERT_TRUE (arrival.has_value());
        EXPECT_EQ (*arrival - position, c.expected);
    }
}

// The old engine runs until the block that first takes the rebuilt one; that block sets
// the tuner's latency, the next block hands it to the processor and one message-loop turn
// tells the host.
TEST (TunerStage, QualitySwitchWhileProcessingMovesTheLatencyWithTheEngine)
{
    struct Case
    {
        const char* name;
        Quality from, to;
        int before, after;
    };
    const Case cases[] = {
        { "live to high quality", Quality::live, Quality::high, 0, 4830 },
        { "high quality to live", Quality::high, Quality::live, 4830, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        setUp (h, c.from);
        const auto voice = TestSignals::voiceLikeSteady (220.0, rate, blockSize, 0.5f, 2);
        for (int i = 0; i < 8; ++i)
            h.process (voice);
        ASSERT_EQ (h.processor.getLatencySamples(), c.before);

        // Asked for, not yet built: the running engine keeps the latency.
        h.setParameter (ParameterIds::tunerQuality, (float) c.to);
        h.process (voice);
        EXPECT_EQ (h.processor.tuner.latencySamples.load(), c.before);

        serviceMessages (h); // builds and installs the new engine
        EXPECT_EQ (h.processor.tuner.latencySamples.load(), c.before) << "installed but not yet taken";
        h.process (voice);
        EXPECT_EQ (h.processor.tuner.latencySamples.load(), c.after) << "the first block on the new engine";
        h.process (voice);
        EXPECT_EQ (h.processor.pendingLatency.load(), c.after);
        serviceMessages (h);
        EXPECT_EQ (h.processor.getLatencySamples(), c.after);
    }
}

TEST (TunerStage, KeyAndScaleRewriteTheNoteSwitches)
{
    struct Case
    {
        const char* name;
        int key, scale;
        const char* allowed; // pitch classes C to B, 'x' allowed
    };
    const Case cases[] = {
        { "C major", 0, 1, "x.x.xx.x.x.x" },       { "D major", 2, 1, ".xx.x.xx.x.x" },
        { "A minor", 9, 2, "x.x.xx.x.x.x" },       { "A harmonic minor", 9, 3, "x.x.xx..xx.x" },
        { "B locrian", 11, 9, "x.x.xx.x.x.x" },    { "F# whole tone", 6, 13, "x.x.x.x.x.x." },
        { "E blues", 4, 12, "..x.x..x.xxx" },      { "G major pentatonic", 7, 10, "..x.x..x.x.x" },
        { "D# chromatic", 3, 0, "xxxxxxxxxxxx" },  { "C minor pentatonic", 0, 11, "x..x.x.x..x." },
    };
    ProcessorHarness h;
    setUp (h, Quality::live);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        h.setParameter (ParameterIds::tunerKey, (float) c.key);
        h.setParameter (ParameterIds::tunerScale, (float) c.scale);
        serviceMessages (h);
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            EXPECT_EQ (h.getParameter (getTunerNoteID (pitchClass)), c.allowed[pitchClass] == 'x' ? 1.0f : 0.0f)
                << "pitch class " << pitchClass;
        EXPECT_EQ ((int) h.processor.apvts.state.getProperty (ParameterIds::tunerPresetKey), c.key);
        EXPECT_EQ ((int) h.processor.apvts.state.getProperty (ParameterIds::tunerPresetScale), c.scale);
    }
}

TEST (TunerStage, KeyAndScaleKeepEditedSwitchesUntilTheyChange)
{
    ProcessorHarness h;
    setUp (h, Quality::live); // C major applied
    const auto cSharp = getTunerNoteID (1);
    h.setParameter (cSharp, 1.0f); // edited by hand

    // A restored state whose stored key and scale equal the current ones keeps the edit.
    h.setParameter (ParameterIds::tunerKey, 0.0f);
    h.processor.apvts.state.setProperty (ParameterIds::tunerPresetScale, 1, nullptr);
    h.setParameter (ParameterIds::tunerScale, 1.0f);
    serviceMessages (h);
    EXPECT_EQ (h.getParameter (cSharp), 1.0f);

    // Back and forth between two scales rewrites every time.
    for (const auto scale : { 2.0f, 1.0f, 2.0f, 1.0f })
    {
        h.setParameter (cSharp, 1.0f);
        h.setParameter (ParameterIds::tunerScale, scale);
        serviceMessages (h);
        EXPECT_EQ (h.getParameter (cSharp), 0.0f) << "scale " << scale;
        EXPECT_EQ (h.getParameter (getTunerNoteID (4)), scale == 1.0f ? 1.0f : 0.0f) << "E, scale " << scale;
    }
}

// With the link on, moving one knob moves the other by the same normalised distance.
TEST (TunerStage, RetuneSpeedAndTransitionLink)
{
    struct Step
    {
        const juce::String* id;
        float normalised;
    };
    struct Case
    {
        const char* name;
        bool linked;
        float speedStart, transitionStart;
        std::vector<Step> moves;
        float speedEnd, transitionEnd;
    };
    using namespace ParameterIds;
    const Case cases[] = {
        { "speed up, transition limited at 1", true, 0.30f, 0.95f, { { &tunerRetuneSpeed, 0.40f } }, 0.40f, 1.0f },
        { "then transition alone moves speed", true, 0.30f, 0.95f,
          { { &tunerRetuneSpeed, 0.40f }, { &tunerTransitionTime, 0.80f } }, 0.20f, 0.80f },
        { "speed down", true, 0.50f, 0.50f, { { &tunerRetuneSpeed, 0.20f } }, 0.20f, 0.20f },
        { "transition down, speed limited at 0", true, 0.10f, 0.60f, { { &tunerTransitionTime, 0.30f } }, 0.0f,
          0.30f },
        { "unlinked", false, 0.30f, 0.60f, { { &tunerRetuneSpeed, 0.50f } }, 0.50f, 0.60f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        setUp (h, Quality::live);
        auto* speed = h.processor.apvts.getParameter (tunerRetuneSpeed);
        auto* transition = h.processor.apvts.getParameter (tunerTransitionTime);
        speed->setValueNotifyingHost (c.speedStart);
        transition->setValueNotifyingHost (c.transitionStart);
        serviceMessages (h);
        h.setParameter (tunerLink, c.linked ? 1.0f : 0.0f); // switching the link only remembers
        serviceMessages (h);
        EXPECT_NEAR (speed->getValue(), c.speedStart, 1.0e-4f);
        EXPECT_NEAR (transition->getValue(), c.transitionStart, 1.0e-4f);

        for (const auto& move : c.moves)
        {
            h.processor.apvts.getParameter (*move.id)->setValueNotifyingHost (move.normalised);
            serviceMessages (h);
        }
        EXPECT_NEAR (speed->getValue(), c.speedEnd, 1.0e-3f);
        EXPECT_NEAR (transition->getValue(), c.transitionEnd, 1.0e-3f);
    }
}

// A restored state sets retune speed and transition time together: with the link on, the
// one the restore moves does not drag the other along.
TEST (TunerStage, RestoredSpeedAndTransitionAreNotLinkedToEachOther)
{
    using namespace ParameterIds;
    ProcessorHarness h;
    setUp (h, Quality::live);
    auto* speed = h.processor.apvts.getParameter (tunerRetuneSpeed);
    auto* transition = h.processor.apvts.getParameter (tunerTransitionTime);
    speed->setValueNotifyingHost (0.30f);
    transition->setValueNotifyingHost (0.60f);
    h.setParameter (tunerLink, 1.0f);
    serviceMessages (h);
    juce::MemoryBlock saved;
    h.processor.getStateInformation (saved);

    h.setParameter (tunerLink, 0.0f);
    speed->setValueNotifyingHost (0.50f);
    serviceMessages (h);
    h.setParameter (tunerLink, 1.0f);
    serviceMessages (h);

    h.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    serviceMessages (h);
    EXPECT_NEAR (speed->getValue(), 0.30f, 1.0e-4f);
    EXPECT_NEAR (transition->getValue(), 0.60f, 1.0e-4f);

    // The link still follows the user afterwards.
    speed->setValueNotifyingHost (0.40f);
    serviceMessages (h);
    EXPECT_NEAR (transition->getValue(), 0.70f, 1.0e-3f);
}

// A state restored while the stage runs brings its quality's engine with the next block,
// not with a later turn of the message thread.
TEST (TunerStage, RestoredQualityRunsFromTheNextBlock)
{
    ProcessorHarness h;
    setUp (h, Quality::live);
    switchQuality (h, Quality::high);
    juce::MemoryBlock highQuality;
    h.processor.getStateInformation (highQuality);
    switchQuality (h, Quality::live);
    h.settle();
    ASSERT_EQ (h.processor.tuner.latencySamples.load(), 0);

    h.processor.setStateInformation (highQuality.getData(), (int) highQuality.getSize());
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    h.process (silence);
    EXPECT_EQ (h.processor.tuner.latencySamples.load(), 4830);
}

// All note switches off: no target, so the voice keeps its own pitch; the tuner still
// runs (in high quality the voice arrives at the tuner's delay).
TEST (TunerStage, AllNotesOffPassesTheVoiceAtItsOwnPitch)
{
    for (const auto quality : { Quality::live, Quality::high })
    {
        SCOPED_TRACE (nameOf (quality));
        ProcessorHarness h;
        setUp (h, quality);
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            h.setParameter (getTunerNoteID (pitchClass), 0.0f);

        const auto midi = 57.4; // 40 cents above A3
        const auto input = TestSignals::voiceLikeSteady (TestSignals::midiToHz (midi), rate, (int) rate, 0.5f, 1);
        const auto output = h.process (stereoWithTail (input, 4830));
        const auto delay = h.processor.getLatencySamples();
        EXPECT_NEAR (medianMidi (output, 0, delay + 4800, 24000), midi, 0.02);
        EXPECT_EQ (h.processor.tuner.publishedNote.load(), -1);

        // The same voice with the notes of C major lands on A3.
        h.setParameter (getTunerNoteID (9), 1.0f);
        const auto corrected = h.process (stereoWithTail (input, 4830));
        EXPECT_NEAR (medianMidi (corrected, 0, delay + 4800, 24000), 57.0, 0.02);
    }
}

TEST (TunerStage, PublishesPitchAndNoteOfChannelZero)
{
    for (const auto quality : { Quality::live, Quality::high })
    {
        SCOPED_TRACE (nameOf (quality));
        ProcessorHarness h;
        setUp (h, quality);
        const auto input = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.3), rate, (int) rate, 0.5f, 2);
        h.process (input);
        EXPECT_EQ (h.processor.tuner.publishedNote.load(), 57);
        EXPECT_NEAR (h.processor.tuner.publishedPitch.load(), 57.3f, 0.05f);

        juce::AudioBuffer<float> silence (2, (int) rate);
        silence.clear();
        h.process (silence);
        EXPECT_EQ (h.processor.tuner.publishedNote.load(), -1);
        EXPECT_TRUE (std::isnan (h.processor.tuner.publishedPitch.load()));
    }
}

TEST (TunerStage, BypassedOrFreshPassesUnchanged)
{
    ProcessorHarness fresh;
    fresh.processor.submitOrder ({ 6 }, false);
    fresh.setParameter (ParameterIds::deEsserBypass, 1.0f);
    fresh.setParameter (ParameterIds::extraDeEssBypass, 1.0f);
    fresh.prepare (rate, blockSize);
    fresh.settle();
    EXPECT_EQ (fresh.getParameter (ParameterIds::tunerBypass), 1.0f) << "a fresh instance has the tuner off";
    EXPECT_EQ (fresh.processor.getLatencySamples(), 0);

    const auto input = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.4), rate, 8192, 0.5f, 2);
    const auto output = fresh.process (input);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (TestSignals::maxAbsDifference (output, input, channel), 1.0e-6f);
}

// A block with a non-finite sample passes the stage (zeroed there); the next clean blocks
// are corrected again, and no exception leaves process. Run on the stage itself: the
// processor's dry path around it is another matter.
TEST (TunerStage, NonFiniteInputPassesTheBlockAndRecovers)
{
    struct Case
    {
        const char* name;
        Quality quality;
        float bad;
        int channel;
    };
    const Case cases[] = {
        { "live, NaN on the left", Quality::live, std::numeric_limits<float>::quiet_NaN(), 0 },
        { "live, infinity on the right", Quality::live, std::numeric_limits<float>::infinity(), 1 },
        { "high quality, NaN on the right", Quality::high, std::numeric_limits<float>::quiet_NaN(), 1 },
        { "high quality, minus infinity on the left", Quality::high, -std::numeric_limits<float>::infinity(), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        setUp (h, c.quality);
        auto& stage = h.processor.tuner;
        const auto delay = stage.latencySamples.load();
        const auto voice = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.4), rate, (int) rate, 0.5f, 2);
        SectionHarness::processInBlocks (stage, voice, blockSize);

        auto bad = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.4), rate, blockSize, 0.5f, 2);
        const auto clean = bad;
        bad.setSample (c.channel, 100, c.bad);
        bad.setSample (c.channel, 101, c.bad);
        juce::AudioBuffer<float> passed;
        ASSERT_NO_THROW (passed = SectionHarness::processInBlocks (stage, bad, blockSize));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (passed.getSample (channel, i),
                           (i == 100 || i == 101) && channel == c.channel ? 0.0f : clean.getSample (channel, i))
                    << "channel " << channel << ", sample " << i;

        const auto after = SectionHarness::processInBlocks (stage, voice, blockSize);
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < after.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (after.getSample (channel, i)));
            EXPECT_NEAR (medianMidi (after, channel, delay + 9600, 24000), 57.0, 0.02) << "corrected again";
        }
    }
}

TEST (TunerStage, SilenceStaysSilent)
{
    for (const auto quality : { Quality::live, Quality::high })
    {
        SCOPED_TRACE (nameOf (quality));
        ProcessorHarness h;
        setUp (h, quality);
        juce::AudioBuffer<float> silence (2, 3 * (int) rate);
        silence.clear();
        const auto output = h.process (silence);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (output.getMagnitude (channel, 0, output.getNumSamples()), 0.0f);
    }
}

TEST (TunerStage, BlockSizesAgree)
{
    for (const auto quality : { Quality::live, Quality::high })
    {
        SCOPED_TRACE (nameOf (quality));
        const auto glide = stereoWithTail (glideInput (55.0, 60.0, (int) rate), 4830);
        std::vector<juce::AudioBuffer<float>> outputs;
        for (const auto size : { 1, 17, blockSize })
        {
            ProcessorHarness h;
            setUp (h, quality, rate, size); // the set-up runs one block of silence
            // Equal silence before the glide at every size, so the engine's phases agree.
            juce::AudioBuffer<float> input (2, blockSize - size + glide.getNumSamples());
            input.clear();
            for (int channel = 0; channel < 2; ++channel)
                input.copyFrom (channel, blockSize - size, glide, channel, 0, glide.getNumSamples());
            const auto output = h.process (input);
            juce::AudioBuffer<float> aligned (2, glide.getNumSamples());
            for (int channel = 0; channel < 2; ++channel)
                aligned.copyFrom (channel, 0, output, channel, blockSize - size, glide.getNumSamples());
            outputs.push_back (aligned);
        }
        for (size_t i = 1; i < outputs.size(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_LT (TestSignals::maxAbsDifference (outputs[0], outputs[i], channel), 1.0e-5f)
                    << "block size case " << i << ", channel " << channel;
    }
}

// Mono in, stereo out: the one-channel engine corrects channel 0 and copies it.
TEST (TunerStage, MonoInStereoOutCopiesTheCorrectedChannel)
{
    ProcessorHarness h;
    setUp (h, Quality::live, rate, blockSize, 1, 2);
    const auto input = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.4), rate, (int) rate, 0.5f, 1);
    const auto output = h.process (input);
    ASSERT_EQ (output.getNumChannels(), 2);
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << i;
    EXPECT_NEAR (medianMidi (output, 1, 4800, 24000), 57.0, 0.02);
}

// An engine that cannot be built leaves the running one in place.
TEST (TunerStage, FailedRebuildKeepsTheRunningEngine)
{
    ProcessorHarness h;
    setUp (h, Quality::live);
    const auto voice = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.4), rate, (int) rate, 0.5f, 2);

    // A reference no engine part accepts (out of the parameter's range, as a corrupt
    // value would be): the high-quality build throws on the message thread.
    auto* reference = h.processor.apvts.getRawParameterValue (ParameterIds::tunerReferenceHz);
    reference->store (std::numeric_limits<float>::quiet_NaN());
    EXPECT_NO_THROW (switchQuality (h, Quality::high));
    reference->store (440.0f);

    const auto output = h.process (voice);
    EXPECT_EQ (h.processor.tuner.latencySamples.load(), 0) << "still the live engine";
    EXPECT_NEAR (medianMidi (output, 0, 9600, 24000), 57.0, 0.02) << "still correcting";

    // The next request builds again.
    switchQuality (h, Quality::live);
    switchQuality (h, Quality::high);
    h.process (voice);
    EXPECT_EQ (h.processor.tuner.latencySamples.load(), 4830);
}

// No allocation or free in processBlock, also on the blocks that take a new engine.
TEST (TunerStage, ProcessBlockNeverAllocatesAcrossEngineSwaps)
{
    ProcessorHarness h;
    setUp (h, Quality::live);
    auto block = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.4), rate, blockSize, 0.5f, 2);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
        h.processor.processBlock (block, midi);

    for (const auto quality : { Quality::high, Quality::live, Quality::high, Quality::live })
    {
        SCOPED_TRACE (nameOf (quality));
        switchQuality (h, quality);
        for (int i = 0; i < 3; ++i)
        {
            AllocationScope scope;
            h.processor.processBlock (block, midi);
            EXPECT_EQ (scope.allocations(), 0);
            EXPECT_EQ (scope.frees(), 0);
        }
        EXPECT_EQ (h.processor.tuner.latencySamples.load(), quality == Quality::high ? 4830 : 0);
    }
}
