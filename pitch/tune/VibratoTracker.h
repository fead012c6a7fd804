#pragma once

#include <optional>
#include <vector>

namespace ZELaudio
{
// Splits a pitch curve (MIDI units, one value per sample) into a slow centre and the
// vibrato around it: two moving averages (0.16 s, then 0.22 s) give the centre, a delay
// lines the pitch up with it, and a counter of regular half cycles (0.05 to 0.22 s,
// 0.1 to 3 semitones deep) opens a gate that lets the deviation through as vibrato.
// Threading: built on the message thread, then used by one tuner on the audio thread.
// The rings are sized in the constructor; process never allocates.
class VibratoTracker
{
public:
    struct Split
    {
        float centre;  // MIDI
        float vibrato; // semitones around the centre
    };

    explicit VibratoTracker (float sampleRate);

    // One sample of pitch, or nothing while unvoiced. True with split written while a
    // split is made (voiced samples); split is left alone otherwise.
    bool process (const std::optional<float>& pitch, Split& split);

    // Starts the analysis again with the next voiced sample.
    void restart();

    // Takes over other's analysis; other was built for the same sample rate, so the rings
    // have the same sizes and are copied into place. Audio thread; no allocation.
    void copyStateFrom (const VibratoTracker& other);

private:
    struct Ring
    {
        std::vector<float> values;
        int length = 1; // values.size()
        int index = 0; // the oldest slot once full; 0 while filling
        double sum = 0.0;
        double inverseSize = 1.0;

        void resize (int size);
        // Moving average while filling: value goes to slot pushed (the pushes since the
        // clear), and count is pushed + 1.
        float pushFilling (float value, int pushed, double count);
        // Moving average over the full ring.
        float pushFull (float value);
        // Empties the ring (it reads as zeros until refilled).
        void clear();
        // Another ring of the same length, copied into this one's storage.
        void copyFrom (const Ring& other);
    };

    // x into the full delay; the value it held.
    float pushDelayFull (float x);
    void setDepth (float newDepth);
    void setLastSign (int sign);
    void clearOscillation();
    void countOscillation (float deviation);
    void updateDetection();

    Ring windowA, windowB;
    std::vector<float> delayC;
    int delayLength = 1; // delayC.size()
    int delayIndex = 0;      // the oldest slot once full; 0 while filling
    // Voiced samples since priming, up to longestLength: the rings and the delay fill
    // together, each for its own length.
    int pushed = 0;
    int longestLength = 1;
    float primedPitch = 0.0f;

    bool primed = false;
    int unvoicedCount = 0;
    const int gapLimit, minimumHalfPeriod, maximumHalfPeriod, jumpLimit;
    int jumpCount = 0;

    float fastPitch = 0.0f;
    const float fastCoefficient, gateAttack, gateRelease;

    int lastSign = 0;
    // Set with the last sign: a deviation above flipAbove or below flipBelow has another sign.
    float flipAbove = 0.06f, flipBelow = -0.06f;
    int samplesSinceSign = 0;
    int oscillationCount = 0;
    float peakDeviation = 0.0f;
    float depth = 0.0f;
    // From the depth, set with it: a held step beyond jumpThreshold from the centre is a new
    // note; the vibrato is kept within vibratoLimit.
    float jumpThreshold = 0.9f, vibratoLimit = 0.0f;
    float gate = 0.0f;
    bool vibratoDetected = false;
};
} // namespace ZELaudio
