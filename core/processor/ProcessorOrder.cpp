/*
 * Carries section order edits to the audio thread and turns them into the list of processors that
 * a block runs. Edits go through submitOrder under the control lock into orderFifo;
 * applyOrderHandOver drains it and, for announced edits, sends the applied order back.
 */
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include "core/SectionId.h"

void ZELBasePluginAudioProcessor::applyOrderHandOver()
{
    auto expected = true;
    // Cleared before the queue is drained. submitOrder pushes first and sets the flag second, so a
    // flag seen here means its order is already waiting and the returned order includes it.
    const auto wasDirty = orderDirty.compare_exchange_strong (expected, false);

    // When several orders have arrived since the last call, only the newest is kept.
    while (orderFifo.pull (appliedOrder))
    {
    }

    if (wasDirty)
        returnedOrderFifo.push (appliedOrder);

    // Indexed by section id, so both arrays must keep the order of SectionId from compressor to
    // fx.
    juce::dsp::ProcessorBase* const mainSlots[] = { &compressorSlot, &eqSlot, &distortionSlot, &timeSlot, &fxSlot };
    juce::dsp::ProcessorBase* const extraSlots[] = { &extraCompressorSlot, &extraEqSlot, &extraDistortionSlot,
                                                     &extraTimeSlot, &extraFxSlot };

    // Rebuilt on each call, because the extra type can change while the order stays the same.
    processingList.resize (appliedOrder.size());
    for (size_t i = 0; i < appliedOrder.size(); ++i)
    {
        auto& entry = processingList[i];
        entry = {};
        const auto place = appliedOrder[i];
        if (place >= SectionId::compressor && place <= SectionId::fx)
        {
            entry.processor = mainSlots[place];
        }
        else if (place == SectionId::extra)
        {
            // Loaded once, so the range check and the index use the same value.
            const auto kind = extraProcessorType.load();
            if (kind >= 0 && kind <= 4)
                entry.processor = extraSlots[kind];
            else
                entry.bypassed = true;
        }
    }
}

bool ZELBasePluginAudioProcessor::submitOrder (const std::vector<int>& order, bool announce)
{
    // One producer at a time for orderFifo, whichever thread edits the order.
    const auto access = controlGuard.lock();
    // Whatever the source, the chain runs each section at most once.
    dspOrder = SectionOrder::bounded (order);
    const auto accepted = orderFifo.push (dspOrder);
    if (announce)
        orderDirty = true;
    return accepted;
}

void ZELBasePluginAudioProcessor::addExtraProcessor()
{
    const auto access = controlGuard.lock();
    // Edits a copy, so when insertExtra refuses, neither the order nor the flag has changed.
    auto order = dspOrder;
    if (! SectionOrder::insertExtra (order))
        return;
    hasExtraProcessor = true;
    submitOrder (order, true);
}

void ZELBasePluginAudioProcessor::removeExtraProcessor()
{
    const auto access = controlGuard.lock();
    auto order = dspOrder;
    if (! SectionOrder::eraseExtra (order))
        return;
    hasExtraProcessor = false;
    submitOrder (order, true);
}
