#include "tests/pitch/tuner/TunerStageRig.h"

#include <gtest/gtest.h>

using namespace TunerStageRig;

// The same input, settings and block size give bit-identical output on every render: in
// fresh processors, in one processor prepared again, and in one processor that renders
// again after a second of silence without being prepared, in both qualities.
TEST (TunerStage, RendersAreBitIdentical)
{
    using namespace ParameterIds;
    constexpr double rate = 48000.0;
    const auto numSamples = (int) (1.5 * rate);
    auto curve = TestSignals::glideCurve (190.0, 270.0, numSamples);
    auto phrase = TestSignals::voiceLike (curve, rate, 0.5f);
    // A pause and a new note in the middle: onsets and returns are part of the render.
    phrase.clear (0, numSamples / 2, (int) (0.1 * rate));
    const auto input = stereoWithTail (phrase, (int) rate);

    for (const auto quality : { Quality::live, Quality::high })
        for (const auto formant : { 0.0f, 3.0f })
        {
            SCOPED_TRACE (testing::Message() << nameOf (quality) << ", formant " << formant);
            juce::AudioBuffer<float> first;
            ProcessorHarness reused, continued;
            continued.setParameter (tunerFormantShift, formant);
            setUp (continued, quality, rate);
            for (int render = 0; render < 12; ++render)
            {
                SCOPED_TRACE (render);
                ProcessorHarness fresh;
                auto& h = render % 3 == 0 ? fresh : (render % 3 == 1 ? reused : continued);
                if (&h != &continued)
                {
                    h.setParameter (tunerFormantShift, formant);
                    setUp (h, quality, rate);
                }
                const auto output = h.process (input);
                if (render == 0)
                    first = output;
                else
                    EXPECT_TRUE (TestSignals::bitIdentical (first, output));
            }
        }
}

// A stereo engine fed the same voice on both channels corrects each channel exactly as a
// one-channel engine corrects the voice alone (their detector inputs are the same samples),
// in both qualities, with and without a formant shift, across a pause and a new note.
TEST (TunerStage, EqualStereoChannelsMatchTheMonoRender)
{
    using namespace ParameterIds;
    constexpr double rate = 48000.0;
    const auto numSamples = (int) (1.5 * rate);
    auto curve = TestSignals::glideCurve (190.0, 270.0, numSamples);
    auto phrase = TestSignals::voiceLike (curve, rate, 0.5f);
    phrase.clear (0, numSamples / 2, (int) (0.1 * rate));
    const auto stereoInput = stereoWithTail (phrase, (int) rate);
    juce::AudioBuffer<float> monoInput (1, stereoInput.getNumSamples());
    monoInput.copyFrom (0, 0, stereoInput, 0, 0, stereoInput.getNumSamples());

    for (const auto quality : { Quality::live, Quality::high })
        for (const auto formant : { 0.0f, 3.0f })
        {
            SCOPED_TRACE (testing::Message() << nameOf (quality) << ", formant " << formant);
            ProcessorHarness stereo, mono;
            stereo.setParameter (tunerFormantShift, formant);
            mono.setParameter (tunerFormantShift, formant);
            setUp (stereo, quality, rate);
            setUp (mono, quality, rate, 512, 1, 2);
            const auto stereoOutput = stereo.process (stereoInput);
            const auto monoOutput = mono.process (monoInput);
            ASSERT_EQ (stereoOutput.getNumChannels(), 2);
            ASSERT_EQ (monoOutput.getNumSamples(), stereoOutput.getNumSamples());
            EXPECT_GT (TestSignals::rmsDb (stereoOutput, 0), -30.0f) << "the voice came through";
            for (int channel = 0; channel < 2; ++channel)
            {
                SCOPED_TRACE (channel);
                auto firstDifference = -1;
                for (int i = 0; i < stereoOutput.getNumSamples() && firstDifference < 0; ++i)
                    if (stereoOutput.getSample (channel, i) != monoOutput.getSample (0, i))
                        firstDifference = i;
                EXPECT_EQ (firstDifference, -1);
            }
        }
}

// Settings moved between blocks reach every channel of the engine as they would if they
// were read on every sample: a render in blocks of 512 with the settings moved between
// stretches equals the render in blocks of one sample (each sample then starts a block),
// in both qualities, for two unequal channels.
TEST (TunerStage, SettingsMovedBetweenBlocksActAsReadEverySample)
{
    using namespace ParameterIds;
    constexpr double rate = 48000.0;
    constexpr int stretch = 512 * 12;
    auto curve = TestSignals::glideCurve (150.0, 330.0, 8 * stretch);
    auto phrase = TestSignals::voiceLike (curve, rate, 0.5f);
    phrase.clear (0, 4 * stretch, (int) (0.1 * rate));
    auto input = stereoWithTail (phrase, 0);
    input.applyGain (1, 0, input.getNumSamples(), 0.7f);

    // Before stretch k: the parameter moves of that stretch.
    const auto moveSettings = [] (ProcessorHarness& h, int k)
    {
        switch (k)
        {
            case 1: h.setParameter (tunerTranspose, 2.0f); h.setParameter (tunerCents, 30.0f); break;
            case 2: h.setParameter (tunerFormantShift, 2.0f); h.setParameter (tunerTolerance, 0.1f); break;
            case 3: h.setParameter (getTunerNoteID (4), 0.0f); h.setParameter (tunerRetuneSpeed, 40.0f); break;
            case 5: h.setParameter (tunerCorrectionAmount, 60.0f); h.setParameter (tunerTransitionTime, 5.0f); break;
            case 6: h.setParameter (tunerReferenceHz, 432.0f); h.setParameter (tunerVoiceRange, 2.0f); break;
            case 7: h.setParameter (tunerTranspose, -3.0f); h.setParameter (tunerFormantShift, -1.0f); break;
            default: break;
        }
    };
    const auto render = [&] (Quality quality, int blockSize, bool moving)
    {
        ProcessorHarness h;
        setUp (h, quality, rate, blockSize);
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        for (int k = 0; k * stretch < input.getNumSamples(); ++k)
        {
            if (moving)
                moveSettings (h, k);
            const auto length = std::min (stretch, input.getNumSamples() - k * stretch);
            juce::AudioBuffer<float> part (2, length);
            for (int channel = 0; channel < 2; ++channel)
                part.copyFrom (channel, 0, input, channel, k * stretch, length);
            const auto processed = h.process (part);
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, k * stretch, processed, channel, 0, length);
        }
        return output;
    };

    for (const auto quality : { Quality::live, Quality::high })
    {
        SCOPED_TRACE (nameOf (quality));
        const auto inBlocks = render (quality, 512, true);
        const auto bySample = render (quality, 1, true);
        EXPECT_TRUE (TestSignals::bitIdentical (inBlocks, bySample));
        // The moves reach both channels.
        const auto still = render (quality, 512, false);
        for (int channel = 0; channel < 2; ++channel)
        {
            juce::AudioBuffer<float> moved (1, inBlocks.getNumSamples()), kept (1, still.getNumSamples());
            moved.copyFrom (0, 0, inBlocks, channel, 0, inBlocks.getNumSamples());
            kept.copyFrom (0, 0, still, channel, 0, still.getNumSamples());
            EXPECT_GT (moved.getMagnitude (0, 0, moved.getNumSamples()), 0.01f) << channel;
            EXPECT_FALSE (TestSignals::bitIdentical (moved, kept)) << channel;
        }
    }
}
