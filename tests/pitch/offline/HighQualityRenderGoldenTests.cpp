/*
 * Renders a fixed synthetic phrase through the tuner stage and the harmonizer and compares a hash
 * of the output with a recorded one. The phrase is built from set curves and a seeded noise
 * source, so equal code and equal maths give equal bits. Each case starts with a new processor,
 * fills in its settings, renders the whole phrase and checks the level before the hash. Any change
 * to the phrase, the settings or the block sizes can alter the hashes, even where the sound is
 * just as good.
 */
#include "tests/dsp/fx/harmony/HarmonizerRig.h"
#include "tests/pitch/tuner/TunerStageRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// High-quality renders pinned to the bits they had before the resynthesis, the grain
// shaper and the harmony voices were made faster: the tuner stage in its high quality
// (formant shift, transpose, mono and stereo) and the harmonizer with both voices.
namespace
{
// A rising then falling glide with a pause, a noise burst (unvoiced) and a new note.
juce::AudioBuffer<float> phrase (double rate, double seconds, int numChannels, bool equalChannels)
{
    // The second half takes whatever the first leaves, so an odd length loses no sample.
    const auto numSamples = (int) (seconds * rate);
    auto curve = TestSignals::glideCurve (180.0, 290.0, numSamples / 2);
    const auto falling = TestSignals::glideCurve (290.0, 200.0, numSamples - numSamples / 2);
    curve.insert (curve.end(), falling.begin(), falling.end());
    const auto voice = TestSignals::voiceLike (curve, rate, 0.5f);
    // At 48 kHz and two seconds the pause starts near sample 43200 and the burst near 52800,
    // either side of the glide's turn at 48000.
    const auto pause = (int) (0.45 * numSamples), burst = (int) (0.55 * numSamples);
    // The extra 8192 samples stay silent, leaving room in the render for output that arrives late.
    juce::AudioBuffer<float> input (numChannels, numSamples + 8192);
    input.clear();
    for (int channel = 0; channel < numChannels; ++channel)
    {
        // The lower gain makes the second channel differ from the first, unless the case asks for
        // equal ones.
        input.addFrom (channel, 0, voice, 0, 0, numSamples, channel == 0 || equalChannels ? 1.0f : 0.7f);
        input.clear (channel, pause, (int) (0.08 * rate));
    }
    // The fixed seed repeats the same noise on each run. Channels take turns drawing from it, so
    // swapping the loops would change a stereo phrase and its hash. Equal channels are therefore
    // equal only outside the burst, which overwrites the voice with values within 0.1 of zero.
    juce::Random random (11);
    for (int i = burst; i < burst + (int) (0.05 * rate); ++i)
        for (int channel = 0; channel < numChannels; ++channel)
            input.setSample (channel, i, 0.2f * (random.nextFloat() - 0.5f));
    return input;
}

// The formant path's bits hang on how the compiler builds its library maths: the hashes are
// those of the optimised build, so a sanitized build checks only the cases without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool formantBitsPinned = false;
#else
constexpr bool formantBitsPinned = true;
#endif
} // namespace

TEST (HighQualityRenderGolden, TunerStageKeepsItsBits)
{
    // A hash has no tolerance: one sample rounded differently in its last bit is enough to fail,
    // so the cases run only where the recorded maths applies.
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct StageCase
    {
        double rate;
        float formantShift, transpose;
        int channels;
        bool equal;
        std::uint64_t hash;
    };
    // The cases cover formant shift alone, transpose alone, both together and neither, the last to
    // pin the render with both controls at zero.
    const StageCase cases[] = {
        { 48000.0, 3.0f, 0.0f, 2, false, 0xbd57a73e91ec31e8ull },
        { 48000.0, 0.0f, 5.0f, 2, false, 0xace21d1bf4e91595ull },
        { 44100.0, -2.0f, -7.0f, 1, true, 0x910a899c9e1ee7e1ull },
        { 96000.0, 2.0f, 0.0f, 2, true, 0x3069c846a7e8e36eull },
        { 48000.0, 0.0f, 0.0f, 1, true, 0x0d198b0182faf42cull },
        { 44100.0, 0.0f, 12.0f, 2, false, 0xc10914626076b8dbull },
        { 96000.0, 0.0f, -5.0f, 1, true, 0x83785394678aebc3ull },
        { 48000.0, -3.0f, 7.0f, 1, true, 0x49c9662f57f3b3bdull },
    };
    for (const auto& c : cases)
    {
        if (c.formantShift != 0.0f && ! formantBitsPinned)
            continue;
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, formant " << c.formantShift << ", transpose "
                                         << c.transpose << ", " << c.channels << " channels"
                                         << (c.equal ? " equal" : ""));
        using namespace TunerStageRig;
        // A new harness for each case keeps one render's state out of the next one's hash.
        ProcessorHarness h;
        h.setParameter (ParameterIds::tunerFormantShift, c.formantShift);
        h.setParameter (ParameterIds::tunerTranspose, c.transpose);
        setUp (h, Quality::high, c.rate, 512, c.channels, c.channels);
        const auto output = h.process (phrase (c.rate, 2.0, c.channels, c.equal));
        // A pinned render must carry the voice, not silence.
        EXPECT_GT (output.getRMSLevel (0, 0, output.getNumSamples()), 0.05f);
        EXPECT_GT (output.getRMSLevel (0, 0, output.getNumSamples()), 0.05f);
        const auto hash = TestSignals::bitHash (output);
        // On failure the new hash is printed in hex, the form the table uses.
        EXPECT_EQ (hash, c.hash) << std::hex << hash;
    }
}

TEST (HighQualityRenderGolden, HarmonizerKeepsItsBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    using namespace HarmonizerRig;
    // A bypass switched at the start of a block.
    struct Switch
    {
        // Counted in blocks from the start of the render: with block 40 the change comes just
        // before sample 40 * blockSize is processed.
        int block;
        // Points at the rig's own identifier string and owns nothing.
        const juce::String* id;
        float value;
    };
    struct HarmonyCase
    {
        const char* name;
        Settings settings;
        int channels;
        std::vector<Switch> switches;
        std::uint64_t hash;
        // Last and with a default, so only the cases at another rate need to state one.
        double sampleRate = rate;
    };
    // Each of these changes a few fields and leaves the others at the rig's defaults, so a change
    // to those defaults reaches these hashes too.
    Settings detuned;
    detuned.cents = 20.0f;
    detuned.dryLevel = 60.0f;
    Settings wide;
    wide.voice1Interval = fifth;
    wide.voice2Interval = sixth;
    wide.key = 2;
    wide.scale = 1;
    wide.spread = 100.0f;
    Settings apart;
    apart.voice1Interval = minusSixth;
    apart.voice2Interval = fifth;
    apart.cents = -35.0f;
    apart.key = 7;
    apart.scale = 2;
    const HarmonyCase cases[] = {
        { "both voices, stereo", Settings {}, 2, {}, 0x944c9a45593736f4ull },
        { "detuned, dry mixed, mono", detuned, 1, {}, 0xda6671e9c7555e96ull },
        { "fifth and sixth in D minor, voice 2 starts later",
          wide,
          2,
          { { 0, &mainFxIds.voice2Bypass, 1.0f }, { 40, &mainFxIds.voice2Bypass, 0.0f } },
          0x103c58242269b581ull },
        { "voice 1 stops mid-phrase while voice 2 goes on, then comes back",
          Settings {},
          2,
          { { 50, &mainFxIds.voice1Bypass, 1.0f }, { 120, &mainFxIds.voice1Bypass, 0.0f } },
          0x937286995706911cull },
        { "a sixth below and a fifth above, detuned down, mono at 44.1 kHz", apart, 1, {}, 0x0733913bc6053d3aull, 44100.0 },
        { "both voices, stereo at 96 kHz", Settings {}, 2, {}, 0x061dc127a20c8b29ull, 96000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto harmonizer = make (c.settings, c.channels, c.sampleRate);
        const auto input = phrase (c.sampleRate, 2.0, c.channels, false);
        juce::AudioBuffer<float> output (c.channels, input.getNumSamples());
        // The final block is shorter when the length is no multiple of blockSize.
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            // Switches apply before their block is processed. The starts are whole multiples of
            // blockSize, so the equality is met once for each switch within the render.
            for (const auto& change : c.switches)
                if (start == change.block * blockSize)
                    harmonizer->parameterChanged (*change.id, change.value, false);
            const auto length = juce::jmin (blockSize, input.getNumSamples() - start);
            // The harmonizer works in place, so the input is first copied into the output, and the
            // phrase itself stays unchanged.
            for (int channel = 0; channel < c.channels; ++channel)
                output.copyFrom (channel, start, input, channel, start, length);
            // A view into the output at this block's offset, not a copy: what the harmonizer
            // writes lands directly in the buffer that is hashed.
            juce::dsp::AudioBlock<float> block (output.getArrayOfWritePointers(), (size_t) c.channels,
                                                (size_t) start, (size_t) length);
            harmonizer->process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        // Keeps a silent render from passing as a pinned one. Only the first channel is measured,
        // averaged over the whole buffer with its silent tail.
        EXPECT_GT (output.getRMSLevel (0, 0, output.getNumSamples()), 0.05f);
        const auto hash = TestSignals::bitHash (output);
        EXPECT_EQ (hash, c.hash) << std::hex << hash;
    }
}
