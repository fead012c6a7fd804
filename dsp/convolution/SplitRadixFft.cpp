/*
 * Builds the twiddle tables that the transforms share and hands the transforms themselves to the
 * active ConvolutionKernels. One build fills a single static array with the tables for sizes 32 to
 * 32768, and tablesByLog points at the start of each. forward, inverse and tables trigger the
 * build if it has not run, while twiddles returns null. After the build the tables are only read,
 * so the transforms take no lock for them.
 */
#include "dsp/convolution/SplitRadixFft.h"

#include "dsp/convolution/ConvolutionKernels.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace
{
constexpr int minTableLog = 5;  // 32
constexpr int maxTableLog = 15; // 32768
constexpr int largePassLog = 10; // from 1024 on, half the table comes from symmetry

// Sum of n / 4 pairs for n = 32 ... 32768.
constexpr int totalTableFloats = 2 * ((SplitRadixFft::maxSize * 2 - 32) / 4);

float tableStorage[totalTableFloats];
// Entries 0 to 4 stay null, as no table is built below size 32.
const float* tablesByLog[maxTableLog + 1] = {};
std::atomic<bool> tablesBuilt { false };
std::once_flag buildOnce;

// The smallest exponent whose power of two reaches n, exact for the table sizes: 1024 gives 10.
int log2Of (int n) noexcept
{
    int log = 0;
    while ((1 << log) < n)
        ++log;
    return log;
}

// Sizes are filled in ascending order because each table after the first copies its even entries
// from the one before.
void fillTables()
{
    constexpr double pi = 3.14159265358979323846;
    // cos and sin of pi / 8, pi / 4 and 3 pi / 8: the even entries of the size-32 table.
    const float eighthTurns[3][2] = {
        { (float) std::cos (pi / 8.0), (float) std::sin (pi / 8.0) },
        { (float) std::cos (pi / 4.0), (float) std::sin (pi / 4.0) },
        { (float) std::cos (3.0 * pi / 8.0), (float) std::sin (3.0 * pi / 8.0) },
    };

    auto* next = tableStorage;
    for (int log = minTableLog; log <= maxTableLog; ++log)
    {
        const auto n = 1 << log;
        auto* table = next;
        next += 2 * (n / 4);
        tablesByLog[log] = table;

        table[0] = 1.0f;
        table[1] = 0.0f;

        const auto computed = log < largePassLog ? n / 4 : n / 8;
        for (int k = 1; k < computed; ++k)
        {
            if ((k & 1) != 0)
            {
                const auto angle = 2.0 * pi * k / n;
                table[2 * k] = (float) std::cos (angle);
                table[2 * k + 1] = (float) std::sin (angle);
            }
            else if (log == minTableLog)
            {
                table[2 * k] = eighthTurns[k / 2 - 1][0];
                table[2 * k + 1] = eighthTurns[k / 2 - 1][1];
            }
            else
            {
                // Entry k has the angle of entry k / 2 at half the size: for n = 64, entry 6 is
                // entry 3 of the size-32 table, at floats 6 and 7.
                const auto* half = tablesByLog[log - 1];
                table[2 * k] = half[k];
                table[2 * k + 1] = half[k + 1];
            }
        }

        if (log >= largePassLog)
        {
            // w^(n/4 - k) = i conj (w^k): cos and sin swap.
            table[2 * (n / 8)] = eighthTurns[1][0];
            table[2 * (n / 8) + 1] = eighthTurns[1][1];
            // For n = 1024, entry 200 is entry 56 with its values swapped. The sources lie below n
            // / 8, so the loop above has already filled them.
            for (int k = n / 8 + 1; k < n / 4; ++k)
            {
                table[2 * k] = table[2 * (n / 4 - k) + 1];
                table[2 * k + 1] = table[2 * (n / 4 - k)];
            }
        }
    }
}

void ensureTables() noexcept
{
    // The convolver builds the tables when it plans; this only guards a transform that
    // would run before any plan.
    if (! tablesBuilt.load (std::memory_order_acquire))
        SplitRadixFft::buildTwiddleTables();
}
} // namespace

void SplitRadixFft::buildTwiddleTables()
{
    // Callers that arrive during the build wait for it. The flag is stored last, with release
    // order, so a thread that reads it as true also sees the finished tables.
    std::call_once (buildOnce, []
    {
        fillTables();
        // Called here so that no transform makes the first call to it.
        ConvolutionKernels::active();
        tablesBuilt.store (true, std::memory_order_release);
    });
}

bool SplitRadixFft::isValidSize (int n) noexcept
{
    return n >= minSize && n <= maxSize && (n & (n - 1)) == 0;
}

void SplitRadixFft::forward (int n, float* data) noexcept
{
    ensureTables();
    ConvolutionKernels::active().forwardFft (n, data, tablesByLog);
}

void SplitRadixFft::inverse (int n, float* data) noexcept
{
    ensureTables();
    ConvolutionKernels::active().inverseFft (n, data, tablesByLog);
}

// The first half holds the even frequencies, the third quarter those of the form 4m + 1 and the
// last quarter 4m - 1, where -1 wraps to n - 1. For n = 8 the positions hold 0, 4, 2, 6, 1, 5, 7,
// 3.
int SplitRadixFft::order (int position, int n) noexcept
{
    if (n <= 2)
        return position;

    const auto half = n / 2;
    const auto quarter = n / 4;
    if (position < half)
        return 2 * order (position, half);
    if (position < half + quarter)
        return 4 * order (position - half, quarter) + 1;
    return (4 * order (position - half - quarter, quarter) - 1 + n) % n;
}

const float* SplitRadixFft::twiddles (int n) noexcept
{
    if (! tablesBuilt.load (std::memory_order_acquire) || ! isValidSize (n) || n < (1 << minTableLog))
        return nullptr;
    return tablesByLog[log2Of (n)];
}

const float* const* SplitRadixFft::tables() noexcept
{
    ensureTables();
    return tablesByLog;
}
