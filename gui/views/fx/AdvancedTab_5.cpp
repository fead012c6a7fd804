/*
 * Shows one effect's controls at a time, chosen by the model parameter's page. The controls table
 * built in the constructor ties each control to a parameter and a page, and the attachment,
 * visibility and teardown loops all run over it. A page change, from a carousel arrow or from the
 * model parameter, ends in showSelectedEffect, which hides everything, shows the page's controls
 * and lays them out again. The harmony page has two level knobs in one place, and a flag in the
 * context decides which is seen.
 */
#include "gui/views/fx/AdvancedTab_5.h"
#include "gui/views/ViewKnobs.h"

namespace
{
using Page = FxModelPages::Page;
using P = FxParameter;

// Pairs a control with its help text; it borrows both, the text being a string literal.
struct Tooltip
{
    juce::Component* control;
    const char* text;
};
} // namespace

AdvancedTab_5::AdvancedTab_5 (Context& viewContext)
    : SectionView (viewContext, FxModelPages::setup (viewContext)),
      fxContext (viewContext)
{
    // A control missing from this table would get no attachment, would not be hidden on a page
    // change and would keep its look-and-feel pointer in the destructor. A new control also needs
    // a place in layoutControls.
    controls = {
        { &doublerLevel, P::doubleLevel, Page::doubler },
        { &doublerVar, P::doublerVoices, Page::doubler },
        { &doublerWidth, P::doublerWidth, Page::doubler },
        { &phoneLevel, P::phoneLevel, Page::phone },
        { &phoneDirt, P::phoneDirt, Page::phone },
        { &phoneRes, P::phoneResonance, Page::phone },
        { &phoneFreq, P::phoneCenterFreq, Page::phone },
        { &chorusLevel, P::chorusLevel, Page::chorus },
        { &chorusRate, P::chorusRate, Page::chorus },
        { &chorusDepth, P::chorusDepth, Page::chorus },
        { &chorusDelay, P::chorusDelay, Page::chorus },
        { &ampModelBox, P::ampModel, Page::amplifier },
        { &ampLevel, P::ampLevel, Page::amplifier },
        { &ampDrive, P::ampDrive, Page::amplifier },
        { &ampLows, P::ampLows, Page::amplifier },
        { &ampMids, P::ampMids, Page::amplifier },
        { &ampHighs, P::ampHighs, Page::amplifier },
        { &keyBox, P::key, Page::harmony },
        { &harmonyLevel, P::harmonyLevel, Page::harmony },
        { &dryLevel, P::dryVoiceLevel, Page::harmony },
        { &spread, P::stereoSpread, Page::harmony },
        { &voice1Interval, P::voice1Interval, Page::harmony },
        { &voice2Interval, P::voice2Interval, Page::harmony },
        { &cents, P::cents, Page::harmony },
        { &scale, P::scale, Page::harmony },
        { &voice1Switch, P::voice1Bypass, Page::harmony },
        { &voice2Switch, P::voice2Bypass, Page::harmony },
        { &phaserLevel, P::phaserLevel, Page::phaser },
        { &phaserRate, P::phaserRate, Page::phaser },
        { &phaserDepth, P::phaserDepth, Page::phaser },
        { &phaserFeedback, P::phaserFeedback, Page::phaser },
    };
    // The sliders alone, without the combo boxes and switches: these get setupSlider and report
    // their mouse presses to the view.
    sliderList = { &doublerLevel, &doublerVar,     &doublerWidth,   &phoneLevel,  &phoneDirt,    &phoneRes,
                   &phoneFreq,    &chorusLevel,    &chorusRate,     &chorusDepth, &chorusDelay,  &ampLevel,
                   &ampDrive,     &ampLows,        &ampMids,        &ampHighs,    &harmonyLevel, &dryLevel,
                   &spread,       &voice1Interval, &voice2Interval, &cents,       &scale,        &phaserLevel,
                   &phaserRate,   &phaserDepth,    &phaserFeedback };
    spreadLook.tickInset = 5.0f;
    for (auto* slider : sliderList)
        setupSlider (*slider);

    voice1Switch.setLookAndFeel (&voice1Look);
    voice2Switch.setLookAndFeel (&voice2Look);

    // The frame already hears the model; the scale is heard and ignored.
    fxContext.parameterState().addParameterListener (fxContext.ids()[P::scale], this);
    carousel.activeDotColour = FxModelPages::activeDotColour;

    // The boxes must have their items before createAttachments runs, because a combo box
    // attachment selects the parameter's current choice at once and needs an item to select.
    setupComboBoxes();
    createAttachments();
    setupTooltips();
    applyMonoRule();
    hideAllEffects();
    showSelectedEffect();
}

AdvancedTab_5::~AdvancedTab_5()
{
    auto& state = fxContext.parameterState();
    // Listeners go first: parameterChanged uses pageSwitch, a member of this class, so no callback
    // may arrive once the members are being destroyed. The model's listener is removed here as
    // well, although the body of the constructor did not add it.
    state.removeParameterListener (fxContext.ids()[P::scale], this);
    state.removeParameterListener (fxContext.ids()[P::model], this);
    for (auto* slider : sliderList)
        slider->removeMouseListener (this);
    // Attachments are dropped while the controls and parameters they listen to still exist.
    sliderAttachments.clear();
    buttonAttachments.clear();
    comboAttachments.clear();
    phoneFreqAttachment.reset();
    // A JUCE component holds its look and feel by plain pointer, so the link is cut before the
    // looks are destroyed.
    for (auto& control : controls)
        control.component->setLookAndFeel (nullptr);
}

//==============================================================================
void AdvancedTab_5::setupSlider (juce::Slider& slider)
{
    // Lets mouseDown of the view see presses on the slider, which the Shift swap depends on. The
    // false leaves out the slider's own child components.
    slider.addMouseListener (this, false);
    // The common default comes first and the tests below override it for particular sliders, so
    // this call has to stay ahead of them. The six LEVEL knobs and DRY LEVEL match none of the
    // tests and stay as set here.
    ViewKnobs::makeRotary (slider, &mediumLook);

    if (&slider == &phoneFreq || &slider == &scale)
        slider.setSliderStyle (juce::Slider::LinearHorizontal);

    for (auto* small : { &doublerVar, &doublerWidth, &phoneDirt, &phoneRes, &chorusRate, &chorusDepth, &ampDrive,
                         &phaserRate, &phaserDepth, &phaserFeedback })
        if (&slider == small)
            slider.setLookAndFeel (&smallLook);
    if (&slider == &spread)
        slider.setLookAndFeel (&spreadLook);
    if (&slider == &chorusDelay)
        slider.setLookAndFeel (&delayLook);
    if (&slider == &ampLows || &slider == &ampMids || &slider == &ampHighs)
        slider.setLookAndFeel (&toneLook);
    if (&slider == &cents)
        slider.setLookAndFeel (&centsLook);
    if (&slider == &scale)
        slider.setLookAndFeel (&scaleLook);
    if (&slider == &voice1Interval || &slider == &voice2Interval)
    {
        slider.setLookAndFeel (&intervalLook);
        // Six whole steps, 0 to 5: a value of 2.4 snaps to 2.
        slider.setRange (0.0, 5.0, 1.0);
    }
}

void AdvancedTab_5::setupComboBoxes()
{
    const auto& ids = fxContext.ids();
    // Holds references, so one loop can treat both boxes without copying; it lives for this loop
    // alone.
    struct Box
    {
        juce::ComboBox& box;
        const char* emptyText;
        const juce::String& id;
    };
    for (const auto& b : { Box { keyBox, "Key", ids[P::key] }, Box { ampModelBox, "Amp Model", ids[P::ampModel] } })
    {
        addAndMakeVisible (b.box);
        b.box.setLookAndFeel (&comboLook);
        b.box.setTextWhenNothingSelected (b.emptyText);
        FxModelPages::fillWithChoices (b.box, fxContext, b.id);
        // Covers a view that is built while the section is already bypassed; later changes come
        // through controlsEnabledChanged.
        b.box.setEnabled (! isBypassed());
    }
}

void AdvancedTab_5::createAttachments()
{
    auto& state = fxContext.parameterState();
    const auto& ids = fxContext.ids();
    for (const auto& control : controls)
    {
        const auto& id = ids[control.parameter];
        // phoneFreq is itself a juce::Slider, so this test must come before the casts, or the
        // slider branch would bind the outer component. The parameter belongs to the inner
        // frequencySlider instead.
        if (control.component == &phoneFreq)
        {
            addSlider (phoneFreq, {});
            if (auto* parameter = state.getParameter (id))
                phoneFreqAttachment = std::make_unique<juce::SliderParameterAttachment> (
                    *parameter, phoneFreq.frequencySlider, fxContext.undoManager());
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (control.component))
        {
            // A parameter the state does not know leaves the box without an attachment; the box
            // still works but drives nothing.
            if (auto* parameter = state.getParameter (id))
                comboAttachments.push_back (
                    std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, *box, fxContext.undoManager()));
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (control.component))
            sliderAttachments.push_back (addSlider (*slider, id));
        else if (auto* button = dynamic_cast<juce::Button*> (control.component))
            buttonAttachments.push_back (addButton (*button, id));
    }
}

void AdvancedTab_5::setupTooltips()
{
    const Tooltip tips[] = {
        { &doublerLevel, "Controls the level of the doubler effect." },
        { &doublerVar,
          "Controls the amount of pitch and time variation between voices for a more natural doubling effect." },
        { &doublerWidth,
          "Adjusts how wide the doubled voices spread across the stereo field (Only on Stereo Tracks)." },
        { &phoneLevel, "Controls the level of the phone effect." },
        { &phoneDirt, "Adds analog-style distortion and noise to simulate telephone line imperfections." },
        { &phoneRes,
          "Controls the intensity of the telephone frequency peak for more or less pronounced phone effect." },
        { &phoneFreq, "Sets the center frequency of the telephone filter." },
        { &chorusLevel, "Controls the level of the chorus effect." },
        { &chorusRate, "Controls the speed of the chorus modulation effect." },
        { &chorusDepth, "Adjusts how much the chorus effect varies in time - higher values create wider modulation." },
        { &chorusDelay, "Sets the base delay time of the chorus - affects the character of the modulation." },
        { &ampLevel, "Controls the level of the amplifier effect." },
        { &ampDrive, "Controls the amount of saturation for added warmth and character." },
        { &ampLows, "Controls the low frequency response of the amplifier simulation." },
        { &ampMids, "Adjusts the midrange frequency response of the amplifier simulation." },
        { &ampHighs, "Adjusts the high frequency response of the amplifier simulation." },
        { &ampModelBox, "Select from different amplifier models, each with its own unique tonal character." },
        { &harmonyLevel, "Controls the level of the harmonizer effect." },
        { &keyBox, "Sets the key of the harmonizer." },
        { &scale, "Sets the Harmonizer scale to Major, Minor, or Harmonic Minor." },
        { &spread, "Controls how wide the harmonized voices spread across the stereo field (Only on Stereo Tracks)." },
        { &cents, "Fine-tunes the pitch shift." },
        { &voice1Interval, "Sets the interval for the first harmonized voice." },
        { &voice2Interval, "Sets the interval for the second harmonized voice." },
        { &voice1Switch, "Enables or disables the first harmonized voice." },
        { &voice2Switch, "Enables or disables the second harmonized voice." },
        { &phaserLevel, "Controls the level of the phaser effect." },
        { &phaserRate, "Controls the speed of the phaser's frequency sweep." },
        { &phaserDepth, "Adjusts how dramatic the phaser effect is - higher values create more pronounced sweeps." },
        { &phaserFeedback,
          "Controls how much of the phased signal is fed back into the effect for a more resonant sound." },
    };
    // Stored as the component's help text, which other code can read from the control with
    // getHelpText.
    for (const auto& tip : tips)
        tip.control->setHelpText (tip.text);
}

// The stereo-only knobs cannot act on a mono track.
void AdvancedTab_5::applyMonoRule()
{
    // This rule only switches knobs off. A count of 2 leaves both as they are, so whatever enables
    // controls must run before it.
    if (fxContext.inputChannelCount() == 1)
    {
        spread.setEnabled (false);
        doublerWidth.setEnabled (false);
    }
}

//==============================================================================
void AdvancedTab_5::hideAllEffects()
{
    // Covers both harmony levels too, so on any page but harmony neither is visible and a Shift
    // press finds nothing to swap.
    for (auto& control : controls)
        control.component->setVisible (false);
}

// The choice is read from the context rather than from the knobs, so it survives a move to another
// page and back.
juce::Slider* AdvancedTab_5::harmonyLevelShown()
{
    return fxContext.harmonyDryLevelVisible() ? &dryLevel : &harmonyLevel;
}

void AdvancedTab_5::showSelectedEffect()
{
    hideAllEffects();
    const auto page = FxModelPages::currentPage (fxContext);
    // The two harmony levels share a page and a place, so the loop skips both and the lines below
    // show just one. With the dry flag set, the harmony page shows dryLevel and harmonyLevel stays
    // hidden.
    for (auto& control : controls)
        if (control.page == page && control.component != &harmonyLevel && control.component != &dryLevel)
            control.component->setVisible (true);
    if (page == Page::harmony)
        harmonyLevelShown()->setVisible (true);
    // layoutControls places the current page's controls and no others, so a new page needs a new
    // layout pass.
    resized();
}

void AdvancedTab_5::layoutControls()
{
    const auto ox = 2;
    // The page's vertical offset, held between 0 and 45. A height 20 above bodyBottomMargin gives
    // 20, a tall view gives 45, and one shorter than the margin gives 0 rather than a negative
    // offset.
    const auto oy = juce::jmin (juce::jmax (getHeight() - bodyBottomMargin, 0), 45);
    const auto place = [ox, oy] (juce::Component& c, int x, int y, int w, int h)
    { c.setBounds (ox + x, oy + y, w, h); };

    // Coordinates are relative to (ox, oy): with oy at 45, doublerLevel at 52, 135 lands at 54,
    // 180. Controls of other pages keep their old bounds, which does no harm while they are
    // hidden.
    switch (FxModelPages::currentPage (fxContext))
    {
        case Page::doubler:
            place (doublerLevel, 52, 135, 82, 113);
            place (doublerVar, 61, 257, 63, 74);
            place (doublerWidth, 61, 337, 63, 74);
            break;
        case Page::phone:
            place (phoneLevel, 52, 135, 82, 113);
            place (phoneDirt, 61, 240, 63, 74);
            place (phoneRes, 61, 310, 63, 74);
            place (phoneFreq, 21, 395, 144, 64);
            break;
        case Page::chorus:
            place (chorusLevel, 52, 135, 82, 113);
            place (chorusRate, 61, 257, 63, 74);
            place (chorusDepth, 18, 337, 65, 74);
            place (chorusDelay, 103, 337, 65, 74);
            break;
        case Page::amplifier:
            place (ampModelBox, 13, 128, 159, 36);
            place (ampLevel, 52, 177, 82, 96);
            place (ampDrive, 61, 272, 63, 74);
            place (ampLows, 9, 355, 56, 48);
            place (ampMids, 65, 355, 56, 48);
            place (ampHighs, 121, 355, 58, 48);
            break;
        case Page::harmony:
            place (keyBox, 13, 128, 159, 36);
            // Both levels get the same bounds, so the Shift swap can change visibility without a
            // new layout.
            place (harmonyLevel, 52, 177, 82, 96);
            place (dryLevel, 52, 177, 82, 96);
            place (voice1Switch, 23, 249, 22, 31);
            place (voice2Switch, 139, 249, 22, 31);
            place (spread, 61, 277, 63, 70);
            place (voice1Interval, 9, 355, 56, 48);
            place (cents, 65, 355, 58, 48);
            place (voice2Interval, 123, 355, 56, 48);
            place (scale, 17, 418, 150, 35);
            break;
        case Page::phaser:
            place (phaserLevel, 52, 135, 82, 113);
            place (phaserRate, 61, 257, 63, 74);
            place (phaserDepth, 18, 337, 65, 74);
            place (phaserFeedback, 103, 337, 65, 74);
            break;
        // No control in the table belongs to this page, so the view shows none of them and has
        // nothing to place.
        case Page::none:
            break;
    }
}

//==============================================================================
void AdvancedTab_5::themeChanged (bool dark)
{
    // The looks are shared between sliders, so setting the mode once per look reaches each control
    // that uses it.
    mediumLook.setDarkMode (dark);
    smallLook.darkMode = dark;
    spreadLook.darkMode = dark;
    toneLook.darkMode = dark;
    centsLook.darkMode = dark;
    scaleLook.setDarkMode (dark);
    delayLook.darkMode = dark;

    auto& look = phoneFreq.sliderLook;
    look.darkMode = dark;
    // Track and value trade the same two greys between the themes, which keeps the filled part
    // distinct from the rest in both.
    look.trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBFC8D4);
    look.valueColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF555D6A);
    phoneFreq.textColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);

    voice1Look.setDarkMode (dark);
    voice2Look.setDarkMode (dark);
    intervalLook.darkMode = dark;
}

// Refreshes at once for the two arrows; the page is read again from the context, not worked out
// from which arrow was pressed. Other buttons are ignored here.
void AdvancedTab_5::viewButtonClicked (juce::Button& button)
{
    if (&button == &carousel.leftArrowButton || &button == &carousel.rightArrowButton)
        showSelectedEffect();
}

void AdvancedTab_5::controlsEnabledChanged (bool enabled)
{
    keyBox.setEnabled (enabled);
    ampModelBox.setEnabled (enabled);
    // Comes last so that enabling the section does not leave the stereo knobs active on a mono
    // track.
    applyMonoRule();
}

// Parameter listeners can be called off the message thread, so nothing visible is touched here.
// The request goes to pageSwitch, whose callback runs showSelectedEffect; that reads the page
// afresh, so the value passed in is not needed.
void AdvancedTab_5::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID == fxContext.ids()[P::model])
        pageSwitch.request();
}

//==============================================================================
// Presses on the view's sliders arrive here. Shift swaps the harmony page's two levels.
void AdvancedTab_5::mouseDown (const juce::MouseEvent& event)
{
    // An ordinary press goes on to the base class; a Shift press stops here, whether or not it
    // swaps anything.
    if (! event.mods.isShiftDown())
    {
        SectionView::mouseDown (event);
        return;
    }

    // Visibility serves as the test for the harmony page, since both levels are hidden elsewhere.
    // A Shift press on any of that page's sliders swaps them, not just one on a level knob.
    if (harmonyLevel.isVisible())
    {
        // Recorded in the context first, so harmonyLevelShown gives the same answer when the page
        // is next rebuilt.
        fxContext.setHarmonyDryLevelVisible (true);
        harmonyLevel.setVisible (false);
        dryLevel.setVisible (true);
    }
    else if (dryLevel.isVisible())
    {
        fxContext.setHarmonyDryLevelVisible (false);
        dryLevel.setVisible (false);
        harmonyLevel.setVisible (true);
    }
}
