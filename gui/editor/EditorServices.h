#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <vector>

// What the editor uses of the processor besides its parameter state and UI-state atomics:
// the meter queues, the prepared rate and the order the chain runs. Tests drive an editor on
// a processor built in process through the same calls. Message thread only.
class EditorServices
{
public:
    explicit EditorServices (ZELBasePluginAudioProcessor& processor);

    struct Levels
    {
        float inputLeftDb = -60.0f, inputRightDb = -60.0f, outputLeftDb = -60.0f, outputRightDb = -60.0f;
    };

    // Drains both meter queues. False, with levels untouched, while a host call holds the
    // processor (the next tick tries again); the message thread never waits for it.
    bool pullLevels (Levels& levels);

    // The host's rate, 0 before the first prepare.
    double sampleRate() const;

    // The order last handed to the chain (a copy).
    std::vector<int> currentOrder() const;

    // Hands an order to the audio thread; with announce the audio thread sends back the order
    // it applies. False when the queue was full (the caller tries again later).
    bool submitOrder (const std::vector<int>& order, bool announce);
    // Asks the audio thread to send back the order it applies.
    void requestAppliedOrder();

    // Orders the audio thread applied, and orders preset loads brought, oldest first.
    Fifo<std::vector<int>, 30>& appliedOrders();
    Fifo<std::vector<int>, 30>& presetOrders();

private:
    ZELBasePluginAudioProcessor& processor;
    juce::AudioBuffer<float> inputScratch, outputScratch;
};
