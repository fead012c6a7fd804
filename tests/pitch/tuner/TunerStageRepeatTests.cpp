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
