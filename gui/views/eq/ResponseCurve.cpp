#include "gui/views/eq/ResponseCurve.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/eq/EqResponse.h"

ResponseCurve::ResponseCurve (EqViewContext& viewContext)
    : context (viewContext),
      lightBackground (KitAssets::picture (KitAssets::Picture::responseGridLight)),
      darkBackground (KitAssets::picture (KitAssets::Picture::responseGridDark))
{
    for (auto* parameter : context.parameterState().processor.getParameters())
        parameter->addListener (this);
}

ResponseCurve::~ResponseCurve()
{
    for (auto* parameter : context.parameterState().processor.getParameters())
        parameter->removeListener (this);
}

void ResponseCurve::setDarkMode (bool dark)
{
    isDarkMode = dark;
    curveColour = juce::Colour (dark ? 0xFFC0CBDA : 0xFF4C596A);
}

void ResponseCurve::updateResponseCurve()
{
    // Before the plug-in is prepared (or without an untorn copy) the curve is flat.
    const auto readout = context.readout();
    auto settings = readout.design;
    if (! readout.designValid || ! (context.sampleRate() > 0.0))
        for (auto& stage : settings.stages)
            stage.bypassed = true;
    EqResponse::buildPath (settings, getWidth(), getHeight(), responseCurve);
    parametersChanged = false;
}

void ResponseCurve::resized()
{
    responseCurve.preallocateSpace (3 * juce::jmax (0, getWidth()));
    updateResponseCurve();
}

void ResponseCurve::paint (juce::Graphics& g)
{
    updateResponseCurve();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.reduceClipRegion (clip);
    const auto& background = isDarkMode ? darkBackground : lightBackground;
    if (background.isValid())
        g.drawImage (background, { -1.0f, -1.5f, juce::jmax (w + 2.0f, 0.0f), juce::jmax (h + 3.0f, 0.0f) },
                     juce::RectanglePlacement::stretchToFit);
    g.setColour (curveColour);
    g.strokePath (responseCurve, juce::PathStrokeType (2.0f));
}
