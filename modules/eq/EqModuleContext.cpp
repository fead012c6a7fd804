#include "modules/eq/EqModuleContext.h"

#include "modules/eq/EqModuleSection.h"
#include "modules/frame/ModuleViewContext.h"

namespace
{
class ModuleEqContext final : public ModuleViewContext<EqViewContext>
{
public:
    ModuleEqContext (AudioPluginAudioProcessor& owner, EqModuleSection& moduleSection)
        : ModuleViewContext (owner),
          section (moduleSection)
    {
    }

    const EqIds& ids() const override { return mainEqIds; }
    EqReadout readout() const override { return EqReadout::read (section.eq); }
    // The one feed the EQ fills: the mono mix of its output.
    AnalyzerSampleFifo& analyserFeed() { return section.eq.firstChannelFifo; }

private:
    EqModuleSection& section;
};
} // namespace

namespace EqModuleContext
{
std::unique_ptr<EqViewContext> make (AudioPluginAudioProcessor& processor)
{
    // The EQ module's processor always runs this section.
    auto& section = dynamic_cast<EqModuleSection&> (*processor.section);
    return std::make_unique<ModuleEqContext> (processor, section);
}
} // namespace EqModuleContext
