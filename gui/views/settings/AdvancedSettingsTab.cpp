/*
 * Builds and lays out the settings popup and passes the chosen size on to the shared size index.
 * That index is read once, at construction, and from then on only written, when the user picks an
 * item. The theme and tooltip toggles are public, and nothing here acts on their state.
 */
#include "gui/views/settings/AdvancedSettingsTab.h"

#include "gui/views/settings/EditorScale.h"
#include "gui/kit/buttons/SettingsPalette.h"

AdvancedSettingsTab::AdvancedSettingsTab (std::atomic<float>& sizeIndex, Layout chosenLayout)
    : editorSize (sizeIndex), layout (chosenLayout)
{
    for (auto* child :
         std::initializer_list<juce::Component*> { &showTooltipsToggle, &darkThemeToggle, &closeButton, &sizeCombo })
        addAndMakeVisible (child);

    // Closing only hides the tab; the object and its selected size stay.
    closeButton.onClick = [this] { setVisible (false); };

    // The X takes the tab's look.
    setLookAndFeel (&panelLAF);
    showTooltipsToggle.setLookAndFeel (&panelLAF);
    darkThemeToggle.setLookAndFeel (&panelLAF);
    sizeCombo.setLookAndFeel (&comboLAF);
    showTooltipsToggle.addListener (this);

    showTooltipsToggle.setVisible (layout == Layout::mainEditor);

    EditorScale::addItems (sizeCombo);
    // Set silently and before the listener is added, so building the tab never writes the index
    // back: a stored 2.5 selects item 2 but stays 2.5.
    sizeCombo.setSelectedId (EditorScale::itemForIndex (editorSize.load()), juce::dontSendNotification);
    sizeCombo.addListener (this);
}

AdvancedSettingsTab::~AdvancedSettingsTab()
{
    sizeCombo.removeListener (this);
    showTooltipsToggle.removeListener (this);
    // The close button is not in this list because it was given no look of its own; it took the
    // tab's, which the last line releases.
    for (auto* child : std::initializer_list<juce::Component*> { &showTooltipsToggle, &darkThemeToggle, &sizeCombo })
        child->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void AdvancedSettingsTab::paint (juce::Graphics& g)
{
    g.setColour (SettingsPalette::popupBackground);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 13.0f);
}

void AdvancedSettingsTab::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    darkThemeToggle.setBounds (41, 17, 100, 25);
    if (layout == Layout::mainEditor)
    {
        showTooltipsToggle.setBounds (41, 35, 130, 45);
        sizeCombo.setBounds (41, 95, 100, 25);
    }
    else
    {
        // Without the tooltip switch the size box moves up from 95 to 55.
        sizeCombo.setBounds (41, 55, 100, 25);
    }
    // Keeps the button in the top right corner and inside a small tab: a width of 200 puts it at x
    // 170, 30 wide, and a width of 20 at x 0, 20 wide.
    closeButton.setBounds (w - juce::jmin (w, 30), 0, juce::jmin (w, 30), juce::jmin (h, 30));
}

void AdvancedSettingsTab::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &sizeCombo)
        editorSize = static_cast<float> (sizeCombo.getSelectedId());
}
