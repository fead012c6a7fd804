/*
 * Connects the distortion views to the module's running section. make() finds the section in the
 * processor, and the context then supplies the main ids and a reading taken from the live
 * distortion on each readout() call.
 */
#include "modules/distortion/DistortionModuleContext.h"

#include "modules/distortion/DistortionModuleSection.h"
#include "modules/frame/ModuleViewContext.h"

namespace
{
class ModuleDistortionContext final : public ModuleViewContext<DistortionViewContext>
{
public:
    ModuleDistortionContext (AudioPluginAudioProcessor& owner, const DistortionModuleSection& moduleSection)
        : ModuleViewContext (owner), section (moduleSection)
    {
    }

    const DistortionIds& ids() const override { return mainDistortionIds; }
    DistortionReadout readout() const override { return DistortionReadout::read (section.distortion); }

private:
    // Refers to the processor's own section, so the context must not outlive it.
    const DistortionModuleSection& section;
};
} // namespace

namespace DistortionModuleContext
{
// The processor must already hold its section; one of another type makes the reference cast throw
// std::bad_cast.
std::unique_ptr<DistortionViewContext> make (AudioPluginAudioProcessor& processor)
{
    // The Distortion module's processor always runs this section.
    auto& section = dynamic_cast<DistortionModuleSection&> (*processor.section);
    return std::make_unique<ModuleDistortionContext> (processor, section);
}
} // namespace DistortionModuleContext
