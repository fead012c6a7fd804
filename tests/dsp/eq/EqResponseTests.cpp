/*
 * Measures the impulse response of a bare EQ and compares it with a list of ideal filter sections.
 * The stages are in series, so their dB values add up, and an expected sound is simply a list of
 * sections. The tables cover single bands, the on and off flags, and frequencies too high for the
 * sample rate. The last tests check the design functions that an editor can use for its curve, and
 * the way a cut filter loads its biquads.
 */
#include "tests/dsp/eq/EqTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using EqTest::Section;

namespace
{
// A freshly built EQ is flat apart from its 20 Hz low cut (Q 0.71 everywhere).
std::vector<Section> freshModel()
{
    // The high shelf is listed at 0 dB, where it is flat, because it is switched on in a new EQ.
    return { { Section::highPass, 20.0 }, { Section::highShelf, 11000.0, 0.71, 0.0 } };
}
} // namespace

TEST (EqResponse, EachBandReachesItsGainAtItsFrequency)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        // Applied to a new EQ, so what it does not touch keeps its starting value.
        std::function<void (EQ&)> set;
        Section band; // what the setting should add to the fresh response
        // For a peak this is its centre. The shelf is measured far above its 11 kHz corner, where
        // it has nearly reached its full gain.
        double measureAtHz;
    };

    const Case cases[] = {
        { "low peak +6 dB at 210 Hz", 48000.0,
          [] (EQ& eq) { eq.lowPeak.frequency = 210.0f; eq.lowPeak.gain = 6.0f; },
          { Section::peak, 210.0, 0.71, 6.0 }, 210.0 },
        { "low mid -9 dB at 1 kHz, Q 2", 48000.0,
          [] (EQ& eq) { eq.lowMid.frequency = 1000.0f; eq.lowMid.gain = -9.0f; eq.lowMid.Q = 2.0f; },
          { Section::peak, 1000.0, 2.0, -9.0 }, 1000.0 },
        { "mid high +12 dB at 4 kHz, 44.1 kHz", 44100.0,
          [] (EQ& eq) { eq.midHigh.frequency = 4000.0f; eq.midHigh.gain = 12.0f; },
          { Section::peak, 4000.0, 0.71, 12.0 }, 4000.0 },
        { "mid high -24 dB at 9 kHz, 96 kHz", 96000.0,
          [] (EQ& eq) { eq.midHigh.frequency = 9000.0f; eq.midHigh.gain = -24.0f; eq.midHigh.Q = 1.0f; },
          { Section::peak, 9000.0, 1.0, -24.0 }, 9000.0 },
        { "style band 1 -6 dB at 120 Hz, Q 6", 48000.0,
          [] (EQ& eq) { eq.styleBand1.frequency = 120.0f; eq.styleBand1.gain = -6.0f; eq.styleBand1.Q = 6.0f; },
          { Section::peak, 120.0, 6.0, -6.0 }, 120.0 },
        { "style band 2 -10 dB at 5 kHz, Q 6", 48000.0,
          [] (EQ& eq) { eq.styleBand2.frequency = 5000.0f; eq.styleBand2.gain = -10.0f; eq.styleBand2.Q = 6.0f; },
          { Section::peak, 5000.0, 6.0, -10.0 }, 5000.0 },
        { "high shelf +6 dB, plateau at 20 kHz", 48000.0, [] (EQ& eq) { eq.highShelf.gain = 6.0f; },
          { Section::highShelf, 11000.0, 0.71, 6.0 }, 20000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EQ eq;
        c.set (eq);
        const auto response = EqTest::impulseResponse (eq, c.sampleRate);

        auto model = freshModel();
        model.push_back (c.band);
        // Subtracting the fresh model takes out the share of the low cut, so what is left is the
        // gain of the band alone. At 120 Hz that share is only about 0.003 dB.
        const auto lift = EqTest::magnitudeDb (response, c.measureAtHz, c.sampleRate)
                          - EqTest::modelDb (freshModel(), c.measureAtHz, c.sampleRate);
        // A shelf approaches its gain gradually and is not quite there at 20 kHz, so it gets the
        // wider tolerance. The full comparison below still holds it to 0.05 dB.
        EXPECT_NEAR (lift, c.band.gainDb, c.band.kind == Section::peak ? 0.05 : 0.3);
        EXPECT_LT (EqTest::worstDeviationDb (response, model, c.sampleRate), 0.05);
    }
}

TEST (EqResponse, CutsAndShelvesFollowTheirStageFlags)
{
    struct Case
    {
        const char* name;
        std::function<void (EQ&)> set;
        std::vector<Section> model;
    };

    // The cases for stages that are off use settings that would be plain to hear if the stage ran,
    // such as a 12 dB shelf or a high cut at 1 kHz, and still expect the fresh response.
    const Case cases[] = {
        { "low cut at 150 Hz is a 12 dB per octave Butterworth", [] (EQ& eq) { eq.lowCutFrequency = 150.0f; },
          { { Section::highPass, 150.0 }, { Section::highShelf, 11000.0, 0.71, 0.0 } } },
        { "low shelf is off by default", [] (EQ& eq) { eq.lowShelf.gain = 12.0f; }, freshModel() },
        { "low shelf acts once switched on",
          [] (EQ& eq) {
              // Only the gain and the flag are set, so the 60 Hz and the Q of 0.71 in the model
              // are the shelf's starting values.
              eq.lowShelf.gain = 12.0f;
              eq.lowShelfBypassed = false;
          },
          { { Section::highPass, 20.0 }, { Section::lowShelf, 60.0, 0.71, 12.0 },
            { Section::highShelf, 11000.0, 0.71, 0.0 } } },
        { "high cut is off by default", [] (EQ& eq) { eq.highCutFrequency = 1000.0f; }, freshModel() },
        { "high cut acts once switched on",
          [] (EQ& eq) {
              eq.highCutFrequency = 3000.0f;
              eq.highCutBypassed = false;
          },
          { { Section::highPass, 20.0 }, { Section::lowPass, 3000.0 }, { Section::highShelf, 11000.0, 0.71, 0.0 } } },
        { "low cut switched off",
          [] (EQ& eq) {
              // The model has no high pass at all: switching the stage off must remove it, not
              // send it back to its 20 Hz starting point.
              eq.lowCutFrequency = 400.0f;
              eq.lowCutBypassed = true;
          },
          { { Section::highShelf, 11000.0, 0.71, 0.0 } } },
        { "a switched-off band leaves its gain out",
          [] (EQ& eq) {
              eq.lowMid.gain = 12.0f;
              eq.lowMidBypassed = true;
          },
          freshModel() },
    };

    constexpr double sampleRate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EQ eq;
        c.set (eq);
        const auto response = EqTest::impulseResponse (eq, sampleRate);
        EXPECT_LT (EqTest::worstDeviationDb (response, c.model, sampleRate), 0.05);
    }

    // The cut's own shape: -3 dB at the cut-off, about 12 dB less per octave further down.
    EQ eq;
    eq.lowCutFrequency = 400.0f;
    const auto response = EqTest::impulseResponse (eq, sampleRate);
    EXPECT_NEAR (EqTest::magnitudeDb (response, 400.0, sampleRate), -3.01, 0.05);
    // With a cut-off of 400 Hz, 1 + (400 / f)^4 is 257 at 100 Hz and 4097 at 50 Hz. That is about
    // -24.1 and -36.1 dB, 12 dB apart, and both points are far enough down for the slope to have
    // settled.
    EXPECT_NEAR (EqTest::magnitudeDb (response, 50.0, sampleRate) - EqTest::magnitudeDb (response, 100.0, sampleRate),
                 -12.0, 0.1);
}

// A digital filter cannot be designed at or above half the sample rate, so the EQ limits the
// frequency first: 0.45 * 32000 = 14400 Hz and 0.45 * 22050 = 9922.5 Hz. The models hold the
// limited values, so the test checks where the band ends up as well as that the filter is stable.
TEST (EqResponse, DesignFrequenciesStayBelowFortyFivePercentOfTheRate)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        std::function<void (EQ&)> set;
        std::vector<Section> model; // frequencies as clamped to 0.45 x rate
    };

    const Case cases[] = {
        { "mid high at 20 kHz, 32 kHz rate", 32000.0,
          [] (EQ& eq) {
              // 20 kHz is above the 16 kHz that a rate of 32 kHz can carry. The high shelf's 11
              // kHz is below the limit of 14.4 kHz, so it stays unchanged in the model.
              eq.midHigh.frequency = 20000.0f;
              eq.midHigh.gain = 12.0f;
          },
          { { Section::highPass, 20.0 }, { Section::peak, 14400.0, 0.71, 12.0 },
            { Section::highShelf, 11000.0, 0.71, 0.0 } } },
        { "high shelf at 20 kHz, 22.05 kHz rate", 22050.0,
          [] (EQ& eq) {
              eq.highShelf.frequency = 20000.0f;
              eq.highShelf.gain = -12.0f;
          },
          { { Section::highPass, 20.0 }, { Section::highShelf, 9922.5, 0.71, -12.0 } } },
        { "high cut at 20 kHz, 32 kHz rate", 32000.0,
          [] (EQ& eq) {
              eq.highCutFrequency = 20000.0f;
              eq.highCutBypassed = false;
          },
          { { Section::highPass, 20.0 }, { Section::lowPass, 14400.0 }, { Section::highShelf, 11000.0, 0.71, 0.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EQ eq;
        c.set (eq);
        // Longer than the default length used elsewhere, so that there is a late tail to examine.
        const auto response = EqTest::impulseResponse (eq, c.sampleRate, 65536);
        for (const auto sample : response)
            ASSERT_TRUE (std::isfinite (sample));

        // Stable: the tail has died away.
        double tailEnergy = 0.0;
        // The last 4096 samples start at 61440, which is 1.92 s after the impulse at 32 kHz. A
        // stable filter has long faded by then, while a pole outside the unit circle would have
        // grown. The sum is kept in double so that tiny squares are not lost.
        for (size_t i = response.size() - 4096; i < response.size(); ++i)
            tailEnergy += (double) response[i] * response[i];
        EXPECT_LT (tailEnergy, 1.0e-12);
        EXPECT_LT (EqTest::worstDeviationDb (response, c.model, c.sampleRate), 0.05);
    }
}

TEST (EqResponse, EditorDesignFunctionsMatchTheSound)
{
    // An editor curve built from makePeakCoefficients and updateCutFilter equals the
    // measured response of the same settings.
    constexpr double sampleRate = 48000.0;
    EQ eq;
    eq.lowCutFrequency = 120.0f;
    eq.lowMid.frequency = 2500.0f;
    eq.lowMid.gain = 7.0f;
    eq.lowMid.Q = 1.5f;
    const auto response = EqTest::impulseResponse (eq, sampleRate);

    // Slope 0 is the 12 dB per octave step. It matches the order of 2 in the design, which yields
    // one biquad.
    CutFilterChain cut;
    EQ::updateCutFilter (cut,
                         juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod (120.0f,
                                                                                                      sampleRate, 2),
                         0);
    // The arguments are frequency, Q and gain in dB, in that order.
    const auto peak = EQ::makePeakCoefficients (2500.0f, 1.5f, 7.0f, sampleRate);
    // A linear gain of 1 is 0 dB: this stands for the high shelf that a new EQ keeps switched on.
    const auto shelf = juce::dsp::IIR::Coefficients<float>::makeHighShelf (sampleRate, 11000.0f, 0.71f, 1.0f);

    // One biquad is in use and the other three have to be bypassed. The curve below can therefore
    // take its cut from the first filter alone.
    EXPECT_FALSE (cut.isBypassed<0>());
    EXPECT_TRUE (cut.isBypassed<1>() && cut.isBypassed<2>() && cut.isBypassed<3>());
    for (const auto f : EqTest::frequencyGrid (sampleRate))
    {
        const auto curve = cut.get<0>().coefficients->getMagnitudeForFrequency (f, sampleRate)
                           * peak->getMagnitudeForFrequency (f, sampleRate)
                           * shelf->getMagnitudeForFrequency (f, sampleRate);
        EXPECT_NEAR (20.0 * std::log10 (curve), EqTest::magnitudeDb (response, f, sampleRate), 0.05) << f << " Hz";
    }
}

// A slope step s needs a Butterworth design of order 2 * (s + 1), which comes as s + 1 biquads.
// Step 3 therefore has order 8 and fills all four places of the chain.
TEST (EqResponse, CutFilterLoadsOneBiquadPerSlopeStep)
{
    struct Case
    {
        const char* name;
        int slope;
        int order;
    };
    const Case cases[] = {
        { "12 dB per octave", 0, 2 },
        { "24 dB per octave", 1, 4 },
        { "36 dB per octave", 2, 6 },
        { "48 dB per octave", 3, 8 },
    };

    constexpr double sampleRate = 48000.0, cutOffHz = 1000.0;
    // A bilinear Butterworth high pass of order N: |H|^2 = 1 / (1 + (tan(pi fc / fs) / tan(pi f / fs))^2N).
    auto butterworthDb = [] (double f, int order) {
        // The ratio is 1 at the cut-off, which gives -3.01 dB for any order. At 500 Hz it is about
        // 2.002, so order 2 gives about -12.3 dB and order 8 about -48.2 dB.
        const auto ratio = std::tan (juce::MathConstants<double>::pi * cutOffHz / sampleRate)
                           / std::tan (juce::MathConstants<double>::pi * f / sampleRate);
        return -10.0 * std::log10 (1.0 + std::pow (ratio, 2.0 * order));
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CutFilterChain chain;
        EQ::updateCutFilter (chain,
                             juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod (
                                 (float) cutOffHz, sampleRate, c.order),
                             c.slope);

        // Runs the chain as juce::dsp::ProcessorChain does and measures its response.
        juce::AudioBuffer<float> impulse (1, 16384);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        // Prepared after the coefficients are loaded, so the filters start from a clear state at
        // their final order.
        chain.prepare ({ sampleRate, 16384, 1 });
        juce::dsp::AudioBlock<float> block (impulse);
        chain.process (juce::dsp::ProcessContextReplacing<float> (block));
        // Copies the samples out, since the measuring functions take a vector.
        const std::vector<float> response (impulse.getReadPointer (0), impulse.getReadPointer (0) + 16384);

        // One frequency above the cut-off, the cut-off itself and two below it, where the orders
        // differ most. A biquad that was missing or loaded twice would show there.
        for (const auto f : { 500.0, 700.0, 1000.0, 2000.0 })
            EXPECT_NEAR (EqTest::magnitudeDb (response, f, sampleRate), butterworthDb (f, c.order), 0.05) << f << " Hz";
    }

    // Any other slope leaves every biquad out: the chain passes the signal unchanged.
    CutFilterChain chain;
    // The steps run from 0 to 3, so 4 is the first value past the end.
    EQ::updateCutFilter (chain,
                         juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod (1000.0f,
                                                                                                      sampleRate, 2),
                         4);
    EXPECT_TRUE (chain.isBypassed<0>() && chain.isBypassed<1>() && chain.isBypassed<2>() && chain.isBypassed<3>());
}
