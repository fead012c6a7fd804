#pragma once

#include "gui/editor/MainViewContexts.h"

#include <memory>

// Holds a tab's view context, built before the view that uses it.
template <typename Context>
struct OwnedContext
{
    std::unique_ptr<Context> ownedContext;
};

// A section view in the main editor's tab column, on the processor's main or extra set.
template <typename View>
class MainTab : private OwnedContext<typename View::Context>, public View
{
public:
    MainTab (ZELBasePluginAudioProcessor& processor, bool extraSet)
        : OwnedContext<typename View::Context> { MainViewContexts::make<typename View::Context> (processor, extraSet) },
          View (*this->ownedContext)
    {
    }
};
