/*
 * Makes normally distributed noise, transforms complex data in place and filters whole signals in
 * place. Only Noise keeps state between calls; each filter call starts from zero.
 */
#include "SignalTools.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double pi = 3.14159265358979323846;

double onePoleCoefficient (double cutoffHz, double sampleRate)
{
    // The share of the old state kept per sample: 1000 Hz at 44100 Hz gives about 0.867.
    return std::exp (-2.0 * pi * cutoffHz / sampleRate);
}
} // namespace

double Noise::gaussian()
{
    if (hasSpare)
    {
        hasSpare = false;
        return spare;
    }
    // uniform() cannot return 0, so the logarithm stays finite. Two draws give two values; the
    // second waits in spare for the next call.
    const auto radius = std::sqrt (-2.0 * std::log (uniform()));
    const auto angle = 2.0 * pi * uniform();
    spare = radius * std::sin (angle);
    hasSpare = true;
    return radius * std::cos (angle);
}

void transform (ComplexVector& data, bool inverse)
{
    // The size must be a power of two. This loop sorts into bit-reversed order: with n = 8, entry
    // 1 (001) trades places with entry 4 (100), once only because of i < j.
    const auto n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = (inverse ? 2.0 : -2.0) * pi / (double) length;
        for (std::size_t start = 0; start < n; start += length)
        {
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const auto w = std::polar (1.0, angle * (double) k);
                const auto a = data[start + k];
                const auto b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
            }
        }
    }

    if (inverse)
        for (auto& value : data)
            value /= (double) n;
}

void lowPass (std::vector<double>& signal, double cutoffHz, double sampleRate)
{
    const auto pole = onePoleCoefficient (cutoffHz, sampleRate);
    double state = 0.0;
    for (auto& sample : signal)
    {
        state = (1.0 - pole) * sample + pole * state;
        sample = state;
    }
}

void highPass (std::vector<double>& signal, double cutoffHz, double sampleRate)
{
    const auto pole = onePoleCoefficient (cutoffHz, sampleRate);
    double state = 0.0;
    for (auto& sample : signal)
    {
        // Subtracting the low-passed signal leaves the highs.
        state = (1.0 - pole) * sample + pole * state;
        sample -= state;
    }
}
