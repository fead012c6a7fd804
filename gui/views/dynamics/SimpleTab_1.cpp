/*
 * Shows de-esser and compressor levels with their thresholds, and ties TONE, MIX and the shared
 * bypass switch to parameters. On each tick the timer advances two smoothers, lets follow() take
 * in the new input levels, and hands the results to the meters with the unsmoothed reductions.
 * Bypass forces the smoothers to the floor, so no old level lingers. The threshold sliders live
 * inside the meters, so this view attaches and enables them itself.
 */
#include "gui/views/dynamics/SimpleTab_1.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/SectionSetups.h"
#include "gui/views/ViewKnobs.h"

#include <cmath>

namespace
{
// Used for sliders that sit inside a meter and are not added through addSlider. An unknown id
// gives an empty pointer, and the slider then moves no parameter.
std::unique_ptr<juce::SliderParameterAttachment> attachSlider (DynamicsViewContext& context, juce::Slider& slider,
                                                               const juce::String& id)
{
    if (auto* parameter = context.parameterState().getParameter (id))
        return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, context.undoManager());
    return {};
}

void styleKnob (juce::Slider& knob, juce::LookAndFeel& look)
{
    ViewKnobs::makeRotary (knob, &look);
}

// A new level above the shown one shows at once; a lower one becomes the target of a new full
// ramp from where the value is (so a level that keeps changing closes a fixed share per tick).
void follow (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& smoother, float levelDb)
{
    // At 48 kHz the ramp has 24000 steps, of which a tick takes 1024. From -20 dB towards a steady
    // -60 dB the first step is about 1.7 dB, and an unchanged target keeps the same slope.
    if (levelDb > smoother.getCurrentValue())
        smoother.setCurrentAndTargetValue (levelDb);
    else
        smoother.setTargetValue (levelDb);
}
} // namespace

SimpleTab_1::SimpleTab_1 (Context& viewContext)
    : SectionView (viewContext, SectionSetups::dynamics (viewContext)),
      dynamicsContext (viewContext)
{
    const auto& ids = viewContext.ids();

    // Timer callbacks come through the message loop, so the first tick cannot run before this
    // constructor has returned.
    startTimer (timerIntervalMs);

    styleKnob (toneKnob, toneLook);
    styleKnob (mixKnob, mixLook);
    for (auto* meter : { &deEsserMeter, &compressorMeter })
    {
        addAndMakeVisible (meter);
        meter->thresholdSlider.setEnabled (! isBypassed());
    }

    // No ramp before the host has given a rate: the meters then follow the levels at once.
    const auto rate = viewContext.sampleRate();
    const auto steps = rate > 0.0 ? static_cast<int> (std::floor (fallSeconds * rate)) : 0;
    for (auto* smoother : { &compressorLevel, &deEsserLevel })
    {
        // The step count must be set before the first target, as it decides whether a fall glides.
        // Both meters then start empty, at the floor.
        smoother->reset (steps);
        smoother->setCurrentAndTargetValue (viewContext.meterFloorDb());
    }

    deEsserThresholdAttachment =
        attachSlider (viewContext, deEsserMeter.thresholdSlider, ids.deEsser[DeEsserParameter::threshold]);
    compressorThresholdAttachment =
        attachSlider (viewContext, compressorMeter.thresholdSlider, ids.compressor[CompressorParameter::threshold]);
    toneAttachment = addSlider (toneKnob, ids.compressor[CompressorParameter::tone]);
    mixAttachment = addSlider (mixKnob, ids.compressor[CompressorParameter::mix]);

    // The frame attached the compressor's bypass; the de-esser's rides on the same switch, so a
    // change of either writes the other (built apart, the compressor takes the de-esser's).
    if (auto* bypass = viewContext.parameterState().getParameter (ids.deEsser[DeEsserParameter::bypass]))
        deEsserBypassAttachment =
            std::make_unique<juce::ButtonParameterAttachment> (*bypass, bypassButton, viewContext.undoManager());

    carousel.activeDotColour = juce::Colour (CompressorGainandGRMeter::reductionColour);

    deEsserMeter.thresholdSlider.setHelpText ("Sets the level at which de-essing begins to reduce sibilance.");
    compressorMeter.thresholdSlider.setHelpText ("Sets the level at which compression starts affecting the signal.");
    toneKnob.setHelpText ("Adjusts the tone of the signal making it brighter or darker.");
    mixKnob.setHelpText ("Controls the mix between the Processed and Unprocessed signals.");
}

SimpleTab_1::~SimpleTab_1()
{
    // Ticks end before the looks and the bypass attachment are released.
    stopTimer();
    toneKnob.setLookAndFeel (nullptr);
    mixKnob.setLookAndFeel (nullptr);
    deEsserBypassAttachment.reset();
}

void SimpleTab_1::timerCallback()
{
    const auto reading = dynamicsContext.readout();
    // Advances the ramps before the new reading is taken in. A drop from -20 to -60 dB therefore
    // still shows -20 on this tick and starts falling on the next.
    compressorLevel.skip (samplesPerTick);
    deEsserLevel.skip (samplesPerTick);

    auto deEsserReductionDb = reading.deEsser.gainReductionDb;
    auto compressorReductionDb = reading.compressor.gainReductionDb;
    follow (compressorLevel, reading.compressor.inputLevelDb);
    follow (deEsserLevel, reading.deEsser.inputLevelDb);

    if (isBypassed() || dynamicsContext.masterBypassed())
    {
        const auto floorDb = dynamicsContext.meterFloorDb();
        // Sets the smoothers themselves, so the meters drop at once instead of over half a second,
        // and the first level after bypass rises straight from the floor.
        compressorLevel.setCurrentAndTargetValue (floorDb);
        deEsserLevel.setCurrentAndTargetValue (floorDb);
        deEsserReductionDb = 0.0f;
        compressorReductionDb = 0.0f;
    }

    deEsserMeter.setLevels (deEsserLevel.getCurrentValue(), deEsserReductionDb);
    compressorMeter.setLevels (compressorLevel.getCurrentValue(), compressorReductionDb);
}

void SimpleTab_1::themeChanged (bool dark)
{
    deEsserMeter.setDarkMode (dark);
    compressorMeter.setDarkMode (dark);
    // The looks only store the flag, so both knobs need the repaints below.
    toneLook.darkMode = dark;
    mixLook.darkMode = dark;
    toneKnob.repaint();
    mixKnob.repaint();
}

void SimpleTab_1::layoutControls()
{
    deEsserMeter.setBounds (41, 173, 50, 164);
    compressorMeter.setBounds (97, 173, 50, 164);
    toneKnob.setBounds (63, 344, 63, 72);
    mixKnob.setBounds (63, 416, 63, 72);
}

void SimpleTab_1::controlsEnabledChanged (bool enabled)
{
    // Keeps the inner threshold sliders in step with the view after the constructor gave them
    // their first state.
    deEsserMeter.thresholdSlider.setEnabled (enabled);
    compressorMeter.thresholdSlider.setEnabled (enabled);
}
