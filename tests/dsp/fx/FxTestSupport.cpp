/*
 * Reduces test audio to plain figures such as tone level, largest difference and arrival time, and
 * collects assertion messages from the error stream. The functions are independent and keep no
 * state between calls. Callers must keep channels and stretches inside the buffers.
 */
#include "tests/dsp/fx/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace FxTest
{
std::vector<std::string> juceAssertionsDuring (const std::function<void()>& code)
{
    // GoogleTest allows one stderr capture at a time, so the code passed in must not start its
    // own.
    testing::internal::CaptureStderr();
    code();
    const auto captured = testing::internal::GetCapturedStderr();

    std::vector<std::string> assertions;
    std::istringstream lines (captured);
    for (std::string line; std::getline (lines, line);)
        if (line.find ("JUCE Assertion failure") != std::string::npos)
            assertions.push_back (line);
    return assertions;
}

double toneLevelDb (const juce::AudioBuffer<float>& buffer, int channel, double frequencyHz, double sampleRate,
                    int start, int numSamples)
{
    const auto* samples = buffer.getReadPointer (channel, start);
    const auto w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int n = 0; n < numSamples; ++n)
    {
        // The half-sample offset makes the window symmetric: four samples weigh 0.146, 0.854,
        // 0.854, 0.146.
        const auto window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (n + 0.5) / numSamples);
        re += window * samples[n] * std::cos (w * n);
        im -= window * samples[n] * std::sin (w * n);
        windowSum += window;
    }
    // A sine of amplitude A correlates to about A/2 times the window sum, hence the factor 2 and
    // the division.
    const auto amplitude = 2.0 * std::sqrt (re * re + im * im) / windowSum;
    // The floor turns silence into -240 dB instead of minus infinity.
    return 20.0 * std::log10 (juce::jmax (amplitude, 1.0e-12));
}

juce::AudioBuffer<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    juce::AudioBuffer<float> result (1, buffer.getNumSamples());
    result.copyFrom (0, 0, buffer, channel, 0, buffer.getNumSamples());
    return result;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int start,
                     int numSamples)
{
    // A negative count means up to the end of a, so b must be at least as long.
    const auto end = numSamples < 0 ? a.getNumSamples() : start + numSamples;
    float largest = 0.0f;
    for (int i = start; i < end; ++i)
        largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

double relativeRmsDb (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB,
                      int start, int numSamples)
{
    const auto rmsA = a.getRMSLevel (channelA, start, numSamples);
    const auto rmsB = b.getRMSLevel (channelB, start, numSamples);
    // There is no floor here: a silent a gives minus infinity, and b must carry signal.
    return 20.0 * std::log10 ((double) rmsA / (double) rmsB);
}

std::vector<double> arrivalTimes (const juce::AudioBuffer<float>& output, int channel, int spacing, int firstImpulse,
                                  int searchStart, int searchLength)
{
    std::vector<double> arrivals;
    // Only impulses whose whole window fits are measured.
    for (int impulse = firstImpulse; impulse + searchStart + searchLength <= output.getNumSamples(); impulse += spacing)
    {
        double total = 0.0, weighted = 0.0;
        for (int i = 0; i < searchLength; ++i)
        {
            const auto magnitude = std::abs ((double) output.getSample (channel, impulse + searchStart + i));
            total += magnitude;
            // Magnitudes 0.75 at 10 and 0.25 at 11 give a centroid of 10.25.
            weighted += magnitude * (searchStart + i);
        }
        // A silent window yields -1, so entries stay in step with the impulses.
        arrivals.push_back (total > 0.0 ? weighted / total : -1.0);
    }
    return arrivals;
}

std::unique_ptr<juce::AudioParameterChoice> makeAmpModelChoice (int index)
{
    return std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "paramAmpChoices", 1 }, "Amp Model",
        juce::StringArray { "Amplifier 1", "Amplifier 2", "Amplifier 3" }, index);
}
} // namespace FxTest
