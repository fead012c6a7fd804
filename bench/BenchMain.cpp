/*
 * Runs the registered bench cases in order, or just those whose name contains the first
 * command-line argument, upper or lower case alike.
 */
#include "bench/BenchRegistry.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String filter = argc > 1 ? juce::String (argv[1]) : juce::String();
    std::cout << "Real-time factors (audio seconds per CPU second)\n";
    for (const auto& entry : BenchRegistry::entries())
        if (filter.isEmpty() || entry.name.containsIgnoreCase (filter))
            entry.run();
    return 0;
}
