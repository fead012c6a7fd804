#include "pitch/offline/OfflineTuner.h"
#include "tests/pitch/DetectorRun.h"
#include "tests/pitch/offline/OfflineTestEngine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ExpectThrown.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr int frameLength = 2048;

// Absolute pitch errors (cents) of the output frames against the note each input frame
// should land on, the output read `delay` samples later. Frames whose input lies near
// the switch between two allowed notes are left out.
struct PitchErrors
{
    std::vector<double> cents;
    int framesJudged = 0;
    int framesWithoutPitch = 0;

    double median() const
    {
        auto sorted = cents;
        std::sort (sorted.begin(), sorted.end());
        return sorted.empty() ? 1.0e9 : sorted[sorted.size() / 2];
    }
};

// The allowed note nearest to a pitch, or -1 when the pitch lies within a quarter
// of a semitone of the switch point between the two allowed notes around it (there the
// tuner's tolerance decides).
int clearlyNearestAllowed (double midi, const TestOfflineTunerSettings& settings)
{
    auto below = -1, above = -1;
    for (int note = settings.lowestNote; note <= settings.highestNote; ++note)
    {
        if (! settings.allows (note))
            continue;
        if (note <= midi)
            below = note;
        if (note >= midi && above < 0)
            above = note;
    }
    if (below < 0 || above < 0)
        return below < 0 ? above : below;
    if (below != above && std::abs (midi - 0.5 * (below + above)) < 0.25)
        return -1;
    return midi - below <= above - midi ? below : above;
}

PitchErrors judgeCorrection (const juce::AudioBuffer<float>& output, const std::vector<double>& inputHz, int delay,
                             int from, double sampleRate, const TestOfflineTunerSettings& settings,
                             double shiftSemitones = 0.0)
{
    PitchErrors errors;
    for (int start = from;
         start + delay + frameLength <= output.getNumSamples() && start + frameLength <= (int) inputHz.size();
         start += frameLength / 8)
    {
        const auto midi = TestSignals::hzToMidi (inputHz[(size_t) (start + frameLength / 2)]);
        const auto note = clearlyNearestAllowed (midi, settings);
        if (note < 0)
            continue;

        ++errors.framesJudged;
        const auto hz = TestSignals::estimatePitchHz (output.getReadPointer (0, start + delay), frameLength, sampleRate,
                                                      55.0, 1500.0);
        if (! hz)
        {
            ++errors.framesWithoutPitch;
            continue;
        }
        errors.cents.push_back (
            std::abs (TestSignals::centsBetween (*hz, TestSignals::midiToHz (note + shiftSemitones))));
    }
    return errors;
}
} // namespace

// An impulse (no voice) is resynthesised unchanged, exactly the stage's latency later:
// 4 x the detector's maximum period + the longest resynthesis period (from the lowest
// note, the shift and the reference at build time) + the detector's latency, plus the
// output delay.
TEST (OfflineTuner, DelaysTheSignalByTheReportedLatency)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        float buildReferenceHz, cents, outputDelaySeconds;
        int expectedDelay;
    };
    const Case cases[] = {
        { "48 kHz", 48000.0, 440.0f, 0.0f, 0.0f, 3072 + 734 + 1024 },
        { "44.1 kHz", 44100.0, 440.0f, 0.0f, 0.0f, 3072 + 674 + 1024 },
        { "96 kHz", 96000.0, 440.0f, 0.0f, 0.0f, 6144 + 1468 + 2048 },
        { "built at 415 Hz", 48000.0, 415.0f, 0.0f, 0.0f, 3072 + 778 + 1024 },
        { "built with +50 cents", 48000.0, 440.0f, 50.0f, 0.0f, 3072 + 713 + 1024 },
        { "10 ms output delay", 48000.0, 440.0f, 0.0f, 0.01f, 4830 + 480 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OfflineTestEngine engine (c.sampleRate);
        engine.tunerSettings->cents = c.cents;
        engine.tunerSettings->outputDelaySeconds = c.outputDelaySeconds;
        engine.build (c.buildReferenceHz);
        if (c.outputDelaySeconds == 0.0f)
        {
            EXPECT_EQ (engine.latency(), c.expectedDelay);
        }

        constexpr int position = 3000;
        const auto input = TestSignals::impulse (c.expectedDelay + 4 * position, position, 1.0f, 1);
        const auto output = engine.run (input);
        const auto arrival = TestSignals::firstSampleAbove (output, 0, 0.01f);
        ASSERT_TRUE (arrival.has_value());
        EXPECT_EQ (*arrival - position, c.expectedDelay);
        EXPECT_NEAR (output.getSample (0, *arrival), 1.0f, 1.0e-5f);
        EXPECT_LT (TestSignals::peakDb (output, 0, *arrival + 1), -100.0f) << "the impulse was smeared";
    }
}

// A voice-like glide corrected toward C major (retune and transition 0) lands on the
// scale notes: the output, read the latency later, is within 2 cents of the note
// (median over the frames; whole-sample grain periods leave every frame within 6), with
// the detector, corrector and tuner as the stage builds them.
TEST (OfflineTuner, CorrectsAGlideTowardTheScale)
{
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        const char* name;
        double fromHz, toHz;
    };
    const Case cases[] = {
        { "D3 up to G3", 146.83, 196.0 },
        { "G3 down to D3", 196.0, 146.83 },
        { "C3 up to E3", 130.81, 164.81 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OfflineTestEngine engine (sampleRate);
        engine.tunerSettings->allowCMajor();
        engine.build();

        const auto curve = TestSignals::glideCurve (c.fromHz, c.toHz, (int) (2.5 * sampleRate));
        const auto input = DetectorRun::join (
            { TestSignals::voiceLike (curve, sampleRate), DetectorRun::silence (engine.latency() + frameLength) });
        const auto output = engine.run (input);

        const auto errors = judgeCorrection (output, curve, engine.latency(), (int) (0.2 * sampleRate), sampleRate,
                                             *engine.tunerSettings);
        ASSERT_GT (errors.framesJudged, 50);
        EXPECT_LE (errors.framesWithoutPitch, errors.framesJudged / 20);
        EXPECT_LE (errors.median(), 2.0);
        EXPECT_LE (*std::max_element (errors.cents.begin(), errors.cents.end()), 6.0);
    }
}

namespace
{
// The shifted path alone: a sine far above the voice range (the detector's decimated
// copy never sees it, so no period is ever found), run
// through an engine with the given transposition.
juce::AudioBuffer<float> shiftedSine (double frequencyHz, float transpose, float antiAliasAmount, int numSamples,
                                      int& latency)
{
    constexpr double sampleRate = 48000.0;
    OfflineTestEngine engine (sampleRate);
    engine.tunerSettings->transposeSemitones = transpose;
    engine.tunerSettings->antiAliasShiftAmount = antiAliasAmount;
    engine.build();
    latency = engine.latency();
    return engine.run (TestSignals::sine (frequencyHz, sampleRate, numSamples, 0.5f, 1));
}
} // namespace

// Unvoiced input takes the plain shifted copy, which runs at 2^(amount x shift / 12).
// (The taps' crossfades put sidebands about 12 Hz apart around the shifted tone, so its
// measured pitch wanders by a few cents.)
TEST (OfflineTuner, ShiftedPathMovesByItsShareOfTheShift)
{
    struct Case
    {
        const char* name;
        float transpose, antiAliasAmount;
        double expectedCents;
    };
    const Case cases[] = {
        { "+12 at 0.3", 12.0f, 0.3f, 360.0 },
        { "-12 at 0.3", -12.0f, 0.3f, -360.0 },
        { "+7 at 0.3", 7.0f, 0.3f, 210.0 },
        { "+12 at 0.5", 12.0f, 0.5f, 600.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int latency = 0;
        const auto output = shiftedSine (4321.0, c.transpose, c.antiAliasAmount, 48000, latency);
        const auto hz =
            TestSignals::estimatePitchHz (output.getReadPointer (0, latency + 4000), 8192, 48000.0, 2000.0, 12000.0);
        ASSERT_TRUE (hz.has_value());
        EXPECT_NEAR (TestSignals::centsBetween (*hz, 4321.0), c.expectedCents, 12.0);
    }
}

// With an upward shift the copy is low-passed first: a fourth-order Butterworth at
// 0.45 x rate / ratio (ratio 2^0.3 for +12 semitones at amount 0.3), so the shifted copy
// stays below 0.45 x rate; a downward shift is not filtered. Measured as the level
// difference between +12 and -12 for the same sine, over whole cycles of the taps.
TEST (OfflineTuner, AntiAliasFilterOnlyForUpwardShifts)
{
    constexpr double sampleRate = 48000.0;
    const auto ratio = std::pow (2.0, 0.3);
    const auto cutoffHz = 0.45 * sampleRate / ratio;
    const auto butterworthDb = [&] (double hz)
    {
        const auto relative = std::tan (juce::MathConstants<double>::pi * hz / sampleRate)
                              / std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
        return -10.0 * std::log10 (1.0 + std::pow (relative, 8.0));
    };
    const auto tapCycles = [&] (double shiftRatio)
    { return (int) std::lround (10.0 * 960.0 / std::abs (shiftRatio - 1.0)); };

    struct Case
    {
        const char* name;
        double frequencyHz, toleranceDb;
    };
    const Case cases[] = {
        { "well below the cutoff", 0.3 * cutoffHz, 0.3 },
        { "at the cutoff", cutoffHz, 0.3 },
        { "at 21 kHz", 21000.0, 1.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int latency = 0;
        const auto upLength = tapCycles (ratio);
        const auto downLength = tapCycles (1.0 / ratio);
        const auto up = shiftedSine (c.frequencyHz, 12.0f, 0.3f, 24000 + upLength, latency);
        const auto down = shiftedSine (c.frequencyHz, -12.0f, 0.3f, 24000 + downLength, latency);
        const auto differenceDb =
            TestSignals::rmsDb (up, 0, 24000, upLength) - TestSignals::rmsDb (down, 0, 24000, downLength);
        EXPECT_NEAR (differenceDb, butterworthDb (c.frequencyHz), c.toleranceDb);
    }
}

// With a transposition "in key" the shifted voice, not the sung one, lands on an allowed
// note (a tie goes to the lower one); without it the shift is added as it is.
TEST (OfflineTuner, ShiftInKeySnapsTheShiftedVoiceToTheScale)
{
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        const char* name;
        int sungNote;
        float transpose;
        bool inKey;
        int expectedNote;
    };
    const Case cases[] = {
        { "C3 +1, free", 48, 1.0f, false, 49 },  { "C3 +1, in key", 48, 1.0f, true, 48 },
        { "E3 +1, in key", 52, 1.0f, true, 53 }, { "E3 +2, in key", 52, 2.0f, true, 53 },
        { "D3 +2, in key", 50, 2.0f, true, 52 }, { "G3 -1, in key", 55, -1.0f, true, 53 },
        { "A3 -3, free", 57, -3.0f, false, 54 }, { "A3 +12, in key", 57, 12.0f, true, 69 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OfflineTestEngine engine (sampleRate);
        engine.tunerSettings->allowCMajor();
        engine.tunerSettings->transposeSemitones = c.transpose;
        engine.tunerSettings->transposeInKey = c.inKey;
        engine.build();

        const auto input = TestSignals::voiceLikeSteady (TestSignals::midiToHz (c.sungNote), sampleRate,
                                                         (int) (0.5 * sampleRate) + engine.latency() + frameLength);
        const auto output = engine.run (input);
        const auto hz =
            TestSignals::estimatePitchHz (output.getReadPointer (0, engine.latency() + (int) (0.4 * sampleRate)),
                                          frameLength, sampleRate, 55.0, 1500.0);
        ASSERT_TRUE (hz.has_value());
        EXPECT_NEAR (TestSignals::centsBetween (*hz, TestSignals::midiToHz (c.expectedNote)), 0.0, 6.0);
    }
}

namespace
{
// A detector of fixed dimensions that never finds a period.
class FixedDetector : public ZELaudio::PitchDetector
{
public:
    FixedDetector (int maximumPeriodToUse, int latencyToUse)
        : maximumPeriod (maximumPeriodToUse),
          latency (latencyToUse)
    {
    }

    std::optional<int> processSample (float) override { return std::nullopt; }
    void reset() override {}
    int getLatencySamples() const override { return latency; }
    int getMinimumPeriod() const override { return 2; }
    int getMaximumPeriod() const override { return maximumPeriod; }

protected:
    std::optional<int> selectPeriod (const std::vector<ZELaudio::PeriodCandidate>&) override { return std::nullopt; }
    void onInputSample() override {}

private:
    int maximumPeriod, latency;
};

void buildTuner (float sampleRate, std::shared_ptr<TestOfflineTunerSettings> settings,
                 std::shared_ptr<ZELaudio::PitchDetector> detector, float referenceHz)
{
    auto corrector =
        std::make_shared<ZELaudio::BasicPitchCurveCorrector> (std::make_shared<TestCorrectorSettings>(), sampleRate);
    ZELaudio::OfflineTuner tuner (sampleRate, std::move (settings), corrector, std::move (detector), referenceHz);
}

std::shared_ptr<TestOfflineTunerSettings> transposedBy (float semitones)
{
    auto settings = std::make_shared<TestOfflineTunerSettings>();
    settings->transposeSemitones = semitones;
    return settings;
}

// Feeds the tuner one period per sample; the detector is not consulted.
void feedPeriods (std::initializer_list<std::optional<int>> periods)
{
    ZELaudio::OfflineTuner tuner (
        48000.0f, std::make_shared<TestOfflineTunerSettings>(),
        std::make_shared<ZELaudio::BasicPitchCurveCorrector> (std::make_shared<TestCorrectorSettings>(), 48000.0f),
        std::make_shared<FixedDetector> (768, 1024), 440.0f);
    for (const auto& period : periods)
        tuner.processSample (0.1f, 0.1f, period);
}
} // namespace

// Every construction and per-sample check throws std::invalid_argument with its text;
// the auto-tuner's own checks come first. Periods 2 and M are accepted, as is none.
TEST (OfflineTuner, RejectsBadConfigurationsAndPeriods)
{
    constexpr auto badConfiguration = "invalid offline tuner configuration";
    constexpr auto badPeriod = "offline detector period outside configured history";
    constexpr auto badResynthesis = "offline resynthesis period must round to at least two samples";
    const auto standard = [] { return std::make_shared<FixedDetector> (768, 1024); };

    struct Case
    {
        const char* name;
        std::function<void()> trigger;
        const char* message; // nullptr: must not throw
    };
    const Case cases[] = {
        { "no detector", [] { buildTuner (48000.0f, transposedBy (0), nullptr, 440.0f); }, badConfiguration },
        { "maximum period 1",
          [] { buildTuner (48000.0f, transposedBy (0), std::make_shared<FixedDetector> (1, 1024), 440.0f); },
          badConfiguration },
        { "maximum period 1000001",
          [] { buildTuner (48000.0f, transposedBy (0), std::make_shared<FixedDetector> (1000001, 1024), 440.0f); },
          badConfiguration },
        { "latency -1",
          [] { buildTuner (48000.0f, transposedBy (0), std::make_shared<FixedDetector> (768, -1), 440.0f); },
          badConfiguration },
        { "latency 1000001",
          [] { buildTuner (48000.0f, transposedBy (0), std::make_shared<FixedDetector> (768, 1000001), 440.0f); },
          badConfiguration },
        { "reference 0", [&] { buildTuner (48000.0f, transposedBy (0), standard(), 0.0f); }, badConfiguration },
        { "negative reference", [&] { buildTuner (48000.0f, transposedBy (0), standard(), -440.0f); },
          badConfiguration },
        { "NaN reference", [&] { buildTuner (48000.0f, transposedBy (0), standard(), std::nanf ("")); },
          badConfiguration },
        { "infinite reference", [&] { buildTuner (48000.0f, transposedBy (0), standard(), INFINITY); },
          badConfiguration },
        { "sample rate 0 is the auto-tuner's", [] { buildTuner (0.0f, transposedBy (0), nullptr, 440.0f); },
          "sample rate must be positive and finite" },
        { "no settings is the auto-tuner's", [] { buildTuner (48000.0f, nullptr, nullptr, 440.0f); },
          "settings and corrector are required" },
        { "longest period below 1.5 samples", [&] { buildTuner (48000.0f, transposedBy (200.0f), standard(), 440.0f); },
          badResynthesis },
        { "longest period beyond 10000000", [&] { buildTuner (48000.0f, transposedBy (0), standard(), 1.0e-6f); },
          badResynthesis },
        { "period 1",
          [] {
              feedPeriods ({ 100, 1 });
          },
          badPeriod },
        { "period M + 1",
          [] {
              feedPeriods ({ 100, 769 });
          },
          badPeriod },
        { "periods 2 and M, and none",
          [] {
              feedPeriods ({ 2, 768, std::nullopt, 100 });
          },
          nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectThrown (c.trigger, Thrown::invalidArgument, c.message);
    }

    // A grain period below two samples, from a shift raised after the build, is clamped
    // to two samples while processing: nothing throws on the audio thread.
    OfflineTestEngine engine (48000.0);
    engine.build();
    engine.tunerSettings->cents = 15000.0f;
    const auto voice = TestSignals::voiceLikeSteady (220.0, 48000.0, 24000);
    juce::AudioBuffer<float> output;
    EXPECT_NO_THROW (output = engine.run (voice));
    EXPECT_TRUE (TestSignals::allFinite (output));
}

namespace
{
struct Mode
{
    const char* name;
    float transpose;
    bool forced;
    float outputDelaySeconds;
};

const Mode modes[] = {
    { "plain resynthesis", 0.0f, false, 0.0f },
    { "forced resynthesis", 0.0f, true, 0.0f },
    { "shifted up an octave", 12.0f, false, 0.0f },
    { "shifted down five", -5.0f, false, 0.02f },
};

OfflineTestEngine& configure (OfflineTestEngine& engine, const Mode& mode)
{
    engine.tunerSettings->allowCMajor();
    engine.tunerSettings->transposeSemitones = mode.transpose;
    engine.tunerSettings->resynthesisForced = mode.forced;
    engine.tunerSettings->outputDelaySeconds = mode.outputDelaySeconds;
    return engine.build();
}

juce::AudioBuffer<float> voiceWithBreaks (double sampleRate)
{
    const auto tenth = (int) (0.1 * sampleRate);
    return DetectorRun::join ({ TestSignals::voiceLike (TestSignals::glideCurve (150.0, 260.0, 6 * tenth), sampleRate),
                                TestSignals::whiteNoise (tenth / 2, 0.1f, 1), DetectorRun::silence (tenth / 3),
                                TestSignals::voiceLikeSteady (300.0, sampleRate, 3 * tenth),
                                DetectorRun::silence (tenth) });
}
} // namespace

// Silence stays exactly silent; after reset nothing of the earlier voice is left (the
// output is zero until a new grain lands) and the tuner answers as a new one would.
TEST (OfflineTuner, ResetLeavesNothingBehind)
{
    constexpr double sampleRate = 48000.0;
    const auto voice = voiceWithBreaks (sampleRate);
    const auto quiet = DetectorRun::silence ((int) sampleRate / 4);

    for (const auto& mode : modes)
    {
        SCOPED_TRACE (mode.name);
        OfflineTestEngine silentOne (sampleRate);
        configure (silentOne, mode);
        const auto silent = silentOne.run (quiet);
        EXPECT_EQ (silent.getMagnitude (0, 0, silent.getNumSamples()), 0.0f) << "silence did not stay silent";

        OfflineTestEngine fresh (sampleRate);
        configure (fresh, mode);
        const auto expected = fresh.run (voice);

        OfflineTestEngine used (sampleRate);
        configure (used, mode);
        used.run (voice);
        used.tuner->reset();
        const auto afterReset = used.run (quiet);
        EXPECT_EQ (afterReset.getMagnitude (0, 0, afterReset.getNumSamples()), 0.0f)
            << "something was left after reset";

        used.tuner->reset();
        const auto again = used.run (voice);
        EXPECT_EQ (TestSignals::maxAbsDifference (expected, again, 0), 0.0f);
        EXPECT_FALSE (used.tuner->getLastTargetNote().has_value());
    }
}

// Voices, breaks, noise, shifts, formant shifts and reset allocate nothing once built.
TEST (OfflineTuner, ProcessesWithoutAllocating)
{
    constexpr double sampleRate = 48000.0;
    const auto voice = voiceWithBreaks (sampleRate);

    for (const auto& mode : modes)
    {
        SCOPED_TRACE (mode.name);
        OfflineTestEngine engine (sampleRate);
        configure (engine, mode);
        engine.tunerSettings->formantShift = 3.0f;
        engine.tunerSettings->formantFollow = 0.5f;
        engine.tunerSettings->levelMatchAmount = 1.0f;

        AllocationScope scope;
        int voiced = 0;
        for (int i = 0; i < voice.getNumSamples(); ++i)
        {
            engine.process (voice.getSample (0, i));
            voiced += engine.tuner->getLastAnalysedPitch() ? 1 : 0;
        }
        engine.tunerSettings->formantShift = 0.0f;
        engine.tunerSettings->transposeSemitones = 0.0f;
        for (int i = 0; i < voice.getNumSamples(); ++i)
            engine.process (voice.getSample (0, i));
        engine.tuner->reset();
        EXPECT_EQ (scope.allocations(), 0);
        EXPECT_EQ (scope.frees(), 0);
        EXPECT_GT (voiced, voice.getNumSamples() / 4) << "the voice was not resynthesised";
    }
}

// A short unvoiced gap between two similar periods that keeps enough of the voice's
// power is bridged while the resynthesis runs: the analysed pitch (the pitch of the
// grains being placed) goes on through it. A gap that is too long, too weak, between
// periods more than 1.5 apart, or met without resynthesis is not bridged.
TEST (OfflineTuner, BridgesShortGapsThatKeepTheVoicesPower)
{
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        const char* name;
        double gapSeconds, gapLevelDb, afterHz;
        float transpose;
        bool forced, bridged;
    };
    const Case cases[] = {
        { "10 ms at -6 dB, shifted", 0.01, -6.0, 200.0, 12.0f, false, true },
        { "10 ms at -6 dB, forced", 0.01, -6.0, 200.0, 0.0f, true, true },
        { "10 ms at -6 dB, pitch moves by 1.4", 0.01, -6.0, 280.0, 12.0f, false, true },
        { "10 ms at -20 dB", 0.01, -20.0, 200.0, 12.0f, false, false },
        { "30 ms at -6 dB", 0.03, -6.0, 200.0, 12.0f, false, false },
        { "10 ms at -6 dB, pitch moves by 1.7", 0.01, -6.0, 340.0, 12.0f, false, false },
        { "10 ms at -6 dB, no resynthesis", 0.01, -6.0, 200.0, 0.0f, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OfflineTestEngine engine (sampleRate);
        engine.tunerSettings->transposeSemitones = c.transpose;
        engine.tunerSettings->resynthesisForced = c.forced;
        engine.build();

        const auto half = (int) (0.5 * sampleRate);
        const auto before = TestSignals::voiceLikeSteady (200.0, sampleRate, half);
        const auto voiceRms = std::pow (10.0, TestSignals::rmsDb (before, 0) / 20.0);
        const auto noisePeak = (float) (voiceRms * std::sqrt (3.0) * std::pow (10.0, c.gapLevelDb / 20.0));
        const auto input = DetectorRun::join (
            { before, TestSignals::whiteNoise ((int) (c.gapSeconds * sampleRate), noisePeak, 1),
              TestSignals::voiceLikeSteady (c.afterHz, sampleRate, half), DetectorRun::silence (engine.latency()) });
        std::vector<std::optional<float>> pitches;
        engine.run (input, pitches);

        // Grains are placed 4M after the detector's analysis point.
        const auto shift = engine.detector->getLatencySamples() + 4 * engine.detector->getMaximumPeriod();
        const auto gapStart = half + shift;
        int missing = 0;
        for (auto i = gapStart - half / 2; i < gapStart + half / 2; ++i)
            missing += pitches[(size_t) i] ? 0 : 1;

        if (c.bridged)
        {
            EXPECT_EQ (missing, 0);
        }
        else
        {
            EXPECT_GE (missing, (int) (0.005 * sampleRate));
        }
    }
}

// While a shift is active, unvoiced parts much quieter than the voice come out quieter
// still: the level match lowers the shifted copy by levelMatch x D dB, D = 3 x how far the
// copy lies more than 12 dB below the resynthesised voice (at most 30).
TEST (OfflineTuner, LevelMatchLowersQuietUnvoicedParts)
{
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        const char* name;
        double noiseDb;
        float levelMatch;
    };
    const Case cases[] = {
        { "noise 16 dB down, match 0.6", -16.0, 0.6f },
        { "noise 19 dB down, match 1", -19.0, 1.0f },
        { "noise 35 dB down, match 0.6", -35.0, 0.6f },
        { "noise 8 dB down, match 1", -8.0, 1.0f },
    };

    const auto second = (int) sampleRate;
    const auto voice = TestSignals::voiceLikeSteady (220.0, sampleRate, second);
    const auto voiceRms = std::pow (10.0, TestSignals::rmsDb (voice, 0) / 20.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto noisePeak = (float) (voiceRms * std::sqrt (3.0) * std::pow (10.0, c.noiseDb / 20.0));
        const auto input = DetectorRun::join ({ voice, TestSignals::whiteNoise (second / 2, noisePeak, 1, 7) });

        const auto render = [&] (float levelMatch)
        {
            OfflineTestEngine engine (sampleRate);
            engine.tunerSettings->transposeSemitones = 12.0f;
            engine.tunerSettings->levelMatchAmount = levelMatch;
            engine.build();
            const auto latency = engine.latency();
            const auto output = engine.run (DetectorRun::join ({ input, DetectorRun::silence (latency) }));
            struct Levels
            {
                float voicedDb, unvoicedDb;
            };
            return Levels { TestSignals::rmsDb (output, 0, latency + second / 2, second / 4),
                            TestSignals::rmsDb (output, 0, latency + second + second / 8, second / 4) };
        };

        const auto plain = render (0.0f);
        const auto matched = render (c.levelMatch);
        const auto dropDb = juce::jlimit (0.0, 30.0, (-12.0 - (plain.unvoicedDb - plain.voicedDb)) * 3.0);
        EXPECT_NEAR (matched.voicedDb, plain.voicedDb, 0.1);
        EXPECT_NEAR (matched.unvoicedDb - plain.unvoicedDb, -c.levelMatch * dropDb, 1.0);
    }
}
