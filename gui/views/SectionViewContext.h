#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a section view body needs of whichever plug-in shows it (the main tab, the extra
// tab or a module): the parameter state and its undo manager, the section's id set, its
// read-out, the parameters its Reset sets to default, the master bypass and the floor of
// its meters. The view makes its own attachments from these and reaches no section
// members. Message thread, except readout, which any thread may call.
template <typename Ids, typename Readout>
class SectionViewContext
{
public:
    virtual ~SectionViewContext() = default;

    virtual juce::AudioProcessorValueTreeState& parameterState() = 0;
    virtual juce::UndoManager* undoManager() = 0;
    virtual const Ids& ids() const = 0;
    virtual Readout readout() const = 0;
    virtual juce::Array<juce::RangedAudioParameter*> resetList() const = 0;
    // True while the plug-in's master bypass is on (a module has none: always false).
    virtual bool masterBypassed() const = 0;
    // Level in dB at which the view's meters read empty.
    virtual float meterFloorDb() const = 0;
};
