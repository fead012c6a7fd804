/*
 * Checks the twelve EQ parameters of the main and extra sets, using the fixture's processor and
 * its access to both EQ sections. A table of facts drives the layout test and the section list
 * test. The last test changes one parameter at a time and compares responses taken before and
 * after, requiring the addressed EQ to change and the other to stay identical. Which panel is
 * shown matters there, so the test sets those flags itself.
 */
#include "tests/dsp/eq/EqProcessorFixture.h"
#include "tests/support/ParameterRows.h"

#include <cmath>

namespace
{
// Separates meta parameters, which tell the host that they may change other parameters, from plain
// ones. It decides both the expected class and the expected isMetaParameter result.
enum class Kind
{
    metaFloat,
    plainFloat,
    plainBool,
    metaChoice
};

// One row describes a parameter in both sets, since only the ids differ. The ids are held by
// reference, so no strings are copied while the table is built.
struct ParameterFact
{
    const juce::String& mainId;
    const juce::String& extraId;
    const char* name;
    Kind kind;
    // The centre is the plain value expected at the middle of the control. Zero stands for a
    // linear range, which also suits the gains: the linear middle of -24 to 24 is 0 anyway.
    float start, end, centre; // centre 0: no skew
    float defaultValue;
};

// The rows are in host order and are compared by index, both with the parameter group and with the
// section lists, so moving a row changes what is expected.
const ParameterFact facts[] = {
    { ParameterIds::eqMaster, ParameterIds::extraEqMaster, "EQ Master", Kind::metaFloat, 0.0f, 100.0f, 0.0f, 0.0f },
    { ParameterIds::eqBypass, ParameterIds::extraEqBypass, "EQ Bypass", Kind::plainBool, 0.0f, 1.0f, 0.0f, 0.0f },
    { ParameterIds::lowCutFreq, ParameterIds::extraEqLowCutFreq, "EQ Low Cut", Kind::plainFloat, 20.0f, 600.0f,
      110.0f, 80.0f },
    { ParameterIds::lowPeakFreq, ParameterIds::extraEqLowPeakFreq, "EQ Low Frequency", Kind::metaFloat, 20.0f,
      20000.0f, 1000.0f, 210.0f },
    { ParameterIds::lowPeakGain, ParameterIds::extraEqLowPeakGain, "EQ Low Gain", Kind::metaFloat, -24.0f, 24.0f,
      0.0f, 0.0f },
    { ParameterIds::lowMidFreq, ParameterIds::extraEqLowMidFreq, "EQ Mid Frequency", Kind::metaFloat, 20.0f,
      20000.0f, 1000.0f, 1000.0f },
    { ParameterIds::lowMidGain, ParameterIds::extraEqLowMidGain, "EQ Mid Gain", Kind::metaFloat, -24.0f, 24.0f, 0.0f,
      0.0f },
    { ParameterIds::midHighFreq, ParameterIds::extraEqMidHighFreq, "EQ High Frequency", Kind::metaFloat, 20.0f,
      20000.0f, 1000.0f, 4000.0f },
    { ParameterIds::midHighGain, ParameterIds::extraEqMidHighGain, "EQ High Gain", Kind::metaFloat, -24.0f, 24.0f,
      0.0f, 0.0f },
    { ParameterIds::highShelfFreq, ParameterIds::extraEqHighShelfFreq, "EQ High Shelf Frequency", Kind::metaFloat,
      20.0f, 20000.0f, 1000.0f, 11000.0f },
    { ParameterIds::highShelfGain, ParameterIds::extraEqHighShelfGain, "EQ High Shelf Gain", Kind::metaFloat, -24.0f,
      24.0f, 0.0f, 0.0f },
    { ParameterIds::eqChoices, ParameterIds::extraEqChoices, "EQ Style", Kind::metaChoice, 0.0f, 3.0f, 0.0f, 0.0f },
};
} // namespace

TEST_F (EqProcessorTest, ParametersOfBothSetsAreAsLaidOut)
{
    struct SetCase
    {
        const char* groupId;
        const char* groupName;
        bool extra;
    };
    const SetCase sets[] = { { "eq", "EQ", false }, { "extraTabEq", "Extra Tab EQ", true } };

    for (const auto& set : sets)
    {
        SCOPED_TRACE (set.groupId);
        const auto* group = ParameterRows::findGroup (processor, set.groupId);
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getName(), set.groupName);
        EXPECT_EQ (group->getSeparator(), "|");
        // Reads direct members only. The size is asserted before the loop, because the loop
        // indexes this array by table row.
        const auto parameters = group->getParameters (false);
        ASSERT_EQ (parameters.size(), (int) std::size (facts));

        for (size_t i = 0; i < std::size (facts); ++i)
        {
            const auto& fact = facts[i];
            const auto& id = set.extra ? fact.extraId : fact.mainId;
            SCOPED_TRACE (id);
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getParameterID(), id);
            EXPECT_EQ (parameter->getVersionHint(), 1);
            EXPECT_EQ (parameter->getName (100), fact.name);
            EXPECT_EQ (parameter->getLabel(), "");
            // Plain parameters must also report false here, so one that turns into a meta
            // parameter by accident fails as well.
            EXPECT_EQ (parameter->isMetaParameter(), fact.kind == Kind::metaFloat || fact.kind == Kind::metaChoice);

            const auto& range = parameter->getNormalisableRange();
            EXPECT_FLOAT_EQ (range.start, fact.start);
            EXPECT_FLOAT_EQ (range.end, fact.end);
            EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), fact.defaultValue);

            switch (fact.kind)
            {
                case Kind::metaFloat:
                case Kind::plainFloat:
                {
                    EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
                    EXPECT_FLOAT_EQ (range.interval, 0.01f);
                    // The skew is the exponent that puts the centre at 0.5. For the low cut, (110
                    // - 20) / (600 - 20) is about 0.155, and log 0.5 / log 0.155 gives about
                    // 0.372. The peak and shelf frequencies, centred on 1000 Hz between 20 and
                    // 20000, come to about 0.230.
                    const auto skew = fact.centre > 0.0f
                                          ? std::log (0.5) / std::log ((fact.centre - fact.start)
                                                                       / (fact.end - fact.start))
                                          : 1.0;
                    EXPECT_NEAR (range.skew, skew, 1.0e-5);
                    if (fact.centre > 0.0f)
                    {
                        // Checks the same thing from the other side: half way along the control
                        // must land on the centre, within 0.01.
                        EXPECT_NEAR (range.convertFrom0to1 (0.5f), fact.centre, 0.01f);
                    }
                    break;
                }
                case Kind::plainBool:
                    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
                    break;
                case Kind::metaChoice:
                {
                    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                    ASSERT_NE (choice, nullptr);
                    EXPECT_EQ (choice->choices, juce::StringArray ({ "Classic", "Pop", "Modern", "Vintage" }));
                    break;
                }
            }
        }
    }
}

TEST_F (EqProcessorTest, SectionListsHoldTheTwelveOfEachSetOnce)
{
    // Repeated prepares must leave twelve entries in each list, not twelve more per call.
    for (int run = 0; run < 3; ++run)
        processor.prepareToPlay (sampleRate, 512);

    struct Case
    {
        const char* name;
        int list;
        bool extra;
    };
    const Case cases[] = { { "main", ZELBasePluginAudioProcessor::mainEqList, false },
                           { "extra", ZELBasePluginAudioProcessor::extraEqList, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& list = processor.sectionParameters[(size_t) c.list];
        ASSERT_EQ (list.size(), (int) std::size (facts));
        // The index walks the facts table, so a parameter listed twice or out of place fails even
        // though the count is right.
        for (size_t i = 0; i < std::size (facts); ++i)
            EXPECT_EQ (list[(int) i]->getParameterID(), c.extra ? facts[i].extraId : facts[i].mainId);
    }

    // The EQ panels read the style through the section.
    ASSERT_NE (mainEq().styleParameter, nullptr);
    EXPECT_EQ (mainEq().styleParameter->getParameterID(), ParameterIds::eqChoices);
    ASSERT_NE (extraEq().styleParameter, nullptr);
    EXPECT_EQ (extraEq().styleParameter->getParameterID(), ParameterIds::extraEqChoices);
}

// Takes each parameter of each set in turn and measures both EQs around the change, which catches
// ids that are swapped between the sets or connected to neither.
TEST_F (EqProcessorTest, EachSetReachesOnlyItsOwnEq)
{
    // Gains on every band, so every frequency move is audible.
    processor.eqUIState = false;
    processor.showExtraEqSimpleUI = false;
    // Raises all four gains to 6 in both sets. At the default gain of 0 a band would be flat, and
    // moving its frequency would change nothing measurable.
    for (const auto* ids : { &mainEqIds, &extraEqIds })
        for (const auto* id : { &ids->lowPeakGain, &ids->lowMidGain, &ids->midHighGain, &ids->highShelfGain })
            set (*id, 6.0f);

    struct Case
    {
        const char* name;
        const juce::String& mainId;
        const juce::String& extraId;
        float value;
        // Value given to the panel flag of the side under test while it is measured. The master
        // row is the only one that sets it to true.
        bool simplePanelShown;
    };
    // Each value is well away from the one in force: the low cut goes from 80 to 400, the gains
    // from 6 to -12, the style from index 0 to 2.
    const Case cases[] = {
        { "master", mainEqIds.master, extraEqIds.master, 80.0f, true },
        { "bypass", mainEqIds.bypass, extraEqIds.bypass, 1.0f, false },
        { "low cut", mainEqIds.lowCutFreq, extraEqIds.lowCutFreq, 400.0f, false },
        { "low peak frequency", mainEqIds.lowPeakFreq, extraEqIds.lowPeakFreq, 500.0f, false },
        { "low peak gain", mainEqIds.lowPeakGain, extraEqIds.lowPeakGain, -12.0f, false },
        { "low mid frequency", mainEqIds.lowMidFreq, extraEqIds.lowMidFreq, 2500.0f, false },
        { "low mid gain", mainEqIds.lowMidGain, extraEqIds.lowMidGain, -12.0f, false },
        { "mid high frequency", mainEqIds.midHighFreq, extraEqIds.midHighFreq, 8000.0f, false },
        { "mid high gain", mainEqIds.midHighGain, extraEqIds.midHighGain, -12.0f, false },
        { "high shelf frequency", mainEqIds.highShelfFreq, extraEqIds.highShelfFreq, 5000.0f, false },
        { "high shelf gain", mainEqIds.highShelfGain, extraEqIds.highShelfGain, -12.0f, false },
        { "style", mainEqIds.style, extraEqIds.style, 2.0f, false },
    };

    // Returns the largest difference in dB between two responses over the frequency grid. Taking
    // the maximum keeps a narrow change from being averaged away.
    auto changed = [] (const std::vector<float>& a, const std::vector<float>& b) {
        double worst = 0.0;
        for (const auto f : EqTest::frequencyGrid (sampleRate))
            worst = std::max (worst, std::abs (EqTest::magnitudeDb (a, f, sampleRate)
                                               - EqTest::magnitudeDb (b, f, sampleRate)));
        return worst;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto extraSide : { false, true })
        {
            SCOPED_TRACE (extraSide ? "extra id" : "main id");
            const auto& id = extraSide ? c.extraId : c.mainId;
            auto& touched = extraSide ? extraEq() : mainEq();
            auto& untouched = extraSide ? mainEq() : extraEq();
            (extraSide ? processor.showExtraEqSimpleUI : processor.eqUIState) = c.simplePanelShown;

            // Taken after the panel flag is set, so the effect of the flag itself is already in
            // the baseline and does not count as a change made by the parameter.
            const auto touchedBefore = response (touched);
            const auto untouchedBefore = response (untouched);
            // Kept so that the value can be put back at the end of the round; every case then
            // starts from the same settings, with the 6 dB gains in place.
            const auto previous = value (id);
            set (id, c.value);

            // More than 0.5 dB somewhere on the grid counts as reaching the EQ.
            EXPECT_GT (changed (response (touched), touchedBefore), 0.5);
            // Compared sample for sample without a tolerance, which also requires that measuring
            // the same EQ twice gives the same result.
            EXPECT_EQ (response (untouched), untouchedBefore);
            (extraSide ? processor.showExtraEqSimpleUI : processor.eqUIState) = false;
            set (id, previous);
        }
    }
}
