/*
 * Runs the reverb and then the delay in place on one block, so the delay also repeats the reverb.
 * A reverb whose mix is 0 is skipped and marked idle, and it is cleared when the mix rises again.
 * The mix that decides this is read once per block. Parameter changes arrive by id, pass through a
 * temporary TimeBinding and end in the setters of the two stages or in setRoomSize and setDecay
 * here.
 */
#include "dsp/time/TimeProcessor.h"

#include "core/ids/TimeIds.h"
#include "dsp/common/NonFiniteGuard.h"
#include "dsp/time/TimeBinding.h"
#include "dsp/time/TimeBlock.h"

#include <cmath>

namespace
{
// The extra set's decay parameter range: 0.1 ... 20 s with 5 s at its centre.
const juce::NormalisableRange<float> decaySecondsRange{ 0.1f, 20.0f, 0.1f,
                                                        (float)(std::log (0.5) / std::log (0.24623117)) };
} // namespace

TimeProcessor::TimeProcessor() = default;
TimeProcessor::~TimeProcessor() = default;

void TimeProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    reverb.prepare (spec);
    delay.prepare (spec);
    reverbIdle = false;
}

void TimeProcessor::reset()
{
    reverb.reset();
    delay.reset();
    reverbIdle = false;
}

void TimeProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // The block passes through unchanged, and the reverb levels keep their last values.
    if (bypassed.load())
        return;

    auto& block = context.getOutputBlock();
    const auto reverbRuns = reverb.getMix() > 0.0f;

    // The reverb's loop and the delay's feedback would hold a non-finite sample for good.
    if (reverbRuns || delay.getLevel() > 0.0f)
        NonFiniteGuard::zeroNonFinite (block);

    if (reverbRuns)
    {
        // A reverb that starts again starts clean: no tail, and no feed, held from before
        // the pause.
        if (reverbIdle)
        {
            reverb.startClean();
            reverbIdle = false;
        }
        TimeBlock::publish (block, reverbInputLevelLeft, reverbInputLevelRight);
        reverb.process (context);
        TimeBlock::publish (block, reverbOutputLevelLeft, reverbOutputLevelRight);
    }
    else
    {
        // Remembered for the block in which the mix rises again; the levels are set to idle so the
        // meters don't hold the last peak.
        reverbIdle = true;
        for (auto* levelDb :
             { &reverbInputLevelLeft, &reverbInputLevelRight, &reverbOutputLevelLeft, &reverbOutputLevelRight })
            levelDb->store (TimeBlock::idleDb);
    }

    delay.process (context);
}

//==============================================================================
void TimeProcessor::setRoomSize (float percent)
{
    // 0, 50 and 100 percent give 20, 60 and 100. The wider limits take effect only for a percent
    // outside that span.
    reverb.hybridReverb.tail.setRoomSize (juce::jlimit (5.0f, 250.0f, 20.0f + 80.0f * percent / 100.0f));
}

void TimeProcessor::setDecay (float seconds)
{
    // The range's skew puts 5 s at the centre, so 5 s becomes 50 percent, 0.1 s becomes 0 and 20 s
    // becomes 100.
    reverb.setDecayPercent (decaySecondsRange.convertTo0to1 (seconds) * 100.0f);
    reverb.updateParameters();
}

float TimeProcessor::getReverbDuckReductionDb() const
{
    // The reverb doesn't run its ducker in these cases, so the stored reduction would be a
    // leftover from an earlier block.
    if (reverb.getMix() <= 0.0f || reverb.getDuckPercent() <= 0.0f)
        return 0.0f;
    return reverb.ducker.gainComputer.maxGainReduction.load();
}

float TimeProcessor::getDelayDuckReductionDb() const
{
    if (delay.getLevel() <= 0.0f)
        return 0.0f;
    return delay.ducker.gainComputer.maxGainReduction.load();
}

//==============================================================================
void TimeProcessor::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    // The same flag picks the id set and the decay's unit, which keeps the two in step. An id
    // outside that set changes nothing.
    TimeBinding (*this, isExtra ? extraTimeIds : mainTimeIds, isExtra).parameterChanged (parameterID, newValue);
}
