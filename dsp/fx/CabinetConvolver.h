#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The amplifier's loudspeaker cabinets: one juce::dsp::Convolution per embedded cabinet
// response, all loaded and prepared off the audio thread, so that a model change on the
// audio thread only switches between ready convolutions. A switch starts the new cabinet
// from a clear state and crossfades to it over 50 ms, as the framework does when it swaps
// an impulse response; a switch asked for during a crossfade follows when it ends.
//
// Threads: construction (which hands the three responses to the shared background loader)
// and prepare (which waits for them and builds the convolutions at the new rate) on the
// message thread while no block is processed; select, resetActive and process on the audio
// thread, where nothing waits, locks or allocates.
class CabinetConvolver
{
public:
    static constexpr int numCabinets = 3;

    CabinetConvolver();
    ~CabinetConvolver();

    void prepare (const juce::dsp::ProcessSpec& spec);
    // Clears every cabinet's state and ends a crossfade.
    void reset() noexcept;
    // Clears the cabinet in use and ends a crossfade: it starts clean.
    void resetActive() noexcept;

    // Cabinet 0..2 for the following blocks; out of range is ignored.
    void select (int cabinet) noexcept;
    // The cabinet heard once any crossfade has ended.
    int getSelectedCabinet() const noexcept { return requested; }

    // Convolves the first two channels of the block in place.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    void beginSwitch() noexcept;

    // One background loader for the three convolutions; declared first, so it outlives them.
    juce::dsp::ConvolutionMessageQueue loaderQueue;
    std::array<juce::dsp::Convolution, numCabinets> cabinets;
    juce::AudioBuffer<float> fadeBuffer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeIn;
    int current = 0, previous = -1, requested = 0;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabinetConvolver)
};
