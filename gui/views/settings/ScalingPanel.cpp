/*
 * Shows the size choice and the version text in a popup, and writes the chosen size to the shared
 * atomic index. The constructor fills the combo box through EditorScale and selects the stored
 * size; after that, data flows only from the box to the index. The title and the controls are
 * child components, while paint draws the background, the outline and the version.
 */
#include "gui/views/settings/ScalingPanel.h"

#include "gui/views/settings/EditorScale.h"
#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/buttons/SettingsPalette.h"

namespace
{
using SettingsPalette::brightText, SettingsPalette::outline, SettingsPalette::popupBackground;
} // namespace

ScalingPanel::ScalingPanel (std::atomic<float>& sizeIndex)
    : editorSize (sizeIndex),
      panelFont (getBaiJamjureeBoldFont().withHeight (12.0f))
{
    addAndMakeVisible (titleLabel);
    titleLabel.setFont (panelFont);
    titleLabel.setText ("UI SCALING:", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, brightText);

    closeButton.addListener (this);
    closeButton.setLookAndFeel (&panelLAF);
    addAndMakeVisible (closeButton);

    addAndMakeVisible (sizeCombo);
    sizeCombo.setLookAndFeel (&comboLAF);
    EditorScale::addItems (sizeCombo);
    // Needs the items from the line above, since only an existing id can be selected. An index
    // outside the sizes gives 0, which leaves the box with nothing selected.
    sizeCombo.setSelectedId (EditorScale::itemForIndex (editorSize.load()), juce::dontSendNotification);
    sizeCombo.addListener (this);
}

ScalingPanel::~ScalingPanel()
{
    sizeCombo.removeListener (this);
    closeButton.removeListener (this);
    sizeCombo.setLookAndFeel (nullptr);
    closeButton.setLookAndFeel (nullptr);
}

void ScalingPanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (popupBackground);
    g.fillRoundedRectangle (area, 13.0f);
    g.setColour (outline);
    // The outline sits half a pixel inside the edges, so its width and height are one pixel less
    // than the panel's.
    g.drawRoundedRectangle (0.5f, 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 13.0f, 1.5f);

    g.setColour (brightText);
    g.setFont (panelFont);
    const juce::String text = "VERSION: " + juce::String (ZEL_VERSION_STRING);
    g.drawSingleLineText (text, getWidth() / 2, 60, juce::Justification::horizontallyCentred);
}

void ScalingPanel::resized()
{
    sizeCombo.setBounds (190, 230, 100, 40);
    // Placed from the combo box, so it moves along with it: x is 190 - 80 = 110 and the right edge
    // 185, 5 pixels short of the box; y is 270 - 28 = 242.
    titleLabel.setBounds (sizeCombo.getX() - 80, sizeCombo.getBottom() - 28, 75, 20);
    closeButton.setBounds (getWidth() - 50, 10, 40, 40);
}

void ScalingPanel::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}

void ScalingPanel::comboBoxChanged (juce::ComboBox* box)
{
    // The item id is itself the index to store: "Size: 150%" has id 6, stored as 6.0, which
    // EditorScale::scaleForIndex turns into 1.5.
    if (box == &sizeCombo)
        editorSize = static_cast<float> (sizeCombo.getSelectedId());
}
