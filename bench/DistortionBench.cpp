/*
 * Times each distortion model in turn on the same looped stereo noise. A new Distortion is built
 * for every model, so no filter or envelope state carries over.
 */
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "dsp/distortion/Distortion.h"

ZEL_BENCH ("distortion")
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // Indexed by the model number, so the order must follow the range from tapeModel to fuzzModel.
    const char* names[] = { "Tape (transport playing)", "Soft Clipper", "Tube", "Fuzz" };
    // A scale of 0.5 keeps samples within ±0.25 before the 12 dB of drive, a gain of about 4.
    const auto noise = BenchSignals::noise (2, (int) sampleRate, 5, 0.5f);

    for (int model = Distortion::tapeModel; model <= Distortion::fuzzModel; ++model)
    {
        Distortion distortion;
        const auto configure = [&] {
            distortion.setModel (model);
            distortion.linkInOut = true;
            distortion.setDriveDb (12.0f);
            distortion.setToneDb (1.0f);
            distortion.setMix (0.8f);
            distortion.setBias (0.3f);
        };
        configure();
        distortion.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        // Applied again so that the timed run has these settings even if prepare changes one.
        configure();
        distortion.setHostPlaying (true);

        juce::AudioBuffer<float> buffer (2, blockSize);
        int position = 0;
        juce::ScopedNoDenormals noDenormals;
        BenchRegistry::timeCase (juce::String ("distortion ") + names[model] + ", stereo", sampleRate, blockSize,
                                 60.0, [&] {
                                     BenchSignals::nextBlock (noise, position, buffer);
                                     juce::dsp::AudioBlock<float> block (buffer);
                                     distortion.process (juce::dsp::ProcessContextReplacing<float> (block));
                                 });
    }
}
