#pragma once

// Tells an effect whose output equals its input at level 0 when it may skip its work: once
// the level has stayed 0 for as long as the effect's own smoothing takes to arrive there.
// When the level leaves 0 after skipped blocks, the effect starts clean.
//
// Threads: the audio thread (prepare while no block is processed).
class IdleGate
{
public:
    enum class Action
    {
        run,
        skip,
        startCleanAndRun
    };

    // settleSamples: how long the effect's smoothing takes to reach a new level; idleNow:
    // the level is 0 and the effect already rests there.
    void prepare (int settleSamples, bool idleNow) noexcept
    {
        settle = settleSamples;
        quietSamples = idleNow ? settleSamples : 0;
        skipped = false;
    }

    // Once per block, with the level's state for this block and the block's length.
    Action next (bool levelIsZero, int numSamples) noexcept
    {
        if (levelIsZero)
        {
            if (quietSamples >= settle)
            {
                skipped = true;
                return Action::skip;
            }
            quietSamples += numSamples;
            return Action::run;
        }
        quietSamples = 0;
        if (skipped)
        {
            skipped = false;
            return Action::startCleanAndRun;
        }
        return Action::run;
    }

    // The effect was cleaned from outside (it is selected again): nothing waits.
    void cleaned() noexcept { skipped = false; }

private:
    int settle = 0;
    int quietSamples = 0;
    bool skipped = false;
};
