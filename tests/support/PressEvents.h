#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A left-button event as the framework delivers it to receiver's handlers: at position, from a
// press at downAt (a drag when the two differ).
inline juce::MouseEvent mouseOn (juce::Component& receiver, juce::Point<float> position, juce::Point<float> downAt,
                                 juce::Component* eventComponent = nullptr,
                                 juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    auto* target = eventComponent != nullptr ? eventComponent : &receiver;
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             target,
             target,
             now,
             downAt,
             now,
             1,
             position != downAt };
}

// A left-button press at position.
inline juce::MouseEvent pressOn (juce::Component& receiver, juce::Point<float> position = {},
                                 juce::Component* eventComponent = nullptr)
{
    return mouseOn (receiver, position, position, eventComponent);
}

// A press with Shift held (and the left button, when withButton) at the receiver's centre.
inline juce::MouseEvent shiftPressOn (juce::Component& receiver, bool withButton = true)
{
    const auto centre = receiver.getLocalBounds().getCentre().toFloat();
    const auto modifiers = withButton ? juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier
                                      : juce::ModifierKeys::shiftModifier;
    return mouseOn (receiver, centre, centre, nullptr, modifiers);
}
