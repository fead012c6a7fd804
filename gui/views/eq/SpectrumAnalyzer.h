#pragma once

#include "gui/kit/eq/Thumb.h"
#include "gui/views/SectionViewContexts.h"
#include "gui/views/eq/AnalyzerPathProducer.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

// The EQ advanced view's display: the live spectrum of the set's EQ output, the set's
// combined response over it and three band handles (low peak, low mid, mid high). A handle
// stands at its band's frequency across and its gain up; dragging it sets the sliders its
// owner handed over, a double click resets its band, and a slider change moves it unless
// the pointer is on it. Message thread, but for parameterValueChanged (any thread: it only
// raises a flag).
class SpectrumAnalyzer : public juce::Component,
                         public juce::AudioProcessorParameter::Listener,
                         public juce::Slider::Listener
{
public:
    static constexpr int numHandles = 3;
    static constexpr int handleSize = 12;
    static constexpr int labelStripHeight = 19;

    SpectrumAnalyzer (EqViewContext& context, AnalyzerSampleFifo& feed);
    ~SpectrumAnalyzer() override;

    // The owner holds sliderListsLock while it hands over its sliders.
    void addFrequencySlider (int handle, juce::Slider& slider);
    void addGainSlider (int handle, juce::Slider& slider);

    void setDarkMode (bool dark);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    void parameterValueChanged (int, float) override { parametersChanged = true; }
    void parameterGestureChanged (int, bool) override {}

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

    // A handle's new top-left during its drag: its band's sliders follow.
    void handleMoved (int handle, juce::Point<double> position);
    // Its band's gain and frequency to their defaults, the handle to its style's place.
    void resetBand (int handle);
    // Decay, transforms and, after a parameter change, the curve: the start of every paint.
    void updateAnalyser();
    void updateResponseCurve();

    const juce::Path& curve() const { return responseCurve; }
    int baseline() const { return getHeight() - juce::jmin (getHeight(), labelStripHeight); }

    std::array<Thumb, numHandles> handles;
    std::mutex sliderListsLock;
    AnalyzerPathProducer pathProducer;
    bool isDarkMode = true;
    juce::Colour curveColour { 0xFF4C596A };
    static constexpr juce::uint32 spectrumColour = 0x4CF19901;

private:
    juce::RangedAudioParameter* parameter (EqParameter which) const;

    EqViewContext& context;
    const bool isExtra;
    std::array<std::vector<juce::Slider*>, numHandles> frequencySliders, gainSliders;
    std::vector<juce::AudioProcessorParameter*> watched;
    std::atomic<bool> parametersChanged { true };
    juce::Path responseCurve, spectrum;
    juce::Image lightBackground, darkBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
