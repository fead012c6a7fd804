/*
 * Drives the whole Time module processor without a host: a rig builds and prepares it, sets
 * parameters in their plain units and feeds audio through processBlock in blocks of at most 512
 * samples. Results are read from the output samples, from the parameters or from the section's own
 * delay and reverb. Tempo comes from a fake play head that a test attaches and removes.
 */
#include "core/ids/TimeIds.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/time/TimeModule.h"
#include "modules/time/TimeModuleSection.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <optional>

// The Time module's processor: tempo-synced echoes, reverb-type defaults, obsolete keys, the
// mono-to-stereo road and the levels its meters read.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct FixedTempo final : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

struct TimeModuleRig
{
    TimeModuleRig() { module.prepareToPlay (rate, blockSize); }

    // The cast to a reference throws if the module holds another kind of section.
    TimeModuleSection& section() { return dynamic_cast<TimeModuleSection&> (*module.section); }

    // Goes through the 0 to 1 range as a host would. A failed ASSERT_NE leaves only this method,
    // and the test goes on.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = module.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float plain (const juce::String& id)
    {
        auto* parameter = module.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Works on its own copy of the buffer. Each piece refers to that copy's memory, which collects
    // the output in place; the last piece may be shorter, as 30000 samples make 58 blocks of 512
    // and one of 304.
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            module.processBlock (piece, midi);
        }
        return buffer;
    }

    // Delay only: an impulse at sample 0, and where its first echo comes out.
    std::optional<int> firstEchoPosition()
    {
        // A restarted delay starts with an empty line, so earlier echoes cannot show.
        set (ParameterIds::delayLevelParam, 0.0f);
        run (juce::AudioBuffer<float> (2, blockSize));
        set (ParameterIds::delayLevelParam, 100.0f);

        // Long enough for the latest echo expected below, at 23976.
        juce::AudioBuffer<float> impulse (2, 30000);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        const auto out = run (impulse);
        // Starts at 1 to pass over the dry impulse at 0. The threshold of 0.1 lies well below an
        // echo at half the impulse's level.
        for (int i = 1; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > 0.1f)
                return i;
        return std::nullopt;
    }

    AudioPluginAudioProcessor module { TimeModule::product() };
};

// Writes the format that ValueTree::readFromData reads, so edited trees can go back in as saved
// state.
juce::MemoryBlock binary (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

const char* const obsoleteKeys[] = { "revDecayValue",         "revDiffussionValue",  "revRoomSizeValue",
                                     "revDampingValue",       "extraRevDecayValue",  "extraRevDiffussionValue",
                                     "extraRevRoomSizeValue", "extraRevDampingValue" };
} // namespace

TEST (TimeModule, EchoesFollowTheHostTempoAndTheNoteValue)
{
    // 90 BPM: a quarter note is 666.7 ms, an eighth 333 ms = 15984 samples at 48 kHz.
    struct Case
    {
        int syncIndex;
        int echoAt;
    };
    // The eighth is cut to whole milliseconds before the factor applies: 333 x 48 = 15984, one and
    // a half times that is 23976 and two thirds is 10656. An uncut 333.33 ms would give 16000.
    const Case cases[] = { { 6, 15984 }, { 7, 23976 }, { 8, 10656 } };
    TimeModuleRig rig;
    FixedTempo tempo;
    tempo.bpm = 90.0;
    // Only the pointer is handed over, so tempo must live for as long as blocks run with it.
    rig.module.setPlayHead (&tempo);
    rig.set (ParameterIds::delayFeedbackTimeParam, 50.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.syncIndex);
        rig.set (ParameterIds::delaySyncChoiceParam, (float) c.syncIndex);
        const auto echo = rig.firstEchoPosition();
        ASSERT_TRUE (echo.has_value());
        EXPECT_EQ (*echo, c.echoAt);
    }

    // Without a play head the time stays, also when the note value changes.
    rig.set (ParameterIds::delaySyncChoiceParam, 6.0f);
    // Measured again because the last case left the delay at 10656.
    EXPECT_EQ (rig.firstEchoPosition(), 15984);
    rig.module.setPlayHead (nullptr);
    // With a tempo this note value would give 23976.
    rig.set (ParameterIds::delaySyncChoiceParam, 7.0f);
    EXPECT_EQ (rig.firstEchoPosition(), 15984);
}

TEST (TimeModule, ReverbTypeDefaultsSnapToTheParameterSteps)
{
    struct Row
    {
        int type;
        float roomSize, decay, damping, diffusion;
    };
    // Values as they read after snapping, in the order room size, decay, damping, diffusion. Type
    // -1 is outside the numbered types and gets the same values as type 9.
    const Row rows[] = {
        { 0, 0, 40, 8000, 60 },  { 1, 50, 50, 5000, 80 },  { 2, 38, 50, 7000, 70 },   { 3, 38, 50, 12000, 90 },
        { 4, 38, 50, 4500, 80 }, { 5, 25, 50, 5000, 50 },  { 6, 50, 50, 9000, 85 },   { 7, 56, 50, 9500, 80 },
        { 8, 44, 50, 8000, 80 }, { 9, 25, 50, 15000, 50 }, { -1, 25, 50, 15000, 50 },
    };
    TimeModuleRig rig;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.type);
        // Start away from every value of the table.
        rig.set (ParameterIds::earlyRoomSize, 77.0f);
        rig.set (ParameterIds::lateDecay, 77.0f);
        rig.set (ParameterIds::earlyDamping, 777.0f);
        rig.set (ParameterIds::lateDiffusion, 7.0f);
        // A value this call failed to write would still read 77, 777 or 7.
        TimeModule::applyReverbTypeDefaults (rig.module, row.type);
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::earlyRoomSize), row.roomSize);
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::lateDecay), row.decay);
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::earlyDamping), row.damping);
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::lateDiffusion), row.diffusion);
        // The section took the snapped values through the intake.
        const auto applied = rig.section().time.appliedSettings.readAll();
        EXPECT_FLOAT_EQ (applied[(size_t) TimeParameter::roomSize], row.roomSize);
        EXPECT_FLOAT_EQ (applied[(size_t) TimeParameter::damping], row.damping);
    }
}

TEST (TimeModule, ObsoleteReverbKeysLeaveTheStateOnEveryRestore)
{
    const auto hasAnyObsoleteKey = [] (const juce::ValueTree& tree)
    {
        for (const auto* key : obsoleteKeys)
            if (tree.hasProperty (key))
                return true;
        return false;
    };

    TimeModuleRig source;
    source.set (ParameterIds::lateDecay, 70.0f);
    juce::MemoryBlock saved;
    source.module.getStateInformation (saved);
    auto tree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
    // Adds the keys to data that is valid otherwise, so the restore is accepted and has them to
    // remove.
    for (const auto* key : obsoleteKeys)
        tree.setProperty (key, 0.5, nullptr);
    const auto withKeys = binary (tree);

    TimeModuleRig restored;
    restored.module.setStateInformation (withKeys.getData(), (int) withKeys.getSize());
    EXPECT_FALSE (hasAnyObsoleteKey (restored.module.parameters.state));
    // A rejected restore would drop the keys as well, so the decay of 70 is what shows that the
    // data was taken over.
    EXPECT_FLOAT_EQ (restored.plain (ParameterIds::lateDecay), 70.0f);
    juce::MemoryBlock resaved;
    restored.module.getStateInformation (resaved);
    EXPECT_FALSE (hasAnyObsoleteKey (juce::ValueTree::readFromData (resaved.getData(), resaved.getSize())));

    // Data that holds no valid tree changes no value but still drops the keys.
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };
    const Case invalid[] = {
        { "garbage", juce::MemoryBlock ("\x01\xff\x7f\x01\xff\x7f", 6) },
        { "wrong type", binary (juce::ValueTree ("somethingElse")) },
        { "truncated", juce::MemoryBlock (withKeys.getData(), withKeys.getSize() / 2) },
    };
    for (const auto& c : invalid)
    {
        SCOPED_TRACE (c.name);
        // Puts the keys into the live state, since rejected data brings none in. Each case needs
        // this anew because the one before removed them.
        for (const auto* key : obsoleteKeys)
            restored.module.parameters.state.setProperty (key, 1.0, nullptr);
        restored.module.setStateInformation (c.data.getData(), (int) c.data.getSize());
        EXPECT_FALSE (hasAnyObsoleteKey (restored.module.parameters.state));
        EXPECT_FLOAT_EQ (restored.plain (ParameterIds::lateDecay), 70.0f);
    }
}

TEST (TimeModule, PrepareConvertsRestoredValuesLikeTheIntakeAndListsEachParameterOnce)
{
    TimeModuleRig source;
    source.set (ParameterIds::reverbDuck, -10.0f);
    juce::MemoryBlock saved;
    source.module.getStateInformation (saved);

    TimeModuleRig rig;
    rig.module.setStateInformation (saved.getData(), (int) saved.getSize());
    // The constructor prepared once already, so a list that grew with every call would hold more
    // than 14 entries.
    for (int i = 0; i < 3; ++i)
        rig.module.prepareToPlay (rate, blockSize);
    // The reverb takes its duck in percent, where the parameter's -10 becomes 50; an unconverted
    // value would read -10.
    EXPECT_FLOAT_EQ (rig.section().time.reverb.getDuckPercent(), 50.0f);
    EXPECT_EQ (rig.section().parameterList.size(), 14);
    EXPECT_EQ (rig.module.getLatencySamples(), 0);
}

TEST (TimeModule, MonoInStereoOutCarriesTheEchoesOnBothChannels)
{
    TimeModuleRig rig;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (rig.module.setBusesLayout (layout));
    // Prepared again because the constructor did so with the earlier bus layout.
    rig.module.prepareToPlay (rate, blockSize);
    rig.set (ParameterIds::delayLevelParam, 100.0f);
    rig.set (ParameterIds::delayFeedbackTimeParam, 50.0f);

    // The host's second channel holds whatever was there; the input is channel 0 alone.
    juce::AudioBuffer<float> buffer (2, 24000);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    // If this channel leaked in, the stretch before the echo would not be silent.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (1, i, 0.3f);
    const auto out = rig.run (buffer);

    // No play head: the delay's starting time.
    const auto echoAt = (int) rig.section().time.delay.getSyncedDelaySamples();
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        EXPECT_NEAR (out.getSample (channel, 0), 1.0f, 1e-6f);
        // With feedback at 50 and level at 100 the first echo is half the impulse.
        EXPECT_NEAR (out.getSample (channel, echoAt), 0.5f, 1e-3f);
        // The arguments are a start and a length, so this covers samples 1 to echoAt - 1.
        EXPECT_NEAR (out.getMagnitude (channel, 1, echoAt - 1), 0.0f, 1e-6f);
    }
}

TEST (TimeModule, DelayLevelsRestAtTheModulesMeterFloor)
{
    TimeModuleRig rig;
    auto& delay = rig.section().time.delay;
    // Before the first block.
    for (const auto* level :
         { &delay.inputLevelLeft, &delay.inputLevelRight, &delay.outputLevelLeft, &delay.outputLevelRight })
        EXPECT_FLOAT_EQ (level->load(), -72.0f);

    rig.run (TestSignals::sine (440.0, rate, 2048, 0.5f, 2));
    EXPECT_FLOAT_EQ (delay.outputLevelLeft.load(), -72.0f);
    EXPECT_FLOAT_EQ (delay.outputLevelRight.load(), -72.0f);
    // A peak of 0.5 is 20 log10 (0.5) = -6.02 dB; an RMS reading of the same sine would be near
    // -9.03.
    EXPECT_NEAR (delay.inputLevelLeft.load(), -6.02f, 0.05f);

    // The main plug-in's delay keeps its own floor.
    EXPECT_FLOAT_EQ (TimeProcessor().delay.outputLevelLeft.load(), -60.0f);
}
