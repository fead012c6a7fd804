#include "tests/pitch/tuner/TunerStageRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace TunerStageRig;

namespace
{
struct Setting
{
    const char* name;
    float transpose, cents, formant;
};

// Where a click after a sung stretch and a pause comes out: the first sample above a
// quarter of its peak, counted from the click.
int clickArrival (ProcessorHarness& h, double rate)
{
    const auto sung = (int) (0.4 * rate), pause = (int) (0.3 * rate);
    const auto latency = h.processor.getLatencySamples();
    const auto voice = TestSignals::voiceLikeSteady (220.0, rate, sung);
    auto input = stereoWithTail (voice, pause + latency + (int) (0.05 * rate));
    const auto clickAt = sung + pause;
    for (int channel = 0; channel < 2; ++channel)
        input.setSample (channel, clickAt, 0.8f);
    const auto output = h.process (input);

    auto peak = 0.0f;
    for (int i = clickAt; i < output.getNumSamples(); ++i)
        peak = std::max (peak, std::abs (output.getSample (0, i)));
    for (int i = clickAt; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (0, i)) > 0.25f * peak)
            return i - clickAt;
    return -1;
}
} // namespace

// The reported latency is where the voice lands for every transpose, cents and formant
// setting at every rate, whether the setting came before the engine was built or after:
// a click that follows a sung stretch comes out exactly at the reported latency (the
// live quality returns to no delay once the voice stops). The live quality resynthesises
// unvoiced input only for a formant shift, with grains that need a segment ahead, so its
// formant settings are left out there.
TEST (TunerStage, ClicksLandAtTheReportedLatency)
{
    using namespace ParameterIds;
    const Setting settings[] = {
        { "transpose -12", -12.0f, 0.0f, 0.0f }, { "transpose -7", -7.0f, 0.0f, 0.0f },
        { "transpose -1", -1.0f, 0.0f, 0.0f },   { "no shift", 0.0f, 0.0f, 0.0f },
        { "transpose +1", 1.0f, 0.0f, 0.0f },    { "transpose +5", 5.0f, 0.0f, 0.0f },
        { "transpose +12", 12.0f, 0.0f, 0.0f },  { "cents +50", 0.0f, 50.0f, 0.0f },
        { "cents -100", 0.0f, -100.0f, 0.0f },   { "formant +6", 0.0f, 0.0f, 6.0f },
        { "transpose +7, cents -30, formant -4", 7.0f, -30.0f, -4.0f },
    };
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    for (const auto quality : { Quality::live, Quality::high })
        for (const auto rate : rates)
            for (const auto& s : settings)
                for (const auto rebuilt : { false, true })
                {
                    if (quality == Quality::live && s.formant != 0.0f)
                        continue;
                    SCOPED_TRACE (testing::Message() << nameOf (quality) << ", " << rate << " Hz, " << s.name
                                                     << (rebuilt ? ", then prepared again" : ", set after prepare"));
                    ProcessorHarness h;
                    setUp (h, quality, rate);
                    h.setParameter (tunerTranspose, s.transpose);
                    h.setParameter (tunerCents, s.cents);
                    h.setParameter (tunerFormantShift, s.formant);
                    serviceMessages (h);
                    if (rebuilt)
                    {
                        h.prepare (rate, 512);
                        h.settle();
                    }
                    EXPECT_EQ (clickArrival (h, rate), h.processor.getLatencySamples());
                }
}
