/*
 * Times the whole FX section one model at a time. Each timeModel call builds a new FXProcessor,
 * attaches its two choice parameters, feeds it settings through parameterChanged, prepares and
 * resets it, and then hands BenchRegistry::timeCase a lambda that fills a stereo block and
 * processes it in place. Setup happens outside the lambda, so only the block fill and the
 * processing are inside the timed call.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "core/ids/FxIds.h"
#include "dsp/fx/FXProcessor.h"

namespace
{
// The same rate and block size go to prepare, the signal and timeCase, so they must stay shared
// for the reported figures to fit the work done.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The position in this list is the model number passed to timeModel: 0 is Doubler, 4 is Harmony.
const juce::StringArray modelNames { "Doubler", "Phone", "Chorus", "Amplifier", "Harmony", "Phaser" };

// The FX section running one model on a voice-like glide (stereo, the right a little
// quieter), every effect set audible as the section's parameters would set it.
void timeModel (int model, std::initializer_list<std::pair<const juce::String*, float>> settings,
                const juce::String& label)
{
    // The model is the parameter's default index, so it is selected from construction. Both
    // parameters are declared before fx, which holds plain pointers to them, so they are destroyed
    // after it.
    juce::AudioParameterChoice choice ({ mainFxIds.model, 1 }, "FX Model", modelNames, model);
    juce::AudioParameterChoice ampModel ({ mainFxIds.ampModel, 1 }, "Amp Model",
                                         { "Amplifier 1", "Amplifier 2", "Amplifier 3" }, 0);
    FXProcessor fx;
    fx.modelChoice = &choice;
    fx.amplifier.modelChoice = &ampModel;
    for (const auto& [id, value] : settings)
        fx.parameterChanged (*id, value, false);
    fx.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    fx.reset();

    const auto signal = BenchSignals::voiceLikeGlide (sampleRate, (int) (16.0 * sampleRate));
    juce::AudioBuffer<float> buffer (2, blockSize);
    size_t position = 0;
    juce::ScopedNoDenormals noDenormals;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 30.0,
                             [&]
                             {
                                 BenchSignals::nextStereoBlock (signal, position, buffer.getWritePointer (0),
                                                                buffer.getWritePointer (1), blockSize);
                                 // The block only refers to buffer's memory, so the output
                                 // replaces the input and the buffer must be refilled before the
                                 // next call.
                                 juce::dsp::AudioBlock<float> block (buffer);
                                 fx.process (juce::dsp::ProcessContextReplacing<float> (block));
                             });
}
} // namespace

ZEL_BENCH ("fx section")
{
    const auto& ids = mainFxIds;
    timeModel (0, { { &ids.doubleLevel, 80.0f }, { &ids.doublerWidth, 70.0f }, { &ids.doublerVoices, 60.0f } },
               "FX section, Doubler, stereo");
    timeModel (1, { { &ids.phoneLevel, 70.0f }, { &ids.phoneDirt, 40.0f }, { &ids.phoneResonance, 6.0f } },
               "FX section, Phone, stereo");
    timeModel (2, { { &ids.chorusLevel, 60.0f }, { &ids.chorusRate, 0.8f }, { &ids.chorusDepth, 70.0f } },
               "FX section, Chorus, stereo");
    timeModel (3, { { &ids.ampLevel, 70.0f }, { &ids.ampDrive, 2.0f } }, "FX section, Amplifier 1, stereo");
    timeModel (4, { { &ids.harmonyLevel, 80.0f }, { &ids.voice1Interval, 2.0f }, { &ids.voice2Interval, 3.0f } },
               "FX section, Harmony, both voices, stereo");
    // The same settings as the case before plus 20 cents, so the difference between the two times
    // comes from the detuning.
    timeModel (4,
               { { &ids.harmonyLevel, 80.0f },
                 { &ids.voice1Interval, 2.0f },
                 { &ids.voice2Interval, 3.0f },
                 { &ids.cents, 20.0f } },
               "FX section, Harmony, both voices detuned 20 cents");
    timeModel (4, { { &ids.harmonyLevel, 80.0f }, { &ids.voice1Interval, 2.0f }, { &ids.voice2Bypass, 1.0f } },
               "FX section, Harmony, one voice");
    timeModel (4, { { &ids.harmonyLevel, 0.0f } }, "FX section, Harmony, level 0 (dry delay only)");
    timeModel (5, { { &ids.phaserLevel, 80.0f }, { &ids.phaserRate, 1.2f }, { &ids.phaserDepth, 60.0f } },
               "FX section, Phaser, stereo");
}
