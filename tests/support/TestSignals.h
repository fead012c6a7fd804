#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

// Test signals and measurements shared by the tests: synthesis of sines, impulses, noise
// and voice-like tones, and independent measurement of level, delay and pitch.
namespace TestSignals
{
juce::AudioBuffer<float> sine (double frequencyHz, double sampleRate, int numSamples, float amplitude = 0.5f,
                               int numChannels = 2);
juce::AudioBuffer<float> impulse (int numSamples, int position = 0, float amplitude = 1.0f, int numChannels = 2);
juce::AudioBuffer<float> whiteNoise (int numSamples, float amplitude = 0.5f, int numChannels = 2,
                                     juce::int64 seed = 1);

// A sung-vowel-like harmonic tone: harmonics up to 8 kHz shaped by three formants
// (about 700, 1200 and 2600 Hz), normalised to the given peak. The pitch follows a
// per-sample frequency curve, so glides and vibrato are made by the caller's curve.
juce::AudioBuffer<float> voiceLike (const std::vector<double>& frequencyPerSampleHz, double sampleRate,
                                    float peak = 0.5f, int numChannels = 1);
juce::AudioBuffer<float> voiceLikeSteady (double frequencyHz, double sampleRate, int numSamples, float peak = 0.5f,
                                          int numChannels = 1);
// Frequency curve of a glide between two pitches, linear in semitones.
std::vector<double> glideCurve (double startHz, double endHz, int numSamples);

float rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int numSamples = -1);
float peakDb (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int numSamples = -1);
// Same channel count, length and bits in every sample.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
// FNV-1a over the bytes of every sample's bits, channel after channel; chains from hash.
std::uint64_t bitHash (const juce::AudioBuffer<float>& buffer, std::uint64_t hash = 1469598103934665603ull);
// Recorded output bits hang on the C library's maths, whose x86-64 builds pick their FMA forms
// where the processor has FMA; the recordings were made on such a processor.
bool recordedMathsApply();
float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel,
                        int offsetInB = 0);

// A copy of the buffer with every channel shifted later by delaySamples (zeros in front).
juce::AudioBuffer<float> delayed (const juce::AudioBuffer<float>& buffer, int delaySamples);
// a - b, channel by channel.
juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
bool allFinite (const juce::AudioBuffer<float>& buffer);

// Index of the first sample whose magnitude exceeds threshold, if any.
std::optional<int> firstSampleAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold);

// Pitch of a stretch of signal by the test's own estimator (a YIN difference function
// with parabolic refinement); nothing when the stretch is not clearly periodic.
std::optional<double> estimatePitchHz (const float* samples, int numSamples, double sampleRate,
                                       double minHz = 60.0, double maxHz = 1200.0);

double centsBetween (double frequencyHz, double referenceHz);
double midiToHz (double midiNote, double referenceHz = 440.0);
double hzToMidi (double frequencyHz, double referenceHz = 440.0);
} // namespace TestSignals
