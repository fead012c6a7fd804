#include "gui/views/eq/SimpleTab_2.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/SectionSetups.h"

namespace
{
// One card per style, in the order of the style choice.
SectionView::Setup withStyleCards (SectionView::Setup setup)
{
    for (const auto card : { KitAssets::Picture::eqStyleClassic, KitAssets::Picture::eqStylePop,
                             KitAssets::Picture::eqStyleModern, KitAssets::Picture::eqStyleVintage })
        setup.pictures.push_back (KitAssets::picture (card));
    return setup;
}
} // namespace

SimpleTab_2::SimpleTab_2 (Context& viewContext)
    : SectionView (viewContext, withStyleCards (SectionSetups::eq (viewContext))),
      responseCurve (viewContext)
{
    const auto& ids = viewContext.ids();

    masterKnob.setName ("MASTER");
    masterKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    masterKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    masterKnob.setMouseDragSensitivity (500);
    masterKnob.setLookAndFeel (&masterLook);
    masterAttachment = addSlider (masterKnob, ids[EqParameter::master]);

    // The frame lists the whole low-cut control (so bypass greys it) without binding it; the
    // parameter goes on the inner slider, which carries the value.
    addSlider (lowCutSlider, {});
    if (auto* lowCut = viewContext.parameterState().getParameter (ids[EqParameter::lowCutFreq]))
        lowCutAttachment = std::make_unique<juce::SliderParameterAttachment> (*lowCut, lowCutSlider.slider,
                                                                              viewContext.undoManager());

    addAndMakeVisible (responseCurve);
    carousel.activeDotColour = juce::Colour (0xFFF18701);

    masterKnob.setHelpText ("Automatically adjusts all EQ bands based on the current preset's character");
    lowCutSlider.setHelpText ("Sets the frequency where the bass will be rolled off");

    startTimer (20);
}

SimpleTab_2::~SimpleTab_2()
{
    stopTimer();
    masterKnob.setLookAndFeel (nullptr);
}

void SimpleTab_2::themeChanged (bool dark)
{
    masterLook.setDarkMode (dark);
    lowCutSlider.darkMode = dark;
    lowCutSlider.look.darkMode = dark;
    lowCutSlider.look.trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBFC8D4);
    lowCutSlider.look.valueColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF555D6A);
    responseCurve.setDarkMode (dark);
    masterKnob.repaint();
    lowCutSlider.repaint();
    lowCutSlider.slider.repaint();
    responseCurve.repaint();
}

void SimpleTab_2::layoutControls()
{
    responseCurve.setBounds (15, 171, 159, 105);
    masterKnob.setBounds (53, 313, 82, 96);
    lowCutSlider.setBounds (23, 427, 144, 64);
}

// The curve follows every parameter; the repaint redraws it, rebuilding only what changed.
void SimpleTab_2::timerCallback()
{
    responseCurve.repaint();
}

void SimpleTab_2::mouseDrag (const juce::MouseEvent& event)
{
    SectionView::mouseDrag (event);
    responseCurve.repaint();
}
