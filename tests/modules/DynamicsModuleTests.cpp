/*
 * Tests a complete Dynamics module, a de-esser and a compressor in one section, from its parameter
 * list to the sound it puts out. The helpers set parameters by id, pass state in and out as a
 * value tree, and run buffers through processBlock in pieces; sectionOf reaches past the processor
 * to read what the two processing objects received. Latency is checked both as a reported number
 * and as the real delay of an impulse. State and preset tests flip flags before loading, so that a
 * restored value cannot be mistaken for one that was there already.
 */
#include "modules/dynamics/DynamicsModule.h"
#include "modules/dynamics/DynamicsModuleSection.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/PresetManager.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The Dynamics module's own rules: its ids, latency, state keys, presets and signal path.
namespace
{
// The value is in the parameter's own units, such as -31 for a threshold in dB, and is converted
// for the host call. A missing id fails the test but ends only this helper.
void setPlain (AudioPluginAudioProcessor& module, const juce::String& id, float value)
{
    auto* parameter = module.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A cast to a reference: if the module held another kind of section, this would throw instead of
// giving null.
DynamicsModuleSection& sectionOf (AudioPluginAudioProcessor& module)
{
    return dynamic_cast<DynamicsModuleSection&> (*module.section);
}

// Reads the saved bytes back as a tree, so tests can look at single keys or remove them before
// restoring.
juce::ValueTree savedTree (AudioPluginAudioProcessor& module)
{
    juce::MemoryBlock block;
    module.getStateInformation (block);
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

// The reverse of savedTree: writes the tree in the same binary form and hands it over as a host
// would.
void restore (AudioPluginAudioProcessor& module, const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    module.setStateInformation (stream.getData(), (int) stream.getDataSize());
}

// Works on its own copy of the buffer, so the caller can still compare input with output.
juce::AudioBuffer<float> run (AudioPluginAudioProcessor& module, juce::AudioBuffer<float> buffer, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // A view into the buffer's own samples, shortened for the last block; the module's
        // in-place result lands directly in what is returned.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        module.processBlock (piece, midi);
    }
    return buffer;
}
} // namespace

TEST (DynamicsModule, ParametersDefaultsAndAbsentIds)
{
    AudioPluginAudioProcessor module (DynamicsModule::product());
    // Top-level groups only, without going into nested ones. Their sizes, 4 and 9, add up to the
    // 13 ids listed below.
    const auto groups = module.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 2);
    EXPECT_EQ (groups[0]->getName(), "DeEsser");
    EXPECT_EQ (groups[0]->getParameters (false).size(), 4);
    EXPECT_EQ (groups[1]->getName(), "Compressor");
    EXPECT_EQ (groups[1]->getParameters (false).size(), 9);

    // Looking up an unknown id gives null, so this fails as soon as one of these parameters is
    // added.
    for (const auto* id :
         { "compressorRatio", "compressorAttack", "compressorRelease", "compressorKnee", "deEsserListen" })
        EXPECT_EQ (module.parameters.getParameter (id), nullptr) << id;

    // Raw values are plain floats even for a switch, hence the comparison with 0.5.
    EXPECT_TRUE (module.parameters.getRawParameterValue ("compressorAutoMakeup")->load() > 0.5f);
    EXPECT_EQ (module.parameters.getRawParameterValue ("compressorTimeConstants")->load(), 1.0f);

    // Reset's list: the de-esser's four, then the compressor's nine, once each however often prepared.
    const juce::StringArray expected {
        "deEsserBypass",           "deEsserThreshold",   "deEsserCrossOverFreq",         "deEsserGainReductionLimit",
        "compressorBypass",        "comprPresetChoices", "compressorThreshold",          "compressorMakeup",
        "compressorTimeConstants", "compressorMix",      "compressorGainReductionLimit", "compressorTone",
        "compressorAutoMakeup"
    };
    // Preparing again must rebuild the list, not extend it: a list that only grew would hold 26
    // entries on the second pass.
    for (int pass = 0; pass < 3; ++pass)
    {
        module.prepareToPlay (48000.0, 512);
        const auto& list = sectionOf (module).sectionParameters;
        ASSERT_EQ (list.size(), expected.size());
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ (list[i]->getParameterID(), expected[i]);
    }
}

TEST (DynamicsModule, ParameterChangesReachBothSectionObjects)
{
    AudioPluginAudioProcessor module (DynamicsModule::product());
    auto& section = sectionOf (module);
    setPlain (module, "deEsserThreshold", -31.0f);
    setPlain (module, "deEsserCrossOverFreq", 6200.0f);
    setPlain (module, "compressorThreshold", -17.0f);
    setPlain (module, "compressorBypass", 1.0f);
    // Read back before any prepareToPlay or audio block: these changes have to arrive as soon as
    // the parameter is set.
    EXPECT_FLOAT_EQ (section.deEsser.getThresholdDb(), -31.0f);
    EXPECT_FLOAT_EQ (section.deEsser.getCrossoverFrequency(), 6200.0f);
    EXPECT_FLOAT_EQ (section.compressor.getThresholdDb(), -17.0f);
    EXPECT_TRUE (section.compressor.isBypassed());
    // Bypassing the compressor must not touch the de-esser's own bypass.
    EXPECT_FALSE (section.deEsser.isBypassed());

    // The range's minimum means no limit; anything above it is passed as it is.
    struct Range
    {
        float parameter, applied;
    };
    module.prepareToPlay (48000.0, 512);
    // -39.5 sits just above the minimum and shows that only the end of the range turns into minus
    // infinity, not a zone around it.
    for (const auto r : { Range { -40.0f, -std::numeric_limits<float>::infinity() }, Range { -39.5f, -39.5f },
                          Range { -12.0f, -12.0f } })
    {
        setPlain (module, "compressorGainReductionLimit", r.parameter);
        // A block runs between the change and the check, so the value read is the one in force
        // after processing.
        run (module, TestSignals::sine (440.0, 48000.0, 512, 0.1f, 2), 512);
        EXPECT_EQ (section.compressor.gainComputer.getRange(), r.applied) << r.parameter;
    }
}

TEST (DynamicsModule, LatencyIsTheLookAheadOfTheDynamicStyleOnly)
{
    struct Rate
    {
        double rate;
        int lookAhead;
    };
    // The look-ahead is 5 ms in whole samples, rounded down: 44100 Hz gives 220.5 and so 220,
    // while 48000 Hz gives exactly 240.
    const Rate rates[] = { { 44100.0, 220 }, { 48000.0, 240 }, { 88200.0, 441 }, { 96000.0, 480 } };
    for (const auto& r : rates)
        for (const auto style : { 0, 1, 2, 3 })
            for (const auto bypassed : { false, true })
                for (const auto hostBypassed : { false, true })
                {
                    SCOPED_TRACE (juce::String (r.rate) + " Hz, style " + juce::String (style)
                                  + (bypassed ? ", compressor off" : "") + (hostBypassed ? ", host bypass" : ""));
                    // Only style 3 with the compressor on has latency. At 96000 Hz that means 480
                    // samples, and 0 once the compressor is bypassed or another style is chosen.
                    const auto expected = style == 3 && ! bypassed ? r.lookAhead : 0;

                    // Reported by prepareToPlay at once.
                    AudioPluginAudioProcessor prepared (DynamicsModule::product());
                    setPlain (prepared, "comprPresetChoices", (float) style);
                    setPlain (prepared, "compressorBypass", bypassed ? 1.0f : 0.0f);
                    prepared.prepareToPlay (r.rate, 512);
                    EXPECT_EQ (prepared.getLatencySamples(), expected);

                    // Changed while playing: announced after the next block, also through the host's bypass.
                    AudioPluginAudioProcessor playing (DynamicsModule::product());
                    playing.prepareToPlay (r.rate, 512);
                    // The default style has no look-ahead, so a non-zero latency further down must
                    // come from the change made while playing.
                    EXPECT_EQ (playing.getLatencySamples(), 0);
                    setPlain (playing, "comprPresetChoices", (float) style);
                    setPlain (playing, "compressorBypass", bypassed ? 1.0f : 0.0f);
                    auto buffer = TestSignals::sine (440.0, r.rate, 512, 0.3f, 2);
                    const auto input = buffer;
                    juce::MidiBuffer midi;
                    // The host may call either function, and a style change has to be noticed in
                    // both. The host's bypass does not alter the expected latency, unlike the
                    // compressor's own.
                    if (hostBypassed)
                        playing.processBlockBypassed (buffer, midi);
                    else
                        playing.processBlock (buffer, midi);
                    playing.controlGuard.serviceNow();
                    EXPECT_EQ (playing.getLatencySamples(), expected);
                }
}

TEST (DynamicsModule, StateCarriesItsFiveKeys)
{
    AudioPluginAudioProcessor module (DynamicsModule::product());
    auto tree = savedTree (module);
    const juce::StringArray keys { "compUIState", "compHistoVisible", "showToolTips", "isShowingLightMode",
                                   "editorSize" };
    for (const auto& key : keys)
        EXPECT_TRUE (tree.hasProperty (key)) << key;
    // Saved in this order, after the preset name.
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ (tree.getPropertyName (i + 1).toString(), keys[i]);

    // The flags start out true; false is the value that proves they are really written and read.
    module.compHistoVisible = false;
    module.showToolTips = false;
    module.uiState = false;
    tree = savedTree (module);
    EXPECT_FALSE ((bool) tree.getProperty ("compHistoVisible"));
    EXPECT_FALSE ((bool) tree.getProperty ("showToolTips"));

    // A new module still has its default flags, so each false below can only have come from the
    // restored tree.
    AudioPluginAudioProcessor fresh (DynamicsModule::product());
    restore (fresh, tree);
    EXPECT_FALSE (fresh.compHistoVisible.load());
    EXPECT_FALSE (fresh.showToolTips.load());
    EXPECT_FALSE (fresh.uiState.load());

    // Keys missing from a state leave the flags as they are.
    tree.removeProperty ("showToolTips", nullptr);
    tree.removeProperty ("compHistoVisible", nullptr);
    AudioPluginAudioProcessor other (DynamicsModule::product());
    // Moved off its default first: a restore that reset missing keys to their defaults would turn
    // it back to true. The histogram flag is the opposite test, left at true although the saved
    // module had it at false.
    other.showToolTips = false;
    restore (other, tree);
    EXPECT_FALSE (other.showToolTips.load());
    EXPECT_TRUE (other.compHistoVisible.load());
}

TEST (DynamicsModule, PresetsCarryTheHistogramChoice)
{
    AudioPluginAudioProcessor module (DynamicsModule::product());
    auto& presets = *module.presetManager;
    const auto folder = presets.getPresetFolder();
    // Emptied here and again at the end, so that presets from an earlier run cannot influence the
    // result and none stay behind.
    folder.deleteRecursively();

    module.compHistoVisible = false;
    presets.savePreset ("DeEss");
    const auto xml = juce::XmlDocument::parse (folder.getChildFile ("DeEss.preset"));
    ASSERT_NE (xml, nullptr);
    // The flag is stored as a number in the XML, so false reads "0".
    EXPECT_EQ (xml->getStringAttribute ("compHistoVisible"), "0");
    EXPECT_TRUE (xml->hasAttribute ("compUIState"));
    // The tooltip choice belongs to the saved state alone; loading a preset must not change it.
    EXPECT_FALSE (xml->hasAttribute ("showToolTips"));

    // Turned to the opposite of what was saved, so the load has to bring the false back.
    module.compHistoVisible = true;
    ASSERT_TRUE (presets.loadPreset ("DeEss"));
    EXPECT_FALSE (module.compHistoVisible.load());

    // A preset without the key leaves the choice alone.
    auto tree = juce::ValueTree::fromXml (*xml);
    tree.removeProperty ("compHistoVisible", nullptr);
    ASSERT_TRUE (tree.createXml()->writeTo (folder.getChildFile ("Plain.preset")));
    // Needed because the load above left the flag at false. If the missing key were read as false,
    // this would show it.
    module.compHistoVisible = true;
    ASSERT_TRUE (presets.loadPreset ("Plain"));
    EXPECT_TRUE (module.compHistoVisible.load());
    folder.deleteRecursively();
}

TEST (DynamicsModule, CompressesAboveTheThresholdAndLeavesQuietInputAlone)
{
    struct Case
    {
        const char* name;
        float amplitude, thresholdDb;
        bool reduces;
    };
    // Amplitude 0.1 peaks at -20 dB, 20 below a threshold of 0 dB. Amplitude 0.5 peaks at about -6
    // dB, 14 above a threshold of -20 dB.
    const Case cases[] = {
        { "20 dB below the threshold", 0.1f, 0.0f, false },
        { "14 dB above the threshold", 0.5f, -20.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AudioPluginAudioProcessor module (DynamicsModule::product());
        // Automatic makeup is on by default and would add gain that hides the reduction being
        // measured.
        setPlain (module, "compressorAutoMakeup", 0.0f);
        setPlain (module, "compressorThreshold", c.thresholdDb);
        module.prepareToPlay (48000.0, 512);

        const auto input = TestSignals::sine (440.0, 48000.0, 48000, c.amplitude, 2);
        const auto output = run (module, input, 512);
        // Only the last 12000 samples, a quarter of a second, are measured, so the compressor's
        // first reaction does not count.
        const auto tail = 12000;
        const auto gainDb =
            TestSignals::rmsDb (output, 0, 48000 - tail, tail) - TestSignals::rmsDb (input, 0, 48000 - tail, tail);
        const auto peakDb = juce::Decibels::gainToDecibels (c.amplitude);
        // The reduction the curve gives for a steady level at the sine's peak, as a negative
        // number of dB. The peak is used, not the RMS level, because the detector follows peaks.
        const auto expected = sectionOf (module).compressor.gainComputer.staticReduction (peakDb);
        if (c.reduces)
        {
            // The peak detector releases a little between the sine's peaks: the level-average
            // reduction sits just short of the static curve's, never past it.
            EXPECT_LT (expected, -6.0f);
            EXPECT_LT (gainDb, -6.0f);
            // With a static reduction of -10 dB, for example, the measured gain may lie between
            // -10.3 and -7.5 dB.
            EXPECT_GE (gainDb, expected - 0.3f);
            EXPECT_LE (gainDb, expected + 2.5f);
        }
        else
        {
            EXPECT_NEAR (gainDb, 0.0f, 0.3f);
        }
    }
}

TEST (DynamicsModule, TheDynamicStyleDelaysTheSignalByItsReportedLatency)
{
    AudioPluginAudioProcessor module (DynamicsModule::product());
    setPlain (module, "comprPresetChoices", 3.0f);
    module.prepareToPlay (48000.0, 512);
    const auto latency = module.getLatencySamples();
    // A fixed number as well as the measured delay below, so a report and a delay that were wrong
    // by the same amount would still fail.
    ASSERT_EQ (latency, 240);

    const auto output = run (module, TestSignals::impulse (4096, 100, 0.25f), 512);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto first = TestSignals::firstSampleAbove (output, channel, 0.01f);
        // Checked before the value is read: if no sample rose above 0.01 there would be no
        // position to compare.
        ASSERT_TRUE (first.has_value());
        // The impulse goes in at sample 100 and must first appear at 340 in both channels; an
        // earlier sample above the threshold would fail as well.
        EXPECT_EQ (*first, 100 + latency);
    }
}
