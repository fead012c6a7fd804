/*
 * Checks what the style and master parameters, the two macros, do to the band parameters and to
 * the sound of the EQ. A typical test writes parameters through the fixture, reads the band values
 * back, then compares the measured impulse response with a model built from those same values plus
 * the band shapes of the style. The flag eqUIState decides whether a macro may write gains, so the
 * tests set it before they touch a macro. The last tests follow the writes outwards: to the host,
 * to the separate extra set, and through a saved state or preset into a second processor.
 */
#include "tests/dsp/eq/EqProcessorFixture.h"

#include "core/params/EqParameters.h"
#include "core/preset/PresetManager.h"
#include "core/preset/PresetPaths.h"

namespace
{
// The band frequencies in Hz that a style must write, with the style's index as the parameter
// stores it.
struct StyleRow
{
    const char* name;
    int style;
    float lowCut, lowPeak, lowMid, midHigh, highShelf;
};

// The high shelf differs only in the Vintage row. The loop below reaches Modern by way of Vintage,
// so there the shelf has to come back from 8000 to 11000 Hz, and the Vintage row itself has to
// move it to 8000 Hz.
const StyleRow styleRows[] = {
    { "Classic", 0, 80.0f, 210.0f, 1000.0f, 4000.0f, 11000.0f },
    { "Pop", 1, 60.0f, 150.0f, 495.0f, 2000.0f, 11000.0f },
    { "Modern", 2, 90.0f, 200.0f, 6000.0f, 14000.0f, 11000.0f },
    { "Vintage", 3, 140.0f, 180.0f, 1500.0f, 4300.0f, 8000.0f },
};

// Records which parameters the host was told about.
struct HostRecorder : juce::AudioProcessorListener
{
    // The callback gives only an index into the processor's parameter list, so the ID is looked up
    // there. A parameter of a type that carries no ID makes the cast null and is passed over.
    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float) override
    {
        if (auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor->getParameters()[index]))
            notified.addIfNotAlreadyThere (parameter->paramID);
    }
    // Pure virtual in the listener base, so it needs a body before a HostRecorder can be created.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Holds an ID once, however often its parameter was reported.
    juce::StringArray notified;
};
} // namespace

TEST_F (EqProcessorTest, StyleWritesItsFrequenciesAndShapesTheBands)
{
    processor.eqUIState = false; // simple panel hidden: the gains stay
    // The gains are not zero for two reasons: a write by the style macro would show as a changed
    // value, and a peak band at 0 dB is flat whatever its Q, which would hide a wrong band shape
    // from the response check.
    set (mainEqIds.lowPeakGain, 5.0f);
    set (mainEqIds.lowMidGain, -4.0f);
    set (mainEqIds.midHighGain, 6.0f);
    set (mainEqIds.highShelfGain, 3.0f);

    for (const auto& row : styleRows)
    {
        SCOPED_TRACE (row.name);
        // Classic is the current style at first: leave it and come back.
        set (mainEqIds.style, (float) ((row.style + 1) % 4));
        // The write before this one went to the next style, (3 + 1) % 4 = 0 for Vintage, so this
        // one is a real change of value in each row.
        set (mainEqIds.style, (float) row.style);

        EXPECT_FLOAT_EQ (value (mainEqIds.lowCutFreq), row.lowCut);
        EXPECT_FLOAT_EQ (value (mainEqIds.lowPeakFreq), row.lowPeak);
        EXPECT_FLOAT_EQ (value (mainEqIds.lowMidFreq), row.lowMid);
        EXPECT_FLOAT_EQ (value (mainEqIds.midHighFreq), row.midHigh);
        EXPECT_FLOAT_EQ (value (mainEqIds.highShelfFreq), row.highShelf);
        // Set once before the loop, so by the last row these gains have outlived eight style
        // writes.
        EXPECT_FLOAT_EQ (value (mainEqIds.lowPeakGain), 5.0f);
        EXPECT_FLOAT_EQ (value (mainEqIds.highShelfGain), 3.0f);

        // Frequencies and gains come from the parameters, Q values and hidden bands from the style
        // index. With the low peak at +5 dB and the mid high at +6 dB, Pop and Vintage also get
        // hidden cuts of -3.75 dB and -2.5 dB, which the model includes.
        const auto model = EqTest::sectionModel (bandsFromParameters (mainEqIds, row.style));
        EXPECT_LT (EqTest::worstDeviationDb (response (mainEq()), model, sampleRate), 0.05);
    }
}

// A gain is the style's value at 100 % scaled by the master. Modern has -2, 2, 4 and 10 dB at full
// amount, so 75 % gives -1.5, 1.5, 3 and 7.5 dB.
TEST_F (EqProcessorTest, MasterAmountSetsTheGainsOfTheStyleWhileTheSimplePanelShows)
{
    struct Case
    {
        const char* name;
        int style;
        // In percent, 0 to 100, not as a fraction.
        float master;
        float lowPeak, lowMid, midHigh, highShelf;
    };
    const Case cases[] = {
        { "Classic 100 %", 0, 100.0f, 2.0f, -4.0f, 3.0f, 10.0f },
        { "Classic 50 %", 0, 50.0f, 1.0f, -2.0f, 1.5f, 5.0f },
        { "Pop 100 %", 1, 100.0f, 2.0f, -2.0f, 4.0f, 10.0f },
        { "Modern 75 %", 2, 75.0f, -1.5f, 1.5f, 3.0f, 7.5f },
        { "Vintage 100 %", 3, 100.0f, -1.0f, 0.0f, 5.0f, 4.0f },
        { "Vintage 0 %", 3, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    };

    processor.eqUIState = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The master is written while the neighbouring style is still current, and the wanted
        // style comes last. The final gains therefore depend on the style write taking the current
        // master value into account, not only on the master write.
        set (mainEqIds.style, (float) ((c.style + 1) % 4));
        set (mainEqIds.master, c.master);
        set (mainEqIds.style, (float) c.style);

        EXPECT_NEAR (value (mainEqIds.lowPeakGain), c.lowPeak, 0.005f);
        EXPECT_NEAR (value (mainEqIds.lowMidGain), c.lowMid, 0.005f);
        EXPECT_NEAR (value (mainEqIds.midHighGain), c.midHigh, 0.005f);
        EXPECT_NEAR (value (mainEqIds.highShelfGain), c.highShelf, 0.005f);

        // The sound: each band reaches its gain (the model also holds the style's shapes).
        const auto model = EqTest::sectionModel (bandsFromParameters (mainEqIds, c.style));
        EXPECT_LT (EqTest::worstDeviationDb (response (mainEq()), model, sampleRate), 0.05);
    }

    // Vintage at 100 % also puts the high shelf at 8 kHz.
    EXPECT_FLOAT_EQ (value (mainEqIds.highShelfFreq), 8000.0f);
}

TEST_F (EqProcessorTest, MacrosLeaveTheGainsAloneWhileTheSimplePanelIsHidden)
{
    processor.eqUIState = false;
    set (mainEqIds.lowMidGain, 7.0f);
    // With the panel showing, these two writes would end at -2 dB for the low peak, 2 dB for the
    // low mid and 10 dB for the high shelf. The low mid's 7 dB and the zeros of the other two have
    // to survive instead.
    set (mainEqIds.master, 100.0f);
    set (mainEqIds.style, 2.0f);

    EXPECT_FLOAT_EQ (value (mainEqIds.lowPeakGain), 0.0f);
    EXPECT_FLOAT_EQ (value (mainEqIds.lowMidGain), 7.0f);
    EXPECT_FLOAT_EQ (value (mainEqIds.highShelfGain), 0.0f);
    EXPECT_FLOAT_EQ (value (mainEqIds.lowMidFreq), 6000.0f); // the frequencies still follow the style

    // Showing the panel and moving the master applies it.
    processor.eqUIState = true;
    // The style is not written again: the master alone has to bring in the gains of style 2, at
    // half their full amount.
    set (mainEqIds.master, 50.0f);
    EXPECT_NEAR (value (mainEqIds.lowPeakGain), -1.0f, 0.005f);
    EXPECT_NEAR (value (mainEqIds.lowMidGain), 1.0f, 0.005f);
    EXPECT_NEAR (value (mainEqIds.highShelfGain), 5.0f, 0.005f);
}

// Pop and Vintage answer a boost of the low peak or mid high band with a cut in a hidden band that
// has no parameter of its own. The cut grows with the boost, reaches its limit at +24 dB, and is
// absent when the visible band is itself cutting.
TEST_F (EqProcessorTest, PopAndVintageAnswerBoostsWithNarrowCuts)
{
    struct Case
    {
        const char* name;
        int style;
        float lowPeakGain, midHighGain;
        // For Classic and Modern this is just the place where a hidden band of another style would
        // sit, to show that nothing happens there.
        double styleBandHz, expectedCutDb; // the cut measured at the hidden band
        // Chooses which hidden band is taken out of the model: the low one, tied to the low peak,
        // or the high one, tied to the mid high.
        bool lowBand;
    };
    const Case cases[] = {
        { "Pop, low peak +8 dB: -6 dB at 120 Hz", 1, 8.0f, 0.0f, 120.0, -6.0, true },
        { "Pop, low peak +24 dB: the full -18 dB", 1, 24.0f, 0.0f, 120.0, -18.0, true },
        { "Pop, a low-peak cut: no answer", 1, -6.0f, 0.0f, 120.0, 0.0, true },
        { "Pop, mid high +12 dB: -5 dB at 7.4 kHz", 1, 0.0f, 12.0f, 7400.0, -5.0, false },
        { "Vintage, mid high +24 dB: the full -10 dB at 5 kHz", 3, 0.0f, 24.0f, 5000.0, -10.0, false },
        { "Vintage, low peak +12 dB: -9 dB at 220 Hz", 3, 12.0f, 0.0f, 220.0, -9.0, true },
        { "Classic, low peak +8 dB: no hidden band", 0, 8.0f, 0.0f, 120.0, 0.0, true },
        { "Modern, mid high +12 dB: no hidden band", 2, 0.0f, 12.0f, 7400.0, 0.0, false },
    };

    processor.eqUIState = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Style first, then both gains, so the cut has to follow a gain change made while the
        // style stays put. Writing both gains in each case also clears what the previous case
        // left.
        set (mainEqIds.style, (float) ((c.style + 1) % 4));
        set (mainEqIds.style, (float) c.style);
        set (mainEqIds.lowPeakGain, c.lowPeakGain);
        set (mainEqIds.midHighGain, c.midHighGain);

        const auto measured = response (mainEq());
        auto bands = bandsFromParameters (mainEqIds, c.style);
        // The model computes the cuts with the fixture's formula. The comparison further down uses
        // the numbers written in the table, so the size of a cut does not rest on that formula
        // alone.
        EXPECT_LT (EqTest::worstDeviationDb (measured, EqTest::sectionModel (bands), sampleRate), 0.05);

        // The hidden band's own contribution at its frequency: measured minus all the others.
        if (c.lowBand)
            bands.styleBand1Db = 0.0;
        else
            bands.styleBand2Db = 0.0;
        // The neighbouring bands also act at this frequency; in the first case the +8 dB low peak
        // at 150 Hz reaches well into 120 Hz. Taking the model of the others away leaves about -6
        // dB, the hidden band's share.
        const auto withoutHiddenBand = EqTest::modelDb (EqTest::sectionModel (bands), c.styleBandHz, sampleRate);
        EXPECT_NEAR (EqTest::magnitudeDb (measured, c.styleBandHz, sampleRate) - withoutHiddenBand, c.expectedCutDb,
                     0.05);
    }
}

// Both boosts are +12 dB, so Pop cuts by -9 dB at 120 Hz and by -5 dB at 7.4 kHz. The EQ runs in
// that state before the style changes, so a cut kept by a filter already in use would show
// afterwards.
TEST_F (EqProcessorTest, LeavingPopLeavesNoHiddenCutBehind)
{
    processor.eqUIState = false;
    set (mainEqIds.style, 1.0f);
    set (mainEqIds.lowPeakGain, 12.0f);
    set (mainEqIds.midHighGain, 12.0f);
    juce::AudioBuffer<float> block (1, 512);
    block.clear();
    // The EQ has to be prepared for this rate and block size before it processes. The content of
    // the block does not matter here, so silence will do.
    mainEq().prepare (SectionHarness::spec (sampleRate, 512, 1));
    juce::dsp::AudioBlock<float> audio (block);
    mainEq().process (juce::dsp::ProcessContextReplacing<float> (audio)); // a block with the cuts active

    set (mainEqIds.style, 0.0f);
    // The gains stay at +12 dB after the change, so the model is two plain boosts. Either cut left
    // behind would be far outside the 0.05 dB tolerance.
    const auto model = EqTest::sectionModel (bandsFromParameters (mainEqIds, 0));
    EXPECT_LT (EqTest::worstDeviationDb (response (mainEq()), model, sampleRate), 0.05);
}

TEST_F (EqProcessorTest, FreshInstanceSoundsAsItsStyleParameterSays)
{
    // "Classic" with its band shapes before any style change; gains make the shapes audible.
    EXPECT_FLOAT_EQ (value (mainEqIds.lowCutFreq), 80.0f);
    EXPECT_FLOAT_EQ (value (mainEqIds.lowPeakFreq), 210.0f);
    processor.eqUIState = false;
    set (mainEqIds.lowPeakGain, 9.0f);
    set (mainEqIds.lowMidGain, -9.0f);
    set (mainEqIds.midHighGain, 9.0f);

    // Measured before any write to the style parameter, so the Q values in use are those the
    // processor was constructed with.
    const auto fresh = response (mainEq());
    const auto model = EqTest::sectionModel (bandsFromParameters (mainEqIds, 0));
    EXPECT_LT (EqTest::worstDeviationDb (fresh, model, sampleRate), 0.05);

    // Going to Modern and back makes the macro apply Classic itself. The frequencies return to the
    // Classic row, and the gains stay because the simple panel is hidden, so both responses must
    // agree sample by sample.
    set (mainEqIds.style, 2.0f);
    set (mainEqIds.style, 0.0f);
    const auto afterRoundTrip = response (mainEq());
    for (size_t i = 0; i < fresh.size(); ++i)
        ASSERT_NEAR (afterRoundTrip[i], fresh[i], 1.0e-6f) << i;
}

TEST_F (EqProcessorTest, HostIsToldAboutEveryMacroWrite)
{
    HostRecorder recorder;
    processor.addListener (&recorder);
    processor.eqUIState = true;
    set (mainEqIds.master, 60.0f);
    // The master write above also caused notifications. They are dropped so that only the effect
    // of the style change is counted.
    recorder.notified.clear();

    // Going from Classic to Vintage at 60 % really moves the parameters checked below: the low
    // peak gain from 1.2 to -0.6 dB, the mid high gain from 1.8 to 3 dB, the high shelf gain from
    // 6 to 2.4 dB, and the five frequencies to the Vintage row.
    set (mainEqIds.style, 3.0f); // as host automation would move it

    for (const auto* id : { &mainEqIds.lowCutFreq, &mainEqIds.lowPeakFreq, &mainEqIds.lowMidFreq,
                            &mainEqIds.midHighFreq, &mainEqIds.highShelfFreq, &mainEqIds.lowPeakGain,
                            &mainEqIds.midHighGain, &mainEqIds.highShelfGain })
        EXPECT_TRUE (recorder.notified.contains (*id)) << *id;
    for (const auto& id : recorder.notified)
        EXPECT_FALSE (id.startsWith ("extra")) << id;
    // The processor keeps a plain pointer to the listener and outlives this local recorder, so it
    // has to be taken off before the test returns.
    processor.removeListener (&recorder);
}

TEST_F (EqProcessorTest, ExtraMacrosWriteOnlyTheExtraSet)
{
    processor.showExtraEqSimpleUI = true;
    // The main panel counts as showing too. A macro write that strayed into the main set would
    // then not be held back by a hidden panel, and the checks on the main gains would catch it.
    processor.eqUIState = true;
    set (extraEqIds.master, 100.0f);
    set (extraEqIds.style, 3.0f);

    EXPECT_FLOAT_EQ (value (extraEqIds.highShelfFreq), 8000.0f);
    EXPECT_NEAR (value (extraEqIds.midHighGain), 5.0f, 0.005f);
    // The main set still has to hold its starting values, the Classic frequencies and a gain of 0
    // dB.
    EXPECT_FLOAT_EQ (value (mainEqIds.highShelfFreq), 11000.0f);
    EXPECT_FLOAT_EQ (value (mainEqIds.midHighGain), 0.0f);
    EXPECT_FLOAT_EQ (value (mainEqIds.lowCutFreq), 80.0f);
}

//==============================================================================
namespace
{
// A Vintage setting whose bands are neither the Vintage row nor the master table.
void makeCustomVintage (ZELBasePluginAudioProcessor& processor)
{
    // The order matters: the two macros come first because writing them overwrites the bands. The
    // band values after them then stay, for example 95 Hz for the low cut where Vintage writes 140
    // Hz.
    const std::pair<const juce::String*, float> values[] = {
        { &mainEqIds.master, 100.0f },      { &mainEqIds.style, 3.0f },         { &mainEqIds.lowCutFreq, 95.0f },
        { &mainEqIds.lowPeakFreq, 333.0f }, { &mainEqIds.lowPeakGain, 7.5f },   { &mainEqIds.lowMidFreq, 2100.0f },
        { &mainEqIds.lowMidGain, -3.0f },   { &mainEqIds.midHighFreq, 5500.0f }, { &mainEqIds.midHighGain, 9.0f },
        { &mainEqIds.highShelfFreq, 12000.0f }, { &mainEqIds.highShelfGain, -2.0f },
    };
    for (const auto& [id, v] : values)
    {
        auto* parameter = processor.apvts.getParameter (*id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }
}

// A host or an older version may store the parameters in any order; with the style and
// master last, their notifications arrive after the restored bands.
void moveMacrosLast (juce::ValueTree& state)
{
    for (const auto* id : { &mainEqIds.style, &mainEqIds.master })
    {
        // A tree already among the children is not moved by appending it again, so it is removed
        // first. The local handle keeps it alive in between. The null arguments mean that no undo
        // manager takes part.
        auto child = state.getChildWithProperty ("id", *id);
        state.removeChild (child, nullptr);
        state.appendChild (child, nullptr);
    }
}

// Carries the source's state into the target as a host would, but decodes the data on the way to
// reorder the parameters and encodes it again in the same binary form.
void restoreThroughState (ZELBasePluginAudioProcessor& source, ZELBasePluginAudioProcessor& target)
{
    juce::MemoryBlock data;
    source.getStateInformation (data);
    auto state = juce::ValueTree::readFromData (data.getData(), data.getSize());
    moveMacrosLast (state);
    juce::MemoryOutputStream stream;
    state.writeToStream (stream);
    target.setStateInformation (stream.getData(), (int) stream.getDataSize());
}

// Does the same through a preset file, edited on disk between saving and loading. The target finds
// it by name alone, so both processors have to use the same preset folder.
void restoreThroughPreset (ZELBasePluginAudioProcessor& source, ZELBasePluginAudioProcessor& target)
{
    const juce::String name ("eq restore");
    source.presetManager->savePreset (name);
    const auto file = PresetPaths::fileForName (source.presetManager->getPresetFolder(), name);
    // A failed ASSERT leaves only this helper, which has to return void for it, and the calling
    // test carries on.
    ASSERT_TRUE (file.existsAsFile());
    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    auto state = juce::ValueTree::fromXml (*xml);
    moveMacrosLast (state);
    ASSERT_TRUE (file.replaceWithText (state.toXmlString()));

    target.presetManager->loadPreset (name);
    // Removes the file so that the test leaves no preset in the folder.
    source.presetManager->deletePreset (name);
}
} // namespace

// While a state is restored, the style and master parameters change as well, and their macros must
// not answer by writing over the restored bands. Putting them last in the data is the hard case,
// because nothing restored later could repair such a write.
TEST_F (EqProcessorTest, RestoringStateOrAPresetKeepsTheRestoredBands)
{
    struct Case
    {
        const char* name;
        bool simplePanelShown;
        // Both ways of restoring share one signature, so the same checks serve for either.
        void (*restore) (ZELBasePluginAudioProcessor&, ZELBasePluginAudioProcessor&);
    };
    const Case cases[] = {
        { "state, simple panel shown", true, restoreThroughState },
        { "state, simple panel hidden", false, restoreThroughState },
        { "preset, simple panel shown", true, restoreThroughPreset },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELBasePluginAudioProcessor source;
        source.eqUIState = c.simplePanelShown;
        makeCustomVintage (source);
        // Taken from the source before the restore, as the sound the target has to reproduce.
        const auto expected = EqTest::impulseResponse (source.eqSlot.dsp, sampleRate);

        ZELBasePluginAudioProcessor target;
        // Set before the restore, because the flag decides whether a macro would write gains while
        // the data is loading.
        target.eqUIState = c.simplePanelShown;
        c.restore (source, target);

        // A macro that did write would show here, for example as a low cut of 140 Hz in place of
        // 95 Hz or a low mid gain of 0 dB in place of -3 dB.
        for (const auto* id : EqParameters::listOrder (mainEqIds))
            EXPECT_FLOAT_EQ (target.apvts.getRawParameterValue (*id)->load(),
                             source.apvts.getRawParameterValue (*id)->load())
                << *id;

        // Same sound, Vintage band shapes included.
        const auto restored = EqTest::impulseResponse (target.eqSlot.dsp, sampleRate);
        for (size_t i = 0; i < restored.size(); ++i)
            ASSERT_NEAR (restored[i], expected[i], 1.0e-6f) << i;

        // Live changes write again after the restore.
        auto* style = target.apvts.getParameter (mainEqIds.style);
        style->setValueNotifyingHost (style->convertTo0to1 (1.0f));
        EXPECT_FLOAT_EQ (target.apvts.getRawParameterValue (mainEqIds.lowMidFreq)->load(), 495.0f);
    }
}
