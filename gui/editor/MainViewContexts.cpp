#include "gui/editor/MainViewContexts.h"

namespace
{
using Processor = ZELBasePluginAudioProcessor;

template <typename Ids, typename Readout, typename ReadFunction>
class ProcessorViewContext final : public SectionViewContext<Ids, Readout>
{
public:
    ProcessorViewContext (Processor& owner, const Ids& idSet, ReadFunction readFunction,
                          Processor::SectionList mainList, bool isExtraSet)
        : processor (owner), sectionIds (idSet), read (readFunction), list (mainList), isExtra (isExtraSet)
    {
    }

    juce::AudioProcessorValueTreeState& parameterState() override { return processor.apvts; }
    juce::UndoManager* undoManager() override { return &processor.undoManager; }
    const Ids& ids() const override { return sectionIds; }
    Readout readout() const override { return read (processor); }

    // The extra slot's Reset leaves the main section's settings alone.
    juce::Array<juce::RangedAudioParameter*> resetList() const override
    {
        const auto index = isExtra ? (size_t) list + Processor::extraDynamicsList : (size_t) list;
        return processor.sectionParameters[index];
    }

    bool isExtraSet() const override { return isExtra; }
    double sampleRate() const override { return processor.getSampleRate(); }

    bool masterBypassed() const override
    {
        return processor.mainBypassParameter != nullptr && processor.mainBypassParameter->get();
    }

    float meterFloorDb() const override { return MainViewContexts::meterFloorDb; }

private:
    Processor& processor;
    Ids sectionIds;
    ReadFunction read;
    Processor::SectionList list;
    bool isExtra;
};

template <typename Ids, typename Readout, typename ReadFunction>
std::unique_ptr<SectionViewContext<Ids, Readout>> makeContext (Processor& processor, const Ids& ids, ReadFunction read,
                                                        Processor::SectionList list, bool isExtra)
{
    return std::make_unique<ProcessorViewContext<Ids, Readout, ReadFunction>> (processor, ids, read, list, isExtra);
}
} // namespace

namespace MainViewContexts
{
std::unique_ptr<DynamicsViewContext> makeDynamics (Processor& processor, bool isExtra)
{
    const DynamicsIdSet ids { isExtra ? extraCompressorIds : mainCompressorIds,
                              isExtra ? extraDeEsserIds : mainDeEsserIds };
    const auto read = [isExtra] (const Processor& p)
    {
        return DynamicsReadout { CompressorReadout::read (isExtra ? p.extraCompressorSlot.dsp : p.compressorSlot.dsp),
                                 DeEsserReadout::read (isExtra ? p.extraDeEsser : p.mainDeEsser) };
    };
    return makeContext<DynamicsIdSet, DynamicsReadout> (processor, ids, read, Processor::mainDynamicsList, isExtra);
}

std::unique_ptr<EqViewContext> makeEq (Processor& processor, bool isExtra)
{
    const auto read = [isExtra] (const Processor& p) { return EqReadout::read (isExtra ? p.extraEqSlot.dsp : p.eqSlot.dsp); };
    return makeContext<EqIds, EqReadout> (processor, isExtra ? extraEqIds : mainEqIds, read, Processor::mainEqList, isExtra);
}

std::unique_ptr<DistortionViewContext> makeDistortion (Processor& processor, bool isExtra)
{
    const auto read = [isExtra] (const Processor& p)
    { return DistortionReadout::read (isExtra ? p.extraDistortionSlot.dsp : p.distortionSlot.dsp); };
    return makeContext<DistortionIds, DistortionReadout> (processor, isExtra ? extraDistortionIds : mainDistortionIds, read,
                                                   Processor::mainDistortionList, isExtra);
}

std::unique_ptr<TimeViewContext> makeTime (Processor& processor, bool isExtra)
{
    const auto read = [isExtra] (const Processor& p)
    { return TimeReadout::read (isExtra ? p.extraTimeSlot.dsp : p.timeSlot.dsp); };
    return makeContext<TimeIds, TimeReadout> (processor, isExtra ? extraTimeIds : mainTimeIds, read, Processor::mainTimeList,
                                       isExtra);
}

std::unique_ptr<FxViewContext> makeFx (Processor& processor, bool isExtra)
{
    const auto read = [isExtra] (const Processor& p) { return FxReadout::read (isExtra ? p.extraFxSlot.dsp : p.fxSlot.dsp); };
    return makeContext<FxIds, FxReadout> (processor, isExtra ? extraFxIds : mainFxIds, read, Processor::mainFxList, isExtra);
}
} // namespace MainViewContexts
