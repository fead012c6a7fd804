#pragma once

#include "gui/kit/meters/LinearGainMeter.h"
#include "gui/kit/meters/LinearSliderMeterLAF.h"

// One master column: left and right level bars under a vertical gain slider, a dB scale, the
// held level at the top and the name (or the gain while dragged) at the bottom. The juce::Slider
// base only contains the children. Message thread only.
class LinearDualMeterWithSlider : public juce::Slider
{
public:
    explicit LinearDualMeterWithSlider (const juce::String& name);
    ~LinearDualMeterWithSlider() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    // Levels in dB for the two bars; repaints them and the column.
    void setLevels (float leftDb, float rightDb);
    void setDarkMode (bool dark);

    // "-inf" at or below -59 dB, else the level truncated toward zero and "dB".
    static juce::String levelText (float db);

    bool darkMode = true;
    juce::Slider gainSlider;
    Gui::LinearGainMeter leftMeter, rightMeter;
    juce::Colour trackColour { 0xFFBBC5D4 }, barColour { 0xFF4C596A }, readoutBoxColour { 0xFFCCD5E0 },
        labelTextColour { 0xFF555D6A };
    juce::Label nameLabel, readoutLabel;
    LinearSliderMeterLAF look;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearDualMeterWithSlider)
};
