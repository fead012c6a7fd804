/*
 * Checks the storage that the convolution code keeps its samples in: a resizable byte buffer, two
 * first-in first-out queues and a multichannel impulse holder. The queue tests write a running
 * count and compare what comes out with a second count, so a lost, repeated or reordered value
 * shows up at once. Sizes given to the buffer and the queues are in bytes, impulse lengths in
 * samples.
 */
#include "dsp/convolution/ByteQueue.h"
#include "dsp/convolution/ChunkQueue.h"
#include "dsp/convolution/GrowableBuffer.h"
#include "dsp/convolution/ImpulseResponseBuffer.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

TEST (GrowableBuffer, GrowsInPageStepsAndKeepsItsContents)
{
    // Allocation = whole 4 KiB pages (with 96 bytes of heap overhead) past newSize plus a
    // step of half of it (at least 4 KiB, at most 4 MiB).
    struct Case
    {
        int newSize, expectedAllocation;
    };
    // The table fits these steps: for 20000, half is 10000, cut to two pages (8192); 20000 + 8192
    // + 96 = 28288 is cut to six pages (24576), and less 96 that gives 24480. For 10000000 the
    // step is held at 4 MiB.
    const Case cases[] = { { 1, 4000 },    { 100, 4000 },    { 4000, 8096 },
                           { 5000, 8096 }, { 20000, 24480 }, { 10000000, 14192544 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.newSize);
        GrowableBuffer buffer;
        EXPECT_NE (buffer.resize (c.newSize), nullptr);
        EXPECT_EQ (buffer.getSize(), c.newSize);
        EXPECT_EQ (buffer.getAllocated(), c.expectedAllocation);
    }

    GrowableBuffer buffer;
    buffer.resize (1000);
    std::iota (buffer.as<unsigned char>(), buffer.as<unsigned char>() + 1000, 0);
    // 50000 bytes exceed the 4000 allocated for the first request, so the pattern has to survive a
    // move to a larger allocation.
    buffer.resize (50000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (buffer.as<unsigned char>()[i], (unsigned char) i);

    // Shrinking keeps the allocation unless asked for, and then only well below it.
    const auto allocated = buffer.getAllocated();
    EXPECT_EQ (buffer.resize (0), nullptr);
    EXPECT_EQ (buffer.getAllocated(), allocated);
    buffer.resize (50000);
    // One byte over half the allocation is still too much to shrink, even with the flag set.
    buffer.resize (allocated / 2 + 1, true);
    EXPECT_EQ (buffer.getAllocated(), allocated);
    buffer.resize (100, true);
    EXPECT_EQ (buffer.getAllocated(), 4000);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (buffer.as<unsigned char>()[i], (unsigned char) i);
    buffer.resize (0, true);
    EXPECT_EQ (buffer.getAllocated(), 0);
}

TEST (ByteQueue, ReadsBackInOrderAcrossCompaction)
{
    ByteQueue queue;
    int written = 0, read = 0;
    for (int round = 0; round < 200; ++round)
    {
        const auto count = 1 + (round * 37) % 300;
        auto* place = static_cast<int*> (queue.append (count * (int) sizeof (int)));
        ASSERT_NE (place, nullptr);
        for (int i = 0; i < count; ++i)
            place[i] = written++;

        // Reads are capped by what is waiting. Rounds 0 to 5 empty the queue; round 6 writes 223
        // values, reads 39 and leaves 184, so a later append meets unread data.
        const auto toRead = std::min (queue.available() / (int) sizeof (int), 1 + (round * 53) % 280);
        for (int i = 0; i < toRead; ++i)
            ASSERT_EQ (queue.read<int>()[i], read + i);
        queue.advance (toRead * (int) sizeof (int));
        read += toRead;
        ASSERT_EQ (queue.available(), (written - read) * (int) sizeof (int));
    }
}

TEST (ChunkQueue, CarriesDataAcrossChunksAndReusesThem)
{
    ChunkQueue queue;
    std::vector<float> block (10000), out (10000);
    float next = 0.0f, expected = 0.0f;

    const auto cycle = [&] (int addCount, int takeCount)
    {
        for (auto& value : block)
            value = next++;
        ASSERT_TRUE (queue.add (block.data(), addCount * (int) sizeof (float)));
        ASSERT_EQ (queue.peek (out.data(), takeCount * (int) sizeof (float)), takeCount * (int) sizeof (float));
        for (int i = 0; i < takeCount; ++i)
            ASSERT_EQ (out[(size_t) i], expected++);
        queue.consume (takeCount * (int) sizeof (float));
        // Just addCount of the 10000 generated values were queued, so the count steps back: after
        // the first cycle from 10000 to 7000.
        next -= (float) (10000 - addCount);
    };

    // More than one chunk (16368 floats) is in flight at times.
    for (int round = 0; round < 40; ++round)
        cycle (7000, round == 0 ? 0 : 7000);

    // Counting starts after 40 rounds under the same load, so the queue has to manage with chunks
    // it already owns.
    AllocationScope scope;
    for (int round = 0; round < 40; ++round)
        cycle (7000, 7000);
    EXPECT_EQ (scope.allocations(), 0);

    ASSERT_TRUE (queue.add (nullptr, 16));
    queue.clear();
    EXPECT_EQ (queue.getTotal(), 0);
}

TEST (ImpulseResponseBuffer, ChannelsFollowTheFirstAndGrowWithZeros)
{
    ImpulseResponseBuffer buffer;
    EXPECT_EQ (buffer.getNumChannels(), 1);
    EXPECT_EQ (buffer.setLength (3), 3);
    for (int i = 0; i < 3; ++i)
        buffer.getChannel (0)[i] = 1.0f + (float) i;

    buffer.setNumChannels (3);
    EXPECT_EQ (buffer.getNumChannels(), 3);
    EXPECT_EQ (buffer.getLength (2), 3);
    EXPECT_EQ (buffer.getChannel (2)[2], 0.0f);

    EXPECT_EQ (buffer.setLength (5), 5);
    EXPECT_EQ (buffer.getChannel (0)[2], 3.0f);
    EXPECT_EQ (buffer.getChannel (0)[4], 0.0f);
    EXPECT_EQ (buffer.getLength (1), 5);

    // A request for zero channels leaves one, with its samples intact.
    buffer.setNumChannels (0);
    EXPECT_EQ (buffer.getNumChannels(), 1);
    EXPECT_EQ (buffer.getChannel (0)[0], 1.0f);
}
