/*
 * Answers the FX views from the running module: the context reads ids, readout and channel count
 * on request, and make() pairs a processor with its FX section. The context keeps a plain
 * reference, so the section has to outlive it.
 */
#include "modules/fx/FxModuleContext.h"

#include "modules/frame/ModuleViewContext.h"
#include "modules/fx/FxModuleSection.h"

namespace
{
class ModuleFxContext final : public ModuleViewContext<FxViewContext>
{
public:
    ModuleFxContext (AudioPluginAudioProcessor& owner, FxModuleSection& moduleSection)
        : ModuleViewContext (owner), section (moduleSection)
    {
    }

    const FxIds& ids() const override { return mainFxIds; }
    FxReadout readout() const override { return FxReadout::read (section.fx); }

    // The flag lives in the section, so a newly made context finds the choice an earlier one
    // stored.
    bool harmonyDryLevelVisible() const override { return section.harmonyShowsDryLevel.load(); }
    void setHarmonyDryLevelVisible (bool visible) override { section.harmonyShowsDryLevel.exchange (visible); }
    int inputChannelCount() const override { return processor.getTotalNumInputChannels(); }

private:
    FxModuleSection& section;
};
} // namespace

namespace FxModuleContext
{
// Needs processor.section to be set already; a section of another type makes the reference cast
// throw std::bad_cast.
std::unique_ptr<FxViewContext> make (AudioPluginAudioProcessor& processor)
{
    // The FX module's processor always runs this section.
    auto& section = dynamic_cast<FxModuleSection&> (*processor.section);
    return std::make_unique<ModuleFxContext> (processor, section);
}
} // namespace FxModuleContext
