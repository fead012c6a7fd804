/*
 * Connects the section views to the plug-in's processor. A shared template answers what all
 * sections have in common, and one small class per section adds its parameter ids, its readout
 * function and its own extras. A flag fixed at construction decides whether a context serves the
 * main or the extra set, and each access picks the matching DSP object from it. The contexts hold
 * references into the processor rather than copies, so views on the same set see the same state.
 */
#include "gui/editor/MainViewContexts.h"

namespace
{
using Processor = ZELBasePluginAudioProcessor;

// The frame's part of every main-editor context; a section's own context derives from it.
template <typename Base>
class ProcessorViewContext : public Base
{
public:
    using Ids = typename Base::IdSet;
    using Readout = typename Base::Reading;
    using ReadFunction = Readout (*) (const Processor&, bool isExtra);

    // mainList is the main set's list even for an extra context; resetList derives the extra one
    // from it. The ids are copied, while the processor is kept by reference.
    ProcessorViewContext (Processor& owner, const Ids& idSet, ReadFunction readFunction,
                          Processor::SectionList mainList, bool isExtraSet)
        : processor (owner), sectionIds (idSet), read (readFunction), list (mainList), isExtra (isExtraSet)
    {
    }

    juce::AudioProcessorValueTreeState& parameterState() override { return processor.apvts; }
    juce::UndoManager* undoManager() override { return &processor.undoManager; }
    const Ids& ids() const override { return sectionIds; }
    // Nothing is cached: each call runs the section's static read function on the processor as it
    // is now.
    Readout readout() const override { return read (processor, isExtra); }

    // The extra slot's Reset leaves the main section's settings alone.
    juce::Array<juce::RangedAudioParameter*> resetList() const override
    {
        // The sum finds the right list only while the dynamics list is 0 among the main lists and
        // the extra lists follow extraDynamicsList in the same order. A section added to one group
        // must be added at the same place in the other.
        const auto index = isExtra ? (size_t) list + Processor::extraDynamicsList : (size_t) list;
        return processor.sectionParameters[index];
    }

    bool isExtraSet() const override { return isExtra; }
    double sampleRate() const override { return processor.getSampleRate(); }

    bool masterBypassed() const override
    {
        // A parameter that is not set counts as not bypassed.
        return processor.mainBypassParameter != nullptr && processor.mainBypassParameter->get();
    }

    float meterFloorDb() const override { return MainViewContexts::meterFloorDb; }

protected:
    Processor& processor;
    Ids sectionIds;
    // A plain function pointer, so the read functions must be static and are told the set through
    // their second argument.
    ReadFunction read;
    Processor::SectionList list;
    bool isExtra;
};

// Dynamics: the compressor and the de-esser of one set.
class MainDynamicsContext final : public ProcessorViewContext<DynamicsViewContext>
{
public:
    // The braces fill the id set in order, compressor first and de-esser second; both must come
    // from the same set.
    MainDynamicsContext (Processor& p, bool extra)
        : ProcessorViewContext (p,
                                { extra ? extraCompressorIds : mainCompressorIds,
                                  extra ? extraDeEsserIds : mainDeEsserIds },
                                readDynamics, Processor::mainDynamicsList, extra)
    {
    }

    int blockSize() const override { return processor.getBlockSize(); }
    // The choice is stored in the processor, one flag per set, so it outlasts the view and this
    // context.
    bool showsCompressorHistogram() const override { return histogramFlag().load(); }
    void setShowsCompressorHistogram (bool compressor) override { histogramFlag().store (compressor); }

private:
    // Can return a writable flag from a const method because constness does not reach through the
    // processor reference.
    std::atomic<bool>& histogramFlag() const
    {
        return isExtra ? processor.extraCompHistoVisible : processor.compHistoVisible;
    }

    static DynamicsReadout readDynamics (const Processor& p, bool extra)
    {
        return { CompressorReadout::read (extra ? p.extraCompressorSlot.dsp : p.compressorSlot.dsp),
                 DeEsserReadout::read (extra ? p.extraDeEsser : p.mainDeEsser) };
    }
};

class MainEqContext final : public ProcessorViewContext<EqViewContext>
{
public:
    MainEqContext (Processor& p, bool extra)
        : ProcessorViewContext (p, extra ? extraEqIds : mainEqIds, readEq, Processor::mainEqList, extra)
    {
    }

    // Hands out the equaliser's live queue, not a copy, so samples read by one view are gone for
    // any other reader of the same set.
    AnalyzerSampleFifo& analyserFeed() override
    {
        return (isExtra ? processor.extraEqSlot.dsp : processor.eqSlot.dsp).firstChannelFifo;
    }

private:
    static EqReadout readEq (const Processor& p, bool extra) { return EqReadout::read (extra ? p.extraEqSlot.dsp : p.eqSlot.dsp); }
};

class MainDistortionContext final : public ProcessorViewContext<DistortionViewContext>
{
public:
    MainDistortionContext (Processor& p, bool extra)
        : ProcessorViewContext (p, extra ? extraDistortionIds : mainDistortionIds, readDistortion,
                                Processor::mainDistortionList, extra)
    {
    }

private:
    static DistortionReadout readDistortion (const Processor& p, bool extra)
    {
        // The slot's dsp member is read directly, for the set this context was built for.
        return DistortionReadout::read (extra ? p.extraDistortionSlot.dsp : p.distortionSlot.dsp);
    }
};

class MainTimeContext final : public ProcessorViewContext<TimeViewContext>
{
public:
    MainTimeContext (Processor& p, bool extra)
        : ProcessorViewContext (p, extra ? extraTimeIds : mainTimeIds, readTime, Processor::mainTimeList, extra)
    {
    }

    // The set is passed along so that choosing a reverb type in the extra slot applies its
    // defaults to that slot's parameters.
    void applyReverbTypeDefaults (int reverbType) override { processor.applyReverbTypeDefaults (reverbType, isExtra); }
    int outputChannelCount() const override { return processor.getTotalNumOutputChannels(); }

private:
    static TimeReadout readTime (const Processor& p, bool extra)
    {
        return TimeReadout::read (extra ? p.extraTimeSlot.dsp : p.timeSlot.dsp);
    }
};

class MainFxContext final : public ProcessorViewContext<FxViewContext>
{
public:
    MainFxContext (Processor& p, bool extra)
        : ProcessorViewContext (p, extra ? extraFxIds : mainFxIds, readFx, Processor::mainFxList, extra)
    {
    }

    // Unlike the histogram choice in the dynamics context, this flag does not depend on isExtra:
    // switching it in one FX view changes it for the other set as well.
    bool harmonyDryLevelVisible() const override { return processor.harmonyDryLevelVisible.load(); }
    void setHarmonyDryLevelVisible (bool visible) override { processor.harmonyDryLevelVisible = visible; }
    int inputChannelCount() const override { return processor.getTotalNumInputChannels(); }

private:
    static FxReadout readFx (const Processor& p, bool extra) { return FxReadout::read (extra ? p.extraFxSlot.dsp : p.fxSlot.dsp); }
};
} // namespace

namespace MainViewContexts
{
// The factories return the interface type, which keeps the concrete classes private to this file.
// The caller owns the context and must drop it before the processor goes away.
std::unique_ptr<DynamicsViewContext> makeDynamics (Processor& processor, bool isExtra)
{
    return std::make_unique<MainDynamicsContext> (processor, isExtra);
}

std::unique_ptr<EqViewContext> makeEq (Processor& processor, bool isExtra)
{
    return std::make_unique<MainEqContext> (processor, isExtra);
}

std::unique_ptr<DistortionViewContext> makeDistortion (Processor& processor, bool isExtra)
{
    return std::make_unique<MainDistortionContext> (processor, isExtra);
}

std::unique_ptr<TimeViewContext> makeTime (Processor& processor, bool isExtra)
{
    return std::make_unique<MainTimeContext> (processor, isExtra);
}

std::unique_ptr<FxViewContext> makeFx (Processor& processor, bool isExtra)
{
    return std::make_unique<MainFxContext> (processor, isExtra);
}
} // namespace MainViewContexts
