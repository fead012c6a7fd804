/*
 * Plays a tone through the whole processor with one slot in the order and checks that this slot's
 * EQ settings change the level. Each case measures a flat level first, then the boosted and the
 * bypassed one as differences from it.
 */
#include "tests/dsp/eq/EqProcessorFixture.h"
#include "tests/support/TestSignals.h"

TEST_F (EqProcessorTest, RunsInItsMainAndItsExtraSlot)
{
    struct Case
    {
        const char* name;
        std::vector<int> order;
        const EqIds& ids;
    };
    const Case cases[] = {
        { "main slot", { 1 }, mainEqIds },
        { "extra slot", { 5 }, extraEqIds },
    };

    processor.setPlayConfigDetails (2, 2, sampleRate, 512);
    processor.extraProcessorType = 1;
    processor.eqUIState = false;
    processor.showExtraEqSimpleUI = false;

    // The level of a 1 kHz tone through the whole processor, the given order only.
    auto levelDb = [this] (const std::vector<int>& order) {
        // The order is submitted before prepareToPlay, and each measurement prepares the processor
        // again.
        processor.submitOrder (order, true);
        processor.prepareToPlay (sampleRate, 512);
        const auto tone = TestSignals::sine (1000.0, sampleRate, 512 * 40, 0.1f, 2);
        auto buffer = tone;
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            // This block points into the buffer's own memory, so the processed sound replaces the
            // tone in place.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 512);
            processor.processBlock (block, midi);
        }
        // Only the last 20 of the 40 blocks are measured, which leaves out the start-up of the
        // filters.
        return TestSignals::rmsDb (buffer, 0, 512 * 20, 512 * 20);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto flat = levelDb (c.order);
        set (c.ids.lowMidGain, 12.0f);
        EXPECT_NEAR (levelDb (c.order) - flat, 12.0f, 0.1f);
        // The 12 dB gain is still set here, so a return to the flat level can only come from the
        // bypass.
        set (c.ids.bypass, 1.0f);
        EXPECT_NEAR (levelDb (c.order) - flat, 0.0f, 0.1f);
        // Both cases share one processor, so the settings go back to neutral before the next one.
        set (c.ids.bypass, 0.0f);
        set (c.ids.lowMidGain, 0.0f);
    }
}
