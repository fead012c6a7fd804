#pragma once

#include "gui/views/time/TimeMeterPanel.h"

// The time simple view's meter panel, laid out for 160 x 145.
class SimpleTimeMeterSection : public TimeMeterPanel
{
public:
    explicit SimpleTimeMeterSection (TimeViewContext& context);

    void resized() override;

protected:
    std::array<juce::Rectangle<float>, 2> pictureAreas() const override;
};
