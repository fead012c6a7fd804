/*
 * Connects the EQ's gain, frequency and low-cut parameters to sliders, then hands the same gain
 * and frequency sliders to the analyser, so a dragged handle and a moved fader act on one value.
 * The index ties everything together: entry i of the two tables, the slider arrays and the
 * attachments belongs to one band. The constructor does the wiring and starts a 20 ms timer that
 * repaints the analyser; the destructor stops it and unhooks the listeners. Layout and thumb
 * shadows share one column split, and shadows are computed afresh from the fader values at each
 * paint.
 */
#include "gui/views/eq/AdvancedTab_2.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/SectionSetups.h"

namespace
{
constexpr int bandTop = 298, bandHeight = 119, shadowTop = 253;

struct BandRow
{
    EqParameter gain;
    const char* help;
};
// The order must match bands in the header, and its first three rows must match frequencyRows:
// handle k drives the gain of row k and the frequency of row k.
constexpr std::array<BandRow, 4> bandRows { {
    { EqParameter::lowPeakGain, "Adjusts the level of low frequencies (bass)" },
    { EqParameter::lowMidGain, "Controls the level of mid frequencies (warmth)" },
    { EqParameter::midHighGain, "Adjusts the level of high frequencies (presence)" },
    { EqParameter::highShelfGain, "Controls the level of high frequencies (brightness/air)" },
} };
constexpr std::array<EqParameter, 3> frequencyRows { EqParameter::lowPeakFreq, EqParameter::lowMidFreq,
                                                     EqParameter::midHighFreq };

// Splits total into four columns of a quarter each, the last taking what is left.
template <typename Place>
void quarters (int total, int lastShrink, Place&& place)
{
    // Truncation leaves spare pixels. A total of 138 with lastShrink 0 gives four columns of 34
    // and leaves 2 unused; a total of 136 with lastShrink 2 gives 34, 34, 34 and then 136 - 102 -
    // 2 = 32.
    const auto quarter = (int) (total * 0.25);
    auto remaining = total;
    for (int i = 0; i < 4; ++i)
    {
        const auto width = i < 3 || lastShrink == 0 ? juce::jmin (remaining, quarter) : juce::jmax (remaining - lastShrink, 0);
        place (i, width);
        remaining -= width;
    }
}
} // namespace

AdvancedTab_2::AdvancedTab_2 (Context& viewContext)
    : SectionView (viewContext, SectionSetups::eq (viewContext)),
      analyser (viewContext, viewContext.analyserFeed()),
      eqContext (viewContext),
      lightShadow (KitAssets::picture (KitAssets::Picture::eqShadowLight)),
      darkShadow (KitAssets::picture (KitAssets::Picture::eqShadowDark))
{
    const auto& ids = eqContext.ids();
    auto& state = eqContext.parameterState();

    for (size_t i = 0; i < frequencySliders.size(); ++i)
    {
        auto& slider = frequencySliders[i];
        slider.setName ("Freq");
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        frequencyAttachments[i] = addSlider (slider, ids[frequencyRows[i]]);
    }

    // The frame greys the whole control; the inner slider carries the value.
    addSlider (lowCut, {});
    lowCutAttachment = lowCut.attach (viewContext, ids[EqParameter::lowCutFreq]);
    lowCut.setHelpText ("Sets the frequency where the bass will be rolled off");

    // The faders' inner sliders carry the values; the outer ones are greyed with the rest.
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        addAndMakeVisible (band);
        band.setHelpText (bandRows[i].help);
        band.valueSlider.setHelpText (bandRows[i].help);
        // An id without a parameter leaves the fader unbound but still visible.
        if (auto* parameter = state.getParameter (ids[bandRows[i].gain]))
            bandAttachments[i] = std::make_unique<juce::SliderParameterAttachment> (*parameter, band.valueSlider,
                                                                                     eqContext.undoManager());
    }

    carousel.activeDotColour = juce::Colour (0xFFF18701);
    addAndMakeVisible (analyser);

    {
        // Held while the analyser's slider lists are filled. The index runs over both arrays, so
        // numHandles must not exceed the three frequency sliders; the fourth band then has no
        // handle.
        const std::lock_guard<std::mutex> lock (analyser.sliderListsLock);
        for (int k = 0; k < SpectrumAnalyzer::numHandles; ++k)
        {
            analyser.addFrequencySlider (k, frequencySliders[(size_t) k]);
            analyser.addGainSlider (k, bands[(size_t) k].valueSlider);
        }
    }
    for (size_t k = 0; k < SpectrumAnalyzer::numHandles; ++k)
    {
        frequencySliders[k].addListener (&analyser);
        bands[k].valueSlider.addListener (&analyser);
    }

    // Applied by hand because virtual calls made while the base class is constructed cannot reach
    // these overrides.
    controlsEnabledChanged (! isBypassed());
    themeChanged (darkMode);
    startTimer (20);
}

AdvancedTab_2::~AdvancedTab_2()
{
    // The timer and listeners go first, while the analyser and sliders still exist. The
    // attachments are declared after the sliders, so they are destroyed before them.
    stopTimer();
    for (size_t k = 0; k < SpectrumAnalyzer::numHandles; ++k)
    {
        frequencySliders[k].removeListener (&analyser);
        bands[k].valueSlider.removeListener (&analyser);
    }
}

//==============================================================================
void AdvancedTab_2::themeChanged (bool dark)
{
    analyser.setDarkMode (dark);
    lowCut.setDarkMode (dark);
    for (auto& band : bands)
        band.setDarkMode (dark);
}

void AdvancedTab_2::viewButtonClicked (juce::Button& button)
{
    // Redraws at once instead of waiting for the next timer tick.
    if (&button == &carousel.leftArrowButton || &button == &carousel.rightArrowButton)
        analyser.repaint();
}

void AdvancedTab_2::controlsEnabledChanged (bool enabled)
{
    // The faders were added without addSlider, so their enabled state is passed on here.
    for (auto& band : bands)
        band.setEnabled (enabled);
}

void AdvancedTab_2::layoutControls()
{
    const auto w = juce::jmax (getWidth() - 4, 0);
    analyser.setBounds (15, 171, 159, 105);
    auto x = 26;
    // In a view 190 wide, w is 186 and the columns share 138, so the faders start at x = 26, 60,
    // 94 and 128.
    quarters (juce::jmax (w - 48, 0), 0,
              [&] (int i, int width)
              {
                  bands[(size_t) i].setBounds (x, bandTop, width, bandHeight);
                  x += width;
              });
    lowCut.setBounds (23, 427, 144, 64);
}

//==============================================================================
std::array<juce::Rectangle<int>, 4> AdvancedTab_2::thumbShadowAreas() const
{
    std::array<juce::Rectangle<int>, 4> areas;
    auto x = 27;
    quarters (juce::jmax (juce::jmax (getWidth() - 4, 0) - 50, 0), 2,
              [&] (int i, int width)
              {
                  const auto& slider = bands[(size_t) i].valueSlider;
                  const auto s = slider.getMinimum(), e = slider.getMaximum(), v = slider.getValue();
                  const auto lowest = shadowTop + bandHeight - 27, highest = shadowTop + 9;
                  // Maps the minimum to y = 345 and the maximum to y = 262, since a higher value
                  // moves the shadow up. In a range of -12 to 12, a value of 0 gives 345 - 41.5,
                  // cut to 303. An empty range would divide by zero, so it rests at the lowest
                  // place.
                  const auto y = e - s != 0.0 ? (int) (lowest + (v - s) * (highest - lowest) / (e - s)) : lowest;
                  areas[(size_t) i] = { x, y, width, bandHeight };
                  x += width;
              });
    return areas;
}

void AdvancedTab_2::paint (juce::Graphics& g)
{
    // The base goes first so that the shadows lie over its drawing; the faders are children and
    // paint on top of both.
    SectionView::paint (g);
    const auto& shadow = darkMode ? darkShadow : lightShadow;
    if (! shadow.isValid())
        return;
    for (const auto& area : thumbShadowAreas())
        if (! area.isEmpty())
            g.drawImage (shadow, area.toFloat(), juce::RectanglePlacement::centred);
}
