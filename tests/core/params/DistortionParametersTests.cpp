/*
 * Checks the two sets of distortion parameters, main and extra, from the host's view down to the
 * sound. The first test compares ids, names, ranges and types with a table, the second checks the
 * per-section lists and the model pointer, and the third changes one parameter at a time and
 * listens to both sections. Field and idOf let the same case run against either set of ids, and
 * the helpers prepare the processor before audio is run through a section.
 */
#include "core/ids/DistortionIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/support/ParameterRows.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// The order matters: the section list test casts 0 to 7 to Field and expects the parameter at that
// position, so a new entry must go where the list has it.
enum class Field
{
    model,
    bypass,
    link,
    drive,
    tone,
    output,
    mix,
    bias
};

// Returns a reference into ids, so the result is valid only as long as that struct. The bias case
// leaves the switch and shares the final return, which gives every path a value.
const juce::String& idOf (const DistortionIds& ids, Field field)
{
    switch (field)
    {
        case Field::model:
            return ids.model;
        case Field::bypass:
            return ids.bypass;
        case Field::link:
            return ids.link;
        case Field::drive:
            return ids.drive;
        case Field::tone:
            return ids.tone;
        case Field::output:
            return ids.output;
        case Field::mix:
            return ids.mix;
        case Field::bias:
            break;
    }
    return ids.bias;
}

// Takes a plain value such as 12 for the drive and converts it to the 0 to 1 form the host call
// expects. A failed ASSERT leaves only this helper, so the calling test carries on.
void setParameter (ZELBasePluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Sets stereo at 48 kHz with blocks of 512, the same block size runSection uses, so sections are
// never handed more than they were prepared for.
void prepare (ZELBasePluginAudioProcessor& processor)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
}

// Marks the host as playing before the first block in every run, so the outputs being compared are
// made under the same conditions.
juce::AudioBuffer<float> runSection (Distortion& distortion, const juce::AudioBuffer<float>& input)
{
    distortion.setHostPlaying (true);
    return SectionHarness::processInBlocks (distortion, input, 512);
}
} // namespace

// Fixes the layout that hosts and saved sessions depend on. Both sets share names, ranges and
// defaults and differ only in their ids and group.
TEST (DistortionParameters, EachSetHasItsEightParametersInOrder)
{
    enum Kind
    {
        choice,
        boolean,
        real
    };
    struct Case
    {
        const char* id;
        const char* extraId;
        const char* name;
        Kind kind;
        float minimum, maximum, defaultValue;
    };
    // Rows are matched by position in the group, so their order is part of the check. For a choice
    // the maximum is the last index: four models give 0 to 3.
    const Case cases[] = {
        { "distModel", "ExtradistModel", "Distortion Model", choice, 0.0f, 3.0f, 0.0f },
        { "distBypass", "ExtradistBypass", "Distortion Bypass", boolean, 0.0f, 1.0f, 0.0f },
        { "autoGain", "ExtraautoGain", "Distortion In/Out Link", boolean, 0.0f, 1.0f, 1.0f },
        { "distDrive", "ExtradistDrive", "Distortion Drive", real, 0.0f, 24.0f, 0.0f },
        { "paramTone", "ExtraparamTone", "Distortion Tone", real, -2.0f, 2.0f, 0.0f },
        { "paramDistOutput", "ExtraparamDistOutput", "Distortion Output", real, -24.0f, 24.0f, 0.0f },
        { "distMix", "ExtradistMix", "Distortion Mix", real, 0.0f, 1.0f, 1.0f },
        { "distBias", "ExtradistBias", "Distortion Bias", real, 0.0f, 1.0f, 0.0f },
    };
    struct Set
    {
        const char* groupId;
        const char* groupName;
        bool extra;
    };
    const Set sets[] = { { "dist", "Distortion", false }, { "extraTabDist", "Extra Tab Distortion", true } };

    ZELBasePluginAudioProcessor processor;
    for (const auto& set : sets)
    {
        SCOPED_TRACE (set.groupId);
        const auto* group = ParameterRows::findGroup (processor, set.groupId);
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getName(), set.groupName);
        EXPECT_EQ (group->getSeparator(), "|");
        EXPECT_TRUE (group->getSubgroups (false).isEmpty());
        // Passing false asks for direct members only; with the empty subgroup check above, nothing
        // can hide in a nested group.
        const auto parameters = group->getParameters (false);
        ASSERT_EQ (parameters.size(), (int) std::size (cases));

        for (size_t i = 0; i < std::size (cases); ++i)
        {
            const auto& c = cases[i];
            SCOPED_TRACE (c.name);
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getParameterID(), set.extra ? c.extraId : c.id);
            EXPECT_EQ (parameter->getName (100), c.name);
            EXPECT_EQ (parameter->getVersionHint(), 1);
            EXPECT_EQ (parameter->getLabel(), "");
            const auto& range = parameter->getNormalisableRange();
            EXPECT_FLOAT_EQ (range.start, c.minimum);
            EXPECT_FLOAT_EQ (range.end, c.maximum);
            // The default is stored normalised, so it is converted back first. For the output, 0.5
            // on the range -24 to 24 gives 0.
            EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), c.defaultValue);
            // The base class pointer hides the concrete type, so each kind is confirmed with a
            // cast. Only the real ones have their step and skew checked; a skew of 1 means a
            // linear range.
            switch (c.kind)
            {
                case choice:
                {
                    auto* model = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                    ASSERT_NE (model, nullptr);
                    EXPECT_EQ (model->choices, juce::StringArray ({ "Tape", "Soft Clipper", "Tube", "Fuzz" }));
                    break;
                }
                case boolean:
                    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
                    break;
                case real:
                    EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
                    EXPECT_FLOAT_EQ (range.interval, 0.01f);
                    EXPECT_FLOAT_EQ (range.skew, 1.0f);
                    break;
            }
        }
    }
}

// Preparing twice shows that the lists are not filled again on top of the old entries; appending
// on each call would leave 16 instead of 8.
TEST (DistortionParameters, SectionListsHoldEachParameterOnceAcrossPrepares)
{
    ZELBasePluginAudioProcessor processor;
    prepare (processor);
    prepare (processor);

    struct Set
    {
        const DistortionIds& ids;
        ZELBasePluginAudioProcessor::SectionList list;
        Distortion& distortion;
    };
    const Set sets[] = { { mainDistortionIds, ZELBasePluginAudioProcessor::mainDistortionList,
                           processor.distortionSlot.dsp },
                         { extraDistortionIds, ZELBasePluginAudioProcessor::extraDistortionList,
                           processor.extraDistortionSlot.dsp } };
    for (const auto& set : sets)
    {
        SCOPED_TRACE (set.ids.model);
        const auto& list = processor.sectionParameters[(size_t) set.list];
        ASSERT_EQ (list.size(), 8);
        // Both the membership and the order are checked, through the numeric values of Field.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (list[i]->getParameterID(), idOf (set.ids, (Field) i)) << i;

        // The panels read the model through this pointer.
        ASSERT_NE (set.distortion.modelParameter, nullptr);
        EXPECT_EQ (set.distortion.modelParameter->getParameterID(), set.ids.model);
    }
}

TEST (DistortionParameters, EachSetsIdsReachOnlyItsOwnDistortion)
{
    // Both sets get the same preconditions; the change goes to one set. Its distortion
    // then sounds different, while the other sounds exactly like an instance that only
    // got the preconditions.
    struct Case
    {
        // When hasPrecondition is false the next two members are not used; the rows fill them with
        // model and 0 only to complete the initialiser.
        const char* name;
        bool hasPrecondition;
        Field preconditionField;
        float preconditionValue;
        Field field;
        float value;
    };
    // Two rows need help to be audible. The link is changed with the drive at 12, since the drive
    // defaults to 0, and the output is changed with the link off, since the link defaults to on.
    // Every other row moves a parameter away from its default by itself.
    const Case cases[] = {
        { "model", false, Field::model, 0.0f, Field::model, 1.0f },
        { "bypass", false, Field::model, 0.0f, Field::bypass, 1.0f },
        { "link, with drive", true, Field::drive, 12.0f, Field::link, 0.0f },
        { "drive", false, Field::model, 0.0f, Field::drive, 12.0f },
        { "tone", false, Field::model, 0.0f, Field::tone, 2.0f },
        { "output, unlinked", true, Field::link, 0.0f, Field::output, 12.0f },
        { "mix", false, Field::model, 0.0f, Field::mix, 0.0f },
        { "bias", false, Field::model, 0.0f, Field::bias, 1.0f },
    };
    // One buffer feeds all three runs of every case, so any difference comes from the parameters
    // and not from the input.
    const auto input = TestSignals::whiteNoise (9600, 0.25f, 2, 17);

    for (const auto& c : cases)
    {
        // Runs each change in both directions, so a crossed id is caught whichever set it leaks
        // into.
        for (const auto targetExtra : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (targetExtra ? ", extra set" : ", main set"));
            // The reference gets the preconditions but not the change, which makes it the model
            // for how the untouched section should sound.
            ZELBasePluginAudioProcessor processor, reference;
            prepare (processor);
            prepare (reference);
            // Applied to both sets in both processors, so before the change all four sections have
            // equal settings.
            for (auto* p : { &processor, &reference })
                if (c.hasPrecondition)
                    for (const auto* ids : { &mainDistortionIds, &extraDistortionIds })
                        setParameter (*p, idOf (*ids, c.preconditionField), c.preconditionValue);
            // Set after prepare, so the new value has to reach the section without a further
            // prepare call.
            setParameter (processor, idOf (targetExtra ? extraDistortionIds : mainDistortionIds, c.field), c.value);

            auto& changed = targetExtra ? processor.extraDistortionSlot.dsp : processor.distortionSlot.dsp;
            auto& untouched = targetExtra ? processor.distortionSlot.dsp : processor.extraDistortionSlot.dsp;
            auto& untouchedReference = targetExtra ? reference.distortionSlot.dsp : reference.extraDistortionSlot.dsp;

            const auto changedOut = runSection (changed, input);
            const auto untouchedOut = runSection (untouched, input);
            const auto referenceOut = runSection (untouchedReference, input);
            for (int channel = 0; channel < 2; ++channel)
            {
                // The changed section is compared with its sibling in the same processor and must
                // differ by more than 0.001 on each channel. The sibling must then match the
                // reference exactly: both go through identical steps, so no tolerance is needed.
                EXPECT_GT (TestSignals::maxAbsDifference (changedOut, untouchedOut, channel), 1.0e-3f);
                EXPECT_EQ (TestSignals::maxAbsDifference (untouchedOut, referenceOut, channel), 0.0f);
            }
        }
    }
}
