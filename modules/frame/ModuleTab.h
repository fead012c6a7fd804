#pragma once

#include <memory>

// Holds a module view's context, built before the view that uses it.
template <typename Context>
struct ModuleOwnedContext
{
    std::unique_ptr<Context> ownedContext;
};

// A section view in a module editor, on the context the module made for it.
template <typename View>
class ModuleTab : private ModuleOwnedContext<typename View::Context>, public View
{
public:
    explicit ModuleTab (std::unique_ptr<typename View::Context> viewContext)
        : ModuleOwnedContext<typename View::Context> { std::move (viewContext) }, View (*this->ownedContext)
    {
    }
};
