#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

// The FX module's bundle as a host runs it: the latency it reports is where the voice comes
// out, and the harmony adds a voice at the chosen interval.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> loadModule()
{
    return HostedPlugin::load (HostedPlugin::bundle (ZEL_FX_MODULE_BUNDLE), rate, blockSize);
}

void setText (juce::AudioPluginInstance& plugin, const char* name, const char* text)
{
    auto* parameter = HostedPlugin::parameterNamed (plugin, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
}

void setPlain (juce::AudioPluginInstance& plugin, const char* name, float value)
{
    auto* parameter = HostedPlugin::parameterNamed (plugin, name);
    ASSERT_NE (parameter, nullptr) << name;
    HostedPlugin::setPlain (*parameter, value);
}

// Amplitude in dB of one frequency over a stretch of channel 0 (Hann-windowed).
double toneDb (const juce::AudioBuffer<float>& buffer, double hz, int start, int length)
{
    std::complex<double> sum;
    double weights = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
        const auto phase = juce::MathConstants<double>::twoPi * hz * (start + i) / rate;
        sum += w * (double) buffer.getSample (0, start + i) * std::polar (1.0, -phase);
        weights += w;
    }
    return juce::Decibels::gainToDecibels (2.0 * std::abs (sum) / weights, -200.0);
}
} // namespace

// An impulse comes out exactly the reported latency later: the amplifier's cabinet delay, or
// the harmoniser's, whose dry voice is delayed with its voices.
TEST (FxModuleHost, TheReportedLatencyIsWhereTheVoiceArrives)
{
    struct Case
    {
        const char* model;
        bool bypassed;
        bool latent;
    };
    const Case cases[] = {
        { "Amplifier", false, true }, { "Harmony", false, true },   { "Amplifier", true, false },
        { "Harmony", true, false },   { "Doubler", false, false },  { "Phaser", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + (c.bypassed ? ", bypassed" : ""));
        auto plugin = loadModule();
        ASSERT_NE (plugin, nullptr);
        setText (*plugin, "FX Model", c.model);
        setText (*plugin, "FX Bypass", c.bypassed ? "On" : "Off");
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, rate, blockSize));
        juce::AudioBuffer<float> silence (2, 4 * blockSize);
        silence.clear();
        HostedPlugin::process (*plugin, silence, blockSize);
        HostedPlugin::pumpMessages();
        const auto latency = plugin->getLatencySamples();
        EXPECT_EQ (latency > 0, c.latent) << latency;

        const auto length = latency + 4096;
        auto impulse = TestSignals::impulse (length, 100, 1.0f, 2);
        const auto output = HostedPlugin::process (*plugin, impulse, blockSize);
        const auto first = TestSignals::firstSampleAbove (output, 0, 0.5f);
        ASSERT_TRUE (first.has_value());
        EXPECT_EQ (*first, 100 + latency);
        EXPECT_NEAR (output.getSample (0, 100 + latency), 1.0f, 1e-3f);
    }
}

// A sung A3 in C major with one voice a fifth up: the output holds E4 besides the voice,
// which is absent while the harmony level is 0.
TEST (FxModuleHost, HarmonyAddsAVoiceAtTheChosenInterval)
{
    struct Case
    {
        const char* interval;
        double voiceHz;
    };
    const Case cases[] = { { "5ths", 329.63 }, { "6ths", 349.23 } };
    const auto input = TestSignals::voiceLikeSteady (220.0, rate, (int) (3.0 * rate), 0.4f, 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.interval);
        double levels[2] {};
        for (const auto level : { 0, 1 })
        {
            auto plugin = loadModule();
            ASSERT_NE (plugin, nullptr);
            setText (*plugin, "FX Model", "Harmony");
            setText (*plugin, "Key", "C");
            setText (*plugin, "Scale", "Major Scale");
            setText (*plugin, "Voice 1 Bypass", "Off");
            setText (*plugin, "Voice 1 Interval", c.interval);
            setText (*plugin, "Voice 2 Bypass", "On");
            setPlain (*plugin, "Harmony Level", level == 1 ? 100.0f : 0.0f);
            setPlain (*plugin, "Harmony Stereo Spread", 0.0f);
            ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, rate, blockSize));
            const auto output = HostedPlugin::process (*plugin, input, blockSize);
            const auto start = (int) (1.5 * rate), length = (int) (1.2 * rate);
            levels[level] = toneDb (output, c.voiceHz, start, length);
            // The dry voice is there either way.
            EXPECT_GT (toneDb (output, 220.0, start, length), -30.0);
        }
        EXPECT_GT (levels[1], -30.0);
        EXPECT_GT (levels[1] - levels[0], 20.0);
    }
}
