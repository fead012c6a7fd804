#pragma once

#include "core/frame/BusRule.h"
#include "modules/frame/ModuleEditorViews.h"
#include "modules/frame/ModuleSection.h"

#include <atomic>
#include <memory>

class AudioPluginAudioProcessor;

// A view flag of the processor that a module saves with its host state beside the frame's,
// and, where inPresets is set, in its presets after the view flag.
struct ModuleSavedFlag
{
    const char* key;
    std::atomic<bool> AudioPluginAudioProcessor::*flag;
    bool inPresets;
};

// What tells one module plug-in from another: its name (also its preset folder), the state
// key of its simple/advanced view flag, its parameter layout, its bus rule, its section and
// its editor's views.
struct ModuleProduct
{
    const char* name;
    const char* uiStateKey;
    void (*addParameters) (juce::AudioProcessorValueTreeState::ParameterLayout& layout);
    BusRule busRule;
    std::unique_ptr<ModuleSection> (*makeSection)();
    ModuleEditorViews editorViews {};
    // Obsolete properties a restored state drops (none for most modules).
    std::vector<const char*> obsoleteStateKeys {};
    // Further flags the state carries, in saving order (none for most modules).
    std::vector<ModuleSavedFlag> savedFlags {};
};
