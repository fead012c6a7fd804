/*
 * Checks the vibrato tracker against a slow, explicit model that runs the same arithmetic. Both
 * receive the same pitch curve sample by sample and must agree on whether a split was made and on
 * every bit of its two parts. The model smooths the pitch through two averaging rings, counts
 * swings of the delayed pitch about that centre, and opens a gate once enough of them look like
 * vibrato. Its order of float operations is part of the expected result, so even a
 * harmless-looking rearrangement can break the match.
 */
#include "pitch/tune/VibratoTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The tracker in its plain form: every ring slot read through its fill state, every index
// stepped while filling, and vibrato detected updated from the count on every voiced sample.
class PlainTracker
{
public:
    // Times become sample counts and one-pole coefficients here. At 48 kHz the gap limit is 2880
    // samples, a half swing may last 2400 to 10560, and a jump must hold for more than 1440.
    explicit PlainTracker (float fs)
        : gapLimit (samples (fs, 0.06f)), minimumHalfPeriod (samples (fs, 0.05f)),
          maximumHalfPeriod (samples (fs, 0.22f)), jumpLimit (samples (fs, 0.03f)), fastCoefficient (pole (fs, 0.015f)),
          gateAttack (pole (fs, 0.025f)), gateRelease (pole (fs, 0.08f))
    {
        a.resize (samples (fs, 0.16f));
        b.resize (samples (fs, 0.22f));
        // Two averages in a row lag by about half their summed lengths. At 48 kHz that is (7680 +
        // 10560) / 2 = 9120 samples, so the delayed pitch lines up in time with the centre it is
        // compared with.
        delay.assign ((size_t) std::max (1, ((int) a.values.size() + (int) b.values.size()) / 2), 0.0f);
    }

    // The rings and the delay keep their old contents here; clearing primed makes the next voiced
    // sample start them afresh.
    void restart()
    {
        primed = false;
        unvoiced = 0;
        clearOscillation();
        detected = false;
    }

    bool process (const std::optional<float>& pitch, float& centreOut, float& vibratoOut)
    {
        if (! pitch)
        {
            // Up to the limit a gap freezes the state, so vibrato carries on after a short
            // consonant. One sample more and everything is forgotten. Neither output is written in
            // either case.
            if (++unvoiced > gapLimit)
                restart();
            return false;
        }
        const auto x = *pitch;
        unvoiced = 0;
        // The first voiced sample after a restart or a jump seeds every filter with its own pitch,
        // so the centre starts on the note and does not glide up from zero.
        if (! primed)
        {
            a.clear();
            b.clear();
            primedPitch = x;
            delayFill = 0;
            delayIndex = 0;
            fast = x;
            jumps = 0;
            clearOscillation();
            detected = false;
            primed = true;
        }
        const auto centre = b.push (a.push (x));
        // Until the delay line is full, the pitch it was primed with stands in for the missing
        // past. Once full, the slot is read before it is overwritten, which gives the pitch from
        // exactly one line length ago.
        const auto filling = delayFill < (int) delay.size();
        const auto delayed = filling ? primedPitch : delay[(size_t) delayIndex];
        if (filling)
            ++delayFill;
        delay[(size_t) delayIndex] = x;
        delayIndex = (delayIndex + 1) % (int) delay.size();

        countOscillation (delayed - centre);

        fast += (x - fast) * fastCoefficient;
        // The threshold grows with the vibrato so that wide swings don't pass for new notes: depth
        // 0.5 gives 0.9, depth 1.0 gives 1.6. Only an unbroken run longer than jumpLimit counts.
        // The pitch then passes through as its own centre, and the next voiced sample primes
        // again.
        if (std::abs (fast - centre) > std::max (depth * 1.6f, 0.9f))
        {
            if (++jumps > jumpLimit)
            {
                primed = false;
                centreOut = x;
                vibratoOut = 0.0f;
                return true;
            }
        }
        else
        {
            jumps = 0;
        }
        const auto deviation = x - centre;
        // More than 3 semitones from the centre is no vibrato. Zeroing the count as well keeps
        // detected off until three new swings are accepted, and the gate closes at its faster
        // opening rate.
        const auto farOff = std::abs (deviation) > 3.0f;
        if (farOff)
        {
            count = 0;
            detected = false;
        }
        if (detected)
            gate += (1.0f - gate) * gateAttack;
        else
            gate += (0.0f - gate) * (farOff ? gateAttack : gateRelease);
        // The limit follows the measured depth: 0.5 allows 0.75 either way, and a depth of zero
        // forces the vibrato to zero whatever the gate. The centre takes what is left of the
        // pitch.
        const auto limit = depth * 1.5f;
        vibratoOut = std::clamp (gate * deviation, -limit, limit);
        centreOut = x - vibratoOut;
        return true;
    }

private:
    // A moving average kept as a running sum. While it fills it divides by the values held so far,
    // so 60 then 62 gives 60 then 61. Old values may survive clear() because a filling ring counts
    // the leaving value as zero.
    struct Ring
    {
        std::vector<float> values;
        int index = 0, fill = 0;
        double sum = 0.0;

        void resize (int size) { values.assign ((size_t) size, 0.0f); }
        void clear()
        {
            index = 0;
            fill = 0;
            sum = 0.0;
        }
        float push (float value)
        {
            const auto size = (int) values.size();
            const auto filling = fill < size;
            const auto leaving = filling ? 0.0f : values[(size_t) index];
            values[(size_t) index] = value;
            index = (index + 1) % size;
            sum += (double) value - leaving;
            if (filling)
                return (float) (sum / ++fill);
            // Multiplying by the reciprocal can round differently from dividing by size, and the
            // test compares bits.
            return (float) (sum * (1.0 / size));
        }
    };

    // At least one sample, so no ring is empty and no index is taken modulo zero.
    static int samples (float fs, float seconds) { return std::max (1, (int) std::lround (fs * seconds)); }
    static float pole (float fs, float seconds) { return 1.0f - std::exp (-1.0f / (fs * seconds)); }

    void clearOscillation()
    {
        lastSign = 0;
        sinceSign = 0;
        count = 0;
        peak = 0.0f;
        depth = 0.0f;
        gate = 0.0f;
    }

    // Measures the time and peak between sign changes of the deviation. Values within 0.06 of zero
    // have no sign, so noise around the centre doesn't end a swing.
    void countOscillation (float d)
    {
        sinceSign = sinceSign == 0x7fffffff ? sinceSign : sinceSign + 1;
        peak = std::max (peak, std::abs (d));
        const auto sign = d > 0.06f ? 1 : (d < -0.06f ? -1 : 0);
        if (sign != 0 && sign != lastSign)
        {
            if (lastSign != 0)
            {
                // A change that comes too soon is ignored with lastSign, sinceSign and peak left
                // running, so a flicker doesn't cut the current swing in two.
                if (sinceSign < minimumHalfPeriod)
                    return;
                if (sinceSign <= maximumHalfPeriod && peak >= 0.1f && peak <= 3.0f)
                {
                    count = std::min (count + 1, 6);
                    // The first accepted peak sets the depth; each later one moves it halfway, so
                    // 0.4 followed by 0.6 gives 0.5.
                    depth = depth == 0.0f ? peak : depth + (peak - depth) * 0.5f;
                }
                else
                {
                    count = std::max (count - 1, 0);
                }
            }
            lastSign = sign;
            sinceSign = 0;
            // Without a new swing the count drops by one at each further maximum half period: at
            // 48 kHz after 10561 samples, then 21121. A full count of 6 takes about 1.3 seconds to
            // run out.
            peak = 0.0f;
        }
        else if (sinceSign > maximumHalfPeriod && (sinceSign - maximumHalfPeriod) % maximumHalfPeriod == 1)
        {
            count = std::max (count - 1, 0);
        }
        // Detection starts at 3 and ends only at 0; counts of 1 and 2 keep the previous answer, so
        // one odd swing doesn't toggle it.
        if (count >= 3)
            detected = true;
        else if (count == 0)
            detected = false;
    }

    Ring a, b;
    std::vector<float> delay;
    int delayIndex = 0, delayFill = 0;
    float primedPitch = 0.0f;
    bool primed = false;
    int unvoiced = 0;
    const int gapLimit, minimumHalfPeriod, maximumHalfPeriod, jumpLimit;
    int jumps = 0;
    float fast = 0.0f;
    const float fastCoefficient, gateAttack, gateRelease;
    int lastSign = 0, sinceSign = 0, count = 0;
    float peak = 0.0f, depth = 0.0f, gate = 0.0f;
    bool detected = false;
};

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match the same NaN.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

// The tracker gives the plain form's bits on every sample: vibrato that is found, lost and
// found again, held jumps, far-off spikes, gaps shorter and longer than the gap limit,
// restarts mid-fill and mid-window, and a copy taken while the rings refill.
TEST (VibratoTracker, SplitsAsThePlainFormBitForBit)
{
    constexpr double twoPi = 6.283185307179586;
    struct Case
    {
        const char* name;
        float sampleRate;
        int length;
        std::function<std::optional<float> (int, float)> pitchAt; // sample, rate
    };
    const auto vibrato = [twoPi] (int i, float fs, double depthSemitones)
    { return (float) (60.0 + depthSemitones * std::sin (twoPi * 5.5 * i / fs)); };
    const Case cases[] = {
        { "steady vibrato, then none, then again", 48000.0f, 120000,
          [vibrato] (int i, float fs) -> std::optional<float>
          { return i > 40000 && i < 55000 ? 60.2f : vibrato (i, fs, 0.5); } },
        { "vibrato with gaps of 40 and 120 ms", 44100.0f, 120000,
          [vibrato] (int i, float fs) -> std::optional<float>
          {
              const auto t = i % 40000;
              // The first gap, about 1760 samples, is under the limit of 2646 and is bridged. The
              // second is cut by the end of the 40000-sample cycle but still lasts 4999, so it
              // restarts the tracker.
              if ((t > 20000 && t < 20000 + (int) (0.04f * fs)) || (t > 35000 && t < 35000 + (int) (0.12f * fs)))
                  return std::nullopt;
              return vibrato (i, fs, 0.4);
          } },
        { "held jumps and spikes", 48000.0f, 60000,
          [vibrato] (int i, float fs) -> std::optional<float>
          {
              const auto step = (float) ((i / 7000) % 3) * 2.0f;
              // Thirty samples are far too few for a jump, yet 4.5 semitones passes the far-off
              // limit of 3.
              const auto spike = i % 9000 < 30 ? 4.5f : 0.0f;
              return vibrato (i, fs, 0.3) + step + spike;
          } },
        { "vibrato at 8 kHz, then a held tone while the count runs down", 8000.0f, 40000,
          [vibrato] (int i, float fs) -> std::optional<float>
          { return i < 12000 || i > 34000 ? vibrato (i, fs, 0.5) : 60.2f; } },
        { "small rings at 8 kHz, drift and noise", 8000.0f, 30000,
          [] (int i, float) -> std::optional<float>
          {
              // These gaps last 299 samples, under the limit of 480 at 8 kHz, so the state
              // survives them.
              if (i % 5000 > 4700)
                  return std::nullopt;
              const auto noise = (float) ((i * 7919) % 101 - 50) * 0.004f;
              return 55.0f + 0.0003f * (float) (i % 5000) + noise;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::VibratoTracker tracker (c.sampleRate);
        ZELaudio::VibratoTracker copy (c.sampleRate);
        PlainTracker plain (c.sampleRate);
        auto mismatches = 0, copyMismatches = 0, splits = 0, vibratoSamples = 0;
        // In the case with gaps this is sample 40123, just 123 voiced samples after a restart,
        // with the rings still filling.
        const auto copyAt = c.length / 3 + 123;
        for (int i = 0; i < c.length; ++i)
        {
            if (i == 70000 || i == 100000) // a new target
            {
                tracker.restart();
                copy.restart();
                plain.restart();
            }
            if (i == copyAt)
                copy.copyStateFrom (tracker);
            const auto pitch = c.pitchAt (i, c.sampleRate);
            ZELaudio::VibratoTracker::Split split { -1.0f, -1.0f };
            ZELaudio::VibratoTracker::Split copied { -1.0f, -1.0f };
            float centre = -1.0f, amount = -1.0f;
            const auto made = tracker.process (pitch, split);
            const auto copyMade = copy.process (pitch, copied);
            const auto plainMade = plain.process (pitch, centre, amount);
            if (made != plainMade || (made && (! sameBits (split.centre, centre) || ! sameBits (split.vibrato, amount))))
                ++mismatches;
            if (i >= copyAt
                && (copyMade != made
                    || (made && (! sameBits (copied.centre, split.centre) || ! sameBits (copied.vibrato, split.vibrato)))))
                ++copyMismatches;
            splits += made ? 1 : 0;
            vibratoSamples += made && split.vibrato != 0.0f ? 1 : 0;
        }
        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (copyMismatches, 0);
        EXPECT_GT (splits, 0);
        // The case's name decides whether this check runs, so renaming a case can switch it on or
        // off.
        if (std::string (c.name).find ("vibrato") != std::string::npos)
            EXPECT_GT (vibratoSamples, 5000); // the gate opened: vibrato was detected
    }
}
