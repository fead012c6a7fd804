/*
 * Renders a table of tab views to PNG files, each row once dark and once light. For each picture a
 * new processor is prepared and given the row's parameter values, a synthetic tone is played
 * through it, and a view built on it is painted off screen and written. The tone's phase is handed
 * from call to call, so the signal stays continuous while the view's timers run between blocks. It
 * needs a live JUCE message manager and must run on the message thread, since it pumps the
 * dispatch loop itself.
 */
#include "SnapshotFiles.h"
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

// Fixes the view type at compile time and hides it behind one function signature, so rows with
// different views fit in one table. MainTab<View> must convert to SectionView for the returned
// pointer to compile.
template <typename View>
ViewMaker maker()
{
    return [] (Processor& processor, bool isExtra) { return std::make_unique<MainTab<View>> (processor, isExtra); };
}

// An aggregate, so the member order is the order of the braces in the table; a row may stop early
// and take the defaults for the rest.
struct ViewShot
{
    // Becomes part of the file name, so it must be unique: two rows with the same name would
    // overwrite each other's pictures.
    const char* name;
    ViewMaker make;
    // Parameter values (in their own units) set before the tone is played.
    std::vector<std::pair<const char*, float>> settings {};
    bool isExtra = false;
};

// The size of a view in its tab column.
constexpr int viewWidth = 190, viewHeight = 563;

// Nothing is constructed here except the makers; views come into being only when a row is
// rendered. Rows don't affect each other, so their order sets just the order of output.
std::vector<ViewShot> viewShots()
{
    return {
        { "dynamics-simple", maker<SimpleTab_1>() },
        { "dynamics-simple-reducing",
          maker<SimpleTab_1>(),
          { { "comprPresetChoices", 2.0f }, { "compressorThreshold", -36.0f }, { "deEsserThreshold", -45.0f } } },
        { "dynamics-simple-bypassed",
          maker<SimpleTab_1>(),
          { { "compressorBypass", 1.0f }, { "deEsserBypass", 1.0f } } },
        { "dynamics-advanced", maker<AdvancedTab_1>() },
        { "dynamics-advanced-compressing",
          maker<AdvancedTab_1>(),
          { { "compressorThreshold", -30.0f }, { "comprPresetChoices", 2.0f }, { "deEsserThreshold", -40.0f } } },
        { "eq-simple", maker<SimpleTab_2>() },
        { "eq-simple-shaped", maker<SimpleTab_2>(), { { "eqChoices", 1.0f }, { "eqMaster", 70.0f }, { "lowCutFreq", 140.0f } } },
        { "eq-advanced", maker<AdvancedTab_2>() },
        { "distortion-simple", maker<SimpleTab_3>() },
        { "distortion-advanced", maker<AdvancedTab_3>() },
        { "distortion-simple-tube", maker<SimpleTab_3>(), { { "distModel", 2.0f }, { "distDrive", 12.0f } } },
        { "distortion-advanced-fuzz",
          maker<AdvancedTab_3>(),
          { { "distModel", 3.0f }, { "distDrive", 12.0f }, { "distBias", 0.3f }, { "distMix", 0.8f } } },
        { "distortion-advanced-unlinked",
          maker<AdvancedTab_3>(),
          { { "autoGain", 0.0f }, { "distModel", 1.0f }, { "distDrive", 18.0f }, { "paramDistOutput", 4.0f },
            { "paramTone", 1.0f } } },
        { "distortion-advanced-bypassed", maker<AdvancedTab_3>(), { { "distBypass", 1.0f } } },
        { "time-simple", maker<SimpleTab_4>() },
        { "time-advanced", maker<AdvancedTab_4>() },
        { "time-simple-active",
          maker<SimpleTab_4>(),
          { { "reverbMixParam", 60.0f }, { "delayLevelParam", 45.0f }, { "reverbDuck", -12.0f },
            { "delayDuckParam", -8.0f }, { "reverbChoices", 6.0f } } },
        { "time-advanced-active",
          maker<AdvancedTab_4>(),
          { { "reverbMixParam", 60.0f }, { "delayLevelParam", 45.0f }, { "reverbDuck", -12.0f },
            { "delayDuckParam", -8.0f }, { "delayPingPongParam", 1.0f }, { "delayStereoWidthParam", 40.0f },
            { "reverbChoices", 3.0f } } },
        { "time-simple-extra",
          maker<SimpleTab_4>(),
          { { "extraTimeReverbChoices", 4.0f }, { "extraTimeReverbMix", 50.0f }, { "extraTimeDelayLevel", 30.0f } },
          true },
        { "fx-simple", maker<SimpleTab_5>() },
        { "fx-advanced", maker<AdvancedTab_5>() },
        // The FX views show one page per model (the rows above show the first).
        { "fx-simple-phone", maker<SimpleTab_5>(), { { "paramFXChoices", 1.0f }, { "paramPhoneLevel", 60.0f } } },
        { "fx-simple-chorus", maker<SimpleTab_5>(), { { "paramFXChoices", 2.0f }, { "paramChorusLevel", 60.0f } } },
        { "fx-simple-amplifier", maker<SimpleTab_5>(), { { "paramFXChoices", 3.0f }, { "paramAmplevel", 60.0f } } },
        { "fx-simple-harmony", maker<SimpleTab_5>(), { { "paramFXChoices", 4.0f }, { "paramPitchLevel", 60.0f } } },
        { "fx-simple-phaser", maker<SimpleTab_5>(), { { "paramFXChoices", 5.0f }, { "paramPhaserLevel", 60.0f } } },
        { "fx-advanced-phone", maker<AdvancedTab_5>(), { { "paramFXChoices", 1.0f }, { "paramPhoneLevel", 60.0f } } },
        { "fx-advanced-chorus", maker<AdvancedTab_5>(), { { "paramFXChoices", 2.0f }, { "paramChorusLevel", 60.0f } } },
        { "fx-advanced-amplifier", maker<AdvancedTab_5>(), { { "paramFXChoices", 3.0f }, { "paramAmplevel", 60.0f } } },
        { "fx-advanced-harmony", maker<AdvancedTab_5>(), { { "paramFXChoices", 4.0f }, { "paramPitchLevel", 60.0f } } },
        { "fx-advanced-phaser", maker<AdvancedTab_5>(), { { "paramFXChoices", 5.0f }, { "paramPhaserLevel", 60.0f } } },
    };
}

// A vowel-like tone near A3 at about -12 dBFS, with the processor's services run as a host would.
void playTone (Processor& processor, double seconds, double& phase)
{
    // Must match the rate and block size given to prepareToPlay in renderShot.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // Integer division drops a partial block: 0.5 s is 24000 samples, so 46 blocks, and 0.03 s is
    // 1440 samples, so 2 blocks or about 21 ms. Less than one block's worth of time plays nothing.
    for (int b = 0; b < static_cast<int> (seconds * rate) / blockSize; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            auto sample = 0.0;
            // Harmonics 1 to 3 have amplitude 1/h, those from 4 up half of that: the third gets
            // 1/3, the fourth 1/8.
            for (int h = 1; h <= 12; ++h)
                sample += std::sin (phase * h) / (h * (h > 3 ? 2.0 : 1.0));
            // Never wrapped, and left in the caller's variable, so the next call continues the
            // wave without a click.
            phase += juce::MathConstants<double>::twoPi * 220.0 / rate;
            const auto s = static_cast<float> (0.25 * sample);
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        // Processing happens in place, so the block is filled anew on each pass.
        processor.processBlock (block, midi);
        // No message loop runs inside this loop, so a pending asynchronous update is carried out
        // here instead of waiting for the next dispatch.
        processor.handleUpdateNowIfNeeded();
        processor.serviceAsyncRequests();
    }
}

// Returns false only when the PNG could not be written.
bool renderShot (const ViewShot& shot, bool dark, const juce::File& folder)
{
    // A new processor for each picture keeps one row's settings and meter levels out of the next.
    Processor processor;
    // As a host does: the rate first (the views read it), then prepare.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // The host-facing setter takes 0 to 1, hence the conversion from the parameter's own units. An
    // id the processor doesn't know is skipped silently, leaving that setting at its default.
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
    // Twenty steps of 30 ms give timers about 0.6 s to run, with fresh audio before each dispatch.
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
        // The inner scope ends the drawing context before the image is encoded.
        juce::Graphics g (image);
        // Set and filled before the scale is applied, so the gradient runs in image pixels, from 0
        // to 1126.
        g.setGradientFill ({ EditorPalette::mainAreaTop (dark), 0.0f, 0.0f, EditorPalette::mainAreaBottom (dark), 0.0f,
                             (float) image.getHeight(), false });
        g.fillAll();
        // The view still lays out at 190 by 563 but is drawn at 380 by 1126, so text and curves
        // gain real detail.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        view->paintEntireComponent (g, true);
    }
    const auto written = writePng (image, folder, juce::String ("view-") + shot.name + (dark ? "-dark" : "-light"));
    // The view was built on a reference to the processor, so it goes before the processor releases
    // its resources.
    view.reset();
    processor.releaseResources();
    return written;
}
} // namespace

bool renderSectionViews (const juce::File& folder)
{
    auto ok = true;
    // A row named "eq-simple" gives view-eq-simple-dark.png, then view-eq-simple-light.png.
    for (const auto& shot : viewShots())
        for (const auto dark : { true, false })
            ok = renderShot (shot, dark, folder) && ok;
    return ok;
}
