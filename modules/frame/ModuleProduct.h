#pragma once

#include "core/frame/BusRule.h"
#include "modules/frame/ModuleEditorViews.h"
#include "modules/frame/ModuleSection.h"

#include <memory>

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
};
