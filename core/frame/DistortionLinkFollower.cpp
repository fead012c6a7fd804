/*
 * Sets the output parameter to the negated drive while the link is on. Parameter callbacks only
 * mark work as pending; service, called later by the owner, does the writing.
 */
#include "core/frame/DistortionLinkFollower.h"

#include <cmath>

DistortionLinkFollower::DistortionLinkFollower (juce::AudioProcessorValueTreeState& parameterState,
                                                const DistortionIds& ids, std::function<void()> request)
    : state (parameterState),
      driveId (ids.drive),
      linkId (ids.link),
      drive (parameterState.getParameter (ids.drive)),
      link (parameterState.getParameter (ids.link)),
      output (parameterState.getParameter (ids.output)),
      requestService (std::move (request))
{
    // Listens only when all three parameters exist; the destructor repeats this test so that
    // removal matches registration.
    if (drive == nullptr || link == nullptr || output == nullptr)
        return;
    state.addParameterListener (driveId, this);
    state.addParameterListener (linkId, this);
}

DistortionLinkFollower::~DistortionLinkFollower()
{
    if (drive == nullptr || link == nullptr || output == nullptr)
        return;
    state.removeParameterListener (driveId, this);
    state.removeParameterListener (linkId, this);
}

void DistortionLinkFollower::parameterChanged (const juce::String&, float)
{
    pending.store (true);
    if (requestService != nullptr)
        requestService();
}

void DistortionLinkFollower::service()
{
    // The mark is used up even when the link is off.
    if (! pending.exchange (false) || output == nullptr)
        return;
    if (link->getValue() < 0.5f)
        return;

    // Negated in real units, then normalised by the output's own range: a drive of 6 asks for -6.
    const auto target = output->convertTo0to1 (-drive->convertFrom0to1 (drive->getValue()));
    // An unchanged target sends the host no empty gesture.
    if (std::abs (output->getValue() - target) < 1.0e-6f)
        return;
    output->beginChangeGesture();
    output->setValueNotifyingHost (target);
    output->endChangeGesture();
}
