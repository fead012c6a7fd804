/*
 * Both views are built on a state with just three parameters: a model, a bypass and the harmony
 * level. Controls without a parameter must still be there and must not disturb the bound ones.
 * Switching to a model whose text names no page must leave only the bypass button, reset button
 * and carousel, with bypass still switching the carousel on and off. The last test checks the
 * mapping from text to page without a view.
 */
#include "tests/gui/views/fx/FxViewRig.h"
#include "tests/support/ParameterStateOwner.h"

#include <gtest/gtest.h>

// The FX views on a plug-in whose state holds only part of the FX set, and a model choice
// whose text names no page.
namespace
{
// "Harmony" is the default at index 0, so a view opens on a known page, and "Tremolo" at index 1
// is the text without a page. For all other FX ids the state has no parameter, and a lookup gives
// null.
juce::AudioProcessorValueTreeState::ParameterLayout partialLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { mainFxIds.model, 1 }, "FX Model",
                                                              juce::StringArray { "Harmony", "Tremolo" }, 0));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { mainFxIds.bypass, 1 }, "FX Bypass", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { mainFxIds.harmonyLevel, 1 },
                                                             "Harmony Level", 0.0f, 100.0f, 0.0f));
    return layout;
}

// Gives the views fixed answers in place of a processor; only the parameter state and the dry
// level flag can change. The tests declare it before the view, so it is destroyed after the view
// that is bound to its state.
class PartialContext final : public FxViewContext
{
public:
    juce::AudioProcessorValueTreeState& parameterState() override { return owner.state; }
    juce::UndoManager* undoManager() override { return nullptr; }
    juce::Array<juce::RangedAudioParameter*> resetList() const override { return {}; }
    bool masterBypassed() const override { return false; }
    float meterFloorDb() const override { return -60.0f; }
    bool isExtraSet() const override { return false; }
    double sampleRate() const override { return 0.0; }
    const FxIds& ids() const override { return mainFxIds; }
    FxReadout readout() const override { return {}; }
    bool harmonyDryLevelVisible() const override { return dryLevelVisible; }
    void setHarmonyDryLevelVisible (bool visible) override { dryLevelVisible = visible; }
    int inputChannelCount() const override { return 2; }

    void chooseModel (int index)
    {
        auto* model = owner.state.getParameter (mainFxIds.model);
        // The host call takes a value from 0 to 1, so the index is converted first; with two
        // choices, index 1 becomes 1.0.
        model->setValueNotifyingHost (model->convertTo0to1 ((float) index));
    }

    ParameterStateOwner owner { partialLayout() };
    bool dryLevelVisible = false;
};

template <typename View>
void expectOnlyTheFrameForAnUnknownModel (PartialContext& context, View& view)
{
    // Index 1 is "Tremolo"; the view already exists, so it has to leave the harmony page it opened
    // on.
    context.chooseModel (1);
    EXPECT_TRUE (visiblePageControls (view).empty());
    EXPECT_TRUE (view.bypassButton.isVisible());
    EXPECT_TRUE (view.resetButton.isVisible());
    EXPECT_TRUE (view.carousel.isVisible());
    // Enabling must follow bypass even when there is no page to show.
    view.bypassButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (view.carousel.isEnabled());
    view.bypassButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (view.carousel.isEnabled());
}
} // namespace

TEST (FxViewFailures, AdvancedViewWithAPartialStateAndAnUnknownModel)
{
    PartialContext context;
    AdvancedTab_5 view (context);
    view.setSize (190, 563);

    // The bound control shows; the unbound ones and the empty boxes are there without a parameter.
    EXPECT_TRUE (view.harmonyLevel.isVisible());
    EXPECT_EQ (view.keyBox.getNumItems(), 0);
    EXPECT_EQ (view.keyBox.getText(), "");
    EXPECT_EQ (view.keyBox.getTextWhenNothingSelected(), "Key");
    EXPECT_EQ (view.ampModelBox.getNumItems(), 0);
    // The state has no spread parameter, so this move has nothing to write to; the test only needs
    // to get past it.
    view.spread.setValue (view.spread.getMaximum(), juce::sendNotificationSync);
    view.harmonyLevel.setValue (70.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (context.owner.state.getRawParameterValue (mainFxIds.harmonyLevel)->load(), 70.0f);

    expectOnlyTheFrameForAnUnknownModel (context, view);
}

TEST (FxViewFailures, SimpleViewWithAPartialStateAndAnUnknownModel)
{
    PartialContext context;
    SimpleTab_5 view (context);
    view.setSize (190, 563);
    EXPECT_TRUE (view.harmonyLevel.isVisible());
    // The harmony page shows its key box even though the state has no key parameter to fill it
    // from.
    EXPECT_TRUE (view.keyBox.isVisible());
    EXPECT_EQ (view.keyBox.getNumItems(), 0);
    expectOnlyTheFrameForAnUnknownModel (context, view);
}

// Only the exact choice texts name a page.
TEST (FxViewFailures, PagesAreNamedByTheExactChoiceText)
{
    using FxModelPages::Page;
    struct Case
    {
        const char* text;
        Page page;
    };
    // The last three texts differ from a page name by case, by a trailing space and by being
    // empty: the match neither ignores case nor trims.
    const Case cases[] = { { "Doubler", Page::doubler },     { "Phone", Page::phone },     { "Chorus", Page::chorus },
                           { "Amplifier", Page::amplifier }, { "Harmony", Page::harmony }, { "Phaser", Page::phaser },
                           { "harmony", Page::none },        { "Harmony ", Page::none },   { "", Page::none } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (FxModelPages::pageNamed (c.text), c.page);
    }
}
