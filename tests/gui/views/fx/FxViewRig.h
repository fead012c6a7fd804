/*
 * The rig prepares a processor, makes the context for its main or extra set and, on build(),
 * creates the view. Parameters set between construction and build() are therefore what the view
 * finds when it opens. Later model changes go through the parameter, so the view has to react by
 * itself. The free functions read back which page controls show and let posted messages and timers
 * run.
 */
#pragma once

#include "gui/editor/MainViewContexts.h"
#include "gui/views/fx/AdvancedTab_5.h"
#include "gui/views/fx/SimpleTab_5.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

// An FX view on a prepared processor's main or extra set, at its tab-column size.
template <typename View>
struct FxViewRig
{
    explicit FxViewRig (bool isExtra = false, int numInputs = 2)
    {
        harness.prepare (48000.0, 512, numInputs, 2);
        context = MainViewContexts::makeFx (harness.processor, isExtra);
    }

    View& build (int width = 190, int height = 563)
    {
        // Destroying the old view first means that two views of this rig are never bound to the
        // parameters at once.
        view.reset();
        view = std::make_unique<View> (*context);
        view->setDarkMode (true);
        view->setSize (width, height);
        return *view;
    }

    const FxIds& ids() const { return context->ids(); }

    // Sets the set's FX model by its choice text, as the host would.
    void setModel (const juce::String& name)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (harness.processor.apvts.getParameter (ids().model));
        ASSERT_NE (choice, nullptr);
        const auto index = choice->choices.indexOf (name);
        // indexOf gives -1 for an unknown name. The assertion leaves only this method, so the
        // calling test carries on with the model unchanged.
        ASSERT_GE (index, 0) << name;
        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) index));
    }

    int modelIndex() const
    {
        return dynamic_cast<juce::AudioParameterChoice*> (harness.processor.apvts.getParameter (ids().model))
            ->getIndex();
    }

    // Members are destroyed in reverse order, so the view goes first, then its context, then the
    // processor; keep this order.
    ProcessorHarness harness;
    std::unique_ptr<FxViewContext> context;
    std::unique_ptr<View> view;
};

// The children of a view that are showing, other than the frame's own.
template <typename View>
std::set<juce::Component*> visiblePageControls (View& view)
{
    std::set<juce::Component*> shown;
    for (auto* child : view.getChildren())
    {
        // A notch or grip that does not exist is a null pointer, which matches no child.
        const bool frame = child == &view.bypassButton || child == &view.resetButton || child == &view.carousel
                           || child == view.lightNotch.get() || child == view.darkNotch.get()
                           || child == view.grip.get();
        if (! frame && child->isVisible())
            shown.insert (child);
    }
    return shown;
}

inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
