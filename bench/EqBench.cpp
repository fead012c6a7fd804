#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "dsp/eq/EQ.h"

namespace
{
// Every band boosted or cut in the "Pop" style, so all seven active stages do work.
void setUpBusyEq (EQ& eq)
{
    eq.style = 1;
    eq.applyStyleShape (1);
    eq.lowCutFrequency = 80.0f;
    eq.lowPeak.frequency = 150.0f;
    eq.lowPeak.gain = 6.0f;
    eq.lowMid.frequency = 495.0f;
    eq.lowMid.gain = -3.0f;
    eq.midHigh.frequency = 2000.0f;
    eq.midHigh.gain = 4.0f;
    eq.highShelf.gain = 5.0f;
}

void timeEq (const juce::String& label, int numChannels)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    EQ eq;
    setUpBusyEq (eq);
    eq.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });

    const auto noise = BenchSignals::noise (numChannels, blockSize * 16, 7);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    int position = 0;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 120.0, [&] {
        BenchSignals::nextBlock (noise, position, buffer);
        juce::dsp::AudioBlock<float> block (buffer);
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}
} // namespace

ZEL_BENCH ("eq")
{
    timeEq ("EQ, Pop style, all bands active, mono", 1);
    timeEq ("EQ, Pop style, all bands active, stereo", 2);
}
