/*
 * Feeds synthetic tones, glides, noise and silence through the pitch detectors one sample at a
 * time and checks the period answered for each sample. The true period comes from the test's own
 * estimator run on the same input, so the detector is judged against the signal and not only its
 * nominal frequency. Most checks follow one path: build the input, collect an optional period per
 * sample, find the first report, then bound the lock-in time and the deviation after it. Other
 * tests compare two runs for exact equality. Settings are held through shared pointers, so a test
 * can change them while a detector is in use.
 */
#include "pitch/detect/BuiltinPitchDetector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "tests/pitch/DetectorRun.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{
using DetectorRun::Periods;

// 10 ms of stable answers at the rate: the lock-in of a period that continues the held
// one; a fresh period needs three times that.
int baseCount (double sampleRate)
{
    // The result is truncated to whole samples: 480 at 48 kHz and 441 at 44.1 kHz. The tests
    // multiply it by three for a fresh lock-in, giving 1440 and 1323.
    return (int) (sampleRate * 0.01);
}

// Each upper bound belongs to its own step, so 48000 gives 8 but 48001 already gives 16. The
// period limits expected below scale with this factor: the shortest is 2 x factor and the longest
// 96 x factor, for example 16 and 768 at factor 8.
int decimationFactor (double sampleRate)
{
    return sampleRate <= 8000.0 ? 2 : sampleRate <= 22050.0 ? 4 : sampleRate <= 48000.0 ? 8 : sampleRate <= 96000.0 ? 16 : 32;
}

// Time the coarse search may take to see a tone: two periods in its window plus the
// delay of the decimation filters.
int searchAllowance (double sampleRate, double periodSamples)
{
    // The factor 2.5 leaves half a period beyond the two in the window. For 220 Hz at 48 kHz the
    // period is about 218.2 samples, so the allowance is 546 + 16 x 8 = 674 samples.
    return (int) std::ceil (2.5 * periodSamples) + 16 * decimationFactor (sampleRate);
}

// The period of a stretch of input, by the test's own estimator.
double estimatedPeriod (const juce::AudioBuffer<float>& input, int start, int numSamples, double sampleRate,
                        double minHz = 55.0, double maxHz = 1200.0)
{
    // The stretch has to lie inside the buffer, since a raw read pointer and a length are passed
    // on. The frequency limits matter when a signal could be read an octave off; callers narrow
    // them in that case.
    const auto hz = TestSignals::estimatePitchHz (input.getReadPointer (0, start), numSamples, sampleRate, minHz, maxHz);
    EXPECT_TRUE (hz.has_value()) << "the estimator found no pitch";
    // A failed estimate does not stop the test, because EXPECT_TRUE only records it. Returning 0
    // avoids reading an empty optional, and the caller's later comparisons then run against a
    // period of 0.
    return hz ? sampleRate / *hz : 0.0;
}

// Largest distance of the answers in [from, to) from the expected period, and the
// number of samples in that stretch with no answer.
struct Deviation
{
    // Stays 0 when the stretch holds no answers, so a small value alone does not prove that the
    // detector reported anything. Check the gaps or a first report as well.
    double largest = 0.0;
    int gaps = 0;
};

// The end index is exclusive and must not exceed the number of periods. An empty stretch gives
// zero for both results. A missing answer counts as a gap and leaves the largest distance
// untouched.
Deviation deviationFrom (const Periods& periods, double expected, int from, int to)
{
    Deviation result;
    for (int i = from; i < to; ++i)
    {
        if (const auto& period = periods[(size_t) i])
            result.largest = std::max (result.largest, std::abs (*period - expected));
        else
            ++result.gaps;
    }
    return result;
}

// The tone begins exactly at index silenceSamples, which gives the tests a known onset from which
// to measure lock-in time.
juce::AudioBuffer<float> toneAfterSilence (double frequencyHz, double sampleRate, int silenceSamples, int toneSamples,
                                           float peak = 0.5f)
{
    return DetectorRun::join ({ DetectorRun::silence (silenceSamples),
                                TestSignals::voiceLikeSteady (frequencyHz, sampleRate, toneSamples, peak) });
}
} // namespace

// Latency is the block size rounded up to a power of two: 3 becomes 4, 1000 becomes 1024, and 512
// stays as it is. Block size 0 means live operation with no latency.
TEST (BuiltinPitchDetector, ReportsLatencyAndPeriodLimitsOfItsRate)
{
    struct Case
    {
        const char* name;
        float sampleRate;
        int maxBlockSize;
        int latency, minimumPeriod, maximumPeriod;
    };
    // The rates include both sides of a decimation boundary: 48000 Hz expects periods 16 to 768,
    // while 48001 Hz expects 32 to 1536. The largest block is 2^24, already a power of two, so it
    // must come back unchanged.
    const Case cases[] = {
        { "live at 48 kHz", 48000.0f, 0, 0, 16, 768 },
        { "block 1 at 48 kHz", 48000.0f, 1, 1, 16, 768 },
        { "block 1000 at 44.1 kHz", 44100.0f, 1000, 1024, 16, 768 },
        { "block 512 at 8 kHz", 8000.0f, 512, 512, 4, 192 },
        { "block 3 at 22.05 kHz", 22050.0f, 3, 4, 8, 384 },
        { "block 4096 at 96 kHz", 96000.0f, 4096, 4096, 32, 1536 },
        { "live at 48.001 kHz", 48001.0f, 0, 0, 32, 1536 },
        { "live at 192 kHz", 192000.0f, 0, 0, 64, 3072 },
        { "largest block at 8 kHz", 8000.0f, 16777216, 16777216, 4, 192 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::BuiltinPitchDetector detector (std::make_shared<TestDetectorSettings>(), c.sampleRate,
                                                 c.maxBlockSize);
        EXPECT_EQ (detector.getLatencySamples(), c.latency);
        EXPECT_EQ (detector.getMinimumPeriod(), c.minimumPeriod);
        EXPECT_EQ (detector.getMaximumPeriod(), c.maximumPeriod);
    }

    // The live detector takes no block size and has to report the same zero latency as block size
    // 0 above.
    ZELaudio::LivePitchDetector live (std::make_shared<TestDetectorSettings>(), 48000.0f);
    EXPECT_EQ (live.getLatencySamples(), 0);
}

// A steady voice-like tone is reported within one sample of its period (as the test's
// estimator measures it), after 30 ms of stable tracking plus the search, and held with
// no gap while it lasts.
TEST (BuiltinPitchDetector, LocksOntoSteadyTonesAndHoldsThem)
{
    struct Case
    {
        const char* name;
        double frequencyHz, sampleRate;
        int maxBlockSize;
    };
    const Case cases[] = {
        { "65 Hz at 44.1 kHz", 65.0, 44100.0, 0 },     { "110 Hz at 44.1 kHz", 110.0, 44100.0, 0 },
        { "330 Hz at 44.1 kHz", 330.0, 44100.0, 0 },   { "1000 Hz at 44.1 kHz", 1000.0, 44100.0, 0 },
        { "65 Hz at 48 kHz", 65.0, 48000.0, 0 },       { "220 Hz at 48 kHz", 220.0, 48000.0, 0 },
        { "440 Hz at 48 kHz", 440.0, 48000.0, 0 },     { "1000 Hz at 48 kHz", 1000.0, 48000.0, 0 },
        { "65 Hz at 96 kHz", 65.0, 96000.0, 0 },       { "220 Hz at 96 kHz", 220.0, 96000.0, 0 },
        { "660 Hz at 96 kHz", 660.0, 96000.0, 0 },     { "1000 Hz at 96 kHz", 1000.0, 96000.0, 0 },
        { "220 Hz at 48 kHz, block 1000", 220.0, 48000.0, 1000 },
        { "110 Hz at 44.1 kHz, block 512", 110.0, 44100.0, 512 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::BuiltinPitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) c.sampleRate,
                                                 c.maxBlockSize);
        // 50 ms of silence come first, 2400 samples at 48 kHz, so the detector has to find the
        // tone from an idle state.
        const auto onset = (int) (0.05 * c.sampleRate);
        const auto input = toneAfterSilence (c.frequencyHz, c.sampleRate, onset, (int) c.sampleRate);
        const auto periods = DetectorRun::run (detector, input);
        // Measuring starts 4096 samples into the tone, clear of its onset, and ends 12288 samples
        // into it, well within the one second of tone at these rates.
        const auto expected = estimatedPeriod (input, onset + 4096, 8192, c.sampleRate);

        const auto first = DetectorRun::firstReport (periods);
        ASSERT_TRUE (first.has_value());
        // With look-ahead the answers come late by the latency, 1024 samples for block 1000.
        // Subtracting it lets live and delayed cases share the same bounds.
        const auto lockIn = *first - onset - detector.getLatencySamples();
        // For 220 Hz at 48 kHz the first report must come between 1440 and about 1440 + 674 = 2114
        // samples after the onset. The lower bound catches a detector that answers before the
        // period has proved stable.
        EXPECT_GE (lockIn, 3 * baseCount (c.sampleRate));
        EXPECT_LE (lockIn, 3 * baseCount (c.sampleRate) + searchAllowance (c.sampleRate, expected));

        const auto deviation = deviationFrom (periods, expected, *first, input.getNumSamples());
        EXPECT_LE (deviation.largest, 1.0);
        EXPECT_EQ (deviation.gaps, 0);
    }
}

// Glides and vibrato are followed: every answer lies within 1.5 samples of the period
// the estimator measures over the stretch the detector has just analysed.
TEST (BuiltinPitchDetector, FollowsGlidesAndVibrato)
{
    constexpr double sampleRate = 48000.0;
    const auto length = (int) (2.0 * sampleRate);
    std::vector<double> vibrato ((size_t) length);
    // The exponent swings by half a semitone each way, so the frequency moves between about 213.7
    // and 226.4 Hz, a semitone from end to end.
    for (int i = 0; i < length; ++i)
        vibrato[(size_t) i] = 220.0 * std::pow (2.0, 0.5 / 12.0 * std::sin (juce::MathConstants<double>::twoPi * 5.5 * i / sampleRate));

    struct Case
    {
        const char* name;
        std::vector<double> curve;
    };
    const Case cases[] = {
        { "glide 110 to 440 Hz", TestSignals::glideCurve (110.0, 440.0, length) },
        { "glide 440 to 110 Hz", TestSignals::glideCurve (440.0, 110.0, length) },
        { "5.5 Hz vibrato of a semitone around 220 Hz", vibrato },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::LivePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
        const auto input = TestSignals::voiceLike (c.curve, sampleRate);
        const auto periods = DetectorRun::run (detector, input);
        const auto first = DetectorRun::firstReport (periods);
        ASSERT_TRUE (first.has_value());
        // The count equals the number of samples left after the first report, so a single missing
        // answer fails the test.
        EXPECT_EQ (DetectorRun::countReports (periods, *first), length - *first) << "answers dropped out";

        constexpr int span = 962; // two periods of 100 Hz: the estimator's shortest stretch
        // Starting one span after the first report keeps the estimate's window inside the buffer:
        // it reaches back by a period plus half a span. At 110 Hz that is about 436 + 481 = 917
        // samples, less than 962. The step of 480 checks every 10 ms.
        for (int at = *first + span; at + span < length; at += 480)
        {
            const auto period = periods[(size_t) at];
            ASSERT_TRUE (period.has_value());
            // The detector compares the last two periods: centre the estimate on them.
            const auto expected = estimatedPeriod (input, at - *period - span / 2, span, sampleRate, 100.0);
            // The tolerance is wider than the 1 sample used for steady tones because the pitch
            // moves within the very stretch being measured.
            EXPECT_NEAR (*period, expected, 1.5) << "at sample " << at;
        }
    }
}

// The held period outlives the voice for 0.15 s: a tone that resumes within that time
// continues it and is reported after 10 ms of tracking, a later one needs 30 ms again.
TEST (BuiltinPitchDetector, GapShorterThanTheHoldTimeResumesFaster)
{
    struct Case
    {
        const char* name;
        double sampleRate, gapSeconds;
        bool continuesHeld;
    };
    const Case cases[] = {
        { "50 ms gap at 48 kHz", 48000.0, 0.05, true },
        { "100 ms gap at 44.1 kHz", 44100.0, 0.1, true },
        { "200 ms gap at 48 kHz", 48000.0, 0.2, false },
        { "250 ms gap at 44.1 kHz", 44100.0, 0.25, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::LivePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) c.sampleRate);
        const auto toneLength = (int) (0.5 * c.sampleRate);
        // At 48 kHz the hold time of 0.15 s is 7200 samples. The 50 ms gap takes 2400 and stays
        // inside it; the 200 ms gap takes 9600 and outlasts it.
        const auto gapLength = (int) (c.gapSeconds * c.sampleRate);
        const auto resume = toneLength + gapLength;
        const auto input = DetectorRun::join ({ TestSignals::voiceLikeSteady (220.0, c.sampleRate, toneLength),
                                                DetectorRun::silence (gapLength),
                                                TestSignals::voiceLikeSteady (220.0, c.sampleRate, toneLength) });
        const auto periods = DetectorRun::run (detector, input);
        const auto expected = estimatedPeriod (input, resume + 4096, 4096, c.sampleRate);

        // The first 10 ms after the tone ends are exempt, as answers may still trail off there.
        // From then on the held period must not be reported: it is remembered to speed up the
        // return, not given as an answer.
        EXPECT_EQ (DetectorRun::countReports (periods, toneLength + (int) (0.01 * c.sampleRate), resume), 0)
            << "answers during the gap";
        const auto relock = DetectorRun::firstReport (periods, resume);
        ASSERT_TRUE (relock.has_value());
        const auto lockIn = *relock - resume;
        const auto base = baseCount (c.sampleRate);
        if (c.continuesHeld)
        {
            // The windows of the two outcomes do not overlap. At 48 kHz a continued tone must
            // report by about 480 + 674 = 1154 samples, before the 1440 that a fresh one needs at
            // least; at 44.1 kHz the figures are about 1071 and 1323.
            EXPECT_GE (lockIn, base);
            EXPECT_LE (lockIn, base + searchAllowance (c.sampleRate, expected));
        }
        else
        {
            EXPECT_GE (lockIn, 3 * base);
        }
        EXPECT_LE (deviationFrom (periods, expected, *relock, input.getNumSamples()).largest, 1.0);
    }
}

// Nothing periodic in the configured range gives no period, however long it lasts.
TEST (BuiltinPitchDetector, GivesNoPeriodWithoutAVoiceInRange)
{
    constexpr double sampleRate = 48000.0;
    const auto length = (int) (2.0 * sampleRate);
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> input;
        float lowestNote, highestNote;
    };
    // Each case defeats detection in a different way: no signal, no periodicity, too little level,
    // a tone on either side of the note range, or a range whose lower note exceeds its upper one.
    // The inverted range must yield no answers rather than be swapped, since notes 40 to 80 would
    // include 220 Hz, note 57.
    const Case cases[] = {
        { "silence", DetectorRun::silence (length), 30.0f, 90.0f },
        { "white noise", TestSignals::whiteNoise (length, 0.5f, 1), 30.0f, 90.0f },
        { "220 Hz at -46 dB peak", TestSignals::voiceLikeSteady (220.0, sampleRate, length, 0.005f), 30.0f, 90.0f },
        // Notes 46 to 50 search periods 327 to 412: no multiple of the tone's 218.
        { "220 Hz above the note range", TestSignals::voiceLikeSteady (220.0, sampleRate, length), 46.0f, 50.0f },
        { "220 Hz below the lowest note", TestSignals::voiceLikeSteady (220.0, sampleRate, length), 70.0f, 90.0f },
        { "inverted note range", TestSignals::voiceLikeSteady (220.0, sampleRate, length), 80.0f, 40.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = std::make_shared<TestDetectorSettings>();
        settings->lowestNote = c.lowestNote;
        settings->highestNote = c.highestNote;
        ZELaudio::LivePitchDetector detector (settings, (float) sampleRate);
        EXPECT_EQ (DetectorRun::countReports (DetectorRun::run (detector, c.input)), 0);
    }
}

// Settings are read when used: widening the note range finds a tone it excluded, with
// no rebuild.
TEST (BuiltinPitchDetector, FollowsSettingChangesAtOnce)
{
    constexpr double sampleRate = 48000.0;
    // The test keeps its own pointer to the settings so that it can alter them after the detector
    // has been built on them.
    auto settings = std::make_shared<TestDetectorSettings>();
    settings->lowestNote = 46.0f;
    settings->highestNote = 50.0f;
    ZELaudio::LivePitchDetector detector (settings, (float) sampleRate);
    const auto half = (int) (0.5 * sampleRate);
    const auto input = TestSignals::voiceLikeSteady (220.0, sampleRate, 2 * half);

    Periods periods;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // The change comes before sample number half is processed, so that sample is the first to
        // meet the wider range. The samples are fed by hand here because the change has to fall
        // between two of them.
        if (i == half)
        {
            settings->lowestNote = 30.0f;
            settings->highestNote = 90.0f;
        }
        periods.push_back (detector.processSample (input.getSample (0, i)));
    }

    EXPECT_EQ (DetectorRun::countReports (periods, 0, half), 0);
    const auto first = DetectorRun::firstReport (periods, half);
    ASSERT_TRUE (first.has_value());
    const auto expected = estimatedPeriod (input, half, 4096, sampleRate);
    // The tone has been playing since the start, so the time is counted from the setting change
    // and not from an onset. For 220 Hz at 48 kHz the limit is about 2114 samples.
    EXPECT_LE (*first - half, 3 * baseCount (sampleRate) + searchAllowance (sampleRate, expected));
    EXPECT_LE (deviationFrom (periods, expected, *first, input.getNumSamples()).largest, 1.0);
}

// Input beyond full scale is analysed as if clamped to [-1, 1].
TEST (BuiltinPitchDetector, ClampsInputToFullScale)
{
    constexpr double sampleRate = 48000.0;
    const auto length = (int) sampleRate;
    const auto period = 200;

    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> loud;
    };
    // The levels are uneven on purpose: over one period of 200 samples, +2 and -3 average to -0.5,
    // while clamping gives +1 and -1 with a mean of 0. Clamping thus changes the shape and offset
    // of the wave, not just its level.
    juce::AudioBuffer<float> square (1, length);
    for (int i = 0; i < length; ++i)
        square.setSample (0, i, (i % period) < period / 2 ? 2.0f : -3.0f);
    const Case cases[] = { { "square of +2 and -3", square },
                           { "voice-like tone peaking at 1.5", TestSignals::voiceLikeSteady (220.0, sampleRate, length, 1.5f) },
                           { "sine peaking at 3", TestSignals::sine (330.0, sampleRate, length, 3.0f, 1) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto clamped = c.loud;
        for (int i = 0; i < length; ++i)
            clamped.setSample (0, i, juce::jlimit (-1.0f, 1.0f, clamped.getSample (0, i)));

        ZELaudio::LivePitchDetector loudDetector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
        ZELaudio::LivePitchDetector clampedDetector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
        const auto loudPeriods = DetectorRun::run (loudDetector, c.loud);
        // Exact equality is required, including where answers are missing. A tolerance would let
        // through a detector that merely scales loud input down.
        EXPECT_EQ (loudPeriods, DetectorRun::run (clampedDetector, clamped));

        const auto first = DetectorRun::firstReport (loudPeriods);
        ASSERT_TRUE (first.has_value());
        // The estimate is taken from the clamped copy, as that is the signal the detector is meant
        // to analyse.
        const auto expected = estimatedPeriod (clamped, length / 2, 4096, sampleRate);
        EXPECT_LE (deviationFrom (loudPeriods, expected, *first, length).largest, 1.0);
    }
}

// A rejected sample changes nothing: the answers go on as if it had never come.
TEST (BuiltinPitchDetector, RejectsNonFiniteSamplesWithoutChangingState)
{
    constexpr double sampleRate = 48000.0;
    const auto input = TestSignals::voiceLikeSteady (220.0, sampleRate, (int) sampleRate);
    ZELaudio::LivePitchDetector reference (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
    // This undisturbed run is the yardstick for every case below.
    const auto expected = DetectorRun::run (reference, input);

    struct Case
    {
        const char* name;
        float bad;
    };
    const Case cases[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                           { "+inf", std::numeric_limits<float>::infinity() },
                           { "-inf", -std::numeric_limits<float>::infinity() } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::LivePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
        Periods periods;
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // The bad value is an extra sample pushed in before the good one at the same index,
            // not a replacement for it. It adds no entry to the answers, so both lists keep the
            // same length and can be compared index by index.
            if (i == 300 || i == 2000 || i == 30000) // searching, just tracking, reporting
            {
                EXPECT_THROW (detector.processSample (c.bad), std::invalid_argument);
            }
            periods.push_back (detector.processSample (input.getSample (0, i)));
        }
        EXPECT_EQ (periods, expected);
    }
}

// After reset the detector answers exactly as a new one, so it needs a fresh lock-in.
TEST (BuiltinPitchDetector, ResetStartsOverAsANewDetector)
{
    constexpr double sampleRate = 44100.0;
    const auto first = TestSignals::voiceLikeSteady (220.0, sampleRate, (int) sampleRate);
    // 223 Hz lies less than a quarter of a semitone from 220 Hz, about 198 against 200 samples.
    // The tones are that close so that a held period surviving the reset could pass for a
    // continued voice and shorten the lock-in.
    const auto second = TestSignals::voiceLikeSteady (223.0, sampleRate, (int) sampleRate);

    struct Case
    {
        const char* name;
        int maxBlockSize;
    };
    const Case cases[] = { { "live", 0 }, { "block 512", 512 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = std::make_shared<TestDetectorSettings>();
        ZELaudio::BuiltinPitchDetector used (settings, (float) sampleRate, c.maxBlockSize);
        ZELaudio::BuiltinPitchDetector fresh (settings, (float) sampleRate, c.maxBlockSize);
        // The answers are dropped; this run serves to fill the detector's state before the reset.
        DetectorRun::run (used, first);
        used.reset();

        const auto periods = DetectorRun::run (used, second);
        EXPECT_EQ (periods, DetectorRun::run (fresh, second));
        const auto relock = DetectorRun::firstReport (periods);
        ASSERT_TRUE (relock.has_value());
        // The block size stands in for the latency, which holds for 0 and 512 but not for a size
        // such as 1000, whose latency is 1024. For block 512 the earliest report is 3 x 441 + 512
        // = 1835.
        EXPECT_GE (*relock, 3 * baseCount (sampleRate) + c.maxBlockSize);
    }
}

// The answers of a detector with look-ahead are those of the live one, delayed by
// exactly the reported latency.
TEST (BuiltinPitchDetector, AnswersLagByTheReportedLatency)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int maxBlockSize;
    };
    const Case cases[] = { { "block 512 at 48 kHz", 48000.0, 512 },
                           { "block 1000 at 44.1 kHz", 44100.0, 1000 },
                           { "block 2048 at 96 kHz", 96000.0, 2048 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = std::make_shared<TestDetectorSettings>();
        ZELaudio::BuiltinPitchDetector delayed (settings, (float) c.sampleRate, c.maxBlockSize);
        ZELaudio::LivePitchDetector live (settings, (float) c.sampleRate);
        const auto latency = delayed.getLatencySamples();

        const auto length = (int) c.sampleRate;
        const auto input = TestSignals::voiceLike (TestSignals::glideCurve (180.0, 300.0, length), c.sampleRate);
        const auto delayedPeriods = DetectorRun::run (delayed, input);
        // Silence of one latency in front of the input shifts the live answers by the same amount,
        // so index i means the same moment in both lists.
        const auto livePeriods = DetectorRun::run (live, DetectorRun::join ({ DetectorRun::silence (latency), input }));

        // A separate detector gets the input without padding, so the lag can also be measured
        // directly as the distance between the two first reports.
        ZELaudio::LivePitchDetector unpadded (settings, (float) c.sampleRate);
        const auto firstDelayed = DetectorRun::firstReport (delayedPeriods);
        const auto firstLive = DetectorRun::firstReport (DetectorRun::run (unpadded, input));
        ASSERT_TRUE (firstDelayed && firstLive);
        EXPECT_EQ (*firstDelayed - *firstLive, latency);
        // The live list is longer by one latency. The comparison runs over the delayed list's
        // length, which keeps it inside both and leaves the tail unchecked.
        EXPECT_TRUE (std::equal (delayedPeriods.begin(), delayedPeriods.end(), livePeriods.begin()));
    }
}

// The tracker follows a step within its window of lags; a larger step ends tracking and
// the new pitch is searched again as a fresh period (30 ms of stable answers).
TEST (BuiltinPitchDetector, StepsBeyondTheTrackingWindowAreSearchedAgain)
{
    constexpr double sampleRate = 48000.0;
    const auto half = (int) (0.5 * sampleRate);

    struct Case
    {
        const char* name;
        double afterHz;
        bool followed;
    };
    // From a period of about 218 samples, a semitone moves it by 12 to 13 samples and two
    // semitones by 24 to 27. The tracking window has to reach the first distance and stop short of
    // the second; widening it would break the unfollowed cases.
    const Case cases[] = {
        { "a semitone up is followed", 233.08, true },
        { "a semitone down is followed", 207.65, true },
        { "two semitones up", 246.94, false },
        { "three semitones up", 261.63, false },
        { "two semitones down", 196.0, false },
        { "five semitones down", 164.81, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<double> curve ((size_t) (2 * half), 220.0);
        std::fill (curve.begin() + half, curve.end(), c.afterHz);
        const auto input = TestSignals::voiceLike (curve, sampleRate);
        ZELaudio::LivePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
        const auto periods = DetectorRun::run (detector, input);
        const auto before = estimatedPeriod (input, half - 8192, 8192, sampleRate);
        const auto after = estimatedPeriod (input, half + 8192, 8192, sampleRate);

        // Stays -1 if no answer comes within one sample of the new period; otherwise it holds the
        // first index that does.
        int arrivedAt = -1;
        for (int i = half; i < 2 * half && arrivedAt < 0; ++i)
            if (periods[(size_t) i] && std::abs (*periods[(size_t) i] - after) <= 1.0)
                arrivedAt = i;
        ASSERT_GE (arrivedAt, 0);

        if (c.followed)
        {
            // A followed step must arrive within 480 samples and without a missing answer on the
            // way, which shows that tracking went on instead of starting over.
            EXPECT_LE (arrivedAt - half, baseCount (sampleRate));
            EXPECT_EQ (deviationFrom (periods, after, half, arrivedAt).gaps, 0);
        }
        else
        {
            // A fresh search takes at least 1440 samples. Until then answers may be missing, but
            // those given must stay within 3 percent of the old period, about 6.5 samples or half
            // a semitone.
            EXPECT_GE (arrivedAt - half, 3 * baseCount (sampleRate));
            EXPECT_LE (deviationFrom (periods, before, half, arrivedAt).largest, 0.03 * before)
                << "a wrong period while searching";
        }
        EXPECT_LE (deviationFrom (periods, after, arrivedAt, 2 * half).largest, 1.0);
    }
}

// A move to an octave away while the held period is fresh waits for about 20 ms of
// consistent octave checks; until then the old period stays, after it the new one.
TEST (BuiltinPitchDetector, OctaveSwitchNeedsTwentyMillisecondsOfChecks)
{
    constexpr double sampleRate = 48000.0;
    const auto half = (int) (0.5 * sampleRate);
    const auto checks = (int) (0.02 * sampleRate); // 96 checks, one every 10 samples

    struct Case
    {
        const char* name;
        double beforeHz, afterHz, subharmonicAmplitude;
    };
    const Case cases[] = {
        { "220 Hz to 440 Hz", 220.0, 440.0, 0.0 },
        { "110 Hz to 220 Hz", 110.0, 220.0, 0.0 },
        { "a subharmonic appears under 220 Hz", 220.0, 110.0, 0.08 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<double> curve ((size_t) (2 * half), c.beforeHz);
        // In the subharmonic case the voice itself stays at 220 Hz and the octave change comes
        // from the 110 Hz sine added below. In the other cases the voice jumps.
        const auto voicedHz = c.subharmonicAmplitude > 0.0 ? c.beforeHz : c.afterHz;
        std::fill (curve.begin() + half, curve.end(), voicedHz);
        auto input = TestSignals::voiceLike (curve, sampleRate);
        // At index 24000 the 110 Hz sine has completed 55 whole cycles, so it enters at a zero
        // crossing and without a click. An amplitude of 0 leaves the other inputs unchanged.
        for (int i = half; i < 2 * half; ++i)
            input.addSample (0, i, (float) (c.subharmonicAmplitude
                                            * std::sin (juce::MathConstants<double>::twoPi * c.afterHz * i / sampleRate)));

        ZELaudio::LivePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
        const auto periods = DetectorRun::run (detector, input);
        const auto before = estimatedPeriod (input, half - 8192, 8192, sampleRate);
        // The upper limit keeps the estimator off the old octave: for the subharmonic it is 165
        // Hz, which rules out 220 Hz.
        const auto after = estimatedPeriod (input, half + 8192, 8192, sampleRate, 55.0, 1.5 * c.afterHz);
        // Guards the estimates themselves. Their ratio has to be 0.5 or 2, or the checks below
        // would measure against the wrong octave.
        ASSERT_NEAR (after / before, c.beforeHz / c.afterHz, 0.01);

        int switchedAt = -1;
        for (int i = half; i < 2 * half && switchedAt < 0; ++i)
            if (periods[(size_t) i] && std::abs (*periods[(size_t) i] - after) <= 1.0)
                switchedAt = i;
        ASSERT_GE (switchedAt, 0) << "never switched";

        const auto switchTime = switchedAt - half;
        EXPECT_GE (switchTime, checks);
        // The allowance on top of the checks is two of the longer periods plus 10 ms. From 220 to
        // 440 Hz that is about 960 + 436 + 480 = 1876 samples.
        EXPECT_LE (switchTime, checks + (int) (2 * std::max (before, after)) + baseCount (sampleRate));
        // While the voice changes the old period may waver, but by less than a semitone.
        EXPECT_LE (deviationFrom (periods, before, 0, switchedAt).largest, 0.03 * before)
            << "a wrong period before the switch";
        const auto afterSwitch = deviationFrom (periods, after, switchedAt, 2 * half);
        EXPECT_LE (afterSwitch.largest, 1.0);
        EXPECT_EQ (afterSwitch.gaps, 0);
    }
}

// Searching, tracking, octave checks, losing and finding the voice again and reset
// allocate nothing.
TEST (BuiltinPitchDetector, ProcessesWithoutAllocating)
{
    constexpr double sampleRate = 48000.0;
    const auto second = (int) sampleRate;
    // The order of the parts drives the detector through its states: a glide to track, a 100 ms
    // gap shorter than the hold time, a tone to find again, an octave jump, and noise that ends
    // the voice.
    const auto input = DetectorRun::join ({ TestSignals::voiceLike (TestSignals::glideCurve (110.0, 440.0, second), sampleRate),
                                            DetectorRun::silence (second / 10),
                                            TestSignals::voiceLikeSteady (330.0, sampleRate, second / 2),
                                            TestSignals::voiceLikeSteady (660.0, sampleRate, second / 2),
                                            TestSignals::whiteNoise (second / 4, 0.3f, 1) });

    ZELaudio::BuiltinPitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) sampleRate, 512);
    int reports = 0;
    {
        // The scope opens after the input and the detector have been built, so their own
        // allocations do not count.
        AllocationScope scope;
        // Answers are counted and not stored, because a growing list would allocate inside the
        // measured scope.
        for (int i = 0; i < input.getNumSamples(); ++i)
            reports += detector.processSample (input.getSample (0, i)) ? 1 : 0;
        detector.reset();
        EXPECT_EQ (scope.allocations(), 0);
        EXPECT_EQ (scope.frees(), 0);
    }
    // Shows that the zero above was not earned by an idle detector: more than 48000 of the 96000
    // voiced samples must have an answer.
    EXPECT_GT (reports, second) << "the signal was not tracked";
}
