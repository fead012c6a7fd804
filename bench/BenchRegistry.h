#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// Bench cases register themselves at start-up; the bench main runs them in order of name.
namespace BenchRegistry
{
struct Entry
{
    juce::String name;
    std::function<void()> run;
};

std::vector<Entry>& entries();

struct Registration
{
    Registration (const juce::String& name, std::function<void()> run);
};

// CPU seconds the calling thread has run; time spent waiting for a core is not counted.
double threadCpuSeconds() noexcept;

// Times process over the given audio length and prints the real-time factor.
// process handles one block and is called until audioSeconds of audio have passed.
void timeCase (const juce::String& label, double sampleRate, int blockSize, double audioSeconds,
               const std::function<void()>& processOneBlock);
} // namespace BenchRegistry

#define ZEL_BENCH_CONCAT_INNER(a, b) a##b
#define ZEL_BENCH_CONCAT(a, b) ZEL_BENCH_CONCAT_INNER (a, b)
#define ZEL_BENCH(name) \
    static void ZEL_BENCH_CONCAT (benchCase, __LINE__)(); \
    static BenchRegistry::Registration ZEL_BENCH_CONCAT (benchRegistration, __LINE__) (name, ZEL_BENCH_CONCAT (benchCase, __LINE__)); \
    static void ZEL_BENCH_CONCAT (benchCase, __LINE__)()
