#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the frame of every section view needs of whichever plug-in shows it (the main tab,
// the extra tab or a module): the parameter state and its undo manager, the parameters its
// Reset sets to default, the master bypass and the floor of its meters. Message thread.
class ViewFrameContext
{
public:
    virtual ~ViewFrameContext() = default;

    virtual juce::AudioProcessorValueTreeState& parameterState() = 0;
    virtual juce::UndoManager* undoManager() = 0;
    virtual juce::Array<juce::RangedAudioParameter*> resetList() const = 0;
    // True while the plug-in's master bypass is on (a module has none: always false).
    virtual bool masterBypassed() const = 0;
    // Level in dB at which the view's meters read empty.
    virtual float meterFloorDb() const = 0;
    // True for the extra slot's set of a section.
    virtual bool isExtraSet() const = 0;
    // The host's rate; 0 until the plug-in is first prepared.
    virtual double sampleRate() const = 0;
};

// A section's view context adds the section's id set and its read-out. The view makes its own
// attachments from these and reaches no section members. readout may be called on any thread.
template <typename Ids, typename Readout>
class SectionViewContext : public ViewFrameContext
{
public:
    using IdSet = Ids;
    using Reading = Readout;

    virtual const Ids& ids() const = 0;
    virtual Readout readout() const = 0;
};
