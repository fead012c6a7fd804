/*
 * Runs the processor through ProcessorHarness: a test sets parameters and a section order,
 * prepares, pushes test signals through and compares the output with the input, by sample or by
 * RMS level. The order of calls carries meaning. What is set before prepare is the starting state,
 * while a change made after it is met with a ramp or fade, so the level tests skip the start of
 * the output. Orders and the extra section's kind are picked up while audio runs, which is why
 * those tests call settle before they look at the processor's lists and flags.
 */
#include "core/ids/MasterIds.h"
#include "core/ids/TunerIds.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
// At this rate 10 ms is 480 samples and 20 ms is 960; the block sizes and sample indices below
// rest on these figures.
constexpr double rate = 48000.0;

// The first 10 ms hold the master gain ramps; measurements start after them.
constexpr int settled = 4096;

// Six empty places: the frame runs without sections. The de-essers, whose band split
// shifts the phase, are switched off by their own bypass where levels are compared.
std::vector<int> emptyChain()
{
    // Parentheses matter here: they give six elements of value 6, where braces would give a list
    // of just two.
    return std::vector<int> (6, 6);
}

// The right channel is half the left, about 6 dB lower, so swapped or summed channels would show
// up as a level error.
juce::AudioBuffer<float> stereoSine (int numSamples, float amplitude = 0.25f)
{
    auto buffer = sine (440.0, rate, numSamples, amplitude, 2);
    buffer.applyGain (1, 0, numSamples, 0.5f);
    return buffer;
}
} // namespace

TEST (ProcessorFrame, MonoInputFeedsBothOutputChannels)
{
    // The mono spread is checked on both paths, because bypass has to fill the second output
    // channel as well.
    for (const bool bypass : { false, true })
    {
        SCOPED_TRACE (bypass ? "master bypass on" : "master bypass off");
        ProcessorHarness h;
        h.prepare (rate, 256, 1, 2);
        h.setParameter (ParameterIds::mainBypass, bypass ? 1.0f : 0.0f);
        const auto input = sine (220.0, rate, 4096, 0.3f, 1);
        const auto output = h.process (input);
        ASSERT_EQ (output.getNumChannels(), 2);
        EXPECT_EQ (maxAbsDifference (output, output, 0), 0.0f);
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << "sample " << i;
        // Two silent channels would also be equal, so a level check is needed. A sine of amplitude
        // 0.3 has an RMS of about -13.5 dB, well above the limit.
        EXPECT_GT (rmsDb (output, 1), -20.0f);
    }
}

TEST (ProcessorFrame, MasterGainsAndMixActOnTheirPaths)
{
    struct Case
    {
        const char* name;
        float inputDb, outputDb, mixPercent;
        float expectedGainDb;
    };
    // Gains in dB add along the wet path, so -12 and +18 give +6. The mix blends linear amplitudes
    // instead: -24 dB is a factor of about 0.063, and 0.5 + 0.5 * 0.063 = 0.53, or about -5.5 dB.
    // That sum holds only while dry and wet are in phase, hence the empty chain and the bypassed
    // de-essers.
    const Case cases[] = {
        { "defaults are unity", 0.0f, 0.0f, 100.0f, 0.0f },
        { "input -24 dB lowers the wet path", -24.0f, 0.0f, 100.0f, -24.0f },
        { "output +6 dB raises the wet path", 0.0f, 6.0f, 100.0f, 6.0f },
        { "input and output add", -12.0f, 18.0f, 100.0f, 6.0f },
        { "mix 0 gives the input whatever the gains", -24.0f, 24.0f, 0.0f, 0.0f },
        { "mix 50 blends dry with the quieter wet path", -24.0f, 0.0f, 50.0f,
          (float) juce::Decibels::gainToDecibels (0.5 + 0.5 * juce::Decibels::decibelsToGain (-24.0)) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        h.setParameter (ParameterIds::mainInput, c.inputDb);
        h.setParameter (ParameterIds::mainOutput, c.outputDb);
        h.setParameter (ParameterIds::mainMix, c.mixPercent);
        h.processor.submitOrder (emptyChain(), false);
        h.bypassDeEssers();
        h.prepare (rate, 512);
        const auto input = stereoSine (16384);
        const auto output = h.process (input);
        // The difference of two RMS levels in dB is the gain, so the halved right channel needs no
        // expected value of its own. Both measurements skip the same 4096 samples.
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (rmsDb (output, channel, settled) - rmsDb (input, channel, settled), c.expectedGainDb, 0.01f);
    }
}

TEST (ProcessorFrame, MixZeroIsTheExactInputAtZeroLatency)
{
    ProcessorHarness h;
    h.setParameter (ParameterIds::mainMix, 0.0f);
    // A dry signal taken after the input gain would come out 24 dB too low, so this setting shows
    // where the dry path branches off.
    h.setParameter (ParameterIds::mainInput, -24.0f);
    h.prepare (rate, 512);
    // The comparison below pairs samples by index, which is valid only without a delay between
    // input and output.
    ASSERT_EQ (h.processor.getLatencySamples(), 0);
    const auto input = whiteNoise (8192, 0.5f);
    const auto output = h.process (input);
    // The mixer's own ramp starts at the mix set before prepare, so nothing moves.
    EXPECT_LT (maxAbsDifference (input, output, 0), 1.0e-6f);
    EXPECT_LT (maxAbsDifference (input, output, 1), 1.0e-6f);
}

TEST (ProcessorFrame, GainChangesRampOverTenMilliseconds)
{
    ProcessorHarness h;
    h.processor.submitOrder (emptyChain(), false);
    // One block is exactly one 10 ms ramp, so the second call's first block holds the whole gain
    // change.
    h.prepare (rate, 480);
    // With a constant 0.5 at the input, an output sample divided by 0.5 is the gain at that
    // moment, and the shape of the ramp can be read directly.
    const juce::AudioBuffer<float> ones = [] {
        juce::AudioBuffer<float> b (2, 4800);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), 0.5f, b.getNumSamples());
        return b;
    }();
    // Runs at unity gain first, so the change below is a change during playback and not a starting
    // value.
    h.process (ones);
    h.setParameter (ParameterIds::mainOutput, -24.0f);
    const auto output = h.process (ones);
    // About 0.0316. The halfway limit is twice that, 0.063, and leaves the ramp's shape open: a
    // ramp linear in gain would be near 0.27 at sample 240, one linear in dB near 0.13.
    const auto target = 0.5f * juce::Decibels::decibelsToGain (-24.0f);
    EXPECT_GT (output.getSample (0, 0), 0.45f) << "a change must not jump";
    EXPECT_GT (output.getSample (0, 240), target * 2.0f) << "halfway through the ramp";
    EXPECT_NEAR (output.getSample (0, 480), target, 1.0e-4f) << "ramp done after 10 ms";
}

TEST (ProcessorFrame, BypassPassesTheBlockAndFreezesTheMeters)
{
    for (const bool hostBypass : { false, true })
    {
        SCOPED_TRACE (hostBypass ? "host bypass" : "master bypass");
        ProcessorHarness h;
        // Makes the processed path 24 dB quieter than the input, so an exact match later can come
        // only from the bypass path.
        h.setParameter (ParameterIds::mainInput, -24.0f);
        h.prepare (rate, 512);
        h.process (whiteNoise (4096, 0.5f, 2, 5));
        if (! hostBypass)
            h.setParameter (ParameterIds::mainBypass, 1.0f);
        h.process (whiteNoise (2048, 0.5f, 2, 6), hostBypass); // the switch fades over 20 ms

        juce::AudioBuffer<float> drained;
        // Blocks processed before and during the fade may still be queued. Emptying both queues
        // first means that a successful pull later would prove a push made under full bypass.
        while (h.processor.inputMeterFifo.pull (drained)) {}
        while (h.processor.outputMeterFifo.pull (drained)) {}
        const auto input = whiteNoise (4096, 0.5f);
        const auto output = h.process (input, hostBypass);
        // The tolerance is zero: once the fade is over, bypass must hand the samples on unchanged,
        // not merely at the same level.
        EXPECT_EQ (maxAbsDifference (input, output, 0), 0.0f);
        EXPECT_EQ (maxAbsDifference (input, output, 1), 0.0f);
        EXPECT_FALSE (h.processor.inputMeterFifo.pull (drained)) << "meters keep their last levels";
        EXPECT_FALSE (h.processor.outputMeterFifo.pull (drained));
        EXPECT_EQ (h.processor.getLatencySamples(), 0);
    }

    // A second case with a new harness: the bypass is set before prepare, so the very first sample
    // must already equal the input.
    ProcessorHarness h;
    h.setParameter (ParameterIds::mainBypass, 1.0f);
    h.setParameter (ParameterIds::mainOutput, -24.0f);
    h.prepare (rate, 512);
    const auto input = whiteNoise (4096, 0.5f);
    EXPECT_EQ (maxAbsDifference (input, h.process (input), 0), 0.0f) << "bypassed from the start: no fade";
}

TEST (ProcessorFrame, BypassSwitchesWithoutAClick)
{
    ProcessorHarness h;
    h.setParameter (ParameterIds::mainOutput, -24.0f);
    h.prepare (rate, 64);
    // 9600 samples hold exactly 88 cycles of 440 Hz, so playing the buffer twice in a row leaves
    // no seam that could count as a click.
    const auto input = stereoSine (9600, 0.5f);
    h.process (input);

    h.setParameter (ParameterIds::mainBypass, 1.0f);
    const auto fading = h.process (input);
    // Output moves from the quiet processed path to the full input over the fade, smoothly.
    float largestStep = 0.0f;
    for (int i = 1; i < fading.getNumSamples(); ++i)
        largestStep = std::max (largestStep, std::abs (fading.getSample (0, i) - fading.getSample (0, i - 1)));
    // The steepest step of a sine is its amplitude times 2 pi f / rate, here 0.5 * 0.0576 =
    // 0.0288. The 10 % margin leaves room for the slope of the fade, while a hard switch near a
    // peak would jump by about 0.47.
    const auto sineStep = 0.5f * (float) (juce::MathConstants<double>::twoPi * 440.0 / rate);
    EXPECT_LT (largestStep, sineStep * 1.1f);
    EXPECT_NEAR (rmsDb (fading, 0, 4800), rmsDb (input, 0, 4800), 0.01f) << "fully bypassed after the fade";
}

TEST (ProcessorFrame, OrderHandOverEchoesAnnouncedOrdersOnce)
{
    ProcessorHarness h;
    h.prepare (rate, 256);
    std::vector<int> pulled;
    // This pull also empties the queue, so the later checks see only echoes of orders submitted in
    // this test.
    ASSERT_TRUE (h.processor.returnedOrderFifo.pull (pulled));
    EXPECT_EQ (pulled, (std::vector<int> { 0, 1, 2, 3, 4 })) << "construction seeds the default order";

    h.processor.submitOrder ({ 3, 2, 1, 0, 4 }, false);
    h.settle();
    EXPECT_FALSE (h.processor.returnedOrderFifo.pull (pulled)) << "an unannounced order is not echoed";
    EXPECT_EQ (h.processor.appliedOrder, (std::vector<int> { 3, 2, 1, 0, 4 }));

    // Two orders wait at once. The second is the one announced, so both the applied order and the
    // echo must come from it.
    h.processor.submitOrder ({ 4, 3, 2, 1, 0 }, false);
    h.processor.submitOrder ({ 0, 5, 1, 2, 3, 4 }, true);
    h.settle();
    // A second round gives a repeated echo the chance to appear before the queue is checked for
    // exactly one entry.
    h.settle();
    ASSERT_TRUE (h.processor.returnedOrderFifo.pull (pulled));
    EXPECT_EQ (pulled, (std::vector<int> { 0, 5, 1, 2, 3, 4 })) << "the newest order is the one applied and echoed";
    EXPECT_FALSE (h.processor.returnedOrderFifo.pull (pulled)) << "exactly once";
    EXPECT_EQ (h.processor.processingList.size(), 6u);
}

TEST (ProcessorFrame, ExtraSlotOperations)
{
    ProcessorHarness h;
    h.prepare (rate, 256);
    // The default order has no empty place, so the extra slot, id 5, goes to the end.
    h.processor.addExtraProcessor();
    EXPECT_EQ (h.processor.dspOrder, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_TRUE (h.processor.hasExtraProcessor);
    EXPECT_TRUE (h.processor.orderDirty);
    h.settle();
    EXPECT_FALSE (h.processor.orderDirty) << "the audio thread answers the flag";

    h.processor.addExtraProcessor();
    EXPECT_FALSE (h.processor.orderDirty) << "adding again changes nothing";

    h.processor.removeExtraProcessor();
    EXPECT_EQ (h.processor.dspOrder, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_FALSE (h.processor.hasExtraProcessor);
    // Clears the flag raised by the removal; otherwise the last check could not tell an old flag
    // from a new one.
    h.settle();
    h.processor.removeExtraProcessor();
    EXPECT_FALSE (h.processor.orderDirty) << "removing when absent sets no flag";
}

TEST (ProcessorFrame, ProcessingListFollowsTheAppliedOrder)
{
    ProcessorHarness h;
    h.prepare (rate, 256);
    auto& p = h.processor;

    p.extraProcessorType = 9;
    // Holds an empty place, the extra slot with an unknown kind, a section, its repeat and an id
    // out of range. Places that run nothing keep an entry with a null processor, so list indices
    // still match order indices.
    p.submitOrder ({ 6, 5, 2, 2, 7 }, false);
    h.settle();
    ASSERT_EQ (p.processingList.size(), 5u);
    EXPECT_EQ (p.processingList[0].processor, nullptr);
    EXPECT_EQ (p.processingList[1].processor, nullptr) << "an unknown extra kind is skipped";
    EXPECT_TRUE (p.processingList[1].bypassed);
    EXPECT_EQ (p.processingList[2].processor, &p.distortionSlot);
    EXPECT_EQ (p.processingList[3].processor, nullptr) << "a section listed twice runs once";
    EXPECT_EQ (p.processingList[4].processor, nullptr);
    EXPECT_EQ (p.dspOrder, (std::vector<int> { 6, 5, 2, 6, 6 })) << "submitted orders are bounded";

    // Only the kind changes and no order is submitted, so the list has to follow the kind as well
    // as the order.
    p.extraProcessorType = 3;
    h.settle();
    EXPECT_EQ (p.processingList[1].processor, &p.extraTimeSlot) << "a new kind needs no order change";
}

// Order edits made while no audio runs overflow the hand-over queue; the chain still starts
// on the last order submitted.
TEST (ProcessorFrame, OrdersSubmittedWhileStoppedEndOnTheLastOne)
{
    ProcessorHarness h;
    auto& p = h.processor;
    for (int i = 0; i < 100; ++i)
        p.submitOrder ({ i % 5, 0, 0 }, false);
    // The earlier orders have three places and this one has two, so the list size alone already
    // tells whether the last one won.
    p.submitOrder ({ 4, 3 }, false);
    h.prepare (rate, 256);
    h.settle();
    ASSERT_EQ (p.processingList.size(), 2u);
    EXPECT_EQ (p.processingList[0].processor, &p.fxSlot);
    EXPECT_EQ (p.processingList[1].processor, &p.timeSlot);
}

TEST (ProcessorFrame, ProcessBlockNeverAllocates)
{
    ProcessorHarness h;
    h.prepare (rate, 512, 1, 2);
    auto input = whiteNoise (512, 0.3f);
    juce::MidiBuffer midi;
    juce::Random random (3);

    // Covers a full default, seven places, an empty order and one with repeats and too many
    // places. With a change every ten blocks, 200 blocks use each order at least three times.
    const std::vector<std::vector<int>> orders = { { 0, 1, 2, 3, 4 }, { 5, 6, 6, 6, 6, 6, 6 }, { 4, 3, 2, 1, 0, 5 },
                                                   {}, { 6, 6, 6, 6, 6, 6 }, { 0, 0, 0, 0, 0, 0, 5, 1 } };
    for (int block = 0; block < 200; ++block)
    {
        if (block % 10 == 0)
            h.processor.submitOrder (orders[(size_t) (block / 10) % orders.size()], block % 20 == 0);
        if (block % 7 == 0)
            h.processor.extraProcessorType = random.nextInt (6);
        for (auto* parameter : h.processor.getParameters())
            if (random.nextInt (8) == 0)
                parameter->setValueNotifyingHost (random.nextFloat());
        // Runs outside the counted scope, so work done here may allocate without failing the test.
        h.processor.serviceAsyncRequests();

        // Copying the buffer allocates, so it has to come before the scope opens.
        auto buffer = input;
        AllocationScope scope;
        if (block % 13 == 0)
            h.processor.processBlockBypassed (buffer, midi);
        else
            h.processor.processBlock (buffer, midi);
        // The first 20 blocks, which include the first two order changes, are left out of the
        // count.
        if (block >= 20)
        {
            ASSERT_EQ (scope.allocations(), 0) << "block " << block;
            ASSERT_EQ (scope.frees(), 0) << "block " << block;
        }
    }
}

TEST (ProcessorFrame, OversizedHostBlocksAreServedInPieces)
{
    ProcessorHarness h;
    h.setParameter (ParameterIds::mainOutput, -6.0f);
    h.processor.submitOrder (emptyChain(), false);
    h.prepare (rate, 256);
    const auto input = stereoSine (8192);
    auto buffer = input;
    juce::MidiBuffer midi;
    AllocationScope scope;
    // One call carries 8192 samples, 32 times the prepared block size, and still must not
    // allocate.
    h.processor.processBlock (buffer, midi);
    EXPECT_EQ (scope.allocations(), 0);
    EXPECT_NEAR (rmsDb (buffer, 0, settled) - rmsDb (input, 0, settled), -6.0f, 0.01f);
}

TEST (ProcessorFrame, SectionListsHoldEachParameterOnce)
{
    ProcessorHarness h;
    // Preparing again, also at another rate, must not append the same parameters a second time.
    // The set below drops equal pointers, so its size falls short of the list's if one is
    // repeated.
    for (int i = 0; i < 3; ++i)
        h.prepare (i == 1 ? 96000.0 : rate, 256);
    for (const auto& list : h.processor.sectionParameters)
    {
        std::set<juce::RangedAudioParameter*> unique (list.begin(), list.end());
        EXPECT_EQ (unique.size(), (size_t) list.size());
    }
}

TEST (ProcessorFrame, IdentityAndLayouts)
{
    ZELBasePluginAudioProcessor p;
    EXPECT_EQ (p.getName(), "ZEL Cantora");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Default");

    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set in, out;
        bool supported;
    };
    // Mono and stereo pass with matching channels, and mono may widen to stereo. Folding stereo
    // down to mono is refused, as are the surround layouts.
    const Case cases[] = {
        { "mono", Set::mono(), Set::mono(), true },
        { "stereo", Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), true },
        { "stereo in, mono out", Set::stereo(), Set::mono(), false },
        { "surround", Set::create5point1(), Set::create5point1(), false },
        { "stereo in, surround out", Set::stereo(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported);
    }
}

TEST (AllocationScope, SeesBufferAndOperatorNewAllocations)
{
    // The zero counts in other tests mean something only if the counter can see allocations, which
    // this shows.
    AllocationScope scope;
    juce::AudioBuffer<float> buffer (2, 4096);
    auto list = std::make_unique<std::vector<int>> (100);
    EXPECT_GE (scope.allocations(), 2) << "buffers come from the C allocator, lists from operator new";
}

TEST (ProcessorFrame, NonFiniteInputNeverEscapes)
{
    struct Case
    {
        const char* name;
        std::vector<int> order;
        float mixPercent;
    };
    const Case cases[] = {
        { "default chain, fully wet", SectionOrder::defaultOrder(), 100.0f },
        { "default chain, half wet", SectionOrder::defaultOrder(), 50.0f },
        { "no sections, fully wet", emptyChain(), 100.0f },
        { "no sections, dry only", emptyChain(), 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        h.setParameter (ParameterIds::mainMix, c.mixPercent);
        h.processor.submitOrder (c.order, false);
        h.prepare (rate, 256);
        auto input = stereoSine (4096);
        // With blocks of 256 the bad samples fall into blocks 3, 7 and 11, so good blocks run
        // between them and the handling is put to work three times.
        input.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
        input.setSample (1, 2000, std::numeric_limits<float>::infinity());
        input.setSample (0, 3000, -std::numeric_limits<float>::infinity());
        const auto output = h.process (input);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << channel << ":" << i;

        // Finite output could also be lasting silence. The left sine has an RMS near -15 dB, so
        // the limit of -20 dB shows that signal is flowing again.
        const auto after = h.process (stereoSine (4096));
        EXPECT_GT (rmsDb (after, 0, 2048), -20.0f) << "the next blocks carry the voice again";
    }
}

// Non-finite input that arrives while bypassed never waits in the bypass delay for the
// chain to come back.
TEST (ProcessorFrame, NonFiniteInputDuringBypassNeverEscapesLater)
{
    ProcessorHarness h;
    h.setParameter (ParameterIds::tunerBypass, 0.0f); // 4830 samples of latency
    h.prepare (rate, 256);
    h.settle();
    h.setParameter (ParameterIds::mainBypass, 1.0f);
    // 2048 samples outlast the 20 ms fade, so the bad samples below arrive under full bypass.
    h.process (stereoSine (2048));
    auto input = stereoSine (4096);
    input.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, 200, std::numeric_limits<float>::infinity());
    const auto bypassed = h.process (input);
    h.setParameter (ParameterIds::mainBypass, 0.0f);
    // Delayed by 4830 samples, the bad samples from positions 100 and 200 would come out at 834
    // and 934 of this stretch, while the bypass path is still fading out. 8192 samples are long
    // enough to reach them.
    const auto resumed = h.process (stereoSine (8192));
    for (const auto* output : { &bypassed, &resumed })
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output->getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output->getSample (channel, i))) << channel << ":" << i;
}
