/*
 * Defines the reverb and delay parameters once for two id sets and links them to the processor.
 * addGroup creates the parameters, push copies their current values into a time section, and
 * listenerIds names those whose later changes are followed. The reverb-type defaults run the other
 * way: a table row is written back into the parameters as host gestures. The free functions and
 * processor methods at the end only bind these steps to the main or the extra ids, design and
 * section.
 */
#include "core/params/TimeParameters.h"

#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"
#include "dsp/time/TimeProcessor.h"

#include <cmath>

namespace
{
using ParameterFactory::makeBool;
using ParameterFactory::makeFloat;
using Range = juce::NormalisableRange<float>;

// Skew that puts centre at the middle of the knob.
float skewForCentre (float start, float end, float centre)
{
    // The range maps a knob position p to start + (end - start) * p^(1 / skew), solved here for p
    // = 0.5. For 300, 15000 and 1700 the ratio is 1400 / 14700 = 0.095, which gives a skew of
    // about 0.295. centre must lie strictly between start and end, or a logarithm is infinite or
    // the divisor is 0.
    return (float)(std::log (0.5) / std::log ((centre - start) / (end - start)));
}

// A type is stored as its position in this list. The main design's order matches the rows of
// typeDefaults, so the two must be changed together.
juce::StringArray reverbTypeNames (TimeParameters::Design design)
{
    if (design == TimeParameters::Design::extra)
        return { "Room", "Hall", "Chamber", "Small", "Medium", "Large", "Huge" };
    return { "Room", "Hall", "Chamber", "Plate", "Dark Hall", "Retro", "Cathedral", "Church", "Concert Hall" };
}

// Beat counts of a half, quarter, eighth and sixteenth note, each straight, dotted and
// triplet (the index mod 3 picks the variant).
juce::StringArray syncTexts()
{
    // The three variants of a beat count share one text, so only the index tells them apart: 6 is
    // a straight eighth, 7 a dotted one and 8 a triplet.
    juce::StringArray texts;
    for (const auto beats : { 2.0, 1.0, 0.5, 0.25 })
        for (int variant = 0; variant < 3; ++variant)
            texts.add (juce::String (beats));
    return texts;
}

// Must list the ids in the order in which addGroup creates the parameters. The pointers refer into
// ids, which therefore has to outlive the array.
std::array<const juce::String*, 14> layoutOrder (const TimeIds& ids)
{
    return { &ids.bypass,        &ids.reverbType, &ids.damping,   &ids.roomSize,   &ids.diffusion,
             &ids.decay,         &ids.reverbDuck, &ids.reverbMix, &ids.delayLevel, &ids.delayPingPong,
             &ids.delayFeedback, &ids.delayWidth, &ids.delayDuck, &ids.delaySync };
}

// The order in which the push hands the values over.
std::array<const juce::String*, 13> pushOrder (const TimeIds& ids)
{
    // delaySync is absent because push gives the delay the choice parameter itself instead of a
    // value.
    return { &ids.bypass,        &ids.damping,    &ids.roomSize,   &ids.diffusion,  &ids.decay,
             &ids.reverbMix,     &ids.reverbDuck, &ids.reverbType, &ids.delayLevel, &ids.delayPingPong,
             &ids.delayFeedback, &ids.delayWidth, &ids.delayDuck };
}

// The row index is the reverb type. The columns follow the struct: room size, decay, damping,
// diffusion, so damping in Hz comes third.
constexpr TimeParameters::ReverbTypeDefaults typeDefaults[] = {
    { 0.0f, 40.0f, 8000.0f, 60.0f },   // Room
    { 50.0f, 50.0f, 5000.0f, 80.0f },  // Hall
    { 37.5f, 50.0f, 7000.0f, 70.0f },  // Chamber
    { 37.5f, 50.0f, 12000.0f, 90.0f }, // Plate
    { 37.5f, 50.0f, 4500.0f, 80.0f },  // Dark Hall
    { 25.0f, 50.0f, 5000.0f, 50.0f },  // Retro
    { 50.0f, 50.0f, 9000.0f, 85.0f },  // Cathedral
    { 56.25f, 50.0f, 9500.0f, 80.0f }, // Church
    { 43.75f, 50.0f, 8000.0f, 80.0f }, // Concert Hall
};
// Used for a negative type and for 9 and above.
constexpr TimeParameters::ReverbTypeDefaults otherTypeDefaults{ 25.0f, 50.0f, 15000.0f, 50.0f };
} // namespace

namespace TimeParameters
{
void addGroup (ParameterLayout& layout, const TimeIds& ids, const juce::String& groupId, const juce::String& groupName,
               Design design)
{
    const Range percent{ 0.0f, 100.0f, 1.0f, 1.0f };
    const Range duck{ -20.0f, 0.0f, 0.1f, 1.0f };
    // The skew puts 1700 Hz at the middle of the knob, where a linear range would have 7650 Hz.
    const Range damping{ 300.0f, 15000.0f, 1.0f, skewForCentre (300.0f, 15000.0f, 1700.0f) };

    // Both variants share the id and name but not the unit, so code that handles a plain decay
    // value must know the design. With the seconds range, the middle of the knob is 5 s.
    auto decay = design == Design::extra
                     ? makeFloat (ids.decay, "Reverb Decay",
                                  Range{ 0.1f, 20.0f, 0.1f, skewForCentre (0.1f, 20.0f, 5.0f) }, 3.0f, " s")
                     : makeFloat (ids.decay, "Reverb Decay", percent, 50.0f, " %");

    // The argument order is the layout order that layoutOrder repeats. Both duck parameters start
    // at 0 dB, the top of their range. The sync default 6 selects the straight eighth, 0.5 beats.
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> (
        groupId, groupName, "|", makeBool (ids.bypass, "Reverb/Delay Bypass"),
        makeChoiceParameter (ids.reverbType, "Reverb Type", reverbTypeNames (design), 0),
        makeFloat (ids.damping, "Reverb Damping", damping, 15000.0f, " Hz"),
        makeFloat (ids.roomSize, "Reverb Room Size", percent, 25.0f, " %"),
        makeFloat (ids.diffusion, "Reverb Diffusion", percent, 50.0f, " %"), std::move (decay),
        makeFloat (ids.reverbDuck, "Reverb Duck", duck, 0.0f, " dB"),
        makeFloat (ids.reverbMix, "Reverb Level", percent, 0.0f, " %"),
        makeFloat (ids.delayLevel, "Delay Level", percent, 0.0f, " %"), makeBool (ids.delayPingPong, "Delay Ping Pong"),
        makeFloat (ids.delayFeedback, "Delay Feedback", percent, 20.0f, " %"),
        makeFloat (ids.delayWidth, "Delay Stereo Width", Range{ -100.0f, 100.0f, 0.001f, 1.0f }, 0.0f, " %"),
        makeFloat (ids.delayDuck, "Delay Duck", duck, 0.0f, " dB"),
        std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID{ ids.delaySync, 1 }, "Delay Sync Times", syncTexts(), 6,
            juce::AudioParameterChoiceAttributes().withLabel (" Quarter Notes"))));
}

// An id that the state lacks is skipped, both in the list and in the values. Calling this again
// adds no duplicates to sectionList, but it does hand over every value again.
void push (juce::AudioProcessorValueTreeState& apvts, const TimeIds& ids, Design design, TimeProcessor& time,
           juce::Array<juce::RangedAudioParameter*>& sectionList)
{
    for (const auto* id : layoutOrder (ids))
        if (auto* parameter = apvts.getParameter (*id))
            sectionList.addIfNotAlreadyThere (parameter);

    // Both choices are installed before the values below are handed over. The cast yields null
    // when the id is missing or is not a choice parameter.
    time.reverb.reverbTypeChoice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ids.reverbType));
    time.delay.setSyncChoice (dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ids.delaySync)));

    // The same conversions as later changes take.
    for (const auto* id : pushOrder (ids))
        if (const auto* value = apvts.getRawParameterValue (*id))
            time.parameterChanged (*id, value->load(), design == Design::extra);
}

// Unlike pushOrder, this includes delaySync. The pointers refer into ids, as in layoutOrder.
std::array<const juce::String*, 14> listenerIds (const TimeIds& ids)
{
    return { &ids.bypass,     &ids.reverbMix,  &ids.reverbType, &ids.decay,         &ids.reverbDuck,
             &ids.damping,    &ids.roomSize,   &ids.diffusion,  &ids.delayPingPong, &ids.delayFeedback,
             &ids.delayLevel, &ids.delayWidth, &ids.delayDuck,  &ids.delaySync };
}

ReverbTypeDefaults reverbTypeDefaults (int type) noexcept
{
    // Type 8 gets the last row, Concert Hall, while -1 and 9 fall through to the default row.
    return type >= 0 && type < (int)std::size (typeDefaults) ? typeDefaults[type] : otherTypeDefaults;
}

// For Hall (type 1) this writes room size 50 %, damping 5000 Hz, diffusion 80 % and decay 50. In
// the main set that decay is 50 %. In the extra set it becomes position 0.5, which the skewed
// range turns into 5 s.
void applyReverbTypeDefaults (juce::AudioProcessorValueTreeState& apvts, const TimeIds& ids, Design design, int type)
{
    const auto row = reverbTypeDefaults (type);

    // Takes either a plain value, converted through the parameter's own range, or a position from
    // 0 to 1 that is passed on as it is. A missing parameter is skipped and the other writes still
    // happen.
    const auto write = [&apvts] (const juce::String& id, float plainValue, bool valueIsNormalised)
    {
        auto* parameter = apvts.getParameter (id);
        if (parameter == nullptr)
            return;
        const auto normalised = valueIsNormalised ? plainValue : parameter->convertTo0to1 (plainValue);
        // The begin and end calls must stay paired around the write, since hosts use them to
        // delimit an automation edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    };

    write (ids.roomSize, row.roomSizePercent, false);
    write (ids.damping, row.dampingHz, false);
    write (ids.diffusion, row.diffusionPercent, false);
    // The extra set's decay is in seconds; the percent is its normalised position.
    if (design == Design::extra)
        write (ids.decay, row.decayPercent / 100.0f, true);
    else
        write (ids.decay, row.decayPercent, false);
}
} // namespace TimeParameters

//==============================================================================
void addTimeParameters (ParameterLayout& layout)
{
    TimeParameters::addGroup (layout, mainTimeIds, "timeParameters", "Time Parameters", TimeParameters::Design::main);
}

void addExtraTimeParameters (ParameterLayout& layout)
{
    TimeParameters::addGroup (layout, extraTimeIds, "extraTabtimeParameters", "Extra Tab Time Parameters",
                              TimeParameters::Design::extra);
}

void ZELBasePluginAudioProcessor::updateTimeFromParameters()
{
    // The section list has to be the one that belongs to the same id set as the slot, here and in
    // the extra variant.
    TimeParameters::push (apvts, mainTimeIds, TimeParameters::Design::main, timeSlot.dsp,
                          sectionParameters[mainTimeList]);
}

void ZELBasePluginAudioProcessor::updateExtraTimeFromParameters()
{
    TimeParameters::push (apvts, extraTimeIds, TimeParameters::Design::extra, extraTimeSlot.dsp,
                          sectionParameters[extraTimeList]);
}

void ZELBasePluginAudioProcessor::addTimeListeners()
{
    for (const auto* id : TimeParameters::listenerIds (mainTimeIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addExtraTimeListeners()
{
    for (const auto* id : TimeParameters::listenerIds (extraTimeIds))
        listenTo (*id);
}

// The object returned by lock lives until the function ends, so it spans all four writes and the
// listeners they call synchronously.
void ZELBasePluginAudioProcessor::applyReverbTypeDefaults (int type, bool isExtra)
{
    const auto access = controlGuard.lock();
    TimeParameters::applyReverbTypeDefaults (apvts, isExtra ? extraTimeIds : mainTimeIds,
                                             isExtra ? TimeParameters::Design::extra : TimeParameters::Design::main,
                                             type);
}
