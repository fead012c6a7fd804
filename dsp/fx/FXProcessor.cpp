/*
 * Runs the one effect that the model choice names and routes parameter changes to the effects. For
 * each block that is not bypassed, process resolves the choice to a Model once, cleans that effect
 * if the model differs from the last one run, and then processes the block with it. Resolving goes
 * through a small atomic cache, which the latency query shares. All six effects are prepared
 * together, so a model change on the audio thread needs no further preparation.
 */
#include "dsp/fx/FXProcessor.h"

#include "core/ids/FxIds.h"
#include "dsp/fx/FxBinding.h"

FXProcessor::FXProcessor() = default;
FXProcessor::~FXProcessor() = default;

void FXProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    doubler.prepare (spec);
    phone.prepare (spec);
    chorus.prepare (spec);
    amplifier.prepare (spec);
    harmonizer.prepare (spec);
    phaser.prepare (spec);
    // No effect matches this value, so the first block that runs one after prepare cleans it
    // first.
    lastModelRun = Model::none;
}

void FXProcessor::reset()
{
    doubler.reset();
    phone.reset();
    chorus.reset();
    amplifier.reset();
    harmonizer.reset();
    phaser.reset();
}

//==============================================================================
FXProcessor::Model FXProcessor::modelForName (const juce::String& name) noexcept
{
    // The position in this table is cast to Model, so its order must match the enum's.
    static constexpr const char* names[] = { "Doubler", "Phone", "Chorus", "Amplifier", "Harmony", "Phaser" };
    for (int i = 0; i < (int) std::size (names); ++i)
        if (name == names[i])
            return (Model) i;
    return Model::none;
}

FXProcessor::Model FXProcessor::getSelectedModel() const noexcept
{
    const auto* choice = modelChoice;
    if (choice == nullptr)
        return Model::none;

    // The text is looked up only when the choice or its index changed since the last call.
    const auto index = choice->getIndex();
    // Index and model share one atomic value, so a reader cannot pair the index of one call with
    // the model of another. Index 2 with Model::chorus (2) is stored as 2 * 256 + 2 = 514;
    // shifting by 8 gives back the index and the low byte the model.
    const auto cached = resolvedModel.load();
    if (resolvedChoice.load() == choice && (int) (cached >> 8) == index)
        return (Model) (cached & 0xff);

    auto model = Model::none;
    if (index >= 0 && index < choice->choices.size())
        model = modelForName (choice->choices.getReference (index));
    resolvedChoice.store (choice);
    resolvedModel.store (((std::int64_t) index << 8) | (std::int64_t) model);
    return model;
}

int FXProcessor::getModelLatencySamples() const
{
    if (bypassed.load())
        return 0;
    switch (getSelectedModel())
    {
        case Model::amplifier:
            return amplifier.getLatencySamples();
        case Model::harmony:
            return harmonizer.getLatencySamples();
        case Model::doubler:
        case Model::phone:
        case Model::chorus:
        case Model::phaser:
        case Model::none:
            break;
    }
    return 0;
}

// The function is instantiated for each effect's own type, so a generic lambda passed here must
// compile for all six.
template <typename Function> void FXProcessor::withEffect (Model model, Function&& function)
{
    switch (model)
    {
        case Model::doubler:
            function (doubler);
            break;
        case Model::phone:
            function (phone);
            break;
        case Model::chorus:
            function (chorus);
            break;
        case Model::amplifier:
            function (amplifier);
            break;
        case Model::harmony:
            function (harmonizer);
            break;
        case Model::phaser:
            function (phaser);
            break;
        case Model::none:
            break;
    }
}

void FXProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (bypassed.load())
        return;

    const auto model = getSelectedModel();
    if (model != lastModelRun)
    {
        // Whatever the effect held from its last run is stale now.
        withEffect (model, [] (auto& effect) { effect.startClean(); });
        // Model::none is recorded too, so going from an effect to none and back cleans that effect
        // again.
        lastModelRun = model;
    }
    withEffect (model, [&context] (auto& effect) { effect.process (context); });
}

//==============================================================================
void FXProcessor::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    FxBinding (*this, isExtra ? extraFxIds : mainFxIds).parameterChanged (parameterID, newValue);
}
