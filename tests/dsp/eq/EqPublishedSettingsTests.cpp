/*
 * Checks the settings that an EQ publishes for other threads to read. The first test measures the
 * sound, reads the published settings and rebuilds the filters from them, as an editor would to
 * draw its curve. The second has one thread publish without pause while another reads, and looks
 * for copies that mix two publications.
 */
#include "tests/dsp/eq/EqTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

TEST (EqPublishedSettings, AnEditorCurveFromTheSnapshotMatchesTheSound)
{
    constexpr double sampleRate = 44100.0;
    EQ eq;
    eq.style = 1;
    eq.applyStyleShape (1);
    eq.lowCutFrequency = 70.0f;
    eq.lowPeak.gain = 8.0f;
    eq.midHigh.gain = 12.0f;
    eq.highShelf.gain = -3.0f;
    // Has to come before the settings are read: the sample rate reaches the EQ only through this
    // call.
    const auto response = EqTest::impulseResponse (eq, sampleRate);

    EQSettings settings;
    ASSERT_TRUE (eq.readPublishedSettings (settings));
    EXPECT_EQ (settings.sampleRate, sampleRate);
    EXPECT_EQ (settings.style, 1);
    EXPECT_FALSE (settings.bypassed);
    const auto& styleBand1 = settings.stages[styleBand1Stage];
    EXPECT_FLOAT_EQ (styleBand1.frequency, 120.0f);
    EXPECT_FLOAT_EQ (styleBand1.q, 6.0f);
    // The cuts follow the two boosts: 8 * 18 / 24 = 6 dB here, and 12 * 10 / 24 = 5 dB for the
    // second hidden band.
    EXPECT_FLOAT_EQ (styleBand1.gainDb, -6.0f);
    EXPECT_FLOAT_EQ (settings.stages[styleBand2Stage].gainDb, -5.0f);
    EXPECT_TRUE (settings.stages[lowShelfStage].bypassed);
    EXPECT_TRUE (settings.stages[highCutStage].bypassed);

    // The curve an editor draws with its own coefficients.
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    std::vector<Coefficients::Ptr> curve;
    for (size_t stage = 0; stage < settings.stages.size(); ++stage)
    {
        const auto& s = settings.stages[stage];
        if (s.bypassed)
            continue;
        // An order of 2 designs a single biquad, so element 0 is the whole filter. In the other
        // branches, makeHighShelf wants a linear gain, while makePeakCoefficients takes dB.
        if (stage == lowCutStage)
            curve.push_back (juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod (
                s.frequency, sampleRate, 2)[0]);
        else if (stage == highShelfStage)
            curve.push_back (Coefficients::makeHighShelf (sampleRate, s.frequency, s.q,
                                                          juce::Decibels::decibelsToGain (s.gainDb)));
        else
            curve.push_back (EQ::makePeakCoefficients (s.frequency, s.q, s.gainDb, sampleRate));
    }
    for (const auto f : EqTest::frequencyGrid (sampleRate))
    {
        if (f < 40.0)
            continue;
        // The stages run in series, so their magnitudes multiply.
        double magnitude = 1.0;
        for (const auto& c : curve)
            magnitude *= c->getMagnitudeForFrequency (f, sampleRate);
        EXPECT_NEAR (20.0 * std::log10 (magnitude), EqTest::magnitudeDb (response, f, sampleRate), 0.05) << f;
    }
}

TEST (EqPublishedSettings, ReadersNeverSeeATornSnapshot)
{
    // Every value of a published snapshot carries the same number; a torn copy would mix two.
    EQSettingsSnapshot snapshot;
    EQSettings settings;
    auto publish = [&snapshot, &settings] (int k) {
        // For k = 3 the style, rate and frequencies are 3, the gains -3, the Q values 3.5 and the
        // flags true. The reader can work out the other values from the style alone.
        settings.style = k;
        settings.sampleRate = k;
        settings.bypassed = k % 2 == 1;
        for (auto& stage : settings.stages)
            stage = { (float) k, (float) -k, (float) k + 0.5f, k % 2 == 1 };
        snapshot.publish (settings);
    };
    // Published before the reader starts, so there is a snapshot to find from the beginning.
    publish (0);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };

    std::thread reader ([&] {
        EQSettings copy;
        while (! done.load())
        {
            // A read may fail, and the copy is then not looked at. It is not counted either, so
            // reads holds only copies that were checked.
            if (! snapshot.read (copy))
                continue;
            ++reads;
            const auto k = (float) copy.style;
            bool consistent = copy.sampleRate == (double) k && copy.bypassed == ((int) k % 2 == 1);
            for (const auto& stage : copy.stages)
                consistent = consistent && stage.frequency == k && stage.gainDb == -k && stage.q == k + 0.5f
                             && stage.bypassed == ((int) k % 2 == 1);
            if (! consistent)
                ++torn;
        }
    });

    // Publishes until the reader has read plenty while the writer ran (bounded in case it
    // cannot; the values stay exact in float below 2^23).
    for (int k = 1; k < 8000000 && (k < 200000 || reads.load() < 20000); ++k)
        publish (k);
    // The reader leaves its loop only on this flag, so it has to be set before the join.
    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}
