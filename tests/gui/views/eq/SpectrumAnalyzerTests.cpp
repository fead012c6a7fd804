/*
 * Works the spectrum analyser inside the EQ advanced view and checks handle positions, slider and
 * parameter values, and the drawn path. A dragged handle sets its sliders, whose asynchronous
 * notification then sets the parameters, so a test has to pump messages before it reads them. In
 * the other direction a parameter set on the message thread moves the handle at once. Audio
 * reaches the path in two steps: the processor is fed blocks, then the view is painted.
 * AnalyserRig opens the view in its constructor, so parameters set by a test always meet an open
 * view.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/views/eq/AdvancedTab_2.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/PressEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The analyser inside the EQ advanced view, on a prepared processor: handles, sliders and
// parameters together.
namespace
{
constexpr int analyserWidth = 159, analyserHeight = 105;
// The lowest top edge a handle can have: 105 - 19 - 12 = 74, where 12 is the size of the handle.
constexpr int handleBottom = analyserHeight - 19 - 12;

struct AnalyserRig
{
    explicit AnalyserRig (bool isExtra = false, bool prepared = true)
        : context (MainViewContexts::makeEq (harness.processor, isExtra))
    {
        if (prepared)
            harness.prepare();
        view = std::make_unique<AdvancedTab_2> (*context);
        view->setSize (190, 563);
    }

    SpectrumAnalyzer& analyser() { return view->analyser; }
    const juce::String& id (EqParameter p) const { return context->ids()[p]; }
    float value (EqParameter p) const { return harness.getParameter (id (p)); }

    // Handle drags set their sliders with an asynchronous notification.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    void paint()
    {
        // The image is kept at 1 x 1 or more, because juce::Image does not take a zero width or
        // height.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, view->getWidth()), juce::jmax (1, view->getHeight()), true);
        juce::Graphics g (image);
        view->paintEntireComponent (g, false);
    }

    // Built in this order and destroyed in reverse, so that the view goes before its context and
    // the context before the processor.
    ProcessorHarness harness;
    std::unique_ptr<EqViewContext> context;
    std::unique_ptr<AdvancedTab_2> view;
};

// Both channels carry the same sine at amplitude 0.5. The phase starts at 0 in each buffer, so
// buffers played in a row join smoothly only when they hold whole cycles.
juce::AudioBuffer<float> tone (int length, double frequency, double rate)
{
    juce::AudioBuffer<float> buffer (2, length);
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
    return buffer;
}

// A press on the handle and one drag step far beyond the analyser's edges.
void dragFar (Thumb& handle, float dx, float dy)
{
    // The middle of the 12-pixel handle. Drag positions are given relative to the handle, as a
    // real drag would report them.
    const juce::Point<float> down { 6.0f, 6.0f };
    handle.mouseDown (mouseOn (handle, down, down));
    handle.mouseDrag (mouseOn (handle, down + juce::Point<float> (dx, dy), down));
}

int orangePixels (const juce::Image& image)
{
    auto count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Counts warm colours by their distance from blue: 255, 165, 0 passes, while a grey,
            // with three equal channels, never does.
            if (c.getRed() > c.getBlue() + 40 && c.getGreen() > c.getBlue() + 10)
                ++count;
        }
    return count;
}
} // namespace

TEST (SpectrumAnalyzer, HandlesDraggedToTheLimitsSetTheBandEnds)
{
    struct Case
    {
        int handle;
        EqParameter frequency, gain;
    };
    for (const auto isExtra : { false, true })
        for (const auto c : { Case { 0, EqParameter::lowPeakFreq, EqParameter::lowPeakGain },
                              Case { 1, EqParameter::lowMidFreq, EqParameter::lowMidGain },
                              Case { 2, EqParameter::midHighFreq, EqParameter::midHighGain } })
        {
            SCOPED_TRACE (juce::String (isExtra ? "extra " : "main ") + juce::String (c.handle));
            AnalyserRig rig (isExtra);
            auto& handle = rig.analyser().handles[(size_t) c.handle];

            // Left and down ends in the bottom left corner, the lowest frequency and gain. The
            // handle stops at the edge at once; the parameters follow only after the pump.
            dragFar (handle, -1000.0f, 1000.0f);
            EXPECT_EQ (handle.getPosition(), juce::Point<int> (0, handleBottom));
            rig.pump();
            EXPECT_NEAR (rig.value (c.frequency), 20.0f, 0.05f);
            EXPECT_NEAR (rig.value (c.gain), -24.0f, 0.01f);

            // Right and up: the largest x is 159 - 12 = 147, so the whole handle stays inside at
            // 20000 and +24.
            dragFar (handle, 1000.0f, -1000.0f);
            EXPECT_EQ (handle.getPosition(), juce::Point<int> (analyserWidth - 12, 0));
            rig.pump();
            EXPECT_NEAR (rig.value (c.frequency), 20000.0f, 1.0f);
            EXPECT_NEAR (rig.value (c.gain), 24.0f, 0.01f);
        }
}

TEST (SpectrumAnalyzer, HandlesFollowTheirBandsAndHandleZeroSitsTwoPixelsLeft)
{
    AnalyserRig rig;
    for (const auto p : { EqParameter::lowPeakFreq, EqParameter::lowMidFreq, EqParameter::midHighFreq })
        rig.harness.setParameter (rig.id (p), 1000.0f);
    for (const auto p : { EqParameter::lowPeakGain, EqParameter::lowMidGain, EqParameter::midHighGain })
        rig.harness.setParameter (rig.id (p), 24.0f);
    rig.pump();

    const auto& h = rig.analyser().handles;
    // The width spans three decades, 20 to 20000. For 1000: log10(50) = 1.699, / 3 = 0.566, * 159
    // = 90.05, less 5 and truncated gives 85; handle 0 is then expected at 83.
    const auto x1 = (int) (std::log10 (1000.0 / 20.0) / 3.0 * analyserWidth - 5.0);
    EXPECT_EQ (h[1].getX(), x1);
    EXPECT_EQ (h[2].getX(), x1);
    EXPECT_EQ (h[0].getX(), x1 - 2);
    for (const auto& handle : h)
    {
        EXPECT_EQ (handle.getY(), 0);
        EXPECT_EQ (handle.getWidth(), 12);
    }

    rig.harness.setParameter (rig.id (EqParameter::lowMidGain), -24.0f);
    // Read without a pump, as a parameter set on this thread reaches the handle directly.
    EXPECT_EQ (h[1].getY(), handleBottom);
    // The twin set's band leaves this view's handle alone.
    rig.harness.setParameter ("extraEqLowMidFreq", 20.0f);
    EXPECT_EQ (h[1].getX(), x1);
}

TEST (SpectrumAnalyzer, DoubleClickResetsTheBandAndPlacesTheHandleForTheStyle)
{
    struct Case
    {
        int style;
        double frequency;
    };
    // Each style has its own place for the handle, whatever the frequency default is. The expected
    // x takes off 7 where following a parameter takes off 5, so 1000 gives 83 here, and 495 gives
    // 66, 6000 gives 124 and 1500 gives 92.
    for (const auto c : { Case { 0, 1000.0 }, Case { 1, 495.0 }, Case { 2, 6000.0 }, Case { 3, 1500.0 } })
    {
        SCOPED_TRACE (c.style);
        AnalyserRig rig;
        // The style comes first because changing it can write band values, which would overwrite
        // the two settings below.
        rig.harness.setParameter (rig.id (EqParameter::style), (float) c.style);
        rig.harness.setParameter (rig.id (EqParameter::lowMidGain), 9.0f);
        rig.harness.setParameter (rig.id (EqParameter::lowMidFreq), 3000.0f);
        rig.analyser().handles[1].onDoubleClick();

        auto* gain = rig.harness.processor.apvts.getParameter (rig.id (EqParameter::lowMidGain));
        auto* frequency = rig.harness.processor.apvts.getParameter (rig.id (EqParameter::lowMidFreq));
        EXPECT_FLOAT_EQ (gain->getValue(), gain->getDefaultValue());
        EXPECT_FLOAT_EQ (frequency->getValue(), frequency->getDefaultValue());
        const auto& handle = rig.analyser().handles[1];
        EXPECT_EQ (handle.getX(), (int) (std::log10 (c.frequency / 20.0) / 3.0 * analyserWidth - 7.0));
        // Y runs against the normalised gain: 0 gives 74, 0.5 gives 37 and 1 gives 0.
        EXPECT_EQ (handle.getY(), (int) (gain->getDefaultValue() * (0.0 - handleBottom) + handleBottom));
    }
}

TEST (SpectrumAnalyzer, BadSizesAndRangesPaintWithoutDividingByZero)
{
    AnalyserRig rig (false, false); // never prepared: rate and block size 0
    rig.paint();
    auto& analyser = rig.analyser();
    // Each size makes some divisor zero or negative: 12 wide leaves a handle no sideways travel,
    // 31 high leaves none downwards (31 - 19 - 12 = 0), and 19 high leaves no area above the lower
    // 19 pixels.
    for (const auto size : { juce::Point<int> { 0, 0 }, { 6, 6 }, { 12, 40 }, { 13, 31 }, { 40, 19 } })
    {
        SCOPED_TRACE (size.toString());
        analyser.setSize (size.x, size.y);
        for (int k = 0; k < SpectrumAnalyzer::numHandles; ++k)
            analyser.handles[(size_t) k].onMove ({ 3.0, 3.0 });
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        analyser.paintEntireComponent (g, false);
        for (const auto& slider : rig.view->frequencySliders)
            EXPECT_TRUE (std::isfinite (slider.getValue()));
        for (const auto& band : rig.view->bands)
            EXPECT_TRUE (std::isfinite (band.valueSlider.getValue()));
    }

    // Sliders without a range move no handle and take no value from one.
    juce::Slider flat;
    // Start equals end, so turning a value into a share of the range would divide by zero. The
    // slider is declared before the analyser that is given it, and so outlives it.
    flat.setRange (1000.0, 1000.0);
    SpectrumAnalyzer lone (*rig.context, rig.context->analyserFeed());
    lone.setSize (analyserWidth, analyserHeight);
    {
        // The slider lists are guarded by this mutex, which the caller holds while adding to them.
        const std::lock_guard<std::mutex> lock (lone.sliderListsLock);
        lone.addFrequencySlider (0, flat);
        lone.addGainSlider (1, flat);
    }
    const auto before = lone.handles[0].getPosition();
    lone.sliderValueChanged (&flat);
    EXPECT_EQ (lone.handles[0].getPosition(), before);
    lone.handles[0].onMove ({ 40.0, 20.0 });
    lone.handles[1].onMove ({ 40.0, 20.0 });
    EXPECT_TRUE (std::isfinite (flat.getValue()));
}

TEST (SpectrumAnalyzer, ToneShowsAtItsFrequencyAndSilenceSinksBelowTheArea)
{
    AnalyserRig rig;
    rig.harness.isolateSection (1, false);
    rig.harness.process (tone (48000 / 4, 1000.0, rig.harness.sampleRate));
    rig.paint();

    auto& analyser = rig.analyser();
    juce::Path::Iterator it (analyser.pathProducer.getPath());
    // Starts far below everything drawn, so the first point replaces it. Y grows downwards, so the
    // smallest y is the loudest point.
    juce::Point<float> peak { 0.0f, 1.0e9f };
    while (it.next())
        if (it.elementType == juce::Path::Iterator::lineTo && it.y1 < peak.y)
            peak = { it.x1, it.y1 };
    // log10(1000 / 20) / 3 * 159 is 90.05, so the peak belongs at x = 90.
    EXPECT_NEAR (peak.x, std::floor (std::log10 (50.0) / 3.0 * analyserWidth), 1.0f);
    EXPECT_LT (peak.y, (float) analyser.baseline() / 2.0f);

    const auto shown = analyser.createComponentSnapshot (analyser.getLocalBounds());
    EXPECT_GT (orangePixels (shown), 50);
    // A disabled parent hides the spectrum; bypass does not.
    rig.view->setEnabled (false);
    EXPECT_EQ (orangePixels (analyser.createComponentSnapshot (analyser.getLocalBounds())), 0);
    rig.view->setEnabled (true);

    // Six seconds of silence: every bin falls to the floor, two pixels under the area.
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    // 600 blocks of 512 are 307200 samples, 6.4 seconds at 48000. The view is painted along the
    // way and once after the last block, so the path checked belongs to the end of the silence.
    for (int i = 0; i < 600; ++i)
    {
        rig.harness.process (silence);
        if (i % 10 == 0)
            rig.paint();
    }
    rig.paint();
    // The top of the whole path is tested, so a single bin still above the floor fails it.
    EXPECT_GT (analyser.pathProducer.getPath().getBounds().getY(), (float) analyser.baseline() + 1.0f);
}

TEST (SpectrumAnalyzer, ConcurrentProcessingBesidePainting)
{
    AnalyserRig rig;
    rig.harness.isolateSection (1, false);
    std::atomic<bool> running { true };
    std::thread audio (
        [&]
        {
            auto block = tone (512, 440.0, 48000.0);
            juce::MidiBuffer midi;
            while (running.load())
            {
                // processBlock() works in place. A new copy for each pass keeps the input a plain
                // tone and stops output from being processed again.
                auto copy = block;
                rig.harness.processor.processBlock (copy, midi);
            }
        });

    for (int i = 0; i < 60; ++i)
    {
        rig.paint();
        rig.analyser().parameterValueChanged (0, 0.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    // The flag has to be cleared before join(), as the thread loops until it sees that.
    running = false;
    audio.join();
    rig.paint();
    EXPECT_FALSE (rig.analyser().pathProducer.getPath().isEmpty());
}
