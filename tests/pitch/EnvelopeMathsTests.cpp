#include "pitch/shift/EnvelopeMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace ZELaudio;

namespace
{
float fromBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// Every stride-th bit pattern from first to last (inclusive), then the extra values.
std::vector<float> sweep (std::uint32_t first, std::uint32_t last, std::uint32_t stride, std::vector<float> extra)
{
    std::vector<float> values;
    for (auto bits = (std::uint64_t) first; bits <= last; bits += stride)
        values.push_back (fromBits ((std::uint32_t) bits));
    values.insert (values.end(), extra.begin(), extra.end());
    return values;
}

// Same bits, or both NaN.
void expectSameBits (const std::vector<float>& actual, const std::vector<float>& expected,
                     const std::vector<float>& inputs)
{
    ASSERT_EQ (actual.size(), expected.size());
    int mismatches = 0;
    for (size_t k = 0; k < actual.size() && mismatches < 5; ++k)
    {
        if (std::isnan (actual[k]) && std::isnan (expected[k]))
            continue;
        if (bitsOf (actual[k]) != bitsOf (expected[k]))
        {
            ++mismatches;
            ADD_FAILURE() << "input " << std::hexfloat << inputs[k] << ": " << actual[k] << " instead of "
                          << expected[k];
        }
    }
}

constexpr auto infinity = std::numeric_limits<float>::infinity();
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

// Over a dense sweep of the positive floats (every odd-strided pattern reaches every table
// entry and exponent), the specials and the offsets the envelope uses, the batch gives the
// scalar call's bits; the counts leave a tail that is not a whole vector.
TEST (EnvelopeMaths, HalfLogsGiveTheScalarBits)
{
    const auto inputs = sweep (0x00000000u, 0x7f7fffffu, 1021,
                               { 0.0f, -0.0f, 1.0e-45f, 1.0e-39f, std::numeric_limits<float>::min(), 1.0f,
                                 std::nextafter (1.0f, 2.0f), std::nextafter (1.0f, 0.0f), 0.5f, 2.0f,
                                 std::numeric_limits<float>::max(), infinity, -infinity, notANumber, -1.0f, -1.0e-30f });
    for (const auto offset : { 0.0f, 1.0e-26f, 1.0e-8f, 0.75f })
    {
        SCOPED_TRACE (testing::Message() << "offset " << offset);
        for (const auto count : { (int) inputs.size(), 3, 7 })
        {
            std::vector<float> actual (inputs.begin(), inputs.begin() + count), expected ((size_t) count);
            for (int k = 0; k < count; ++k)
                expected[(size_t) k] = 0.5f * std::log (inputs[(size_t) k] + offset);
            EnvelopeMaths::halfLogs (actual.data(), count, offset);
            expectSameBits (actual, expected, inputs);
        }
    }
}

// The whole exponent range, positive and negative, densely, and values beyond it (which
// the warp never makes) still give the scalar call's bits.
TEST (EnvelopeMaths, ExpsGiveTheScalarBits)
{
    const auto lowest = EnvelopeMaths::lowestExponent, highest = EnvelopeMaths::highestExponent;
    auto inputs = sweep (0x00000000u, bitsOf (highest), 97,
                         { lowest, highest, std::nextafter (lowest, -10.0f), std::nextafter (highest, 10.0f),
                           -4.7f, 3.5f, 80.0f, 89.0f, -90.0f, -104.0f, infinity, -infinity, notANumber, 1.0e-40f });
    const auto negatives = sweep (0x80000000u, bitsOf (lowest), 89, {});
    inputs.insert (inputs.end(), negatives.begin(), negatives.end());
    std::vector<float> actual (inputs), expected (inputs.size());
    for (size_t k = 0; k < inputs.size(); ++k)
        expected[k] = std::exp (inputs[k]);
    EnvelopeMaths::exps (actual.data(), (int) actual.size());
    expectSameBits (actual, expected, inputs);
}
