#include "tests/dsp/dynamics/DynamicsTestSupport.h"

#include <gtest/gtest.h>

using namespace DynamicsTestSupport;

namespace
{
CompressorSetup dynamicStyle (float thresholdDb = 0.0f)
{
    CompressorSetup setup;
    setup.style = 3;
    setup.thresholdDb = thresholdDb;
    return setup;
}

// Positions of the samples louder than -60 dB below the loudest.
std::vector<int> audibleSamples (const juce::AudioBuffer<float>& buffer)
{
    const auto loudest = buffer.getMagnitude (0, 0, buffer.getNumSamples());
    std::vector<int> positions;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > loudest * 0.001f)
            positions.push_back (i);
    return positions;
}
} // namespace

TEST (CompressorLookAhead, ImpulseArrivesAtTheReportedLatency)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int blockSize;
        float mix;
        int expectedLatency;
    };
    const Case cases[] = {
        { "48 kHz", 48000.0, 512, 1.0f, 240 },
        { "48 kHz, blocks of 17", 48000.0, 17, 1.0f, 240 },
        { "44.1 kHz", 44100.0, 256, 1.0f, 220 },
        { "96 kHz", 96000.0, 1024, 1.0f, 480 },
        { "48 kHz, mix 0.5: dry and wet stay aligned", 48000.0, 512, 0.5f, 240 },
        { "48 kHz, mix 0: the dry path carries the same delay", 48000.0, 512, 0.0f, 240 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        auto setup = dynamicStyle();
        setup.mix = c.mix;
        configure (compressor, setup, c.sampleRate, 1, c.blockSize);
        EXPECT_EQ (compressor.getLookAheadLatencySamples(), c.expectedLatency);

        // An impulse at -20 dB stays below the knee, so it passes at full level.
        constexpr int position = 1000;
        const auto output = run (compressor, TestSignals::impulse (4000, position, 0.1f, 1), c.blockSize);
        const auto audible = audibleSamples (output);
        ASSERT_EQ (audible.size(), 1u) << "one impulse, no echo";
        EXPECT_EQ (audible[0] - position, compressor.getLookAheadLatencySamples());
        EXPECT_NEAR (toDb (std::abs (output.getSample (0, audible[0]))), -20.0f, 0.001f);
    }
}

TEST (CompressorLookAhead, OnlyTheDynamicStyleWhileActiveHasLatency)
{
    struct Case
    {
        const char* name;
        int style;
        bool bypassed;
        int expectedLatency;
    };
    const Case cases[] = {
        { "Clean", 0, false, 0 },   { "Analogue", 1, false, 0 }, { "Tube", 2, false, 0 },
        { "Dynamic", 3, false, 240 }, { "Dynamic, bypassed", 3, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        auto setup = dynamicStyle();
        setup.style = c.style;
        configure (compressor, setup);
        compressor.setBypass (c.bypassed);
        EXPECT_EQ (compressor.getLookAheadLatencySamples(), c.expectedLatency);

        constexpr int position = 600;
        const auto output = run (compressor, TestSignals::impulse (2048, position, 0.1f, 1));
        const auto first = TestSignals::firstSampleAbove (output, 0, 0.01f);
        ASSERT_TRUE (first.has_value());
        EXPECT_EQ (*first - position, c.expectedLatency);
    }
}

TEST (CompressorLookAhead, AStepIsMetByAReductionThatStartsBeforeIt)
{
    // From -50 dB (below the knee) to -6 dB at sample 4800, threshold -30 dB: the curve asks
    // for r = -0.9 x 24 = -21.6 dB and the attack approaches it as v(k) = r (1 - (1 - c)^(k + 1)).
    // The look-ahead lays a line from every v(k) back to 0 dB 240 samples earlier; the gain
    // is the lowest of them, so at the delayed step it is min over k of v(k) (1 - k / 240).
    constexpr int step = 4800;
    juce::AudioBuffer<float> input (1, 9600);
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.setSample (0, i, amplitudeOf (i < step ? -50.0f : -6.0f));

    struct Case
    {
        const char* name;
        int style, timeMode, latency;
        float halfWayDb, arrivalDb; // gain 120 samples before the delayed step, and at it
    };
    const Case cases[] = {
        { "Dynamic, fast", 3, ZELCompressor::fastTimeConstants, 240, -1.217682f, -4.338097f },
        { "Dynamic, slow", 3, ZELCompressor::slowTimeConstants, 240, -0.267750f, -1.036742f },
        // Without the look-ahead only one attack step has passed at the step: r x c.
        { "Clean, fast, no look-ahead", 0, ZELCompressor::fastTimeConstants, 0, 0.0f, -0.089908f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        auto setup = dynamicStyle (-30.0f);
        setup.style = c.style;
        setup.timeMode = c.timeMode;
        configure (compressor, setup);
        const auto output = run (compressor, input);
        ASSERT_EQ (compressor.getLookAheadLatencySamples(), c.latency);

        // Gain applied to each output sample (the input it carries is latency samples older).
        auto gainDb = [&] (int i) { return toDb (output.getSample (0, i) / input.getSample (0, i - c.latency)); };
        const auto arrival = step + c.latency;

        EXPECT_NEAR (gainDb (step - 1), 0.0f, 0.001f) << "untouched before the look-ahead window";
        EXPECT_NEAR (gainDb (arrival - 120), c.halfWayDb, 0.01f);
        EXPECT_NEAR (gainDb (arrival), c.arrivalDb, 0.01f);
        for (int i = step; i < arrival + 240; ++i)
            ASSERT_LE (gainDb (i + 1), gainDb (i) + 1.0e-4f) << "the reduction only deepens, sample " << i;
    }
}

TEST (CompressorLookAhead, SwitchingBackToDynamicStartsClean)
{
    ZELCompressor compressor;
    configure (compressor, dynamicStyle (-30.0f));

    // Loud audio fills the look-ahead with sound and deep reduction ...
    run (compressor, TestSignals::sine (300.0, rate, 24000, 0.9f, 1));
    // ... then Clean runs for a while on silence, so the look-ahead is idle.
    compressor.setStyle (0);
    juce::AudioBuffer<float> silence (1, 96000);
    silence.clear();
    run (compressor, silence);

    // Back to Dynamic with a quiet tone that asks for no reduction.
    compressor.setStyle (3);
    const auto quiet = TestSignals::sine (300.0, rate, 4800, amplitudeOf (-50.0f), 1);
    const auto output = run (compressor, quiet);

    EXPECT_EQ (output.getMagnitude (0, 0, 240), 0.0f) << "no stale audio from the last time it was active";
    for (int i = 240; i < output.getNumSamples(); ++i)
        ASSERT_NEAR (output.getSample (0, i), quiet.getSample (0, i - 240), 1.0e-7f)
            << "no stale gain reduction, sample " << i;
}
