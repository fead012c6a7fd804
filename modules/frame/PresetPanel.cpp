/*
 * Runs the preset bar: it turns clicks and list choices into calls on the preset manager and shows
 * the result in the list. The manager holds the current preset's name, and the panel looks it up
 * in the folder's names each time it needs a position. Its own changes to the list are made
 * without notification, because a notified change reaches comboBoxChanged and loads a preset.
 * Saving is asynchronous: the question's answer arrives later in saveChosen.
 */
#include "modules/frame/PresetPanel.h"

#include "modules/frame/PresetManager.h"

PresetPanel::PresetPanel (Service::PresetManager& manager) : presetManager (manager)
{
    undoButton.setLookAndFeel (&undoLAF);
    redoButton.setLookAndFeel (&redoLAF);
    presetList.setLookAndFeel (&presetListLAF);
    previousButton.setLookAndFeel (&arrowsLAF);
    nextButton.setLookAndFeel (&arrowsLAF);
    saveButton.setLookAndFeel (&saveLAF);
    for (auto* button : { &previousButton, &nextButton, &saveButton })
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetList.setTextWhenNothingSelected ({});

    // Back to front: the arrows lie over the list's right end.
    for (auto* child : std::initializer_list<juce::Component*> { &presetList, &saveButton, &previousButton, &nextButton,
                                                                 &undoButton, &redoButton })
        addAndMakeVisible (child);

    saveButton.addListener (this);
    previousButton.addListener (this);
    nextButton.addListener (this);
    presetList.addListener (this);

    askForSaveFile = [this] (const juce::File& folder, std::function<void (const juce::File&)> done)
    { askWithFileChooser (folder, std::move (done)); };
    refreshList();
}

PresetPanel::~PresetPanel()
{
    presetList.removeListener (this);
    nextButton.removeListener (this);
    previousButton.removeListener (this);
    saveButton.removeListener (this);
    for (auto* child : std::initializer_list<juce::Component*> { &presetList, &saveButton, &previousButton, &nextButton,
                                                                 &undoButton, &redoButton })
        child->setLookAndFeel (nullptr);
}

void PresetPanel::resized()
{
    undoButton.setBounds (2, 0, 25, 25);
    redoButton.setBounds (33, 0, 26, 25);
    // The list spans x 70 to 332, and the arrows lie over it from 278 to 329.
    presetList.setBounds (70, 0, 262, 27);
    previousButton.setBounds (278, 0, 25, 25);
    nextButton.setBounds (303, 0, 26, 25);
    saveButton.setBounds (342, 0, 25, 25);
}

void PresetPanel::refreshList()
{
    presetList.clear (juce::dontSendNotification);
    const auto names = presetManager.getAllPresets();
    // Item ids start at 1 because a ComboBox reserves 0 for "nothing selected".
    for (int i = 0; i < names.size(); ++i)
        presetList.addItem (names[i], i + 1);
    // indexOf gives -1 when the current name is not in the folder, and that becomes id 0, an empty
    // selection.
    const auto current = names.indexOf (presetManager.getCurrentPreset());
    presetList.setSelectedId (current >= 0 ? current + 1 : 0, juce::dontSendNotification);
}

void PresetPanel::step (int direction)
{
    const auto names = presetManager.getAllPresets();
    if (names.isEmpty())
    {
        presetList.setSelectedId (0, juce::dontSendNotification);
        return;
    }
    // An unknown current preset gives -1, which still works: next goes to 0, the first, and
    // previous to -2, which wraps to the last. With three presets, next from index 2 reaches 3 and
    // wraps to 0.
    auto index = names.indexOf (presetManager.getCurrentPreset());
    if (direction < 0)
        index = index - 1 < 0 ? names.size() - 1 : index - 1;
    else
        index = index + 1 >= names.size() ? 0 : index + 1;

    presetManager.loadPreset (names[index]);
    // A notification here would make comboBoxChanged load the same preset a second time.
    presetList.setSelectedItemIndex (index, juce::dontSendNotification);
}

void PresetPanel::buttonClicked (juce::Button* button)
{
    if (button == &previousButton || button == &nextButton)
    {
        step (button == &previousButton ? -1 : 1);
        // Called after the load, since loading can change the processor's view flag that the
        // editor then shows.
        if (onStepped != nullptr)
            onStepped();
    }
    else if (button == &saveButton)
    {
        // The panel may be gone by the time the dialog is answered; the safe pointer is then null
        // and the answer is dropped.
        juce::Component::SafePointer<PresetPanel> safe (this);
        askForSaveFile (presetManager.getPresetFolder(),
                        [safe] (const juce::File& chosen)
                        {
                            if (safe != nullptr)
                                safe->saveChosen (chosen);
                        });
    }
}

void PresetPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &presetList)
        presetManager.loadPreset (presetList.getText());
}

void PresetPanel::saveChosen (const juce::File& chosen)
{
    // Just the file name counts: a file chosen in another directory is still saved in the module's
    // own folder. A cancelled dialog gives an empty name and saves nothing.
    const auto name = nameFromPath (chosen == juce::File() ? juce::String() : chosen.getFullPathName());
    if (name.isNotEmpty())
        presetManager.savePreset (name);
    refreshList();
}

juce::String PresetPanel::nameFromPath (const juce::String& fullPath)
{
    // Without a separator both searches give -1, so the substring starts at 0 and keeps the whole
    // text.
    const auto separator = juce::jmax (fullPath.lastIndexOfChar ('/'), fullPath.lastIndexOfChar ('\\'));
    const auto fileName = fullPath.substring (separator + 1);
    const auto dot = fileName.lastIndexOfChar ('.');
    // "Warm.Pad.preset" gives "Warm.Pad", while ".preset", with its dot at 0, and "Lead", with
    // none, stay whole.
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

void PresetPanel::askWithFileChooser (const juce::File& folder, std::function<void (const juce::File&)> done)
{
    // Kept as a member because launchAsync returns at once, and a local chooser would be destroyed
    // while its dialog is open.
    fileChooser = std::make_unique<juce::FileChooser> ("Please enter the name of the preset to save", folder,
                                                       "*." + Service::PresetManager::extension);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode,
                              [done = std::move (done)] (const juce::FileChooser& chooser)
                              { done (chooser.getResult()); });
}
