#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace TestSignals;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

bool isCMajor (int note)
{
    static const bool inScale[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
    return inScale[((note % 12) + 12) % 12];
}

double nearestCMajorNote (double midi)
{
    auto below = (int) std::floor (midi), above = (int) std::ceil (midi);
    while (! isCMajor (below))
        --below;
    while (! isCMajor (above))
        ++above;
    return above - midi < midi - below ? above : below;
}

// Semitones from midi to the nearest point halfway between two neighbouring C-major notes.
double distanceToSwitch (double midi)
{
    double nearest = 1.0e9;
    for (auto note = (int) std::floor (midi) - 3; note <= (int) std::floor (midi) + 3; ++note)
    {
        if (! isCMajor (note))
            continue;
        auto next = note + 1;
        while (! isCMajor (next))
            ++next;
        nearest = std::min (nearest, std::abs (midi - 0.5 * (note + next)));
    }
    return nearest;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 1.0e9;
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

bool setText (juce::AudioPluginInstance& plugin, const char* name, const char* text)
{
    auto* parameter = HostedPlugin::parameterNamed (plugin, name);
    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter named " << name;
        return false;
    }
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}

bool setPlain (juce::AudioPluginInstance& plugin, const char* name, float value)
{
    auto* parameter = HostedPlugin::parameterNamed (plugin, name);
    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter named " << name;
        return false;
    }
    HostedPlugin::setPlain (*parameter, value);
    return true;
}

// The bundle with the tuner on (key C major, hard tuning) and every other section off.
std::unique_ptr<juce::AudioPluginInstance> loadTuner (const char* quality)
{
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), rate, blockSize);
    if (plugin == nullptr)
        return nullptr;
    bool found = setText (*plugin, "Tuner Quality", quality) && setText (*plugin, "Tuner Scale", "Major")
                 && setText (*plugin, "Tuner Key", "C") && setPlain (*plugin, "Tuner Retune Speed", 0.1f)
                 && setPlain (*plugin, "Tuner Transition Time", 0.1f) && setPlain (*plugin, "Tuner Bypass", 0.0f);
    // The sections the bundle has so far.
    for (const auto* name : { "DeEsser Bypass", "Comp Bypass", "EQ Bypass", "Distortion Bypass",
                              "Reverb/Delay Bypass", "FX Bypass" })
        if (auto* bypass = HostedPlugin::parameterNamed (*plugin, name))
            HostedPlugin::setPlain (*bypass, 1.0f);
    if (! found)
        return nullptr;
    HostedPlugin::pumpMessages();
    if (! HostedPlugin::prepare (*plugin, 2, 2, rate, blockSize))
        return nullptr;
    return plugin;
}
} // namespace

// A voice-like glide through the bundle lands on C major at the latency the host is told.
TEST (TunerHost, CorrectsAGlideAndReportsItsLatency)
{
    struct Case
    {
        const char* name;
        const char* quality;
        double startMidi, endMidi;
        int expectedLatency;
        double maxMedianCents;
    };
    // From G3 to C4 the whole-sample periods of B3 and C4 at 48 kHz lie 3.4 and 4.4 cents
    // off the notes, which the live quality shows; in octave 3 all lie within 1.5 cents.
    const Case cases[] = {
        { "live, G3 up to C4", "Live (Low Latency)", 55.0, 60.0, 0, 2.5 },
        { "high quality, G3 up to C4", "High Quality", 55.0, 60.0, 4830, 2.0 },
        { "live, C3 up to G3", "Live (Low Latency)", 48.0, 55.0, 0, 2.0 },
        { "high quality, C3 up to G3", "High Quality", 48.0, 55.0, 4830, 2.0 },
    };
    constexpr int numSamples = (int) (4.0 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = loadTuner (c.quality);
        ASSERT_NE (plugin, nullptr);

        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        HostedPlugin::process (*plugin, silence, blockSize);
        HostedPlugin::pumpMessages();
        EXPECT_EQ (plugin->getLatencySamples(), c.expectedLatency);

        const auto curve = glideCurve (midiToHz (c.startMidi), midiToHz (c.endMidi), numSamples);
        const auto voice = voiceLike (curve, rate, 0.5f);
        juce::AudioBuffer<float> input (2, numSamples + c.expectedLatency);
        input.clear();
        for (int channel = 0; channel < 2; ++channel)
            input.copyFrom (channel, 0, voice, 0, 0, numSamples);
        const auto output = HostedPlugin::process (*plugin, input, blockSize);

        constexpr int frameLength = 2048, hop = 512;
        const auto delay = plugin->getLatencySamples() + blockSize; // the silent block ran first
        std::vector<double> errors;
        int wrongNotes = 0;
        for (int start = delay + (int) (0.1 * rate); start + frameLength <= output.getNumSamples(); start += hop)
        {
            const auto hz = estimatePitchHz (output.getReadPointer (0, start), frameLength, rate, 80.0, 600.0);
            const auto inputCentre = start - delay + frameLength / 2;
            if (! hz || inputCentre >= numSamples)
                continue;
            const auto measured = hzToMidi (*hz);
            const auto landed = nearestCMajorNote (measured);
            errors.push_back (std::abs (100.0 * (measured - landed)));
            const auto inputMidi = hzToMidi (curve[(size_t) inputCentre]);
            // Frames near a switch point between two scale notes may carry either.
            if (distanceToSwitch (inputMidi) > 0.4)
                wrongNotes += landed != nearestCMajorNote (inputMidi) ? 1 : 0;
        }
        EXPECT_GT (errors.size(), 300u);
        EXPECT_EQ (wrongNotes, 0);
        EXPECT_LE (median (errors), c.maxMedianCents);
    }
}
