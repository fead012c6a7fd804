/*
 * Lays out and paints a module plug-in's editor and keeps it in step with the processor's flags.
 * The constructor calls both view factories of the product and dereferences the preset manager, so
 * all three must exist before an editor is made. A click on the view switch or the settings tab's
 * theme toggle writes the processor's flag first, and showViewOfFlag or setDarkMode then brings
 * the components in line with it. The size index goes the other way: the timer polls it and turns
 * it into a scale factor, while the logical size stays the same.
 */
#include "modules/frame/AudioPluginAudioProcessorEditor.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/settings/EditorScale.h"

namespace
{
// paint subtracts the sum of these two as a literal 76, so a change to either has to be made there
// as well.
constexpr int headerHeight = 40, footerHeight = 36;

// The body's gradient and the view switch's accent, light and dark side by side.
const juce::Colour bodyTopLight { 0xfff0f6ff }, bodyTopDark { 0xff454a52 };
const juce::Colour bodyBottomLight { 0xffccd5e0 }, bodyBottomDark { 0xff1d2126 };
const juce::Colour switchAccentLight { 0xff555d6a }, switchAccentDark { 0xff929aa5 };

void selectSize (juce::ComboBox& box, float index)
{
    // Sent without notification, so showing the current index does not run the box's listeners as
    // a user's choice would.
    box.setSelectedId (EditorScale::itemForIndex (index), juce::dontSendNotification);
}
} // namespace

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : AudioProcessorEditor (owner),
      audioProcessor (owner),
      simpleView (owner.product.editorViews.makeSimpleView (owner)),
      advancedView (owner.product.editorViews.makeAdvancedView (owner)),
      presetPanel (*owner.presetManager),
      backgroundLight (KitAssets::picture (KitAssets::Picture::sectionColumnLight)),
      backgroundDark (KitAssets::picture (KitAssets::Picture::sectionColumnDark)),
      settingsTab (owner.editorSize, AdvancedSettingsTab::Layout::module),
      scalingPanel (owner.editorSize),
      logo (KitAssets::vector (KitAssets::Vector::logo))
{
    // Timer callbacks arrive through the message loop, so none can run before this constructor has
    // returned.
    startTimer (20);

    // A press on the logo reaches the editor.
    if (logo != nullptr)
    {
        logo->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*logo);
    }

    settingsButton.setLookAndFeel (&cogWheelLAF);
    addAndMakeVisible (settingsButton);
    settingsButton.addListener (this);
    viewSwitch.setLookAndFeel (&viewSwitchLAF);
    footerThemeToggle.setLookAndFeel (&settingsPanelLAF);
    footerThemeToggle.addListener (this);
    settingsTab.darkThemeToggle.addListener (this);

    addAndMakeVisible (footerThemeToggle);
    addAndMakeVisible (*simpleView);
    addAndMakeVisible (*advancedView);
    addAndMakeVisible (viewSwitch);
    addAndMakeVisible (presetPanel);

    viewSwitch.addListener (this);
    presetPanel.onStepped = [this] { showViewOfFlag(); };

    // The listener is already attached, so a true flag comes back synchronously through
    // buttonClicked, which stores the same value again.
    viewSwitch.setToggleState (audioProcessor.uiState.load(), juce::sendNotificationSync);
    // A false flag matches the switch's initial state and sends no click, so the views' visibility
    // has to be set here too.
    showViewOfFlag();

    auto& undoManager = audioProcessor.undoManager;
    // The capture refers to the processor's own undo manager, not to the local name, so it stays
    // valid after the constructor ends.
    presetPanel.undoButton.onClick = [&undoManager] { undoManager.undo(); };
    presetPanel.redoButton.onClick = [&undoManager] { undoManager.redo(); };

    settingsTab.darkThemeToggle.setToggleState (audioProcessor.isShowingLightMode.load(), juce::dontSendNotification);
    // Both overlays start hidden and are added last, which puts them in front of the views and the
    // preset bar.
    addChildComponent (settingsTab);
    addChildComponent (scalingPanel);

    // A true flag means dark here, whatever its name suggests; buttonClicked reads it the same
    // way.
    setDarkMode (audioProcessor.isShowingLightMode.load());
    // The first setSize triggers resized, which uses both views and the overlays, so it comes
    // after they have been built.
    setSize (editorWidth, editorHeight);
    applyEditorSize();
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    stopTimer();
    // The callback captures this editor, so it is dropped before the members go.
    presetPanel.onStepped = nullptr;
    viewSwitch.removeListener (this);
    settingsTab.darkThemeToggle.removeListener (this);
    footerThemeToggle.removeListener (this);
    settingsButton.removeListener (this);
    // The looks are declared after these controls and so are destroyed before them; a control must
    // not still point to one by then.
    viewSwitch.setLookAndFeel (nullptr);
    footerThemeToggle.setLookAndFeel (nullptr);
    settingsButton.setLookAndFeel (nullptr);
    logo.reset();
}

//==============================================================================
juce::Rectangle<int> AudioPluginAudioProcessorEditor::viewArea() const
{
    const auto w = getWidth(), h = getHeight();
    // Header and footer give way when the height is short: at a height of 50 the header keeps 40,
    // the footer gets 10 and the body 0, so no part turns negative.
    const auto header = juce::jmin (h, headerHeight);
    const auto footer = juce::jmin (h - header, footerHeight);
    const auto body = h - header - footer;
    const auto offset = audioProcessor.product.editorViews.viewOffset;
    // At 400 x 650 with an offset of 10 this gives x 105, y 50, width 190 and height 564: the
    // offset moves the top down while the bottom stays at the footer's edge, 614.
    return { 105, header + offset, juce::jmax (w - 210, 0), juce::jmax (body - offset, 0) };
}

void AudioPluginAudioProcessorEditor::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto& views = audioProcessor.product.editorViews;

    presetPanel.setBounds (16, 7, 367, 27);
    simpleView->setBounds (viewArea());
    advancedView->setBounds (viewArea());
    viewSwitch.setBounds (156, headerHeight + views.viewOffset + 500, 83, 41);

    const auto footerTop = h - footerHeight;
    // At a width of 400 this is 60, and the logo's left margin below is 6, which leaves the logo a
    // box 54 wide and 36 high.
    const auto leftPart = static_cast<int> (w * 0.15f);
    if (logo != nullptr)
    {
        const auto left = w * 0.015f;
        logo->setTransformToFit ({ left, (float) footerTop, (float) leftPart - left, (float) footerHeight },
                                 juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
    }
    const juce::Rectangle<int> settingsArea { w - 100, footerTop, 100 - 13, footerHeight };
    settingsButton.setBounds (settingsArea);
    if (views.showsFooterThemeToggle)
    {
        // At a width of 400 this is 108, so the toggle spans 192 to 300 and ends where the
        // settings button begins.
        const auto width = static_cast<int> (w * 0.27f);
        footerThemeToggle.setBounds (settingsArea.getX() - width, footerTop, width, footerHeight);
    }

    // At 400 x 650 the tab covers x 219 to 390 and y 503 to 608, which ends 6 above the footer.
    settingsTab.setBounds (w - 181, h - 147, 171, 105);
    scalingPanel.setBounds (juce::Rectangle<int> (380, 280).withCentre (getLocalBounds().getCentre()));
}

void AudioPluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));

    const auto w = getWidth(), h = getHeight();
    const juce::Rectangle<float> body { 3.0f, (float) headerHeight, (float) juce::jmax (w - 6, 0),
                                        (float) juce::jmax (h - 76, 0) };
    const auto top = isDarkMode ? bodyTopDark : bodyTopLight;
    const auto bottom = isDarkMode ? bodyBottomDark : bodyBottomLight;
    g.setGradientFill ({ top, body.getCentreX(), body.getY(), bottom, body.getCentreX(), body.getBottom(), false });
    g.fillRoundedRectangle (body, 17.5f);

    const auto& picture = isDarkMode ? backgroundDark : backgroundLight;
    // An image that failed to load is skipped and the gradient stays visible. At full size the
    // picture runs from y 30 to y 708, so its lower end is clipped by the editor's edge.
    if (picture.isValid())
        g.drawImage (picture, { 75.0f, 30.0f, (float) (w - 150), (float) (h + 28) },
                     juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void AudioPluginAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).getPosition();
    if (logo != nullptr)
    {
        // The logo is placed by a transform, so the point is converted into its own space before
        // being tested against its local bounds.
        const auto onLogo = logo->getLocalPoint (this, position);
        if (logo->getLocalBounds().contains (onLogo))
        {
            scalingPanel.setVisible (true);
            return;
        }
    }

    if (settingsTab.isVisible() && ! settingsButton.isDown())
    {
        // A press counts as inside when it hits the tab, one of its children or its area; other
        // presses close the tab.
        const auto* pressed = event.eventComponent;
        const auto inside = pressed == &settingsTab || settingsTab.isParentOf (pressed)
                            || settingsTab.getBounds().contains (position);
        if (! inside)
            settingsTab.setVisible (false);
    }
}

void AudioPluginAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &settingsButton)
        settingsTab.setVisible (! settingsTab.isVisible());
    else if (button == &settingsTab.darkThemeToggle)
    {
        audioProcessor.isShowingLightMode = settingsTab.darkThemeToggle.getToggleState();
        setDarkMode (audioProcessor.isShowingLightMode.load());
    }
    else if (button == &viewSwitch)
        audioProcessor.uiState = viewSwitch.getToggleState();

    // Runs after each click, so a flag just written by the view switch takes effect here; for the
    // other buttons it re-applies the current state.
    showViewOfFlag();
}

void AudioPluginAudioProcessorEditor::showViewOfFlag()
{
    // The processor's flag decides, and exactly one view is visible. Setting the switch silently
    // keeps this from re-entering buttonClicked, which calls it.
    const auto simple = audioProcessor.uiState.load();
    simpleView->setVisible (simple);
    advancedView->setVisible (! simple);
    viewSwitch.setToggleState (simple, juce::dontSendNotification);
}

//==============================================================================
void AudioPluginAudioProcessorEditor::setDarkMode (bool dark)
{
    isDarkMode = dark;
    simpleView->setDarkMode (dark);
    advancedView->setDarkMode (dark);
    viewSwitchLAF.darkMode = dark;
    viewSwitchLAF.textColour = dark ? switchAccentDark : switchAccentLight;
    // Changing fields of a look does not redraw the controls that use it, so the switch is
    // repainted explicitly.
    viewSwitch.repaint();
    repaint();
}

void AudioPluginAudioProcessorEditor::setUiScale (float scale)
{
    uiScale = scale;
    // Calls the base method on purpose: this class's override would store the product as the
    // host's scale. With host 2 and size 1.5, the 3 would be kept as hostScale and multiplied by
    // 1.5 again.
    AudioProcessorEditor::setScaleFactor (hostScale * uiScale);
    setSize (editorWidth, editorHeight);
}

void AudioPluginAudioProcessorEditor::setScaleFactor (float newScale)
{
    hostScale = newScale;
    AudioProcessorEditor::setScaleFactor (hostScale * uiScale);
}

void AudioPluginAudioProcessorEditor::applyEditorSize()
{
    const auto index = audioProcessor.editorSize.load();
    // The cache starts at 3, so an editor opened with index 3 takes the other branch and gets a
    // scale of 1.
    if (index != cachedEditorSize)
    {
        setUiScale (EditorScale::scaleForIndex (index));
        cachedEditorSize = index;
    }
    else
    {
        setUiScale (1.0f);
    }
    selectSize (settingsTab.sizeCombo, index);
    selectSize (scalingPanel.sizeCombo, index);
}

void AudioPluginAudioProcessorEditor::timerCallback()
{
    const auto index = audioProcessor.editorSize.load();
    // An exact float comparison is enough, because the cache holds a copy of an index loaded
    // earlier and nothing is calculated from it.
    if (index == cachedEditorSize)
        return;
    setUiScale (EditorScale::scaleForIndex (index));
    cachedEditorSize = index;
    // The index may have changed outside either box, so both are set to it.
    selectSize (settingsTab.sizeCombo, index);
    selectSize (scalingPanel.sizeCombo, index);
}
