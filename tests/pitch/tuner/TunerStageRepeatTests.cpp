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
