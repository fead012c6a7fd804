#pragma once

#include "gui/kit/meters/CompressorLinearSliderMeterLAF.h"
#include "gui/kit/meters/LinearGainMeter.h"
#include "gui/kit/meters/LinearGainReductionMeter.h"

// A dynamics threshold column: a vertical threshold slider over an input-level bar and a
// gain-reduction bar (full length at -60 dB), a dB scale on both sides, the deepest recent
// reduction in the box at the top and the name at the bottom, or the threshold while the slider
// is held. The juce::Slider base only contains the children; the owner binds thresholdSlider.
// Message thread only.
class CompressorGainandGRMeter : public juce::Slider
{
public:
    explicit CompressorGainandGRMeter (const juce::String& name);
    ~CompressorGainandGRMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Input level in dB and gain reduction in dB (0 or negative); repaints the bars and the column
    // unless they already show these values and have settled on them.
    void setLevels (float inputLevelDb, float gainReductionDb);
    bool showsSettled (float inputLevelDb, float gainReductionDb) const;
    void setDarkMode (bool dark);

    // The value truncated toward zero and "dB" ("-3dB" for -3.7, "0dB" for none).
    static juce::String decibelText (float db);

    // The deepest reduction since it was last cleared, in dB; cleared after this many paints
    // without a deeper one.
    float heldReductionDb() const noexcept { return heldReduction; }
    static constexpr int reductionHoldPaints = 60;

    juce::Slider thresholdSlider;
    Gui::LinearGainMeter levelBar;
    Gui::LinearGainReductionMeter reductionBar;
    bool darkMode = true;
    juce::Colour trackColour { 0xFFBBC5D4 }, scaleColour { 0xFF4C596A }, valueBoxColour { 0xFF4C596A },
        textColour { 0xFF8F9BAC };
    juce::Label nameLabel, valueLabel;
    CompressorLinearSliderMeterLAF look;

    static constexpr juce::uint32 reductionColour = 0xFFF35B04;

private:
    void holdReduction();

    float heldReduction = 0.0f;
    int paintsSinceDeeper = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorGainandGRMeter)
};
