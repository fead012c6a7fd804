/*
 * Fills the preset menu from the folders on disk and turns the user's choices into calls on the
 * preset manager. loadPresetList gives each file a menu id that is also its position in itemNames,
 * and comboBoxChanged uses that link to get from a selection back to a name. Stepping, saving and
 * failed loads end in a fresh loadPresetList, so the box again shows the manager's current preset.
 * Questions and messages go through the prompts object, whose answers may come after the panel has
 * been deleted.
 */
#include "gui/editor/preset/PresetPanel.h"

#include "core/preset/PresetManager.h"
#include "core/preset/PresetPaths.h"
#include "gui/editor/preset/WindowPresetPrompts.h"

namespace
{
// Ids start well above 0, which a JUCE combo box uses for no selection.
constexpr int firstItemId = 100;

// Each entry is both a folder name under Major or Minor and the title of its submenu.
const char* const keyOrder[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Category folders and the menu titles they show under, in menu order (the key folders sit
// between Rock and Dynamics).
struct Category
{
    const char* folder;
    const char* title;
};

const Category leadingCategories[] = { { "Male", "Male" },     { "Female", "Female" }, { "Pop", "Pop" },
                                       { "HipHop", "HipHop" }, { "R&B", "R&B" },       { "Electronic", "Electronic" },
                                       { "Rock", "Rock" } };
// The folder, not the title, becomes part of the preset's relative name: a file listed under
// Dynamics is known as "Dynamics Presets/" plus its file name.
const Category trailingCategories[] = { { "Dynamics Presets", "Dynamics" },
                                        { "EQ Presets", "EQ" },
                                        { "Saturation Presets", "Saturation" },
                                        { "Spatial Presets", "Spatial" },
                                        { "FX Presets", "FX" } };

// The preset files directly in folder, in the order the file system lists them.
juce::Array<juce::File> presetFilesIn (const juce::File& folder)
{
    // A missing folder gives an empty list, so its menu is still built but has no entries.
    if (! folder.isDirectory())
        return {};
    return folder.findChildFiles (juce::File::findFiles, false, "*." + PresetPaths::fileExtension);
}
} // namespace

PresetPanel::PresetPanel (Service::PresetManager& manager)
    : presetManager (manager),
      prompts (std::make_unique<WindowPresetPrompts>())
{
    // The list is added before the buttons because the previous and next arrows are placed on top
    // of its right end. Later children lie in front and get the clicks.
    addAndMakeVisible (presetList);
    for (auto* button : { &saveButton, &previousButton, &nextButton })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (button);
        button->addListener (this);
    }
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    presetList.addListener (this);

    presetList.setLookAndFeel (&presetListLAF);
    previousButton.setLookAndFeel (&arrowsLAF);
    nextButton.setLookAndFeel (&arrowsLAF);
    undoButton.setLookAndFeel (&undoLAF);
    redoButton.setLookAndFeel (&redoLAF);
    saveButton.setLookAndFeel (&saveLAF);

    loadPresetList();
}

PresetPanel::~PresetPanel()
{
    for (auto* button : { &saveButton, &previousButton, &nextButton })
        button->removeListener (this);
    presetList.removeListener (this);
    // Detaches the looks from the controls before any member is destroyed.
    for (auto* button : { &saveButton, &previousButton, &nextButton, &undoButton, &redoButton })
        button->setLookAndFeel (nullptr);
    presetList.setLookAndFeel (nullptr);
    prompts.reset();
}

void PresetPanel::setPrompts (std::unique_ptr<PresetPrompts> newPrompts)
{
    // Must not be null, as the panel calls the prompts without checking.
    prompts = std::move (newPrompts);
}

void PresetPanel::resized()
{
    undoButton.setBounds (2, 0, 25, 25);
    redoButton.setBounds (33, 0, 26, 25);
    presetList.setBounds (70, 0, 262, 27);
    // The arrows cover x 278 to 329, inside the list's span of 70 to 332.
    previousButton.setBounds (278, 0, 25, 25);
    nextButton.setBounds (303, 0, 26, 25);
    saveButton.setBounds (342, 0, 25, 25);
}

juce::String PresetPanel::relativeNameOf (int itemId) const
{
    // Reverses the numbering in loadPresetList. With three names, id 100 gives the first and 102
    // the last, while 103 and the no-selection id 0 fall outside and give an empty name.
    const auto index = itemId - firstItemId;
    if (index < 0 || index >= static_cast<int> (itemNames.size()))
        return {};
    return itemNames[static_cast<size_t> (index)];
}

void PresetPanel::loadPresetList()
{
    // Cleared silently and together with itemNames, since ids from the old menu mean nothing
    // against the new list.
    presetList.clear (juce::dontSendNotification);
    itemNames.clear();
    const auto current = presetManager.presetNameValue.toString();
    const auto& root = presetManager.getPresetFolder();
    auto selectedId = 0;

    // One menu of the files directly in folder; relative names are prefix + file name.
    const auto menuOf = [&] (const juce::File& folder, const juce::String& prefix)
    {
        juce::PopupMenu menu;
        for (const auto& file : presetFilesIn (folder))
        {
            const auto display = file.getFileNameWithoutExtension();
            const auto relative = prefix + display;
            // Numbering runs on across the menus: if the first one holds three files they get 100
            // to 102, and the next menu starts at 103. The id has to be taken before the name is
            // added, while the size still equals the new index.
            const auto id = firstItemId + static_cast<int> (itemNames.size());
            if (relative == current)
                selectedId = id;
            itemNames.push_back (relative);
            menu.addItem (id, display, true, false);
        }
        return menu;
    };

    std::vector<std::pair<juce::String, juce::PopupMenu>> menus;
    const auto noRoot = root == juce::File();
    // Without a preset folder each path becomes an empty file, so the menus come out empty and no
    // folder is searched relative to nothing.
    const auto folderOf = [&] (const juce::String& path) { return noRoot ? juce::File() : root.getChildFile (path); };

    for (const auto& category : leadingCategories)
        menus.emplace_back (category.title, menuOf (folderOf (category.folder), juce::String (category.folder) + "/"));

    // Relative names here have three parts, such as "Major/C#/" followed by the file name.
    for (const auto* mode : { "Major", "Minor" })
    {
        juce::PopupMenu modeMenu;
        for (const auto* key : keyOrder)
        {
            const auto path = juce::String (mode) + "/" + key;
            modeMenu.addSubMenu (key, menuOf (folderOf (path), path + "/"), true);
        }
        menus.emplace_back (mode, modeMenu);
    }

    for (const auto& category : trailingCategories)
        menus.emplace_back (category.title, menuOf (folderOf (category.folder), juce::String (category.folder) + "/"));

    // Files lying directly in the preset folder have no prefix, so their relative name is just the
    // file name without its extension.
    menus.emplace_back ("User Presets", menuOf (noRoot ? juce::File() : root, {}));

    auto* rootMenu = presetList.getRootMenu();
    for (auto& [title, menu] : menus)
        rootMenu->addSubMenu (title, menu, true);

    // If no file matches the current preset name, the box is left without a selection. The
    // selection is made silently, since a notification would load the preset again through
    // comboBoxChanged.
    if (selectedId >= firstItemId)
        presetList.setSelectedId (selectedId, juce::dontSendNotification);
}

void PresetPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (isUpdatingList || box != &presetList)
        return;
    const auto name = relativeNameOf (presetList.getSelectedId());
    if (name.isEmpty())
        return;
    if (! presetManager.loadPreset (name))
    {
        prompts->tell ("Preset not loaded",
                       "The preset \"" + name + "\" could not be read. The current settings are unchanged.");
        // The box already shows the preset that failed to load. Rebuilding puts it back to the one
        // the manager holds.
        loadPresetList();
    }
}

void PresetPanel::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        // The answer can arrive after the editor has been closed. The SafePointer turns null when
        // the panel is deleted, and the callback then does nothing.
        juce::Component::SafePointer<PresetPanel> safe (this);
        prompts->askForSaveFile (presetManager.getPresetFolder(),
                                 [safe] (const juce::File& chosen)
                                 {
                                     if (safe != nullptr)
                                         safe->saveChosenPreset (chosen);
                                 });
        return;
    }
    if (button == &previousButton || button == &nextButton)
    {
        // While this is set, comboBoxChanged ignores changes of the list, so stepping cannot start
        // a second load.
        isUpdatingList = true;
        if (button == &previousButton)
            presetManager.loadPreviousPreset();
        else
            presetManager.loadNextPreset();
        loadPresetList();
        isUpdatingList = false;
    }
}

juce::String PresetPanel::nameFromChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    const auto fileName = chosen.getFileName();
    // Cuts at the last dot only: "My.Lead.ext" becomes "My.Lead". A name without a dot, or with
    // its only dot in front, is kept whole. The folder the user picked is dropped as well, so
    // saving goes by name alone.
    const auto lastDot = fileName.lastIndexOfChar ('.');
    return lastDot > 0 ? fileName.substring (0, lastDot) : fileName;
}

void PresetPanel::saveChosenPreset (const juce::File& chosen)
{
    const auto name = nameFromChosenFile (chosen);
    // An empty name means that no file was chosen; nothing is saved.
    if (name.isEmpty())
    {
        loadPresetList();
        return;
    }
    // A slash is refused because relative names use it to separate folders, and the preset would
    // count as part of a category.
    if (name.containsOnly (".") || ! PresetPaths::isAcceptedName (name) || name.containsChar ('/'))
    {
        prompts->tell ("Preset not saved", "\"" + name + "\" cannot be used as a preset name.");
        loadPresetList();
        return;
    }

    const auto existing = PresetPaths::fileForName (presetManager.getPresetFolder(), name);
    if (existing.existsAsFile())
    {
        juce::Component::SafePointer<PresetPanel> safe (this);
        // The name is captured by value because the reply may come after this method has returned.
        // Either answer rebuilds the list, but only a yes saves first.
        prompts->askToOverwrite (name,
                                 [safe, name] (bool replace)
                                 {
                                     if (safe == nullptr)
                                         return;
                                     if (replace)
                                         safe->save (name);
                                     safe->loadPresetList();
                                 });
        return;
    }
    save (name);
    loadPresetList();
}

void PresetPanel::save (const juce::String& name)
{
    presetManager.savePreset (name);
}
