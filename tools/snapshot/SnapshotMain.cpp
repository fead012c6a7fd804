// Renders the main editor to PNG files, one per theme, main-area view and open popup, with
// close-ups of the master column and the footer at twice the size, and a sheet of the section
// views' looks per theme and every section view of the tabs in both themes:
//   zel_snapshot <output folder>
#include "SnapshotFiles.h"
#include "SectionLooksSheet.h"
#include "SectionViewShots.h"
#include "core/preset/PresetManager.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>

namespace
{
enum class Popup
{
    none,
    settings,
    scaling
};

struct Shot
{
    const char* name;
    bool dark;
    bool tunerShown;
    Popup popup = Popup::none;
    juce::Rectangle<int> area {}; // empty: the whole editor
    float scale = 1.0f;
    bool moved = false;   // MIX at 40 %, the tuner running and Master Bypass on
    bool singing = false; // the tuner on and a voice-like tone through the processor first
};

const juce::Rectangle<int> masterColumn { 0, 340, 200, 310 };
const juce::Rectangle<int> footerRight { 940, 440, 210, 210 };

const Shot shots[] = {
    { "editor-dark", true, false },
    { "editor-light", false, false },
    { "editor-tuner-dark", true, true },
    { "editor-tuner-light", false, true },
    { "editor-settings-dark", true, false, Popup::settings },
    { "editor-settings-light", false, false, Popup::settings },
    { "editor-scaling-dark", true, false, Popup::scaling },
    { "editor-scaling-light", false, false, Popup::scaling },
    { "master-column-dark", true, false, Popup::none, masterColumn, 2.0f },
    { "master-column-light", false, false, Popup::none, masterColumn, 2.0f },
    { "settings-tab-dark", true, false, Popup::settings, footerRight, 2.0f },
    { "master-column-moved-dark", true, false, Popup::none, masterColumn, 2.0f, true },
    { "master-column-moved-light", false, false, Popup::none, masterColumn, 2.0f, true },
    { "editor-tuner-singing-dark", true, true, Popup::none, {}, 1.0f, false, true },
    { "editor-tuner-singing-light", false, true, Popup::none, {}, 1.0f, false, true },
};

// A vowel-like tone a little sharp of A3, so the tuner finds a note and the meters have a level.
void sing (ZELBasePluginAudioProcessor& processor, double seconds, double& phase)
{
    if (auto* bypass = processor.apvts.getParameter ("tunerBypass"))
        bypass->setValueNotifyingHost (0.0f);
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const auto frequency = 220.0 * std::pow (2.0, 0.22 / 12.0);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < static_cast<int> (seconds * rate) / blockSize; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            auto sample = 0.0;
            for (int h = 1; h <= 12; ++h)
                sample += std::sin (phase * h) / (h * (h > 3 ? 2.0 : 1.0));
            phase += juce::MathConstants<double>::twoPi * frequency / rate;
            block.setSample (0, i, static_cast<float> (0.25 * sample));
            block.setSample (1, i, static_cast<float> (0.25 * sample));
        }
        processor.processBlock (block, midi);
        processor.handleUpdateNowIfNeeded();
        processor.serviceAsyncRequests();
    }
}


bool render (const Shot& shot, const juce::File& folder)
{
    ZELBasePluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.isShowingLightMode = shot.dark;
    processor.showingTuner = shot.tunerShown;
    if (shot.moved)
        for (const auto& [id, value] : { std::pair { "mainMix", 40.0f }, std::pair { "tunerBypass", 0.0f },
                                         std::pair { "mainBypass", 1.0f } })
            if (auto* parameter = processor.apvts.getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    double phase = 0.0;
    if (shot.singing)
        sing (processor, 1.0, phase);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // Let the editor's first timer ticks run, as in a host; a singing shot goes on singing
    // while the editor's meters and the tuner display follow.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    for (int step = 0; shot.singing && step < 20; ++step)
    {
        sing (processor, 0.03, phase);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
    if (auto* main = dynamic_cast<ZELBasePluginAudioProcessorEditor*> (editor.get()))
    {
        main->settingsTab.setVisible (shot.popup == Popup::settings);
        main->scalingPanel.setVisible (shot.popup == Popup::scaling);
    }

    const auto area = shot.area.isEmpty() ? editor->getLocalBounds() : shot.area;
    // Off screen the snapshot is the editor's first paint, and the meter readouts show the
    // peaks their bars held at the paint before: paint once more so they show the voice.
    if (shot.singing)
        editor->createComponentSnapshot (area, true, shot.scale);
    const auto image = editor->createComponentSnapshot (area, true, shot.scale);
    const auto written = writePng (image, folder, shot.name);
    editor.reset();
    processor.releaseResources();
    return written;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zel_snapshot <output folder>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // Presets of the processors built here stay out of the user's documents.
    const auto presets = juce::File::createTempFile ("zel-snapshot-presets");
    presets.createDirectory();
    Service::PresetManager::setPresetRoot (presets);

    auto ok = true;
    for (const auto& shot : shots)
        ok = render (shot, folder) && ok;
    for (const auto dark : { true, false })
        ok = writePng (renderSectionLooksSheet (dark), folder, dark ? "section-looks-dark" : "section-looks-light")
             && ok;
    ok = renderSectionViews (folder) && ok;

    presets.deleteRecursively();
    return ok ? 0 : 1;
}
