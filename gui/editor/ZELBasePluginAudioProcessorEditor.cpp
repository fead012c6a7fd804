/*
 * Builds and runs the plug-in's editor window on the message thread. The constructor binds the
 * controls to parameters, hooks up listeners, loads the saved view flags and ends by applying
 * theme and size. From then on changes arrive two ways: clicks go through buttonClicked, which
 * writes view flags to the processor and updates the panels, while a 20 ms timer polls the
 * processor for size, section orders and meter levels. Painting depends on two pieces of shared
 * state, darkMode and whether the tuning panel is visible, so code that changes either one has to
 * trigger a repaint.
 */
#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"

#include "core/ids/MasterIds.h"
#include "core/ids/TunerIds.h"
#include "gui/editor/EditorPalette.h"
#include "gui/editor/tabs/ExtendedTabBarButton.h"
#include "gui/views/settings/EditorScale.h"
#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

namespace
{
// Fixed layout of the 1150 x 650 window.
namespace Layout
{
const juce::Rectangle<float> logoArea { 18.0f, 11.0f, 62.0f, 19.0f };
const juce::Rectangle<float> wordmarkArea { 1040.0f, 11.0f, 93.0f, 20.0f };
const juce::Rectangle<int> presetPanel { 391, 7, 367, 27 };
const juce::Rectangle<int> inputMeter { 38, 63, 54, 284 };
const juce::Rectangle<int> outputMeter { 108, 63, 54, 284 };
const juce::Rectangle<int> mixKnob { 24, 355, 150, 150 };
const juce::Rectangle<int> tunerButton { 39, 495, 90, 48 };
const juce::Rectangle<int> tunerPowerButton { 129, 495, 30, 48 };
const juce::Rectangle<int> masterBypassButton { 70, 545, 60, 60 };
const juce::Rectangle<int> resetButton { 13, 615, 101, 35 };
const juce::Rectangle<int> settingsButton { 1050, 615, 87, 35 };
// Has the same top left corner as tuningPanel below. The two occupy one area, so showTuningPanel
// shows one and hides the other.
const juce::Rectangle<int> viewport { 195, 40, 952, 574 };
const juce::Rectangle<int> tuningPanel { 195, 40, 947, 574 };
// Shared by the Add Tab and Remove Tab buttons, which lie on top of each other; hasExtraProcessor
// decides which one is visible.
const juce::Rectangle<int> extraSectionButton { 1097, 565, 55, 55 };
const juce::Rectangle<float> mainArea { 3.0f, 40.0f, 1144.0f, 574.0f };
const juce::Rectangle<int> footerText { 0, 617, 1150, 33 };
// Five tabs take 5 x 190 = 950 and fit the 952 wide viewport; a sixth makes 1140, and the bar then
// has to scroll.
constexpr int tabWidth = 190;
constexpr int backdropClipMargin = 30;
} // namespace Layout

const juce::Colour frameColour { 0xFF16181E };
const juce::Colour tooltipColour { 0xFF555D6A };
} // namespace

// The order of steps matters here: listeners are added before the tuner button is toggled with a
// notification, and the size is applied last, once the controls that resized places have been set
// up.
ZELBasePluginAudioProcessorEditor::ZELBasePluginAudioProcessorEditor (ZELBasePluginAudioProcessor& owner)
    : AudioProcessorEditor (owner),
      audioProcessor (owner),
      services (owner),
      presetPanel (*owner.presetManager),
      tabbedBar (owner),
      settingsTab (owner.editorSize),
      tuningPanel (owner),
      tunerBackdropLight (KitAssets::picture (KitAssets::Picture::tunerBackdropLight)),
      tunerBackdropDark (KitAssets::picture (KitAssets::Picture::tunerBackdropDark)),
      sectionColumnLight (KitAssets::picture (KitAssets::Picture::sectionColumnLight)),
      sectionColumnDark (KitAssets::picture (KitAssets::Picture::sectionColumnDark)),
      contentBackdropDark (KitAssets::picture (KitAssets::Picture::contentBackdropDark)),
      contentBackdropLight (KitAssets::picture (KitAssets::Picture::contentBackdropLight)),
      scalingPanel (owner.editorSize),
      logo (KitAssets::vector (KitAssets::Vector::logo)),
      wordmark (KitAssets::vector (KitAssets::Vector::wordmark))
{
    // The true asks for events from nested children too, so mouseEnter and mouseDown below see the
    // mouse over any control and not just over the bare background.
    addMouseListener (this, true);
    // Timer callbacks are delivered on the message thread, so the first tick waits until this
    // constructor has returned.
    startTimer (20);

    auto& state = audioProcessor.apvts;
    // Looks the parameter up by ID and binds the control to it. An unknown ID gives a null
    // attachment: the control still works on screen but is tied to no parameter.
    const auto attachSlider = [&state] (const juce::String& id, juce::Slider& slider)
    {
        auto* parameter = state.getParameter (id);
        return parameter == nullptr ? nullptr : std::make_unique<juce::SliderParameterAttachment> (*parameter, slider);
    };
    const auto attachButton = [&state] (const juce::String& id, juce::Button& button)
    {
        auto* parameter = state.getParameter (id);
        return parameter == nullptr ? nullptr : std::make_unique<juce::ButtonParameterAttachment> (*parameter, button);
    };
    inputAttachment = attachSlider (ParameterIds::mainInput, inputMeter.gainSlider);
    outputAttachment = attachSlider (ParameterIds::mainOutput, outputMeter.gainSlider);
    mixAttachment = attachSlider (ParameterIds::mainMix, mixKnob);
    // The attachment sets the button to the parameter's value right away, before this editor
    // listens to it. That is why updateBypassState is also called directly further down.
    bypassAttachment = attachButton (ParameterIds::mainBypass, masterBypassButton);
    tunerBypassAttachment = attachButton (ParameterIds::tunerBypass, tunerPowerButton);

    addAndMakeVisible (presetPanel);

    // The drawables may be null. Whatever touches them, here and in resized and mouseDown, checks
    // first.
    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);
        logo->addMouseListener (this, false);
    }
    if (wordmark != nullptr)
        addAndMakeVisible (*wordmark);
    addAndMakeVisible (settingsButton);

    setupButton (masterBypassButton);
    setupButton (resetButton);

    addAndMakeVisible (mixKnob);
    settingsTab.showTooltipsToggle.addListener (this);
    mixKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    mixKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mixKnob.setLookAndFeel (&masterKnobLAF);
    // A drag of 500 pixels covers the full range of the knob, so 50 pixels move it by a tenth.
    mixKnob.setMouseDragSensitivity (500);

    addAndMakeVisible (tunerButton);
    addAndMakeVisible (tunerPowerButton);
    tunerButton.setLookAndFeel (&tunerButtonLAF);
    tunerPowerButton.setLookAndFeel (&tunerPowerButtonLAF);
    tunerPowerButtonLAF.powerSide = true;
    tunerButton.addListener (this);
    tunerPowerButton.addListener (this);

    setupTooltips();
    setupButtonTooltips();

    addAndMakeVisible (tabbedBar);
    tabbedBar.addListener (this);
    // The false leaves ownership with this class, as the bar is a member. This must come after
    // addAndMakeVisible (tabbedBar), which would otherwise take the bar back out of the viewport
    // and make it a direct child of the editor.
    viewport.setViewedComponent (&tabbedBar, false);
    addAndMakeVisible (viewport);
    // Only horizontal scrolling is allowed, and the next line puts its bar at the top edge.
    viewport.setScrollBarsShown (false, true, false, false);
    viewport.setScrollBarPosition (false, false);
    viewport.setLookAndFeel (&viewportLAF);

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);

    // Both settings switches are loaded before anything below can send a click: a click
    // stores the tooltip switch into the processor.
    settingsTab.darkThemeToggle.setToggleState (audioProcessor.isShowingLightMode.load(), juce::dontSendNotification);
    settingsTab.showTooltipsToggle.setToggleState (audioProcessor.showToolTips.load(), juce::dontSendNotification);

    auto& undo = audioProcessor.undoManager;
    // The lambdas hold a reference to the processor's undo manager. The processor outlives its
    // editor, so the reference stays valid for as long as the buttons exist.
    presetPanel.undoButton.onClick = [&undo] { undo.undo(); };
    presetPanel.redoButton.onClick = [&undo] { undo.redo(); };

    resetParameters = audioProcessor.getParameters();
    resetButton.onClick = [this] { showResetConfirmation (resetParameters); };

    firstOrderSync();

    for (auto* button : { &addTabButton, &removeTabButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }
    addTabButton.setLookAndFeel (&addTabButtonLAF);
    removeTabButton.setLookAndFeel (&removeTabButtonLAF);
    addTabButton.setVisible (! audioProcessor.hasExtraProcessor.load());
    removeTabButton.setVisible (audioProcessor.hasExtraProcessor.load());

    addChildComponent (tuningPanel);
    // If the saved state is on, this changes the toggle and sends a synchronous click into
    // buttonClicked, which opens the panel. If it is off, nothing changes and no click is sent, so
    // the next line sets the visibility for both cases.
    tunerButton.setToggleState (audioProcessor.showingTuner.load(), juce::sendNotificationSync);
    showTuningPanel (audioProcessor.showingTuner.load());
    tuningPanel.closeButton.addListener (this);

    addChildComponent (settingsTab);
    addChildComponent (scalingPanel);

    tooltipFont = getInterSemiBoldFont().withHeight (12.0f);

    updateBypassState();
    sectionOrder = services.currentOrder();
    extraSectionShown = audioProcessor.hasExtraProcessor.load();
    // Going by its use, isShowingLightMode is true for the dark theme: it is handed to setDarkMode
    // unchanged here, in buttonClicked and to the dark theme switch.
    setDarkMode (audioProcessor.isShowingLightMode.load());
    updateBypassState();
    // Calls setSize, which runs resized and so places the controls set up above.
    applyEditorSize();
}

ZELBasePluginAudioProcessorEditor::~ZELBasePluginAudioProcessorEditor()
{
    // An open Add Tab menu goes with the editor; its callback finds the editor gone.
    if (addTabMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
    // The look objects are declared after the controls that use them and are destroyed first. Each
    // control therefore has to let go of its look here, while both still exist. A newly added
    // control with its own look needs an entry in one of these two lists.
    for (juce::Component* control : { static_cast<juce::Component*> (&masterBypassButton),
                                      static_cast<juce::Component*> (&resetButton),
                                      static_cast<juce::Component*> (&mixKnob) })
        control->setLookAndFeel (nullptr);

    stopTimer();
    tabbedBar.removeListener (this);

    for (juce::Component* control :
         { static_cast<juce::Component*> (&viewport), static_cast<juce::Component*> (&addTabButton),
           static_cast<juce::Component*> (&removeTabButton), static_cast<juce::Component*> (&settingsTab),
           static_cast<juce::Component*> (&settingsButton), static_cast<juce::Component*> (&tunerButton),
           static_cast<juce::Component*> (&tunerPowerButton) })
        control->setLookAndFeel (nullptr);
}

// The constructor calls this once for the bypass button and once for Reset, so everything after
// the first two lines runs twice. That has no further effect: JUCE keeps a listener only once per
// button, and setting the same look again changes nothing.
void ZELBasePluginAudioProcessorEditor::setupButton (juce::Button& button)
{
    addAndMakeVisible (button);
    button.addListener (this);
    for (auto* other : { static_cast<juce::Button*> (&settingsTab.darkThemeToggle),
                         static_cast<juce::Button*> (&settingsButton),
                         static_cast<juce::Button*> (&presetPanel.previousButton),
                         static_cast<juce::Button*> (&presetPanel.nextButton),
                         static_cast<juce::Button*> (&tuningPanel.closeButton) })
        other->addListener (this);

    masterBypassButton.setLookAndFeel (&masterBypassLAF);
    resetButton.setLookAndFeel (&resetButtonLAF);
    settingsButton.setLookAndFeel (&cogWheelLAF);
}

void ZELBasePluginAudioProcessorEditor::setupTooltips()
{
    // These texts reach the footer through tooltipFor, which asks sliders and buttons for their
    // help text. The meters' texts therefore sit on the gain sliders and not on the meters
    // themselves.
    mixKnob.setHelpText ("Controls the mix between the Processed and Unprocessed signals.");
    inputMeter.gainSlider.setHelpText ("Controls the volume of the input signal.");
    outputMeter.gainSlider.setHelpText ("Controls the volume of the output signal.");
    masterBypassButton.setHelpText ("Toggle bypass mode for the entire plugin.");
}

void ZELBasePluginAudioProcessorEditor::setupButtonTooltips()
{
    resetButton.setHelpText ("Reset the plugin to its Default Settings.");
}

//==============================================================================
void ZELBasePluginAudioProcessorEditor::resized()
{
    // Works in the fixed 1150 x 650 coordinates whatever the zoom; scaling is applied to the
    // editor as a whole by setScaleFactor.
    if (logo != nullptr)
        logo->setTransformToFit (Layout::logoArea, juce::RectanglePlacement::centred);
    if (wordmark != nullptr)
        wordmark->setTransformToFit (Layout::wordmarkArea, juce::RectanglePlacement::centred);

    presetPanel.setBounds (Layout::presetPanel);
    inputMeter.setBounds (Layout::inputMeter);
    outputMeter.setBounds (Layout::outputMeter);
    mixKnob.setBounds (Layout::mixKnob);
    tunerButton.setBounds (Layout::tunerButton);
    tunerPowerButton.setBounds (Layout::tunerPowerButton);
    masterBypassButton.setBounds (Layout::masterBypassButton);
    resetButton.setBounds (Layout::resetButton);
    settingsButton.setBounds (Layout::settingsButton);
    viewport.setBounds (Layout::viewport);
    // Keeps the bar's current position, because the viewport scrolls by moving it and a reset to 0
    // would jump back to the first tab. The width follows the number of tabs, with room for at
    // least one even when there are none.
    tabbedBar.setBounds (tabbedBar.getX(), tabbedBar.getY(),
                         juce::jmax (tabbedBar.getNumTabs(), 1) * Layout::tabWidth, Layout::viewport.getHeight());
    tuningPanel.setBounds (Layout::tuningPanel);
    // With the editor at 1150 x 650 this gives x 969 and y 470, so the popup ends at y 613, just
    // above the SETTINGS button at y 615.
    settingsTab.setBounds (editorWidth - 181, editorHeight - 180, 171, 143);
    scalingPanel.setBounds (juce::Rectangle<int> (400, 300).withCentre ({ editorWidth / 2, editorHeight / 2 }));
    addTabButton.setBounds (Layout::extraSectionButton);
    removeTabButton.setBounds (Layout::extraSectionButton);
}

// Paints from back to front: frame, gradient, footer text, content picture and then, inside a
// narrower clip, either the tuner picture or the section columns.
void ZELBasePluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (frameColour);

    const auto top = EditorPalette::mainAreaTop (darkMode);
    const auto bottom = EditorPalette::mainAreaBottom (darkMode);
    // The gradient runs straight down at x 575, from the top of mainArea at y 40 to its bottom at
    // 40 + 574 = 614.
    g.setGradientFill (juce::ColourGradient (top, 575.0f, 40.0f, bottom, 575.0f, 614.0f, false));
    g.fillRoundedRectangle (Layout::mainArea, 17.5f);

    if (audioProcessor.showToolTips.load())
    {
        g.setColour (tooltipColour);
        g.setFont (tooltipFont);
        if (currentTooltip.isNotEmpty())
            g.drawText (currentTooltip, Layout::footerText, juce::Justification::centred, true);
    }

    const auto& content = darkMode ? contentBackdropDark : contentBackdropLight;
    if (content.isValid())
        g.drawImage (content, Layout::mainArea, juce::RectanglePlacement::xMid | juce::RectanglePlacement::yTop);

    juce::Graphics::ScopedSaveState saved (g);
    // Limits the pictures below to x 165 to 1177 and y 40 to 614. The tuner picture needs this: it
    // starts at y 42 and is 708 high, so it would otherwise run over the footer to y 750. The
    // saved state restores the clip on return.
    g.reduceClipRegion (viewport.getBounds().expanded (Layout::backdropClipMargin, 0));
    if (tuningPanel.isVisible())
    {
        const auto& tuner = darkMode ? tunerBackdropDark : tunerBackdropLight;
        if (tuner.isValid())
            g.drawImage (tuner,
                         juce::Rectangle<int> (tuningPanel.getX() - 33, tuningPanel.getY() + 2, 1014, 708).toFloat(),
                         juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        paintSectionBackdrops (g);
    }
}

void ZELBasePluginAudioProcessorEditor::paintSectionBackdrops (juce::Graphics& g)
{
    const auto& column = darkMode ? sectionColumnDark : sectionColumnLight;
    if (! column.isValid())
        return;
    // The bar lives inside the viewport, so its x turns negative when scrolled and the columns
    // move along with the tabs. With the bar scrolled by 100, the column for a button at x 190
    // starts at 190 - 100 + 164 = 254.
    const auto bar = tabbedBar.getPosition();
    const auto height = darkMode ? 702 : 665;
    for (int i = 0; i < tabbedBar.getNumTabs(); ++i)
    {
        const auto* button = tabbedBar.getTabButton (i);
        if (button == nullptr)
            continue;
        const auto b = button->getBoundsInParent();
        g.drawImage (column, juce::Rectangle<int> (b.getX() + bar.x + 164, b.getY() + bar.y + 47, 250, height).toFloat(),
                     juce::RectanglePlacement::stretchToFit);
    }
}

//==============================================================================
juce::String ZELBasePluginAudioProcessorEditor::tooltipFor (const juce::Component* underMouse) const
{
    if (underMouse == nullptr)
        return {};
    // The preset controls are matched by address before the general test further down, which would
    // answer with a button's own help text instead. The panel itself matches only where no child
    // of it is under the mouse.
    if (underMouse == &presetPanel.presetList)
        return "Choose from available presets";
    if (underMouse == &presetPanel.saveButton)
        return "Save current settings as a preset";
    if (underMouse == &presetPanel.previousButton)
        return "Load previous preset";
    if (underMouse == &presetPanel.nextButton)
        return "Load next preset";
    if (underMouse == &presetPanel)
        return "Choose a preset or save your own.";
    if (dynamic_cast<const juce::Slider*> (underMouse) != nullptr
        || dynamic_cast<const juce::Button*> (underMouse) != nullptr)
        return underMouse->getHelpText();
    // Anything else yields an empty text, which clears the footer when the mouse moves from a
    // control to the background.
    return {};
}

juce::String ZELBasePluginAudioProcessorEditor::findTooltipUnderMouse() const
{
    return tooltipFor (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

void ZELBasePluginAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    if (! audioProcessor.showToolTips.load())
        return;
    // Asks the desktop for the component under the mouse instead of using the event. The
    // comparison avoids repainting the window when the mouse moves between components that share
    // the same text.
    const auto text = findTooltipUnderMouse();
    if (text != currentTooltip)
    {
        currentTooltip = text;
        repaint();
    }
}

void ZELBasePluginAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // JUCE drawables let mouse clicks through, so a press on the logo arrives as a press on the
    // editor. The position is converted to the logo's own coordinates, which takes its fitting
    // transform into account, and tested against its size.
    if (event.eventComponent == this && logo != nullptr)
    {
        const auto onLogo = event.getEventRelativeTo (logo.get()).getPosition();
        if (onLogo.x >= 0 && onLogo.y >= 0 && onLogo.x < logo->getWidth() && onLogo.y < logo->getHeight())
        {
            scalingPanel.setVisible (true);
            return;
        }
    }

    // A press outside the open popup closes it. A press on the SETTINGS button is left out: hiding
    // the popup here would make the click that follows toggle it open again.
    if (settingsTab.isVisible() && ! settingsButton.isDown())
    {
        const auto* pressed = event.eventComponent;
        // A press counts as inside if it hits the popup, one of its children, or any component at
        // a position within the popup's bounds.
        const auto inside = pressed == &settingsTab || settingsTab.isParentOf (pressed)
                            || settingsTab.getBounds().contains (event.getEventRelativeTo (this).getPosition());
        if (! inside)
            settingsTab.setVisible (false);
    }
}

//==============================================================================
void ZELBasePluginAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // These two lines run for every click, whichever button sent it. The bypass button and the
    // tooltip switch rely on that, as they have no branch of their own below.
    updateBypassState();
    audioProcessor.showToolTips = settingsTab.showTooltipsToggle.getToggleState();

    if (button == &addTabButton && ! addTabMenuOpen)
    {
        showExtraSectionMenu();
        // setDarkMode only reaches the tabs that exist when it is called, so the theme is applied
        // again after the section actions here and below.
        setDarkMode (audioProcessor.isShowingLightMode.load());
    }
    else if (button == &removeTabButton)
    {
        removeExtraSection();
        setDarkMode (audioProcessor.isShowingLightMode.load());
    }

    if (button == &settingsButton)
        settingsTab.setVisible (! settingsTab.isVisible());

    if (button == &tunerButton)
    {
        showTuningPanel (tunerButton.getToggleState());
        audioProcessor.showingTuner = tunerButton.getToggleState();
        repaint();
    }

    if (button == &tuningPanel.closeButton)
    {
        showTuningPanel (false);
        // Sent without notification, since this branch already does what a click on the tuner
        // button would do: hide the panel, store the flag and repaint.
        tunerButton.setToggleState (false, juce::dontSendNotification);
        audioProcessor.showingTuner = false;
        repaint();
    }
    else if (button == &settingsTab.darkThemeToggle)
    {
        audioProcessor.isShowingLightMode = settingsTab.darkThemeToggle.getToggleState();
        setDarkMode (settingsTab.darkThemeToggle.getToggleState());
    }
}

// Does not repaint the editor. paint picks its backdrop by the panel's visibility, so callers that
// switch while the window is showing repaint afterwards.
void ZELBasePluginAudioProcessorEditor::showTuningPanel (bool shown)
{
    tuningPanel.setVisible (shown);
    // The panel leaves its lower edge unpainted: the section columns would show through it.
    viewport.setVisible (! shown);
}

void ZELBasePluginAudioProcessorEditor::updateBypassState()
{
    const auto enabled = ! masterBypassButton.getToggleState();
    for (juce::Component* control :
         { static_cast<juce::Component*> (&resetButton), static_cast<juce::Component*> (&mixKnob),
           static_cast<juce::Component*> (&inputMeter), static_cast<juce::Component*> (&outputMeter),
           static_cast<juce::Component*> (&presetPanel), static_cast<juce::Component*> (&tuningPanel),
           static_cast<juce::Component*> (&tabbedBar) })
        control->setEnabled (enabled);
    // The bypass button has to stay enabled, or there would be no way to leave bypass from this
    // window.
    masterBypassButton.setEnabled (true);
}

void ZELBasePluginAudioProcessorEditor::setDarkMode (bool dark)
{
    darkMode = dark;
    masterKnobLAF.setDarkMode (dark);
    masterBypassLAF.setDarkMode (dark);
    // Tab buttons of another type are passed over by the cast.
    for (int i = 0; i < tabbedBar.getNumTabs(); ++i)
        if (auto* tab = dynamic_cast<ExtendedTabBarButton*> (tabbedBar.getTabButton (i)))
            tab->setDarkMode (dark);
    inputMeter.setDarkMode (dark);
    outputMeter.setDarkMode (dark);
    EditorPalette::applyExtraSectionButton (removeTabButtonLAF, dark);
    EditorPalette::applyExtraSectionButton (addTabButtonLAF, dark);
    EditorPalette::applyViewport (viewportLAF, dark);
    EditorPalette::applyPopupMenu (popupMenuLAF, dark);
    tuningPanel.setDarkMode (dark);
    tunerButtonLAF.setDarkMode (dark);
    tunerPowerButtonLAF.setDarkMode (dark);
    // The backdrops and the gradient are chosen by darkMode inside paint, so the window has to be
    // drawn again.
    repaint();
}

//==============================================================================
void ZELBasePluginAudioProcessorEditor::setUiScale (float scale)
{
    uiScale = scale;
    // Calls the base class directly, because this class's override would store the product as the
    // host scale. With a host scale of 2 and a UI scale of 0.75 the window is drawn at 1.5, while
    // its logical size stays the same.
    AudioProcessorEditor::setScaleFactor (hostScale * uiScale);
    setSize (editorWidth, editorHeight);
}

void ZELBasePluginAudioProcessorEditor::setScaleFactor (float newScale)
{
    // The host's factor is kept apart from the UI scale, so either can change without losing the
    // other.
    hostScale = newScale;
    AudioProcessorEditor::setScaleFactor (hostScale * uiScale);
}

void ZELBasePluginAudioProcessorEditor::applyEditorSize()
{
    const auto index = audioProcessor.editorSize.load();
    setUiScale (EditorScale::scaleForIndex (index));
    // Remembered so that the timer calls this again only after the stored size has changed.
    lastEditorSize = index;
    const auto item = EditorScale::itemForIndex (index);
    // Both size boxes show the same choice. They are set silently so that following the processor
    // does not count as a user's selection.
    settingsTab.sizeCombo.setSelectedId (item, juce::dontSendNotification);
    scalingPanel.sizeCombo.setSelectedId (item, juce::dontSendNotification);
}

void ZELBasePluginAudioProcessorEditor::timerCallback()
{
    // An order still waiting to be sent is offered again before newer orders are read further
    // down.
    resendRefusedOrder();

    if (audioProcessor.editorSize.load() != lastEditorSize)
        applyEditorSize();
    updateExtraSectionButtons();
    updateMeters();
    // Tabs are not rebuilt under a dragged tab: what arrived waits for the drop.
    if (! tabbedBar.isTabDragActive())
    {
        takePresetOrders();
        takeAppliedOrders();
    }
}

void ZELBasePluginAudioProcessorEditor::updateMeters()
{
    // The sample rate can change while the editor is open, so the fall coefficients are worked out
    // again on each tick.
    const auto rate = services.sampleRate();
    for (auto* meter : { &inputMeter.leftMeter, &inputMeter.rightMeter, &outputMeter.leftMeter, &outputMeter.rightMeter })
        meter->fallCoefficient = Gui::LinearGainMeter::fallCoefficientFor (rate, meter->time);

    // With no new levels to read, the meters keep the last ones they were given.
    if (! services.pullLevels (meterLevels))
        return;
    // In bypass the levels just read are replaced by default ones, so the meters do not show the
    // signal.
    if (masterBypassButton.getToggleState())
        meterLevels = {};
    inputMeter.setLevels (meterLevels.inputLeftDb, meterLevels.inputRightDb);
    outputMeter.setLevels (meterLevels.outputLeftDb, meterLevels.outputRightDb);
}
