/*
 * Builds deterministic test buffers and measures others without using the code under test. The
 * generators return new buffers that depend on their arguments alone, and voiceLikeSteady and
 * glideCurve both serve voiceLike, which turns a frequency curve into sound. Level readings share
 * one decibel conversion with a fixed value for silence. Comparisons come in two strengths: exact
 * bits, or the largest deviation at a chosen offset. The pitch estimator works on raw samples and
 * reports nothing rather than a doubtful value.
 */
#include "tests/support/TestSignals.h"

#include <cmath>
#include <cstring>

namespace TestSignals
{
namespace
{
// A negative count means everything from start on: 1000 samples with start 200 gives 800.
int lengthOrRest (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    return numSamples < 0 ? buffer.getNumSamples() - start : numSamples;
}

// Amplitude to decibels: 0.5 gives about -6.02. Zero has no logarithm, so it becomes -200.
float toDb (double value)
{
    return value <= 0.0 ? -200.0f : (float) (20.0 * std::log10 (value));
}

// Sums three resonance curves over a floor of 0.02, which keeps harmonics far from them audible.
// Each curve falls to half its gain one bandwidthHz from its centre, so the first gives 1.0 at 700
// Hz and 0.5 at 810 Hz.
double formantGain (double frequencyHz)
{
    struct Formant { double centreHz, bandwidthHz, gain; };
    static const Formant formants[] = { { 700.0, 110.0, 1.0 }, { 1200.0, 140.0, 0.6 }, { 2600.0, 220.0, 0.25 } };
    double gain = 0.02;
    for (const auto& f : formants)
    {
        const auto x = (frequencyHz - f.centreHz) / f.bandwidthHz;
        gain += f.gain / (1.0 + x * x);
    }
    return gain;
}
} // namespace

juce::AudioBuffer<float> sine (double frequencyHz, double sampleRate, int numSamples, float amplitude,
                               int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // The phase comes from the index, not from a running sum, so long buffers gather no drift.
        const auto value = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i
                                                         / sampleRate);
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (channel, i, value);
    }
    return buffer;
}

juce::AudioBuffer<float> impulse (int numSamples, int position, float amplitude, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, position, amplitude);
    return buffer;
}

juce::AudioBuffer<float> whiteNoise (int numSamples, float amplitude, int numChannels, juce::int64 seed)
{
    // One generator fills the channels in turn, so they differ from each other while the same seed
    // repeats the whole buffer. Values run from -amplitude up to, but not including, +amplitude.
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

juce::AudioBuffer<float> voiceLike (const std::vector<double>& frequencyPerSampleHz, double sampleRate, float peak,
                                    int numChannels)
{
    const auto numSamples = (int) frequencyPerSampleHz.size();
    std::vector<double> signal ((size_t) numSamples, 0.0);
    double phase = 0.0;
    double largest = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto f0 = frequencyPerSampleHz[(size_t) i];
        // Adding up the phase keeps the wave continuous while the frequency changes; frequency
        // times time would jump.
        phase += juce::MathConstants<double>::twoPi * f0 / sampleRate;
        // Dropping whole turns leaves sin (harmonic * phase) unchanged because harmonic is an
        // integer, and keeps the phase small enough for precision.
        if (phase > juce::MathConstants<double>::twoPi * 1.0e6)
            phase = std::fmod (phase, juce::MathConstants<double>::twoPi);
        double value = 0.0;
        // Harmonics stop below 8 kHz or 0.45 of the sample rate, whichever is lower, so none folds
        // back. At 200 Hz and 48 kHz that is 1 to 39. Each frequency must be above zero, because
        // the loop ends only when harmonic * f0 reaches the limit.
        for (int harmonic = 1; harmonic * f0 < juce::jmin (8000.0, 0.45 * sampleRate); ++harmonic)
            value += formantGain (harmonic * f0) / harmonic * std::sin (harmonic * phase);
        signal[(size_t) i] = value;
        largest = std::max (largest, std::abs (value));
    }

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // The peak is known only after the full pass, hence the intermediate signal. An all-zero
    // signal stays silent instead of dividing by zero.
    const auto scale = largest > 0.0 ? peak / largest : 0.0;
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (float) (signal[(size_t) i] * scale));
    return buffer;
}

juce::AudioBuffer<float> voiceLikeSteady (double frequencyHz, double sampleRate, int numSamples, float peak,
                                          int numChannels)
{
    return voiceLike (std::vector<double> ((size_t) numSamples, frequencyHz), sampleRate, peak, numChannels);
}

std::vector<double> glideCurve (double startHz, double endHz, int numSamples)
{
    std::vector<double> curve ((size_t) numSamples);
    const auto semitones = 12.0 * std::log2 (endHz / startHz);
    // Dividing by numSamples - 1 makes the last value land on endHz: 220 to 440 Hz in three
    // samples gives 220, 311.1 and 440. A single sample gets startHz.
    for (int i = 0; i < numSamples; ++i)
        curve[(size_t) i] = startHz * std::pow (2.0, semitones * i / juce::jmax (1, numSamples - 1) / 12.0);
    return curve;
}

// Root mean square of one channel's stretch, summed in double. An empty stretch reads as silence;
// a long sine of amplitude 0.5 reads about -9.03 dB.
float rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples)
{
    const auto length = lengthOrRest (buffer, start, numSamples);
    if (length <= 0)
        return -200.0f;
    double sum = 0.0;
    const auto* data = buffer.getReadPointer (channel, start);
    for (int i = 0; i < length; ++i)
        sum += (double) data[i] * data[i];
    return toDb (std::sqrt (sum / length));
}

float peakDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples)
{
    const auto length = lengthOrRest (buffer, start, numSamples);
    return toDb (buffer.getMagnitude (channel, start, length));
}

// Passing one result in as the next call's hash covers several buffers with one number. Channel
// count and length do not enter the hash, so two mono samples and one stereo sample of the same
// values agree.
std::uint64_t bitHash (const juce::AudioBuffer<float>& buffer, std::uint64_t hash)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (channel, i);
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            for (int b = 0; b < 4; ++b)
            {
                // Shifting takes the lowest byte first whatever the machine's byte order, so
                // recorded hashes carry over.
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

bool recordedMathsApply()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports ("fma") != 0;
#else
    return false;
#endif
}

// Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ, while NaNs with equal
// bits match.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * (size_t) a.getNumSamples())
            != 0)
            return false;
    return true;
}

// Compares a[i] with b[i + offsetInB] where both exist: offset 3 pairs a[0] with b[3], offset -3
// pairs a[3] with b[0]. No overlap gives 0.
float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel,
                        int offsetInB)
{
    float largest = 0.0f;
    for (int i = 0; i < a.getNumSamples() && i + offsetInB < b.getNumSamples(); ++i)
    {
        if (i + offsetInB < 0)
            continue;
        largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i + offsetInB)));
    }
    return largest;
}

// The length stays the same, so the tail drops off: 1, 2, 3, 4 delayed by 2 becomes 0, 0, 1, 2.
// The delay must not be negative.
juce::AudioBuffer<float> delayed (const juce::AudioBuffer<float>& buffer, int delaySamples)
{
    juce::AudioBuffer<float> result (buffer.getNumChannels(), buffer.getNumSamples());
    result.clear();
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = delaySamples; i < buffer.getNumSamples(); ++i)
            result.setSample (channel, i, buffer.getSample (channel, i - delaySamples));
    return result;
}

// b needs at least a's channels and samples, since a sets the size of the result.
juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> result (a);
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        result.addFrom (channel, 0, b, channel, 0, a.getNumSamples(), -1.0f);
    return result;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

std::optional<int> firstSampleAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold)
{
    // A sample equal to the threshold does not count.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > threshold)
            return i;
    return std::nullopt;
}

// Compares the signal with itself at growing lags and takes the first lag where the mismatch dips,
// then refines it between samples.
std::optional<double> estimatePitchHz (const float* samples, int numSamples, double sampleRate, double minHz,
                                       double maxHz)
{
    const auto maxLag = (int) std::ceil (sampleRate / minHz);
    const auto minLag = juce::jmax (2, (int) std::floor (sampleRate / maxHz));
    // The extra sample leaves room for lag maxLag + 1, which the refinement reads. At 48 kHz with
    // the default range the lags are 40 to 800, so at least 1601 samples are needed.
    const auto window = numSamples - maxLag - 1;
    if (window < maxLag || minLag >= maxLag)
        return std::nullopt;

    std::vector<double> difference ((size_t) maxLag + 2, 0.0);
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i < window; ++i)
        {
            const double d = (double) samples[i] - samples[i + lag];
            sum += d * d;
        }
        difference[(size_t) lag] = sum;
    }

    // Cumulative mean normalised difference; the first dip under the threshold wins.
    std::vector<double> normalised ((size_t) maxLag + 2, 1.0);
    double running = 0.0;
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        running += difference[(size_t) lag];
        // Divides the mismatch by its mean over lags 1 to here, which makes the threshold
        // independent of level. Silence gives 1.0 and so counts as having no pitch.
        normalised[(size_t) lag] = running > 0.0 ? difference[(size_t) lag] * lag / running : 1.0;
    }

    constexpr double threshold = 0.15;
    int best = -1;
    // Taking the first dip rather than the deepest avoids multiples of the period, which match
    // just as well but read an octave or more too low.
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        if (normalised[(size_t) lag] < threshold)
        {
            // The threshold is crossed on the way down, so walk on to the bottom of the dip.
            while (lag + 1 <= maxLag && normalised[(size_t) lag + 1] < normalised[(size_t) lag])
                ++lag;
            best = lag;
            break;
        }
    }
    if (best < 0)
        return std::nullopt;

    // Fits a parabola through the lowest point and its neighbours. With 0.10, 0.02 and 0.06 around
    // lag 109 the shift is about 0.17, giving 439.7 Hz at 48 kHz instead of 440.4. minLag is at
    // least 2 and the tables reach maxLag + 1, so both neighbours exist.
    const auto a = normalised[(size_t) best - 1], b = normalised[(size_t) best], c = normalised[(size_t) best + 1];
    const auto denominator = a - 2.0 * b + c;
    const auto shift = std::abs (denominator) > 1.0e-12 ? 0.5 * (a - c) / denominator : 0.0;
    return sampleRate / (best + juce::jlimit (-0.5, 0.5, shift));
}

double centsBetween (double frequencyHz, double referenceHz)
{
    // Positive when frequencyHz is the higher one: 880 against 440 gives 1200.
    return 1200.0 * std::log2 (frequencyHz / referenceHz);
}

double midiToHz (double midiNote, double referenceHz)
{
    // Note 69 is the reference itself; note 60 gives about 261.63 Hz at 440. hzToMidi is the
    // inverse and returns fractions for pitches between notes.
    return referenceHz * std::pow (2.0, (midiNote - 69.0) / 12.0);
}

double hzToMidi (double frequencyHz, double referenceHz)
{
    return 69.0 + 12.0 * std::log2 (frequencyHz / referenceHz);
}
} // namespace TestSignals
