#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/views/SectionViewContexts.h"

#include <memory>
#include <type_traits>

// The view contexts of the main plug-in's section tabs, over its processor: the main set
// or the extra set. An extra-slot view's Reset list is the section's extra list alone. Message thread; the processor outlives them.
namespace MainViewContexts
{
constexpr float meterFloorDb = -60.0f;

std::unique_ptr<DynamicsViewContext> makeDynamics (ZELBasePluginAudioProcessor& processor, bool isExtra);
std::unique_ptr<EqViewContext> makeEq (ZELBasePluginAudioProcessor& processor, bool isExtra);
std::unique_ptr<DistortionViewContext> makeDistortion (ZELBasePluginAudioProcessor& processor, bool isExtra);
std::unique_ptr<TimeViewContext> makeTime (ZELBasePluginAudioProcessor& processor, bool isExtra);
std::unique_ptr<FxViewContext> makeFx (ZELBasePluginAudioProcessor& processor, bool isExtra);

// The context of a view's type.
template <typename Context>
std::unique_ptr<Context> make (ZELBasePluginAudioProcessor& processor, bool isExtra)
{
    if constexpr (std::is_same_v<Context, DynamicsViewContext>)
        return makeDynamics (processor, isExtra);
    else if constexpr (std::is_same_v<Context, EqViewContext>)
        return makeEq (processor, isExtra);
    else if constexpr (std::is_same_v<Context, DistortionViewContext>)
        return makeDistortion (processor, isExtra);
    else if constexpr (std::is_same_v<Context, TimeViewContext>)
        return makeTime (processor, isExtra);
    else
    {
        static_assert (std::is_same_v<Context, FxViewContext>);
        return makeFx (processor, isExtra);
    }
}
} // namespace MainViewContexts
