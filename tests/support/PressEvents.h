#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A left-button press as the framework delivers it to receiver's handlers.
inline juce::MouseEvent pressOn (juce::Component& receiver, juce::Point<float> position,
                                 juce::Component* eventComponent = nullptr)
{
    const auto now = juce::Time::getCurrentTime();
    auto* target = eventComponent != nullptr ? eventComponent : &receiver;
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             target,
             target,
             now,
             position,
             now,
             1,
             false };
}
