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

void TuningPanel::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (juce::jmax (0, getWidth() - 4));
    const auto h = static_cast<float> (juce::jmax (0, juce::jmax (0, getHeight() - 25) - 11));
    const auto cx = static_cast<float> (juce::jmax (0, getWidth() - 4) / 2 + 2);

    g.setGradientFill (juce::ColourGradient (juce::Colour (darkMode ? 0xFF454A52 : 0xFFF0F6FF), cx, 11.0f,
                                             juce::Colour (darkMode ? 0xFF1D2126 : 0xFFCCD5E0), cx, h + 11.0f, false));
    g.fillRoundedRectangle (2.0f, 11.0f, w, h, 17.5f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (darkMode ? 0xFF616161 : 0xFFFFFFFF), cx, 11.0f,
                                             juce::Colour (darkMode ? 0xFF0E1013 : 0xFFBBC5D4), cx, h + 11.0f, false));
    g.drawRoundedRectangle (2.0f, 11.5f, w, juce::jmax (0.0f, h - 0.5f), 16.0f, 1.0f);
}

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
