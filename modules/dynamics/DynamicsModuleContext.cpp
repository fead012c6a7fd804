/*
 * Connects the dynamics views to a running module. The context takes its readouts and Reset list
 * from the section, and the block size and history choice from the processor. It keeps a reference
 * to the section, so it must not outlive the processor that owns it.
 */
#include "modules/dynamics/DynamicsModuleContext.h"

#include "modules/dynamics/DynamicsModuleSection.h"
#include "modules/frame/ModuleViewContext.h"

namespace
{
const DynamicsIdSet moduleDynamicsIds { mainCompressorIds, mainDeEsserIds };

class ModuleDynamicsContext final : public ModuleViewContext<DynamicsViewContext>
{
public:
    ModuleDynamicsContext (AudioPluginAudioProcessor& owner, const DynamicsModuleSection& moduleSection)
        : ModuleViewContext (owner),
          section (moduleSection)
    {
    }

    const DynamicsIdSet& ids() const override { return moduleDynamicsIds; }
    DynamicsReadout readout() const override
    {
        return { CompressorReadout::read (section.compressor), DeEsserReadout::read (section.deEsser) };
    }
    // The de-esser's four, then the compressor's nine.
    juce::Array<juce::RangedAudioParameter*> resetList() const override { return section.sectionParameters; }

    int blockSize() const override { return processor.getBlockSize(); }
    bool showsCompressorHistogram() const override { return processor.compHistoVisible.load(); }
    // Writes the processor's own flag, so the choice outlasts the view and goes into the host
    // state.
    void setShowsCompressorHistogram (bool compressor) override { processor.compHistoVisible.store (compressor); }

private:
    const DynamicsModuleSection& section;
};
} // namespace

namespace DynamicsModuleContext
{
// The cast is to a reference, so a processor running another section raises std::bad_cast here.
std::unique_ptr<DynamicsViewContext> make (AudioPluginAudioProcessor& processor)
{
    // The Dynamics module's processor always runs this section.
    auto& section = dynamic_cast<DynamicsModuleSection&> (*processor.section);
    return std::make_unique<ModuleDynamicsContext> (processor, section);
}
} // namespace DynamicsModuleContext
