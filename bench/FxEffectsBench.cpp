/*
 * Times five effect classes on their own, without the FX section around them. Each case sets an
 * effect up through its own setters and passes it to timeEffect, which works on any
 * juce::dsp::ProcessorBase, prepares and resets it, and times it on blocks of stereo noise. Each
 * effect lives in its own scope, so no state passes from one case to the next.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "dsp/fx/Amplifier.h"
#include "dsp/fx/Doubler.h"
#include "dsp/fx/PhoneEffect.h"
#include "dsp/fx/ZELChorus.h"
#include "dsp/fx/ZELPhaser.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void timeEffect (const juce::String& label, juce::dsp::ProcessorBase& effect)
{
    // Runs after the caller's setters, so the effect is prepared with its settings already in
    // place.
    effect.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    effect.reset();

    // 512 * 16 gives 8192 samples per channel, made before the timing starts so that generating
    // noise is not measured.
    const auto noise = BenchSignals::noise (2, blockSize * 16, 7);
    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;
    juce::ScopedNoDenormals noDenormals;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 60.0, [&] {
        BenchSignals::nextBlock (noise, position, buffer);
        juce::dsp::AudioBlock<float> block (buffer);
        effect.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}
} // namespace

ZEL_BENCH ("fx effects")
{
    {
        Doubler doubler;
        // Level and width are fractions here, while the FX section bench passes 80 and 70 through
        // parameters.
        doubler.setLevel (0.8f);
        doubler.setWidth (0.7f);
        doubler.setVoices (60.0f);
        timeEffect ("Doubler, stereo", doubler);
    }
    {
        PhoneEffect phone;
        phone.setLevel (70.0f);
        phone.level = 70.0f;
        phone.setDirt (40.0f);
        phone.setResonance (6.0f);
        phone.setCentreFrequency (2500.0f);
        timeEffect ("Phone, stereo", phone);
    }
    {
        ZELChorus chorus;
        chorus.setLevel (60.0f);
        chorus.setRate (0.8f);
        chorus.setDepth (70.0f);
        chorus.setDelay (30.0f);
        timeEffect ("Chorus, stereo", chorus);
    }
    for (int model = 0; model < 3; ++model)
    {
        // Declared before the amplifier, which keeps only a pointer to it. The loop index is the
        // default choice, so model 0 runs as "Amplifier 1", matching the label built from model +
        // 1.
        juce::AudioParameterChoice choice ({ "paramAmpChoices", 1 }, "Amp Model",
                                           { "Amplifier 1", "Amplifier 2", "Amplifier 3" }, model);
        Amplifier amplifier;
        amplifier.modelChoice = &choice;
        amplifier.setLevel (70.0f);
        amplifier.setDrive (2.0f);
        amplifier.setLowsDb (-4.0f);
        amplifier.setMidsDb (-2.0f);
        amplifier.setHighsDb (3.0f);
        timeEffect ("Amplifier " + juce::String (model + 1) + ", stereo", amplifier);
    }
    {
        ZELPhaser phaser;
        phaser.setLevel (80.0f);
        phaser.setRate (1.2f);
        phaser.setDepth (60.0f);
        phaser.setFeedback (0.3f);
        timeEffect ("Phaser, stereo", phaser);
    }
}
