/*
 * Times the compressor and the de-esser in mono and stereo on a synthetic voice. TakePlayer
 * renders the voice once, then hands out copies of successive blocks, which the processors
 * overwrite. The compressor styles are registered one by one from a static object, while the other
 * two cases loop over the channel counts themselves. Every run sets up a new processor before the
 * clock starts; the block copy is inside the timed part.
 */
#include "bench/BenchRegistry.h"
#include "dsp/dynamics/DeEsser.h"
#include "dsp/dynamics/ZELCompressor.h"

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;
constexpr double benchSeconds = 30.0;

// Ten seconds of a sung-like signal: a harmonic tone with syllable envelopes and bursts
// of noise for the sibilants, peaking near -6 dBFS.
juce::AudioBuffer<float> makeVoiceTake (int channels)
{
    const auto length = (int) (10.0 * benchRate);
    juce::AudioBuffer<float> take (channels, length);
    juce::Random random (11);
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / benchRate;
        // A raised cosine from 0 to 1 and back 2.5 times a second: silent at 0 s, full at 0.2 s,
        // silent again at 0.4 s.
        const auto syllable = 0.5 * (1.0 - std::cos (juce::MathConstants<double>::twoPi * 2.5 * t));
        double tone = 0.0;
        // Harmonics of 220 Hz up to 2640 Hz, each weaker in proportion to its number.
        for (int harmonic = 1; harmonic <= 12; ++harmonic)
            tone += std::sin (juce::MathConstants<double>::twoPi * 220.0 * harmonic * t) / harmonic;
        // Noise within ±0.15 for the first 0.12 s of every 1.3 s. It is added outside the syllable
        // envelope, so a burst can fall in a silent gap.
        const auto hiss = std::fmod (t, 1.3) < 0.12 ? 0.3 * (random.nextDouble() - 0.5) : 0.0;
        const auto sample = (float) (0.25 * syllable * tone + hiss);
        // All channels get the same sample, so stereo runs carry identical channels.
        for (int channel = 0; channel < channels; ++channel)
            take.setSample (channel, i, sample);
    }
    return take;
}

// Feeds successive blocks of the take, wrapping at its end.
struct TakePlayer
{
    explicit TakePlayer (int channels) : take (makeVoiceTake (channels)), block (channels, benchBlock) {}

    // Returns a reference to the one shared block, valid until the next call. Callers may process
    // it in place because take itself is never changed.
    juce::AudioBuffer<float>& next()
    {
        // Starts over when a whole block no longer fits: 480000 samples give 937 blocks, and the
        // last 256 samples are skipped. The take must be at least one block long.
        if (position + benchBlock > take.getNumSamples())
            position = 0;
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, take, channel, position, benchBlock);
        position += benchBlock;
        return block;
    }

    juce::AudioBuffer<float> take, block;
    int position = 0;
};

// Indexed by the style number given to setStyle.
const char* const styleNames[] = { "Clean", "Analogue", "Tube", "Dynamic" };

void timeCompressorStyle (const juce::String& label, int style, int channels)
{
    ZELCompressor compressor;
    compressor.setStyle (style);
    compressor.setThreshold (-24.0f);
    compressor.setRange (-20.0f);
    compressor.setTimeConstantMode (ZELCompressor::slowTimeConstants);
    compressor.autoMakeup = true;
    compressor.prepare ({ benchRate, (juce::uint32) benchBlock, (juce::uint32) channels });

    TakePlayer player (channels);
    BenchRegistry::timeCase (label, benchRate, benchBlock, benchSeconds, [&] {
        juce::dsp::AudioBlock<float> block (player.next());
        compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}

// Each style is an entry of its own, so a filter can pick one (for a profile, say).
const struct CompressorStyleRegistrations
{
    CompressorStyleRegistrations()
    {
        // Two channel counts times four styles make eight entries.
        for (const auto channels : { 1, 2 })
            for (int style = 0; style < 4; ++style)
            {
                const auto label = juce::String ("compressor ") + styleNames[style] + (channels == 1 ? ", mono" : ", stereo");
                // The entry's name starts with "dynamics " so that a filter on that word finds it;
                // the printed label goes without. Captures are copies, since the loop variables
                // are gone when the case runs.
                BenchRegistry::Registration ("dynamics " + label, [=] { timeCompressorStyle (label, style, channels); });
            }
    }
} compressorStyleRegistrations;
} // namespace

ZEL_BENCH ("dynamics compressor, tone, mix, auto times")
{
    for (const auto channels : { 1, 2 })
    {
        // setStyle is not called, so this runs in the compressor's initial style.
        ZELCompressor compressor;
        compressor.setThreshold (-24.0f);
        compressor.setTone (1.5f);
        compressor.setMix (0.7f);
        compressor.setTimeConstantMode (ZELCompressor::automaticTimeConstants);
        compressor.prepare ({ benchRate, (juce::uint32) benchBlock, (juce::uint32) channels });

        TakePlayer player (channels);
        BenchRegistry::timeCase (juce::String ("compressor Clean, tone, mix, auto times") + (channels == 1 ? ", mono" : ", stereo"),
                                 benchRate, benchBlock, benchSeconds, [&] {
                                     juce::dsp::AudioBlock<float> block (player.next());
                                     compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
                                 });
    }
}

ZEL_BENCH ("dynamics de-esser")
{
    for (const auto channels : { 1, 2 })
    {
        DeEsser deEsser;
        deEsser.setThreshold (-30.0f);
        deEsser.setRange (-10.0f);
        deEsser.setCrossoverFrequency (5000.0f);
        deEsser.prepare ({ benchRate, (juce::uint32) benchBlock, (juce::uint32) channels });

        TakePlayer player (channels);
        BenchRegistry::timeCase (juce::String ("de-esser") + (channels == 1 ? ", mono" : ", stereo"), benchRate,
                                 benchBlock, benchSeconds, [&] {
                                     // The same block serves as input and output.
                                     auto& block = player.next();
                                     deEsser.process (block, block);
                                 });
    }
}
