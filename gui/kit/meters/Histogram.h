#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Gui::Meters
{
// The scrolling history of a compressor's input level, gain reduction and output level, one
// value per pixel column, over a dB grid with the threshold line and the static transfer
// curve. The owner pushes values and writes threshold, knee and ratio (and repaints after
// changing them); a push repaints unless the history is already flat at the pushed values.
// Message thread only.
class Histogram : public juce::Component
{
public:
    Histogram();

    void pushValues (float inputDb, float gainReductionDb, float outputDb);
    void setDarkMode (bool dark);

    void resized() override;
    void paint (juce::Graphics& g) override;

    // The transfer curve through the threshold point (also used by the tests).
    static juce::Path transferCurve (float width, float height, float thresholdDb, float kneeDb, float ratio);

    float threshold = -60.0f;
    float knee = 1.0f;
    float ratio = 5.0f;

private:
    struct Ring
    {
        std::vector<float> values;
        std::atomic<size_t> writeIndex { 0 };
        float fill;

        explicit Ring (float initial)
            : values (1, initial),
              fill (initial)
        {
        }
        void push (float value);
        void resize (size_t size);
    };

    // Builds the history path of a ring; true when it has a filled form (not flat).
    bool buildPath (const Ring& ring, bool gainReduction, juce::Path& stroke, juce::Path& filled) const;
    float levelY (float db) const;
    float gainReductionY (float db) const;

    bool darkMode = true;
    Ring input { -60.0f }, gainReduction { 0.0f }, output { -60.0f };
    std::array<float, 3> lastPushed { -60.0f, 0.0f, -60.0f };
    size_t unchangedPushes = 1; // the rings start flat at those values
    juce::Path levelPath, gainReductionPath, curvePath;
    juce::Colour gridLine, gridLabel, thresholdLine, curve, gainReductionColour { 0xFFF35B04 }, inputFill, outputFill;
    juce::Font labelFont;
    std::unique_ptr<juce::Drawable> lightBackground, darkBackground;
};
} // namespace Gui::Meters
