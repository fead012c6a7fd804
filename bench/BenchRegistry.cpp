/*
 * Keeps the list of bench cases, sorted by name after each insertion, and times cases by the
 * calling thread's CPU clock, so work done on other threads is not counted.
 */
#include "bench/BenchRegistry.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <iostream>

namespace BenchRegistry
{
std::vector<Entry>& entries()
{
    // Built on the first call, so registrations in other source files can run during static
    // initialisation in any order.
    static std::vector<Entry> list;
    return list;
}

Registration::Registration (const juce::String& name, std::function<void()> run)
{
    auto& list = entries();
    list.push_back ({ name, std::move (run) });
    std::sort (list.begin(), list.end(), [] (const Entry& a, const Entry& b) { return a.name < b.name; });
}

double threadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

void timeCase (const juce::String& label, double sampleRate, int blockSize, double audioSeconds,
               const std::function<void()>& processOneBlock)
{
    // Rounds up to whole blocks: 30 s at 48 kHz in blocks of 512 is 2812.5, so 2813 run, and the
    // factor uses their true length.
    const auto numBlocks = (int) std::ceil (audioSeconds * sampleRate / blockSize);
    const auto start = threadCpuSeconds();
    for (int i = 0; i < numBlocks; ++i)
        processOneBlock();
    const auto elapsed = threadCpuSeconds() - start;
    const auto processedSeconds = numBlocks * (double) blockSize / sampleRate;
    std::cout << std::left << std::setw (52) << label.toStdString() << std::right << std::fixed
              << std::setprecision (1) << std::setw (10) << processedSeconds / elapsed << "x\n";
}
} // namespace BenchRegistry
