/*
 * Gives the time tests a play head whose answers they set, a free-standing sync parameter, block
 * processing with a change in the middle, and measurements of level and decay. The measurements
 * take a finished buffer and keep no state. Callers pass a start of 0 or more and a block size
 * above 0.
 */
#include "tests/dsp/time/TimeTestSupport.h"

#include <cmath>
#include <vector>

namespace TimeTest
{
juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    if (! hasPosition)
        return {};
    PositionInfo info;
    if (bpm.has_value())
        info.setBpm (*bpm);
    return info;
}

std::unique_ptr<juce::AudioParameterChoice> makeSyncChoice (int index)
{
    const juce::StringArray texts{ "2", "2", "2", "1", "1", "1", "0.5", "0.5", "0.5", "0.25", "0.25", "0.25" };
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "testSync", 1 }, "Sync", texts, index);
}

double reverbTimeSeconds (const juce::AudioBuffer<float>& response, double sampleRate)
{
    const auto n = response.getNumSamples();
    // One entry more than there are samples: the last stays 0, so the backward sum can read
    // energy[i + 1] at the final sample.
    std::vector<double> energy ((size_t)n + 1, 0.0);
    for (int i = n; --i >= 0;)
    {
        auto e = 0.0;
        for (int c = 0; c < response.getNumChannels(); ++c)
            e += (double)response.getSample (c, i) * response.getSample (c, i);
        energy[(size_t)i] = energy[(size_t)i + 1] + e;
    }
    if (energy[0] <= 0.0)
        return 0.0;

    // Least-squares line through the decay curve between -10 and -35 dB.
    double sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
    long count = 0;
    for (int i = 0; i < n; ++i)
    {
        // The energy never rises with i, so the level starts at 0 dB and only falls, and the loop
        // can stop at -35. The floor of 1.0e-300 keeps the logarithm finite once the rest of the
        // response is zero.
        const auto levelDb = 10.0 * std::log10 (std::max (energy[(size_t)i], 1.0e-300) / energy[0]);
        if (levelDb > -10.0)
            continue;
        if (levelDb < -35.0)
            break;
        const auto t = i / sampleRate;
        sumT += t;
        sumL += levelDb;
        sumTT += t * t;
        sumTL += t * levelDb;
        ++count;
    }
    const auto slope = (count * sumTL - sumT * sumL) / (count * sumTT - sumT * sumT); // dB per second
    // A slope of -30 dB per second gives 60 / 30 = 2 s. With no point in the range the slope is 0
    // / 0, a NaN, which fails the comparison and gives 0.
    return slope < 0.0 ? -60.0 / slope : 0.0;
}

juce::AudioBuffer<float> processWithChange (juce::dsp::ProcessorBase& processor, const juce::AudioBuffer<float>& input,
                                            int blockSize, int changeAt, const std::function<void()>& change)
{
    juce::AudioBuffer<float> output (input);
    const auto total = output.getNumSamples();
    const auto run = [&] (int from, int to)
    {
        for (int start = from; start < to; start += blockSize)
        {
            juce::dsp::AudioBlock<float> block (output);
            auto sub = block.getSubBlock ((size_t)start, (size_t)std::min (blockSize, to - start));
            processor.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
    };
    // With blocks of 512 and a change at 700, blocks start at 0, 512 and 700. A position past the
    // end still calls change, after the last block.
    changeAt = juce::jlimit (0, total, changeAt);
    run (0, changeAt);
    if (change)
        change();
    run (changeAt, total);
    return output;
}

void setSamples (juce::AudioBuffer<float>& buffer, int start, int length, float value)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = start; i < start + length && i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, value);
}

float rmsDbAll (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    auto sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = start; i < start + numSamples; ++i)
            sum += (double)buffer.getSample (c, i) * buffer.getSample (c, i);
    const auto mean = sum / std::max (1, numSamples * buffer.getNumChannels());
    return mean > 0.0 ? (float)(10.0 * std::log10 (mean)) : -200.0f;
}
} // namespace TimeTest
