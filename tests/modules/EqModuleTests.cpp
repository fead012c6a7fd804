/*
 * Runs the EQ module as a host would: parameters are set, sines are processed in blocks, and the
 * results are read from the parameters, the equaliser's own values, its analyser queue or the
 * output level. A table of styles supplies the expected frequencies and gains. To isolate one
 * stage, the measured level is compared with JUCE's filter designs for the stages around it.
 * Processing needs a prepared module, which the rig's constructor takes care of; the mono test
 * prepares its own after changing the bus layout.
 */
#include "modules/eq/EqModule.h"
#include "modules/eq/EqModuleSection.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/PresetManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// The EQ module's processor and its equaliser: the style and master macros, the style-band
// compensation, restore, bypass and the audio thread.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct EqModuleRig
{
    EqModuleRig() { module.prepareToPlay (rate, blockSize); }

    void set (const juce::String& id, float plain)
    {
        // Hosts pass values from 0 to 1, hence the conversion from plain units below. A failed
        // ASSERT leaves only this function, so the calling test carries on.
        auto* parameter = module.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // Reads the plain value, not the 0 to 1 one. The id must exist, since JUCE returns null for an
    // unknown one.
    float get (const juce::String& id) const { return module.parameters.getRawParameterValue (id)->load(); }

    EQ& eq() { return dynamic_cast<EqModuleSection&> (*module.section).eq; }

    // The output level of a steady sine at that frequency, relative to its input, in dB.
    float gainAt (double frequencyHz)
    {
        // Processes half a second, 24000 samples, in place: 46 full blocks and one of 448. The
        // input level must therefore be taken before the loop. Both levels use the second half, so
        // the filters' start-up and any smoothing stay out of the result.
        auto buffer = TestSignals::sine (frequencyHz, rate, (int) rate / 2, 0.25f, 2);
        const auto inputDb = TestSignals::rmsDb (buffer, 0, buffer.getNumSamples() / 2);
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, start,
                                            juce::jmin (blockSize, buffer.getNumSamples() - start));
            module.processBlock (piece, midi);
        }
        return TestSignals::rmsDb (buffer, 0, buffer.getNumSamples() / 2) - inputDb;
    }

    AudioPluginAudioProcessor module { EqModule::product() };
};

const auto& ids = mainEqIds;

// A row's index is the value of the style parameter. The low cut has no gain, so gain i belongs to
// frequency i + 1.
struct StyleRow
{
    const char* name;
    std::array<float, 5> frequencies;  // low cut, low peak, low-mid, mid-high, high shelf
    std::array<float, 4> fullAmountDb; // gains at MASTER 100: low peak, low-mid, mid-high, high shelf
};

const StyleRow styleRows[] = {
    { "Classic", { 80.0f, 210.0f, 1000.0f, 4000.0f, 11000.0f }, { 2.0f, -4.0f, 3.0f, 10.0f } },
    { "Pop", { 60.0f, 150.0f, 495.0f, 2000.0f, 11000.0f }, { 2.0f, -2.0f, 4.0f, 10.0f } },
    { "Modern", { 90.0f, 200.0f, 6000.0f, 14000.0f, 11000.0f }, { -2.0f, 2.0f, 4.0f, 10.0f } },
    { "Vintage", { 140.0f, 180.0f, 1500.0f, 4300.0f, 8000.0f }, { -1.0f, 0.0f, 5.0f, 4.0f } },
};

// Follows the order of StyleRow's frequencies, because the tests walk both arrays with one index.
const std::array<const juce::String*, 5> frequencyIds { &ids.lowCutFreq, &ids.lowPeakFreq, &ids.lowMidFreq,
                                                        &ids.midHighFreq, &ids.highShelfFreq };
const std::array<const juce::String*, 4> gainIds { &ids.lowPeakGain, &ids.lowMidGain, &ids.midHighGain,
                                                   &ids.highShelfGain };

// Magnitudes of the framework's own designs, the reference for the stages around the one measured.
double peakDb (double centreHz, double q, double gainDb, double atHz)
{
    // The design takes a linear gain, so 12 dB goes in as about 3.98. A gain of 0 dB makes the
    // filter flat and adds nothing.
    const auto c = juce::dsp::IIR::Coefficients<double>::makePeakFilter (rate, centreHz, q,
                                                                         juce::Decibels::decibelsToGain (gainDb));
    return juce::Decibels::gainToDecibels (c->getMagnitudeForFrequency (atHz, rate));
}

double highPassDb (double cutoffHz, double atHz)
{
    // Without a Q argument JUCE designs a Butterworth filter, which is 3 dB down at the cutoff.
    const auto c = juce::dsp::IIR::Coefficients<double>::makeHighPass (rate, cutoffHz);
    return juce::Decibels::gainToDecibels (c->getMagnitudeForFrequency (atHz, rate));
}

// Saves the source's state and moves the style's entry to the front or the end, so a restore meets
// it before or after the bands. The removed child stays alive because a ValueTree is a counted
// reference; index -1 appends.
juce::MemoryBlock stateWithStoredOrder (AudioPluginAudioProcessor& source, bool styleFirst)
{
    juce::MemoryBlock block;
    source.getStateInformation (block);
    auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    auto style = tree.getChildWithProperty ("id", ids.style);
    tree.removeChild (style, nullptr);
    tree.addChild (style, styleFirst ? 0 : -1, nullptr);
    juce::MemoryBlock reordered;
    juce::MemoryOutputStream stream (reordered, false);
    tree.writeToStream (stream);
    return reordered;
}
} // namespace

TEST (EqModule, StyleWritesItsFrequenciesInEitherView)
{
    for (const auto simpleView : { true, false })
    {
        SCOPED_TRACE (simpleView ? "simple view" : "advanced view");
        EqModuleRig rig;
        rig.module.uiState = simpleView;
        // From the last style round to the first, so every row is a change.
        for (const auto index : { 3, 2, 1, 0 })
        {
            const auto& row = styleRows[index];
            SCOPED_TRACE (row.name);
            rig.set (ids.style, (float) index);
            // No block is processed after the style is set, so the frequencies must be written by
            // the time set() returns.
            for (size_t i = 0; i < frequencyIds.size(); ++i)
                EXPECT_NEAR (rig.get (*frequencyIds[i]), row.frequencies[i], 0.01f) << *frequencyIds[i];
            EXPECT_EQ (rig.eq().style.load(), index);
            EXPECT_NEAR (rig.eq().lowPeak.frequency.load(), row.frequencies[1], 0.01f);
            EXPECT_NEAR (rig.eq().midHigh.frequency.load(), row.frequencies[3], 0.01f);
        }
    }
}

TEST (EqModule, MasterSetsTheStylesGainsOnlyInTheSimpleView)
{
    struct Amount
    {
        float master, scale;
    };
    for (const auto& row : styleRows)
    {
        SCOPED_TRACE (row.name);
        EqModuleRig rig;
        rig.set (ids.style, (float) (&row - styleRows));
        // The gains scale linearly with MASTER: Classic's low-mid of -4 dB becomes -2 dB at 50 and
        // 0 dB at 0.
        for (const auto& amount : { Amount { 100.0f, 1.0f }, Amount { 50.0f, 0.5f }, Amount { 0.0f, 0.0f } })
        {
            rig.set (ids.master, amount.master);
            for (size_t i = 0; i < gainIds.size(); ++i)
                EXPECT_NEAR (rig.get (*gainIds[i]), row.fullAmountDb[i] * amount.scale, 0.011f) << *gainIds[i];
        }

        // Shown the advanced view: neither MASTER nor a style writes a gain.
        rig.set (ids.master, 100.0f);
        rig.module.uiState = false;
        // 7 dB matches no style's low-mid gain, so a rewrite by the MASTER or style change that
        // follows would show. The other gains checked must keep the old row's full amounts.
        rig.set (ids.lowMidGain, 7.0f);
        rig.set (ids.master, 20.0f);
        rig.set (ids.style, (float) (((&row - styleRows) + 1) % 4));
        EXPECT_NEAR (rig.get (ids.lowPeakGain), row.fullAmountDb[0], 0.011f);
        EXPECT_NEAR (rig.get (ids.lowMidGain), 7.0f, 0.011f);
        EXPECT_NEAR (rig.get (ids.highShelfGain), row.fullAmountDb[3], 0.011f);

        // Back in the simple view, the next MASTER change rewrites them from the new style.
        rig.module.uiState = true;
        // MASTER stood at 20, so this is a real change. The expected gains come from the style
        // chosen while the advanced view was shown.
        rig.set (ids.master, 100.0f);
        const auto& next = styleRows[((&row - styleRows) + 1) % 4];
        for (size_t i = 0; i < gainIds.size(); ++i)
            EXPECT_NEAR (rig.get (*gainIds[i]), next.fullAmountDb[i], 0.011f) << *gainIds[i];
    }
}

TEST (EqModule, StyleBandsCompensateBoostsWithinTheirClamps)
{
    struct Case
    {
        const char* name;
        int style;
        const juce::String& band;
        float bandGainDb;
        double atHz;
        double expectedCompensationDb;
    };
    // In Pop a low boost is countered by 0.75 of its gain: 24 gives -18 and 12 gives -9, while a
    // cut gives 0. In Vintage a high boost is countered by 10/24 of it: 5 gives about -2.08 and 24
    // gives -10.
    const Case cases[] = {
        { "Pop, low +24", 1, ids.lowPeakGain, 24.0f, 120.0, -18.0 },
        { "Pop, low -6", 1, ids.lowPeakGain, -6.0f, 120.0, 0.0 },
        { "Pop, low +12", 1, ids.lowPeakGain, 12.0f, 120.0, -9.0 },
        { "Vintage, high +5", 3, ids.midHighGain, 5.0f, 5000.0, -5.0 * 10.0 / 24.0 },
        { "Vintage, high +24", 3, ids.midHighGain, 24.0f, 5000.0, -10.0 },
        { "Classic, low +24: none", 0, ids.lowPeakGain, 24.0f, 120.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EqModuleRig rig;
        rig.set (ids.style, (float) c.style);
        // A new rig already has Classic, so setting it changes nothing. Going through Pop and back
        // shows that Pop's compensation is taken away again.
        if (c.style == 0)
        {
            rig.set (ids.style, 1.0f);
            rig.set (ids.style, 0.0f);
        }
        rig.set (c.band, c.bandGainDb);

        // Everything but the compensation, from the framework's designs of the style's stages.
        const auto& row = styleRows[c.style];
        const std::array<double, 4> qs = c.style == 0   ? std::array<double, 4> { 0.3, 0.56, 0.42, 0.0 }
                                         : c.style == 1 ? std::array<double, 4> { 0.3, 0.6, 0.3, 0.0 }
                                                        : std::array<double, 4> { 0.2, 0.6, 0.3, 0.0 };
        // Compares addresses to see which band the case moves, so the case must hold a reference
        // to the id and not a copy.
        const auto lowGain = &c.band == &ids.lowPeakGain ? (double) c.bandGainDb : 0.0;
        const auto highGain = &c.band == &ids.midHighGain ? (double) c.bandGainDb : 0.0;
        // Stages in series multiply, so their decibels add up. Taking this sum from the measured
        // gain leaves the compensation. The low-mid and high shelf have no term, as the case
        // leaves their gains alone.
        const auto rest = highPassDb (row.frequencies[0], c.atHz) + peakDb (row.frequencies[1], qs[0], lowGain, c.atHz)
                          + peakDb (row.frequencies[3], qs[2], highGain, c.atHz);

        EXPECT_NEAR (rig.gainAt (c.atHz) - rest, c.expectedCompensationDb, 0.15);
    }
}

TEST (EqModule, RestoredCustomFrequenciesSurviveTheStyleInEitherStoredOrder)
{
    for (const auto styleFirst : { true, false })
    {
        SCOPED_TRACE (styleFirst ? "style stored first" : "style stored last");
        EqModuleRig source;
        // The style comes first because choosing it writes the band frequencies and would
        // overwrite the custom ones set below. The same would happen on restore if the style were
        // applied last: 333 would turn into Pop's 150.
        source.set (ids.style, 1.0f); // Pop
        source.set (ids.master, 100.0f);
        source.set (ids.lowPeakFreq, 333.0f);
        source.set (ids.midHighFreq, 2500.0f);
        source.set (ids.lowMidGain, 5.5f);
        source.set (ids.lowCutFreq, 99.0f);
        const auto state = stateWithStoredOrder (source.module, styleFirst);

        EqModuleRig target; // Classic, every band at its default
        target.module.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ ((int) target.get (ids.style), 1);
        // The list mixes customised values with ones left as the style and MASTER wrote them, such
        // as Pop's low-mid frequency of 495.
        for (const auto* id : { &ids.lowPeakFreq, &ids.midHighFreq, &ids.lowMidGain, &ids.lowCutFreq, &ids.lowMidFreq,
                                &ids.highShelfGain, &ids.master })
            EXPECT_NEAR (target.get (*id), source.get (*id), 0.01f) << *id;

        // The EQ sounds as the restored values say: Pop's low-mid gain and compensation, the custom band.
        EXPECT_EQ (target.eq().style.load(), 1);
        EXPECT_NEAR (target.eq().lowPeak.frequency.load(), 333.0f, 0.01f);
        EXPECT_NEAR (target.eq().lowMid.gain.load(), 5.5f, 0.01f);
        EXPECT_NEAR (target.gainAt (2500.0), source.gainAt (2500.0), 0.01f);
    }
}

TEST (EqModule, PresetLoadKeepsTheStoredBands)
{
    EqModuleRig rig;
    auto& presets = *rig.module.presetManager;
    // Deletes the preset folder with all its contents, so a preset left by an earlier run that
    // stopped before the clean-up at the end cannot be loaded.
    presets.getPresetFolder().deleteRecursively();
    rig.set (ids.style, 3.0f); // Vintage
    rig.set (ids.lowMidFreq, 777.0f);
    presets.savePreset ("Custom Vintage");

    // Moves to Classic, which writes 1000 to the low-mid frequency. The load must then bring back
    // 777, not Vintage's own 1500.
    rig.set (ids.style, 0.0f);
    ASSERT_TRUE (presets.loadPreset ("Custom Vintage"));
    EXPECT_EQ ((int) rig.get (ids.style), 3);
    EXPECT_NEAR (rig.get (ids.lowMidFreq), 777.0f, 0.01f);
    EXPECT_NEAR (rig.get (ids.highShelfFreq), 8000.0f, 0.01f);
    EXPECT_NEAR (rig.eq().lowMid.frequency.load(), 777.0f, 0.01f);
    presets.getPresetFolder().deleteRecursively();
}

TEST (EqModule, BypassPassesTheInputAndFeedsTheAnalyserSilence)
{
    EqModuleRig rig;
    rig.set (ids.master, 100.0f);
    rig.set (ids.bypass, 1.0f);
    juce::MidiBuffer midi;
    // Past the switch's fade.
    for (int i = 0; i < 8; ++i)
    {
        auto warm = TestSignals::sine (300.0, rate, blockSize);
        rig.module.processBlock (warm, midi);
    }
    auto& feed = rig.eq().firstChannelFifo;
    juce::AudioBuffer<float> queued;
    // Empties the queue of blocks from the fade, so that what is read later comes from the four
    // fully bypassed blocks.
    while (feed.getAudioBuffer (queued))
        ;

    for (int i = 0; i < 4; ++i)
    {
        auto buffer = TestSignals::sine (300.0, rate, blockSize);
        const auto input = buffer;
        rig.module.processBlock (buffer, midi);
        EXPECT_TRUE (TestSignals::bitIdentical (buffer, input));
    }
    auto blocks = 0;
    while (feed.getAudioBuffer (queued))
    {
        ++blocks;
        EXPECT_EQ (queued.getMagnitude (0, 0, queued.getNumSamples()), 0.0f);
    }
    // Guards against an empty queue, for which the loop above would check nothing and pass.
    EXPECT_GE (blocks, 3);

    // Running again, the analyser hears the EQ's output.
    rig.set (ids.bypass, 0.0f);
    for (int i = 0; i < 8; ++i)
    {
        auto buffer = TestSignals::sine (300.0, rate, blockSize);
        rig.module.processBlock (buffer, midi);
    }
    // Takes the loudest of the queued blocks, so early ones that are still fading in may be quiet.
    auto loudest = 0.0f;
    while (feed.getAudioBuffer (queued))
        loudest = juce::jmax (loudest, queued.getMagnitude (0, 0, queued.getNumSamples()));
    EXPECT_GT (loudest, 0.3f);
}

TEST (EqModule, MacrosAutomatedBesideProcessingDoNotAllocate)
{
    EqModuleRig rig;
    auto buffer = TestSignals::sine (440.0, rate, blockSize);
    juce::MidiBuffer midi;
    // A first block and a first change of both macros run before the scope opens, so one-time
    // allocations are not counted.
    rig.module.processBlock (buffer, midi);
    rig.set (ids.style, 1.0f);
    rig.set (ids.master, 10.0f);

    AllocationScope scope;
    for (int i = 0; i < 40; ++i)
    {
        // As a host automates from its audio thread: a change, then the block.
        rig.set (ids.style, (float) (i % 4));
        rig.set (ids.master, (float) (i * 2.5));
        rig.module.processBlock (buffer, midi);
    }
    EXPECT_EQ (scope.allocations(), 0);
    // The last pass has i = 39, and 39 x 2.5 = 97.5, so the changes did arrive.
    EXPECT_NEAR (rig.get (ids.master), 97.5f, 0.01f);
}

TEST (EqModule, MonoTrackIsEqualisedAndFeedsTheAnalyserItsChannel)
{
    AudioPluginAudioProcessor module { EqModule::product() };
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (module.setBusesLayout (mono));
    module.prepareToPlay (rate, blockSize);
    auto* gain = module.parameters.getParameter (ids.lowMidGain);
    // Classic puts the low-mid band at 1000 Hz, the frequency of the sine below, so the output
    // should drop by the band's full 12 dB.
    gain->setValueNotifyingHost (gain->convertTo0to1 (-12.0f));

    auto buffer = TestSignals::sine (1000.0, rate, (int) rate / 4, 0.5f, 1);
    const auto inputDb = TestSignals::rmsDb (buffer, 0);
    juce::MidiBuffer midi;
    auto& feed = dynamic_cast<EqModuleSection&> (*module.section).eq.firstChannelFifo;
    juce::AudioBuffer<float> queued;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 1, start,
                                        juce::jmin (blockSize, buffer.getNumSamples() - start));
        module.processBlock (piece, midi);
        // Draining after each block keeps the queue from filling up. The test relies on queued
        // still holding the newest block when the loop ends.
        while (feed.getAudioBuffer (queued))
            ;
    }
    const auto tail = buffer.getNumSamples() / 2;
    EXPECT_NEAR (TestSignals::rmsDb (buffer, 0, tail) - inputDb, -12.0f, 0.1f);
    // The newest queued block is the output itself.
    const auto last = buffer.getNumSamples() - 2 * blockSize;
    // Levels are compared, not samples. The window starts at 12000 - 1024 = 10976 and need not
    // line up with the queued block, since a steady sine has nearly the same RMS in both.
    EXPECT_NEAR (TestSignals::rmsDb (queued, 0), TestSignals::rmsDb (buffer, 0, last, blockSize), 0.1f);
}
