/*
 * Runs the same checks over all five modules: a table row says what is particular to a module, and
 * each test builds a new processor from the row's product. Parameters are held against the main
 * plug-in's layout, audio calls against bus layouts, latency and allocation, and saved states and
 * presets against what a restore may and may not change. No message loop runs here, so whatever
 * normally waits for one has to happen inside the call under test or be triggered by hand. Several
 * tests edit a saved tree and feed it back, which ties them to the stored format.
 */
#include "core/params/ParameterGroups.h"
#include "modules/distortion/DistortionModule.h"
#include "modules/eq/EqModule.h"
#include "modules/fx/FxModule.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/PresetManager.h"
#include "modules/time/TimeModule.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ParameterStateOwner.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// The module frame over every module: identity, parameters against the main plug-in's group,
// bus rules, latency, state and presets.
namespace
{
// What one module is expected to be. An empty latencyId marks a module without latency, and the
// two values beside it are then unused.
struct ModuleRow
{
    const char* name;
    const ModuleProduct& (*product)();
    std::vector<const char*> groupIds; // the main plug-in's groups the module carries, in order
    const char* uiStateKey;
    bool monoInStereoOut;
    juce::String latencyId;   // a parameter that moves the latency, with the values it takes (none: never latent)
    float zeroLatencyValue, latencyValue;
    std::vector<const char*> absentIds; // ids of the main plug-in's set that the module does not carry
    // An index into the processor's flat parameter list, so adding or moving a parameter in front
    // of it changes which one is probed. A stepped parameter would round 0.25 or 0.75 and fail the
    // comparisons.
    int probeIndex; // a continuous parameter without snapping at 0.25 steps, for the state tests
};

// The Distortion and FX rows have the same view key, "distUIState". The key is part of saved
// states and presets, so changing either one would make the view flag of existing files unreadable
// under the new key.
const ModuleRow modules[] = {
    { "ZEL Cantora Distortion Module", DistortionModule::product, { "dist" }, "distUIState", false, "distModel", 0.0f,
      1.0f, { "ExtradistDrive", "ExtradistModel" }, 3 },
    { "ZEL Cantora Dynamics Module", DynamicsModule::product, { "deEsser", "compressor" }, "compUIState", false,
      "comprPresetChoices", 0.0f, 3.0f, { "compressorRatio", "compressorAttack", "compressorRelease", "compressorKnee", "deEsserListen" }, 2 },
    { "ZEL Cantora EQ Module", EqModule::product, { "eq" }, "eqUIState", false, {}, 0.0f, 0.0f,
      { "lowCutBypass", "highCutFreq", "highCutBypass", "extraEqMaster", "extraEqChoices" }, 3 },
    { "ZEL Cantora FX Module", FxModule::product, { "fxParams" }, "distUIState", true, "paramFXChoices", 0.0f, 3.0f, {}, 3 },
    { "ZEL Cantora Time Module", TimeModule::product, { "timeParameters" }, "timeUIState", true, {}, 0.0f, 0.0f,
      { "extraTimeBypass", "extraTimeReverbChoices" }, 3 },
};

// Searches nested groups as well and gives nullptr when no group has this id; the pointer belongs
// to the processor.
const juce::AudioProcessorParameterGroup* groupOf (const juce::AudioProcessor& processor, const juce::String& id)
{
    for (const auto* group : processor.getParameterTree().getSubgroups (true))
        if (group->getID() == id)
            return group;
    return nullptr;
}

// Takes a plain value, such as a choice index, and sends its normalised form as a host would. A
// failed assertion here leaves this helper only, and the calling test goes on.
void setPlain (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = state.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::MemoryBlock stateOf (AudioPluginAudioProcessor& module)
{
    juce::MemoryBlock block;
    module.getStateInformation (block);
    return block;
}

// Processes one stereo sine block in place. Callers use it to let the module notice a parameter
// change and do not look at the output.
void runBlock (AudioPluginAudioProcessor& module, int numSamples = 512)
{
    auto buffer = TestSignals::sine (440.0, 48000.0, numSamples, 0.5f, 2);
    juce::MidiBuffer midi;
    module.processBlock (buffer, midi);
}
} // namespace

TEST (ModuleFrame, IdentityAndParametersMatchTheMainPlugIn)
{
    // Holds the main plug-in's whole parameter set without its audio code, as the reference for
    // every module.
    ParameterStateOwner main (createMainParameterLayout());
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        EXPECT_EQ (module.getName(), row.name);
        EXPECT_EQ (module.getProgramName (0), "Default");
        EXPECT_TRUE (module.hasEditor());

        // Collects the reference parameters group by group in the order of the row. For the
        // Dynamics module that means those of "deEsser" followed by those of "compressor", and the
        // module's flat list must have exactly this order.
        juce::Array<juce::AudioProcessorParameter*> mainParameters;
        const auto moduleParameters = module.getParameters();
        const auto& moduleGroups = module.getParameterTree().getSubgroups (false);
        // The sizes are asserted before the loops index into both lists, so a missing group or
        // parameter ends the test instead of reading past the end.
        ASSERT_EQ (moduleGroups.size(), (int) row.groupIds.size());
        for (size_t g = 0; g < row.groupIds.size(); ++g)
        {
            const auto* mainGroup = groupOf (main, row.groupIds[g]);
            ASSERT_NE (mainGroup, nullptr);
            mainParameters.addArray (mainGroup->getParameters (true));
            EXPECT_EQ (moduleGroups[(int) g]->getID(), row.groupIds[g]);
            EXPECT_EQ (moduleGroups[(int) g]->getName(), mainGroup->getName());
            EXPECT_EQ (moduleGroups[(int) g]->getSeparator(), mainGroup->getSeparator());
        }
        ASSERT_EQ (moduleParameters.size(), mainParameters.size());
        for (int i = 0; i < mainParameters.size(); ++i)
        {
            auto* expected = dynamic_cast<juce::RangedAudioParameter*> (mainParameters[i]);
            auto* actual = dynamic_cast<juce::RangedAudioParameter*> (moduleParameters[i]);
            ASSERT_NE (actual, nullptr);
            SCOPED_TRACE (expected->getParameterID());
            EXPECT_EQ (actual->getParameterID(), expected->getParameterID());
            EXPECT_EQ (actual->getName (100), expected->getName (100));
            EXPECT_EQ (actual->getLabel(), expected->getLabel());
            EXPECT_EQ (actual->getVersionHint(), expected->getVersionHint());
            // Start, end, interval and skew together decide which plain value a normalised one
            // stands for. They are compared exactly, so that automation moved between the main
            // plug-in and a module keeps its meaning.
            const auto& a = actual->getNormalisableRange();
            const auto& e = expected->getNormalisableRange();
            EXPECT_EQ (a.start, e.start);
            EXPECT_EQ (a.end, e.end);
            EXPECT_EQ (a.interval, e.interval);
            EXPECT_EQ (a.skew, e.skew);
            EXPECT_EQ (actual->getDefaultValue(), expected->getDefaultValue());
            EXPECT_EQ (actual->getAllValueStrings(), expected->getAllValueStrings());
            // Looks at the text for both ends of the range and one point inside it, which catches
            // a different formatting function even where the ranges agree.
            for (const auto v : { 0.0f, 0.37f, 1.0f })
                EXPECT_EQ (actual->getText (v, 64), expected->getText (v, 64));
        }
    }
}

TEST (ModuleFrame, IdsOfOtherSetsAreAbsentAndRestoreWithoutEffect)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        for (const auto* id : row.absentIds)
            EXPECT_EQ (module.parameters.getParameter (id), nullptr) << id;

        // A state that carries them restores the module's own values and adds nothing.
        const auto before = stateOf (module);
        // Starts from a real saved state, so the foreign entries are the one difference from what
        // the module wrote itself.
        auto tree = juce::ValueTree::readFromData (before.getData(), before.getSize());
        for (const auto* id : row.absentIds)
        {
            // A stored parameter is a "PARAM" child with an id and a plain value. The value 1.0
            // would show if an unknown id were applied to one of the module's own parameters.
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", 1.0, nullptr);
            tree.appendChild (child, nullptr);
        }
        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        module.setStateInformation (stream.getData(), (int) stream.getDataSize());
        // The module was saved untouched, so its own values have to come back as their defaults.
        // The FX row lists no foreign ids and checks just this plain round trip.
        for (auto* parameter : module.getParameters())
            EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
    }
}

TEST (ModuleFrame, BusRules)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set in, out;
        // The answer expected from each of the modules alike; the one layout that depends on the
        // module is tested separately below.
        bool always;
    };
    const Case cases[] = {
        { "mono", Set::mono(), Set::mono(), true },       { "stereo", Set::stereo(), Set::stereo(), true },
        { "stereo to mono", Set::stereo(), Set::mono(), false }, { "5.1", Set::create5point1(), Set::create5point1(), false },
    };
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        for (const auto& c : cases)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (c.in);
            layout.outputBuses.add (c.out);
            EXPECT_EQ (module.checkBusesLayoutSupported (layout), c.always) << c.name;
        }
        // Mono in with stereo out is where the modules differ: the FX and Time rows accept it and
        // the other three refuse it.
        juce::AudioProcessor::BusesLayout monoToStereo;
        monoToStereo.inputBuses.add (Set::mono());
        monoToStereo.outputBuses.add (Set::stereo());
        EXPECT_EQ (module.checkBusesLayoutSupported (monoToStereo), row.monoInStereoOut);
    }
}

TEST (ModuleFrame, LatencyFollowsTheSectionAfterPrepareAndAfterAChange)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        if (row.latencyId.isEmpty())
        {
            // Never latent: not after prepare, not after any parameter moved.
            module.prepareToPlay (48000.0, 512);
            // Pushes every parameter to the top of its range at once, which would bring out a
            // latency hidden behind a switch or a choice.
            for (auto* parameter : module.getParameters())
                parameter->setValueNotifyingHost (1.0f);
            runBlock (module);
            // No timer or message loop runs, so the pending work is serviced by hand. The order is
            // change, process, service, read; reading earlier would not test the reported value
            // after the change.
            module.controlGuard.serviceNow();
            EXPECT_EQ (module.getLatencySamples(), 0);
            continue;
        }
        // Set before prepareToPlay(), so the module is prepared in its latency-free setting and
        // the later change has to raise the figure while it runs.
        setPlain (module.parameters, row.latencyId, row.zeroLatencyValue);
        module.prepareToPlay (48000.0, 512);
        EXPECT_EQ (module.getLatencySamples(), 0);

        setPlain (module.parameters, row.latencyId, row.latencyValue);
        runBlock (module);
        module.controlGuard.serviceNow();
        const auto latency = module.getLatencySamples();
        EXPECT_GT (latency, 0);
        // Prepared again in the latent setting: reported at once.
        module.prepareToPlay (48000.0, 256);
        EXPECT_EQ (module.getLatencySamples(), latency);
    }
}

TEST (ModuleFrame, UnpreparedModuleLeavesTheBlockAlone)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        // prepareToPlay() is left out on purpose. A host may call too early, and the block then
        // has to pass through unchanged with zero latency reported.
        AudioPluginAudioProcessor module (row.product());
        auto buffer = TestSignals::sine (440.0, 48000.0, 512, 0.5f, 2);
        // Copying the buffer copies its samples, which is needed because processBlock() overwrites
        // its argument.
        const auto input = buffer;
        juce::MidiBuffer midi;
        module.processBlock (buffer, midi);
        EXPECT_EQ (module.getLatencySamples(), 0);
        // Exact equality, since even a gain of almost 1 would count as a change. ASSERT stops at
        // the first differing sample instead of reporting up to 1024 of them.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i));
    }
}

TEST (ModuleFrame, ProcessBlockDoesNotAllocate)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        // Puts a module that can be latent into its latent setting, so the path with more work in
        // it is the one being measured.
        if (row.latencyId.isNotEmpty())
            setPlain (module.parameters, row.latencyId, row.latencyValue);
        module.prepareToPlay (48000.0, 512);
        auto buffer = TestSignals::sine (440.0, 48000.0, 512, 0.5f, 2);
        juce::MidiBuffer midi;
        // One block runs before counting starts, so work done once on the first call is not held
        // against the steady state.
        module.processBlock (buffer, midi);
        AllocationScope scope;
        // Normal and bypassed calls alternate, 40 in total, so the change from one to the other is
        // covered in both directions.
        for (int i = 0; i < 20; ++i)
        {
            module.processBlock (buffer, midi);
            module.processBlockBypassed (buffer, midi);
        }
        EXPECT_EQ (scope.allocations(), 0);
    }
}

TEST (ModuleFrame, StateCarriesItsKeysAndRoundTrips)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        const auto first = stateOf (module);
        // Saving twice gives identical bytes, so taking a state has no effect on the next one.
        // Later tests rely on this when they compare whole blocks.
        EXPECT_EQ (first, stateOf (module));

        const auto tree = juce::ValueTree::readFromData (first.getData(), first.getSize());
        EXPECT_EQ (tree.getType().toString(), "parameters");
        // The preset name has to be the first property, not merely present; a new instance has an
        // empty one.
        EXPECT_EQ (tree.getPropertyName (0).toString(), "presetName");
        EXPECT_EQ (tree.getProperty ("presetName").toString(), "");
        EXPECT_TRUE ((bool) tree.getProperty (row.uiStateKey));
        EXPECT_TRUE ((bool) tree.getProperty ("isShowingLightMode"));
        // A new instance stores index 3, which is full size.
        EXPECT_EQ ((double) tree.getProperty ("editorSize"), 3.0);

        // Values set without a message loop reach the saved state; a fresh instance restores them.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (module.getParameters()[row.probeIndex]);
        // The parameter's change would normally reach the state tree later through a timer. With
        // none running, the save itself has to collect the new value.
        parameter->setValueNotifyingHost (0.75f);
        module.uiState = false;
        module.editorSize = 6.0f;
        const auto saved = stateOf (module);

        AudioPluginAudioProcessor fresh (row.product());
        fresh.setStateInformation (saved.getData(), (int) saved.getSize());
        auto* restored = dynamic_cast<juce::RangedAudioParameter*> (fresh.getParameters()[row.probeIndex]);
        // The value is stored in plain units and converted back, so it is compared with a small
        // tolerance.
        EXPECT_NEAR (restored->getValue(), 0.75f, 1e-6f);
        EXPECT_FALSE (fresh.uiState.load());
        EXPECT_FLOAT_EQ (fresh.editorSize.load(), 6.0f);
        // A restore must not appear as something the user could undo.
        EXPECT_EQ (fresh.undoManager.getNumActionsInCurrentTransaction(), 0);
    }
}

TEST (ModuleFrame, InvalidStateChangesNothing)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        auto* parameter = module.getParameters()[row.probeIndex];
        // A value other than the default, so a reset caused by bad input would be noticed as well
        // as a wrong value.
        parameter->setValueNotifyingHost (0.4f);
        const auto before = stateOf (module);

        juce::MemoryBlock garbage;
        // Makes 900 bytes that are no saved tree, so the size alone does not give them away.
        for (int i = 0; i < 300; ++i)
            garbage.append ("\x01\xff\x7f", 3);
        // This one is a readable tree whose type is wrong. It gets past decoding and has to be
        // refused by the check of its type.
        juce::ValueTree wrongType ("somethingElse");
        juce::MemoryOutputStream wrong;
        wrongType.writeToStream (wrong);
        // The first half of a real state: the beginning looks right and the rest is gone, so
        // nothing may be applied before the whole has been read.
        juce::MemoryBlock truncated (before.getData(), before.getSize() / 2);

        for (const auto* block : { &garbage, &truncated })
            module.setStateInformation (block->getData(), (int) block->getSize());
        module.setStateInformation (wrong.getData(), (int) wrong.getDataSize());
        module.setStateInformation (nullptr, 0);
        EXPECT_NEAR (parameter->getValue(), 0.4f, 1e-6f);
        // Compares the full state, which covers the flags, the name and the remaining parameters,
        // not just the probed one.
        EXPECT_EQ (stateOf (module), before);

        // A stored size index that is not whole is ignored.
        auto tree = juce::ValueTree::readFromData (before.getData(), before.getSize());
        // The size 4.5 lies inside the range of 1 to 7, so it is refused for not being whole. The
        // index keeps its earlier value, 3.
        tree.setProperty ("editorSize", 4.5, nullptr);
        juce::MemoryOutputStream odd;
        tree.writeToStream (odd);
        module.setStateInformation (odd.getData(), (int) odd.getDataSize());
        EXPECT_FLOAT_EQ (module.editorSize.load(), 3.0f);
    }
}

TEST (ModuleFrame, RestoreTakesParametersAndNameButKeepsAbsentFlags)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        const auto parameters = module.getParameters();
        auto* probe = parameters[row.probeIndex];
        // The three parameters are neighbours, and the remainder wraps the index round at the end
        // of the list. They stand for the three cases in one restore: a good value, a value that
        // is not finite, and no entry at all.
        auto* nonFinite = parameters[(row.probeIndex + 1) % parameters.size()];
        auto* missing = parameters[(row.probeIndex + 2) % parameters.size()];
        // Picks the far end of the range: a default of 0.8 gives 0 and a default of 0.2 gives 1.
        // "Kept" and "back to default" then cannot be confused.
        const auto awayFromDefault = [] (juce::AudioProcessorParameter* p)
        { return p->getDefaultValue() > 0.5f ? 0.0f : 1.0f; };
        nonFinite->setValueNotifyingHost (awayFromDefault (nonFinite));
        missing->setValueNotifyingHost (awayFromDefault (missing));
        const auto nonFiniteBefore = nonFinite->getValue();

        // These differ from a new instance, which has both flags true and size 3, so a restore
        // that fell back to start values for absent keys would fail.
        module.uiState = false;
        module.isShowingLightMode = false;
        module.editorSize = 5.0f;
        // A product lists further flags as pairs of a key and a pointer to a processor member; .*
        // picks that member on this instance.
        for (const auto& saved : row.product().savedFlags)
            module.*saved.flag = false;
        module.undoManager.beginNewTransaction();
        // Puts one harmless change into the undo history, so there is something for the restore to
        // clear.
        module.parameters.state.setProperty ("probe", 1, &module.undoManager);
        ASSERT_TRUE (module.undoManager.canUndo());

        // A valid state without the view keys: one value, one non-finite value, one parameter left out.
        const auto stored = stateOf (module);
        auto tree = juce::ValueTree::readFromData (stored.getData(), stored.getSize());
        for (const auto& key : { juce::String (row.uiStateKey), juce::String ("isShowingLightMode"),
                                 juce::String ("editorSize") })
            tree.removeProperty (key, nullptr);
        for (const auto& saved : row.product().savedFlags)
            tree.removeProperty (saved.key, nullptr);
        tree.setProperty ("presetName", "Elsewhere", nullptr);
        const auto idOf = [] (juce::AudioProcessorParameter* p)
        { return dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID(); };
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (probe);
        // Stored values are plain, so the wanted 0.75 is converted to the parameter's own range
        // before it is written.
        tree.getChildWithProperty ("id", idOf (probe)).setProperty ("value", ranged->convertFrom0to1 (0.75f), nullptr);
        tree.getChildWithProperty ("id", idOf (nonFinite))
            .setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);
        tree.removeChild (tree.getChildWithProperty ("id", idOf (missing)), nullptr);
        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        module.setStateInformation (stream.getData(), (int) stream.getDataSize());

        EXPECT_NEAR (probe->getValue(), 0.75f, 1e-6f);
        // The three outcomes differ: the good value is applied, the NaN leaves the current value
        // alone, and the parameter without an entry goes to its default.
        EXPECT_EQ (nonFinite->getValue(), nonFiniteBefore);
        EXPECT_EQ (missing->getValue(), missing->getDefaultValue());
        EXPECT_EQ (module.presetManager->getCurrentPreset(), "Elsewhere");
        EXPECT_FALSE (module.uiState.load());
        EXPECT_FALSE (module.isShowingLightMode.load());
        EXPECT_FLOAT_EQ (module.editorSize.load(), 5.0f);
        for (const auto& saved : row.product().savedFlags)
            EXPECT_FALSE ((module.*saved.flag).load()) << saved.key;
        EXPECT_FALSE (module.undoManager.canUndo());
    }
}

TEST (ModulePresets, SaveListLoadAndRefuse)
{
    for (const auto& row : modules)
    {
        SCOPED_TRACE (row.name);
        AudioPluginAudioProcessor module (row.product());
        auto& presets = *module.presetManager;
        const auto folder = presets.getPresetFolder();
        // The list is compared exactly below, so files from an earlier run have to go first.
        folder.deleteRecursively();
        auto* parameter = module.getParameters()[row.probeIndex];

        parameter->setValueNotifyingHost (0.25f);
        module.uiState = false;
        // "Warm" is saved with 0.25 here and again with 0.5 further down. The last lines of the
        // test depend on these two values to tell the saves apart.
        presets.savePreset ("Warm");
        EXPECT_TRUE (folder.getChildFile ("Warm.preset").existsAsFile());
        EXPECT_EQ (presets.getCurrentPreset(), "Warm");
        parameter->setValueNotifyingHost (0.5f);
        presets.savePreset ("Bright");
        presets.savePreset ("Warm"); // overwrite
        // The list is in alphabetical order, not in order of saving, and the overwritten preset
        // appears once.
        EXPECT_EQ (presets.getAllPresets(), (juce::StringArray { "Bright", "Warm" }));

        // Refused names write nothing and keep the current name.
        for (const auto* name : { "", "a/b", "../escape", "..", "c\\d" })
            presets.savePreset (name);
        // The refused names are empty, contain a separator or lead out of the folder. A save
        // normally makes its name the current one, so the unchanged name shows that nothing was
        // taken over.
        EXPECT_EQ (presets.getCurrentPreset(), "Warm");
        EXPECT_EQ (presets.getAllPresets().size(), 2);

        // A sub-folder's file is not listed; a renamed file loads with the name inside it.
        folder.getChildFile ("sub").createDirectory();
        folder.getChildFile ("Bright.preset").copyFileTo (folder.getChildFile ("sub/Hidden.preset"));
        folder.getChildFile ("Bright.preset").copyFileTo (folder.getChildFile ("Copy.preset"));
        EXPECT_EQ (presets.getAllPresets(), (juce::StringArray { "Bright", "Copy", "Warm" }));

        // "Bright" was saved with the flag false. Setting true first makes the switch back visible
        // when its copy is loaded.
        module.uiState = true;
        module.undoManager.beginNewTransaction();
        module.parameters.state.setProperty ("probe", 1, &module.undoManager);
        ASSERT_TRUE (presets.loadPreset ("Copy"));
        // The current name comes from inside the file, so loading "Copy" gives "Bright".
        EXPECT_EQ (presets.getCurrentPreset(), "Bright");
        EXPECT_NEAR (parameter->getValue(), 0.5f, 1e-6f);
        EXPECT_FALSE (module.uiState.load());
        EXPECT_FALSE (module.undoManager.canUndo());

        // Malformed files change nothing.
        folder.getChildFile ("Broken.preset").replaceWithText ("<parameters><PARAM id=");
        // The first file is cut off and does not parse, the second parses but has another root
        // element, and "Missing" has no file. All three have to report false without touching the
        // values loaded before.
        folder.getChildFile ("Other.preset").replaceWithText ("<other/>");
        for (const auto* name : { "Broken", "Other", "Missing" })
            EXPECT_FALSE (presets.loadPreset (name)) << name;
        EXPECT_NEAR (parameter->getValue(), 0.5f, 1e-6f);
        EXPECT_EQ (presets.getCurrentPreset(), "Bright");

        // The overwritten file holds the second save: its own name first, then the view flag.
        const auto xml = juce::parseXML (folder.getChildFile ("Warm.preset"));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "parameters");
        EXPECT_EQ (xml->getAttributeName (0), "presetName");
        EXPECT_EQ (xml->getAttributeValue (0), "Warm");
        EXPECT_EQ (xml->getAttributeName (1), row.uiStateKey);
        // The flag was false at the time of the save and is written as "0".
        EXPECT_EQ (xml->getAttributeValue (1), "0");
        // Moved to 0.9 first, so the 0.5 checked below must come from the file; 0.25 there would
        // mean that the first save had survived.
        parameter->setValueNotifyingHost (0.9f);
        ASSERT_TRUE (presets.loadPreset ("Warm"));
        EXPECT_NEAR (parameter->getValue(), 0.5f, 1e-6f);
        EXPECT_EQ (presets.getCurrentPreset(), "Warm");
    }
}

TEST (ModulePresets, EmptyRootIsInert)
{
    // The root is a static setting shared by the processors in this process. It is remembered here
    // and put back at the end, or later tests would run without a preset folder.
    const auto previousRoot = Service::PresetManager::getPresetRoot();
    // Changed before the processor is built, so its preset manager meets the empty root from the
    // start.
    Service::PresetManager::setPresetRoot (juce::File());
    AudioPluginAudioProcessor module (modules[0].product());
    // Without a root the save writes no file and also leaves the current name empty, so the name
    // does not claim a preset that was not stored.
    module.presetManager->savePreset ("Nowhere");
    EXPECT_TRUE (module.presetManager->getAllPresets().isEmpty());
    EXPECT_EQ (module.presetManager->getCurrentPreset(), "");
    // A path built from an empty root could end up relative to the working directory; this makes
    // sure that no folder appeared there.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("ZEL").exists());
    // The checks above are EXPECT, which carry on after a failure, so this line is still reached
    // when one of them fails.
    Service::PresetManager::setPresetRoot (previousRoot);
}
