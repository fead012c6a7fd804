/*
 * Moves parameters through the host interface and checks that the view contexts show the result. A
 * Case holds a function that builds a context for a processor and copies its ids, read-out
 * settings, derived values and Reset list into a SetUnderTest, where ids and settings run in
 * parallel. The first test takes the ids in turn: read, change, read again, prepare again, read a
 * last time, so each step relies on the one before. The other two compare the main and extra
 * distortion lists and check that a context follows the processor's live state.
 */
#include "gui/editor/MainViewContexts.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Every section set, through the view context a tab would get: each id reaches the section
// (it is listened to and moves the read-out to its value), each is in the Reset list, and
// the push replaying the same values leaves the read-out exactly as the change left it.
namespace
{
using Processor = ZELBasePluginAudioProcessor;

// A copy of everything a test needs, so that it stays valid after the context it was read from is
// gone. ids[i] and settings[i] must describe the same parameter.
struct SetUnderTest
{
    std::vector<juce::String> ids;
    std::vector<float> settings;      // the read-out's settings, in id order
    std::vector<float> derived;       // what the section made of them
    juce::Array<juce::RangedAudioParameter*> resetList;
};

// Takes the order from the parameter array, not from the ids. Calls must come in the same order as
// the matching addValues calls, or an id would be checked against another parameter's setting.
template <typename Ids, size_t count, typename Parameter>
void addIds (std::vector<juce::String>& out, const Ids& ids, const std::array<Parameter, count>& all)
{
    for (const auto parameter : all)
        out.push_back (ids[parameter]);
}

template <size_t count>
void addValues (std::vector<float>& out, const std::array<float, count>& values)
{
    out.insert (out.end(), values.begin(), values.end());
}

struct Case
{
    const char* name;
    std::function<SetUnderTest (Processor&)> read;
};

const Case cases[] = {
    { "dynamics main",
      [] (Processor& p)
      {
          const auto context = MainViewContexts::makeDynamics (p, false);
          const auto r = context->readout();
          SetUnderTest s;
          addIds (s.ids, context->ids().compressor, allCompressorParameters);
          addIds (s.ids, context->ids().deEsser, allDeEsserParameters);
          addValues (s.settings, r.compressor.settings);
          addValues (s.settings, r.deEsser.settings);
          // Values worked out from the settings are kept apart from them, since no id belongs to
          // them; they are compared only between the change and the push.
          s.derived = { r.compressor.thresholdDb, r.compressor.ratio, r.compressor.kneeDb, r.deEsser.thresholdDb };
          s.resetList = context->resetList();
          return s;
      } },
    { "dynamics extra",
      [] (Processor& p)
      {
          const auto context = MainViewContexts::makeDynamics (p, true);
          const auto r = context->readout();
          SetUnderTest s;
          addIds (s.ids, context->ids().compressor, allCompressorParameters);
          addIds (s.ids, context->ids().deEsser, allDeEsserParameters);
          addValues (s.settings, r.compressor.settings);
          addValues (s.settings, r.deEsser.settings);
          s.derived = { r.compressor.thresholdDb, r.compressor.ratio, r.compressor.kneeDb, r.deEsser.thresholdDb };
          s.resetList = context->resetList();
          return s;
      } },
};

// Serves the sections whose context has one set of ids and one settings array. derived stays empty
// here, so for these sections the settings alone are compared.
template <typename MakeContext, typename AllParameters>
Case simpleCase (const char* name, MakeContext make, bool isExtra, AllParameters all)
{
    // Captures by value, because the function is called after simpleCase has returned and its
    // arguments are gone. The name is kept as a bare pointer, so it has to be a string literal or
    // live as long.
    return { name,
             [=] (Processor& p)
             {
                 const auto context = make (p, isExtra);
                 const auto r = context->readout();
                 SetUnderTest s;
                 addIds (s.ids, context->ids(), all);
                 addValues (s.settings, r.settings);
                 s.resetList = context->resetList();
                 return s;
             } };
}

std::vector<Case> allCases()
{
    std::vector<Case> list (std::begin (cases), std::end (cases));
    // Adds four sections for main and four for extra to the two dynamics cases, ten in all.
    for (const auto isExtra : { false, true })
    {
        list.push_back (simpleCase (isExtra ? "EQ extra" : "EQ main", MainViewContexts::makeEq, isExtra, allEqParameters));
        list.push_back (simpleCase (isExtra ? "distortion extra" : "distortion main", MainViewContexts::makeDistortion,
                                    isExtra, allDistortionParameters));
        list.push_back (
            simpleCase (isExtra ? "time extra" : "time main", MainViewContexts::makeTime, isExtra, allTimeParameters));
        list.push_back (simpleCase (isExtra ? "FX extra" : "FX main", MainViewContexts::makeFx, isExtra, allFxParameters));
    }
    return list;
}

// A plain value other than the current one: the far half of the range.
float otherValue (const juce::RangedAudioParameter& parameter)
{
    // getValue is normalised, 0 to 1. A parameter at 0.3 goes to 0.8 and one at 0.5 goes to 0.2,
    // so the move is at least 0.3 of the range. The result is in the parameter's own units.
    const auto current = parameter.getValue();
    return parameter.convertFrom0to1 (current < 0.5f ? 0.8f : 0.2f);
}
} // namespace

TEST (SectionBinding, EveryIdIsListenedToListedAndReplayedAlike)
{
    for (const auto& c : allCases())
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case, so changes made for one section don't reach the next.
        ProcessorHarness harness;
        harness.prepare();
        auto& processor = harness.processor;

        const auto before = c.read (processor);
        // The loop indexes settings with positions from ids, so unequal sizes must stop the test
        // here.
        ASSERT_EQ (before.ids.size(), before.settings.size());
        for (size_t i = 0; i < before.ids.size(); ++i)
        {
            const auto& id = before.ids[i];
            SCOPED_TRACE (id);
            auto* parameter = processor.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr);
            EXPECT_TRUE (before.resetList.contains (parameter));

            const auto value = otherValue (*parameter);
            // Read afresh, not taken from before: the parameters changed in earlier rounds keep
            // their new values.
            const auto previous = c.read (processor).settings[i];
            // The host interface takes normalised values, so the plain value is converted back.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            const auto changed = c.read (processor);
            const auto stored = processor.apvts.getRawParameterValue (id)->load();
            EXPECT_NE (changed.settings[i], previous);
            // Exact equality: the read-out has to show the stored plain value itself, not a
            // rescaled or smoothed one.
            EXPECT_EQ (changed.settings[i], stored);

            // The push hands over the same values through the same binding.
            harness.prepare();
            const auto pushed = c.read (processor);
            EXPECT_EQ (pushed.settings, changed.settings);
            // Exact as well, so a push that computed the derived values differently from a single
            // change would show up.
            EXPECT_EQ (pushed.derived, changed.derived);
        }
    }
}

TEST (SectionBinding, EachSetResetsItsOwnListOnly)
{
    Processor processor;
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra);
        // auto copies the list, so it doesn't depend on how long the temporary context lives.
        const auto list = MainViewContexts::makeDistortion (processor, isExtra)->resetList();
        const auto& own = processor.sectionParameters[isExtra ? Processor::extraDistortionList
                                                              : Processor::mainDistortionList];
        const auto& other = processor.sectionParameters[isExtra ? Processor::mainDistortionList
                                                                : Processor::extraDistortionList];
        // Array equality covers length and order as well as the members.
        EXPECT_EQ (list, own);
        for (auto* parameter : other)
            EXPECT_FALSE (list.contains (parameter)) << parameter->getParameterID();
    }
}

TEST (SectionBinding, ContextsReportMasterBypassAndMeterFloor)
{
    ProcessorHarness harness;
    harness.prepare();
    const auto context = MainViewContexts::makeTime (harness.processor, false);
    EXPECT_FALSE (context->masterBypassed());
    // Changed after the context was made: the next line passes only if the context asks the
    // processor each time instead of keeping a copy.
    harness.setParameter ("mainBypass", 1.0f);
    EXPECT_TRUE (context->masterBypassed());
    EXPECT_EQ (context->meterFloorDb(), -60.0f);
    // Addresses are compared, so the context must hand out the processor's own objects.
    EXPECT_EQ (&context->parameterState(), &harness.processor.apvts);
    EXPECT_EQ (context->undoManager(), &harness.processor.undoManager);
}
