#include "tests/pitch/tuner/TunerStageRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace TunerStageRig;

// At the lowest rates the extreme settings ask for grains shorter than two samples: the
// engines clamp them, so a voice running up to the top of the range never allocates or
// throws in the callback, in either quality, and keeps its reported timing.
TEST (TunerStage, ExtremeSettingsAtLowRatesNeverAllocate)
{
    using namespace ParameterIds;
    struct Setting
    {
        const char* name;
        float transpose, cents, formant;
    };
    const Setting settings[] = {
        { "formant +12, transpose +12, cents +100", 12.0f, 100.0f, 12.0f },
        { "formant -12, transpose -12, cents -100", -12.0f, -100.0f, -12.0f },
        { "formant +12 alone", 0.0f, 0.0f, 12.0f },
        { "transpose +12, cents +100", 12.0f, 100.0f, 0.0f },
    };
    const double rates[] = { 8000.0, 11025.0, 16000.0 };
    for (const auto quality : { Quality::live, Quality::high })
        for (const auto rate : rates)
            for (const auto& s : settings)
            {
                SCOPED_TRACE (testing::Message() << nameOf (quality) << ", " << rate << " Hz, " << s.name);
                ProcessorHarness h;
                setUp (h, quality, rate, 256);
                h.setParameter (tunerTranspose, s.transpose);
                h.setParameter (tunerCents, s.cents);
                h.setParameter (tunerFormantShift, s.formant);
                h.setParameter (tunerScale, 0.0f); // Chromatic: every note is a target
                serviceMessages (h);
                const auto latency = h.processor.getLatencySamples();

                // A voice from C4 to the top of the range (C6) and back.
                const auto numSamples = (int) (1.5 * rate);
                auto curve = TestSignals::glideCurve (TestSignals::midiToHz (60.0), TestSignals::midiToHz (84.0),
                                                      numSamples / 2);
                const auto down = TestSignals::glideCurve (TestSignals::midiToHz (84.0), TestSignals::midiToHz (60.0),
                                                           numSamples - numSamples / 2);
                curve.insert (curve.end(), down.begin(), down.end());
                const auto input = stereoWithTail (TestSignals::voiceLike (curve, rate, 0.5f), 0);

                juce::AudioBuffer<float> block (2, 256);
                juce::MidiBuffer midi;
                auto allocations = 0, frees = 0;
                auto finite = true;
                for (int start = 0; start + 256 <= numSamples; start += 256)
                {
                    for (int channel = 0; channel < 2; ++channel)
                        block.copyFrom (channel, 0, input, channel, start, 256);
                    AllocationScope scope;
                    h.processor.processBlock (block, midi);
                    allocations += scope.allocations();
                    frees += scope.frees();
                    finite = finite && TestSignals::allFinite (block);
                }
                EXPECT_EQ (allocations, 0);
                EXPECT_EQ (frees, 0);
                EXPECT_TRUE (finite);
                EXPECT_EQ (h.processor.getLatencySamples(), latency);
            }
}
