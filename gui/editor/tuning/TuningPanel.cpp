/*
 * Assembles the tuner's panel. The constructor passes each control through a build method, which
 * looks up its parameter, binds the control through an attachment and adds it to the panel; from
 * then on values travel between control and parameter without further code here. Looks that
 * replace a control's default one are set after that. resized places the children, mostly at fixed
 * coordinates, and paint draws a background whose dividers follow the same layout. Bypass and dark
 * mode are each spread to the children by one method.
 */
#include "gui/editor/tuning/TuningPanel.h"

#include "core/ids/TunerIds.h"
#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"
#include "pitch/tables/PitchTables.h"

namespace
{
const juce::Colour captionTextColour { 0xFF555D6A };
const juce::Colour dividerColour { 0xFFBBC5D4 };

// A double click or an Alt-click puts a slider back to its parameter's default.
void resetToDefaultOnDoubleClick (juce::Slider& slider, juce::RangedAudioParameter* parameter)
{
    // The build methods pass null for an unknown id; the slider then has no default to return to.
    if (parameter == nullptr)
        return;
    // The default is stored normalised, whereas the slider works in real units. The trip to
    // normalised and back yields a value the parameter can hold, so a reset does not land between
    // two steps.
    const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
    slider.setDoubleClickReturnValue (
        true, static_cast<double> (parameter->convertFrom0to1 (parameter->convertTo0to1 (defaultValue))));
}
} // namespace

TuningPanel::TuningPanel (ZELBasePluginAudioProcessor& owner)
    : processor (owner),
      tunerDisplay (owner),
      noteKeyboard (owner)
{
    // Children added later lie on top of earlier ones, so the order of these calls is also the
    // stacking order.
    buildComboBox (keyControl, "KEY", ParameterIds::tunerKey);
    buildComboBox (scaleControl, "SCALE", ParameterIds::tunerScale);
    buildComboBox (voiceRangeControl, "VOICE RANGE", ParameterIds::tunerVoiceRange);
    buildRotary (speedControl, "SPEED", ParameterIds::tunerRetuneSpeed);
    buildRotary (transitionControl, "TRANSITION", ParameterIds::tunerTransitionTime);
    buildRotary (correctionControl, "CORRECTION", ParameterIds::tunerCorrectionAmount);
    buildBar (referenceControl, "REFERENCE", ParameterIds::tunerReferenceHz, juce::Slider::LinearHorizontal);
    buildBar (toleranceControl, "TOLERANCE", ParameterIds::tunerTolerance, juce::Slider::LinearHorizontal);
    buildBar (centsControl, "CENTS", ParameterIds::tunerCents, juce::Slider::LinearHorizontal);
    buildBar (transposeControl, "TRANSPOSE", ParameterIds::tunerTranspose, juce::Slider::LinearVertical);
    buildBar (formantControl, "FORMANT SHIFT", ParameterIds::tunerFormantShift, juce::Slider::LinearVertical);
    buildToggle (bypassControl, "Bypass", ParameterIds::tunerBypass);
    buildToggle (qualityControl, "Quality", ParameterIds::tunerQuality);
    buildToggle (linkControl, "Link", ParameterIds::tunerLink);
    buildToggle (inKeyControl, "IN KEY", ParameterIds::tunerTransposeInKey);

    // Either drawing may come back null; the loop below and resized both check for that.
    linkConnectorLeft = KitAssets::vector (KitAssets::Vector::linkConnectorLeft);
    linkConnectorRight = KitAssets::vector (KitAssets::Vector::linkConnectorRight);

    // The read-out has nothing to click, so the mouse goes through to whatever lies beneath it.
    tunerDisplay.setInterceptsMouseClicks (false, false);

    for (auto* connector : { linkConnectorLeft.get(), linkConnectorRight.get() })
        if (connector != nullptr)
            addAndMakeVisible (connector);

    // These looks belong to the panel, not to the control structs, so the destructor has to detach
    // them. The correction knob must get its look after buildRotary, which would otherwise put the
    // struct's own look back.
    qualityControl.button.setLookAndFeel (&qualityButtonLAF);
    linkControl.button.setLookAndFeel (&linkButtonLAF);
    bypassControl.button.setLookAndFeel (&bypassButtonLAF);
    correctionControl.knob.setLookAndFeel (&correctionKnobLAF);
    inKeyControl.button.setLookAndFeel (&inKeyButtonLAF);

    // The combo's look finds a short name by the scale's full name. Scales without one are left
    // out of the map.
    for (const auto& scale : ZELaudio::scaleDefinitions)
        if (scale.shortName != nullptr)
            scaleControl.look.shortNames.set (scale.name, scale.shortName);

    toleranceControl.look.setSuffix ("st");
    referenceControl.look.setSuffix ("Hz");
    centsControl.look.setSuffix ("ct");

    addAndMakeVisible (closeButton);
    addAndMakeVisible (tunerDisplay);
    addAndMakeVisible (noteKeyboard);
    closeButton.setLookAndFeel (&closeButtonLAF);
    addAndMakeVisible (titleLabel);
    titleLabel.setText ("TUNER", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, captionTextColour);
    titleFont = makeCaptionFont (16.0f);
    titleLabel.setFont (titleFont);

    // The switch means bypassed when on, hence the negation. The attachment listens to the button
    // on its own, so using onClick does not disturb the binding.
    bypassControl.button.onClick = [this] { setControlsEnabled (! bypassControl.button.getToggleState()); };

    // buildToggle has already given the button the parameter's value, but onClick was not set
    // then. This call makes a panel opened in bypass start with its controls disabled.
    setControlsEnabled (! bypassControl.button.getToggleState());
    setHelpTexts();
    setButtonHelpTexts();
}

// Detaches the looks owned by the panel while both they and the controls are alive, so the order
// in which members are destroyed does not matter. The toggle structs have no destructor to do
// this; the combo and slider structs clear theirs themselves.
TuningPanel::~TuningPanel()
{
    for (auto* button : { &linkControl.button, &qualityControl.button, &bypassControl.button, &inKeyControl.button })
        button->setLookAndFeel (nullptr);
    closeButton.setLookAndFeel (nullptr);
    correctionControl.knob.setLookAndFeel (nullptr);
}

// The kerning factor is a share of the font height: captions of 10 get 0.8 px of extra space
// between letters, the title of 16 about 1.3.
juce::Font TuningPanel::makeCaptionFont (float height)
{
    return getBaiJamjureeBoldFont().withHeight (height).withExtraKerningFactor (0.08f);
}

// Without a parameter the box is still shown, but empty and unbound.
void TuningPanel::buildComboBox (TunerComboBoxControl& control, const juce::String& caption,
                                 const juce::String& parameterId)
{
    auto* parameter = processor.apvts.getParameter (parameterId);
    if (parameter != nullptr)
    {
        // The items must be in place before the attachment is made, since it selects the current
        // value straight away and an empty box has nothing to select. Ids start at 1 because a
        // combo box uses 0 for no selection.
        control.box.addItemList (parameter->getAllValueStrings(), 1);
        control.attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, control.box);
    }
    control.box.setLookAndFeel (&control.look);
    control.caption.setText (caption, juce::dontSendNotification);
    control.captionFont = makeCaptionFont (10.0f);
    control.caption.setFont (control.captionFont);
    control.caption.setColour (juce::Label::textColourId, captionTextColour);
    addAndMakeVisible (control.box);
    addAndMakeVisible (control.caption);
}

// Unlike the bars, a rotary has no label: the caption goes only into the slider's name.
void TuningPanel::buildRotary (TunerRotaryControl& control, const juce::String& caption,
                               const juce::String& parameterId)
{
    auto* parameter = processor.apvts.getParameter (parameterId);
    if (parameter != nullptr)
        control.attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, control.knob);
    control.knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    control.knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    resetToDefaultOnDoubleClick (control.knob, parameter);
    control.knob.setName (caption);
    addAndMakeVisible (control.knob);
    control.knob.setLookAndFeel (&control.look);
    // A full sweep takes a drag of 800 px, where the JUCE default is 250, so the knob can be set
    // more finely.
    control.knob.setMouseDragSensitivity (800);
}

// The horizontal and vertical structs differ in the type of their look but share member names, so
// one template serves both. It is a free function, so the panel is passed in to receive the
// children.
template <typename Control>
static void buildBarControl (juce::Component& panel, Control& control, const juce::String& caption,
                             juce::RangedAudioParameter* parameter, juce::Slider::SliderStyle style, juce::Font font)
{
    if (parameter != nullptr)
        control.attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, control.slider);
    control.slider.setSliderStyle (style);
    control.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    resetToDefaultOnDoubleClick (control.slider, parameter);
    control.slider.setName (caption);
    control.caption.setText (caption, juce::dontSendNotification);
    control.caption.setJustificationType (juce::Justification::centred);
    // The font is kept beside the label so that refreshFonts can renew it and compare.
    control.captionFont = font;
    control.caption.setFont (font);
    control.caption.setColour (juce::Label::textColourId, captionTextColour);
    panel.addAndMakeVisible (control.slider);
    panel.addAndMakeVisible (control.caption);
    control.slider.setLookAndFeel (&control.look);
}

void TuningPanel::buildBar (TunerHorizontalSliderControl& control, const juce::String& caption,
                            const juce::String& parameterId, juce::Slider::SliderStyle style)
{
    buildBarControl (*this, control, caption, processor.apvts.getParameter (parameterId), style,
                     makeCaptionFont (10.0f));
}

void TuningPanel::buildBar (TunerVerticalSliderControl& control, const juce::String& caption,
                            const juce::String& parameterId, juce::Slider::SliderStyle style)
{
    buildBarControl (*this, control, caption, processor.apvts.getParameter (parameterId), style,
                     makeCaptionFont (10.0f));
}

// Sets no look; the constructor does so afterwards. The caption is not set as button text but as
// the name, and as the title that screen readers announce.
void TuningPanel::buildToggle (TunerToggleControl& control, const juce::String& caption,
                               const juce::String& parameterId)
{
    if (auto* parameter = processor.apvts.getParameter (parameterId))
        control.attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, control.button);
    addAndMakeVisible (control.button);
    control.button.setName (caption);
    control.button.setTitle (caption);
}

// JUCE offers these texts to assistive technology. They are attached to the controls themselves,
// not to their captions.
void TuningPanel::setHelpTexts()
{
    keyControl.box.setHelpText ("Sets the key used to choose the allowed notes.");
    scaleControl.box.setHelpText ("Sets the scale used to choose the allowed notes, from Chromatic and Major/Minor to "
                                  "modes, pentatonics and Blues.");
    voiceRangeControl.box.setHelpText ("Limits pitch detection to the singer's range, which stops the tuner mistaking "
                                       "a note for one far lower or higher. Generic covers C2 to C6.");
    speedControl.knob.setHelpText ("Sets how fast the pitch is pulled to the target note - lower values give a hard, "
                                   "robotic correction, higher values a more natural one.");
    transitionControl.knob.setHelpText ("Sets how long the correction takes to glide from one note to the next.");
    correctionControl.knob.setHelpText ("Controls how much of the pitch correction is applied - 100% fully snaps to "
                                        "the target note.");
    referenceControl.slider.setHelpText ("Sets the reference pitch for A4 used to calculate the target notes.");
    toleranceControl.slider.setHelpText ("Sets how far (in semitones) the pitch must drift before the tuner switches "
                                         "to a new target note - higher values prevent jumping between notes.");
    centsControl.slider.setHelpText ("Fine-tunes the output pitch in cents.");
    transposeControl.slider.setHelpText ("Shifts the pitch of the voice up or down in semitones.");
    formantControl.slider.setHelpText ("Shifts the formants up or down in semitones to change the character of the "
                                       "voice without changing its pitch.");
}

void TuningPanel::setButtonHelpTexts()
{
    bypassControl.button.setHelpText ("Enables or disables the tuner.");
    qualityControl.button.setHelpText (
        "Switches between Live (zero latency for recording) mode and High Quality mode.");
    linkControl.button.setHelpText ("Links Speed and Transition so moving one sets the other to the same value.");
    inKeyControl.button.setHelpText ("Keeps the transposed notes in the selected key and scale.");
    closeButton.setHelpText ("Closes the tuner panel.");
    noteKeyboard.setHelpText ("Selects the notes that are allowed to be played.");
}

// Called with false while the tuner is bypassed. Parameter bindings stay in place, so values
// changed by the host still reach the disabled controls.
void TuningPanel::setControlsEnabled (bool enabled)
{
    for (auto* combo : { &keyControl, &scaleControl, &voiceRangeControl })
    {
        combo->box.setEnabled (enabled);
        combo->caption.setEnabled (enabled);
    }
    for (auto* bar : { &referenceControl, &toleranceControl, &centsControl })
    {
        bar->slider.setEnabled (enabled);
        bar->caption.setEnabled (enabled);
    }
    for (auto* bar : { &transposeControl, &formantControl })
    {
        bar->slider.setEnabled (enabled);
        bar->caption.setEnabled (enabled);
    }
    for (auto* knob : { &speedControl, &transitionControl, &correctionControl })
        knob->knob.setEnabled (enabled);
    for (auto* toggle : { &qualityControl, &linkControl, &inKeyControl })
        toggle->button.setEnabled (enabled);
    // The display goes on polling; being disabled only turns its note name grey.
    tunerDisplay.setEnabled (enabled);
    // A JUCE component counts as disabled when its parent is, so this also stops the inner keys,
    // whose mouse handlers ask isEnabled.
    noteKeyboard.setEnabled (enabled);
    titleLabel.setEnabled (enabled);
    // These two stay usable in bypass: otherwise the user could neither switch the tuner back on
    // nor close the panel.
    closeButton.setEnabled (true);
    bypassControl.button.setEnabled (true);
}

// Makes the caption and title fonts again on each layout. The stored font is always replaced, but
// a label is touched only if its font differs, which spares a needless update.
void TuningPanel::refreshFonts()
{
    const auto captionFont = makeCaptionFont (10.0f);
    const auto refresh = [&captionFont] (juce::Font& held, juce::Label& caption)
    {
        held = captionFont;
        if (caption.getFont() != held)
            caption.setFont (held);
    };
    for (auto* combo : { &keyControl, &scaleControl, &voiceRangeControl })
        refresh (combo->captionFont, combo->caption);
    for (auto* bar : { &referenceControl, &toleranceControl, &centsControl })
        refresh (bar->captionFont, bar->caption);
    for (auto* bar : { &transposeControl, &formantControl })
        refresh (bar->captionFont, bar->caption);
    titleFont = makeCaptionFont (16.0f);
    if (titleLabel.getFont() != titleFont)
        titleLabel.setFont (titleFont);
}

// Order matters in places: the correction knob reads the scale caption's position and the IN KEY
// button reads the transpose slider's, so those must be placed first.
void TuningPanel::resized()
{
    refreshFonts();

    const auto w = getWidth();
    const auto h = getHeight();
    // Caps the left part at 700 px, the same number paint uses for the vertical divider. The
    // transpose, formant and cents sliders are placed to the right of it.
    const auto wc = juce::jmin (w, 700);
    // The top of the bottom strip, 150 px above the lower edge and never negative. A height of 600
    // gives 450, which puts the reference slider at 520 and the quality button at 510.
    const auto hb = h - juce::jmin (h, 150);

    bypassControl.button.setBounds (30, 20, 32, 32);
    closeButton.setBounds (w - 60, 20, 30, 30);
    const juce::Rectangle<int> display (200, 80, 300, 120);
    tunerDisplay.setBounds (display);
    titleLabel.setBounds (290, 40, 120, 25);
    noteKeyboard.setBounds (30, 330, 890, 100);

    const auto placeCombo = [] (TunerComboBoxControl& control, juce::Rectangle<int> bounds)
    {
        control.box.setBounds (bounds);
        // Moved up by 26, the height of the boxes placed here, so the caption sits directly on top
        // of its box.
        control.caption.setBounds (bounds.getX(), bounds.getY() - 26, bounds.getWidth(), bounds.getHeight());
    };
    placeCombo (scaleControl, { 30, 80, 97, 26 });
    placeCombo (keyControl, { 132, 80, 68, 26 });

    const auto dx = static_cast<float> (display.getX());
    const auto dy = static_cast<float> (display.getY());
    const auto dw = static_cast<float> (display.getWidth());
    const auto dh = static_cast<float> (display.getHeight());
    // Both knobs hang from the display's lower corners, 50 px in and overlapping it by 30. With
    // the rectangle above they land at x 250 and 370, y 170, evenly about its centre at 350.
    speedControl.knob.setBounds (static_cast<int> (dx + 50.0f), static_cast<int> (dy + dh - 30.0f), 80, 80);
    transitionControl.knob.setBounds (static_cast<int> (dx + dw - 80.0f - 50.0f), static_cast<int> (dy + dh - 30.0f),
                                      80, 80);
    // Half its 16 px width is taken off, so the button is centred under the display: 200 - 8 + 150
    // = 342.
    linkControl.button.setBounds (display.getX() - 8 + display.getWidth() / 2, display.getBottom() + 50, 16, 16);
    // Unlike the knobs and the link button, the connectors have literal positions. If the display
    // moves, these have to be changed by hand.
    if (linkConnectorLeft != nullptr)
        linkConnectorLeft->setBounds (308, 250, 26, 10);
    if (linkConnectorRight != nullptr)
        linkConnectorRight->setBounds (363, 250, 26, 10);
    // Read from the caption placed above: 80 - 26 - 10 puts the knob at y = 44.
    correctionControl.knob.setBounds (display.getRight() + 23, scaleControl.caption.getY() - 10, 140, 140);

    const auto placeHorizontal = [] (TunerHorizontalSliderControl& control, juce::Rectangle<int> bounds)
    {
        control.slider.setBounds (bounds);
        control.caption.setBounds (bounds.getX(), bounds.getY() - 25, bounds.getWidth(), 20);
    };
    const auto placeVertical = [] (TunerVerticalSliderControl& control, juce::Rectangle<int> bounds)
    {
        control.slider.setBounds (bounds);
        // The caption is wider than its upright slider, so it takes the slider's height as its
        // width and is centred over it. A slider at x = 750, 45 by 140, gets a caption from 702 to
        // 842.
        control.caption.setBounds (bounds.getX() + bounds.getWidth() / 2 - bounds.getHeight() / 2, bounds.getY() - 25,
                                   bounds.getHeight(), 20);
    };
    placeHorizontal (toleranceControl, { 30, 280, 140, 30 });
    placeVertical (transposeControl, { wc + 50, 90, 45, 140 });
    const auto transpose = transposeControl.slider.getBounds();
    // Centred on the transpose slider and flush with its lower end, so it moves along with it.
    inKeyControl.button.setBounds (transpose.getX() - 25 + transpose.getWidth() / 2, transpose.getBottom(), 50, 22);
    placeVertical (formantControl, { wc + 170, 90, 45, 140 });
    placeHorizontal (centsControl, { wc + 70, 280, 110, 25 });
    placeHorizontal (referenceControl, { 30, hb + 70, 140, 30 });
    placeCombo (voiceRangeControl, { w - 170, hb + 72, 134, 26 });
    qualityControl.button.setBounds (377, hb + 60, 186, 30);
}

void TuningPanel::paint (juce::Graphics& g)
{
    const auto bodyW = juce::jmax (0, getWidth() - 4);
    // The body starts 11 px down and stops 25 px above the bottom edge. A height of 600 gives 564,
    // so it spans 11 to 575.
    const auto bodyH = juce::jmax (0, juce::jmax (0, getHeight() - 25) - 11);
    const auto w = static_cast<float> (bodyW);
    const auto h = static_cast<float> (bodyH);
    const auto cx = static_cast<float> (bodyW / 2 + 2);

    g.setGradientFill (juce::ColourGradient (juce::Colour (darkMode ? 0xFF454A52 : 0xFFF0F6FF), cx, 11.0f,
                                             juce::Colour (darkMode ? 0xFF1D2126 : 0xFFCCD5E0), cx, h + 11.0f, false));
    g.fillRoundedRectangle (2.0f, 11.0f, w, h, 17.5f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (darkMode ? 0xFF616161 : 0xFFFFFFFF), cx, 11.0f,
                                             juce::Colour (darkMode ? 0xFF0E1013 : 0xFFBBC5D4), cx, h + 11.0f, false));
    g.drawRoundedRectangle (2.0f, 11.5f, w, juce::jmax (0.0f, h - 0.5f), 16.0f, 1.0f);

    g.setColour (dividerColour);
    // Lies 100 px above the body's lower end, at 475 for a body height of 564. In a body shorter
    // than 100 it stays at the top edge, y = 11.
    const auto dividerY = static_cast<float> (bodyH - juce::jmin (bodyH, 100) + 11);
    // Starts and ends 10 px inside the body, which itself begins at x = 2.
    g.fillRect (12.0f, dividerY, juce::jmax (0.0f, w - 8.0f - 12.0f), 1.0f);
    const auto dividerX = static_cast<float> (juce::jmin (bodyW, 700) + 2);
    // The end is taken from the keyboard's real position, 10 px above it, so it follows resized.
    // With the keyboard at y = 330 the line runs from 21 to 320.
    g.fillRect (dividerX, 21.0f, 1.0f, juce::jmax (0.0f, static_cast<float> (noteKeyboard.getY() - 10) - 21.0f));
}

// Hands the theme to the looks one by one, so a new look with a dark variant has to be added here.
// For the correction knob it is the panel's own look that counts, not the one in its struct.
void TuningPanel::setDarkMode (bool dark)
{
    darkMode = dark;
    speedControl.look.setDarkMode (dark);
    transitionControl.look.setDarkMode (dark);
    correctionKnobLAF.setDarkMode (dark);
    toleranceControl.look.setDarkMode (dark);
    transposeControl.look.setDarkMode (dark);
    formantControl.look.setDarkMode (dark);
    referenceControl.look.setDarkMode (dark);
    qualityButtonLAF.setDarkMode (dark);
    linkButtonLAF.darkMode = dark;
    centsControl.look.setDarkMode (dark);
    inKeyButtonLAF.setDarkMode (dark);

    // One global value shared by all tuner displays; they repaint on their own timer and pick it
    // up at the next tick.
    tunerDisplayScaleColour = juce::Colour (dark ? 0xFF929AA5 : 0xFFB0BBCA);

    // The light value equals captionTextColour, which the build methods use, so captions look the
    // same before and after a switch to light.
    labelColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
    for (auto* caption : { &toleranceControl.caption, &transposeControl.caption, &formantControl.caption,
                           &centsControl.caption, &referenceControl.caption, &keyControl.caption, &scaleControl.caption,
                           &voiceRangeControl.caption, &titleLabel })
        caption->setColour (juce::Label::textColourId, labelColour);
}
