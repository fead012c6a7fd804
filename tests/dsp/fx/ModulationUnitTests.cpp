#include "dsp/fx/ChorusUnit.h"
#include "dsp/fx/PhaserUnit.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

// The signed-depth units against the framework's chorus and phaser: the same output for
// the depths the framework accepts, the inverted modulation for negative ones.
namespace
{
struct UnitSettings
{
    const char* name;
    float rateHz, depth, centre, feedback, mix;
    bool setAfterPrepare; // exercises the smoothing of changes, not only the prepared values
};

const UnitSettings chorusCases[] = {
    { "framework defaults", 1.0f, 0.25f, 7.0f, 0.0f, 0.5f, false },
    { "the chorus model's A unit", 0.3f, 0.475f, 15.0f, 0.2f, 0.5f, false },
    { "deep and slow, negative feedback", 0.05f, 1.0f, 40.0f, -0.2f, 0.5f, false },
    { "fast, wet only, changed while running", 5.0f, 0.6f, 3.0f, 0.5f, 1.0f, true },
    { "rate 0", 0.0f, 0.2f, 20.0f, 0.0f, 0.3f, true },
};

const UnitSettings phaserCases[] = {
    { "framework defaults", 1.0f, 0.5f, 1300.0f, 0.0f, 0.5f, false },
    { "the phaser model's A unit", 0.5f, 0.5f, 2000.0f, 0.25f, 0.5f, false },
    { "full depth, most feedback", 2.0f, 1.0f, 2000.0f, 0.5f, 0.5f, false },
    { "fast, wet only, changed while running", 8.0f, 0.8f, 800.0f, -0.4f, 1.0f, true },
    { "rate 0", 0.0f, 0.3f, 3000.0f, 0.0f, 0.25f, true },
};

template <typename Chorus>
void configureChorus (Chorus& chorus, const UnitSettings& s, float depth)
{
    chorus.setRate (s.rateHz);
    chorus.setDepth (depth);
    chorus.setCentreDelay (s.centre);
    chorus.setFeedback (s.feedback);
    chorus.setMix (s.mix);
}

template <typename Phaser>
void configurePhaser (Phaser& phaser, const UnitSettings& s, float depth)
{
    phaser.setRate (s.rateHz);
    phaser.setDepth (depth);
    phaser.setCentreFrequency (s.centre);
    phaser.setFeedback (s.feedback);
    phaser.setMix (s.mix);
}

// Prepares for a mono stream, applies the settings before or after prepare, and processes.
template <typename Processor, typename Configure>
juce::AudioBuffer<float> runUnit (Processor& processor, const UnitSettings& s, Configure&& configure,
                                  const juce::AudioBuffer<float>& input, double sampleRate, int blockSize = 512)
{
    if (! s.setAfterPrepare)
        configure (processor);
    processor.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
    if (s.setAfterPrepare)
        configure (processor);
    return FxTest::runMono (processor, input, blockSize);
}

// The unit and the framework's processor, set up alike with each case's depth times the
// sign, give the same output for the same noise.
template <typename Framework, typename Unit, size_t NumCases, typename Configure>
void expectUnitMatchesFramework (const UnitSettings (&cases)[NumCases], Configure&& configure, float depthSign,
                                 int blockSize)
{
    const auto input = TestSignals::whiteNoise (48000, 0.5f, 1, 3);
    for (const auto& s : cases)
    {
        SCOPED_TRACE (s.name);
        Framework framework;
        Unit unit;
        const auto setUp = [&] (auto& processor) { configure (processor, s, depthSign * s.depth); };
        const auto expected = runUnit (framework, s, setUp, input, 48000.0, blockSize);
        const auto actual = runUnit (unit, s, setUp, input, 48000.0, blockSize);
        EXPECT_LE (FxTest::maxDifference (actual, expected, 0), 1.0e-6f);
        EXPECT_GT (TestSignals::rmsDb (actual, 0), -20.0f);
    }
}
} // namespace

TEST (ChorusUnit, MatchesTheFrameworkChorusForPositiveDepths)
{
    expectUnitMatchesFramework<juce::dsp::Chorus<float>, ChorusUnit> (
        chorusCases, [] (auto& c, const UnitSettings& s, float depth) { configureChorus (c, s, depth); }, 1.0f, 512);
}

TEST (ChorusUnit, NegativeDepthMirrorsTheDelayModulation)
{
    // Wet only and no feedback: the unit is a modulated delay, and an impulse train shows
    // the delay at the moment each impulse comes out. The delay swings +-5 ms around 10 ms;
    // a negative depth must swing it the other way at every moment.
    constexpr double rate = 48000.0;
    constexpr int spacing = 600;
    constexpr int searchStart = 200, searchLength = 560; // delays stay within 5 .. 15 ms
    const UnitSettings s { "vibrato", 0.5f, 0.5f, 10.0f, 0.0f, 1.0f, false };
    juce::AudioBuffer<float> train (1, 96000);
    train.clear();
    for (int i = 0; i < train.getNumSamples(); i += spacing)
        train.setSample (0, i, 1.0f);

    ChorusUnit up, down;
    const auto upOut = runUnit (
        up, s, [&] (auto& c) { configureChorus (c, s, 0.5f); }, train, rate);
    const auto downOut = runUnit (
        down, s, [&] (auto& c) { configureChorus (c, s, -0.5f); }, train, rate);
    const auto upDelays = FxTest::arrivalTimes (upOut, 0, spacing, 0, searchStart, searchLength);
    const auto downDelays = FxTest::arrivalTimes (downOut, 0, spacing, 0, searchStart, searchLength);

    // The inverted unit's delay at the moment an upright impulse comes out, interpolated
    // between the inverted unit's own arrivals.
    const auto downDelayAt = [&] (double time) {
        for (size_t j = 1; j < downDelays.size(); ++j)
        {
            const auto t0 = (double) (j - 1) * spacing + downDelays[j - 1];
            const auto t1 = (double) j * spacing + downDelays[j];
            if (time >= t0 && time <= t1)
                return downDelays[j - 1] + (downDelays[j] - downDelays[j - 1]) * (time - t0) / (t1 - t0);
        }
        return -1.0;
    };

    const auto centreSamples = 0.010 * rate;
    double largestSwing = 0.0;
    for (size_t k = 1; k + 1 < upDelays.size(); ++k)
    {
        const auto arrival = (double) k * spacing + upDelays[k];
        const auto mirrored = downDelayAt (arrival);
        if (mirrored < 0.0)
            continue;
        SCOPED_TRACE (arrival);
        const auto upSwing = upDelays[k] - centreSamples;
        EXPECT_NEAR (upSwing, -(mirrored - centreSamples), 0.5);
        largestSwing = std::max (largestSwing, std::abs (upSwing));
    }
    EXPECT_NEAR (largestSwing, 0.005 * rate, 3.0);
}

TEST (ChorusUnit, NegativeDepthIsTheFrameworksReleaseBehaviour)
{
#if JUCE_DEBUG
    GTEST_SKIP() << "the framework's chorus asserts on negative depths in debug builds";
#else
    expectUnitMatchesFramework<juce::dsp::Chorus<float>, ChorusUnit> (
        chorusCases, [] (auto& c, const UnitSettings& s, float depth) { configureChorus (c, s, depth); }, -1.0f, 512);
#endif
}

TEST (PhaserUnit, MatchesTheFrameworkPhaserForPositiveDepths)
{
    expectUnitMatchesFramework<juce::dsp::Phaser<float>, PhaserUnit> (
        phaserCases, [] (auto& p, const UnitSettings& s, float depth) { configurePhaser (p, s, depth); }, 1.0f, 100);
}

TEST (PhaserUnit, NegativeDepthMirrorsTheSweepAroundTheCentre)
{
    // The sweep is symmetric on the framework's logarithmic scale, so a negative depth puts
    // the all-passes at 2000^2 / f where the positive depth has them at f. Half dry, half
    // swept, the notch pattern over time of a 1 kHz tone under the inverted sweep is then
    // that of a 4 kHz tone under the upright sweep (at 192 kHz the bilinear warping of the
    // all-passes is too small to break the symmetry).
    constexpr double rate = 192000.0;
    constexpr int length = 192000;
    constexpr int window = 1920; // 10 ms
    const UnitSettings s { "sweep", 1.0f, 0.2f, 2000.0f, 0.0f, 0.5f, false };
    const auto low = TestSignals::sine (1000.0, rate, length, 0.5f, 1);
    const auto high = TestSignals::sine (4000.0, rate, length, 0.5f, 1);

    PhaserUnit inverted;
    juce::dsp::Phaser<float> uprightHigh, uprightLow;
    const auto invertedLow = runUnit (
        inverted, s, [&] (auto& p) { configurePhaser (p, s, -s.depth); }, low, rate);
    const auto expectedHigh = runUnit (
        uprightHigh, s, [&] (auto& p) { configurePhaser (p, s, s.depth); }, high, rate);
    const auto uprightLowOut = runUnit (
        uprightLow, s, [&] (auto& p) { configurePhaser (p, s, s.depth); }, low, rate);

    float worstMirror = 0.0f, largestUprightDifference = 0.0f;
    for (int start = window; start + window <= length; start += window)
    {
        const auto mirrored = invertedLow.getRMSLevel (0, start, window);
        const auto expected = expectedHigh.getRMSLevel (0, start, window);
        const auto upright = uprightLowOut.getRMSLevel (0, start, window);
        worstMirror = std::max (worstMirror, std::abs (mirrored - expected));
        largestUprightDifference = std::max (largestUprightDifference, std::abs (upright - expected));
    }
    const auto toneRms = 0.5f / std::sqrt (2.0f);
    EXPECT_LT (worstMirror, 0.03f * toneRms);
    // Without the inversion the two tones' notches fall at different moments.
    EXPECT_GT (largestUprightDifference, 0.3f * toneRms);
}

TEST (PhaserUnit, NegativeDepthIsTheFrameworksReleaseBehaviour)
{
#if JUCE_DEBUG
    GTEST_SKIP() << "the framework's phaser asserts on negative depths in debug builds";
#else
    expectUnitMatchesFramework<juce::dsp::Phaser<float>, PhaserUnit> (
        phaserCases, [] (auto& p, const UnitSettings& s, float depth) { configurePhaser (p, s, depth); }, -1.0f, 100);
#endif
}

TEST (SignedDepthUnits, NegativeDepthsTripNoFrameworkAssertion)
{
    const auto input = TestSignals::whiteNoise (4800, 0.5f, 1, 7);
    const auto assertions = FxTest::juceAssertionsDuring ([&] {
        for (const auto depth : { -1.0f, -0.5f, 0.0f, 0.8f })
        {
            ChorusUnit chorus;
            chorus.setDepth (depth);
            chorus.prepare ({ 48000.0, 512, 1 });
            FxTest::runMono (chorus, input, 512);

            PhaserUnit phaser;
            phaser.setDepth (depth);
            phaser.prepare ({ 48000.0, 512, 1 });
            phaser.setCentreFrequency (2000.0f);
            FxTest::runMono (phaser, input, 512);
        }
    });
    EXPECT_TRUE (assertions.empty()) << assertions.front();
}
