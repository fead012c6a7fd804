/*
 * Runs test signals through the FX module's processor and measures what comes out: tone levels,
 * echo times, latency and heap use. Parameters are set by ID, the processor is prepared, and audio
 * then passes through processBlock in blocks no longer than the prepared size. Where sound would
 * be an indirect measure, the tests read the effect's own settings through the module's section. A
 * model change takes effect while blocks run, so tests of the latency process some silence and
 * service the control guard before they read it.
 */
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/fx/FxModule.h"
#include "modules/fx/FxModuleSection.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

// The FX module's processor and its binding: each parameter of the module's state reaches
// the effect as the main plug-in's binding applies it, measured in the processed signal.
namespace
{
constexpr double rate = 48000.0;
// Both the size given to prepareToPlay and the longest piece that run hands over.
constexpr int blockSize = 512;

struct FxRig
{
    // The section is cast to a reference, so a product with another kind of section throws
    // std::bad_cast instead of leaving a null pointer.
    FxRig() : processor (FxModule::product()), section (dynamic_cast<FxModuleSection&> (*processor.section)) {}

    // Takes the value in the parameter's own units and normalises it, because
    // setValueNotifyingHost expects 0 to 1. Listeners are notified, which is how the change
    // reaches the section.
    void set (const juce::String& id, float plain)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // Works on its own copy, so callers can compare the result with their input. State stays in
    // the processor from one call to the next.
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            // The last piece may be shorter: 24000 samples make 46 blocks of 512 and one of 448.
            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            // Refers to the samples of buffer without copying them, so the processed audio lands
            // in the buffer that is returned.
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            processor.processBlock (piece, midi);
        }
        return buffer;
    }

    // Must be declared before section, since members are built in this order and section refers to
    // an object held by the processor.
    AudioPluginAudioProcessor processor;
    FxModuleSection& section;
};

// A new buffer's samples are not cleared.
juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    return buffer;
}

// Amplitude in dB of one frequency over the second half of channel 0 (Hann-windowed).
double toneDb (const juce::AudioBuffer<float>& buffer, double hz)
{
    // The first half is left out to give filters time to settle after a change.
    const auto start = buffer.getNumSamples() / 2;
    const auto length = buffer.getNumSamples() - start;
    std::complex<double> sum;
    double weights = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
        const auto phase = juce::MathConstants<double>::twoPi * hz * (start + i) / rate;
        // Turning the signal back by the tone's phase makes that frequency add up while others
        // largely cancel; the window reduces leakage from them.
        sum += w * (double) buffer.getSample (0, start + i) * std::polar (1.0, -phase);
        weights += w;
    }
    // A sine of amplitude A sums to A / 2 times the weights, hence the factor 2: amplitude 0.25
    // gives about -12 dB. Silence reads as -200.
    return juce::Decibels::gainToDecibels (2.0 * std::abs (sum) / weights, -200.0);
}

// The tone's level through the module relative to its level going in.
double responseDb (FxRig& m, double hz)
{
    // The sine's own level cancels out in the subtraction, which leaves the gain of the module.
    const auto input = TestSignals::sine (hz, rate, 24000, 0.25f, 2);
    return toneDb (m.run (input), hz) - toneDb (input, hz);
}

// Samples from an impulse to the first echo of it at least a tenth of its height.
int firstEcho (const juce::AudioBuffer<float>& output, int impulseAt, int window)
{
    // Starts 8 samples on, to step over the dry impulse itself. The threshold is absolute, so it
    // is a tenth only for an impulse of height 1, and output must hold at least impulseAt + window
    // samples.
    for (int i = 8; i < window; ++i)
        if (std::abs (output.getSample (0, impulseAt + i)) > 0.1f)
            return i;
    // No echo found. The caller's smallest expected distance is 720 samples, so -1 fails its
    // check.
    return -1;
}
} // namespace

TEST (FxModuleBinding, PhoneBandOpenAtLevelZeroAndNarrowedAroundTheCentreAtFull)
{
    FxRig m;
    m.set ("paramFXChoices", 1.0f);
    m.processor.prepareToPlay (rate, blockSize);

    struct Case
    {
        float centreHz;
    };
    // One rig serves the three centres, so each pass after the first starts with the level still
    // at 100 and has to bring it back to 0.
    for (const auto c : { Case { 2000.0f }, Case { 1400.0f }, Case { 3000.0f } })
    {
        SCOPED_TRACE (c.centreHz);
        // The edges lie 1.25 octaves either side of the centre, a factor of about 2.38: for 2000
        // Hz that is roughly 841 and 4757 Hz.
        const auto low = c.centreHz / std::pow (2.0, 1.25), high = c.centreHz * std::pow (2.0, 1.25);
        // The centre moves while the level is 0: the band stays open.
        m.set ("paramPhoneLevel", 0.0f);
        m.set ("Phone Center Frequency", c.centreHz);
        // Measured with the band open, so the later differences show only what raising the level
        // does.
        const auto openLow = responseDb (m, low), openHigh = responseDb (m, high);
        const auto openFarLow = responseDb (m, 60.0), openCentre = responseDb (m, c.centreHz);
        EXPECT_NEAR (openFarLow, openCentre, 1.0);
        EXPECT_NEAR (openLow, openCentre, 1.0);

        m.set ("paramPhoneLevel", 100.0f);
        // -3.01 dB is half the power, the usual definition of a band's edge.
        EXPECT_NEAR (responseDb (m, low) - openLow, -3.01, 0.5);
        EXPECT_NEAR (responseDb (m, high) - openHigh, -3.01, 0.5);
        EXPECT_NEAR (responseDb (m, c.centreHz) - openCentre, 0.0, 0.5);
        EXPECT_LT (responseDb (m, 60.0) - openFarLow, -20.0);
    }
}

TEST (FxModuleBinding, ChorusDelayRunsFromFifteenToFortyMilliseconds)
{
    struct Case
    {
        float delay;
        // Grows evenly with the setting, 15 + 25 * delay / 100, so 50 gives 27.5.
        double milliseconds;
    };
    for (const auto c : { Case { 0.0f, 15.0 }, Case { 50.0f, 27.5 }, Case { 100.0f, 40.0 } })
    {
        SCOPED_TRACE (c.delay);
        FxRig m;
        m.set ("paramFXChoices", 2.0f);
        m.set ("paramChorusLevel", 100.0f);
        m.set ("Chorus Rate", 0.0f);
        m.set ("Chorus Delay", c.delay);
        m.processor.prepareToPlay (rate, blockSize);
        // Lets the chorus settle on its settings before the impulse arrives.
        m.run (silence (9600));

        juce::AudioBuffer<float> impulse (2, 9600);
        impulse.clear();
        // Placed at 100 on both sides, with enough room after it for the longest delay, 1920
        // samples.
        impulse.setSample (0, 100, 1.0f);
        impulse.setSample (1, 100, 1.0f);
        const auto output = m.run (impulse);
        // The first echo after the dry impulse; the chorus's feedback repeats it later.
        EXPECT_NEAR (firstEcho (output, 100, 4000), c.milliseconds * rate / 1000.0, 1.0);

    }
}

// Choice 0 is -8 semitones, 1 is -7 and 5 is 9. A value of 7 lies past the end and gives 9 too.
TEST (FxModuleBinding, IntervalChoicesReachTheVoicesClampedToTheTable)
{
    struct Case
    {
        const char* id;
        int voice;
        float value;
        float semitones;
    };
    const Case cases[] = {
        { "paramFirstPitchInterval", 0, 5.0f, 9.0f }, { "paramFirstPitchInterval", 0, 7.0f, 9.0f },
        { "paramFirstPitchInterval", 0, 0.0f, -8.0f }, { "paramSecondPitchInterval", 1, 5.0f, 9.0f },
        { "paramSecondPitchInterval", 1, 7.0f, 9.0f }, { "paramSecondPitchInterval", 1, 1.0f, -7.0f },
    };
    FxRig m;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        // The dispatcher as the processor's listener hears it, values beyond the choice included.
        m.processor.parameterChanged (c.id, c.value);
        EXPECT_EQ (m.section.fx.harmonizer.voices[(size_t) c.voice].settings->getPitchShift(), c.semitones);
    }
    // Through the parameter state: index 5 of the choice.
    m.set ("paramFirstPitchInterval", 2.0f);
    // Coming from 2, this is a real change and is notified. The direct calls above did not touch
    // the stored parameter, and the last one for voice 0 left it at -8, so 9 can only come from
    // here.
    m.set ("paramFirstPitchInterval", 5.0f);
    EXPECT_EQ (m.section.fx.harmonizer.voices[0].settings->getPitchShift(), 9.0f);
}

TEST (FxModuleBinding, KeyAndScaleRecomputeBothVoicesMasks)
{
    struct Case
    {
        const char* name;
        float key, scale;
        const char* allowed; // twelve flags from C
    };
    // The key counts semitones up from C. D major, key 2, allows D, E, F sharp, G, A, B and C
    // sharp, which sets flags 2, 4, 6, 7, 9, 11 and 1.
    const Case cases[] = {
        { "C major", 0.0f, 0.0f, "101011010101" },
        { "D major", 2.0f, 0.0f, "011010110101" },
        { "D minor", 2.0f, 1.0f, "101011010110" },
        { "A harmonic minor", 9.0f, 2.0f, "101011001101" },
    };
    FxRig m;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        m.set ("paramKey", c.key);
        m.set ("paramScale", c.scale);
        for (const auto& voice : m.section.fx.harmonizer.voices)
        {
            const ZELaudio::AutoTuner::Settings& tuner = *voice.settings;
            std::string flags;
            // Note 60 is a C, so these twelve notes give the flags in the order of the expected
            // text.
            for (int note = 60; note < 72; ++note)
                flags += tuner.getNoteState (note) == ZELaudio::NoteState::allowed ? '1' : '0';
            EXPECT_EQ (flags, c.allowed);
        }
    }
}

// A value the section never heard of (the processor was not listening when it changed) is
// applied by the push of the next prepare: without it both outputs would be the same.
TEST (FxModuleBinding, ThePrepareAppliesDoublerVoicesWithoutANotification)
{
    const auto input = TestSignals::voiceLikeSteady (220.0, rate, 48000, 0.4f, 2);
    // A new processor for each call, so no audio or setting carries over between the outputs
    // compared.
    const auto outputWith = [&] (float voices)
    {
        FxRig m;
        m.set ("paramDoubleLevel", 80.0f);
        m.set ("Doubler Stereo Width", 60.0f);
        // With the listener gone, the next set changes the stored value but tells the processor
        // nothing.
        m.processor.parameters.removeParameterListener ("Doubler Voices", &m.processor);
        m.set ("Doubler Voices", voices);
        m.processor.prepareToPlay (rate, blockSize);
        // The same seed each time makes the modulation repeat, so outputs can differ only through
        // the number of voices.
        m.section.fx.doubler.seedModulators (7);
        return m.run (input);
    };
    // Shows that equal settings give equal output, without which the difference below would prove
    // nothing.
    EXPECT_TRUE (TestSignals::bitIdentical (outputWith (0.0f), outputWith (0.0f)));
    EXPECT_GT (TestSignals::maxAbsDifference (outputWith (100.0f), outputWith (0.0f), 0), 1e-2f);
}

// In process, the voice comes out of the module the reported latency later.
TEST (FxModuleProcessor, TheVoiceArrivesAfterTheReportedLatency)
{
    // One model without latency and the two that report some.
    for (const auto model : { 0.0f, 3.0f, 4.0f })
    {
        SCOPED_TRACE (model);
        FxRig m;
        m.processor.prepareToPlay (rate, blockSize);
        m.set ("paramFXChoices", model);
        m.run (silence (4 * blockSize));
        // No message loop runs in this test, so the guard is serviced by hand before the latency
        // is read.
        m.processor.controlGuard.serviceNow();
        const auto latency = m.processor.getLatencySamples();
        // The length includes the latency, so the delayed impulse still falls inside the buffer.
        const auto output = m.run (TestSignals::impulse (latency + 4096, 100, 1.0f, 2));
        const auto first = TestSignals::firstSampleAbove (output, 0, 0.5f);
        ASSERT_TRUE (first.has_value());
        EXPECT_EQ (*first, 100 + latency);
    }
}

TEST (FxModuleProcessor, MonoInStereoOutFeedsTheEffectTheVoiceOnBothSides)
{
    FxRig m;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout is set before prepareToPlay; if it is refused, the rest of the test would not be
    // about mono input.
    ASSERT_TRUE (m.processor.setBusesLayout (layout));
    // The phaser runs one unit per side: the right side gets the voice only through the copy.
    m.set ("paramFXChoices", 5.0f);
    m.set ("paramPhaserLevel", 100.0f);
    m.processor.prepareToPlay (rate, blockSize);

    // A mono bus hands over one channel; the buffer's second one holds nothing of the voice.
    auto input = TestSignals::voiceLikeSteady (220.0, rate, 24000, 0.4f, 2);
    // With the right channel emptied, anything heard there must have come from the left.
    input.clear (1, 0, input.getNumSamples());
    const auto output = m.run (input);
    EXPECT_GT (TestSignals::rmsDb (output, 1), -30.0f);

    FxRig stereo;
    stereo.set ("paramFXChoices", 5.0f);
    stereo.set ("paramPhaserLevel", 100.0f);
    stereo.processor.prepareToPlay (rate, blockSize);
    auto both = input;
    both.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
    // A stereo run given the same voice on both sides has to match to the bit, so the copy must
    // happen ahead of the effect and change nothing.
    EXPECT_TRUE (TestSignals::bitIdentical (output, stereo.run (both)));
}

TEST (FxModuleProcessor, LatencyOfTheRunningModel)
{
    struct Case
    {
        const char* name;
        float model;
        bool bypassed;
        // Which model's latency is expected; with both false it is 0, as in the bypassed rows.
        bool amplifier, harmony;
    };
    const Case cases[] = {
        { "Doubler", 0.0f, false, false, false },  { "Amplifier", 3.0f, false, true, false },
        { "Amplifier bypassed", 3.0f, true, false, false }, { "Harmony", 4.0f, false, false, true },
        { "Harmony bypassed", 4.0f, true, false, false },  { "Phaser", 5.0f, false, false, false },
    };
    FxRig m;
    m.processor.prepareToPlay (rate, blockSize);
    const auto& fx = m.section.fx;
    // The two latencies must be above 0 and differ, or a wrong model's value could pass unnoticed.
    ASSERT_GT (fx.amplifier.getLatencySamples(), 0);
    ASSERT_GT (fx.harmonizer.getLatencySamples(), fx.amplifier.getLatencySamples());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        m.set ("paramFXChoices", c.model);
        m.set ("fxBypassParam", c.bypassed ? 1.0f : 0.0f);
        // A block has to run with the new settings before the latency is brought up to date.
        m.run (silence (blockSize));
        m.processor.controlGuard.serviceNow();
        const auto expected = c.amplifier ? fx.amplifier.getLatencySamples()
                                          : (c.harmony ? fx.harmonizer.getLatencySamples() : 0);
        EXPECT_EQ (m.processor.getLatencySamples(), expected);
    }
}

TEST (FxModuleProcessor, ProcessBlockNeverAllocatesWhileModelsSwitch)
{
    FxRig m;
    // Raised levels give each model real work to do while allocations are counted.
    for (const auto& [id, value] : { std::pair<const char*, float> { "paramPitchLevel", 80.0f },
                                     { "paramDoubleLevel", 50.0f },
                                     { "paramAmplevel", 60.0f },
                                     { "paramChorusLevel", 50.0f },
                                     { "paramPhoneLevel", 70.0f },
                                     { "paramPhaserLevel", 50.0f } })
        m.set (id, value);
    m.processor.prepareToPlay (rate, blockSize);
    const auto input = TestSignals::voiceLikeSteady (220.0, rate, blockSize, 0.4f, 2);
    juce::MidiBuffer midi;
    // Each model runs once uncounted, so the count covers switching between models that have
    // already run.
    for (int model = 0; model < 6; ++model)
    {
        m.set ("paramFXChoices", (float) model);
        auto buffer = input;
        m.processor.processBlock (buffer, midi);
    }

    long allocations = 0, frees = 0;
    for (int i = 0; i < 48; ++i)
    {
        // Steps through 0, 5, 4, 3, 2, 1 and round again, so every pass of the loop changes the
        // model and each one comes up eight times.
        m.set ("paramFXChoices", (float) ((i * 5) % 6));
        m.set ("fxBypassParam", i % 11 == 0 ? 1.0f : 0.0f);
        auto buffer = input;
        // Opened after the parameter changes and the buffer copy, since the copy allocates and
        // only the processing call is to be counted.
        AllocationScope scope;
        // Host bypass is mixed in at steps 3, 10, 17 and so on, out of step with the module's own
        // bypass at every eleventh.
        if (i % 7 == 3)
            m.processor.processBlockBypassed (buffer, midi);
        else
            m.processor.processBlock (buffer, midi);
        allocations += scope.allocations();
        frees += scope.frees();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}

TEST (FxModuleProcessor, HarmonyDryLevelFlagStartsOffInEveryInstanceAndIsNotSaved)
{
    FxRig m;
    EXPECT_FALSE (m.section.harmonyShowsDryLevel.load());
    // Turned on before saving, so a flag that did get into the state would show up in the fresh
    // instance.
    m.section.harmonyShowsDryLevel = true;
    juce::MemoryBlock state;
    m.processor.getStateInformation (state);
    FxRig fresh;
    fresh.processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (fresh.section.harmonyShowsDryLevel.load());
    // The saved state is a binary ValueTree. Reading it directly shows that the flag was not
    // stored at all, where the check above only shows that it was not restored.
    const auto tree = juce::ValueTree::readFromData (state.getData(), state.getSize());
    EXPECT_EQ (tree.getNumProperties(), 4); // presetName, the view flag, theme, size
    EXPECT_TRUE (tree.hasProperty ("distUIState"));
}
