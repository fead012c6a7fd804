#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/tuning/NoteSelectorKeyboard.h"
#include "gui/editor/tuning/TunerControls.h"
#include "gui/editor/tuning/TunerDisplay.h"
#include "gui/kit/buttons/FigmaDistortionAutoGainButtonLAF.h"
#include "gui/kit/tuning/BypassButtonLAF.h"
#include "gui/kit/tuning/CloseButtonLAF.h"
#include "gui/kit/tuning/LargeTunerSliderLAF.h"
#include "gui/kit/tuning/QualityButtonLAF.h"
#include "gui/kit/tuning/TransposeInKeyButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The pitch corrector's control surface over the editor's main area: fifteen controls bound to
// the tuner's parameters (without undo), the note keyboard, the tuner display, the title and a
// close button whose click the editor handles. The controls are disabled while the tuner is
// bypassed. Message thread only; no timer of its own.
class TuningPanel : public juce::Component
{
public:
    explicit TuningPanel (ZELBasePluginAudioProcessor& processor);
    ~TuningPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void setDarkMode (bool dark);
    void setControlsEnabled (bool enabled);

    juce::TextButton closeButton { "X" };

private:
    void buildComboBox (TunerComboBoxControl&, const juce::String& caption, const juce::String& parameterId);
    void buildRotary (TunerRotaryControl&, const juce::String& caption, const juce::String& parameterId);
    void buildBar (TunerHorizontalSliderControl&, const juce::String& caption, const juce::String& parameterId,
                   juce::Slider::SliderStyle);
    void buildBar (TunerVerticalSliderControl&, const juce::String& caption, const juce::String& parameterId,
                   juce::Slider::SliderStyle);
    void buildToggle (TunerToggleControl&, const juce::String& caption, const juce::String& parameterId);
    void refreshFonts();
    static juce::Font makeCaptionFont (float height);
    void setHelpTexts();
    void setButtonHelpTexts();

    ZELBasePluginAudioProcessor& processor;

public:
    // The children, reachable by the editor's tests and the snapshot tool.
    TunerDisplay tunerDisplay;
    NoteSelectorKeyboard noteKeyboard;

private:
    bool darkMode = false;

public:
    TunerComboBoxControl keyControl, scaleControl, voiceRangeControl;
    TunerRotaryControl speedControl, transitionControl, correctionControl;
    TunerHorizontalSliderControl referenceControl, toleranceControl, centsControl;
    TunerVerticalSliderControl transposeControl, formantControl;
    TunerToggleControl bypassControl, qualityControl, linkControl, inKeyControl;
    juce::Label titleLabel;

private:
    FigmaDistortionAutoGainButtonLAF linkButtonLAF;
    QualityButtonLAF qualityButtonLAF;
    CloseButtonLAF closeButtonLAF;
    BypassButtonLAF bypassButtonLAF;
    LargeTunerSliderLAF correctionKnobLAF;
    TransposeInKeyButtonLAF inKeyButtonLAF;
    juce::Font titleFont;
    juce::Colour labelColour { 0xFF49525F };
    std::unique_ptr<juce::Drawable> linkConnectorLeft, linkConnectorRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningPanel)
};
