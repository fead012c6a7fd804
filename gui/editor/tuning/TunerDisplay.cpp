/*
 * Polls the tuner on a timer and paints a needle-like glow on an arc with the note's name below.
 * Each tick loads the published values, passes them to advance, which updates the held note, the
 * miss count and the smoothed deviation, and asks for a repaint. Painting reads that state and
 * changes none of it.
 */
#include "gui/editor/tuning/TunerDisplay.h"

#include <cmath>

juce::Colour tunerDisplayScaleColour { 0xFFB0BBCA };

namespace
{
// At 33 ms a tick this is roughly half a second.
constexpr int missLimit = 16;
// About 0.125: each tick closes an eighth of the remaining gap, a time constant of 7.5 ticks or
// some 250 ms.
const float smoothingCoefficient = 1.0f - std::exp (-0.13333334f);
const juce::Colour accent { 0xFF3AA3FF };
const juce::Colour disabledText { 0xFFBBC5D4 };
constexpr float halfSweep = 1.1f;

// Blends channel by channel, alpha included. q must lie in 0 to 1, or a channel could leave the
// range of a byte.
juce::Colour mix (juce::Colour from, juce::Colour to, float q)
{
    const auto channel = [q] (juce::uint8 a, juce::uint8 b) {
        return static_cast<juce::uint8> (static_cast<float> (a)
                                         + (static_cast<float> (b) - static_cast<float> (a)) * q);
    };
    return juce::Colour (channel (from.getRed(), to.getRed()), channel (from.getGreen(), to.getGreen()),
                         channel (from.getBlue(), to.getBlue()), channel (from.getAlpha(), to.getAlpha()));
}

// Cuts the distance to white by a third: 176 becomes 255 - 79 * 2 / 3, which is 202.
juce::Colour brightenedScale (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v)
    { return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (v)) * 2.0f / 3.0f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

TunerDisplay::TunerDisplay (ZELBasePluginAudioProcessor& owner)
    : processor (owner)
{
    startTimer (33);
}

TunerDisplay::~TunerDisplay()
{
    stopTimer();
}

void TunerDisplay::timerCallback()
{
    tick();
}

void TunerDisplay::tick()
{
    // Note and pitch are two separate loads and may not belong together; advance limits the effect
    // to half a semitone.
    advance (processor.tuner.publishedNote.load(), processor.tuner.publishedPitch.load());
    repaint();
}

// A tick without a note keeps the last name and lets the deviation drift back to zero. missCount
// starts above the limit, so the display is inactive until a first note arrives.
void TunerDisplay::advance (int publishedNote, float publishedPitch)
{
    auto target = 0.0f;
    if (publishedNote < 0)
    {
        missCount = juce::jmin (missCount + 1, missLimit);
    }
    else
    {
        lastNote = publishedNote;
        missCount = 0;
        // A NaN let into the smoothed value would never leave it, so a non-finite pitch counts as
        // no deviation. Pitch 60.3 on note 60 gives 0.3.
        if (std::isfinite (publishedPitch))
            target = juce::jlimit (-0.5f, 0.5f, publishedPitch - static_cast<float> (publishedNote));
    }
    active = missCount < missLimit;
    smoothedDeviation += (target - smoothedDeviation) * smoothingCoefficient;
}

void TunerDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    drawMeter (g, bounds, active);
    drawNoteName (g, bounds, active);
}

void TunerDisplay::drawMeter (juce::Graphics& g, juce::Rectangle<float> bounds, bool isActive)
{
    const auto w = bounds.getWidth();
    // Chosen so that the arc ends 45 per cent of the width from the middle: a width of 300 gives a
    // radius of about 151.
    const auto r = 0.45f * w / std::sin (halfSweep);
    const auto cx = bounds.getX() + w / 2.0f;
    const auto cy = bounds.getY() + 14.0f + r;
    const auto v = juce::jlimit (-1.0f, 1.0f, 2.0f * smoothedDeviation);
    // In semitones, so in tune means within 10 cents.
    const auto inTune = isActive && std::abs (smoothedDeviation) <= 0.1f;
    const auto scale = tunerDisplayScaleColour;

    for (int i = 0; i <= 40; ++i)
    {
        const auto t = static_cast<float> (i - 20) / 20.0f;
        const auto theta = halfSweep * t;
        // Neighbouring ticks are 1/20 apart, so this measures the distance in ticks and fades over
        // 2.5 of them. A deviation of 0.1 gives v = 0.2: tick 24 is fully lit, 23 and 25 get 0.6,
        // 22 and 26 get 0.2.
        const auto q = isActive ? juce::jlimit (0.0f, 1.0f, 1.0f - 20.0f * std::abs (t - v) / 2.5f) : 0.0f;
        auto colour = mix (scale, inTune ? accent : juce::Colours::white, q);
        auto halfLength = 6.0f;
        auto thickness = 3.0f;
        if (i == 20)
        {
            halfLength = 10.0f;
            thickness = 4.0f;
            // The centre mark stands out from the scale only while the glow is away from it.
            if (q == 0.0f)
                colour = brightenedScale (scale);
        }
        const auto sx = std::sin (theta);
        const auto sy = std::cos (theta);
        g.setColour (colour);
        g.drawLine (cx + sx * (r - halfLength), cy - sy * (r - halfLength), cx + sx * (r + halfLength),
                    cy - sy * (r + halfLength), thickness);
    }

    g.setColour (scale);
    g.setFont (juce::Font (12.0f));
    const auto labelRadius = r - 22.0f;
    for (const auto side : { -1.0f, 1.0f })
    {
        const auto left = cx + side * labelRadius * std::sin (halfSweep) - 20.0f;
        const auto top = cy - labelRadius * std::cos (halfSweep) - 8.0f;
        g.drawText (side < 0.0f ? "-50" : "+50", juce::Rectangle<float> (left, top, 40.0f, 16.0f),
                    juce::Justification::centred, true);
    }
}

void TunerDisplay::drawNoteName (juce::Graphics& g, juce::Rectangle<float> bounds, bool isActive)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const auto enabled = isEnabled();
    // No note has come since construction, so there is no name to keep.
    if (lastNote < 0)
    {
        g.setColour (enabled ? juce::Colour (0x593AA3FF) : disabledText);
        g.setFont (juce::Font (30.0f, juce::Font::bold));
        g.drawText ("--",
                    juce::Rectangle<float> (bounds.getX(), bounds.getY() + 0.3f * bounds.getHeight(), bounds.getWidth(),
                                            juce::jmax (0.0f, 0.7f * bounds.getHeight())),
                    juce::Justification::centred, true);
        return;
    }

    g.setColour (enabled ? accent.withAlpha (isActive ? 1.0f : 0.4f) : disabledText);
    g.setFont (juce::Font (40.0f, juce::Font::bold));
    const auto box =
        juce::Rectangle<float> (120.0f, 52.0f)
            .withCentre ({ bounds.getX() + bounds.getWidth() / 2.0f, bounds.getY() + 0.57f * bounds.getHeight() });
    g.drawText (names[((lastNote % 12) + 12) % 12], box, juce::Justification::centred, true);
}
