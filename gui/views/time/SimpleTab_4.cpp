/*
 * Builds the simple Time view with its reverb, delay and rate knobs beside the meter panel. The
 * attachments carry the user's changes to the parameters. Changes of the sync parameter also come
 * back by a second route: parameterChanged stores the index in pendingRate on whichever thread it
 * is called, and the timer takes it from there and moves the knob on the message thread. The
 * destructor stops that route first and then releases the attachments and looks.
 */
#include "gui/views/time/SimpleTab_4.h"

#include "gui/views/time/TimeViewSetup.h"
#include "gui/views/ViewKnobs.h"

namespace
{
// The rate knob trails a change heard by parameterChanged by about this long at most, as long as
// the message thread is not busy.
constexpr int ratePollMs = 30;
} // namespace

SimpleTab_4::SimpleTab_4 (Context& viewContext)
    : SectionView (viewContext, TimeViewSetup::frame (viewContext)),
      meterSection (viewContext),
      timeContext (viewContext)
{
    const auto& ids = timeContext.ids();
    auto& state = timeContext.parameterState();

    for (auto* knob : { &reverbKnob, &delayKnob, &rateKnob })
        ViewKnobs::makeRotary (*knob);
    reverbKnob.setLookAndFeel (&levelLook);
    delayKnob.setLookAndFeel (&levelLook);
    rateKnob.setLookAndFeel (&rateLook);
    // The field's soft backdrop reaches a little past the knob's bounds.
    rateKnob.setPaintingIsUnclipped (true);

    const auto& syncId = ids[TimeParameter::delaySync];
    // If the parameter is missing or is not a choice, the knob simply keeps the range and value it
    // has.
    if (auto* sync = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (syncId)))
    {
        // One step for each choice: 5 choices give 0 to 4. An empty list would give -1 as the end,
        // which jmax raises to 0.
        rateKnob.setRange (0.0, (double) juce::jmax (0, sync->choices.size() - 1), 1.0);
        // No notification: a stale knob value must not be written back over newer automation.
        rateKnob.setValue ((double) sync->getIndex(), juce::dontSendNotification);
    }
    reverbAttachment = addSlider (reverbKnob, ids[TimeParameter::reverbMix]);
    delayAttachment = addSlider (delayKnob, ids[TimeParameter::delayLevel]);
    rateAttachment = addSlider (rateKnob, syncId);

    carousel.activeDotColour = juce::Colour (0xFF3AA3FF);
    TimeViewSetup::loadTypeSettingsOnArrowClicks (carousel, timeContext);
    state.addParameterListener (syncId, this);
    addAndMakeVisible (meterSection);

    reverbKnob.setHelpText ("Controls the amount of reverb effect.");
    delayKnob.setHelpText ("Controls the amount of delay effect.");
    rateKnob.setHelpText ("Synchronizes delay time to the project tempo - choose between different time intervals.");
    meterSection.reverbDuckKnob.setHelpText (
        "Reduces reverb level when input signal is present - helps prevent muddiness in busy passages.");
    meterSection.delayDuckKnob.setHelpText (
        "Reduces delay level when input signal is present - helps maintain clarity of the original sound.");

    // Started last, when the knob that the callback moves is fully set up.
    startTimer (ratePollMs);
}

SimpleTab_4::~SimpleTab_4()
{
    // With the timer stopped and the listener removed, nothing moves the rate knob or writes
    // pendingRate while the rest is taken down.
    stopTimer();
    timeContext.parameterState().removeParameterListener (timeContext.ids()[TimeParameter::delaySync], this);
    rateAttachment.reset();
    delayAttachment.reset();
    reverbAttachment.reset();
    for (auto* knob : { &reverbKnob, &delayKnob, &rateKnob })
        knob->setLookAndFeel (nullptr);
}

//==============================================================================
void SimpleTab_4::themeChanged (bool dark)
{
    const juce::Colour grey { 0xFF555D6A }, pale { 0xFF929AA5 };
    // One look serves both level knobs. Setting its field redraws nothing by itself, hence the
    // repaint loop at the end.
    levelLook.darkMode = dark;
    rateLook.darkMode = dark;
    rateLook.textColour = dark ? pale : grey;
    // Works by replacing the other theme's colour, so repeating a theme leaves the arrows as they
    // are.
    if (rateLook.arrows != nullptr)
        rateLook.arrows->replaceColour (dark ? grey : pale, dark ? pale : grey);
    meterSection.setDarkMode (dark);
    for (auto* knob : { &reverbKnob, &delayKnob, &rateKnob })
        knob->repaint();
}

void SimpleTab_4::layoutControls()
{
    meterSection.setBounds (14, 172, 160, 145);
    reverbKnob.setBounds (63, 315, 63, 70);
    delayKnob.setBounds (63, 385, 63, 70);
    rateKnob.setBounds (54, 468, 76, 24);
}

//==============================================================================
// Any thread (host automation may come from the audio thread): only the index is stored.
void SimpleTab_4::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The listener receives the plain value, here the choice index as a float, so 3.0 is stored as
    // 3. A later change overwrites an earlier one: 2, 3 and 5 between two ticks leave only 5.
    if (parameterID == timeContext.ids()[TimeParameter::delaySync])
        pendingRate.store (juce::roundToInt (newValue));
}

void SimpleTab_4::timerCallback()
{
    // The parameter already holds the value: the knob only follows it.
    const auto index = pendingRate.exchange (-1);
    // -1 means that nothing is waiting; 0 is a real index, the first choice, so the test has to
    // let it through.
    if (index >= 0)
        rateKnob.setValue ((double) index, juce::dontSendNotification);
}
