/*
 * Connects a section's frame to the parameter state, paints it and runs its Reset dialogue. The
 * base constructor binds the bypass switch and the carousel; derived views then register their
 * controls through addSlider and addButton, and setControlsEnabled walks the resulting lists. A
 * click passes through buttonClicked, which updates the greying and opens an undo step before the
 * view's own hook runs. Resizing, theme changes and enabling do the shared work first and then
 * call a virtual hook for the view's part.
 */
#include "gui/views/SectionView.h"

#include "gui/kit/KitAssets.h"

namespace
{
const juce::Rectangle<int> notchArea { 49, 0, 92, 31 };

std::unique_ptr<juce::Drawable> drawing (KitAssets::Vector vector)
{
    return KitAssets::vector (vector);
}
} // namespace

// The pictures are moved out of setup here, so the body may still read its strings but not its
// pictures.
SectionView::SectionView (ViewFrameContext& viewContext, Setup setup)
    : isExtra (viewContext.isExtraSet()),
      bypassButton ("bypassButton"),
      carousel (std::move (setup.pictures), viewContext.parameterState()),
      lightNotch (drawing (KitAssets::Vector::notchLight)),
      darkNotch (drawing (KitAssets::Vector::notchDark)),
      grip (drawing (KitAssets::Vector::grip)),
      context (viewContext),
      choiceId (setup.choiceId),
      resetMessage (setup.resetMessage)
{
    addAndMakeVisible (carousel);
    // Both frame buttons join the same list as the view's own, which is why setControlsEnabled has
    // to switch bypass back on afterwards.
    for (auto* button : { static_cast<juce::Button*> (&bypassButton), static_cast<juce::Button*> (&resetButton) })
    {
        addAndMakeVisible (button);
        button->addListener (this);
        buttons.push_back (button);
    }
    bypassButton.setLookAndFeel (&powerLook);
    resetButton.setLookAndFeel (&resetLook);

    for (auto* picture : { lightNotch.get(), darkNotch.get(), grip.get() })
        if (picture != nullptr)
            addAndMakeVisible (picture);

    // Presses on the empty body fall through to the tab below; children still take theirs.
    setInterceptsMouseClicks (false, true);

    auto& state = context.parameterState();
    if (auto* bypass = state.getParameter (setup.bypassId))
        bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (*bypass, bypassButton,
                                                                               context.undoManager());
    // An unknown id or a parameter that is not a choice leaves the carousel unbound. The
    // listener's callback is empty in this class and serves views that override it; JUCE may call
    // it on the thread that changes the parameter.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (choiceId)))
    {
        carousel.bindChoiceParameter (*choice);
        state.addParameterListener (choiceId, this);
    }
    carousel.leftArrowButton.addListener (this);
    carousel.rightArrowButton.addListener (this);

    // The list is read once, here, and the Reset button uses this copy for the life of the view.
    resetList = context.resetList();
    // JUCE calls button listeners before onClick, so buttonClicked has already opened a new undo
    // transaction when the question appears.
    resetButton.onClick = [this] { showResetConfirmation (resetList); };

    bypassButton.setHelpText ("Enables or disables all processing.");
    resetButton.setHelpText ("Returns all controls to their default values.");
    // This comes after the bypass attachment, which has set the switch from its parameter. During
    // base construction the virtual hook reaches only this class's empty version, so a derived
    // view's exceptions are not applied by this call.
    setControlsEnabled (! isBypassed());
}

// The looks are declared after the buttons and the alert, so they would be destroyed first. The
// alert is therefore deleted and the buttons let go of their looks here, while those looks still
// exist.
SectionView::~SectionView()
{
    if (choiceId.isNotEmpty())
        context.parameterState().removeParameterListener (choiceId, this);
    alert.reset();
    bypassAttachment.reset();
    carousel.leftArrowButton.removeListener (this);
    carousel.rightArrowButton.removeListener (this);
    bypassButton.setLookAndFeel (nullptr);
    resetButton.setLookAndFeel (nullptr);
}

// The list holds a bare pointer and the caller keeps ownership. The enabled state is set here
// because the constructor's pass ran before this control was registered. With an unknown id the
// slider is still shown and greyed with the rest, but moves no parameter.
std::unique_ptr<juce::SliderParameterAttachment> SectionView::addSlider (juce::Slider& slider, const juce::String& id)
{
    addAndMakeVisible (slider);
    sliders.push_back (&slider);
    slider.setEnabled (! isBypassed());
    if (auto* parameter = context.parameterState().getParameter (id))
        return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, context.undoManager());
    return {};
}

std::unique_ptr<juce::ButtonParameterAttachment> SectionView::addButton (juce::Button& button, const juce::String& id)
{
    addAndMakeVisible (button);
    // Being a listener sends this button's clicks through buttonClicked, which starts an undo
    // transaction and calls viewButtonClicked.
    button.addListener (this);
    buttons.push_back (&button);
    button.setEnabled (! isBypassed());
    if (auto* parameter = context.parameterState().getParameter (id))
        return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button, context.undoManager());
    return {};
}

//==============================================================================
void SectionView::setDarkMode (bool dark)
{
    darkMode = dark;
    powerLook.setDarkMode (dark);
    resetLook.setDarkMode (dark);
    carousel.setDarkMode (dark);
    if (darkNotch != nullptr)
        darkNotch->setVisible (dark);
    if (lightNotch != nullptr)
        lightNotch->setVisible (! dark);
    // The hook runs after the shared looks and darkMode are updated, so a view can rely on the new
    // theme in it.
    themeChanged (dark);
    repaint();
}

void SectionView::setControlsEnabled (bool enabled)
{
    for (auto* slider : sliders)
        slider->setEnabled (enabled);
    for (auto* button : buttons)
        button->setEnabled (enabled);
    carousel.setEnabled (enabled);
    carousel.repaint();
    // The loop above has just disabled this switch too; without this line a bypassed section could
    // not be turned on again. The hook follows last so that a view's exceptions win.
    bypassButton.setEnabled (true);
    controlsEnabledChanged (enabled);
}

void SectionView::buttonClicked (juce::Button* button)
{
    // The toggle has already flipped by now: switching bypass on reads true here and disables the
    // controls. A bypass change from the host arrives the same way, since the attachment sets the
    // toggle with a notification.
    const auto bypassed = isBypassed();
    if (button == &bypassButton)
    {
        setControlsEnabled (! bypassed);
        carousel.leftArrowButton.setEnabled (! bypassed);
        carousel.rightArrowButton.setEnabled (! bypassed);
    }

    // Opened before the carousel's write and the view's hook, so that their changes do not join
    // the previous undo step.
    if (auto* undo = context.undoManager())
        undo->beginNewTransaction();

    if (button == &carousel.leftArrowButton || button == &carousel.rightArrowButton)
        if (auto* choice = context.parameterState().getParameter (choiceId))
            carousel.applyIndexToParameter (*choice);

    if (button != nullptr)
        viewButtonClicked (*button);
}

//==============================================================================
void SectionView::showResetConfirmation (juce::Array<juce::RangedAudioParameter*> parameters)
{
    // Assigning a new window destroys one still held from an earlier call.
    alert = std::make_unique<juce::AlertWindow> ("Confirm Reset", resetMessage, juce::MessageBoxIconType::QuestionIcon,
                                                 nullptr);
    alert->addButton ("Yes", 1);
    alert->addButton ("No", 0);
    alert->setLookAndFeel (&alertLook);

    // The answer comes later, when the view may be gone; the safe pointer is then null and nothing
    // is reset. The parameter list is captured by value for the same reason. The final false
    // leaves deletion of the window to this class rather than to JUCE.
    juce::Component::SafePointer<SectionView> safe (this);
    alert->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [safe, parameters] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->resetAnswered (result, parameters);
                                }),
                            false);
}

void SectionView::resetAnswered (int result, const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    // Every answer other than 1 changes nothing. Default and new value are both in the normalised
    // 0 to 1 range, so no conversion is needed.
    if (result == 1)
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    // The window is in its own callback: it goes once the message loop is back.
    if (alert != nullptr)
    {
        alert->setVisible (false);
        // release empties alert at once, and the window dies with the last copy of the empty
        // callback. A shared_ptr is used because the callback must be copyable, which a captured
        // unique_ptr would prevent.
        juce::MessageManager::callAsync ([window = std::shared_ptr<juce::AlertWindow> (alert.release())] {});
    }
}

//==============================================================================
void SectionView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (juce::jmax (0, getWidth() - 4));
    const auto h = static_cast<float> (juce::jmax (0, getHeight() - bodyBottomMargin));
    if (w <= 0.0f || h <= 0.0f)
        return;
    // Both ends of each gradient share this x, so the colours run straight down.
    const auto cx = static_cast<float> (juce::jmax (0, getWidth() - 4) / 2 + 2);

    g.setGradientFill (juce::ColourGradient (juce::Colour (darkMode ? 0xFF454A52 : 0xFFF0F6FF), cx, 0.0f,
                                             juce::Colour (darkMode ? 0xFF1D2126 : 0xFFCCD5E0), cx, h, false));
    g.fillRoundedRectangle (2.0f, 0.0f, w, h, 16.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (darkMode ? 0xFF616161 : 0xFFFFFFFF), cx, 0.0f,
                                             juce::Colour (darkMode ? 0xFF0E1013 : 0xFFBBC5D4), cx, h, false));
    g.drawRoundedRectangle (2.0f, 0.5f, w, juce::jmax (0.0f, h - 0.5f), 16.0f, 1.0f);
}

void SectionView::resized()
{
    const auto w = getWidth();
    bypassButton.setBounds (12, 10, 20, 20);
    // Leaves 12 pixels on the right to match the bypass switch on the left: at width 190 the
    // button spans 158 to 178.
    resetButton.setBounds (juce::jmax (0, w - 4) - 28, 11, 20, 16);
    // The hidden notch is fitted too, so a theme change needs no new layout.
    for (auto* notch : { lightNotch.get(), darkNotch.get() })
        if (notch != nullptr)
            notch->setTransformToFit (notchArea.toFloat(), juce::RectanglePlacement::stretchToFit);
    if (grip != nullptr)
        grip->setTransformToFit (juce::Rectangle<float> (17.0f, 17.0f).withCentre (notchArea.toFloat().getCentre()),
                                 juce::RectanglePlacement::centred);
    carousel.setBounds (15, 45, 160, 110);
    // Called last, so a view's layout can build on or override the frame's positions.
    layoutControls();
}

//==============================================================================
// Events the view hears (its own, and those of controls it listens to) go on to its tab,
// each to the handler of its kind, in the tab's coordinates.
void SectionView::mouseDown (const juce::MouseEvent& event)
{
    // The position is converted to the parent's coordinates first; a view without a parent drops
    // the event.
    if (auto* parent = getParentComponent())
        parent->mouseDown (event.getEventRelativeTo (parent));
}

void SectionView::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseDrag (event.getEventRelativeTo (parent));
}

void SectionView::mouseUp (const juce::MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseUp (event.getEventRelativeTo (parent));
}
