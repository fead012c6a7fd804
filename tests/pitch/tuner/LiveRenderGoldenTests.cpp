#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/tune/LiveTuner.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"
#include "tests/pitch/tuner/TunerStageRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>

// Live renders pinned to the bits they had before the live path was made faster: a hash
// of every output sample's bits, so any change of the sound shows as a different value.
namespace
{
// A glide with a pause and a new note, so onsets, returns and note changes are in it.
juce::AudioBuffer<float> phrase (double rate, double seconds)
{
    const auto numSamples = (int) (seconds * rate);
    auto curve = TestSignals::glideCurve (150.0, 330.0, numSamples);
    auto signal = TestSignals::voiceLike (curve, rate, 0.5f);
    signal.clear (0, numSamples / 2, (int) (0.1 * rate));
    return signal;
}

// The live tuner with its own detector, its settings moved between stretches as a user
// would move them: note switches, key range, pitch shift, formant, tolerance, reference.
std::uint64_t renderLiveTuner (double rate, float formantShift)
{
    const auto input = phrase (rate, 3.0);
    auto detectorSettings = std::make_shared<TestDetectorSettings>();
    detectorSettings->lowestNote = 36.0f;
    detectorSettings->highestNote = 84.0f;
    auto correctorSettings = std::make_shared<TestCorrectorSettings>();
    auto tunerSettings = std::make_shared<TestTunerSettings>();
    tunerSettings->allowCMajor();
    tunerSettings->formantShift = formantShift;
    auto detector = std::make_shared<ZELaudio::LivePitchDetector> (detectorSettings, (float) rate);
    auto corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) rate);
    ZELaudio::LiveTuner tuner ((float) rate, tunerSettings, corrector, detector, 440.0f);

    juce::AudioBuffer<float> output (1, input.getNumSamples());
    const auto stretch = input.getNumSamples() / 8;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        if (i == stretch)
            tunerSettings->allowOnly ({ 0, 4, 7 });
        if (i == 2 * stretch + 17)
            tunerSettings->pitchClasses[4] = ZELaudio::NoteState::resolveUpward;
        if (i == 3 * stretch + 5)
        {
            tunerSettings->lowestNote = 50;
            tunerSettings->pitchShift = 0.5f;
        }
        if (i == 5 * stretch + 3)
        {
            tunerSettings->allowAll();
            tunerSettings->pitchClasses[1] = ZELaudio::NoteState::resolveDownward;
            tunerSettings->tolerance = 0.1f;
            tunerSettings->minimumNoteTime = 0.05f;
        }
        if (i == 6 * stretch + 1)
        {
            tunerSettings->referenceHz = 432.0f;
            tunerSettings->formantShift = -formantShift;
            tunerSettings->vibratoAmount = 0.3f;
        }
        if (i == 7 * stretch)
            tunerSettings->highestNote = 60;
        const auto x = input.getSample (0, i);
        output.setSample (0, i, tuner.processSample (x, detector->processSample (x)));
    }
    return TestSignals::bitHash (output);
}

// The tuner stage in the live quality: stereo with two different channels, stereo with
// equal ones, and mono.
juce::AudioBuffer<float> renderStageOutput (double rate, float formantShift, int numChannels, bool equalChannels)
{
    using namespace TunerStageRig;
    const auto voice = phrase (rate, 2.0);
    juce::AudioBuffer<float> input (numChannels, voice.getNumSamples() + 4096);
    input.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        input.addFrom (channel, 0, voice, 0, 0, voice.getNumSamples(), channel == 0 || equalChannels ? 1.0f : 0.7f);
    if (numChannels == 2 && ! equalChannels)
        for (int i = 0; i < voice.getNumSamples(); i += 3)
            input.addSample (1, i, 0.01f * (float) ((i * 7919) % 13 - 6) / 6.0f);

    ProcessorHarness h;
    h.setParameter (ParameterIds::tunerFormantShift, formantShift);
    setUp (h, Quality::live, rate, 512, numChannels, numChannels);
    return h.process (input);
}

std::uint64_t renderStage (double rate, float formantShift, int numChannels, bool equalChannels)
{
    return TestSignals::bitHash (renderStageOutput (rate, formantShift, numChannels, equalChannels));
}

// The formant path's bits hang on how the compiler builds its library maths: the hashes are
// those of the optimised build, so a sanitized build checks only the cases without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool formantBitsPinned = false;
#else
constexpr bool formantBitsPinned = true;
#endif

struct GoldenCase
{
    double rate;
    float formantShift;
    std::uint64_t hash;
};
} // namespace

TEST (LiveRenderGolden, LiveTunerWithMovingSettingsKeepsItsBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    const GoldenCase cases[] = {
        { 48000.0, 0.0f, 0x66223aa6bb033a75ull },
        { 48000.0, 3.0f, 0xd6a4dc1cba435fb5ull },
        { 44100.0, 0.0f, 0x71e7dfc4b7fc72d5ull },
        { 96000.0, 2.0f, 0x877adbc82fd3d47dull },
    };
    for (const auto& c : cases)
    {
        if (c.formantShift != 0.0f && ! formantBitsPinned)
            continue;
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, formant " << c.formantShift);
        const auto hash = renderLiveTuner (c.rate, c.formantShift);
        EXPECT_EQ (hash, c.hash) << std::hex << hash;
    }
}

TEST (LiveRenderGolden, LiveStageKeepsItsBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct StageCase
    {
        double rate;
        float formantShift;
        int channels;
        bool equal;
        std::uint64_t hash;
    };
    const StageCase cases[] = {
        { 48000.0, 0.0f, 2, false, 0x7cf2b08f8994b890ull },
        { 48000.0, 3.0f, 2, false, 0xaba54b04ff248ff6ull },
        { 44100.0, 0.0f, 2, true, 0x2ab9e9733cea3817ull },
        { 48000.0, 0.0f, 1, true, 0xda4cc5111ffb417full },
    };
    for (const auto& c : cases)
    {
        if (c.formantShift != 0.0f && ! formantBitsPinned)
            continue;
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, formant " << c.formantShift << ", " << c.channels
                                         << " channels" << (c.equal ? " equal" : ""));
        const auto hash = renderStage (c.rate, c.formantShift, c.channels, c.equal);
        EXPECT_EQ (hash, c.hash) << std::hex << hash;
    }
}

// With two different channels the first one's notes and correction are its own: its
// output keeps the bits it had while each channel decided alone.
TEST (LiveRenderGolden, LiveStageFirstOfUnequalChannelsKeepsItsBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    const GoldenCase cases[] = {
        { 48000.0, 0.0f, 0x90ffdf57a4043e4aull },
        { 48000.0, 3.0f, 0xe39dc2a1957b2f6full },
    };
    for (const auto& c : cases)
    {
        if (c.formantShift != 0.0f && ! formantBitsPinned)
            continue;
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, formant " << c.formantShift);
        auto output = renderStageOutput (c.rate, c.formantShift, 2, false);
        const juce::AudioBuffer<float> first (output.getArrayOfWritePointers(), 1, output.getNumSamples());
        const auto hash = TestSignals::bitHash (first);
        EXPECT_EQ (hash, c.hash) << std::hex << hash;
    }
}
