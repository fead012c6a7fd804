#include "gui/editor/preset/PresetPanel.h"

#include "core/preset/PresetManager.h"

PresetPanel::PresetPanel (Service::PresetManager& manager) : presetManager (manager)
{
    addAndMakeVisible (presetList);
    for (auto* button : { &saveButton, &previousButton, &nextButton })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (button);
    }
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
}

PresetPanel::~PresetPanel() = default;

void PresetPanel::resized()
{
    undoButton.setBounds (2, 0, 25, 25);
    redoButton.setBounds (33, 0, 26, 25);
    presetList.setBounds (70, 0, 262, 27);
    previousButton.setBounds (278, 0, 25, 25);
    nextButton.setBounds (303, 0, 26, 25);
    saveButton.setBounds (342, 0, 25, 25);
}
