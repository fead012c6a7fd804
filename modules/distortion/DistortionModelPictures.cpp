/*
 * Draws one carousel picture per distortion model by plotting its transfer curve. make() walks the
 * model table in order, and draw() paints the ground, the grid and then the curve on top. Nothing
 * is cached, so each call draws new images.
 */
#include "modules/distortion/DistortionModelPictures.h"

#include <cmath>

namespace
{
struct Model
{
    const char* name;
    float (*curve) (float);
};

// Inputs run from -1 to 1, and each curve is scaled to reach 1 at input 1. The soft clipper
// flattens from about x = 0.645, where the cubic reaches 0.72. The tube is asymmetric: its gentler
// negative side ends near -0.82 at x = -1.
const Model models[] = {
    { "TAPE", [] (float x) { return std::tanh (1.6f * x) / std::tanh (1.6f); } },
    { "SOFT CLIPPER", [] (float x) { return juce::jlimit (-0.72f, 0.72f, 1.2f * x - 0.2f * x * x * x) / 0.72f; } },
    { "TUBE", [] (float x) { return x >= 0.0f ? std::tanh (2.2f * x) / std::tanh (2.2f) : std::tanh (1.1f * x) / std::tanh (2.2f); } },
    { "FUZZ", [] (float x) { return std::tanh (7.0f * x) / std::tanh (7.0f); } },
};

const juce::Colour backgroundTop { 0xFF3B424D }, backgroundBottom { 0xFF1F2329 };
const juce::Colour gridColour { 0x338F9BAC };
const juce::Colour curveColour { 0xFF88C565 };

juce::Image draw (const Model& model)
{
    juce::Image image (juce::Image::ARGB, DistortionModelPictures::width, DistortionModelPictures::height, true);
    juce::Graphics g (image);
    const auto w = static_cast<float> (DistortionModelPictures::width);
    const auto h = static_cast<float> (DistortionModelPictures::height);
    g.setGradientFill ({ backgroundTop, w / 2.0f, 0.0f, backgroundBottom, w / 2.0f, h, false });
    g.fillAll();
    // The carousel writes the model's name and its dots over the lower part.
    const juce::Rectangle<float> plot { 66.0f, 10.0f, 69.0f, 66.0f };

    g.setColour (gridColour);
    // Five lines each way cut the plot into quarters; the middle pair, at i = 2, marks zero input
    // and zero output.
    for (int i = 0; i <= 4; ++i)
    {
        const auto t = static_cast<float> (i) / 4.0f;
        g.drawHorizontalLine (juce::roundToInt (plot.getY() + t * plot.getHeight()), plot.getX(), plot.getRight());
        g.drawVerticalLine (juce::roundToInt (plot.getX() + t * plot.getWidth()), plot.getY(), plot.getBottom());
    }

    juce::Path path;
    constexpr int steps = 120;
    for (int i = 0; i <= steps; ++i)
    {
        const auto x = -1.0f + 2.0f * static_cast<float> (i) / steps;
        const auto y = juce::jlimit (-1.0f, 1.0f, model.curve (x));
        // Screen y grows downwards, so the output is subtracted. Input and output 1 land on the
        // plot's top right corner: 100.5 + 34.5 = 135 and 43 - 33 = 10.
        const juce::Point<float> point { plot.getCentreX() + 0.5f * x * plot.getWidth(),
                                         plot.getCentreY() - 0.5f * y * plot.getHeight() };
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    g.setColour (curveColour);
    g.strokePath (path, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}
} // namespace

namespace DistortionModelPictures
{
std::vector<juce::Image> make()
{
    std::vector<juce::Image> pictures;
    for (const auto& model : models)
        pictures.push_back (draw (model));
    return pictures;
}
} // namespace DistortionModelPictures
