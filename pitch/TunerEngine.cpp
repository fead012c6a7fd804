/*
 * Assembles one detector, one settings snapshot and a corrector and tuner per channel, then
 * answers the questions asked once per block. Data flows from the parameter adapter into the
 * snapshot at beginBlock, and from there into every channel's tuner and corrector. The choice
 * between live and offline parts is made once in build and holds for the engine's life. While live
 * channels are in step, mirrorsFirstChannel decides for each block whether one tuner is enough.
 */
#include "pitch/TunerEngine.h"

#include "pitch/IntegerConversion.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/detect/OfflinePitchDetector.h"

#include <cstring>

std::unique_ptr<TunerEngine> TunerEngine::build (const std::shared_ptr<TunerParamsAdapter>& params,
                                                 double sampleRate, int numChannels)
{
    const auto rate = (float) sampleRate;
    // Without an adapter the engine is live. Otherwise any nonzero integer selects the offline
    // parts, not just 1.
    const auto offline = params != nullptr && ZELaudio::IntegerConversion::truncateSaturating (params->getQuality()) != 0;
    const auto referenceHz = params != nullptr ? params->getReferenceHz() : 0.0f;

    auto engine = std::make_unique<TunerEngine>();
    auto detectorSettings = TunerParamsAdapter::detectorSettings (params);
    if (offline)
        engine->detector = std::make_shared<ZELaudio::OfflinePitchDetector> (detectorSettings, rate);
    else
        engine->detector = std::make_shared<ZELaudio::LivePitchDetector> (detectorSettings, rate);

    std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> correctorSettings =
        TunerParamsAdapter::correctorSettings (params);
    std::shared_ptr<ZELaudio::AutoTuner::Settings> tunerSettings = TunerParamsAdapter::tunerSettings (params);
    if (tunerSettings != nullptr && correctorSettings != nullptr)
    {
        // One object serves as both settings interfaces, so a single refresh updates tuners and
        // correctors together. If either source is null, no snapshot is made and the pointers go
        // on as they are.
        engine->blockSettings = std::make_shared<TunerBlockSettings> (tunerSettings, correctorSettings);
        tunerSettings = engine->blockSettings;
        correctorSettings = engine->blockSettings;
    }
    // At least one channel, even for a count of zero or less, so front() below is valid.
    engine->channels.resize ((size_t) std::max (1, numChannels));
    for (auto& channel : engine->channels)
    {
        channel.offline = offline;
        channel.corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, rate);
        if (offline)
            channel.offlineTuner = std::make_unique<ZELaudio::OfflineTuner> (rate, tunerSettings, channel.corrector,
                                                                             engine->detector, referenceHz);
        else
            channel.liveTuner = std::make_unique<ZELaudio::LiveTuner> (rate, tunerSettings, channel.corrector,
                                                                       engine->detector, referenceHz);
    }
    // The channels of a high-quality engine see the same detector input and period, so
    // their marks, pitch and note decisions are the same: the first channel makes them
    // for all (it processes each sample first) and the others only resynthesise.
    if (offline)
        for (size_t i = 1; i < engine->channels.size(); ++i)
            engine->channels[i].offlineTuner->followAnalysisOf (engine->channels.front().offlineTuner.get());
    // Live channels built alike start alike.
    engine->channelsInStep = ! offline && engine->channels.size() >= 2;
    // Runs last because it asks the first offline tuner for its block settings, which then exist
    // before the first sample.
    engine->beginBlock();
    return engine;
}

bool TunerEngine::mirrorsFirstChannel (const float* first, const float* second, int numTuned, int numSamples)
{
    if (! channelsInStep)
        return false;
    // Bits are compared, so 0.0f against -0.0f already ends the mirroring. A block of zero samples
    // compares equal and keeps it.
    if (numTuned == 2 && std::memcmp (first, second, sizeof (float) * (size_t) numSamples) == 0)
        return true;
    // Must happen before this block's samples run: the first channel then still stands at the end
    // of the previous block, where the second has to continue. The flag is set only with two or
    // more live channels, so index 1 exists. Once cleared it stays cleared, even if the channels
    // become equal again.
    channels[1].copyStateFrom (channels[0]);
    channelsInStep = false;
    return false;
}

void TunerEngine::beginBlock()
{
    // The refresh comes first because the tuners read from this snapshot; the other way round,
    // offlineSettings would lag one block behind.
    if (blockSettings != nullptr)
        blockSettings->refresh();
    // Every channel's tuner reads the same settings.
    if (! channels.empty() && channels.front().offline)
        offlineSettings = channels.front().offlineTuner->readBlockSettings();
}

int TunerEngine::getLatencySamples() const
{
    if (channels.empty() || detector == nullptr)
        return 0;
    const auto& first = channels.front();
    if (! first.offline)
        return detector->getLatencySamples();
    // For example, a maximum period of 800, a longest resynthesis period of 900 and a detector
    // latency of 100 give 3200 + 900 + 100 = 4200 samples.
    return 4 * detector->getMaximumPeriod() + first.offlineTuner->getLongestResynthesisPeriod()
           + detector->getLatencySamples();
}
