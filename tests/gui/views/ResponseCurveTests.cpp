#include "gui/editor/MainViewContexts.h"
#include "gui/views/eq/EqResponse.h"
#include "gui/views/eq/ResponseCurve.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

// The EQ response panel, on the processor's published EQ settings.
namespace
{
constexpr int width = 159, height = 105;
constexpr float baseline = height - 19.0f;

struct CurveRig
{
    explicit CurveRig (bool isExtra = false) : context (MainViewContexts::makeEq (harness.processor, isExtra))
    {
        harness.prepare();
        curve = std::make_unique<ResponseCurve> (*context);
        curve->setSize (width, height);
    }

    // The curve's y at a pixel column.
    float yAt (int column)
    {
        curve->updateResponseCurve();
        juce::Path::Iterator it (curve->curve());
        auto y = 0.0f;
        for (int i = 0; i <= column && it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                if (i++ == column)
                    y = it.y1;
        return y;
    }

    ProcessorHarness harness;
    std::unique_ptr<EqViewContext> context;
    std::unique_ptr<ResponseCurve> curve;
};

int columnOf (double frequencyHz)
{
    return (int) std::round (width * std::log10 (frequencyHz / 20.0) / 3.0);
}
} // namespace

TEST (ResponseCurve, FlatSettingsGiveALineAtHalfTheBaseline)
{
    CurveRig rig;
    rig.harness.setParameter ("lowCutFreq", 20.0f);
    rig.harness.settle();
    for (const auto column : { 20, 80, 150 })
        EXPECT_NEAR (rig.yAt (column), baseline / 2.0f, 0.6f) << column;
}

TEST (ResponseCurve, BandsMoveOnlyTheirOwnSetsCurve)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra" : "main");
        CurveRig rig (isExtra);
        // The set's EQ alone in the chain, so its blocks publish what they run.
        rig.harness.isolateSection (1, isExtra);
        rig.harness.setParameter (isExtra ? "extraEqLowPeakGain" : "lowPeakGain", 24.0f);
        rig.harness.setParameter (isExtra ? "lowPeakGain" : "extraEqLowPeakGain", -24.0f);
        rig.harness.setParameter (isExtra ? "extraEqLowCutFreq" : "lowCutFreq", 20.0f);
        rig.harness.settle();
        // A 24 dB boost reaches the top edge at its centre frequency (210 Hz).
        EXPECT_NEAR (rig.yAt (columnOf (210.0)), 0.0f, 1.5f);

        // A low cut at 600 Hz pulls the left end below the baseline.
        rig.harness.setParameter (isExtra ? "extraEqLowCutFreq" : "lowCutFreq", 600.0f);
        rig.harness.settle();
        EXPECT_GT (rig.yAt (0), baseline);
    }
}

TEST (ResponseCurve, UnpreparedAndEmptyPanelsDrawSafely)
{
    ProcessorHarness harness; // never prepared: nothing published yet
    auto context = MainViewContexts::makeEq (harness.processor, false);
    ResponseCurve curve (*context);
    curve.setSize (width, height);
    curve.updateResponseCurve();
    EXPECT_NEAR (curve.curve().getBounds().getHeight(), 0.0f, 1e-3f);
    EXPECT_NEAR (curve.curve().getBounds().getY(), baseline / 2.0f, 1e-3f);

    curve.setSize (0, height);
    EXPECT_TRUE (curve.curve().isEmpty());
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    curve.paintEntireComponent (g, false);
}

TEST (ResponseCurve, ThemeSetsTheCurveColourAndBackground)
{
    CurveRig rig;
    struct Case
    {
        bool dark;
        juce::uint32 colour;
    };
    for (const auto c : { Case { true, 0xFFC0CBDA }, Case { false, 0xFF4C596A } })
    {
        rig.curve->setDarkMode (c.dark);
        EXPECT_EQ (rig.curve->curveColour.getARGB(), c.colour);
        const auto image = rig.curve->createComponentSnapshot (rig.curve->getLocalBounds());
        // Away from the curve the grid picture shows: dark or light.
        const auto corner = image.getPixelAt (width - 6, 6);
        EXPECT_EQ (corner.getBrightness() < 0.5f, c.dark);
    }
}

TEST (EqResponse, LevelsOfSingleStages)
{
    EQSettings settings;
    for (auto& stage : settings.stages)
        stage.bypassed = true;
    EXPECT_NEAR (EqResponse::levelDb (settings, 1000.0), 0.0, 1e-9);

    auto& peak = settings.stages[lowMidStage];
    peak = { 1000.0f, 6.0f, 0.71f, false };
    EXPECT_NEAR (EqResponse::levelDb (settings, 1000.0), 6.0, 0.05);
    // A stage the curve leaves out: the low shelf.
    settings.stages[lowShelfStage] = { 100.0f, 12.0f, 0.71f, false };
    EXPECT_NEAR (EqResponse::levelDb (settings, 1000.0), 6.0, 0.05);
    // A rate of 0 (unprepared) falls back to a sane rate instead of dividing by it.
    settings.sampleRate = 0.0;
    EXPECT_TRUE (std::isfinite (EqResponse::levelDb (settings, 1000.0)));
}

TEST (ResponseCurve, RebuildsWhenSettingsSizeOrRateChangeAndOnlyThen)
{
    CurveRig rig;
    auto& curve = *rig.curve;
    rig.harness.isolateSection (1, false);
    rig.harness.settle();
    curve.refreshResponseCurve();
    const auto built = curve.buildCount();

    // Nothing changed: the curve is kept.
    EXPECT_FALSE (curve.refreshResponseCurve());
    EXPECT_EQ (curve.buildCount(), built);

    // A parameter change marks the curve at once; the settings its block publishes rebuild it
    // again, now with the boost.
    rig.harness.setParameter ("lowPeakGain", 12.0f);
    EXPECT_TRUE (curve.refreshResponseCurve());
    rig.harness.settle();
    EXPECT_TRUE (curve.refreshResponseCurve());
    EXPECT_NEAR (rig.yAt (columnOf (210.0)), EqResponse::yForLevel (12.0, height), 1.5f);
    rig.harness.settle();
    EXPECT_FALSE (curve.refreshResponseCurve());

    // A new size: one point per column of the new width.
    curve.setSize (width + 41, height);
    EXPECT_FALSE (curve.refreshResponseCurve());
    EXPECT_NEAR (curve.curve().getBounds().getRight(), (float) (width + 40), 1e-3f);

    // A new rate moves the shelf near the top of the band.
    rig.harness.setParameter ("highShelfGain", 12.0f);
    rig.harness.settle();
    curve.refreshResponseCurve();
    const auto at48k = rig.yAt (width + 38);
    rig.harness.prepare (22050.0);
    EXPECT_TRUE (curve.refreshResponseCurve());
    EXPECT_GT (std::abs (rig.yAt (width + 38) - at48k), 0.5f);
}
