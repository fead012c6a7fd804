#include "dsp/dynamics/DeEsser.h"
#include "tests/dsp/dynamics/DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace DynamicsTestSupport;

namespace
{
struct DeEsserSetup
{
    float thresholdDb = -30.0f;
    float rangeDb = -10.0f;
    float crossoverHz = 5000.0f;
};

void configure (DeEsser& deEsser, const DeEsserSetup& setup, int channels = 1)
{
    deEsser.setThreshold (setup.thresholdDb);
    deEsser.setRange (setup.rangeDb);
    deEsser.setCrossoverFrequency (setup.crossoverHz);
    deEsser.prepare (SectionHarness::spec (rate, maximumBlock, channels));
}

// Processes in blocks; with a key, the key is read at the same positions.
juce::AudioBuffer<float> runDeEsser (DeEsser& deEsser, const juce::AudioBuffer<float>& input,
                                     const juce::AudioBuffer<float>* key = nullptr, int blockSize = maximumBlock)
{
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        if (key == nullptr)
        {
            deEsser.process (block, block);
            continue;
        }
        juce::AudioBuffer<float> keyBlock (const_cast<float* const*> (key->getArrayOfReadPointers()),
                                           key->getNumChannels(), start, n);
        deEsser.process (block, keyBlock);
    }
    return output;
}

float changeAtDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, double frequencyHz)
{
    const auto start = output.getNumSamples() / 2;
    const auto length = output.getNumSamples() - start;
    return toDb (amplitudeAtHz (output, 0, start, length, frequencyHz))
           - toDb (amplitudeAtHz (input, 0, start, length, frequencyHz));
}
} // namespace

TEST (DeEsser, ReducesOnlyAboveTheCrossover)
{
    // A vowel partial at 500 Hz and a sibilant at 11 kHz, both loud, in one signal.
    const auto low = TestSignals::sine (500.0, rate, 48000, amplitudeOf (-6.0f), 1);
    const auto high = TestSignals::sine (11000.0, rate, 48000, amplitudeOf (-12.0f), 1);
    const auto input = mix (low, high);

    DeEsser deEsser;
    configure (deEsser, {});
    const auto output = runDeEsser (deEsser, input);

    EXPECT_NEAR (changeAtDb (output, input, 500.0), 0.0f, 0.01f) << "the voice below the crossover keeps its level";
    // The high band is held at the range floor (-10 dB); the low band's small share of
    // 11 kHz (Linkwitz-Riley, in phase) adds back a little.
    const auto sibilantChange = changeAtDb (output, input, 11000.0);
    EXPECT_LT (sibilantChange, -9.0f);
    EXPECT_GE (sibilantChange, -10.0f);
}

TEST (DeEsser, NeverReducesMoreThanItsRange)
{
    struct Case
    {
        const char* name;
        float rangeDb, thresholdDb, levelDb;
        float mostReductionDb, leastReductionDb; // at 15 kHz, far above the 5 kHz crossover
    };
    const Case cases[] = {
        { "default range -10 dB, very loud sibilance", -10.0f, -60.0f, -1.0f, -10.0f, -9.6f },
        { "range -20 dB", -20.0f, -60.0f, -1.0f, -20.0f, -19.0f },
        { "range -3 dB", -3.0f, -60.0f, -1.0f, -3.0f, -2.85f },
        { "range 0 dB: no reduction at all", 0.0f, -60.0f, -1.0f, -0.001f, 0.001f },
        { "below the threshold: nothing", -10.0f, -30.0f, -50.0f, -0.001f, 0.001f },
        // Peaks 9 dB over the threshold at ratio 30 ask for 8.7 dB, within the range; the
        // troughs of the sine ask for less, so the ballistics settle a little above that.
        { "between threshold and range", -20.0f, -30.0f, -21.0f, -8.75f, -6.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeEsser deEsser;
        configure (deEsser, { c.thresholdDb, c.rangeDb, 5000.0f });
        const auto input = TestSignals::sine (15000.0, rate, 48000, amplitudeOf (c.levelDb), 1);
        const auto change = changeAtDb (runDeEsser (deEsser, input), input, 15000.0);
        EXPECT_GE (change, c.mostReductionDb);
        EXPECT_LE (change, c.leastReductionDb);
        EXPECT_GE (deEsser.gainComputer.maxGainReduction.load(), c.rangeDb - 0.001f);
    }
}

TEST (DeEsser, ACrossoverChangedWhilePlayingActsFromTheNextBlock)
{
    // 6 kHz, loud: above a 2.5 kHz crossover it is nearly all high band and gets the
    // full 10 dB; under a 7 kHz crossover only a third of it is high band.
    const auto input = TestSignals::sine (6000.0, rate, 48000, amplitudeOf (-6.0f), 1);
    auto measure = [&] (float crossoverHz) {
        DeEsser fresh;
        configure (fresh, { -40.0f, -10.0f, crossoverHz });
        return changeAtDb (runDeEsser (fresh, input), input, 6000.0);
    };
    const auto lowCrossover = measure (2500.0f);
    const auto highCrossover = measure (7000.0f);
    ASSERT_LT (lowCrossover, highCrossover - 4.0f);

    DeEsser deEsser;
    configure (deEsser, { -40.0f, -10.0f, 2500.0f });
    runDeEsser (deEsser, input);
    deEsser.parameterChanged ("deEsserCrossOverFreq", 7000.0f, false);
    EXPECT_NEAR (changeAtDb (runDeEsser (deEsser, input), input, 6000.0), highCrossover, 0.05f);
}

TEST (DeEsser, TheKeyDecidesTheReduction)
{
    struct Case
    {
        const char* name;
        float keyLevelDb; // of a 12 kHz key; below -150 the key is silent
        float expectedChangeDb, toleranceDb;
    };
    const Case cases[] = {
        { "silent dry copy: no reduction, whatever the processed signal holds", -200.0f, 0.0f, 0.01f },
        { "quiet key: no reduction", -50.0f, 0.0f, 0.01f },
        { "loud key: the range floor", -3.0f, -9.8f, 0.2f },
    };
    const auto processed = TestSignals::sine (12000.0, rate, 48000, amplitudeOf (-3.0f), 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeEsser deEsser;
        configure (deEsser, { -30.0f, -10.0f, 5000.0f });
        auto key = TestSignals::sine (12000.0, rate, 48000, c.keyLevelDb < -150.0f ? 0.0f : amplitudeOf (c.keyLevelDb), 1);
        const auto output = runDeEsser (deEsser, processed, &key);
        EXPECT_NEAR (changeAtDb (output, processed, 12000.0), c.expectedChangeDb, c.toleranceDb);
    }

    // A key too short for the block gives way to the block itself.
    DeEsser ownKey, shortKey;
    configure (ownKey, { -30.0f, -10.0f, 5000.0f });
    configure (shortKey, { -30.0f, -10.0f, 5000.0f });
    const auto expected = runDeEsser (ownKey, processed);
    juce::AudioBuffer<float> tooShort (1, 100);
    tooShort.clear();
    auto output = processed;
    for (int start = 0; start < output.getNumSamples(); start += maximumBlock)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 1, start,
                                        juce::jmin (maximumBlock, output.getNumSamples() - start));
        shortKey.process (block, tooShort);
    }
    EXPECT_TRUE (bitIdentical (output, expected));
}

TEST (DeEsser, BypassPassesTheBlockUntouchedAndFreezesTheMeters)
{
    DeEsser deEsser;
    configure (deEsser, {}, 2);
    const auto loud = TestSignals::sine (9000.0, rate, 9600, amplitudeOf (-3.0f), 2);
    runDeEsser (deEsser, loud);
    const auto inputLevel = deEsser.inputLevelDb.load();
    const auto outputLevel = deEsser.outputLevelDb.load();
    const auto reduction = deEsser.gainComputer.maxGainReduction.load();
    EXPECT_LT (reduction, -9.0f);
    EXPECT_LT (outputLevel, inputLevel - 8.0f);

    deEsser.parameterChanged ("deEsserBypass", 1.0f, false);
    const auto input = TestSignals::whiteNoise (9600, 0.8f, 2, 9);
    EXPECT_TRUE (bitIdentical (runDeEsser (deEsser, input), input));
    EXPECT_EQ (deEsser.inputLevelDb.load(), inputLevel);
    EXPECT_EQ (deEsser.outputLevelDb.load(), outputLevel);
    EXPECT_EQ (deEsser.gainComputer.maxGainReduction.load(), reduction);
}

TEST (DeEsser, EachInstanceAnswersOnlyToItsOwnSet)
{
    struct Case
    {
        const char* name;
        const char* parameterID;
        bool isExtra;
        bool expectBypassed;
    };
    const Case cases[] = {
        { "main id, main instance", "deEsserBypass", false, true },
        { "extra id, extra instance", "extraDeEssBypass", true, true },
        { "extra id, main instance", "extraDeEssBypass", false, false },
        { "main id, extra instance", "deEsserBypass", true, false },
        { "another section's id", "compressorBypass", false, false },
    };
    const auto input = TestSignals::sine (9000.0, rate, 24000, amplitudeOf (-3.0f), 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeEsser deEsser;
        configure (deEsser, {});
        deEsser.parameterChanged (c.parameterID, 1.0f, c.isExtra);
        const auto output = runDeEsser (deEsser, input);
        EXPECT_EQ (bitIdentical (output, input), c.expectBypassed);
    }
}

// The published levels, block by block, pinned to what they were before the reduction, the
// output meter and the band sum became one pass: a hash of the bits of the input and output
// meters and of the gain computer's maxima, mono and stereo, own key and separate key, over
// blocks of changing length and sibilant bursts loud enough to reduce.
TEST (DeEsser, PublishedLevelsKeepTheirBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    const auto hashOf = [] (bool separateKey, int channels)
    {
        const auto length = (int) (0.8 * rate);
        const auto voice = TestSignals::voiceLikeSteady (180.0, rate, length, 0.3f);
        const auto noise = TestSignals::whiteNoise (length, 0.6f, 1, 9);
        juce::AudioBuffer<float> input (channels, length), key (channels, length);
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < length; ++i)
            {
                const auto burst = (i / 4800) % 3 == 1 ? noise.getSample (0, i) : 0.0f;
                // The right channel is louder than the left in every other stretch.
                const auto scale = channel == 0 ? 1.0f : ((i / 2400) % 2 == 0 ? 1.4f : 0.6f);
                const auto value = (voice.getSample (0, i) + burst) * scale;
                input.setSample (channel, i, value);
                key.setSample (channel, i, 0.8f * value);
            }
        DeEsser deEsser;
        configure (deEsser, { -32.0f, -12.0f, 4500.0f }, channels);
        std::uint64_t hash = 1469598103934665603ull;
        const auto mix = [&hash] (float value)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &value, sizeof (bits));
            hash = (hash ^ bits) * 1099511628211ull;
        };
        constexpr int lengths[] = { 512, 509, 3, 256, 130, 1, 511 };
        for (int start = 0, k = 0; start < length; ++k)
        {
            const auto n = juce::jmin (lengths[k % 7], length - start);
            juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), channels, start, n);
            juce::AudioBuffer<float> keyBlock (key.getArrayOfWritePointers(), channels, start, n);
            deEsser.process (block, separateKey ? keyBlock : block);
            mix (deEsser.inputLevelDb.load());
            mix (deEsser.outputLevelDb.load());
            mix (deEsser.gainComputer.maxGainReduction.load());
            mix (deEsser.gainComputer.maxInputLevel.load());
            start += n;
        }
        return hash;
    };
    struct Case
    {
        bool separateKey;
        int channels;
        std::uint64_t hash;
    };
    const Case cases[] = {
        { false, 1, 0x65e60695834b527aull },
        { false, 2, 0x3110d9327c817443ull },
        { true, 1, 0xcf228ac91e452422ull },
        { true, 2, 0x2d97d91ef1422625ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.separateKey ? "separate key, " : "own key, ") << c.channels
                                         << " channels");
        const auto hash = hashOf (c.separateKey, c.channels);
        EXPECT_EQ (hash, c.hash) << std::hex << "0x" << hash;
    }
}
