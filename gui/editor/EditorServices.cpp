/*
 * Passes the editor's requests on to the processor. Meter reads try the control guard and give up
 * if it is taken, while reading the current order waits for it. The order queues are handed out by
 * reference, so pulling from them removes entries for good.
 */
#include "gui/editor/EditorServices.h"

#include "core/MeterLevels.h"
#include "core/preset/PresetManager.h"

EditorServices::EditorServices (ZELBasePluginAudioProcessor& owner) : processor (owner)
{
    // The block size can still be 0 before the first prepare, so the buffers get at least one
    // channel and one sample.
    const auto samples = juce::jmax (1, processor.getBlockSize());
    inputScratch.setSize (juce::jmax (1, processor.getTotalNumInputChannels()), samples);
    outputScratch.setSize (juce::jmax (1, processor.getTotalNumInputChannels()), samples);
    inputScratch.clear();
    outputScratch.clear();
}

bool EditorServices::pullLevels (Levels& levels)
{
    const auto access = processor.controlGuard.tryLock();
    if (! access.owns_lock())
        return false;

    pullMeterLevels (processor.inputMeterFifo, inputScratch, processor.getTotalNumInputChannels(),
                     levels.inputLeftDb, levels.inputRightDb);
    pullMeterLevels (processor.outputMeterFifo, outputScratch, processor.getTotalNumOutputChannels(),
                     levels.outputLeftDb, levels.outputRightDb);
    return true;
}

double EditorServices::sampleRate() const
{
    return processor.getSampleRate();
}

std::vector<int> EditorServices::currentOrder() const
{
    // The returned copy is made before the guard is released.
    const auto access = processor.controlGuard.lock();
    return processor.dspOrder;
}

bool EditorServices::submitOrder (const std::vector<int>& order, bool announce)
{
    return processor.submitOrder (order, announce);
}

void EditorServices::requestAppliedOrder()
{
    processor.orderDirty = true;
}

Fifo<std::vector<int>, 30>& EditorServices::appliedOrders()
{
    return processor.returnedOrderFifo;
}

Fifo<std::vector<int>, 30>& EditorServices::presetOrders()
{
    return processor.presetManager->presetOrderFifo;
}
