#include "modules/eq/EQTab.h"

#include "gui/views/SectionSetups.h"
#include "modules/eq/EqStylePictures.h"

namespace
{
SectionView::Setup moduleSetup (EqViewContext& context)
{
    auto setup = SectionSetups::eq (context);
    setup.pictures = EqStylePictures::make();
    return setup;
}

constexpr int timerMilliseconds = 20;
} // namespace

EQTab::EQTab (Context& viewContext)
    : SectionView (viewContext, moduleSetup (viewContext)),
      responseCurve (viewContext)
{
    const auto& ids = viewContext.ids();
    addAndMakeVisible (responseCurve);
    // The curve only shows; presses fall through to the view.
    responseCurve.setInterceptsMouseClicks (false, false);

    masterKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    masterKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    masterKnob.setMouseDragSensitivity (dragDistance);
    masterKnob.setLookAndFeel (&masterLook);
    masterKnob.setHelpText ("Automatically adjusts all EQ bands based on the current preset's character");
    masterAttachment = addSlider (masterKnob, ids[EqParameter::master]);

    lowCut.frequencySlider.setMouseDragSensitivity (dragDistance);
    lowCut.setHelpText ("Sets the frequency where the bass will be rolled off");
    lowCut.frequencySlider.setHelpText (lowCut.getHelpText());
    addSlider (lowCut, {});
    if (auto* parameter = viewContext.parameterState().getParameter (ids[EqParameter::lowCutFreq]))
        lowCutAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, lowCut.frequencySlider,
                                                                              viewContext.undoManager());

    carousel.activeDotColour = juce::Colour (selectedDotColour);
    themeChanged (darkMode);
    startTimer (timerMilliseconds);
}

EQTab::~EQTab()
{
    stopTimer();
    masterAttachment.reset();
    lowCutAttachment.reset();
    masterKnob.setLookAndFeel (nullptr);
}

void EQTab::layoutControls()
{
    responseCurve.setBounds (15, 171, 159, 105);
    masterKnob.setBounds (53, 313, 82, 96);
    lowCut.setBounds (23, 427, 144, 64);
}

void EQTab::themeChanged (bool dark)
{
    masterLook.setDarkMode (dark);
    masterKnob.repaint();

    auto& look = lowCut.sliderLook;
    look.darkMode = dark;
    look.trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBFC8D4);
    look.valueColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF555D6A);
    lowCut.textColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
    lowCut.repaint();

    responseCurve.setDarkMode (dark);
    responseCurve.repaint();
}
