#include "SectionViewShots.h"

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/EditorPalette.h"
#include "gui/editor/views/MainTab.h"
#include "gui/views/distortion/AdvancedTab_3.h"
#include "gui/views/distortion/SimpleTab_3.h"
#include "gui/views/dynamics/AdvancedTab_1.h"
#include "gui/views/dynamics/SimpleTab_1.h"
#include "gui/views/eq/AdvancedTab_2.h"
#include "gui/views/eq/SimpleTab_2.h"
#include "gui/views/fx/AdvancedTab_5.h"
#include "gui/views/fx/SimpleTab_5.h"
#include "gui/views/time/AdvancedTab_4.h"
#include "gui/views/time/SimpleTab_4.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
using Processor = ZELBasePluginAudioProcessor;
using ViewMaker = std::function<std::unique_ptr<SectionView> (Processor&, bool isExtra)>;

template <typename View>
ViewMaker maker()
{
    return [] (Processor& processor, bool isExtra) { return std::make_unique<MainTab<View>> (processor, isExtra); };
}

struct ViewShot
{
    const char* name;
    ViewMaker make;
    // Parameter values (in their own units) set before the tone is played.
    std::vector<std::pair<const char*, float>> settings {};
    bool isExtra = false;
};

// The size of a view in its tab column.
constexpr int viewWidth = 190, viewHeight = 563;

std::vector<ViewShot> viewShots()
{
    return {
        { "dynamics-simple", maker<SimpleTab_1>() },
        { "dynamics-advanced", maker<AdvancedTab_1>() },
        { "eq-simple", maker<SimpleTab_2>() },
        { "eq-advanced", maker<AdvancedTab_2>() },
        { "distortion-simple", maker<SimpleTab_3>() },
        { "distortion-advanced", maker<AdvancedTab_3>() },
        { "time-simple", maker<SimpleTab_4>() },
        { "time-advanced", maker<AdvancedTab_4>() },
        { "fx-simple", maker<SimpleTab_5>() },
        { "fx-advanced", maker<AdvancedTab_5>() },
    };
}

// A vowel-like tone near A3 at about -12 dBFS, with the processor's services run as a host would.
void playTone (Processor& processor, double seconds, double& phase)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < static_cast<int> (seconds * rate) / blockSize; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            auto sample = 0.0;
            for (int h = 1; h <= 12; ++h)
                sample += std::sin (phase * h) / (h * (h > 3 ? 2.0 : 1.0));
            phase += juce::MathConstants<double>::twoPi * 220.0 / rate;
            const auto s = static_cast<float> (0.25 * sample);
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        processor.processBlock (block, midi);
        processor.handleUpdateNowIfNeeded();
        processor.serviceAsyncRequests();
    }
}

bool renderShot (const ViewShot& shot, bool dark, const juce::File& folder)
{
    Processor processor;
    // As a host does: the rate and block size are known before prepare.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    for (const auto& [id, value] : shot.settings)
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    double phase = 0.0;
    playTone (processor, 0.5, phase);
    auto view = shot.make (processor, shot.isExtra);
    view->setDarkMode (dark);
    view->setSize (viewWidth, viewHeight);
    // The views' meters follow the tone on their timers; a paint per step stands for the
    // host's repaints (displays that analyse what arrived do so as they paint).
    juce::Image scratch (juce::Image::ARGB, viewWidth, viewHeight, true);
    for (int step = 0; step < 20; ++step)
    {
        playTone (processor, 0.03, phase);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        juce::Graphics g (scratch);
        view->paintEntireComponent (g, true);
    }

    // The tab column's backdrop behind the view.
    juce::Image image (juce::Image::ARGB, viewWidth * 2, viewHeight * 2, true);
    {
        juce::Graphics g (image);
        g.setGradientFill ({ EditorPalette::mainAreaTop (dark), 0.0f, 0.0f, EditorPalette::mainAreaBottom (dark), 0.0f,
                             (float) image.getHeight(), false });
        g.fillAll();
        g.addTransform (juce::AffineTransform::scale (2.0f));
        view->paintEntireComponent (g, true);
    }
    const auto file = folder.getChildFile (juce::String ("view-") + shot.name + (dark ? "-dark" : "-light") + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto written = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
    view.reset();
    processor.releaseResources();
    return written;
}
} // namespace

bool renderSectionViews (const juce::File& folder)
{
    auto ok = true;
    for (const auto& shot : viewShots())
        for (const auto dark : { true, false })
            ok = renderShot (shot, dark, folder) && ok;
    return ok;
}
