#pragma once

#include <memory>

class AudioPluginAudioProcessor;
class SectionView;

// What tells one module editor from another: its two views, built on the module processor,
// where they sit, and whether the footer shows its DARK THEME toggle. A module without
// views gets the framework's generic editor.
struct ModuleEditorViews
{
    std::unique_ptr<SectionView> (*makeSimpleView) (AudioPluginAudioProcessor&) = nullptr;
    std::unique_ptr<SectionView> (*makeAdvancedView) (AudioPluginAudioProcessor&) = nullptr;
    // Pixels the views sit lower (and shorter) than the frame's body.
    int viewOffset = 0;
    bool showsFooterThemeToggle = false;
};

// A view factory for ModuleEditorViews: Tab is built on the module processor.
template <typename Tab>
std::unique_ptr<SectionView> makeModuleView (AudioPluginAudioProcessor& processor)
{
    return std::make_unique<Tab> (processor);
}
