/*
 * Runs a reader thread against a thread that changes settings and processes blocks, and counts the
 * reads that show a value or a pair of values nobody wrote. tornReadsWhileDriven holds the loop
 * for both tests: drive runs on the calling thread, check on the reader, and they share only the
 * section under test and three atomics. The settings alternate between two known states, which is
 * what lets a mixed read be recognised. A valid state must be set before the reader starts.
 */
#include "dsp/distortion/DistortionReadout.h"
#include "dsp/dynamics/CompressorReadout.h"
#include "dsp/eq/EqBinding.h"
#include "dsp/eq/EqReadout.h"
#include "tests/support/SectionHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Read-outs taken on a view's thread while another thread changes the section's settings
// and processes blocks: every value read is one that was written, and the EQ's design is
// one block's (its low peak's frequency and gain come from the same change).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

struct Alternation
{
    float a, b;
    bool holds (float value) const { return value == a || value == b; }
};

// check returns true for a whole read. It runs on the reader thread, so it must not touch what
// drive writes, other than through the read-out being tested.
template <typename Drive, typename Check>
int tornReadsWhileDriven (Drive&& drive, Check&& check)
{
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };
    std::thread reader (
        [&]
        {
            while (! done.load())
            {
                if (! check())
                    ++torn;
                ++reads;
            }
        });
    // At least 2000 rounds, then on until the reader has made 2000 reads, with 200000 rounds as
    // the limit. If the reader has 500 reads at round 2000, driving goes on, so a slow start of
    // the thread doesn't leave the test without overlap.
    for (int k = 0; k < 200000 && (k < 2000 || reads.load() < 2000); ++k)
        drive (k);
    // Must come before join, as the reader leaves its loop only when it sees this flag.
    done = true;
    reader.join();
    return torn.load();
}
} // namespace

TEST (ReadoutsConcurrent, CompressorAndDistortionSettingsAreWhole)
{
    ZELCompressor compressor;
    Distortion distortion;
    compressor.prepare (SectionHarness::spec (sampleRate, blockSize, 2));
    distortion.prepare (SectionHarness::spec (sampleRate, blockSize, 2));
    const Alternation threshold { -30.0f, -6.0f }, drive { 3.0f, 18.0f };
    // Gives both sections one of the two allowed values before the reader exists; a default read
    // first would be counted as torn.
    compressor.parameterChanged (mainCompressorIds.threshold, threshold.a, false);
    distortion.parameterChanged (mainDistortionIds.drive, drive.a, false);

    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto torn = tornReadsWhileDriven (
        [&] (int k)
        {
            compressor.parameterChanged (mainCompressorIds.threshold, k % 2 == 0 ? threshold.a : threshold.b, false);
            distortion.parameterChanged (mainDistortionIds.drive, k % 2 == 0 ? drive.a : drive.b, false);
            buffer.clear();
            juce::dsp::AudioBlock<float> block (buffer);
            compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
            distortion.process (juce::dsp::ProcessContextReplacing<float> (block));
        },
        [&]
        {
            const auto c = CompressorReadout::read (compressor);
            const auto d = DistortionReadout::read (distortion);
            // Each value is checked by itself. The threshold may come from one round and the drive
            // from the next, which is no error.
            return threshold.holds (c.settings[(size_t) CompressorParameter::threshold])
                   && threshold.holds (c.thresholdDb) && drive.holds (d.settings[(size_t) DistortionParameter::drive]);
        });
    EXPECT_EQ (torn, 0);
}

TEST (ReadoutsConcurrent, EqDesignComesFromOneBlock)
{
    EQ eq;
    eq.prepare (SectionHarness::spec (sampleRate, blockSize, 2));
    const EqBinding binding (eq, mainEqIds);
    // Frequency and gain move together: 500 Hz with +6 dB, 2000 Hz with -6 dB.
    const auto set = [&] (bool first)
    {
        // Two separate calls, so for a moment the settings are a mixed pair. The block is
        // processed on the same thread after both, and so designs from a matching pair.
        binding.apply (EqParameter::lowPeakFreq, first ? 500.0f : 2000.0f, nullptr);
        binding.apply (EqParameter::lowPeakGain, first ? 6.0f : -6.0f, nullptr);
    };
    // One block with the first pair, so that the design comes from this pair before reading
    // starts.
    set (true);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    {
        juce::dsp::AudioBlock<float> block (buffer);
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    const auto torn = tornReadsWhileDriven (
        [&] (int k)
        {
            set (k % 2 == 0);
            buffer.clear();
            juce::dsp::AudioBlock<float> block (buffer);
            eq.process (juce::dsp::ProcessContextReplacing<float> (block));
        },
        [&]
        {
            const auto readout = EqReadout::read (eq);
            // Without a valid design there is nothing to compare, so the read isn't counted as
            // torn.
            if (! readout.designValid)
                return true;
            // 500 Hz with -6 dB would be a frequency from one change and a gain from the other,
            // and counts as torn.
            const auto& stage = readout.design.stages[lowPeakStage];
            return (stage.frequency == 500.0f && stage.gainDb == 6.0f)
                   || (stage.frequency == 2000.0f && stage.gainDb == -6.0f);
        });
    EXPECT_EQ (torn, 0);
}
