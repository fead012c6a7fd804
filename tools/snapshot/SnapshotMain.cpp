// Renders the main editor to PNG files, one per theme and main-area view:
//   zel_snapshot <output folder>
#include "core/preset/PresetManager.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>

namespace
{
struct Shot
{
    const char* name;
    bool dark;
    bool tunerShown;
    bool singing; // the tuner on and a voice-like tone through the processor first
};

constexpr Shot shots[] = {
    { "editor-dark", true, false, false },
    { "editor-light", false, false, false },
    { "editor-tuner-dark", true, true, false },
    { "editor-tuner-light", false, true, false },
    { "editor-tuner-singing-dark", true, true, true },
    { "editor-tuner-singing-light", false, true, true },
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

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto file = folder.getChildFile (juce::String (shot.name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto written = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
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

    presets.deleteRecursively();
    return ok ? 0 : 1;
}
