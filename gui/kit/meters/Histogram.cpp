/*
 * Keeps three signals in ring buffers, one element per pixel column, and draws them from the
 * oldest value on the left to the newest on the right. pushValues advances the rings together,
 * resized matches their length to the width, and paint turns each into a path with buildPath
 * before adding the grid, threshold line and transfer curve. Levels and curve share one dB scale,
 * so the threshold line lies at the height of the curve's bend. setDarkMode only stores colours
 * and needs a repaint after it.
 */
#include "gui/kit/meters/Histogram.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

#include <cmath>

namespace Gui::Meters
{
void Histogram::Ring::push (float value)
{
    // After a push the index rests on the oldest value, which buildPath takes as its first column.
    // With three elements, a push at index 2 wraps to 0.
    auto index = writeIndex.load();
    values[index] = value;
    writeIndex = index + 1 < values.size() ? index + 1 : 0;
}

void Histogram::Ring::resize (size_t size)
{
    // A zero width keeps one element, so the write index always has a place.
    values.resize (juce::jmax ((size_t) 1, size), fill);
    writeIndex = 0;
}

Histogram::Histogram()
    : labelFont (getInterSemiBoldFont().withHeight (7.0f)),
      lightBackground (KitAssets::vector (KitAssets::Vector::histogramBackgroundLight)),
      darkBackground (KitAssets::vector (KitAssets::Vector::histogramBackgroundDark))
{
    setDarkMode (false);
    darkMode = true;
}

void Histogram::setDarkMode (bool dark)
{
    darkMode = dark;
    gridLine = juce::Colour (dark ? 0xB2929AA5 : 0xB2FFFFFF);
    gridLabel = juce::Colour (dark ? 0xB2929AA5 : 0x80555D6A);
    thresholdLine = juce::Colour (dark ? 0xFFF35B04 : 0xFF4C596A);
    curve = juce::Colour (dark ? 0xFF929AA5 : 0xFF4C596A);
    inputFill = juce::Colour (dark ? 0x1AFFFFFF : 0xB2FFFFFF);
    outputFill = juce::Colour (dark ? 0x33BFC8D4 : 0xFFBFC8D4);
}

void Histogram::pushValues (float inputDb, float gainReductionDb, float outputDb)
{
    // Changed values restart the count at 0, so at width 3 their first three pushes (counts 0, 1
    // and 2) repaint and the fourth doesn't, since they fill the rings by then.
    const auto same = inputDb == lastPushed[0] && gainReductionDb == lastPushed[1] && outputDb == lastPushed[2];
    unchangedPushes = same ? unchangedPushes + 1 : 0;
    lastPushed = { inputDb, gainReductionDb, outputDb };
    input.push (inputDb);
    gainReduction.push (gainReductionDb);
    output.push (outputDb);
    // Once every column holds the same values, scrolling changes nothing on screen.
    if (unchangedPushes < input.values.size())
        repaint();
}

void Histogram::resized()
{
    const auto width = (size_t) juce::jmax (0, getWidth());
    for (auto* ring : { &input, &gainReduction, &output })
        ring->resize (width);
    // A resized ring can mix older values with fill, so pushes must repaint until every column has
    // been rewritten.
    unchangedPushes = 0;
}

float Histogram::levelY (float db) const
{
    const auto h = static_cast<float> (getHeight());
    return h - (db + 60.0f) * h / 60.0f;
}

float Histogram::gainReductionY (float db) const
{
    // 0 dB lands at y = 1.2 instead of 0, which keeps the 1 pixel stroke inside the top edge; -60
    // dB is the bottom edge, as in levelY.
    const auto h = static_cast<float> (getHeight());
    return h + (db + 60.0f) * (1.2f - h) / 60.0f;
}

bool Histogram::buildPath (const Ring& ring, bool isGainReduction, juce::Path& stroke, juce::Path& filled) const
{
    const auto w = getWidth();
    const auto h = static_cast<float> (getHeight());
    const auto size = ring.values.size();
    auto index = ring.writeIndex.load();
    const auto y = [&] (float v) { return isGainReduction ? gainReductionY (v) : levelY (v); };

    stroke.clear();
    stroke.startNewSubPath (0.0f, y (ring.values[index]));
    for (int x = 1; x < w; ++x)
    {
        index = index + 1 < size ? index + 1 : 0;
        stroke.lineTo (static_cast<float> (x), y (ring.values[index]));
    }
    // For a flat history filled keeps whatever it held before, so callers may use it only on true;
    // stroke is complete either way.
    if (! (stroke.getBounds().getHeight() > 0.0f))
        return false;
    filled = stroke;
    filled.lineTo (static_cast<float> (w), h);
    filled.lineTo (0.0f, h);
    filled.closeSubPath();
    return true;
}

juce::Path Histogram::transferCurve (float w, float h, float thresholdDb, float kneeDb, float ratioValue)
{
    // Ratio and knee below 1 would divide by zero or fold the curve back.
    const auto r = juce::jmax (1.0f, ratioValue);
    const auto kneeWidth = juce::jmax (1.0f, kneeDb);
    const auto levelToY = [h] (float db) { return h - (db + 60.0f) * h / 60.0f; };
    const auto x0 = 0.1f * w;
    const auto x1 = 2.0f * w / 3.0f;
    // Input runs from x0 at -60 dB to x1 at 0 dB, which puts t on the 1:1 line. Beyond it the
    // remaining rise is divided by the ratio: at height 120, threshold -30 and ratio 4, t.y is 60
    // and e.y is 60 - 15 = 45.
    const juce::Point<float> t { x0 + (x1 - x0) * (thresholdDb + 60.0f) / 60.0f, levelToY (thresholdDb) };
    const juce::Point<float> e { x1, t.y - t.y / r };
    // k is 0 at a knee of 1, giving a hard corner at t, and 1 at a knee of 60. For thresholds from
    // -60 to 0 and knees up to 60, a and b stay within 0 to 89.5, so pointA and pointB stay on
    // their segments.
    const auto k = (kneeWidth - 1.0f) / 59.0f;
    const auto a = thresholdDb - kneeWidth / 2.0f + 90.0f;
    const auto b = thresholdDb + kneeWidth / 2.0f + 59.5f;
    const juce::Point<float> start { x0, h };
    const auto pointA = start + (t - start) * (a / 89.5f);
    const auto pointB = t + (e - t) * (b / 89.5f);

    juce::Path path;
    path.startNewSubPath (start);
    path.lineTo (t + (pointA - t) * k);
    path.cubicTo (t, t, t + (pointB - t) * k);
    path.lineTo (e);
    return path;
}

void Histogram::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
    g.reduceClipRegion (clip);
    if (auto* background = darkMode ? darkBackground.get() : lightBackground.get())
        background->drawWithin (g, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::centred, 1.0f);

    juce::Path filled;
    if (buildPath (input, false, levelPath, filled))
    {
        g.setColour (inputFill);
        g.fillPath (filled);
    }
    if (buildPath (output, false, levelPath, filled))
    {
        g.setColour (outputFill);
        g.fillPath (filled);
    }
    // levelPath still holds the output's outline from the last buildPath call, so this stroke must
    // come before anything rebuilds that path.
    const auto darker = [] (juce::uint8 c) { return static_cast<juce::uint8> (c * 0.8333333f); };
    g.setColour (juce::Colour (darker (outputFill.getRed()), darker (outputFill.getGreen()),
                               darker (outputFill.getBlue()), outputFill.getAlpha()));
    g.strokePath (levelPath, juce::PathStrokeType (0.5f));

    if (buildPath (gainReduction, true, gainReductionPath, filled))
    {
        g.setColour (gainReductionColour);
        g.strokePath (gainReductionPath, juce::PathStrokeType (1.0f));
    }
    else
    {
        g.setColour (gainReductionColour.withAlpha ((juce::uint8) 0x80));
        g.drawLine (2.0f, 0.0f, w - 2.0f, 0.0f, 2.0f);
    }

    g.setFont (labelFont);
    for (const auto d : { -12, -24, -36, -48 })
    {
        const auto y = levelY ((float) d);
        g.setColour (gridLine);
        g.drawLine (30.0f, y, w, y, 1.0f);
        g.setColour (gridLabel);
        g.drawText (juce::String (d) + "dB", juce::Rectangle<int> (0, (int) y, 30, 1), juce::Justification::centredTop,
                    true);
    }

    const auto ty = levelY (threshold);
    const float dashes[] = { 4.0f, 2.0f };
    g.setColour (thresholdLine);
    g.drawDashedLine ({ 2.0f, ty, w, ty }, dashes, 2, 0.75f);

    g.setColour (darkMode ? juce::Colours::black.withAlpha ((juce::uint8) 0x0D)
                          : juce::Colour (0xFF808080).withAlpha ((juce::uint8) 0x1A));
    // The shading ends at two thirds of the width, where transferCurve also ends its input axis;
    // the two must change together.
    g.fillRect (0.0f, 0.0f, 2.0f * w / 3.0f, h);
    g.setColour (curve.withAlpha ((juce::uint8) (darkMode ? 0x4C : 0x80)));
    g.drawLine (2.0f * w / 3.0f, 0.0f, 2.0f * w / 3.0f, h, 1.0f);

    curvePath = transferCurve (w, h, threshold, knee, ratio);
    g.setColour (curve);
    g.strokePath (curvePath, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace Gui::Meters
