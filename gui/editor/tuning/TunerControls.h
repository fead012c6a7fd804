#pragma once

#include "gui/kit/tuning/HorizontalTunerSliderLAF.h"
#include "gui/kit/tuning/RotaryTunerSliderLAF.h"
#include "gui/kit/tuning/TuningPanelComboBoxLAF.h"
#include "gui/kit/tuning/VerticalTunerSliderLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The tuning panel's control aggregates: a look, a caption, the control and its attachment.
// Each attachment is made only when its parameter exists, so an unknown id leaves the
// control unbound. Looks are declared first, so a control is gone before its look. Message
// thread only.

struct TunerComboBoxControl
{
    ~TunerComboBoxControl() { box.setLookAndFeel (nullptr); }

    TuningPanelComboBoxLAF look;
    juce::Font captionFont;
    juce::Label caption;
    juce::ComboBox box;
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;
};

struct TunerRotaryControl
{
    ~TunerRotaryControl() { knob.setLookAndFeel (nullptr); }

    RotaryTunerSliderLAF look;
    juce::Slider knob;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};

struct TunerHorizontalSliderControl
{
    ~TunerHorizontalSliderControl() { slider.setLookAndFeel (nullptr); }

    HorizontalTunerSliderLAF look;
    juce::Font captionFont;
    juce::Label caption;
    juce::Slider slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};

struct TunerVerticalSliderControl
{
    ~TunerVerticalSliderControl() { slider.setLookAndFeel (nullptr); }

    VerticalTunerSliderLAF look;
    juce::Font captionFont;
    juce::Label caption;
    juce::Slider slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};

struct TunerToggleControl
{
    juce::ToggleButton button;
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;
};
