#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/MainViewContexts.h"
#include "gui/views/eq/SpectrumAnalyzer.h"

#include <iomanip>
#include <iostream>

namespace
{
// One analyser paint (transforms, paths, background, spectrum and curve) with `waiting`
// blocks queued by the EQ before each paint. Prints the time per paint and the real-time
// factor of the audio it analyses.
void timePaint (const juce::String& label, int blockSize, int waiting)
{
    constexpr double sampleRate = 48000.0;
    ZELBasePluginAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    auto context = MainViewContexts::makeEq (processor, false);
    auto& feed = context->analyserFeed();

    SpectrumAnalyzer analyser (*context, feed);
    analyser.setSize (159, 105);
    juce::Image image (juce::Image::ARGB, 159, 105, true);

    // A queued block goes out when the next sample arrives: one sample more than the blocks.
    const auto noise = BenchSignals::noise (1, blockSize * waiting + 1, 11);
    constexpr int paints = 200;
    auto elapsed = 0.0;
    for (int i = 0; i < paints; ++i)
    {
        if (waiting > 0)
            feed.update (noise);
        const auto start = BenchRegistry::threadCpuSeconds();
        {
            juce::Graphics g (image);
            analyser.paintEntireComponent (g, false);
        }
        elapsed += BenchRegistry::threadCpuSeconds() - start;
        // Drop what the paint left (the partial block) so every paint sees the same queue.
        juce::AudioBuffer<float> drain;
        while (feed.getAudioBuffer (drain)) {}
    }
    const auto perPaintMs = 1000.0 * elapsed / paints;
    const auto audioSeconds = paints * (double) waiting * blockSize / sampleRate;
    std::cout << std::left << std::setw (52) << label.toStdString() << std::right << std::fixed << std::setprecision (1)
              << std::setw (10) << (waiting > 0 ? audioSeconds / elapsed : 0.0) << "x" << std::setprecision (3)
              << std::setw (9) << perPaintMs << " ms per paint\n";
}
} // namespace

ZEL_BENCH ("eq analyser")
{
    timePaint ("EQ analyser paint, 29 blocks of 512 waiting", 512, 29);
    timePaint ("EQ analyser paint, 29 blocks of 2048 waiting", 2048, 29);
    timePaint ("EQ analyser paint, 29 blocks of 64 waiting", 64, 29);
    timePaint ("EQ analyser paint, nothing waiting", 512, 0);
}
