#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// A section set's layout as a table of rows, and the check of a parameter group against it.
namespace ParameterRows
{
enum class Kind
{
    boolean,
    choice,
    number
};

// One parameter with its extra-slot twin; range as start, end, interval, skew (numbers only
// check the interval and skew).
struct Row
{
    const char* mainId;
    const char* extraId;
    const char* name;
    Kind kind;
    float start, end, interval, skew, defaultValue;
    const char* label;
};

inline const juce::AudioProcessorParameterGroup* findGroup (const juce::AudioProcessor& processor,
                                                            const juce::String& id)
{
    for (const auto* group : processor.getParameterTree().getSubgroups (true))
        if (group->getID() == id)
            return group;
    return nullptr;
}

// The group holds exactly these rows, in order, under the main or the extra ids.
inline void expectGroupHolds (const juce::AudioProcessorParameterGroup& group, const Row* rows, size_t numRows,
                              bool extraIds)
{
    const auto parameters = group.getParameters (false);
    ASSERT_EQ ((size_t) parameters.size(), numRows);
    for (size_t i = 0; i < numRows; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.name);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, extraIds ? row.extraId : row.mainId);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getLabel(), row.label);
        const auto kindMatches =
            row.kind == Kind::boolean  ? dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr
            : row.kind == Kind::choice ? dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr
                                       : dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
        EXPECT_TRUE (kindMatches);
        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        if (row.kind == Kind::number)
        {
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            EXPECT_NEAR (range.skew, row.skew, 1.0e-5f);
        }
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue, 1.0e-4f);
    }
}

template <size_t numRows>
void expectGroupHolds (const juce::AudioProcessorParameterGroup& group, const Row (&rows)[numRows], bool extraIds)
{
    expectGroupHolds (group, rows, numRows, extraIds);
}
} // namespace ParameterRows
