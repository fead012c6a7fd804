/*
 * Saves, edits and restores processor states to pin down what a restore takes over, what it leaves
 * alone and which input it refuses. The tests get bytes from stateOf, or change a ValueTree and
 * serialise it with blobOf, then hand them to restore and look at parameters, slot order, flags
 * and editor size. Saved bytes double as a fingerprint: because two saves of an unchanged
 * processor must match, comparing blobs shows whether anything in the state moved. The last test
 * saves from a second thread and checks when the live tree receives the properties.
 */
#include "core/ids/MasterIds.h"
#include "core/ids/TimeIds.h"
#include "core/state/StateReader.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
juce::MemoryBlock stateOf (ZELBasePluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (ZELBasePluginAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Writes a tree in JUCE's binary ValueTree form, the same form getStateInformation produces, so a
// hand-edited state can go through the normal restore path.
juce::MemoryBlock blobOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    return block;
}
} // namespace

TEST (ProcessorState, RoundTripIntoAFreshInstance)
{
    // The source is moved away from its starting values before saving, so a restore that did
    // nothing would show up as a mismatch in a fresh instance.
    ZELBasePluginAudioProcessor source;
    source.apvts.getParameter (ParameterIds::mainMix)->setValueNotifyingHost (0.25f);
    source.apvts.getParameter (ParameterIds::mainInput)->setValueNotifyingHost (0.75f);
    source.apvts.getParameter ("Selected Tab")->setValueNotifyingHost (0.6f);
    source.submitOrder ({ 3, 0, 1, 2, 4 }, false);
    source.addExtraProcessor();
    source.extraProcessorType = 2;
    // This list and restoredFlags below are compared by position, so a flag added to one has to be
    // added to the other at the same index.
    std::atomic<bool>* flags[] = { &source.compUIState, &source.eqUIState, &source.distUIState,
                                   &source.timeUIState, &source.fxUIState, &source.showExtraCompSimpleUI,
                                   &source.showExtraEqSimpleUI, &source.showExtraDistSimpleUI,
                                   &source.showExtraTimeSimpleUI, &source.showExtraFxSimpleUI,
                                   &source.compHistoVisible, &source.extraCompHistoVisible, &source.showToolTips,
                                   &source.isShowingLightMode, &source.showingTuner };
    // Inverting whatever each flag starts with guarantees a difference from a fresh instance,
    // without the test knowing the defaults.
    for (auto* flag : flags)
        *flag = ! flag->load();
    source.editorSize = 6.0f;

    ZELBasePluginAudioProcessor restored;
    // Gives the target something to undo first; without it the final check that the history is
    // empty would pass even if restoring never cleared it.
    restored.undoManager.beginNewTransaction();
    restored.apvts.state.setProperty ("presetName", "edited", &restored.undoManager);
    ASSERT_TRUE (restored.undoManager.canUndo());
    restore (restored, stateOf (source));

    // Both instances build the same parameter layout, so an index taken from the source finds its
    // counterpart in the restored one. Values are compared in normalised form.
    for (auto* parameter : source.getParameters())
    {
        const auto index = parameter->getParameterIndex();
        EXPECT_FLOAT_EQ (restored.getParameters()[index]->getValue(), parameter->getValue())
            << parameter->getName (64);
    }
    // The submitted order had only slots 0 to 4; addExtraProcessor put the extra slot, number 5,
    // at the end, and the saved order carries it across.
    EXPECT_EQ (restored.dspOrder, (std::vector<int> { 3, 0, 1, 2, 4, 5 }));
    EXPECT_TRUE (restored.hasExtraProcessor);
    EXPECT_TRUE (restored.orderDirty) << "the editor is shown the restored extra slot";
    EXPECT_EQ (restored.extraProcessorType.load(), 2);
    std::atomic<bool>* restoredFlags[] = { &restored.compUIState, &restored.eqUIState, &restored.distUIState,
                                           &restored.timeUIState, &restored.fxUIState,
                                           &restored.showExtraCompSimpleUI, &restored.showExtraEqSimpleUI,
                                           &restored.showExtraDistSimpleUI, &restored.showExtraTimeSimpleUI,
                                           &restored.showExtraFxSimpleUI, &restored.compHistoVisible,
                                           &restored.extraCompHistoVisible, &restored.showToolTips,
                                           &restored.isShowingLightMode, &restored.showingTuner };
    for (size_t i = 0; i < std::size (flags); ++i)
        EXPECT_EQ (restoredFlags[i]->load(), flags[i]->load()) << "flag " << i;
    EXPECT_EQ (restored.editorSize.load(), 6.0f);
    EXPECT_FALSE (restored.undoManager.canUndo()) << "restoring clears the undo history";
}

// The fingerprint comparisons in the later tests rest on this: saving must not alter what the next
// save writes. The root type is checked too, since hand-built states have to use the same one.
TEST (ProcessorState, SavingTwiceGivesIdenticalBytes)
{
    ZELBasePluginAudioProcessor p;
    p.apvts.getParameter (ParameterIds::mainMix)->setValueNotifyingHost (0.5f);
    const auto first = stateOf (p);
    const auto second = stateOf (p);
    EXPECT_EQ (first, second);
    EXPECT_EQ (juce::ValueTree::readFromData (first.getData(), first.getSize()).getType().toString(), "parameters");
}

// Each case stores a raw order and perhaps the extra-slot flag, then checks the order and flag
// that a fresh instance ends up with. In these orders 5 is the extra slot and 6 an empty place.
TEST (ProcessorState, ExtraSlotPropertyCases)
{
    struct Case
    {
        const char* name;
        std::vector<int> storedOrder;
        // A void var means the property is left out of the state altogether, which is a different
        // case from storing false.
        juce::var hasExtra;
        std::vector<int> expectedOrder;
        bool expectedFlag;
    };
    // Two rows worth tracing: the oversized order has 11 entries and is cut to its first 7, so the
    // 9 and the 5 behind them are dropped. In { 42, -3, 5, 5 } the first two are out of range and
    // become 6, the first 5 stays, and the repeated 5 also becomes 6, because a slot may appear
    // only once.
    const Case cases[] = {
        { "older state without the flag keeps a stored 5", { 0, 5, 1 }, juce::var(), { 0, 5, 1 }, false },
        { "flag false keeps the order", { 0, 5, 1 }, false, { 0, 5, 1 }, false },
        { "flag true adds a missing slot before the first empty place", { 0, 6, 1 }, true, { 0, 5, 6, 1 }, true },
        { "flag true adds a missing slot at the end", { 0, 1 }, true, { 0, 1, 5 }, true },
        { "flag true keeps a present slot", { 5, 0 }, true, { 5, 0 }, true },
        { "oversized stored orders are bounded", { 0, 1, 2, 3, 4, 6, 6, 6, 6, 9, 5 }, juce::var(),
          { 0, 1, 2, 3, 4, 6, 6 }, false },
        { "out-of-range places become empty", { 42, -3, 5, 5 }, juce::var(), { 6, 6, 5, 6 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELBasePluginAudioProcessor source;
        // copyState returns a detached copy, so the edits below do not reach the source processor.
        auto state = source.apvts.copyState();
        state.setProperty ("dspOrder", dspOrderToVar (c.storedOrder), nullptr);
        if (! c.hasExtra.isVoid())
            state.setProperty ("hasExtraProcessor", c.hasExtra, nullptr);

        ZELBasePluginAudioProcessor restored;
        restore (restored, blobOf (state));
        EXPECT_EQ (restored.dspOrder, c.expectedOrder);
        EXPECT_EQ (restored.hasExtraProcessor.load(), c.expectedFlag);
    }
}

// Covers keys that must be dropped on restore and properties that may be missing or hold unusable
// values. In the latter cases the processor keeps what it had, instead of going back to a default.
TEST (ProcessorState, ObsoleteKeysAndOptionalPropertiesOnRestore)
{
    ZELBasePluginAudioProcessor source;
    auto state = source.apvts.copyState();
    for (const auto* key : { &ParameterIds::revDecayValue, &ParameterIds::revDiffussionValue,
                             &ParameterIds::revRoomSizeValue, &ParameterIds::revDampingValue,
                             &ParameterIds::extraRevDecayValue, &ParameterIds::extraRevDiffussionValue,
                             &ParameterIds::extraRevRoomSizeValue, &ParameterIds::extraRevDampingValue })
        state.setProperty (*key, 0.5, nullptr);
    state.removeProperty ("editorSize", nullptr);

    ZELBasePluginAudioProcessor restored;
    // Set by hand before restoring, so that a kept value can be told apart from one the state
    // supplied.
    restored.editorSize = 5.0f;
    restored.showingTuner = true;
    restore (restored, blobOf (state));
    for (const auto& key : { "revDecayValue", "extraRevDampingValue" })
        EXPECT_FALSE (restored.apvts.state.hasProperty (key)) << key;
    EXPECT_EQ (restored.editorSize.load(), 5.0f) << "absent size keeps the current choice";
    EXPECT_TRUE (restored.showingTuner) << "absent flags keep their value";
    const auto saved = stateOf (restored);
    const auto tree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
    EXPECT_FALSE (tree.hasProperty ("revDecayValue")) << "the next save does not write them";

    // The size is still 5 from above, so each rejected value must leave it there: zero, 8, a
    // fractional 2.5 and text. The loop reuses one processor, so a value wrongly accepted would
    // also fail the rounds after it.
    for (const auto& badSize : { juce::var (0.0), juce::var (8.0), juce::var (2.5), juce::var ("big") })
    {
        auto sized = source.apvts.copyState();
        sized.setProperty ("editorSize", badSize, nullptr);
        restore (restored, blobOf (sized));
        EXPECT_EQ (restored.editorSize.load(), 5.0f) << badSize.toString();
    }
}

// Absent and non-finite values are treated differently: a parameter missing from the state goes to
// its default, while one stored as NaN keeps its current value.
TEST (ProcessorState, MissingAndNonFiniteParametersOnRestore)
{
    ZELBasePluginAudioProcessor p;
    p.apvts.getParameter (ParameterIds::mainMix)->setValueNotifyingHost (0.3f);
    p.apvts.getParameter (ParameterIds::mainInput)->setValueNotifyingHost (0.9f);

    // Built by hand in the layout of AudioProcessorValueTreeState: one PARAM child per parameter
    // with an id and a plain, not normalised, value. Thus 12.0 is expected back unchanged as the
    // raw value.
    juce::ValueTree state ("parameters");
    juce::ValueTree output ("PARAM");
    output.setProperty ("id", ParameterIds::mainOutput, nullptr);
    output.setProperty ("value", 12.0, nullptr);
    state.appendChild (output, nullptr);
    juce::ValueTree input ("PARAM");
    input.setProperty ("id", ParameterIds::mainInput, nullptr);
    input.setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);
    state.appendChild (input, nullptr);

    restore (p, blobOf (state));
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue (ParameterIds::mainOutput)->load(), 12.0f);
    // The mix was moved to 0.3 normalised first, so reading 100 here proves that the restore reset
    // it.
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue (ParameterIds::mainMix)->load(), 100.0f)
        << "a parameter the state leaves out takes its default";
    EXPECT_NEAR (p.apvts.getParameter (ParameterIds::mainInput)->getValue(), 0.9f, 1.0e-6f)
        << "a non-finite value is ignored";
}

// Feeds noise, truncated states, false counts and a foreign root type to one processor, and
// requires its saved bytes and slot order to stay as they were after each.
TEST (ProcessorState, UnreadableDataChangesNothing)
{
    ZELBasePluginAudioProcessor p;
    p.apvts.getParameter (ParameterIds::mainMix)->setValueNotifyingHost (0.3f);
    p.submitOrder ({ 2, 1, 0 }, false);
    p.isShowingLightMode = false;
    const auto before = stateOf (p);
    const auto orderBefore = p.dspOrder;

    // A fixed seed makes the same blobs on every run, so a failure can be reproduced.
    juce::Random random (2024);
    std::vector<juce::MemoryBlock> blobs;
    for (int i = 0; i < 1500; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt (400) + 1);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blobs.push_back (noise);
    }
    // Prefixes of a real state, in steps of 7 bytes, cut the data in the middle of names, counts
    // and values while the start still looks right.
    for (size_t length = 1; length < before.getSize(); length += 7)
        blobs.emplace_back (before.getData(), length);
    {
        // Hostile counts: a tree claiming two billion properties or children.
        juce::MemoryOutputStream hostile;
        // The binary form is a type name, a property count, the properties, a child count and the
        // children. The first blob ends right after a huge property count; the second gives zero
        // properties and then a huge child count.
        hostile.writeString ("parameters");
        hostile.writeCompressedInt (0x7fffffff);
        blobs.emplace_back (hostile.getData(), hostile.getDataSize());
        juce::MemoryOutputStream children;
        children.writeString ("parameters");
        children.writeCompressedInt (0);
        children.writeCompressedInt (0x7fffffff);
        blobs.emplace_back (children.getData(), children.getDataSize());
        juce::MemoryOutputStream deep;
        // Nests 100000 levels, each with no properties and one child, so a reader that recurses
        // without a depth limit would run out of stack. The data ends where the innermost child
        // should start.
        for (int level = 0; level < 100000; ++level)
        {
            deep.writeString ("parameters");
            deep.writeCompressedInt (0);
            deep.writeCompressedInt (1);
        }
        blobs.emplace_back (deep.getData(), deep.getDataSize());
        // Well-formed data, but with a root type other than the one the processor saves.
        blobs.push_back (blobOf (juce::ValueTree ("somethingElse")));
    }

    for (const auto& blob : blobs)
    {
        if (StateReader::readBinaryState (blob.getData(), (int) blob.getSize()).isValid())
            continue; // a blob that happens to be a readable state is a legitimate restore
        restore (p, blob);
        ASSERT_EQ (stateOf (p), before);
        ASSERT_EQ (p.dspOrder, orderBefore);
    }
    // Null data with a positive size and real data with size zero are both ignored.
    p.setStateInformation (nullptr, 10);
    p.setStateInformation (before.getData(), 0);
    EXPECT_EQ (stateOf (p), before);
}

// Damages a good state lightly, so that much of it still parses and the damage gets past the first
// checks. Any outcome is accepted as long as nothing crashes and the order stays within
// SectionOrder::capacity.
TEST (ProcessorState, BitFlipsNeverCrash)
{
    ZELBasePluginAudioProcessor source;
    source.addExtraProcessor();
    const auto good = stateOf (source);
    juce::Random random (77);
    ZELBasePluginAudioProcessor p;
    for (int i = 0; i < 2000; ++i)
    {
        auto copy = good;
        auto* bytes = static_cast<uint8_t*> (copy.getData());
        // Flips one to four bits: the count starts at 1 to 4 and is decremented before each test
        // against zero.
        for (int flips = random.nextInt (4) + 1; --flips >= 0;)
            bytes[random.nextInt ((int) copy.getSize())] ^= (uint8_t) (1 << random.nextInt (8));
        restore (p, copy);
        ASSERT_LE (p.dspOrder.size(), SectionOrder::capacity);
    }
}

// A host that saves from a thread of its own gets the same bytes; the properties reach the
// live tree (which the preset service reads) from the message thread, not from that thread.
TEST (ProcessorState, SavedOffTheMessageThreadTheLiveTreeFollowsOnTheMessageThread)
{
    ZELBasePluginAudioProcessor processor;
    processor.submitOrder ({ 4, 3, 2, 1, 0 }, false);
    processor.showToolTips = false;
    // Precondition: submitOrder alone does not write the property, so its later appearance comes
    // from the save.
    ASSERT_FALSE (processor.apvts.state.hasProperty ("dspOrder"));

    juce::MemoryBlock fromHostThread;
    std::thread host ([&] { processor.getStateInformation (fromHostThread); });
    // The block is written by the other thread, so it may be read only after the join.
    host.join();
    EXPECT_FALSE (processor.apvts.state.hasProperty ("dspOrder"));

    // Called directly here to carry out the pending work on the test's own thread.
    processor.serviceAsyncRequests();
    EXPECT_EQ (dspOrderFromVar (processor.apvts.state.getProperty ("dspOrder")), (std::vector<int> { 4, 3, 2, 1, 0 }));
    // The fallback is true, so a missing property would fail this check instead of passing as
    // false.
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("showToolTips", true));
    EXPECT_EQ (stateOf (processor), fromHostThread);
}
