#include "gui/editor/tuning/TuningPanel.h"

#include "gui/kit/CustomTypefaces.h"

TuningPanel::TuningPanel (ZELBasePluginAudioProcessor& owner) : processor (owner)
{
    addAndMakeVisible (closeButton);
    addAndMakeVisible (titleLabel);
    titleLabel.setText ("TUNER", juce::dontSendNotification);
    titleLabel.setFont (getBaiJamjureeBoldFont().withHeight (16.0f));
    titleLabel.setJustificationType (juce::Justification::centred);
}

void TuningPanel::paint (juce::Graphics&) {}

void TuningPanel::resized()
{
    closeButton.setBounds (getWidth() - 50, 10, 40, 40);
    titleLabel.setBounds (0, 10, getWidth(), 30);
}

void TuningPanel::setDarkMode (bool dark)
{
    darkMode = dark;
    labelColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF49525F);
    titleLabel.setColour (juce::Label::textColourId, labelColour);
    repaint();
}
