#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Host automation that moves parameters before every block, at any block size, must not
// make a stage unstable: the chain's output stays finite and, stage by stage, within a
// few dB of the loudest static setting the automation moves through.
namespace
{
constexpr double rate = 48000.0;
// A -6 dBFS sine at 1 kHz, where the band-frequency controls have their mid position.
constexpr double toneHz = 1000.0;
constexpr float toneAmplitude = 0.5f;

struct Setting
{
    const char* name;
    float plainValue;
};

juce::RangedAudioParameter* findByName (ZELBasePluginAudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getName (100) == name)
                return ranged;
    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

struct Run
{
    float peakDb = -200.0f;
    int nonFinite = 0;
};

// Feeds the tone in blocks; before a block, `move` may set parameters. Measures from
// firstMeasuredBlock on.
template <typename Move>
Run feed (ProcessorHarness& h, int blockSize, int numBlocks, Move&& move, int firstMeasuredBlock = 0)
{
    const auto input = TestSignals::sine (toneHz, rate, blockSize * numBlocks, toneAmplitude, 2);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    Run run;
    for (int b = 0; b < numBlocks; ++b)
    {
        move (b);
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, b * blockSize, blockSize);
        h.processor.processBlock (block, midi);
        if (b < firstMeasuredBlock)
            continue;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = block.getReadPointer (channel);
            for (int i = 0; i < blockSize; ++i)
            {
                if (! std::isfinite (samples[i]))
                    ++run.nonFinite;
                else
                    peak = std::max (peak, std::abs (samples[i]));
            }
        }
    }
    run.peakDb = 20.0f * std::log10 (std::max (peak, 1.0e-10f));
    return run;
}

void prepareWith (ProcessorHarness& h, int blockSize, const std::vector<Setting>& fixed)
{
    for (const auto& setting : fixed)
        if (auto* parameter = findByName (h.processor, setting.name))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.plainValue));
    h.prepare (rate, blockSize);
}

// The loudest output over a grid of static settings of the moving parameters (each held
// until its response has settled; the grid holds every end of every range and, for band
// frequencies, the tone's own frequency).
float staticMaximumDb (const std::vector<Setting>& fixed, const std::vector<const char*>& moving)
{
    constexpr int blockSize = 512, holdBlocks = 16;
    const int steps = moving.size() == 1 ? 9 : 5;
    ProcessorHarness h;
    prepareWith (h, blockSize, fixed);
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto* name : moving)
        parameters.push_back (findByName (h.processor, name));

    int points = 1;
    for (size_t i = 0; i < parameters.size(); ++i)
        points *= steps;

    float loudest = -200.0f;
    for (int point = 0; point < points; ++point)
    {
        auto index = point;
        for (auto* parameter : parameters)
        {
            parameter->setValueNotifyingHost ((float) (index % steps) / (float) (steps - 1));
            index /= steps;
        }
        const auto run = feed (h, blockSize, holdBlocks, [] (int) {}, holdBlocks / 2);
        loudest = std::max (loudest, run.peakDb);
    }
    return loudest;
}
} // namespace

TEST (AutomationStability, MovingEveryBlockStaysWithinTheStaticMaximum)
{
    // The parameter sets that blew up when moved before every block. A glide may add a few
    // dB to a settled response (the tone meeting a band mid-glide); a switch between two
    // paths that the stage's design makes abrupt (the de-esser's and the compressor's bypass,
    // the compressor's style) may add up to the two paths' sum for an instant.
    constexpr float glideAllowanceDb = 3.0f, switchAllowanceDb = 6.0f;
    struct Case
    {
        const char* name;
        std::vector<Setting> fixed;
        std::vector<const char*> moving;
        float allowanceDb;
    };
    // The compressor's bypass also runs with the doubler and the phaser at full level after
    // it, and with the FX section bypassed. Not here yet: the distortion's model, whose
    // switch at tiny blocks overshoots by about 7 dB.
    const Case cases[] = {
        { "EQ low band and distortion bypass", {}, { "EQ Low Frequency", "EQ Low Gain", "Distortion Bypass" },
          glideAllowanceDb },
        { "EQ mid band and style", {}, { "EQ Mid Frequency", "EQ Mid Gain", "EQ Style" }, glideAllowanceDb },
        { "EQ bypass, low cut and high shelf", {}, { "EQ Bypass", "EQ Low Cut", "EQ High Shelf Gain" },
          glideAllowanceDb },
        { "distortion tone and bypass", { { "Distortion Drive", 12.0f }, { "Distortion Model", 1.0f } },
          { "Distortion Tone", "Distortion Bypass" }, glideAllowanceDb },
        { "phone band", { { "FX Model", 1.0f } }, { "Phone Level", "Phone Resonance", "Phone Center Frequency" },
          glideAllowanceDb },
        { "amplifier tone stack", { { "FX Model", 3.0f }, { "Amp Level", 100.0f } },
          { "Amp Lows", "Amp Mids", "Amp Highs" }, glideAllowanceDb },
        { "compressor style and tone", { { "Comp Threshold", -30.0f }, { "FX Model", 1.0f } },
          { "Compressor Style", "Comp Tone" }, switchAllowanceDb },
        { "compressor bypass", { { "Comp Threshold", -30.0f }, { "FX Model", 1.0f } }, { "Comp Bypass" },
          switchAllowanceDb },
        { "compressor bypass, doubler", { { "Comp Threshold", -30.0f }, { "FX Model", 0.0f }, { "Double Level", 100.0f } },
          { "Comp Bypass" }, switchAllowanceDb },
        { "compressor bypass, phaser",
          { { "Comp Threshold", -30.0f }, { "FX Model", 5.0f }, { "Phaser Level", 100.0f }, { "Phaser Feedback", 0.5f } },
          { "Comp Bypass" }, switchAllowanceDb },
        { "compressor bypass, FX bypassed", { { "Comp Threshold", -30.0f }, { "FX Bypass", 1.0f } }, { "Comp Bypass" },
          switchAllowanceDb },
        { "de-esser crossover", { { "DeEsser Threshold", -40.0f }, { "FX Model", 1.0f } }, { "DeEsser Crossover" },
          glideAllowanceDb },
        { "de-esser bypass", { { "DeEsser Threshold", -40.0f }, { "FX Model", 1.0f } }, { "DeEsser Bypass" },
          switchAllowanceDb },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto staticDb = staticMaximumDb (c.fixed, c.moving);
        for (const auto blockSize : { 1, 2, 17, 512 })
        {
            for (const auto seed : { 1, 2 })
            {
                SCOPED_TRACE (juce::String ("block ") + juce::String (blockSize) + ", seed " + juce::String (seed));
                ProcessorHarness h;
                prepareWith (h, blockSize, c.fixed);
                std::vector<juce::RangedAudioParameter*> parameters;
                for (const auto* name : c.moving)
                    parameters.push_back (findByName (h.processor, name));
                juce::Random random (seed);
                // The stages settle on the fixed settings first (the compressor's attack).
                const auto settleBlocks = juce::jmax (1, (int) (0.1 * rate) / blockSize);
                const auto numBlocks = settleBlocks + juce::jmax (40, (int) (0.25 * rate) / blockSize);
                const auto run = feed (
                    h, blockSize, numBlocks,
                    [&] (int b) {
                        if (b >= settleBlocks)
                            for (auto* parameter : parameters)
                                parameter->setValueNotifyingHost (random.nextFloat());
                    },
                    settleBlocks);
                EXPECT_EQ (run.nonFinite, 0);
                EXPECT_LT (run.peakDb, staticDb + c.allowanceDb) << "static maximum " << staticDb << " dBFS";
            }
        }
    }
}

TEST (AutomationStability, EveryParameterMovingEveryBlockStaysFiniteAndBounded)
{
    // Before the mends, these runs put out NaN and infinities (block sizes 1 and 2) and
    // peaks of +70 to +100 dBFS. No static setting of the chain reaches the bound on this
    // tone; moved, it must stay finite and below it.
    constexpr float ceilingDb = 48.0f;
    for (const auto blockSize : { 1, 2, 17, 512 })
    {
        for (const auto seed : { 1, 2, 3 })
        {
            SCOPED_TRACE (juce::String ("block ") + juce::String (blockSize) + ", seed " + juce::String (seed));
            ProcessorHarness h;
            h.prepare (rate, blockSize);
            juce::Random random (seed);
            const auto numBlocks = blockSize <= 2 ? 6000 / blockSize : (int) (1.0 * rate) / blockSize;
            const auto run = feed (h, blockSize, numBlocks, [&] (int) {
                for (auto* parameter : h.processor.getParameters())
                    parameter->setValueNotifyingHost (random.nextFloat());
            });
            EXPECT_EQ (run.nonFinite, 0);
            EXPECT_LT (run.peakDb, ceilingDb);
        }
    }
}

TEST (AutomationStability, GlidesAndFadesNeverAllocate)
{
    ProcessorHarness h;
    h.prepare (rate, 17);
    const auto input = TestSignals::sine (toneHz, rate, 17, toneAmplitude, 2);
    juce::Random random (5);
    juce::MidiBuffer midi;
    const auto stable = { "EQ Low Frequency", "EQ Low Gain", "EQ Bypass", "Distortion Bypass", "Distortion Tone",
                          "Comp Tone", "DeEsser Bypass", "DeEsser Crossover" };
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto* name : stable)
        parameters.push_back (findByName (h.processor, name));
    for (int block = 0; block < 2000; ++block)
    {
        for (auto* parameter : parameters)
            if (random.nextInt (4) == 0)
                parameter->setValueNotifyingHost (random.nextFloat());
        auto buffer = input;
        AllocationScope scope;
        h.processor.processBlock (buffer, midi);
        if (block >= 20)
        {
            ASSERT_EQ (scope.allocations(), 0) << "block " << block;
            ASSERT_EQ (scope.frees(), 0) << "block " << block;
        }
    }
}
