/*
 * Tests the reverb types: how one gives way to another, which decay times each allows, and how
 * blocks of various lengths are handled. The prepare helper requests type and decay before the
 * reverb is prepared, so a test starts in that type; a request made later goes through a fade-out,
 * a switch at a block end and a fade-in. Expected output mostly comes from a second reverb that
 * was left alone, freshly prepared or given the same audio in other blocks.
 */
#include "dsp/reverb/HybridReverb.h"
#include "tests/dsp/time/TimeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 64;

void prepare (ZELaudio::HybridReverb& reverb, int type, float decayPercent = 50.0f, int maximumBlock = blockSize,
              int numChannels = 2)
{
    reverb.requestReverbType (type);
    reverb.setDecay (decayPercent);
    reverb.prepare (SectionHarness::spec (rate, maximumBlock, numChannels));
}

// Copies the samples from start to the end, so start must not lie beyond the buffer's length.
juce::AudioBuffer<float> tailOf (const juce::AudioBuffer<float>& buffer, int start)
{
    juce::AudioBuffer<float> result (buffer.getNumChannels(), buffer.getNumSamples() - start);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result.copyFrom (c, 0, buffer, c, start, result.getNumSamples());
    return result;
}
} // namespace

TEST (HybridReverb, ATypeChangeFadesOutInTwelveMillisecondsAndStartsClean)
{
    // 12 ms at 44.1 kHz: trunc (529.2) = 529 samples of fade each way. The switch comes
    // at the end of the block in which the gain reached 0 (64-sample blocks: 512 ... 575
    // after the request); the new type then sounds exactly as a freshly prepared reverb of
    // that type fed from there on, faded in over 529 samples.
    constexpr int fade = 529;
    constexpr float step = 1.0f / fade;
    struct Case
    {
        const char* name;
        std::vector<int> earlierTypes; // played before, in order, each for a second
        int from, to;
    };
    const Case cases[] = {
        { "to a type not played yet", {}, 0, 1 },
        { "back to a type played before", { 1 }, 0, 1 },
        { "between two long types", { 6 }, 8, 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = whiteNoise (3 * 44100, 0.5f, 2, 21);
        // Without earlier types the request comes at sample 22050, with one at 44100. The switch
        // follows nine blocks later: 529 samples of fade end inside the ninth block, and 9 x 64 =
        // 576.
        const auto requestAt = (int)c.earlierTypes.size() * 22050 + 22050;
        const auto switchAt = requestAt + 576;

        ZELaudio::HybridReverb reverb, unchanged;
        prepare (reverb, c.earlierTypes.empty() ? c.from : c.earlierTypes.front());
        prepare (unchanged, c.earlierTypes.empty() ? c.from : c.earlierTypes.front());
        std::vector<int> sequence = c.earlierTypes;
        sequence.push_back (c.from);

        // Every earlier type plays for half a second, then the switch under test.
        juce::AudioBuffer<float> output (input), reference (input);
        int position = 0;
        const auto run = [&] (ZELaudio::HybridReverb& r, juce::AudioBuffer<float>& buffer, int from, int to)
        {
            // Blocks are counted from the start of the stretch, so a half second ends on a short
            // block of 34 samples and the next request falls exactly on a block boundary.
            for (int start = from; start < to; start += blockSize)
            {
                juce::dsp::AudioBlock<float> block (buffer);
                auto sub = block.getSubBlock ((size_t)start, (size_t)std::min (blockSize, to - start));
                r.process (juce::dsp::ProcessContextReplacing<float> (sub));
            }
        };
        // Starts at 1 because the first type in the sequence is already playing from prepare.
        for (size_t i = 1; i < sequence.size(); ++i)
        {
            run (reverb, output, position, position + 22050);
            run (unchanged, reference, position, position + 22050);
            reverb.requestReverbType (sequence[i]);
            unchanged.requestReverbType (sequence[i]);
            position += 22050;
        }
        run (reverb, output, position, requestAt);
        run (unchanged, reference, position, requestAt);
        reverb.requestReverbType (c.to);
        run (reverb, output, requestAt, input.getNumSamples());
        run (unchanged, reference, requestAt, switchAt);

        // Fed from the switch onwards in the same 64-sample blocks, so sample i here lines up with
        // switchAt + i. For a type played before, any tail left from its earlier turn would show
        // as a difference.
        ZELaudio::HybridReverb fresh;
        prepare (fresh, c.to);
        const auto freshOutput = SectionHarness::processInBlocks (fresh, tailOf (input, switchAt), blockSize);

        // The tolerances scale with the loudest sample of the fade-out stretch, which must itself
        // be well above silence for them to mean anything.
        const auto peak = juce::Decibels::decibelsToGain (peakDb (reference, 0, requestAt, 576));
        ASSERT_GT (peak, 1.0e-3f);
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (channel);
            for (int i = 0; i < fade; ++i)
                ASSERT_NEAR (output.getSample (channel, requestAt + i),
                             reference.getSample (channel, requestAt + i) * (1.0f - (float)i * step), 1.0e-4f * peak)
                    << "fading out, sample " << i;
            // These are the 47 samples between the end of the fade and the switch, 529 to 575.
            for (int i = requestAt + fade; i < switchAt; ++i)
                ASSERT_EQ (output.getSample (channel, i), 0.0f) << "after the fade-out, sample " << i - requestAt;
            for (int i = 0; i < freshOutput.getNumSamples(); ++i)
                ASSERT_NEAR (output.getSample (channel, switchAt + i),
                             freshOutput.getSample (channel, i) * std::min (1.0f, (float)i * step), 1.0e-5f * peak)
                    << "after the switch, sample " << i;
        }
    }
}

TEST (HybridReverb, TheDecayMovesTheTailWithinTheTypesRange)
{
    // The loop counts a trip as 1.5 x the room size; its lines average about 1.38 x, so the
    // measured time comes out somewhat below the set one. Ratios within a type cancel most
    // of that; a range taken from another type, or none, is far outside the bounds.
    struct Case
    {
        const char* name;
        int type;
        float shortPercent, longPercent;
        double shortSeconds, longSeconds;
    };
    // The percentage moves linearly through the type's range: Hall at 25 % is 1.5 + 3.3 x 0.25 =
    // 2.325 s.
    const Case cases[] = {
        { "Room: 0.8 to 1.5 s", 0, 0.0f, 100.0f, 0.8, 1.5 },
        { "Concert Hall: 1.9 to 5.2 s", 8, 0.0f, 100.0f, 1.9, 5.2 },
        { "Hall, 25 and 75 %", 1, 25.0f, 75.0f, 1.5 + 3.3 * 0.25, 1.5 + 3.3 * 0.75 },
    };
    const auto measure = [] (int type, float percent, double seconds)
    {
        ZELaudio::HybridReverb reverb;
        prepare (reverb, type, percent, 512);
        // The first block after prepare is taken as silence; the impulse comes after it.
        const auto response = SectionHarness::processInBlocks (reverb, impulse ((int)(rate * seconds), 512), 512);
        return TimeTest::reverbTimeSeconds (tailOf (response, 512), rate);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shortTime = measure (c.type, c.shortPercent, 1.2 * c.shortSeconds);
        const auto longTime = measure (c.type, c.longPercent, 1.2 * c.longSeconds);
        // The expected 0.92 is 1.38 / 1.5, the average line length over the trip length the loop
        // counts with.
        EXPECT_NEAR (shortTime / c.shortSeconds, 0.92, 0.12);
        EXPECT_NEAR (longTime / c.longSeconds, 0.92, 0.12);
        EXPECT_NEAR (longTime / shortTime, c.longSeconds / c.shortSeconds, 0.12 * c.longSeconds / c.shortSeconds);
    }
}

TEST (HybridReverb, DecayTimesAreClampedToATenthToTwentySeconds)
{
    // Room spans 0.8 ... 1.5 s: -100 % lands on 0.1 s and about 2743 % on 20 s exactly.
    struct Case
    {
        const char* name;
        float atLimit, beyond;
    };
    // Room is 0.8 + 0.7 x percent / 100 seconds, so -5000 % would ask for -34.2 s and 1.0e6 % for
    // about 7000 s. Each must sound like the limit on its side.
    const Case cases[] = {
        { "0.1 s", -100.0f, -5000.0f },
        { "20 s", (20.0f - 0.8f) / 0.7f * 100.0f, 1.0e6f },
    };
    const auto input = whiteNoise (22050, 0.5f, 2, 4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::HybridReverb limit, beyond;
        prepare (limit, 0, c.atLimit, 512);
        prepare (beyond, 0, c.beyond, 512);
        const auto a = SectionHarness::processInBlocks (limit, input, 512);
        const auto b = SectionHarness::processInBlocks (beyond, input, 512);
        EXPECT_GT (rmsDb (a, 0), -60.0f);
        EXPECT_LT (maxAbsDifference (a, b, 0), 1.0e-6f);
    }
}

TEST (HybridReverb, RequestingTheCurrentTypeChangesNothing)
{
    const auto input = whiteNoise (22050, 0.5f, 2, 9);
    ZELaudio::HybridReverb reverb, untouched;
    prepare (reverb, 3);
    prepare (untouched, 3);
    // Sample 8000 is 125 blocks of 64, so both reverbs see the same blocks. A fade started by
    // mistake would pull the output down to zero and break the equality.
    const auto a =
        TimeTest::processWithChange (reverb, input, blockSize, 8000, [&reverb] { reverb.requestReverbType (3); });
    const auto b = SectionHarness::processInBlocks (untouched, input, blockSize);
    EXPECT_EQ (maxAbsDifference (a, b, 0), 0.0f);
    EXPECT_EQ (maxAbsDifference (a, b, 1), 0.0f);
}

TEST (HybridReverb, LongHostBlocksAreTakenInPreparedSegments)
{
    const auto input = whiteNoise (8192, 0.5f, 2, 6);
    ZELaudio::HybridReverb whole, segments;
    prepare (whole, 2, 50.0f, 512);
    prepare (segments, 2, 50.0f, 512);
    // Each 2048-sample block must be worked through as four segments of the prepared 512;
    // AlgorithmicReverb would pass such a block unprocessed.
    const auto a = SectionHarness::processInBlocks (whole, input, 2048);
    const auto b = SectionHarness::processInBlocks (segments, input, 512);
    EXPECT_GT (rmsDb (a, 0), -40.0f);
    EXPECT_EQ (maxAbsDifference (a, b, 0), 0.0f);
    EXPECT_EQ (maxAbsDifference (a, b, 1), 0.0f);
}

TEST (HybridReverb, SilenceInGivesSilenceOutAndAnImpulseDiesAway)
{
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        ZELaudio::HybridReverb reverb;
        prepare (reverb, 0, 0.0f, 512, channels);
        juce::AudioBuffer<float> silence (channels, 22050);
        silence.clear();
        // The silent run also uses up the first block after prepare, so the impulse below can sit
        // at sample 0.
        const auto quiet = SectionHarness::processInBlocks (reverb, silence, 512);
        EXPECT_EQ (maxAbsDifference (quiet, silence, 0), 0.0f);

        // Room at 0 %: 0.8 s. Eight seconds later nothing is left to hear.
        const auto response = SectionHarness::processInBlocks (reverb, impulse (8 * 44100, 0, 1.0f, channels), 512);
        EXPECT_GT (peakDb (response, 0, 0, 4410), -40.0f);
        // Looks at the last second on the last channel. At 60 dB per 0.8 s, seven seconds amount
        // to 525 dB of decay, so -150 dB leaves ample room.
        EXPECT_LT (peakDb (response, channels - 1, 7 * 44100), -150.0f);
    }
}

TEST (HybridReverb, ProcessesWithoutAllocatingAcrossTypeChanges)
{
    ZELaudio::HybridReverb reverb;
    prepare (reverb, 0, 50.0f, 512);
    auto buffer = whiteNoise (512, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));

    AllocationScope scope;
    // Every sixth block asks for the next type, 1 to 8 and then 0. Six blocks are 3072 samples,
    // enough for both 529-sample fades to finish before the next request, while the decay moves
    // with each block.
    for (int i = 0; i < 9 * 6; ++i)
    {
        if (i % 6 == 0)
            reverb.requestReverbType ((i / 6 + 1) % 9);
        reverb.setDecay ((float)i);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    EXPECT_EQ (scope.allocations(), 0);
    EXPECT_EQ (scope.frees(), 0);
}
