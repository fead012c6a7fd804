/*
 * Keeps a cached curve and decides at each paint whether it is still right. Parameter callbacks
 * only raise an atomic flag; the paint then takes the published settings, compares them and the
 * size with those of the last build, and rebuilds on a difference or a raised flag. Every build
 * goes through build, which records what it used, so the comparison stays true to the drawn path.
 */
#include "gui/views/eq/ResponseCurve.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/eq/EqResponse.h"

ResponseCurve::ResponseCurve (EqViewContext& viewContext)
    : context (viewContext),
      lightBackground (KitAssets::picture (KitAssets::Picture::responseGridLight)),
      darkBackground (KitAssets::picture (KitAssets::Picture::responseGridDark))
{
    // Listens to every parameter of the processor, not just the EQ's; the destructor must remove
    // the same set before this object goes.
    for (auto* parameter : context.parameterState().processor.getParameters())
        parameter->addListener (this);
}

ResponseCurve::~ResponseCurve()
{
    for (auto* parameter : context.parameterState().processor.getParameters())
        parameter->removeListener (this);
}

// Does not repaint; the new colours show at the next paint.
void ResponseCurve::setDarkMode (bool dark)
{
    isDarkMode = dark;
    curveColour = juce::Colour (dark ? 0xFFC0CBDA : 0xFF4C596A);
}

bool ResponseCurve::currentSettings (EQSettings& settings) const
{
    const auto readout = context.readout();
    settings = readout.design;
    if (readout.designValid && context.sampleRate() > 0.0)
        return true;
    // With every stage bypassed the curve is flat, and a rate of 0 makes levelDb use its fallback.
    for (auto& stage : settings.stages)
        stage.bypassed = true;
    settings.sampleRate = 0.0;
    // Without a rate the flat curve is the right answer and counts as current; with one, it only
    // stands in for a copy that was not valid.
    return ! (context.sampleRate() > 0.0);
}

void ResponseCurve::build (const EQSettings& settings)
{
    builtSettings = settings;
    builtWidth = getWidth();
    builtHeight = getHeight();
    EqResponse::buildPath (builtSettings, builtWidth, builtHeight, responseCurve);
    ++builds;
}

void ResponseCurve::updateResponseCurve()
{
    // Lowered first: a change that lands while the curve is built raises it again.
    parametersChanged = false;
    EQSettings settings;
    currentSettings (settings);
    build (settings);
}

bool ResponseCurve::refreshResponseCurve()
{
    // Reads and lowers the flag in one step, so a change arriving in between is not lost. If the
    // torn copy below ends the call, the settings comparison still finds the difference on a later
    // paint.
    const auto flagged = parametersChanged.exchange (false);
    EQSettings settings;
    const auto current = currentSettings (settings);
    // The built size starts at -1, so the first call cannot take either early return.
    const auto sized = builtWidth == getWidth() && builtHeight == getHeight();
    // A copy torn by the audio thread keeps the last curve rather than flashing a flat one.
    if (sized && builds > 0 && ! current)
        return false;
    // The published settings carry the rate they were designed at, so a new rate shows there too.
    if (sized && ! flagged && settings == builtSettings)
        return false;
    build (settings);
    return true;
}

void ResponseCurve::resized()
{
    // A line segment takes three floats in a path: its marker, x and y.
    responseCurve.preallocateSpace (3 * juce::jmax (0, getWidth()));
    updateResponseCurve();
}

void ResponseCurve::paint (juce::Graphics& g)
{
    // Must come before the stroke, which draws whatever path is cached.
    refreshResponseCurve();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.reduceClipRegion (clip);
    const auto& background = isDarkMode ? darkBackground : lightBackground;
    // The picture is drawn slightly larger than the panel, and the rounded clip trims the
    // overhang.
    if (background.isValid())
        g.drawImage (background, { -1.0f, -1.5f, juce::jmax (w + 2.0f, 0.0f), juce::jmax (h + 3.0f, 0.0f) },
                     juce::RectanglePlacement::stretchToFit);
    g.setColour (curveColour);
    g.strokePath (responseCurve, juce::PathStrokeType (2.0f));
}
