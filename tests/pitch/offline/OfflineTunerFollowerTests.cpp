#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/offline/OfflineTuner.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/offline/OfflineTestSettings.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// A two-channel high-quality engine as the tuner stage runs it: one detector on the
// channels' mean, two tuners; the second follows the first's analysis when sharing.
juce::AudioBuffer<float> renderStereo (const juce::AudioBuffer<float>& input,
                                       const std::shared_ptr<TestOfflineTunerSettings>& settings, bool sharing)
{
    auto detectorSettings = std::make_shared<TestDetectorSettings>();
    detectorSettings->lowestNote = 36.0f;
    detectorSettings->highestNote = 84.0f;
    auto correctorSettings = std::make_shared<TestCorrectorSettings>();
    correctorSettings->retuneSeconds = 0.01f;
    correctorSettings->transitionSeconds = 0.05f;
    auto detector = std::make_shared<ZELaudio::OfflinePitchDetector> (detectorSettings, (float) rate);
    std::array<std::unique_ptr<ZELaudio::OfflineTuner>, 2> tuners;
    for (auto& tuner : tuners)
        tuner = std::make_unique<ZELaudio::OfflineTuner> (
            (float) rate, settings, std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) rate),
            detector, 440.0f);
    if (sharing)
        tuners[1]->followAnalysisOf (tuners[0].get());

    juce::AudioBuffer<float> output (2, input.getNumSamples());
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const auto left = input.getSample (0, i), right = input.getSample (1, i);
        const auto mono = (left + right) * 0.5f;
        const auto period = detector->processSample (mono);
        output.setSample (0, i, tuners[0]->processSample (left, mono, period));
        output.setSample (1, i, tuners[1]->processSample (right, mono, period));
        EXPECT_EQ (tuners[0]->getLastTargetNote(), tuners[1]->getLastTargetNote());
    }
    return output;
}
} // namespace

// A tuner that follows another's analysis resynthesises its own channel exactly as it would
// with an analysis of its own: channels that differ in level, delay and noise, across a
// pause and a new note, with the shift, shift in key, formant and forced resynthesis paths.
TEST (OfflineTuner, FollowingAnotherTunersAnalysisKeepsTheOutput)
{
    const auto numSamples = (int) (1.2 * rate);
    auto curve = TestSignals::glideCurve (180.0, 280.0, numSamples);
    const auto voice = TestSignals::voiceLike (curve, rate, 0.5f);
    juce::AudioBuffer<float> input (2, numSamples + (int) (0.3 * rate));
    input.clear();
    juce::Random random (25);
    for (int i = 0; i < numSamples; ++i)
    {
        input.setSample (0, i, voice.getSample (0, i));
        const auto later = i >= 7 ? voice.getSample (0, i - 7) : 0.0f;
        input.setSample (1, i, 0.6f * later + 0.02f * (random.nextFloat() - 0.5f));
    }
    // A pause with only the right channel sounding, then both again.
    input.clear (0, numSamples / 2, (int) (0.12 * rate));
    input.clear (1, numSamples / 2 + (int) (0.05 * rate), (int) (0.1 * rate));

    struct Case
    {
        const char* name;
        float transpose, formant;
        bool inKey, forced;
    };
    for (const auto& c : { Case { "plain", 0.0f, 0.0f, false, false }, Case { "transpose +5", 5.0f, 0.0f, false, false },
                           Case { "transpose -7 in key", -7.0f, 0.0f, true, false },
                           Case { "formant +3, forced", 0.0f, 3.0f, false, true } })
    {
        SCOPED_TRACE (c.name);
        auto settings = std::make_shared<TestOfflineTunerSettings>();
        settings->transposeSemitones = c.transpose;
        settings->transposeInKey = c.inKey;
        settings->formantShift = c.formant;
        settings->resynthesisForced = c.forced;
        const auto own = renderStereo (input, settings, false);
        const auto shared = renderStereo (input, settings, true);
        EXPECT_GT (TestSignals::rmsDb (shared, 1), -40.0f) << "the second channel came through";
        EXPECT_TRUE (TestSignals::bitIdentical (own, shared));
    }
}

namespace
{
// Two tuners of different shifts on one detector, run block by block while each is active
// (a tuner that becomes active starts clean); when sharing, the second takes the first's
// marks in every block where the first runs. Returns the second tuner's output.
struct ActiveSpan
{
    int firstBlock, endBlock; // [first, end)
    bool contains (int block) const { return block >= firstBlock && block < endBlock; }
};

juce::AudioBuffer<float> renderSecondVoice (const juce::AudioBuffer<float>& input, ActiveSpan first,
                                            std::vector<ActiveSpan> firstAgain, ActiveSpan second, bool sharing)
{
    constexpr int blockSize = 512;
    auto detectorSettings = std::make_shared<TestDetectorSettings>();
    detectorSettings->lowestNote = 36.0f;
    detectorSettings->highestNote = 84.0f;
    auto correctorSettings = std::make_shared<TestCorrectorSettings>();
    auto detector = std::make_shared<ZELaudio::OfflinePitchDetector> (detectorSettings, (float) rate);
    std::array<std::shared_ptr<TestOfflineTunerSettings>, 2> settings { std::make_shared<TestOfflineTunerSettings>(),
                                                                        std::make_shared<TestOfflineTunerSettings>() };
    settings[0]->transposeSemitones = -3.0f;
    settings[1]->transposeSemitones = 4.0f;
    settings[1]->outputDelaySeconds = 0.02f;
    std::array<std::unique_ptr<ZELaudio::OfflineTuner>, 2> tuners;
    for (size_t t = 0; t < 2; ++t)
        tuners[t] = std::make_unique<ZELaudio::OfflineTuner> (
            (float) rate, settings[t],
            std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) rate), detector, 440.0f,
            60.0f);

    firstAgain.insert (firstAgain.begin(), first);
    const auto firstRuns = [&] (int block)
    { return std::any_of (firstAgain.begin(), firstAgain.end(), [block] (const ActiveSpan& s) { return s.contains (block); }); };

    juce::AudioBuffer<float> output (1, input.getNumSamples());
    output.clear();
    for (int block = 0; block * blockSize < input.getNumSamples(); ++block)
    {
        const bool runs[2] = { firstRuns (block), second.contains (block) };
        const bool ranBefore[2] = { block > 0 && firstRuns (block - 1), block > 0 && second.contains (block - 1) };
        for (size_t t = 0; t < 2; ++t)
            if (runs[t] && ! ranBefore[t])
                tuners[t]->resetState();
        tuners[1]->shareMarksOf (sharing && runs[0] ? tuners[0].get() : nullptr);

        const auto end = juce::jmin (input.getNumSamples(), (block + 1) * blockSize);
        for (int i = block * blockSize; i < end; ++i)
        {
            const auto mono = input.getSample (0, i);
            const auto period = detector->processSample (mono);
            if (runs[0])
                tuners[0]->processSample (mono, mono, period);
            if (runs[1])
                output.setSample (0, i, tuners[1]->processSample (mono, mono, period));
        }
    }
    return output;
}
} // namespace

// A tuner that takes another's marks while both run from the same start resynthesises
// exactly as it would alone: together throughout, when the other stops or starts later,
// and when the other starts again while this one goes on.
TEST (OfflineTuner, SharingAnotherTunersMarksKeepsTheOutput)
{
    const auto numSamples = (int) (1.6 * rate);
    auto curve = TestSignals::glideCurve (170.0, 300.0, numSamples);
    auto input = TestSignals::voiceLike (curve, rate, 0.5f);
    // A pause long enough to drop the period, then the voice again.
    input.clear (0, (int) (0.55 * rate), (int) (0.15 * rate));

    const auto blocks = numSamples / 512 + 1;
    struct Case
    {
        const char* name;
        ActiveSpan first;
        std::vector<ActiveSpan> firstAgain;
        ActiveSpan second;
    };
    const Case cases[] = {
        { "together throughout", { 0, blocks }, {}, { 0, blocks } },
        { "the other stops mid-phrase", { 0, 60 }, {}, { 0, blocks } },
        { "the other stops in the pause", { 0, 56 }, {}, { 0, blocks } },
        { "this one starts later", { 0, blocks }, {}, { 30, blocks } },
        { "the other stops and starts again", { 0, 40 }, { { 90, blocks } }, { 0, blocks } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto alone = renderSecondVoice (input, c.first, c.firstAgain, c.second, false);
        const auto shared = renderSecondVoice (input, c.first, c.firstAgain, c.second, true);
        EXPECT_GT (TestSignals::rmsDb (alone, 0), -30.0f) << "the voice came through";
        EXPECT_TRUE (TestSignals::bitIdentical (alone, shared));
    }
}
