/*
 * Times complete module processors from a table of cases. For each entry the bench builds an
 * AudioPluginAudioProcessor from the product, applies the listed parameter values, prepares it and
 * times processBlock on noise. A further module or setting needs only a new table row.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "modules/distortion/DistortionModule.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/eq/EqModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/fx/FxModule.h"
#include "modules/time/TimeModule.h"

#include <utility>
#include <vector>

// Each module processor as a host drives it: stereo, 48 kHz, 512-sample blocks.
namespace
{
struct ModuleCase
{
    const char* label;
    // A function rather than an object, so the product is fetched when the case runs and not while
    // this table is being initialised.
    const ModuleProduct& (*product)();
    // Parameter values in their own units.
    std::vector<std::pair<const char*, float>> settings;
};

const ModuleCase cases[] = {
    { "Distortion module, Tube", DistortionModule::product, { { "distModel", 2.0f } } },
    { "Dynamics module, Dynamic", DynamicsModule::product, { { "comprPresetChoices", 3.0f } } },
    { "EQ module, Pop", EqModule::product, { { "eqChoices", 1.0f } } },
    { "FX module, Harmony", FxModule::product, { { "paramFXChoices", 4.0f }, { "paramPitchLevel", 80.0f } } },
    { "FX module, Amplifier", FxModule::product, { { "paramFXChoices", 3.0f }, { "paramAmplevel", 60.0f } } },
    { "Time module, reverb and delay", TimeModule::product,
      { { "reverbMixParam", 50.0f }, { "delayLevelParam", 50.0f }, { "delayPingPongParam", 1.0f } } },
};
} // namespace

ZEL_BENCH ("modules")
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto noise = BenchSignals::noise (2, (int) sampleRate, 5, 0.5f);
    for (const auto& c : cases)
    {
        // Built anew for each case, so settings and audio state don't leak into the next one.
        AudioPluginAudioProcessor module (c.product());
        // Values are converted from their own units to 0..1 before they are set. An id the module
        // lacks is passed over silently, so a misspelt one leaves the default in force.
        for (const auto& [id, value] : c.settings)
            if (auto* parameter = module.parameters.getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        module.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;
        BenchRegistry::timeCase (juce::String (c.label) + ", stereo", sampleRate, blockSize, 60.0, [&] {
            BenchSignals::nextBlock (noise, position, buffer);
            module.processBlock (buffer, midi);
        });
    }
}
