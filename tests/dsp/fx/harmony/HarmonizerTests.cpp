/*
 * Drives a harmonizer with synthetic tones, clicks and silence and checks what comes out against
 * the delayed dry voice, a measured pitch or a level. Most tests build their instance with make,
 * which applies the settings before prepare, then feed a whole buffer through in blocks. Two tests
 * skip audio and read the voices' settings straight after parameterChanged, on an instance that
 * was not prepared. The figure 5689 recurs because the latency at 48 kHz with voice 1 three
 * semitones down is the reference for every comparison with the dry voice. Some tests feed the
 * same instance twice on purpose: the second output begins with what the first input left in the
 * delay, so the order of those calls matters.
 */
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/dsp/fx/harmony/HarmonizerRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HarmonizerRig;
using namespace TestSignals;

namespace
{
// A pitch near the note whose period is a whole number of samples.
double wholePeriodHz (double midiNote) { return rate / std::round (rate / midiToHz (midiNote)); }

// Largest difference between output and gain x input delayed by delay, on every channel.
float differenceFromDelayedDry (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input,
                                float gain, int delay, int from = 0)
{
    auto largest = 0.0f;
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = from; i < output.getNumSamples(); ++i)
        {
            // The first delay samples must be silent, not merely ignored. With a delay of 5689 and
            // a gain of 0.4, output sample 5688 is expected to be 0 and sample 5689 to be 0.4
            // times input sample 0.
            const auto expected = i >= delay ? gain * input.getSample (channel, i - delay) : 0.0f;
            largest = juce::jmax (largest, std::abs (output.getSample (channel, i) - expected));
        }
    return largest;
}
} // namespace

// Without a sounding voice the harmonizer is the dry voice at its level, delayed by the
// latency: 5689 samples at 48 kHz with voice 1 at its default -3 semitones.
TEST (Harmonizer, SilentVoicesGiveTheDelayedDryVoice)
{
    struct Case
    {
        const char* name;
        float harmonyLevel, dryLevel;
        bool voice1Bypass, voice2Bypass;
        int numChannels;
    };
    // The cases reach silent voices by two routes, bypass and harmony level 0, and both must keep
    // the dry voice at the same delay. A bypassed voice therefore may not shorten the latency, and
    // neither may a mono layout.
    const Case cases[] = {
        { "both voices bypassed", 100.0f, 100.0f, true, true, 2 },
        { "both voices bypassed, dry at 40 %", 100.0f, 40.0f, true, true, 2 },
        { "harmony level 0", 0.0f, 100.0f, false, false, 2 },
        { "harmony level 0 and dry 0: silence", 0.0f, 0.0f, false, false, 2 },
        { "both voices bypassed, mono", 100.0f, 70.0f, true, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings s;
        s.harmonyLevel = c.harmonyLevel;
        s.dryLevel = c.dryLevel;
        s.voice1Bypass = c.voice1Bypass;
        s.voice2Bypass = c.voice2Bypass;
        auto harmonizer = make (s, c.numChannels);
        EXPECT_EQ (harmonizer->getLatencySamples(), 5689);

        // 0.4 s is 19200 samples, so after the 5689 silent ones 13511 samples of dry voice are
        // left to compare.
        const auto input = voice (220.0, 0.4, c.numChannels);
        const auto output = SectionHarness::processInBlocks (*harmonizer, input, blockSize);
        EXPECT_LT (differenceFromDelayedDry (output, input, c.dryLevel / 100.0f, 5689), 1.0e-6f);
    }
}

// A voice that fades out stops, and the block is the delayed dry voice again.
TEST (Harmonizer, AVoiceFadedToSilenceLeavesTheDryVoice)
{
    Settings s;
    // The dry voice is on from the start, because it is the signal that must remain when the
    // voices have gone.
    s.dryLevel = 100.0f;
    auto harmonizer = make (s);
    const auto sung = voice (220.0, 1.0);
    const auto withVoices = SectionHarness::processInBlocks (*harmonizer, sung, blockSize);
    // Shows that the voices were audible before the fade. Without this, a harmonizer that never
    // sang would pass the comparison below.
    EXPECT_GT (FxTest::maxDifference (withVoices, TestSignals::delayed (sung, 5689), 0, 10000), 0.05f);

    harmonizer->parameterChanged (mainFxIds.harmonyLevel, 0.0f, false);
    // The same instance goes on without a reset, so its delay still holds the last 5689 samples of
    // the sung tone.
    const auto input = voice (220.0, 0.6);
    const auto output = SectionHarness::processInBlocks (*harmonizer, input, blockSize);
    // The gain falls by 0.2 % of itself per sample: below 0.0005 after about 3800 samples.
    const auto afterFade = 4096 + blockSize;
    // The expected dry voice spans both inputs, so they are joined into one timeline before the
    // delay is applied. The comparison starts at output sample 4608, which is less than the
    // latency: it corresponds to joined sample 48000 + 4608 - 5689 = 46919, still inside the first
    // tone. The first 1081 samples compared come from there, the rest from the second input.
    juce::AudioBuffer<float> joined (2, sung.getNumSamples() + input.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
    {
        joined.copyFrom (channel, 0, sung, channel, 0, sung.getNumSamples());
        joined.copyFrom (channel, sung.getNumSamples(), input, channel, 0, input.getNumSamples());
    }
    auto largest = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = afterFade; i < output.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (output.getSample (channel, i) -
                                                     joined.getSample (channel, sung.getNumSamples() + i - 5689)));
    EXPECT_LT (largest, 1.0e-6f);
}

// The reported latency is where the dry voice arrives, at every rate.
TEST (Harmonizer, LatencyIsTheMeasuredDryDelay)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int voice1Interval;
    };
    // The 48 kHz case with a third down must stay ahead of the two sixth cases, since they compare
    // their latency with the one it stores. The last two rows show that voice 1's interval at
    // prepare changes the latency even while the harmony level is 0.
    const Case cases[] = {
        { "48 kHz", 48000.0, minusThird },
        { "44.1 kHz", 44100.0, minusThird },
        { "96 kHz", 96000.0, minusThird },
        { "48 kHz, voice 1 a sixth down: a longer resynthesis period", 48000.0, minusSixth },
        { "48 kHz, voice 1 a sixth up: a shorter one", 48000.0, sixth },
    };
    int latencyAt48kHz = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings s;
        // With the voices silent and the dry gain at 1, the impulse is the one thing that can
        // cross the threshold, so the first crossing is the dry arrival.
        s.harmonyLevel = 0.0f;
        s.dryLevel = 100.0f;
        s.voice1Interval = c.voice1Interval;
        auto harmonizer = make (s, 2, c.sampleRate);
        // The impulse sits at sample 100, which is subtracted from the arrival below. The buffer
        // of 0.3 s, 14400 samples at 48 kHz, leaves room for the latency after it.
        const auto input = impulse ((int) (0.3 * c.sampleRate), 100);
        const auto output = SectionHarness::processInBlocks (*harmonizer, input, blockSize);
        const auto arrival = firstSampleAbove (output, 0, 0.5f);
        // A fatal check, because the arrival is dereferenced on the next line.
        ASSERT_TRUE (arrival.has_value());
        EXPECT_EQ (*arrival - 100, harmonizer->getLatencySamples());
        if (c.sampleRate == 48000.0 && c.voice1Interval == minusThird)
            latencyAt48kHz = harmonizer->getLatencySamples();
        if (c.voice1Interval == minusSixth)
        {
            EXPECT_GT (harmonizer->getLatencySamples(), latencyAt48kHz);
        }
        if (c.voice1Interval == sixth)
        {
            EXPECT_LT (harmonizer->getLatencySamples(), latencyAt48kHz);
        }
    }
    EXPECT_EQ (latencyAt48kHz, 5689);
}

// Each voice moves the sung note by its interval to the nearest note of the key and scale
// (a tie goes down), then by the cents. The sung tones lie between whole-sample periods;
// the voices still land on their notes.
TEST (Harmonizer, VoicesLandOnTheScaleNoteTheIntervalAway)
{
    struct Case
    {
        const char* name;
        double sungMidi;
        int key, scale;
        int voice;    // 0 or 1; the other is bypassed
        int interval; // choice index
        float cents;
        double expectedMidi; // before the cents
    };
    // The two ties also fix the order of the steps. D4 is sung at 62.3: adding a third directly
    // gives 66.3, which is nearer to G (67) than to F (65). The expected 65 comes out only if the
    // tone is first taken as note 62, giving 66 and a tie that goes down. A3 in C major works the
    // same way: 57 + 4 = 61 ties between 60 and 62 and lands on 60.
    const Case cases[] = {
        { "D4, D major, a third up: F#4", 62, 2, 0, 0, third, 0.0f, 66 },
        { "D4, D minor, a third up: F4 (F# is out, F and G tie, the lower wins)", 62, 2, 1, 0, third, 0.0f, 65 },
        { "D4, D harmonic minor, a sixth up: A#4", 62, 2, 2, 1, sixth, 0.0f, 70 },
        { "D4, D major, a third down: B3", 62, 2, 0, 1, minusThird, 0.0f, 59 },
        { "D4, D major, a fifth up: A4", 62, 2, 0, 1, fifth, 0.0f, 69 },
        { "D4, D major, a sixth down: F#3", 62, 2, 0, 0, minusSixth, 0.0f, 54 },
        { "A3, C major, a third up: C4 (C# is out, C and D tie)", 57, 0, 0, 1, third, 0.0f, 60 },
        { "C3, C major, a fifth down: F2", 48, 0, 0, 0, minusFifth, 0.0f, 41 },
        { "D4, D major, a third up and +100 cents: a semitone above F#4", 62, 2, 0, 0, third, 100.0f, 66 },
        { "D4, D major, a third up and -50 cents", 62, 2, 0, 1, third, -50.0f, 66 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings s;
        s.key = c.key;
        s.scale = c.scale;
        s.cents = c.cents;
        (c.voice == 0 ? s.voice1Interval : s.voice2Interval) = c.interval;
        (c.voice == 0 ? s.voice2Bypass : s.voice1Bypass) = true;
        auto harmonizer = make (s);

        // The tone is sung 30 cents above the note, so a voice that merely transposed its input
        // would miss the target by 30 cents.
        const auto output =
            SectionHarness::processInBlocks (*harmonizer, voice (midiToHz (c.sungMidi + 0.3), 2.5), blockSize);
        // Channel 0 is read for voice 1 and channel 1 for voice 2, the side each is panned towards
        // at the default spread of 50. The window opens at 1.2 s, well after the latency and the
        // start of the tone.
        const auto measured = medianPitchHz (output, c.voice, 1.2, 2.5);
        ASSERT_TRUE (measured.has_value());
        // The cents are applied after the snap to the scale: +100 on F#4 multiplies its frequency
        // by about 1.0595 and gives G4, although the note choice itself stays at 66.
        const auto expected = midiToHz (c.expectedMidi) * std::pow (2.0, c.cents / 1200.0);
        EXPECT_NEAR (centsBetween (*measured, expected), 0.0, c.cents == 0.0f ? 0.2 : 1.0) << *measured << " Hz";
    }
}

// The scale masks of the voices, as the engine reads them: key D, scale 1 allows D, E, F,
// G, A, A# and C.
TEST (Harmonizer, KeyAndScaleSetTheAllowedNotes)
{
    struct Case
    {
        const char* name;
        float key, scale;
        const char* allowed; // twelve flags from C
    };
    // Each string starts at C whatever the key is. D minor holds D, E, F, G, A, A# and C, which
    // reads 101011010110 from C. The last row truncates key 2.9 to 2 and scale 1.7 to 1, so it
    // must give the same flags as the first.
    const Case cases[] = {
        { "D minor", 2.0f, 1.0f, "101011010110" },
        { "C major", 0.0f, 0.0f, "101011010101" },
        { "D major", 2.0f, 0.0f, "011010110101" },
        { "A harmonic minor", 9.0f, 2.0f, "101011001101" },
        { "B major", 11.0f, 0.0f, "010110101011" },
        { "a scale outside the three is major", 2.0f, 7.0f, "011010110101" },
        { "fractions are dropped", 2.9f, 1.7f, "101011010110" },
    };
    // One instance serves all cases, so each change of key or scale must replace the earlier mask
    // completely and not add to it.
    Harmonizer harmonizer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        harmonizer.parameterChanged (mainFxIds.key, c.key, false);
        harmonizer.parameterChanged (mainFxIds.scale, c.scale, false);
        // Both voices are checked because they share one key and scale.
        for (const auto& voice : harmonizer.voices)
        {
            const ZELaudio::AutoTuner::Settings& tuner = *voice.settings;
            std::string flags;
            // Note 60 is a C, so the twelve notes from there yield the flags in the order of the
            // table.
            for (int note = 60; note < 72; ++note)
                flags += tuner.getNoteState (note) == ZELaudio::NoteState::allowed ? '1' : '0';
            EXPECT_EQ (flags, c.allowed);
        }
    }
}

// The interval choices as the voices' pitch shifts, out-of-range values clamped.
TEST (Harmonizer, IntervalChoicesBecomeSemitones)
{
    struct Case
    {
        float value;
        float semitones;
    };
    // Choices 0 to 5 map to -8, -7, -3, 4, 7 and 9 semitones. Out of range, 7 acts as 5 and -1 as
    // 0; 3.9 drops its fraction and acts as 3. NaN must end at choice 0. It stays last because the
    // checks after the loop rely on both voices being left at -8.
    const Case cases[] = { { 0.0f, -8.0f }, { 1.0f, -7.0f },
                           { 2.0f, -3.0f }, { 3.0f, 4.0f },
                           { 4.0f, 7.0f },  { 5.0f, 9.0f },
                           { 7.0f, 9.0f },  { -1.0f, -8.0f },
                           { 3.9f, 4.0f },  { std::numeric_limits<float>::quiet_NaN(), -8.0f } };
    Harmonizer harmonizer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        harmonizer.parameterChanged (mainFxIds.voice1Interval, c.value, false);
        // Voice 2 is set through the extra ids with the flag true, voice 1 through the main ids
        // with the flag false, so both pairings of id set and flag are exercised.
        harmonizer.parameterChanged (extraFxIds.voice2Interval, c.value, true);
        EXPECT_EQ (harmonizer.voices[0].settings->getPitchShift(), c.semitones);
        EXPECT_EQ (harmonizer.voices[1].settings->getPitchShift(), c.semitones);
    }
    // Ids of the other set change nothing.
    harmonizer.parameterChanged (extraFxIds.voice1Interval, 5.0f, false);
    harmonizer.parameterChanged (mainFxIds.voice2Interval, 5.0f, true);
    // A wrongly accepted id would have moved its voice from -8 to 9 semitones, so an unchanged -8
    // shows that the mismatched calls were ignored.
    EXPECT_EQ (harmonizer.voices[0].settings->getPitchShift(), -8.0f);
    EXPECT_EQ (harmonizer.voices[1].settings->getPitchShift(), -8.0f);
}

// The spread pans voice 1 left and voice 2 right; at 0 both sit in the middle at unit gain.
TEST (Harmonizer, StereoSpreadPansTheVoicesApart)
{
    struct Case
    {
        const char* name;
        int voice;
        float spread;
        float leftDb, rightDb; // relative to the same voice at spread 0; -inf for silence
    };
    constexpr auto silent = -std::numeric_limits<float>::infinity();
    // The levels fit a constant-power pan scaled to unit gain in the middle. At spread 50 the
    // angle is 22.5 degrees: sqrt(2) x cos gives 1.307, or 2.32 dB, and sqrt(2) x sin gives 0.541,
    // or -5.33 dB. At spread 100 one side gets sqrt(2), or 3.01 dB, and the other nothing.
    const Case cases[] = {
        { "voice 1, spread 50", 0, 50.0f, 2.32f, -5.33f },
        { "voice 1, spread 100: left only", 0, 100.0f, 3.01f, silent },
        { "voice 2, spread 50", 1, 50.0f, -5.33f, 2.32f },
        { "voice 2, spread 100: right only", 1, 100.0f, silent, 3.01f },
    };
    const auto input = voice (wholePeriodHz (57.0), 1.5);
    const auto measureFrom = (int) (0.5 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each run builds its own harmonizer, so the centred and the panned output start from the
        // same state and differ by the spread alone.
        const auto run = [&] (float spread)
        {
            Settings s;
            s.spread = spread;
            (c.voice == 0 ? s.voice2Bypass : s.voice1Bypass) = true;
            auto harmonizer = make (s);
            return SectionHarness::processInBlocks (*harmonizer, input, blockSize);
        };
        const auto centre = run (0.0f);
        const auto centreDb = rmsDb (centre, 0, measureFrom);
        // The centred voice must really sound, since every level below is measured relative to it.
        EXPECT_GT (centreDb, -30.0f);
        EXPECT_EQ (FxTest::maxDifference (FxTest::channelOf (centre, 0), FxTest::channelOf (centre, 1), 0), 0.0f);

        const auto panned = run (c.spread);
        const float expected[2] = { c.leftDb, c.rightDb };
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto level = rmsDb (panned, channel, measureFrom) - centreDb;
            // An infinite expectation cannot be compared within a tolerance, so silence is tested
            // as a level more than 120 dB below the centred voice.
            if (std::isinf (expected[channel]))
                EXPECT_LT (level, -120.0f) << "channel " << channel;
            else
                EXPECT_NEAR (level, expected[channel], 0.02f) << "channel " << channel;
        }
    }
}

// A mono block receives the average of the two voice sums.
TEST (Harmonizer, MonoTakesTheAverageOfBothSides)
{
    Settings s;
    s.dryLevel = 60.0f;
    // A wide spread makes the two sides differ. The check on the stereo output below confirms it,
    // as otherwise a mono block that took just one side would pass too.
    s.spread = 80.0f;
    auto stereo = make (s, 2);
    auto mono = make (s, 1);
    const auto stereoOut = SectionHarness::processInBlocks (*stereo, voice (wholePeriodHz (55.0), 1.0, 2), blockSize);
    const auto monoOut = SectionHarness::processInBlocks (*mono, voice (wholePeriodHz (55.0), 1.0, 1), blockSize);
    EXPECT_GT (FxTest::maxDifference (stereoOut, FxTest::channelOf (stereoOut, 1), 0), 0.01f);
    auto largest = 0.0f;
    // The dry voice is the same on both stereo channels, so averaging leaves it at its level of
    // 0.6. Only the panned voices are really mixed by the 0.5.
    for (int i = 0; i < monoOut.getNumSamples(); ++i)
        largest = juce::jmax (largest, std::abs (monoOut.getSample (0, i) -
                                                 0.5f * (stereoOut.getSample (0, i) + stereoOut.getSample (1, i))));
    EXPECT_LT (largest, 1.0e-5f);
}

// The engine refuses non-finite samples: such samples are zeroed and the block goes on,
// with the dry voice on time and the voices singing again afterwards.
TEST (Harmonizer, NonFiniteInputIsZeroedAndTheVoicesRecover)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    const auto poison = [&bad] (juce::AudioBuffer<float>& buffer)
    {
        // Channel 0 gets its bad samples at 24000, 24007 and 24014, channel 1 one sample later
        // each time. At no position are both channels bad, so a good sample beside a bad one has
        // to survive.
        for (int k = 0; k < 3; ++k)
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample (channel, 24000 + 7 * k + channel, bad[k]);
    };

    {
        SCOPED_TRACE ("dry only: the zeroed samples arrive on time");
        Settings s;
        s.harmonyLevel = 0.0f;
        s.dryLevel = 100.0f;
        auto harmonizer = make (s);
        auto input = voice (220.0, 1.0);
        poison (input);
        juce::AudioBuffer<float> output;
        EXPECT_NO_THROW (output = SectionHarness::processInBlocks (*harmonizer, input, blockSize));
        // The expected signal is the poisoned input with only the bad samples set to 0. Clearing
        // the whole frame or block would therefore fail the comparison.
        auto clean = input;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < clean.getNumSamples(); ++i)
                if (! std::isfinite (clean.getSample (channel, i)))
                    clean.setSample (channel, i, 0.0f);
        EXPECT_LT (differenceFromDelayedDry (output, clean, 1.0f, 5689), 1.0e-6f);
    }
    {
        SCOPED_TRACE ("voices: finite output, the partner back on its note");
        Settings s;
        // Key 2 with the default major scale and voice 1 at -3 semitones takes D4 (62) to B3 (59).
        // Spread 0 puts that voice on channel 0 at unit gain.
        s.key = 2;
        s.voice2Bypass = true;
        s.spread = 0.0f;
        auto harmonizer = make (s);
        auto input = voice (wholePeriodHz (62.0), 3.0);
        poison (input);
        juce::AudioBuffer<float> output;
        EXPECT_NO_THROW (output = SectionHarness::processInBlocks (*harmonizer, input, blockSize));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << i;
        // The bad samples arrive at about 0.5 s, so the window from 2 s gives the voice well over
        // a second to find its note again.
        const auto measured = medianPitchHz (output, 0, 2.0, 3.0);
        ASSERT_TRUE (measured.has_value());
        // The target is rounded to a period of 194 samples, about 3.4 cents above the true B3, and
        // the tolerance of 5 cents covers that rounding.
        EXPECT_NEAR (centsBetween (*measured, wholePeriodHz (59.0)), 0.0, 5.0);
    }
}

// Block sizes 1, 17 and the maximum give the same output; silence stays silent.
TEST (Harmonizer, BlockSizesAgreeAndSilenceStaysSilent)
{
    Settings s;
    s.dryLevel = 80.0f;
    // With detune on and both voices sounding, the agreement between block sizes covers the
    // detuned path as well.
    s.cents = 30.0f;
    const auto input = voice (wholePeriodHz (57.0), 1.0);
    auto reference = make (s, 2, rate, blockSize);
    const auto expected = SectionHarness::processInBlocks (*reference, input, blockSize);
    for (const auto size : { 1, 17 })
    {
        SCOPED_TRACE (size);
        // Prepared for the same maximum of 512 as the reference, so only the size of the blocks
        // passed to process differs.
        auto harmonizer = make (s, 2, rate, blockSize);
        const auto output = SectionHarness::processInBlocks (*harmonizer, input, size);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT (FxTest::maxDifference (output, expected, channel), 1.0e-6f);
    }

    juce::AudioBuffer<float> silence (2, (int) rate);
    silence.clear();
    // The reference is reused because it still holds the sung tone. Only the second half of its
    // output is measured, after that tone has had 0.5 s to leave.
    const auto output = SectionHarness::processInBlocks (*reference, silence, blockSize);
    // What was sung before leaves within the latency and the voices' tails (-200 dB).
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (output.getMagnitude (channel, (int) (0.5 * rate), (int) (0.5 * rate)), 1.0e-10f);
    auto fresh = make (s);
    const auto fromFresh = SectionHarness::processInBlocks (*fresh, silence, blockSize);
    // An instance that has heard nothing must give exact zeros, so no tolerance is allowed here.
    EXPECT_EQ (fromFresh.getMagnitude (0, fromFresh.getNumSamples()), 0.0f);
}

// Nothing is allocated in process: voices starting and stopping, detune, bypass switches,
// non-finite samples.
TEST (Harmonizer, ProcessNeverAllocates)
{
    Settings s;
    // The voices start silent, so the first step in the list is the one that brings them in.
    s.harmonyLevel = 0.0f;
    auto harmonizer = make (s);
    auto input = voice (wholePeriodHz (60.0), 0.5);
    // The block refers to the buffer's own memory and the processing is in place, so each pass
    // overwrites the input with output.
    juce::dsp::AudioBlock<float> whole (input);
    const auto& ids = mainFxIds;
    const std::pair<const juce::String*, float> steps[] = {
        { &ids.harmonyLevel, 100.0f }, { &ids.cents, 40.0f },        { &ids.voice1Bypass, 1.0f },
        { &ids.voice1Bypass, 0.0f },   { &ids.key, 5.0f },           { &ids.cents, 0.0f },
        { &ids.harmonyLevel, 0.0f },   { &ids.harmonyLevel, 50.0f }, { &ids.stereoSpread, 100.0f },
    };
    int position = 0;
    const auto nextBlock = [&]
    {
        auto block = whole.getSubBlock ((size_t) position, blockSize);
        // The wrap keeps a full block inside the buffer. With 24000 samples the position stays
        // below 23488, so position + 512 never passes the end; after 23040 it continues at 64.
        position = (position + blockSize) % (input.getNumSamples() - blockSize);
        harmonizer->process (juce::dsp::ProcessContextReplacing<float> (block));
    };
    // The first block runs before any counting begins.
    nextBlock();

    for (const auto& step : steps)
    {
        // The parameter change stays outside the counting scope, so the test holds process alone
        // to the rule.
        harmonizer->parameterChanged (*step.first, step.second, false);
        // The step is recognised by the address of its id. The NaN is written at the current
        // position, so it falls in the first block counted for this step.
        if (step.first == &ids.key)
            input.setSample (0, position + 3, std::numeric_limits<float>::quiet_NaN());
        AllocationScope scope;
        for (int k = 0; k < 6; ++k)
            nextBlock();
        EXPECT_EQ (scope.allocations(), 0) << step.first->toStdString();
        EXPECT_EQ (scope.frees(), 0);
    }
}

// An engine build that fails (here: no valid rate) leaves no engine, no latency and the
// block untouched; the next valid prepare builds again. Nothing leaves prepare.
TEST (Harmonizer, AFailedEngineBuildIsContained)
{
    Settings s;
    s.dryLevel = 50.0f;
    auto harmonizer = make (s);
    // Confirms that an engine existed, so the latency of 0 below shows that the failed build also
    // gave up the previous one.
    ASSERT_EQ (harmonizer->getLatencySamples(), 5689);

    EXPECT_NO_THROW (harmonizer->prepare (SectionHarness::spec (0.0, blockSize, 2)));
    EXPECT_EQ (harmonizer->getLatencySamples(), 0);
    const auto input = voice (220.0, 0.2);
    const auto output = SectionHarness::processInBlocks (*harmonizer, input, blockSize);
    // Untouched also means that the dry level is not applied: at 50 % the output would be halved,
    // yet it must equal the input exactly.
    EXPECT_EQ (FxTest::maxDifference (output, input, 0), 0.0f);

    harmonizer->prepare (SectionHarness::spec (rate, blockSize, 2));
    // The settings were not sent again, so the restored latency shows that they outlive the failed
    // build.
    EXPECT_EQ (harmonizer->getLatencySamples(), 5689);
}

// Both voices land with the dry voice, whatever their intervals: a click after a sung
// stretch comes out of each voice alone exactly at the reported latency.
TEST (Harmonizer, VoicesLandWithTheDryVoice)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int voice1Interval, voice2Interval;
        int voice; // 0 or 1; the other is bypassed
    };
    const Case cases[] = {
        { "48 kHz, voice 1 a third down", 48000.0, minusThird, third, 0 },
        { "48 kHz, voice 2 a third up beside voice 1 a third down", 48000.0, minusThird, third, 1 },
        { "48 kHz, voice 2 a sixth down beside voice 1 a sixth up", 48000.0, sixth, minusSixth, 1 },
        { "44.1 kHz, voice 2 a fifth up", 44100.0, minusThird, fifth, 1 },
        { "96 kHz, voice 2 a sixth up", 96000.0, minusThird, sixth, 1 },
        { "96 kHz, voice 1 a fifth down", 96000.0, minusFifth, third, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings s;
        s.voice1Interval = c.voice1Interval;
        s.voice2Interval = c.voice2Interval;
        (c.voice == 0 ? s.voice2Bypass : s.voice1Bypass) = true;
        auto harmonizer = make (s, 2, c.sampleRate);
        const auto latency = harmonizer->getLatencySamples();

        // The pause lets the tone drain before the click: at 48 kHz it lasts 14400 samples against
        // a latency near 5689. The click then falls at 19200 + 14400 = 33600.
        const auto sung = (int) (0.4 * c.sampleRate), pause = (int) (0.3 * c.sampleRate);
        // The buffer extends past the click by the reported latency plus 4096 samples, so a late
        // arrival is still seen and reported as a wrong number.
        juce::AudioBuffer<float> input (2, sung + pause + latency + 4096);
        input.clear();
        const auto tone = TestSignals::voiceLikeSteady (220.0, c.sampleRate, sung, 0.5f, 2);
        for (int channel = 0; channel < 2; ++channel)
        {
            input.copyFrom (channel, 0, tone, channel, 0, sung);
            input.setSample (channel, sung + pause, 0.8f);
        }
        const auto output = SectionHarness::processInBlocks (*harmonizer, input, blockSize);

        auto peak = 0.0f;
        for (int i = sung + pause; i < output.getNumSamples(); ++i)
            peak = juce::jmax (peak, std::abs (output.getSample (c.voice, i)));
        // The arrival is the first sample above a quarter of the peak, which makes it independent
        // of the voice's pan gain. If nothing crosses, it stays at -1 and the comparison fails.
        auto arrival = -1;
        for (int i = sung + pause; i < output.getNumSamples() && arrival < 0; ++i)
            if (std::abs (output.getSample (c.voice, i)) > 0.25f * peak)
                arrival = i - (sung + pause);
        EXPECT_GT (peak, 0.05f);
        EXPECT_EQ (arrival, latency);
    }
}
