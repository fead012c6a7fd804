/*
 * Builds the widgets of a reverb and delay meter panel, feeds them from a polled reading and
 * paints the backdrop behind them. Each timer tick runs pollLevels(), which takes one reading,
 * silences the effects that should rest, maps levels through toBar() and repaints bars that
 * changed or are still moving. The last values handed to the bars are cached to tell a change from
 * a repeat. Derived panels supply only the form, the child bounds and the backdrop areas.
 */
#include "gui/views/time/TimeMeterPanel.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/views/ViewKnobs.h"

namespace
{
constexpr float barSpanDb = -60.0f; // what a level bar spans from empty to full
constexpr int pollIntervalMs = 20;

// True while the drawn level is more than 0.01 dB above its target. The target is clamped to the
// bar's range first, so a level below -60 counts as -60.
bool isFalling (const Gui::LinearGainMeter& bar)
{
    return bar.displayed > juce::jlimit (barSpanDb, 0.0f, bar.level) + 0.01f;
}

// Reduction is negative, so a smoothed -6 dB with a level of -2 dB is still releasing; the 0.01 dB
// margin ends the repaints once the two nearly meet.
bool isReleasing (const Gui::LinearGainReductionMeter& bar)
{
    return bar.smoothed < bar.level - 0.01f;
}
} // namespace

TimeMeterPanel::TimeMeterPanel (TimeViewContext& viewContext, const Form& form)
    : context (viewContext),
      lightPicture (KitAssets::picture (form.lightPicture)),
      darkPicture (KitAssets::picture (form.darkPicture))
{
    const std::pair<juce::Label*, const char*> labels[] = {
        { &reverbTitle, "REVERB" }, { &delayTitle, "DELAY" }, { &reverbIn, "IN" },  { &reverbOut, "OUT" },
        { &reverbDuck, "DUCK" },    { &delayIn, "IN" },       { &delayOut, "OUT" }, { &delayDuck, "DUCK" },
    };
    const auto titleFont =
        getBaiJamjureeBoldFont().withPointHeight (form.titlePointHeight).withExtraKerningFactor (0.07f);
    const auto smallFont = getInterSemiBoldFont().withPointHeight (7.0f);
    for (const auto& [label, text] : labels)
    {
        label->setName (text);
        label->setText (text, juce::dontSendNotification);
        label->setFont (label == &reverbTitle || label == &delayTitle ? titleFont : smallFont);
        label->setColour (juce::Label::textColourId, juce::Colour (0xFF55606A));
        // Labels and bars must refuse clicks too, since the panel lets its children take them;
        // otherwise presses on them would not fall through to the tab.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }
    // The delay's IN, OUT and DUCK labels are not set here and keep JUCE's left justification, so
    // the layouts place them by their left edge.
    reverbTitle.setJustificationType (juce::Justification::centred);
    delayTitle.setJustificationType (juce::Justification::centred);
    reverbDuck.setJustificationType (juce::Justification::centred);
    reverbIn.setJustificationType (juce::Justification::centredLeft);
    reverbOut.setJustificationType (juce::Justification::centredRight);

    for (auto& bar : levelBars)
    {
        // The 2 px bar centred in a 4 px track.
        bar.width = 4.0f;
        bar.barX = 1.0f;
        bar.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (bar);
    }
    // The array's default zero would mean 0 dB, a full bar, so the cache starts at empty instead.
    shownLevels.fill (barSpanDb);
    for (auto* bar : { &reverbReductionBar, &delayReductionBar })
    {
        bar->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (bar);
    }

    const auto& ids = context.ids();
    auto& state = context.parameterState();
    // A knob whose parameter is absent from the state is still shown but gets no attachment, and
    // so controls nothing. Both knobs share the one duckLook.
    const auto bind = [&] (juce::Slider& knob,
                           const juce::String& id) -> std::unique_ptr<juce::SliderParameterAttachment>
    {
        addAndMakeVisible (knob);
        ViewKnobs::makeRotary (knob, &duckLook);
        if (auto* parameter = state.getParameter (id))
            return std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, context.undoManager());
        return {};
    };
    reverbDuckAttachment = bind (reverbDuckKnob, ids[TimeParameter::reverbDuck]);
    delayDuckAttachment = bind (delayDuckKnob, ids[TimeParameter::delayDuck]);

    // Presses on the backdrop fall through to the view's tab; the knobs take theirs.
    setInterceptsMouseClicks (false, true);
    // Applies the colours of labels, bars and knobs before the first paint; the label colour set
    // above is only provisional.
    setDarkMode (true);
    startTimer (pollIntervalMs);
}

// The knobs let go of duckLook here because it is declared after them and so destroyed first. The
// attachments go while their sliders still exist, as they unregister from them.
TimeMeterPanel::~TimeMeterPanel()
{
    stopTimer();
    reverbDuckKnob.setLookAndFeel (nullptr);
    delayDuckKnob.setLookAndFeel (nullptr);
    delayDuckAttachment.reset();
    reverbDuckAttachment.reset();
}

//==============================================================================
void TimeMeterPanel::setDarkMode (bool dark)
{
    darkMode = dark;
    const juce::Colour grey { 0xFF555D6A }, pale { 0xFF929AA5 }, bright { 0xFFBFC8D4 };
    textColour = dark ? pale : grey;
    // The arrows are recoloured by replacing the other theme's colour, so setting the same theme
    // twice finds nothing left to replace.
    if (duckLook.arrows != nullptr)
        duckLook.arrows->replaceColour (dark ? grey : pale, dark ? pale : grey);
    duckLook.textColour = textColour;
    for (auto* label :
         { &reverbTitle, &delayTitle, &reverbIn, &reverbOut, &reverbDuck, &delayIn, &delayOut, &delayDuck })
        label->setColour (juce::Label::textColourId, textColour);
    for (auto& bar : levelBars)
    {
        bar.barColour = dark ? bright : grey;
        bar.trackColour = dark ? grey : bright;
        bar.repaint();
    }
    for (auto* bar : { &reverbReductionBar, &delayReductionBar })
    {
        bar->barColour = dark ? bright : grey;
        bar->trackColour = dark ? grey : bright;
        bar->repaint();
    }
    reverbDuckKnob.repaint();
    delayDuckKnob.repaint();
    repaint();
}

// Maps the context's floor to -60 and keeps 0 at 0. With a floor of -100, a level of -50 gives -50
// * 0.6 = -30, and -120 is first clamped to -100 and gives -60. A floor of zero, above zero or NaN
// returns empty, which also avoids dividing by zero.
float TimeMeterPanel::toBar (float levelDb) const
{
    // A floor other than the bar's own span is stretched onto it.
    const auto floor = context.meterFloorDb();
    if (! (floor < 0.0f))
        return barSpanDb;
    return juce::jlimit (floor, 0.0f, levelDb) * (barSpanDb / floor);
}

void TimeMeterPanel::pollLevels()
{
    const auto reading = context.readout();
    // The order must match the Bar enum, since the same index picks the level, the bar and the
    // cached value.
    std::array<float, numLevelBars> levels { reading.reverbInputLeft,  reading.reverbInputRight,
                                             reading.reverbOutputLeft, reading.reverbOutputRight,
                                             reading.delayInputLeft,   reading.delayInputRight,
                                             reading.delayOutputLeft,  reading.delayOutputRight };
    auto reverbReduction = reading.reverbDuckDb;
    auto delayReduction = reading.delayDuckDb;

    const auto floor = context.meterFloorDb();
    const auto silenceReverb = [&]
    {
        // The four reverb entries come before delayInLeft, so that index splits the array between
        // the effects. The floor maps to an empty bar in toBar().
        std::fill (levels.begin(), levels.begin() + delayInLeft, floor);
        reverbReduction = 0.0f;
    };
    const auto silenceDelay = [&]
    {
        std::fill (levels.begin() + delayInLeft, levels.end(), floor);
        delayReduction = 0.0f;
    };

    // Bypass rests both effects in either set; the 0 % test is skipped for the extra set, whose
    // meters keep showing the reading.
    if (context.masterBypassed() || reading.bypassed)
    {
        silenceReverb();
        silenceDelay();
    }
    else if (! context.isExtraSet())
    {
        // The main set's meters also rest while their effect is at 0 %.
        if (reading.reverbMix == 0.0f)
            silenceReverb();
        if (reading.delayLevel == 0.0f)
            silenceDelay();
    }

    // Computed on each poll so that a new sample rate takes effect; all level bars share the first
    // one's time.
    const auto fall = Gui::LinearGainMeter::fallCoefficientFor (context.sampleRate(), levelBars[0].time);
    for (size_t i = 0; i < levelBars.size(); ++i)
    {
        auto& bar = levelBars[i];
        bar.fallCoefficient = fall;
        const auto value = toBar (levels[i]);
        // A steady value still needs repaints while the bar falls towards it; once it has settled,
        // an unchanged value costs none.
        if (value != shownLevels[i] || isFalling (bar))
        {
            shownLevels[i] = value;
            bar.level = value;
            bar.repaint();
        }
    }

    const auto store = [] (Gui::LinearGainReductionMeter& bar, float& shown, float value)
    {
        if (value != shown || isReleasing (bar))
        {
            shown = value;
            bar.level = value;
            bar.repaint();
        }
    };
    // Positive readings are capped at 0, so +1 dB shows no reduction while -6 dB stays -6.
    store (reverbReductionBar, shownReverbReduction, juce::jmin (0.0f, reverbReduction));
    store (delayReductionBar, shownDelayReduction, juce::jmin (0.0f, delayReduction));
}

// Without a valid picture the panel paints no backdrop. The centred placement scales the picture
// to fit each area with its proportions kept.
void TimeMeterPanel::paint (juce::Graphics& g)
{
    const auto& picture = darkMode ? darkPicture : lightPicture;
    if (! picture.isValid())
        return;
    for (const auto& area : pictureAreas())
        if (! area.isEmpty())
            g.drawImage (picture, area, juce::RectanglePlacement::centred);
}
