/*
 * Draws one carousel picture per EQ style. A style's frequencies, gains and Q values become
 * EQSettings, EqResponse turns those into a path, and draw strokes it over a grid.
 */
#include "modules/eq/EqStylePictures.h"

#include "dsp/eq/EQSettings.h"
#include "dsp/eq/EQStyles.h"
#include "gui/views/eq/EqResponse.h"

namespace
{
// The first byte is opacity: 0x33 makes the grid 20 % opaque and 0x55 makes the zero line of the
// same tone 33 %.
const juce::Colour backgroundTop { 0xFF3B424D }, backgroundBottom { 0xFF1F2329 };
const juce::Colour gridColour { 0x338F9BAC }, zeroLineColour { 0x558F9BAC };
const juce::Colour curveColour { 0xFFF18701 };

// The settings a style gives its bands at 100 %, as the EQ designs them.
EQSettings styleSettings (int style)
{
    // Every stage starts bypassed, so one that is not filled in below adds nothing to the curve.
    EQSettings settings;
    for (auto& stage : settings.stages)
        stage.bypassed = true;

    const auto& frequencies = EQStyles::frequencies (style);
    const auto& shape = EQStyles::shape (style);
    const auto gains = EQStyles::masterGains (style, 100.0f);
    auto& stages = settings.stages;
    stages[lowCutStage] = { frequencies.lowCut, 0.0f, 0.71f, false };
    stages[lowPeakStage] = { frequencies.lowPeak, gains.lowPeak, shape.lowPeakQ, false };
    stages[lowMidStage] = { frequencies.lowMid, gains.lowMid, shape.lowMidQ, false };
    stages[midHighStage] = { frequencies.midHigh, gains.midHigh, shape.midHighQ, false };
    stages[highShelfStage] = { frequencies.highShelf, gains.highShelf, 0.71f, false };
    return settings;
}

juce::Image draw (int style)
{
    juce::Image image (juce::Image::ARGB, EqStylePictures::width, EqStylePictures::height, true);
    juce::Graphics g (image);
    const auto w = static_cast<float> (EqStylePictures::width);
    const auto h = static_cast<float> (EqStylePictures::height);
    g.setGradientFill ({ backgroundTop, w / 2.0f, 0.0f, backgroundBottom, w / 2.0f, h, false });
    g.fillAll();

    // The carousel writes the style's name and its dots over the lower part.
    const juce::Rectangle<int> plot { 28, 12, 145, 62 };
    // Multiplying before dividing keeps the last line on the plot's edge: the columns fall at x =
    // 28, 52, 76, 100, 124, 148 and 173. Dividing first would give steps of 24 and end at 172.
    g.setColour (gridColour);
    for (int i = 0; i <= 6; ++i)
        g.drawVerticalLine (plot.getX() + i * plot.getWidth() / 6, (float) plot.getY(), (float) plot.getBottom());
    for (int i = 0; i <= 4; ++i)
        g.drawHorizontalLine (plot.getY() + i * plot.getHeight() / 4, (float) plot.getX(), (float) plot.getRight());

    // EqResponse keeps a label strip under its baseline: the panel is that much taller.
    constexpr int labelStrip = 19;
    // 62 + 19 = 81. The zero line and the curve must use the same height, or the curve would not
    // sit on its line.
    const auto panelHeight = plot.getHeight() + labelStrip;
    g.setColour (zeroLineColour);
    g.drawHorizontalLine (plot.getY() + juce::roundToInt (EqResponse::yForLevel (0.0, panelHeight)),
                          (float) plot.getX(), (float) plot.getRight());

    juce::Path curve;
    EqResponse::buildPath (styleSettings (style), plot.getWidth(), panelHeight, curve);
    // The path is built from the plot's own origin, so it is moved to the plot's place in the
    // image.
    curve.applyTransform (juce::AffineTransform::translation ((float) plot.getX(), (float) plot.getY()));
    // Two extra rows above and below leave room for half the 2.5 pixel stroke when the curve runs
    // along an edge.
    g.reduceClipRegion (plot.expanded (0, 2));
    g.setColour (curveColour);
    g.strokePath (curve, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}
} // namespace

namespace EqStylePictures
{
std::vector<juce::Image> make()
{
    std::vector<juce::Image> pictures;
    // A picture's index is its style's index.
    for (int style = 0; style < EQStyles::numStyles; ++style)
        pictures.push_back (draw (style));
    return pictures;
}
} // namespace EqStylePictures
