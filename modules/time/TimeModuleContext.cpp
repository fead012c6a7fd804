/*
 * Answers the time views from the running module: readings come from the section, channel counts
 * from the processor, and reverb-type defaults go back through TimeModule. The section is held by
 * const reference, so it has to outlive the context and is only read here.
 */
#include "modules/time/TimeModuleContext.h"

#include "modules/frame/ModuleViewContext.h"
#include "modules/time/TimeModule.h"
#include "modules/time/TimeModuleSection.h"

namespace
{
class ModuleTimeContext final : public ModuleViewContext<TimeViewContext>
{
public:
    ModuleTimeContext (AudioPluginAudioProcessor& owner, const TimeModuleSection& moduleSection)
        : ModuleViewContext (owner),
          section (moduleSection)
    {
    }

    const TimeIds& ids() const override { return mainTimeIds; }
    TimeReadout readout() const override { return TimeReadout::read (section.time); }
    float meterFloorDb() const override { return TimeModuleSection::meterFloorDb; }
    void applyReverbTypeDefaults (int reverbType) override
    {
        // The qualifier is needed: without it the name would resolve to this one-argument member
        // instead of the namespace function.
        TimeModule::applyReverbTypeDefaults (processor, reverbType);
    }
    int outputChannelCount() const override { return processor.getTotalNumOutputChannels(); }

private:
    const TimeModuleSection& section;
};
} // namespace

namespace TimeModuleContext
{
// Needs processor.section to be set already; a section of another type makes the cast throw
// std::bad_cast.
std::unique_ptr<TimeViewContext> make (AudioPluginAudioProcessor& processor)
{
    // The Time module's processor always runs this section.
    auto& section = dynamic_cast<TimeModuleSection&> (*processor.section);
    return std::make_unique<ModuleTimeContext> (processor, section);
}
} // namespace TimeModuleContext
