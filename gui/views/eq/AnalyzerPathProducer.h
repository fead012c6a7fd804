#pragma once

#include "core/Fifo.h"
#include "dsp/eq/AnalyzerSampleFifo.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// Turns the blocks the EQ queues for the analyser into the outline of a level spectrum:
// sample blocks become windowed transform levels, levels become paths, and the newest path
// is kept. Falling bins are smoothed by decayCoefficient, rising bins follow at once.
// Message thread only; the feed's audio-thread side is its single producer.
class AnalyzerPathProducer
{
public:
    static constexpr float negativeInfinity = -108.0f;
    static constexpr int numSlots = 30;

    explicit AnalyzerPathProducer (AnalyzerSampleFifo& feed);

    // Rebuilds the transform, window, work arrays and queue slots for a size of 2^order.
    void changeFftOrder (int order);
    int getFftSize() const { return fftSize; }

    // Runs every stage over what is waiting. fftBounds is the drawing area (label strip excluded).
    void processFifos (juce::Rectangle<float> fftBounds, double sampleRate);
    const juce::Path& getPath() const { return latestPath; }

    // The stages on their own: one transform of the first fftSize samples of channel 0, and
    // one path from a level block. Each pushes into its queue and drops what does not fit.
    void produceFftData (const juce::AudioBuffer<float>& buffer, float floorDb);
    void generatePath (const std::vector<float>& levels, juce::Rectangle<float> fftBounds, int size, float binWidth,
                       float floorDb);

    int levelBlocksWaiting() const { return fftDataFifo.getNumAvailableForReading(); }
    int pathsWaiting() const { return pathFifo.getNumAvailableForReading(); }
    // The level of every bin in dB as last produced.
    const std::vector<float>& levels() const { return previousLevels; }

    float decayCoefficient = 0.8f;
    const float decayTime = 0.5f;

private:
    AnalyzerSampleFifo& sampleFifo;
    int fftOrder = 0, fftSize = 0;
    std::unique_ptr<juce::dsp::FFT> forwardFft;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> window;
    juce::AudioBuffer<float> monoBuffer, incoming;
    std::vector<float> fftData, previousLevels, pulledLevels;
    Fifo<std::vector<float>, numSlots> fftDataFifo;
    Fifo<juce::Path, numSlots> pathFifo;
    juce::Path workPath, latestPath;

    JUCE_DECLARE_NON_COPYABLE (AnalyzerPathProducer)
};
