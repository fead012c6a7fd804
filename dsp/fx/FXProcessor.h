#pragma once

#include "core/ids/FxIds.h"
#include "dsp/common/AppliedSettings.h"
#include "dsp/fx/Amplifier.h"
#include "dsp/fx/Doubler.h"
#include "dsp/fx/PhoneEffect.h"
#include "dsp/fx/ZELChorus.h"
#include "dsp/fx/ZELPhaser.h"
#include "dsp/fx/harmony/Harmonizer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>

// The FX section: six effects, of which exactly one runs on each block, the one named by
// the text of the FX model choice. An effect that was not run in the previous block starts
// clean when it is selected; the others are not processed. One class serves the main slot
// and the extra slot; parameterChanged compares the id with the main ids, or the extra ids
// when isExtra.
//
// Threading: prepare and reset on the message thread while no block is processed; process
// on the audio thread; parameterChanged on any thread (it stores single values through the
// effects' atomic setters). getModelLatencySamples on the audio thread and in prepareToPlay.
class FXProcessor : public juce::dsp::ProcessorBase
{
public:
    enum class Model
    {
        doubler,
        phone,
        chorus,
        amplifier,
        harmony,
        phaser,
        none
    };

    FXProcessor();
    ~FXProcessor() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra);

    // While not bypassed: the amplifier's latency for "Amplifier", the harmonizer's for
    // "Harmony", else 0 (audio thread).
    int getModelLatencySamples() const;

    // The effect a model text names: "Doubler", "Phone", "Chorus", "Amplifier", "Harmony",
    // "Phaser"; any other text none.
    static Model modelForName (const juce::String& name) noexcept;
    // The model the choice names now (none without a choice). Any thread; the name is
    // resolved again only when the choice's index changes.
    Model getSelectedModel() const noexcept;

    // What the binding last handed over, per parameter (any thread).
    AppliedSettings<FxParameter, numFxParameters> appliedSettings;
    Doubler doubler;
    PhoneEffect phone;
    ZELChorus chorus;
    Amplifier amplifier;
    Harmonizer harmonizer;
    ZELPhaser phaser;

    // The "FX Model" choice of this instance's set; installed by the parameter push while no
    // block is processed, not owned.
    juce::AudioParameterChoice* modelChoice = nullptr;
    std::atomic<bool> bypassed { false };

private:
    // Calls function with the model's effect; nothing for none.
    template <typename Function> void withEffect (Model model, Function&& function);

    Model lastModelRun = Model::none; // audio thread

    // The last resolved choice and (index << 8 | model), so a block reads no text.
    mutable std::atomic<const juce::AudioParameterChoice*> resolvedChoice { nullptr };
    mutable std::atomic<std::int64_t> resolvedModel { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXProcessor)
};
