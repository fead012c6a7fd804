#pragma once

#include "gui/views/time/TimeMeterPanel.h"

// The time advanced view's meter panel, laid out for 144 x 125.
class TimeMeterSection : public TimeMeterPanel
{
public:
    explicit TimeMeterSection (TimeViewContext& context);

    void resized() override;

protected:
    std::array<juce::Rectangle<float>, 2> pictureAreas() const override;
};
