/*
 * Draws a live spectrum with the EQ response curve over it and keeps three draggable band handles
 * in step with sliders. A paint starts with updateAnalyser, which runs the path producer and
 * rebuilds the curve if the change flag is up. Positions travel both ways: sliderValueChanged
 * turns a slider value into a handle place, and handleMoved turns a dragged place into slider
 * values. Both use a logarithmic frequency axis from 20 Hz to 20 kHz and a linear gain axis.
 * Parameter callbacks merely raise an atomic flag, so the path work stays in paint and resized.
 */
#include "gui/views/eq/SpectrumAnalyzer.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/eq/EqResponse.h"

#include <cmath>

namespace
{
// The axis spans three decades, so 200 Hz lies a third of the way across and 2 kHz two thirds.
const double lowEdge = std::log10 (20.0), highEdge = std::log10 (20000.0);

struct BandParameters
{
    EqParameter gain, frequency;
};
// Indexed by handle number, so the order must match the handles and the rows of the table in
// resetFrequency.
constexpr std::array<BandParameters, SpectrumAnalyzer::numHandles> bands { {
    { EqParameter::lowPeakGain, EqParameter::lowPeakFreq },
    { EqParameter::lowMidGain, EqParameter::lowMidFreq },
    { EqParameter::midHighGain, EqParameter::midHighFreq },
} };

// Where a double-clicked handle goes across: its band's frequency in the set's style.
double resetFrequency (int handle, int style)
{
    // Rows are handles, columns are style indices 0 to 3: handle 1 in style 2 gives 6000 Hz.
    constexpr double table[3][4] = { { 210.0, 150.0, 200.0, 180.0 },
                                     { 1000.0, 495.0, 6000.0, 1500.0 },
                                     { 4000.0, 2000.0, 14000.0, 4300.0 } };
    if (style < 0 || style > 3 || handle < 0 || handle >= SpectrumAnalyzer::numHandles)
        return 200.0;
    return table[handle][style];
}

// Handle 0 sits 2 pixels further left for the same frequency.
int handleOffset (int handle) { return handle == 0 ? 7 : 5; }
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer (EqViewContext& viewContext, AnalyzerSampleFifo& feed)
    : pathProducer (feed),
      context (viewContext),
      isExtra (viewContext.isExtraSet()),
      lightBackground (KitAssets::picture (KitAssets::Picture::responseGridLight)),
      darkBackground (KitAssets::picture (KitAssets::Picture::responseGridDark))
{
    for (auto& handle : handles)
    {
        addAndMakeVisible (handle);
        handle.addMouseListener (this, false);
    }

    // Both EQ sets: a change of either raises the flag.
    auto& state = context.parameterState();
    // Each parameter that was found goes into watched as well, so the destructor removes exactly
    // the listeners added here.
    for (const auto* idSet : { &mainEqIds, &extraEqIds })
        for (const auto which : allEqParameters)
            if (auto* p = state.getParameter ((*idSet)[which]))
            {
                p->addListener (this);
                watched.push_back (p);
            }

    for (int k = 0; k < numHandles; ++k)
    {
        handles[(size_t) k].onMove = [this, k] (juce::Point<double> p) { handleMoved (k, p); };
        handles[(size_t) k].onDoubleClick = [this, k] { resetBand (k); };
    }
    parametersChanged = true;
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    // The parameters belong to the context's state, not to this component, so they must not keep a
    // pointer to it.
    for (auto* p : watched)
        p->removeListener (this);
    for (auto& handle : handles)
        handle.removeMouseListener (this);
}

// Looks in the set the context shows and gives null for an ID the state does not know; callers
// check for that.
juce::RangedAudioParameter* SpectrumAnalyzer::parameter (EqParameter which) const
{
    return context.parameterState().getParameter (context.ids()[which]);
}

// The first slider added for a handle is the one whose value places it; a drag writes to each
// slider in the list. The pointers are borrowed, so a slider must stay alive while the analyser
// can still use it.
void SpectrumAnalyzer::addFrequencySlider (int handle, juce::Slider& slider)
{
    if (juce::isPositiveAndBelow (handle, numHandles))
        frequencySliders[(size_t) handle].push_back (&slider);
}

void SpectrumAnalyzer::addGainSlider (int handle, juce::Slider& slider)
{
    if (juce::isPositiveAndBelow (handle, numHandles))
        gainSliders[(size_t) handle].push_back (&slider);
}

void SpectrumAnalyzer::setDarkMode (bool dark)
{
    isDarkMode = dark;
    curveColour = juce::Colour (dark ? 0xFFC0CBDA : 0xFF4C596A);
    for (auto& handle : handles)
        handle.setDarkMode (dark);
    repaint();
}

//==============================================================================
void SpectrumAnalyzer::updateAnalyser()
{
    // Without a rate or a block size the fall rate keeps its last value.
    const auto rate = std::trunc (context.sampleRate());
    const auto blockSize = context.analyserFeed().getBlockSize();
    // rate / blockSize is the number of blocks per second. At 48000 Hz and 512 samples that is
    // 93.75, so a decayTime of 1 gives exp(-1 / 93.75), about 0.989 per block.
    if (rate > 0.0 && blockSize > 0)
        pathProducer.decayCoefficient =
            (float) std::exp (-1.0 / (rate / blockSize * (double) pathProducer.decayTime));

    pathProducer.processFifos ({ 0.0f, 0.0f, (float) getWidth(), (float) baseline() }, context.sampleRate());

    auto expected = true;
    // The flag is cleared before the rebuild, so a change that arrives during it raises the flag
    // again and the next paint picks it up. Raising the flag requests no repaint by itself.
    if (parametersChanged.compare_exchange_strong (expected, false))
        updateResponseCurve();
}

void SpectrumAnalyzer::updateResponseCurve()
{
    // Before the plug-in is prepared (or without an untorn copy) the curve is flat.
    const auto readout = context.readout();
    auto settings = readout.design;
    // The negated comparison also catches a rate that is not a number. The bypass is set on a
    // local copy, so the context's design stays as it was.
    if (! readout.designValid || ! (context.sampleRate() > 0.0))
        for (auto& stage : settings.stages)
            stage.bypassed = true;
    EqResponse::buildPath (settings, getWidth(), getHeight(), responseCurve);
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    updateAnalyser();
    const auto w = (float) getWidth(), h = (float) getHeight();

    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.reduceClipRegion (clip);
    const auto& background = isDarkMode ? darkBackground : lightBackground;
    // The picture reaches 1 pixel past the sides and 1.5 past the top and bottom, so its border
    // falls outside the rounded clip.
    if (background.isValid())
        g.drawImage (background, { -1.0f, -1.5f, juce::jmax (w + 2.0f, 0.0f), juce::jmax (h + 3.0f, 0.0f) },
                     juce::RectanglePlacement::stretchToFit);

    // A disabled analyser (or parent) shows no spectrum; the curve stays.
    if (isEnabled() && ! pathProducer.getPath().isEmpty())
    {
        // Works on a copy, because the two calls below add a corner at the lower right and close
        // the outline for filling.
        spectrum = pathProducer.getPath();
        spectrum.lineTo (w, (float) baseline() + 2.0f);
        spectrum.closeSubPath();
        g.setColour (juce::Colour (spectrumColour));
        g.fillPath (spectrum);
    }

    g.setColour (curveColour);
    g.strokePath (responseCurve, juce::PathStrokeType (2.0f));
}

void SpectrumAnalyzer::resized()
{
    responseCurve.preallocateSpace (3 * juce::jmax (0, getWidth()));
    updateResponseCurve();

    const auto b = baseline();
    // Centres the handles first; an axis without a slider keeps this place, and the loop below
    // corrects the others from the first slider of each list.
    for (auto& handle : handles)
        handle.setBounds ((getWidth() - handleSize) / 2, (b - handleSize) / 2, handleSize, handleSize);

    for (int k = 0; k < numHandles; ++k)
    {
        if (! frequencySliders[(size_t) k].empty())
            sliderValueChanged (frequencySliders[(size_t) k].front());
        if (! gainSliders[(size_t) k].empty())
            sliderValueChanged (gainSliders[(size_t) k].front());
    }
}

//==============================================================================
void SpectrumAnalyzer::sliderValueChanged (juce::Slider* slider)
{
    const auto w = getWidth();
    const auto top = baseline() - handleSize; // the lowest place of a handle's top edge
    for (int k = 0; k < numHandles; ++k)
    {
        const auto& frequencies = frequencySliders[(size_t) k];
        const auto& gains = gainSliders[(size_t) k];
        const auto isFrequency = ! frequencies.empty() && frequencies.front() == slider;
        const auto isGain = ! gains.empty() && gains.front() == slider;
        if (! isFrequency && ! isGain)
            continue;

        auto& handle = handles[(size_t) k];
        // A handle under the pointer stays where the user holds it.
        if (handle.isMouseOverOrDragging())
            return;

        const auto s = slider->getMinimum(), e = slider->getMaximum(), v = slider->getValue();
        if (! (e - s != 0.0))
            continue; // a zero range places nothing
        if (isFrequency)
        {
            // The slider's range maps linearly to 20 to 20000 Hz and only then to the logarithmic
            // axis. Halfway gives 10010 Hz, about 0.9 of the width: in a panel 300 wide, handle 1
            // lands at x = 264.
            const auto f = (v - s) / (e - s) * 19980.0 + 20.0;
            if (! (f > 0.0))
                continue;
            const auto x = (std::log10 (f) - lowEdge) / (highEdge - lowEdge) * w - handleOffset (k);
            handle.setTopLeftPosition ((int) x, handle.getY());
        }
        else
        {
            // The gain axis is upside down: the minimum puts the handle at top, the maximum at 0.
            // With a height of 219 the baseline is 200 and top is 188, so a middle value gives y =
            // 94.
            const auto y = (v - s) * (0.0 - top) / (e - s) + top;
            handle.setTopLeftPosition (handle.getX(), (int) y);
        }
    }
    repaint();
}

void SpectrumAnalyzer::handleMoved (int k, juce::Point<double> p)
{
    if (! juce::isPositiveAndBelow (k, numHandles))
        return;
    // The mutex is not recursive, so a caller that already holds sliderListsLock must not get
    // here.
    const std::lock_guard<std::mutex> lock (sliderListsLock);

    // No room to move across or down (a panel of 12 pixels or less) sets nothing on that axis.
    const auto across = (double) (getWidth() - handleSize);
    const auto down = (double) (baseline() - handleSize);
    if (across > 0.0)
    {
        // Undoes the logarithmic axis: a third of the way across gives 200 Hz, which is 180 /
        // 19980 or about 0.009 of the slider's range. The notification is asynchronous, so
        // sliderValueChanged does not run inside this loop under the lock.
        const auto f = std::pow (10.0, p.x / across * (highEdge - lowEdge) + lowEdge);
        for (auto* slider : frequencySliders[(size_t) k])
        {
            const auto s = slider->getMinimum(), e = slider->getMaximum();
            slider->setValue ((e - s) * (f - 20.0) / 19980.0 + s, juce::sendNotificationAsync);
        }
    }
    if (down > 0.0)
        for (auto* slider : gainSliders[(size_t) k])
        {
            const auto s = slider->getMinimum(), e = slider->getMaximum();
            slider->setValue ((e - s) * (p.y - down) / (0.0 - down) + s, juce::sendNotificationAsync);
        }
    repaint();
}

void SpectrumAnalyzer::resetBand (int k)
{
    if (! juce::isPositiveAndBelow (k, numHandles))
        return;
    auto* gain = parameter (bands[(size_t) k].gain);
    auto* frequency = parameter (bands[(size_t) k].frequency);
    // getDefaultValue is already in the normalised 0 to 1 form that setValueNotifyingHost expects.
    if (gain != nullptr)
        gain->setValueNotifyingHost (gain->getDefaultValue());
    if (frequency != nullptr)
        frequency->setValueNotifyingHost (frequency->getDefaultValue());

    auto style = 0;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (EqParameter::style)))
        style = choice->getIndex();
    const auto f = resetFrequency (k, style);
    const auto top = (double) (baseline() - handleSize);
    const auto g = gain != nullptr ? (double) gain->getDefaultValue() : 0.5;
    auto& handle = handles[(size_t) k];
    // Placed directly, because the double click leaves the pointer on the handle and
    // sliderValueChanged then refuses to move it. For handle 0 in style 0, 210 Hz at a width of
    // 300 gives x = 95; a default gain of 0.5 gives half of top.
    handle.setTopLeftPosition ((int) ((std::log10 (f) - lowEdge) / (highEdge - lowEdge) * getWidth() - 7.0),
                               (int) (g * (0.0 - top) + top));
}

//==============================================================================
void SpectrumAnalyzer::mouseEnter (const juce::MouseEvent&) { repaint(); }
// The handles report here too, through the mouse listener added in the constructor.
void SpectrumAnalyzer::mouseExit (const juce::MouseEvent&) { repaint(); }
void SpectrumAnalyzer::mouseDrag (const juce::MouseEvent&) { repaint(); }
