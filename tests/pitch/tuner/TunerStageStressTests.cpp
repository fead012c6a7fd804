#include "tests/pitch/tuner/TunerStageRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace TunerStageRig;

// The message thread rebuilds the engine again and again, alternating the quality, while
// an audio thread processes blocks without pause. The hand-over must never free an engine
// in use (AddressSanitizer), race (ThreadSanitizer) or let the output break.
TEST (TunerStageStress, RebuildsWhileAnotherThreadProcesses)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int rebuilds = 1000;

    ProcessorHarness h;
    setUp (h, Quality::live, rate, blockSize);
    const auto voice = TestSignals::voiceLikeSteady (TestSignals::midiToHz (57.4), rate, blockSize, 0.5f, 2);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFiniteBlocks { 0 };
    std::atomic<int> liveBlocks { 0 }, highQualityBlocks { 0 }, otherLatencies { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            while (running.load())
            {
                for (int channel = 0; channel < 2; ++channel)
                    buffer.copyFrom (channel, 0, voice, channel, 0, blockSize);
                h.processor.processBlock (buffer, midi);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        if (! std::isfinite (buffer.getSample (channel, i)))
                        {
                            ++nonFiniteBlocks;
                            channel = 2;
                            break;
                        }
                const auto latency = h.processor.tuner.latencySamples.load();
                ++(latency == 0 ? liveBlocks : latency == 4830 ? highQualityBlocks : otherLatencies);
                ++blocks;
            }
        });

    // Each rebuild waits (boundedly) for a block, so the swaps meet a running audio thread.
    for (int i = 0; i < rebuilds; ++i)
    {
        const auto before = blocks.load();
        h.setParameter (ParameterIds::tunerQuality, (float) (i % 2 == 0 ? Quality::high : Quality::live));
        serviceMessages (h);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (blocks.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    running = false;
    audio.join();

    EXPECT_GE (blocks.load(), rebuilds);
    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_GT (liveBlocks.load(), 0);
    EXPECT_GT (highQualityBlocks.load(), 0);
    EXPECT_EQ (otherLatencies.load(), 0);

    // The last rebuild (live) is the one in use, and the host hears of it.
    h.process (voice);
    h.process (voice);
    serviceMessages (h);
    EXPECT_EQ (h.processor.tuner.latencySamples.load(), 0);
    EXPECT_EQ (h.processor.getLatencySamples(), 0);
}
