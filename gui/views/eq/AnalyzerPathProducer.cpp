/*
 * Runs a three-stage pipeline on each processFifos call: waiting sample blocks slide through a
 * mono window and are transformed to dB levels, the levels are mapped to paths, and the last path
 * pulled becomes latestPath. Bounded queues sit between the stages. The smoothing state in
 * previousLevels carries over from one transform to the next, so blocks must be handled in order
 * of arrival.
 */
#include "gui/views/eq/AnalyzerPathProducer.h"

#include <cmath>

namespace
{
// The axis spans three decades, from 20 Hz to 20 kHz.
const float lowEdge = std::log10 (20.0f), highEdge = std::log10 (20000.0f);
}

AnalyzerPathProducer::AnalyzerPathProducer (AnalyzerSampleFifo& feed) : sampleFifo (feed)
{
    changeFftOrder (11);
    monoBuffer.setSize (1, fftSize);
    monoBuffer.clear();
}

void AnalyzerPathProducer::changeFftOrder (int order)
{
    fftOrder = order;
    fftSize = 1 << order;
    forwardFft = std::make_unique<juce::dsp::FFT> (order);
    window = std::make_unique<juce::dsp::WindowingFunction<float>> (
        (size_t) fftSize, juce::dsp::WindowingFunction<float>::blackmanHarris, true);
    // The frequency-only transform works in place and needs twice the transform size.
    fftData.assign ((size_t) (2 * fftSize), 0.0f);
    pulledLevels.assign ((size_t) (2 * fftSize), 0.0f);
    fftDataFifo.reserve ((size_t) (2 * fftSize));
    // Starting at the floor lets the first levels rise at once; a change of order therefore also
    // discards the smoothing history.
    previousLevels.assign ((size_t) (fftSize / 2), negativeInfinity);
    if (monoBuffer.getNumSamples() != fftSize)
    {
        monoBuffer.setSize (1, fftSize);
        monoBuffer.clear();
    }
}

void AnalyzerPathProducer::processFifos (juce::Rectangle<float> fftBounds, double sampleRate)
{
    const auto size = fftSize;
    // Only what waits now: a feed filled faster than real time (an offline render) would
    // otherwise keep the message thread here for good.
    for (auto waiting = sampleFifo.getNumCompleteBuffersAvailable(); waiting > 0 && sampleFifo.getAudioBuffer (incoming);
         --waiting)
    {
        if (incoming.getNumChannels() < 1)
            continue;
        const auto n = incoming.getNumSamples();
        auto* mono = monoBuffer.getWritePointer (0);
        const auto* block = incoming.getReadPointer (0);
        if (n <= size)
        {
            // Slides the window: with 2048 samples and a block of 512, samples 512 to 2047 move to
            // the front and the block fills 1536 to 2047. The forward copy may overlap because it
            // moves data towards the start.
            std::copy (mono + n, mono + size, mono);
            std::copy (block, block + n, mono + (size - n));
        }
        else
        {
            // A block longer than the window replaces it with the block's newest samples.
            std::copy (block + (n - size), block + n, mono);
        }
        produceFftData (monoBuffer, negativeInfinity);
    }

    // At 48 kHz and 2048 samples a bin is 23.4375 Hz wide.
    const auto binWidth = (float) (sampleRate / size);
    while (fftDataFifo.pull (pulledLevels))
        if (! pulledLevels.empty())
            generatePath (pulledLevels, fftBounds, size, binWidth, negativeInfinity);

    while (pathFifo.pull (workPath))
        latestPath = workPath;
}

void AnalyzerPathProducer::produceFftData (const juce::AudioBuffer<float>& buffer, float floorDb)
{
    // Clearing first pads a short buffer with zeros and removes the levels left by the previous
    // call.
    std::fill (fftData.begin(), fftData.end(), 0.0f);
    const auto count = juce::jmin (fftSize, buffer.getNumSamples());
    if (buffer.getNumChannels() > 0 && count > 0)
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + count, fftData.begin());

    window->multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    forwardFft->performFrequencyOnlyForwardTransform (fftData.data());

    const auto half = fftSize / 2;
    for (int k = 0; k < half; ++k)
    {
        auto magnitude = fftData[(size_t) k];
        // One NaN let through here would stay in previousLevels and spoil the later smoothing of
        // its bin.
        if (! std::isfinite (magnitude))
            magnitude = 0.0f;
        // The window is normalised, so a full-scale sine centred on a bin reaches about half the
        // transform size and comes out near 0 dB.
        magnitude /= (float) half;

        auto level = magnitude > 0.0f ? juce::jmax (floorDb, 20.0f * std::log10 (magnitude)) : floorDb;
        auto& previous = previousLevels[(size_t) k];
        // With a coefficient of 0.8, a fall from -20 to -60 dB gives 0.2 * -60 + 0.8 * -20 = -28
        // on the first transform and -34.4 on the next.
        if (level <= previous)
            level = (1.0f - decayCoefficient) * level + decayCoefficient * previous;
        fftData[(size_t) k] = level;
        previous = level;
    }
    fftDataFifo.push (fftData);
}

void AnalyzerPathProducer::generatePath (const std::vector<float>& levels, juce::Rectangle<float> fftBounds, int size,
                                         float binWidth, float floorDb)
{
    const auto width = (int) fftBounds.getWidth();
    const auto bottom = fftBounds.getHeight() + 2.0f;
    const auto top = fftBounds.getY() - 6.0f;
    // The floor lands 2 px below the area and 0 dB 6 px above it. With y = 0, height 100 and a
    // floor of -108, a level of -54 gives 102 - 54 = 48.
    const auto map = [=] (float level) { return bottom + (level - floorDb) * (top - bottom) / (0.0f - floorDb); };

    workPath.clear();
    workPath.preallocateSpace (3 * juce::jmax (0, width));

    // Only the first half holds dB levels; the rest of the block is transform workspace.
    const auto bins = juce::jmin (size / 2, (int) levels.size());
    auto y0 = bins > 0 ? map (levels[0]) : bottom;
    if (! std::isfinite (y0))
        y0 = bottom;
    workPath.startNewSubPath (0.0f, bottom);
    workPath.lineTo (0.0f, y0);

    // Without a rate (an unprepared plug-in) there is no frequency axis: the outline stays flat.
    if (binWidth > 0.0f && std::isfinite (binWidth))
    {
        // Far outside the panel the clip hides a bin anyway; the bound keeps the conversion defined.
        const auto limit = (float) (8 * juce::jmax (1, width));
        // Bin 0 is 0 Hz and has no logarithm, so it only sets the left edge. At 23.4375 Hz per bin
        // and a width of 159, bin 1 lands at 3.65, floored to x = 3.
        for (int i = 1; i < bins; ++i)
        {
            const auto y = map (levels[(size_t) i]);
            if (! std::isfinite (y))
                continue;
            const auto position = (std::log10 ((float) i * binWidth) - lowEdge) / (highEdge - lowEdge) * (float) width;
            const auto x = (int) std::floor (juce::jlimit (-limit, limit, position));
            workPath.lineTo ((float) x, y);
        }
    }
    pathFifo.push (workPath);
}
