#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"

#include "core/MeterLevels.h"

ZELBasePluginAudioProcessorEditor::ZELBasePluginAudioProcessorEditor (ZELBasePluginAudioProcessor& owner)
    : AudioProcessorEditor (owner), audioProcessor (owner)
{
    pulledOrder.reserve (SectionOrder::capacity);
    setSize (1150, 650);
    startTimer (20);
}

ZELBasePluginAudioProcessorEditor::~ZELBasePluginAudioProcessorEditor()
{
    stopTimer();
}

void ZELBasePluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d22));
    g.setColour (juce::Colours::white);
    g.setFont (24.0f);
    g.drawText ("ZEL Cantora", getLocalBounds().removeFromTop (80), juce::Justification::centred);
}

void ZELBasePluginAudioProcessorEditor::resized() {}

void ZELBasePluginAudioProcessorEditor::timerCallback()
{
    // A host call (prepareToPlay resizes the meter queues) holds the processor's lock:
    // this tick is skipped rather than waited for.
    const auto access = audioProcessor.controlGuard.tryLock();
    if (! access.owns_lock())
        return;

    const auto outputs = audioProcessor.getTotalNumOutputChannels();
    pullMeterLevels (audioProcessor.inputMeterFifo, inputMeterBuffer, outputs, inputLevelLeftDb, inputLevelRightDb);
    pullMeterLevels (audioProcessor.outputMeterFifo, outputMeterBuffer, outputs, outputLevelLeftDb,
                     outputLevelRightDb);

    bool received = false;
    while (audioProcessor.returnedOrderFifo.pull (pulledOrder))
        received = true;
    if (received)
        shownOrder = pulledOrder;
}
