/*
 * Checks the rules for section orders with tables of cases, and the queue that can carry such
 * lists. In an order, 0 to 4 are sections, 5 is the extra slot and 6 is an empty place. Decoding a
 * stored order and bounding it are separate steps: dspOrderFromVar returns whatever integers the
 * bytes hold, even -1 or 513, and SectionOrder::bounded turns a list into one the chain can run.
 */
#include "core/Fifo.h"
#include "core/SectionId.h"
#include "core/SectionOrder.h"

#include <gtest/gtest.h>

namespace
{
using Order = std::vector<int>;

// Takes ints so that bytes such as 0xff can be listed without a narrowing error; the cast to char
// below keeps their bit pattern.
juce::var blockOf (std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
    {
        const auto c = (char) b;
        block.append (&c, 1);
    }
    return juce::var (block);
}
} // namespace

TEST (SectionOrderCodec, RoundTripsAndDecodesStoredForms)
{
    struct Case
    {
        const char* name;
        juce::var stored;
        Order expected;
    };
    // Values without binary data fall back to six empty places, while an empty block is a real
    // order of length zero. Four bytes make one place, lowest byte first, so 01 02 00 00 is 0x201.
    // A leftover byte still counts as a place but its value is dropped: the 9 in the five-byte
    // case reads as 0.
    const Case cases[] = {
        { "void gives six empty places", juce::var(), { 6, 6, 6, 6, 6, 6 } },
        { "a number is not binary", juce::var (3), { 6, 6, 6, 6, 6, 6 } },
        { "a string is not binary", juce::var ("0,1,2"), { 6, 6, 6, 6, 6, 6 } },
        { "empty block is an empty order", juce::var (juce::MemoryBlock()), {} },
        { "little-endian ints", blockOf ({ 3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0 }), { 3, 0, 5 } },
        { "five bytes give a trailing zero place", blockOf ({ 4, 0, 0, 0, 9 }), { 4, 0 } },
        { "negative values decode", blockOf ({ 0xff, 0xff, 0xff, 0xff }), { -1 } },
        { "large values decode", blockOf ({ 0x01, 0x02, 0x00, 0x00 }), { 0x201 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (dspOrderFromVar (c.stored), c.expected);
    }

    for (const Order& order : { Order {}, Order { 0, 1, 2, 3, 4 }, Order { 3, 5, 0, 1, 2, 4 }, Order { 6, 6, 6 } })
    {
        const auto stored = dspOrderToVar (order);
        // The empty order must be stored as a block of zero bytes, not as a value without data, or
        // it would come back as six empty places.
        ASSERT_NE (stored.getBinaryData(), nullptr);
        EXPECT_EQ (stored.getBinaryData()->getSize(), order.size() * 4);
        EXPECT_EQ (dspOrderFromVar (stored), order);
    }
}

TEST (SectionOrderCodec, StoredOrdersAreBounded)
{
    struct Case
    {
        const char* name;
        Order stored, expected;
    };
    // The list is cut to seven places; an id outside 0 to 6 or a repeated section then becomes 6
    // and is not erased, so later sections keep their positions. For example, in { 4, 0, 4, 4, 0,
    // 1, 4 } the first 4 and 0 stay, their repeats turn into 6, and 1 remains at index 5.
    const Case cases[] = {
        { "default order stays", { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } },
        { "seven places stay", { 5, 6, 6, 6, 6, 6, 6 }, { 5, 6, 6, 6, 6, 6, 6 } },
        { "oversized order keeps its first seven places", { 0, 1, 2, 3, 4, 6, 6, 6, 6, 1 }, { 0, 1, 2, 3, 4, 6, 6 } },
        { "out-of-range values become empty", { -1, 7, 2, 1000000 }, { 6, 6, 2, 6 } },
        { "only the first extra slot stays", { 5, 0, 5, 1, 5 }, { 5, 0, 6, 1, 6 } },
        { "a repeated section becomes empty", { 3, 3 }, { 3, 6 } },
        { "each section keeps its first place", { 4, 0, 4, 4, 0, 1, 4 }, { 4, 0, 6, 6, 6, 1, 6 } },
        { "repeats after the seventh place are cut", { 6, 6, 6, 6, 6, 6, 6, 0, 0 }, { 6, 6, 6, 6, 6, 6, 6 } },
        { "missing sections stay missing", { 2, 4 }, { 2, 4 } },
        { "empty places may repeat", { 6, 0, 6, 6 }, { 6, 0, 6, 6 } },
        { "empty order stays empty", {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (SectionOrder::bounded (c.stored), c.expected);
    }
}

TEST (SectionOrderRules, ExtraSlotInsertAndErase)
{
    struct Case
    {
        const char* name;
        Order before;
        bool insert;
        Order after;
        bool changed;
    };
    // Inserting makes the list longer until it has seven places; then the first empty place is
    // overwritten instead, which keeps the length within the bound. Erasing shortens the list and
    // leaves no empty place behind.
    const Case cases[] = {
        { "add to the default order appends", { 0, 1, 2, 3, 4 }, true, { 0, 1, 2, 3, 4, 5 }, true },
        { "add goes before the first empty place", { 6, 6, 6, 6, 6, 6 }, true, { 5, 6, 6, 6, 6, 6, 6 }, true },
        { "add goes before a later empty place", { 0, 1, 6, 2 }, true, { 0, 1, 5, 6, 2 }, true },
        { "a full order gives its first empty place", { 6, 6, 0, 1, 2, 3, 4 }, true, { 5, 6, 0, 1, 2, 3, 4 },
          true },
        { "add again changes nothing", { 0, 5, 1 }, true, { 0, 5, 1 }, false },
        { "remove closes the gap", { 3, 5, 0, 1, 2, 4 }, false, { 3, 0, 1, 2, 4 }, true },
        { "remove when absent changes nothing", { 0, 1, 2 }, false, { 0, 1, 2 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto order = c.before;
        // Both functions edit the list in place and report whether it changed, so the untouched
        // cases must return false as well as keep the list.
        const auto changed = c.insert ? SectionOrder::insertExtra (order) : SectionOrder::eraseExtra (order);
        EXPECT_EQ (changed, c.changed);
        EXPECT_EQ (order, c.after);
    }
}

TEST (SectionId, TabNamesMapToPlaces)
{
    struct Case
    {
        const char* tab;
        int id;
    };
    // Names must match exactly, including case: "eq" is unknown although "EQ" is 1. Unknown and
    // empty names map to 6, the empty place.
    const Case cases[] = { { "Compressor", 0 }, { "EQ", 1 }, { "Distortion", 2 }, { "Time", 3 }, { "FX", 4 },
                           { "EXTRA_FX", 5 }, { "Tuner", 6 }, { "", 6 }, { "eq", 6 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tab);
        EXPECT_EQ (SectionId::fromTabName (c.tab), c.id);
    }
}

TEST (Fifo, HoldsCapacityMinusOneAndKeepsOrder)
{
    // One of the 30 slots stays unused, so 29 lists fit.
    Fifo<std::vector<int>, 30> fifo;
    fifo.reserve (8);
    for (int i = 0; i < 29; ++i)
        EXPECT_TRUE (fifo.push ({ i }));
    EXPECT_FALSE (fifo.push ({ 99 })) << "the thirtieth list must be dropped";

    std::vector<int> out;
    // Reading back 0 to 28 in order shows that the refused push overwrote nothing, and the failed
    // pull after the loop shows that 99 was not stored.
    for (int i = 0; i < 29; ++i)
    {
        ASSERT_TRUE (fifo.pull (out));
        EXPECT_EQ (out, std::vector<int> { i });
    }
    EXPECT_FALSE (fifo.pull (out));

    Fifo<juce::AudioBuffer<float>, 2> meter;
    meter.prepare (2, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    EXPECT_TRUE (meter.push (block));
    EXPECT_FALSE (meter.push (block)) << "a two-slot meter queue holds one block";
}
