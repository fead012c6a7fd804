/*
 * Loads the built plug-in bundle as a host would and checks what can be seen from outside: its
 * description, channel layouts, parameters and folders, sound and saved state. The signal and
 * state tests start from loadPrepared(), which switches the sections off so that the master
 * controls can be measured alone. Parameters are found by their published names. A changed control
 * is given time to ramp before its effect is measured.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
// Shared by the test signal and the prepared plug-in, so sample counts convert to the same times
// in both.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

juce::File cantora()
{
    return HostedPlugin::bundle (ZEL_CANTORA_BUNDLE);
}

// The master controls are measured with every section switched off by its own bypass.
std::unique_ptr<juce::AudioPluginInstance> loadPrepared (int numInputs = 2, int numOutputs = 2)
{
    // Returns null if loading or preparing fails, so callers assert on the result before using it.
    auto plugin = HostedPlugin::load (cantora(), rate, blockSize);
    if (plugin == nullptr || ! HostedPlugin::prepare (*plugin, numInputs, numOutputs, rate, blockSize))
        return nullptr;
    // A name that is not found is skipped without an error, so a renamed bypass would leave its
    // section running in the measurements below.
    for (const auto* name : { "DeEsser Bypass", "Comp Bypass", "EQ Bypass", "Distortion Bypass",
                              "Reverb/Delay Bypass", "FX Bypass" })
        if (auto* bypass = HostedPlugin::parameterNamed (*plugin, name))
            HostedPlugin::setPlain (*bypass, 1.0f);
    return plugin;
}
} // namespace

TEST (CantoraHost, IdentityAsTheHostSeesIt)
{
    // Stops here with the path if the bundle is absent, instead of reporting a string of
    // mismatched fields.
    ASSERT_TRUE (cantora().isDirectory()) << cantora().getFullPathName();
    const auto description = HostedPlugin::describe (cantora());
    EXPECT_EQ (description.name, "ZEL Cantora");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.manufacturerName, "ZEL");
    EXPECT_EQ (description.version, "2.0.0");
    EXPECT_EQ (description.category, "Fx|Dynamics|Eq|Modulation|Pitch|Shift|Distortion");
    EXPECT_FALSE (description.isInstrument);

    auto plugin = HostedPlugin::load (cantora());
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (plugin->hasEditor());
    // The framework publishes a program list even for one program; its program has a name.
    EXPECT_LE (plugin->getNumPrograms(), 1);
    EXPECT_EQ (HostedPlugin::publishedProgramNames (*plugin), juce::StringArray ("Default"));
}

TEST (CantoraHost, SupportedLayouts)
{
    // One or two channels are accepted, and the output may be wider than the input but not
    // narrower: mono to stereo passes, stereo to mono does not.
    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
        bool supported;
    };
    using Set = juce::AudioChannelSet;
    const Case cases[] = {
        { "mono", Set::mono(), Set::mono(), true },
        { "stereo", Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), true },
        { "stereo in, mono out", Set::stereo(), Set::mono(), false },
        { "5.1", Set::create5point1(), Set::create5point1(), false },
    };
    // One instance serves the whole table, because checkBusesLayoutSupported() only asks and does
    // not apply the layout.
    auto plugin = HostedPlugin::load (cantora());
    ASSERT_NE (plugin, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.supported);
    }
}

TEST (CantoraHost, MasterParameters)
{
    // Texts are given for the ends of the range, the default as a normalised position. For "Master
    // Input", 0.5 on -24 to 24 is 0 dB; for "Master Mix", 1.0 is 100.
    struct Case
    {
        const char* name;
        const char* textAtMinimum;
        const char* textAtMaximum;
        float defaultNormalised;
        bool isSwitch;
    };
    // The rows are in the order of the published group, as the end of the test compares names by
    // position.
    const Case cases[] = {
        { "Selected Tab", "0", "5", 0.0f, false },
        { "Master Bypass", "Off", "On", 0.0f, true },
        { "Master Input", "-24.00", "24.00", 0.5f, false },
        { "Master Output", "-24.00", "24.00", 0.5f, false },
        { "Master Mix", "0.00", "100.00", 1.0f, false },
    };
    auto plugin = HostedPlugin::load (cantora());
    ASSERT_NE (plugin, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* parameter = HostedPlugin::parameterNamed (*plugin, c.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getText (0.0f, 64), c.textAtMinimum);
        EXPECT_EQ (parameter->getText (1.0f, 64), c.textAtMaximum);
        EXPECT_NEAR (parameter->getDefaultValue(), c.defaultNormalised, 1.0e-6f);
        // Nothing has been changed since loading, so the current value must equal the default as
        // well.
        EXPECT_NEAR (parameter->getValue(), c.defaultNormalised, 1.0e-6f);
        if (c.isSwitch)
        {
            EXPECT_EQ (parameter->getNumSteps(), 2);
        }
        // The label is expected to be empty, so a host shows these values without a unit.
        EXPECT_EQ (parameter->getLabel(), "");
    }

    // The master group, in order, as the host's folder "Main Parameters".
    const auto* master = HostedPlugin::groupNamed (*plugin, "Main Parameters");
    ASSERT_NE (master, nullptr);
    const auto parameters = master->getParameters (false);
    // Must stop on a wrong count, since the loop below indexes both lists up to 5.
    ASSERT_EQ (parameters.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (parameters[i]->getName (64), cases[i].name);
}

// Every parameter sits in one of fourteen folders, in the order a host lists them.
TEST (CantoraHost, ParameterFoldersInOrder)
{
    // The six section folders come twice, with the same sizes for the main and the extra set: 80
    // parameters each. With 27 and 5 for the first two folders the total is 192.
    const std::pair<const char*, int> expected[] = {
        { "Tuner", 27 },
        { "Main Parameters", 5 },
        { "DeEsser", 4 },
        { "Compressor", 9 },
        { "EQ", 12 },
        { "Distortion", 8 },
        { "Time Parameters", 14 },
        { "FX", 33 },
        { "Extra Tab DeEsser", 4 },
        { "Extra Tab Compressor", 9 },
        { "Extra Tab EQ", 12 },
        { "Extra Tab Distortion", 8 },
        { "Extra Tab Time Parameters", 14 },
        { "Extra FX", 33 },
    };
    auto plugin = HostedPlugin::load (cantora());
    ASSERT_NE (plugin, nullptr);
    const auto& tree = plugin->getParameterTree();
    const auto folders = tree.getSubgroups (false);
    // An assertion, because the loop uses the folder index to read the expected table.
    ASSERT_EQ (folders.size(), (int) std::size (expected));
    int total = 0;
    for (int i = 0; i < folders.size(); ++i)
    {
        SCOPED_TRACE (expected[i].first);
        EXPECT_EQ (folders[i]->getName(), expected[i].first);
        // Counts nested parameters too; the check that there are no subgroups then ensures that
        // they sit directly in the folder.
        EXPECT_EQ (folders[i]->getParameters (true).size(), expected[i].second);
        EXPECT_TRUE (folders[i]->getSubgroups (false).isEmpty());
        total += expected[i].second;
    }
    // Outside the folders only the host's own bypass switch.
    const auto loose = tree.getParameters (false);
    ASSERT_EQ (loose.size(), 1);
    EXPECT_EQ (loose[0], plugin->getBypassParameter());
    // The 192 in folders and the one bypass switch make 193, so no parameter can be counted twice
    // or left out.
    EXPECT_EQ (plugin->getParameters().size(), total + 1);
}

TEST (CantoraHost, ProcessingThroughTheMasterControls)
{
    // 24000 samples at 48 kHz last half a second, and measuring from sample 9600 leaves out the
    // first 0.2 s.
    const auto input = sine (330.0, rate, 24000, 0.3f, 2);
    constexpr int settled = 9600; // after the gain and mix ramps

    {
        SCOPED_TRACE ("mono in, stereo out gives equal channels");
        auto plugin = loadPrepared (1, 2);
        ASSERT_NE (plugin, nullptr);
        const auto output = HostedPlugin::process (*plugin, input, blockSize);
        ASSERT_EQ (output.getNumChannels(), 2);
        // The comparison is exact: both outputs must carry the same samples, not just similar
        // levels.
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << i;
        // With the sections off and the master controls at their defaults, the level has to come
        // out unchanged.
        EXPECT_NEAR (rmsDb (output, 0, settled), rmsDb (input, 0, settled), 0.01f);
    }
    {
        SCOPED_TRACE ("mix 0 gives the input");
        auto plugin = loadPrepared();
        ASSERT_NE (plugin, nullptr);
        HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*plugin, "Master Mix"), 0.0f);
        // Raised by 12 dB on purpose: at mix 0 the output gain must not reach the dry signal, or
        // the comparison below would fail.
        HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*plugin, "Master Output"), 12.0f);
        HostedPlugin::process (*plugin, input, blockSize); // the mix ramps to its new value
        const auto output = HostedPlugin::process (*plugin, input, blockSize);
        // Compared sample by sample without any shift, which works only because the plug-in adds
        // no delay, as the next check confirms.
        EXPECT_LT (maxAbsDifference (input, output, 0, 0), 1.0e-6f);
        EXPECT_EQ (plugin->getLatencySamples(), 0);
    }
    {
        SCOPED_TRACE ("input -24 dB lowers the wet path only");
        auto plugin = loadPrepared();
        ASSERT_NE (plugin, nullptr);
        HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*plugin, "Master Input"), -24.0f);
        // The first pass also contains the ramp down from 0 dB, which the measurement skips by
        // starting at settled.
        auto output = HostedPlugin::process (*plugin, input, blockSize);
        EXPECT_NEAR (rmsDb (output, 0, settled) - rmsDb (input, 0, settled), -24.0f, 0.05f);
        HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*plugin, "Master Mix"), 50.0f);
        output = HostedPlugin::process (*plugin, input, blockSize);
        // -24 dB is a gain of about 0.063, so half dry plus half wet gives 0.5 + 0.032 = 0.532, or
        // about -5.5 dB. Had the input gain lowered the dry path too, the result would still be
        // -24 dB.
        const auto expected = juce::Decibels::gainToDecibels (0.5f + 0.5f * juce::Decibels::decibelsToGain (-24.0f));
        EXPECT_NEAR (rmsDb (output, 0, settled) - rmsDb (input, 0, settled), expected, 0.05f);
    }
    {
        SCOPED_TRACE ("master bypass passes the block");
        auto plugin = loadPrepared();
        ASSERT_NE (plugin, nullptr);
        // A gain that would be plainly audible, so a bypass that still applied the master output
        // could not pass.
        HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*plugin, "Master Output"), -12.0f);
        HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*plugin, "Master Bypass"), 1.0f);
        HostedPlugin::process (*plugin, input, blockSize); // the switch fades in the first 20 ms
        const auto output = HostedPlugin::process (*plugin, input, blockSize);
        // No tolerance here: a bypassed block must come through bit for bit on both channels.
        EXPECT_EQ (maxAbsDifference (input, output, 0), 0.0f);
        EXPECT_EQ (maxAbsDifference (input, output, 1), 0.0f);
    }
}

TEST (CantoraHost, StateRoundTripIntoAFreshInstance)
{
    auto source = loadPrepared();
    ASSERT_NE (source, nullptr);
    // The four values differ from the defaults, so a restore that did nothing would be noticed.
    HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*source, "Master Mix"), 37.5f);
    HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*source, "Master Input"), -7.25f);
    HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*source, "Master Bypass"), 1.0f);
    HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*source, "Selected Tab"), 3.0f);
    // A VST3 host hands parameter changes to the processor together with a block, so one is
    // processed before the state is read; otherwise the state could still hold the old values.
    HostedPlugin::process (*source, juce::AudioBuffer<float> (2, blockSize), blockSize);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto restored = loadPrepared();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    // Lets updates posted to the message thread arrive before the restored values are read.
    HostedPlugin::pumpMessages();

    const auto& before = source->getParameters();
    const auto& after = restored->getParameters();
    // Parameters are matched by index below, so both instances must publish the same number.
    ASSERT_EQ (before.size(), after.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_NEAR (after[i]->getValue(), before[i]->getValue(), 1.0e-6f) << before[i]->getName (64);
    // Also checks the text a host would show, which has two decimals: 37.5 reads "37.50".
    EXPECT_EQ (HostedPlugin::parameterNamed (*restored, "Master Mix")->getCurrentValueAsText(), "37.50");
}
