// Renders the main editor to PNG files, one per theme and main-area view, and a sheet of the
// section views' looks per theme:
//   zel_snapshot <output folder>
#include "SectionLooksSheet.h"
#include "core/preset/PresetManager.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
struct Shot
{
    const char* name;
    bool dark;
    bool tunerShown;
};

constexpr Shot shots[] = {
    { "editor-dark", true, false },
    { "editor-light", false, false },
    { "editor-tuner-dark", true, true },
    { "editor-tuner-light", false, true },
};

bool render (const Shot& shot, const juce::File& folder)
{
    ZELBasePluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.isShowingLightMode = shot.dark;
    processor.showingTuner = shot.tunerShown;

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // Let the editor's first timer ticks run, as in a host.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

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

bool writeSheet (const juce::Image& image, const juce::File& folder, const char* name)
{
    const auto file = folder.getChildFile (juce::String (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto written = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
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
        ok = writeSheet (renderSectionLooksSheet (dark), folder, dark ? "section-looks-dark" : "section-looks-light")
             && ok;

    presets.deleteRecursively();
    return ok ? 0 : 1;
}
