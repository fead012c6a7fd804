/*
 * Ties the compressor and de-esser controls to their parameters and keeps two histories and a
 * threshold meter running from a timer. Each tick takes one read-out, passes it through a smoother
 * per value, blanks it while bypassed and pushes the result into both histories, shown or hidden.
 * Presses on the knobs reach the view as their mouse listener and store in the context which
 * history to show; ticks, paints and presses then bring the visibility into line. Makeup's enabled
 * state depends on both bypass and auto-makeup, so it is worked out in one place.
 */
#include "gui/views/dynamics/AdvancedTab_1.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/SectionSetups.h"
#include "gui/kit/eq/SliderValuePicture.h"
#include "gui/views/ViewKnobs.h"

#include <cmath>

namespace
{
// 20 ms makes 50 ticks a second, the 50.0 that the sample rate is divided by further down. Change
// them together.
constexpr int tickMs = 20;
constexpr double levelRampSeconds = 0.06, peakRampSeconds = 0.5;
// The peak ramp moves by this fixed count per tick. At 48 kHz the 0.5 s ramp has 24000 steps, so a
// full fall takes 24 ticks, about 0.48 s.
constexpr int peakSamplesPerTick = 1024;

// Steps fixed from the rate the view is built at; none before the plug-in is prepared.
void resetSmoother (juce::SmoothedValue<float>& smoother, double sampleRate, double seconds, float start)
{
    // With zero steps a new target is taken at once, so a rate of 0 gives meters without a glide.
    // At 48 kHz, 0.06 s gives 2880 steps.
    smoother.reset (juce::jmax (0, (int) std::floor (seconds * sampleRate)));
    smoother.setCurrentAndTargetValue (start);
}

// Tells whether readings can arrive less often than the timer runs. At 48 kHz a tick spans 960
// samples, so blocks of 1024 count as longer and blocks of 512 do not.
bool blocksLongerThanATick (const DynamicsViewContext& context)
{
    return (double) context.blockSize() > context.sampleRate() / 50.0;
}

const juce::Colour lightText { 0xFF555D6A }, darkText { 0xFF929AA5 };
const juce::Rectangle<int> shadowArea { 15, 263, 44, 115 };
} // namespace

AdvancedTab_1::AdvancedTab_1 (Context& viewContext)
    : SectionView (viewContext, SectionSetups::dynamics (viewContext)),
      rightConnector (KitAssets::vector (KitAssets::Vector::compConnectorRight)),
      leftConnector (KitAssets::vector (KitAssets::Vector::compConnectorLeft)),
      thumbShadow (KitAssets::picture (KitAssets::Picture::eqShadowLight)),
      dynamics (viewContext)
{
    const auto& compressorIds = dynamics.ids().compressor;
    const auto& deEsserIds = dynamics.ids().deEsser;

    // Both range knobs carry the same name, so code must tell them apart by component, not by
    // name.
    threshold.setName ("Threshold");
    makeup.setName ("Makeup");
    timeConstant.setName ("Time Constant");
    mix.setName ("Mix");
    tone.setName ("Tone");
    compressorRange.setName ("Range");
    deEsserRange.setName ("Range");
    frequency.setName ("Freq");

    thresholdAttachment = addSlider (threshold, compressorIds[CompressorParameter::threshold]);
    makeupAttachment = addSlider (makeup, compressorIds[CompressorParameter::makeup]);
    toneAttachment = addSlider (tone, compressorIds[CompressorParameter::tone]);
    timeConstantAttachment = addSlider (timeConstant, compressorIds[CompressorParameter::timeConstants]);
    mixAttachment = addSlider (mix, compressorIds[CompressorParameter::mix]);
    compressorRangeAttachment = addSlider (compressorRange, compressorIds[CompressorParameter::range]);
    deEsserRangeAttachment = addSlider (deEsserRange, deEsserIds[DeEsserParameter::range]);
    frequencyAttachment = addSlider (frequency, deEsserIds[DeEsserParameter::crossover]);

    for (auto* slider :
         { &threshold, &makeup, &tone, &timeConstant, &mix, &compressorRange, &deEsserRange, &frequency })
    {
        ViewKnobs::makeRotary (*slider);
        // The listener also covers nested children, so a press on a part inside a slider still
        // reaches mouseDown.
        slider->addMouseListener (this, true);
    }
    threshold.setLookAndFeel (&thresholdLook);
    makeup.setLookAndFeel (&makeupLook);
    mix.setLookAndFeel (&mixLook);
    tone.setLookAndFeel (&toneLook);
    frequency.setLookAndFeel (&frequencyLook);
    compressorRange.setLookAndFeel (&compressorRangeLook);
    deEsserRange.setLookAndFeel (&deEsserRangeLook);
    timeConstant.setLookAndFeel (&timeConstantLook);
    // Has to follow the loop above, which makes all eight sliders rotary, this one included.
    timeConstant.setSliderStyle (juce::Slider::LinearHorizontal);

    // The de-esser threshold's slider stays inside its widget; the view enables it itself.
    addAndMakeVisible (deEsserThreshold);
    // Listens to the slider alone, without its children. The slider listener on the next line
    // serves only to redraw the thumb's shadow.
    deEsserThreshold.slider.addMouseListener (this, false);
    deEsserThreshold.slider.addListener (this);
    if (auto* parameter = dynamics.parameterState().getParameter (deEsserIds[DeEsserParameter::threshold]))
        deEsserThresholdAttachment = std::make_unique<juce::SliderParameterAttachment> (
            *parameter, deEsserThreshold.slider, dynamics.undoManager());

    autoMakeupAttachment = addButton (autoMakeup, compressorIds[CompressorParameter::autoMakeup]);
    autoMakeup.setLookAndFeel (&autoMakeupLook);

    // One switch for both bypass parameters: a click sets both, a change of either moves it. The
    // switch starts from the compressor's bypass; opening the view writes neither parameter.
    if (auto* parameter = dynamics.parameterState().getParameter (deEsserIds[DeEsserParameter::bypass]))
        deEsserBypassAttachment = std::make_unique<juce::ParameterAttachment> (
            *parameter,
            [this] (float value) { bypassButton.setToggleState (value >= 0.5f, juce::sendNotificationSync); },
            dynamics.undoManager());

    // A picture that failed to load stays null and is left out here and in the layout. The view
    // keeps ownership through its unique_ptr members.
    for (auto* picture : { rightConnector.get(), leftConnector.get() })
        if (picture != nullptr)
            addAndMakeVisible (picture);
    addAndMakeVisible (compressorHistogram);
    addAndMakeVisible (deEsserHistogram);
    // Ratio and knee are set just once for the de-esser's curve; copyCurveSettings later refreshes
    // its threshold alone.
    deEsserHistogram.ratio = 20.0f;
    deEsserHistogram.knee = 1.0f;
    carousel.activeDotColour = juce::Colour (0xFFF35B04);

    // Reductions start at 0 dB and levels at -60 dB, so the first ticks rise from an empty meter.
    const auto rate = dynamics.sampleRate();
    resetSmoother (compressorReduction, rate, levelRampSeconds, 0.0f);
    resetSmoother (compressorInput, rate, levelRampSeconds, -60.0f);
    resetSmoother (compressorOutput, rate, levelRampSeconds, -60.0f);
    resetSmoother (deEsserReduction, rate, levelRampSeconds, 0.0f);
    resetSmoother (deEsserInput, rate, levelRampSeconds, -60.0f);
    resetSmoother (deEsserOutput, rate, levelRampSeconds, -60.0f);
    resetSmoother (thresholdMeterPeak, rate, peakRampSeconds, -60.0f);

    setControlsEnabled (! isBypassed());

    deEsserThreshold.setHelpText ("Sets the level at which de-essing begins to reduce sibilance.");
    deEsserRange.setHelpText ("Controls the maximum amount of gain reduction for the de-esser.");
    frequency.setHelpText ("Sets the target frequency for the de-esser.");
    threshold.setHelpText ("Sets the level at which compression starts affecting the signal.");
    compressorRange.setHelpText ("Controls the maximum amount of gain reduction for the compressor.");
    timeConstant.setHelpText ("Choose between Fast, Slow, or Auto Attack & Release times.");
    tone.setHelpText ("Adjusts the tone of the signal making it brighter or darker.");
    mix.setHelpText ("Controls the mix between the Processed and Unprocessed signals.");
    autoMakeup.setHelpText ("Automatically compensates for gain reduction.");

    // Needs the auto-makeup attachment made above, since the button's state decides whether makeup
    // can be used. The timer starts last, once the smoothers and histories it touches are set up.
    updateMakeupEnabled();
    showChosenHistogram();
    startTimer (tickMs);
}

AdvancedTab_1::~AdvancedTab_1()
{
    // No tick may run while the controls are being taken apart, so the timer goes first. The
    // listeners and looks are then detached while both sides still exist.
    stopTimer();
    for (auto* slider :
         { &threshold, &makeup, &tone, &timeConstant, &mix, &compressorRange, &deEsserRange, &frequency })
    {
        slider->removeMouseListener (this);
        slider->setLookAndFeel (nullptr);
    }
    deEsserThreshold.slider.removeMouseListener (this);
    deEsserThreshold.slider.removeListener (this);
    autoMakeup.setLookAndFeel (nullptr);
    // The attachment's callback captures this view, so it ends before the members go.
    deEsserBypassAttachment.reset();
}

//==============================================================================
float AdvancedTab_1::applyLevelBallistics (const Context& context, juce::SmoothedValue<float>& smoother, float valueDb,
                                           int samplesPerTick)
{
    // The smoother moves on even when its value is not shown, so a later fall has somewhere to
    // start. With 48 kHz, blocks of 1024 and a level settled at -10 dB, a reading of -40 dB shows
    // as -20, -30 and -40 over three ticks. A rise from -40 to -10 dB shows -10 at once, because
    // the reading is above the smoother's -30.
    smoother.setTargetValue (valueDb);
    smoother.skip (juce::jmax (0, samplesPerTick));
    const auto current = smoother.getCurrentValue();
    return blocksLongerThanATick (context) && ! (valueDb > current) ? current : valueDb;
}

float AdvancedTab_1::applyGainReductionBallistics (const Context& context, juce::SmoothedValue<float>& smoother,
                                                   float valueDb, int samplesPerTick)
{
    // Mirrors the level version with the comparison turned round, as a deeper reduction is a lower
    // number. Settled at -9 dB, a reading of 0 shows as -6, -3 and 0 under the same conditions,
    // while a step from 0 to -9 shows at once.
    smoother.setTargetValue (valueDb);
    smoother.skip (juce::jmax (0, samplesPerTick));
    const auto current = smoother.getCurrentValue();
    return blocksLongerThanATick (context) && ! (current > valueDb) ? current : valueDb;
}

void AdvancedTab_1::timerCallback()
{
    // Samples in one tick, 960 at 48 kHz. The 2880-step level ramp therefore ends after three
    // ticks.
    const auto n = (int) (dynamics.sampleRate() / 50.0);
    // One read-out serves the whole tick, so the levels, reductions and curve settings drawn
    // together come from the same call.
    const auto reading = dynamics.readout();
    const auto& c = reading.compressor;
    const auto& d = reading.deEsser;

    auto compIn = applyLevelBallistics (dynamics, compressorInput, c.inputLevelDb, n);
    auto compGr = applyGainReductionBallistics (dynamics, compressorReduction, c.gainReductionDb, n);
    auto compOut = applyLevelBallistics (dynamics, compressorOutput, c.outputLevelDb, n);
    auto deIn = applyLevelBallistics (dynamics, deEsserInput, d.inputLevelDb, n);
    auto deGr = applyGainReductionBallistics (dynamics, deEsserReduction, d.gainReductionDb, n);
    auto deOut = applyLevelBallistics (dynamics, deEsserOutput, d.outputLevelDb, n);
    // The threshold meter takes the reading before any level smoothing, since it has a slower fall
    // of its own.
    auto rawDeIn = d.inputLevelDb;

    // Overwrites the values to be shown, not the level smoothers, which go on following the
    // readings and are up to date when bypass ends. The threshold meter gets the floor as its
    // target and so sinks to it instead of dropping.
    if (isBypassed() || ! isEnabled() || dynamics.masterBypassed())
    {
        const auto floor = dynamics.meterFloorDb();
        compIn = compOut = deIn = deOut = rawDeIn = floor;
        compGr = deGr = 0.0f;
    }

    // The threshold meter holds peaks and falls over its own ramp, whatever the tick length.
    thresholdMeterPeak.skip (peakSamplesPerTick);
    // A higher level replaces the held peak without a ramp. A lower one becomes the target, and
    // the skip on the next tick makes the first step towards it; a repeated target leaves the
    // running ramp alone.
    if (rawDeIn > thresholdMeterPeak.getCurrentValue())
        thresholdMeterPeak.setCurrentAndTargetValue (rawDeIn);
    else
        thresholdMeterPeak.setTargetValue (rawDeIn);
    // Repaints only when the level moved, so a settled meter causes no drawing.
    if (deEsserThreshold.look.meterLevelDb != thresholdMeterPeak.getCurrentValue())
    {
        deEsserThreshold.look.meterLevelDb = thresholdMeterPeak.getCurrentValue();
        deEsserThreshold.repaint();
        deEsserThreshold.slider.repaint();
    }

    if (copyCurveSettings (reading))
    {
        compressorHistogram.repaint();
        deEsserHistogram.repaint();
    }
    // Both histories are fed on every tick, so the hidden one already holds its recent past when a
    // press brings it up.
    compressorHistogram.pushValues (compIn, compGr, compOut);
    deEsserHistogram.pushValues (deIn, deGr, deOut);
    showChosenHistogram();
}

//==============================================================================
void AdvancedTab_1::paint (juce::Graphics& g)
{
    // The timer may not have run since the last change, so the choice and the curve settings are
    // refreshed first. Child components paint after their parent, so the histories use these
    // settings in the same pass.
    showChosenHistogram();
    copyCurveSettings (dynamics.readout());

    SectionView::paint (g);

    auto area = shadowArea;
    drawAtSliderValue (g, area, thumbShadow, deEsserThreshold.slider, 12.0f, 22.0f);
}

// The histories draw their curves from the settings in use; true when one of them changed.
bool AdvancedTab_1::copyCurveSettings (const DynamicsReadout& reading)
{
    const auto& c = reading.compressor;
    // Compared before the copies below; afterwards the two sides would always match and the
    // histories would miss their repaint.
    const auto changed = compressorHistogram.threshold != c.thresholdDb || compressorHistogram.knee != c.kneeDb
                         || compressorHistogram.ratio != c.ratio
                         || deEsserHistogram.threshold != reading.deEsser.thresholdDb;
    compressorHistogram.threshold = c.thresholdDb;
    compressorHistogram.knee = c.kneeDb;
    compressorHistogram.ratio = c.ratio;
    deEsserHistogram.threshold = reading.deEsser.thresholdDb;
    return changed;
}

// The thumb's shadow is the view's own drawing and reaches beyond the widget.
void AdvancedTab_1::sliderValueChanged (juce::Slider*)
{
    // Covers double the shadow's height, 230 pixels from y = 263, so drawing that runs below the
    // area is renewed too.
    repaint (shadowArea.withHeight (shadowArea.getHeight() * 2));
}

void AdvancedTab_1::layoutControls()
{
    // Both histories take the same place, which works because showChosenHistogram shows one at a
    // time.
    compressorHistogram.setBounds (15, 171, 159, 72);
    deEsserHistogram.setBounds (15, 171, 159, 72);
    frequency.setBounds (12, 257, 50, 48);
    threshold.setBounds (78, 257, 50, 48);
    makeup.setBounds (129, 257, 50, 48);
    if (rightConnector != nullptr)
        rightConnector->setTransformToFit ({ 103.0f, 306.0f, 14.0f, 10.0f }, juce::RectanglePlacement::stretchToFit);
    if (leftConnector != nullptr)
        leftConnector->setTransformToFit ({ 136.0f, 306.0f, 14.0f, 10.0f }, juce::RectanglePlacement::stretchToFit);
    autoMakeup.setBounds (120, 308, 15, 14);
    deEsserThreshold.setBounds (12, 308, 50, 115);
    compressorRange.setBounds (79, 344, 89, 24);
    timeConstant.setBounds (78, 391, 94, 35);
    tone.setBounds (77, 428, 50, 48);
    mix.setBounds (127, 428, 50, 48);
    deEsserRange.setBounds (10, 433, 53, 43);
}

void AdvancedTab_1::themeChanged (bool dark)
{
    compressorHistogram.setDarkMode (dark);
    deEsserHistogram.setDarkMode (dark);
    for (auto* look : { &thresholdLook, &makeupLook, &mixLook, &toneLook, &frequencyLook })
        look->setDarkMode (dark);
    deEsserThreshold.darkMode = dark;
    deEsserThreshold.look.setDarkMode (dark);
    for (auto* look : { &compressorRangeLook, &deEsserRangeLook })
    {
        look->darkMode = dark;
        look->textColour = dark ? darkText : lightText;
        // Swaps the other theme's colour for the current one. A second call with the same theme
        // finds nothing to replace, so repeats do no harm.
        if (look->arrows != nullptr)
            look->arrows->replaceColour (dark ? lightText : darkText, dark ? darkText : lightText);
    }
    timeConstantLook.setDarkMode (dark);
    autoMakeupLook.darkMode = dark;
    // Setting a flag or colour on a look redraws nothing by itself, so the children are repainted
    // here.
    for (auto* child : getChildren())
        child->repaint();
}

//==============================================================================
void AdvancedTab_1::viewButtonClicked (juce::Button& button)
{
    // Writes only when the value differs, so the switch following the parameter writes nothing.
    if (&button == &bypassButton && deEsserBypassAttachment != nullptr)
        deEsserBypassAttachment->setValueAsCompleteGesture (isBypassed() ? 1.0f : 0.0f);

    // When bypass ends, auto-makeup may still hold the makeup knob off, so its state is worked out
    // again.
    if (&button == &autoMakeup || (&button == &bypassButton && ! isBypassed()))
        updateMakeupEnabled();
}

void AdvancedTab_1::controlsEnabledChanged (bool enabled)
{
    // This slider was not added through addSlider, so the widget and the slider inside it are
    // switched here. Makeup is recalculated instead of simply enabled.
    deEsserThreshold.setEnabled (enabled);
    deEsserThreshold.slider.setEnabled (enabled);
    updateMakeupEnabled();
}

// Makeup is usable only while the view runs and auto-makeup is off.
void AdvancedTab_1::updateMakeupEnabled()
{
    makeup.setEnabled (! isBypassed() && ! autoMakeup.getToggleState());
}

void AdvancedTab_1::showChosenHistogram()
{
    const auto compressor = dynamics.showsCompressorHistogram();
    if (compressorHistogram.isVisible() != compressor)
        compressorHistogram.setVisible (compressor);
    // Equal values mean the de-esser's history is in the wrong state: with the compressor chosen
    // and this one visible, it is hidden.
    if (deEsserHistogram.isVisible() == compressor)
        deEsserHistogram.setVisible (! compressor);
}

//==============================================================================
bool AdvancedTab_1::isCompressorControl (const juce::Component* component) const
{
    // Checking for a parent as well catches presses on a slider's inner parts, whose event
    // component is the child.
    for (const juce::Component* control : { &threshold, &makeup, &timeConstant, &mix, &tone, &compressorRange })
        if (component == control || control->isParentOf (component))
            return true;
    return false;
}

bool AdvancedTab_1::isDeEsserControl (const juce::Component* component) const
{
    for (const juce::Component* control : { &frequency, &deEsserRange, &deEsserThreshold.slider })
        if (component == control || control->isParentOf (component))
            return true;
    return false;
}

void AdvancedTab_1::mouseDown (const juce::MouseEvent& event)
{
    // A press elsewhere leaves the stored choice as it was. The base class gets every press,
    // whichever branch ran.
    if (isCompressorControl (event.eventComponent))
        dynamics.setShowsCompressorHistogram (true);
    else if (isDeEsserControl (event.eventComponent))
        dynamics.setShowsCompressorHistogram (false);
    showChosenHistogram();
    SectionView::mouseDown (event);
}

void AdvancedTab_1::mouseDrag (const juce::MouseEvent& event)
{
    // Drags on the compressor's sliders stop here; drags from elsewhere, the de-esser's controls
    // included, go on to the base class.
    if (! isCompressorControl (event.eventComponent))
        SectionView::mouseDrag (event);
}
