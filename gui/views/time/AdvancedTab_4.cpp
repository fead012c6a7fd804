/*
 * Builds the advanced Time view: it styles the reverb and delay controls, ties each to its
 * parameter and paints the shadows of the two level sliders' thumbs. User changes travel through
 * the attachments, so no handler here writes a parameter. What remains is the link between
 * Ping-Pong, Width, bypass and the output's channel count, which updateStereoControls settles at
 * construction, after button clicks and when the controls are enabled or disabled. The attachments
 * must exist before its first run, and the destructor must release attachments and looks before
 * the members go.
 */
#include "gui/views/time/AdvancedTab_4.h"

#include "gui/kit/KitAssets.h"
#include "gui/kit/eq/SliderValuePicture.h"
#include "gui/views/time/TimeViewSetup.h"
#include "gui/views/ViewKnobs.h"

AdvancedTab_4::AdvancedTab_4 (Context& viewContext)
    : SectionView (viewContext, TimeViewSetup::frame (viewContext)),
      meterSection (viewContext),
      timeContext (viewContext),
      thumbShadow (KitAssets::picture (KitAssets::Picture::eqShadowLight))
{
    const auto& ids = timeContext.ids();
    // All nine sliders get the common set-up first; the lines below then replace the style or look
    // of those that differ, so they have to stay after this loop.
    for (auto* slider : { &reverbSlider, &decayKnob, &roomSizeKnob, &dampingKnob, &diffusionKnob, &delaySlider,
                          &widthKnob, &feedbackKnob, &rateKnob })
    {
        ViewKnobs::makeRotary (*slider, &percentLook);
    }
    for (auto* slider : { &reverbSlider, &delaySlider })
    {
        // These two are levels shown as vertical faders and not as knobs.
        slider->setSliderStyle (juce::Slider::LinearVertical);
        slider->setLookAndFeel (&levelLook);
        // The view paints the thumb's shadow.
        slider->onValueChange = [this] { repaint(); };
    }
    // Two of these replace a look that shows 0 to 100 %: widthLook is built for -100 to 100 % and
    // dampingLook for 300 to 15000 Hz.
    widthKnob.setLookAndFeel (&widthLook);
    dampingKnob.setLookAndFeel (&dampingLook);
    rateKnob.setLookAndFeel (&rateLook);
    // The field's soft backdrop reaches a little past the knob's bounds.
    rateKnob.setPaintingIsUnclipped (true);
    pingPongButton.setLookAndFeel (&pingPongLook);
    levelLook.levelFloorDb = viewContext.meterFloorDb();

    addAndMakeVisible (meterSection);
    reverbAttachment = addSlider (reverbSlider, ids[TimeParameter::reverbMix]);
    decayAttachment = addSlider (decayKnob, ids[TimeParameter::decay]);
    roomSizeAttachment = addSlider (roomSizeKnob, ids[TimeParameter::roomSize]);
    dampingAttachment = addSlider (dampingKnob, ids[TimeParameter::damping]);
    diffusionAttachment = addSlider (diffusionKnob, ids[TimeParameter::diffusion]);
    delayAttachment = addSlider (delaySlider, ids[TimeParameter::delayLevel]);
    widthAttachment = addSlider (widthKnob, ids[TimeParameter::delayWidth]);
    feedbackAttachment = addSlider (feedbackKnob, ids[TimeParameter::delayFeedback]);
    rateAttachment = addSlider (rateKnob, ids[TimeParameter::delaySync]);
    // Creating the attachment also sets the button to the parameter's value, which
    // updateStereoControls reads at the end of the constructor.
    pingPongAttachment = addButton (pingPongButton, ids[TimeParameter::delayPingPong]);
    carousel.activeDotColour = juce::Colour (0xFF3AA3FF);
    TimeViewSetup::loadTypeSettingsOnArrowClicks (carousel, timeContext);

    reverbSlider.setHelpText ("Controls the amount of reverb effect.");
    decayKnob.setHelpText ("Sets how long the reverb tail takes to fade out.");
    roomSizeKnob.setHelpText ("Adjusts the size of the simulated space.");
    dampingKnob.setHelpText (
        "Controls how quickly high frequencies decay in the reverb tail, making it brighter or darker.");
    diffusionKnob.setHelpText ("Determines how the reverb spreads through the simulated space.");
    delaySlider.setHelpText ("Controls the amount of delay effect.");
    widthKnob.setHelpText ("Adjusts how wide the delay spreads across the stereo field (Only on Stereo Tracks).");
    feedbackKnob.setHelpText ("Sets how many times the delay repeats before fading out.");
    pingPongButton.setHelpText (
        "Creates an alternating left-right delay pattern for a stereo bounce effect (Only on Stereo Tracks).");
    rateKnob.setHelpText ("Synchronizes delay time to the project tempo - choose between different time intervals.");
    // The ducking knobs belong to the meter panel, but their help texts are set by the view that
    // holds it.
    meterSection.delayDuckKnob.setHelpText (
        "Reduces delay level when input signal is present - helps maintain clarity of the original sound.");
    meterSection.reverbDuckKnob.setHelpText (
        "Reduces reverb level when input signal is present - helps prevent muddiness in busy passages.");

    // Runs last because it needs the toggle state that the Ping-Pong attachment has just set.
    updateStereoControls();
}

AdvancedTab_4::~AdvancedTab_4()
{
    // Attachments go first, in the reverse order of their creation, so no parameter change reaches
    // a control that is being taken apart.
    pingPongAttachment.reset();
    for (auto* attachment :
         { &rateAttachment, &feedbackAttachment, &widthAttachment, &delayAttachment, &diffusionAttachment,
           &dampingAttachment, &roomSizeAttachment, &decayAttachment, &reverbAttachment })
        attachment->reset();
    // The looks are declared after the sliders and the button and so are destroyed before them; a
    // control still holding one would outlive its look.
    for (auto* slider : { &reverbSlider, &decayKnob, &roomSizeKnob, &dampingKnob, &diffusionKnob, &delaySlider,
                          &widthKnob, &feedbackKnob, &rateKnob })
        slider->setLookAndFeel (nullptr);
    pingPongButton.setLookAndFeel (nullptr);
}

//==============================================================================
void AdvancedTab_4::updateStereoControls()
{
    // Skipped while bypassed, so that an active Ping-Pong cannot switch Width back on. Otherwise
    // Width follows the button: on with Ping-Pong, off without it.
    if (! isBypassed())
        widthKnob.setEnabled (pingPongButton.getToggleState());
    // A mono output has no field to spread the echoes over.
    if (timeContext.outputChannelCount() < 2)
    {
        pingPongButton.setEnabled (false);
        widthKnob.setEnabled (false);
    }
}

void AdvancedTab_4::controlsEnabledChanged (bool)
{
    // The flag is not needed, since updateStereoControls asks isBypassed() itself. Width has to be
    // settled again here because it also depends on Ping-Pong and the channel count.
    updateStereoControls();
}

void AdvancedTab_4::viewButtonClicked (juce::Button&)
{
    // Runs for whichever button is reported, not just Ping-Pong; repeating it changes nothing when
    // the state is the same.
    updateStereoControls();
}

void AdvancedTab_4::themeChanged (bool dark)
{
    const juce::Colour grey { 0xFF555D6A }, pale { 0xFF929AA5 };
    for (auto* look : { &percentLook, &widthLook, &dampingLook })
        look->setDarkMode (dark);
    rateLook.darkMode = dark;
    rateLook.textColour = dark ? pale : grey;
    // The arrows are recoloured in place, from the other theme's colour to this one's: grey to
    // pale for dark, pale to grey for light. A second call with the same theme finds nothing left
    // to replace.
    if (rateLook.arrows != nullptr)
        rateLook.arrows->replaceColour (dark ? grey : pale, dark ? pale : grey);
    levelLook.setDarkMode (dark);
    meterSection.setDarkMode (dark);
    pingPongLook.setDarkMode (dark);
    // The looks are plain objects that the sliders only refer to, so each slider is told to redraw
    // with the new colours.
    for (auto* slider : { &reverbSlider, &decayKnob, &roomSizeKnob, &dampingKnob, &diffusionKnob, &delaySlider,
                          &widthKnob, &feedbackKnob, &rateKnob })
        slider->repaint();
    pingPongButton.repaint();
}

void AdvancedTab_4::layoutControls()
{
    // The panel spans x 22 to 166 and overlaps the level sliders, which cover 2 to 31 and 158 to
    // 187, so the stacking order of the children matters here.
    meterSection.setBounds (22, 172, 144, 125);
    reverbSlider.setBounds (2, 170, 29, 90);
    delaySlider.setBounds (158, 170, 29, 90);
    // The reverb knobs form the left column in steps of 48: 299, 347, 395 and 443. The delay
    // controls form the right one.
    decayKnob.setBounds (30, 299, 50, 48);
    roomSizeKnob.setBounds (30, 347, 50, 48);
    diffusionKnob.setBounds (30, 395, 50, 48);
    dampingKnob.setBounds (30, 443, 50, 48);
    feedbackKnob.setBounds (108, 299, 50, 48);
    rateKnob.setBounds (110, 358, 47, 41);
    pingPongButton.setBounds (108, 395, 50, 48);
    widthKnob.setBounds (108, 443, 50, 48);
}

void AdvancedTab_4::paint (juce::Graphics& g)
{
    // The frame paints first, so the shadows land on top of its background; child components are
    // painted after this method and so cover them.
    SectionView::paint (g);
    // These areas have the x, width and height of the slider bounds in layoutControls but start at
    // 125, 45 above the sliders' 170. Moving a slider means changing its area here too.
    juce::Rectangle<int> reverbArea { 2, 125, 29, 90 }, delayArea { 158, 125, 29, 90 };
    drawAtSliderValue (g, reverbArea, thumbShadow, reverbSlider, 24.0f, 0.0f);
    drawAtSliderValue (g, delayArea, thumbShadow, delaySlider, 24.0f, 0.0f);
}
