/*
 * Gives EQ tests a real processor to drive by parameter ID and a model of what it should then
 * sound like. A test writes with set, reads back with value, and compares the measured response
 * with a model made from bandsFromParameters. GoogleTest builds a new fixture for each test, so no
 * settings carry over.
 */
#pragma once

#include "core/ids/EqIds.h"
#include "core/params/EqParameters.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/dsp/eq/EqTestSupport.h"
#include "tests/support/SectionHarness.h"

#include <gtest/gtest.h>

// A main processor whose EQ sets are driven through the parameter state, as the editor and
// the host drive them.
class EqProcessorTest : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;

    ZELBasePluginAudioProcessor processor;

    // Takes the value in the parameter's own unit, such as Hz, dB or a style index. A failed
    // ASSERT leaves this function only, not the test.
    void set (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The ID has to exist, as the result is dereferenced directly.
    float value (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    EQ& mainEq() { return processor.eqSlot.dsp; }
    EQ& extraEq() { return processor.extraEqSlot.dsp; }

    std::vector<float> response (EQ& eq) { return EqTest::impulseResponse (eq, sampleRate); }

    // The model of a set as its parameter values say, with the given style's band shapes.
    EqTest::Bands bandsFromParameters (const EqIds& ids, int style) const
    {
        struct Shape
        {
            double lowPeakQ, lowMidQ, midHighQ, styleBand1Hz, styleBand2Hz;
        };
        // Indexed by style, 0 to 3. Rows with zero frequencies have no hidden bands.
        static constexpr Shape shapes[] = {
            { 0.3, 0.56, 0.42, 0.0, 0.0 },
            { 0.3, 0.6, 0.3, 120.0, 7400.0 },
            { 1.2, 0.3, 0.45, 0.0, 0.0 },
            { 0.2, 0.6, 0.3, 220.0, 5000.0 },
        };
        const auto& shape = shapes[style];

        EqTest::Bands b;
        b.lowCutHz = value (ids.lowCutFreq);
        b.lowPeakHz = value (ids.lowPeakFreq);
        b.lowPeakDb = value (ids.lowPeakGain);
        b.lowPeakQ = shape.lowPeakQ;
        b.lowMidHz = value (ids.lowMidFreq);
        b.lowMidDb = value (ids.lowMidGain);
        b.lowMidQ = shape.lowMidQ;
        b.midHighHz = value (ids.midHighFreq);
        b.midHighDb = value (ids.midHighGain);
        b.midHighQ = shape.midHighQ;
        b.highShelfHz = value (ids.highShelfFreq);
        b.highShelfDb = value (ids.highShelfGain);
        if (style == 1 || style == 3)
        {
            b.styleBand1Hz = shape.styleBand1Hz;
            b.styleBand2Hz = shape.styleBand2Hz;
            // A +8 dB low peak gives -8 * 18 / 24 = -6 dB. A cut would give a positive number and
            // is limited to 0.
            b.styleBand1Db = juce::jlimit (-18.0, 0.0, -b.lowPeakDb * 18.0 / 24.0);
            b.styleBand2Db = juce::jlimit (-10.0, 0.0, -b.midHighDb * 10.0 / 24.0);
        }
        return b;
    }
};
