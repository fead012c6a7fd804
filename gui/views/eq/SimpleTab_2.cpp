#include "gui/views/eq/SimpleTab_2.h"

#include "gui/views/SectionSetups.h"
#include "gui/views/ViewKnobs.h"

SimpleTab_2::SimpleTab_2 (Context& viewContext)
    : SectionView (viewContext, SectionSetups::eq (viewContext)),
      responseCurve (viewContext)
{
    const auto& ids = viewContext.ids();

    masterKnob.setName ("MASTER");
    ViewKnobs::makeRotary (masterKnob, &masterLook);
    masterAttachment = addSlider (masterKnob, ids[EqParameter::master]);

    // The frame lists the whole low-cut control (so bypass greys it) without binding it; the
    // parameter goes on the inner slider, which carries the value.
    addSlider (lowCutSlider, {});
    lowCutAttachment = lowCutSlider.attach (viewContext, ids[EqParameter::lowCutFreq]);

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
    lowCutSlider.setDarkMode (dark);
    responseCurve.setDarkMode (dark);
    masterKnob.repaint();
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
