/*
 * Builds each module's processor, sets its parameters, feeds it a sine tone and saves a picture of
 * its editor. renderModuleEditors walks the table of shots and calls render once per picture; each
 * call makes a fresh processor and editor, so no parameter or meter state carries over. Within
 * render the order matters: the processor is prepared and set up before the tone, and the tone
 * continues while the message loop runs, so that the editor has something to show.
 */
#include "SnapshotFiles.h"
#include "ModuleEditorShots.h"

#include "modules/distortion/DistortionModule.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/eq/EqModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/AudioPluginAudioProcessorEditor.h"
#include "modules/frame/PresetManager.h"
#include "modules/fx/FxModule.h"
#include "modules/time/TimeModule.h"

#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
struct ModuleShot
{
    const char* name;
    // Called anew for each picture to tell the processor which module it is.
    const ModuleProduct& (*product)();
    // Parameter values (in their own units) set before the tone is played.
    std::vector<std::pair<const char*, float>> settings {};
};

// The six fx entries use the same product and differ in paramFXChoices, 0 to 5, each with a level
// set for its own effect.
const ModuleShot moduleShots[] = {
    { "distortion", DistortionModule::product, { { "distDrive", 9.0f }, { "distModel", 2.0f } } },
    { "eq", EqModule::product, { { "eqChoices", 1.0f }, { "eqMaster", 70.0f } } },
    { "fx-doubler", FxModule::product, { { "paramFXChoices", 0.0f }, { "paramDoubleLevel", 60.0f } } },
    { "fx-phone", FxModule::product, { { "paramFXChoices", 1.0f }, { "paramPhoneLevel", 70.0f } } },
    { "fx-chorus", FxModule::product, { { "paramFXChoices", 2.0f }, { "paramChorusLevel", 50.0f } } },
    { "fx-amplifier", FxModule::product, { { "paramFXChoices", 3.0f }, { "paramAmplevel", 65.0f } } },
    { "fx-harmony", FxModule::product, { { "paramFXChoices", 4.0f }, { "paramPitchLevel", 80.0f }, { "paramKey", 9.0f } } },
    { "fx-phaser", FxModule::product, { { "paramFXChoices", 5.0f }, { "paramPhaserLevel", 40.0f } } },
    { "dynamics", DynamicsModule::product,
      { { "compressorThreshold", -30.0f }, { "deEsserThreshold", -24.0f }, { "comprPresetChoices", 1.0f } } },
    { "time", TimeModule::product,
      { { "reverbChoices", 3.0f }, { "reverbMixParam", 45.0f }, { "delayLevelParam", 35.0f },
        { "delayPingPongParam", 1.0f }, { "delayStereoWidthParam", 40.0f }, { "reverbDuck", -6.0f } } },
};

// Plays whole blocks only: 0.5 s is 24000 samples, so 46 blocks, and 0.02 s is 960 samples, so one
// block. The sine restarts at phase zero on each call.
void playTone (AudioPluginAudioProcessor& processor, double seconds)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    auto phase = 0.0;
    for (int b = 0; b < static_cast<int> (seconds * rate) / blockSize; ++b)
    {
        // Refilled for each block because processBlock writes its output over the input.
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = static_cast<float> (0.3 * std::sin (phase));
            phase += juce::MathConstants<double>::twoPi * 220.0 / rate;
            block.setSample (0, i, sample);
            block.setSample (1, i, sample);
        }
        processor.processBlock (block, midi);
    }
}

enum class Popup
{
    none,
    settings,
    scaling
};

bool render (const ModuleShot& shot, bool simple, bool dark, const juce::File& folder, Popup popup = Popup::none)
{
    AudioPluginAudioProcessor processor (shot.product());
    // As a host does: the rate is known before prepare (views that draw at the rate need it).
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // True goes with the "-simple" file name, and in the next line true goes with "-dark".
    processor.uiState = simple;
    processor.isShowingLightMode = dark;
    // An id the processor does not have is skipped. The values are converted because the setter
    // expects the 0 to 1 range.
    for (const auto& [id, value] : shot.settings)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    playTone (processor, 0.5);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // The tone goes on while the views' timers run, so their meters and histories fill.
    for (int tick = 0; tick < 40; ++tick)
    {
        playTone (processor, 0.02);
        // The timers fire only while this loop runs: 40 rounds of 20 ms give the views about 0.8
        // s.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    if (auto* frame = dynamic_cast<AudioPluginAudioProcessorEditor*> (editor.get()))
    {
        // Both are set each time, so at most one popup shows, and neither for Popup::none.
        frame->settingsTab.setVisible (popup == Popup::settings);
        frame->scalingPanel.setVisible (popup == Popup::scaling);
    }
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    const juce::String popupName = popup == Popup::settings ? "-settings" : popup == Popup::scaling ? "-scaling" : "";
    // For example "module-eq-simple-settings-dark".
    const auto written = writePng (image, folder,
                                   "module-" + juce::String (shot.name) + (simple ? "-simple" : "-advanced") + popupName
                                       + (dark ? "-dark" : "-light"));
    // The editor refers to the processor, so it has to go first.
    editor.reset();
    return written;
}
} // namespace

bool renderModuleEditors (const juce::File& folder, const juce::File& presetRoot)
{
    // Set before the first processor is built, so that none starts with another preset folder.
    Service::PresetManager::setPresetRoot (presetRoot);
    // render stands on the left of && below, so one failed file does not stop the rest. Ten shots
    // give 40 plain pictures and 20 with popups.
    auto ok = true;
    for (const auto& shot : moduleShots)
        for (const auto simple : { true, false })
            for (const auto dark : { true, false })
                ok = render (shot, simple, dark, folder) && ok;
    // The popups over the simple view.
    for (const auto& shot : moduleShots)
        for (const auto popup : { Popup::settings, Popup::scaling })
            ok = render (shot, true, true, folder, popup) && ok;
    return ok;
}
