/*
 * Checks the settings views that PSOLA_Tuner::ParamsAdapter puts over a processor's parameter
 * state. The views are made first and the parameters written afterwards, so the expectations hold
 * only if the getters answer with current values, not with a snapshot. A rig built on a full
 * processor serves the tests of unit conversion, fixed answers and note switches. The last test
 * binds an adapter to a sparse state instead, to pin the fallbacks for missing ids and odd voice
 * ranges.
 */
#include "core/ids/TunerIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "pitch/PSOLA_Tuner.h"
#include "tests/support/ParameterStateOwner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Setting
{
    // Points at the id constant itself, which must outlive the table of cases.
    const juce::String* id;
    // In the parameter's own units, before any conversion: 250 for the retune speed is read back
    // as 0.25 s.
    float plain;
};

// A processor's parameter state with its own adapter bound to it.
struct AdapterRig
{
    // Must stay the first member: the adapter is initialised from its apvts and the views from the
    // adapter. Destruction runs in reverse, so the state outlives them.
    ZELBasePluginAudioProcessor processor;
    std::shared_ptr<PSOLA_Tuner::ParamsAdapter> adapter =
        std::make_shared<PSOLA_Tuner::ParamsAdapter> (processor.apvts);
    std::shared_ptr<ZELaudio::OfflinePitchDetector::Settings> detector =
        PSOLA_Tuner::ParamsAdapter::detectorSettings (adapter);
    std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> corrector =
        PSOLA_Tuner::ParamsAdapter::correctorSettings (adapter);
    std::shared_ptr<ZELaudio::AutoTuner::Settings> tuner = PSOLA_Tuner::ParamsAdapter::tunerSettings (adapter);

    void set (const juce::String& id, float plain)
    {
        // The id must exist in the processor's state, since getParameter gives null for an unknown
        // one.
        auto* parameter = processor.apvts.getParameter (id);
        // The host-facing setter takes 0 to 1, so the plain value goes through the parameter's own
        // range first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
};

// A parameter state that lacks most tuner ids, with a free-valued voice range.
juce::AudioProcessorValueTreeState::ParameterLayout sparseLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout result;
    // The wide range without steps admits negative, fractional and too large rows, which the last
    // test needs.
    result.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::tunerVoiceRange, 1 },
                                                             "range", -5.0f, 20.0f, 0.0f));
    result.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { getTunerNoteID (0), 1 }, "C", true));
    return result;
}
} // namespace

TEST (TunerParamsAdapter, ConvertsTheParametersForEachEnginePart)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        float detectorLowest, detectorHighest;
        int tunerLowest, tunerHighest;
        // In semitones, with cents as hundredths: transpose 3 and cents -50 give 3 - 0.5 = 2.5.
        float pitchShift;
        // The in-key answer needs an active shift as well as its switch: with cents alone it stays
        // false though the switch is on, with transpose -5 it is true.
        bool shiftActive, shiftInKey;
        float retuneSeconds, transitionSeconds, correction, referenceHz;
    };
    using namespace ParameterIds;
    const Case cases[] = {
        { "defaults", {}, 36, 84, 36, 84, 0, false, false, 0.015f, 0.1f, 1, 440 },
        // The detector searches the singer's range; the targets start at 36 whatever it is.
        { "Soprano", { { &tunerVoiceRange, 1 } }, 57, 89, 36, 89, 0, false, false, 0.015f, 0.1f, 1, 440 },
        { "Bass", { { &tunerVoiceRange, 6 } }, 36, 69, 36, 69, 0, false, false, 0.015f, 0.1f, 1, 440 },
        { "Tenor", { { &tunerVoiceRange, 4 } }, 45, 79, 36, 79, 0, false, false, 0.015f, 0.1f, 1, 440 },
        // Cents alone shift, but count as no shift for the high-quality path.
        { "cents alone", { { &tunerCents, 30 }, { &tunerTransposeInKey, 1 } }, 36, 84, 36, 84, 0.3f, false, false,
          0.015f, 0.1f, 1, 440 },
        { "transpose in key", { { &tunerTranspose, -5 }, { &tunerTransposeInKey, 1 } }, 36, 84, 36, 84, -5, true,
          true, 0.015f, 0.1f, 1, 440 },
        { "transpose and cents", { { &tunerTranspose, 3 }, { &tunerCents, -50 } }, 36, 84, 36, 84, 2.5f, true, false,
          0.015f, 0.1f, 1, 440 },
        { "times, amount and reference",
          { { &tunerRetuneSpeed, 250 }, { &tunerTransitionTime, 20 }, { &tunerCorrectionAmount, 40 },
            { &tunerReferenceHz, 415 } },
          36, 84, 36, 84, 0, false, false, 0.25f, 0.02f, 0.4f, 415 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case starts from the defaults, so no setting leaks into the next row.
        AdapterRig rig;
        for (const auto& s : c.settings)
            rig.set (*s.id, s.plain);

        EXPECT_FLOAT_EQ (rig.detector->getLowestNote(), c.detectorLowest);
        EXPECT_FLOAT_EQ (rig.detector->getHighestNote(), c.detectorHighest);
        EXPECT_EQ (rig.tuner->getLowestNote(), c.tunerLowest);
        EXPECT_EQ (rig.tuner->getHighestNote(), c.tunerHighest);
        // Values that went through the 0 to 1 range and a unit conversion may carry rounding,
        // hence a tolerance here.
        EXPECT_NEAR (rig.tuner->getPitchShift(), c.pitchShift, 1.0e-5f);
        EXPECT_EQ (rig.tuner->isPitchShiftActive(), c.shiftActive);
        EXPECT_EQ (rig.tuner->isShiftInKey(), c.shiftInKey);
        EXPECT_NEAR (rig.corrector->getRetuneTime(), c.retuneSeconds, 1.0e-6f);
        EXPECT_NEAR (rig.corrector->getTransitionTime(), c.transitionSeconds, 1.0e-6f);
        EXPECT_NEAR (rig.corrector->getCorrectionAmount(), c.correction, 1.0e-6f);
        // Near 440 neighbouring floats lie about 0.00003 apart, so the 1.0e-6 used above would
        // allow no rounding at all.
        EXPECT_NEAR (rig.detector->getReferenceFrequency(), c.referenceHz, 1.0e-3f);
        EXPECT_NEAR (rig.tuner->getReferenceFrequency(), c.referenceHz, 1.0e-3f);
    }
}

TEST (TunerParamsAdapter, FixedAnswers)
{
    AdapterRig rig;
    // Formant shift and tolerance are moved to show that they come through unscaled; the answers
    // below them are checked with no other parameter written.
    rig.set (ParameterIds::tunerFormantShift, -4);
    rig.set (ParameterIds::tunerTolerance, 0.5f);
    EXPECT_FLOAT_EQ (rig.detector->getPeriodicityThreshold(), 0.25f);
    EXPECT_FLOAT_EQ (rig.detector->getSilenceThreshold(), 0.0001f);
    EXPECT_FLOAT_EQ (rig.detector->getSpectralPeakThreshold(), 0.0f);
    EXPECT_FLOAT_EQ (rig.tuner->getFormantShift(), -4.0f);
    EXPECT_FLOAT_EQ (rig.tuner->getTolerance(), 0.5f);
    EXPECT_FLOAT_EQ (rig.tuner->getFormantPreservation(), 1.0f);
    EXPECT_FLOAT_EQ (rig.tuner->getMinimumNoteTime(), 0.005f);
    EXPECT_FLOAT_EQ (rig.tuner->getVibratoAmount(), 1.0f);
    EXPECT_FALSE (rig.tuner->isResynthesisForced());
    EXPECT_FLOAT_EQ (rig.tuner->getFormantFollowAmount(), 0.0f);
    EXPECT_FLOAT_EQ (rig.tuner->getOutputDelay(), 0.0f);
    EXPECT_FLOAT_EQ (rig.tuner->getWetGain(), 1.0f);
    EXPECT_FLOAT_EQ (rig.tuner->getAntiAliasShiftAmount(), 0.3f);
    EXPECT_FLOAT_EQ (rig.tuner->getLevelMatchAmount(), 0.6f);
}

TEST (TunerParamsAdapter, NoteStatesFollowTheSwitches)
{
    struct Case
    {
        const char* name;
        // Indexed by pitch class, so it needs twelve characters.
        const char* switches; // C to B, 'x' on
    };
    const Case cases[] = {
        { "all on", "xxxxxxxxxxxx" },
        { "C major", "x.x.xx.x.x.x" },
        { "all off", "............" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AdapterRig rig;
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            rig.set (getTunerNoteID (pitchClass), c.switches[pitchClass] == 'x' ? 1.0f : 0.0f);
        // Runs past both ends of the MIDI range 0 to 127, so the octave wrap is checked for
        // negative notes too.
        for (int note = -13; note <= 130; ++note)
        {
            // The remainder of a negative number is negative in C++: -13 % 12 is -1, and adding 12
            // gives 11, the switch of B.
            const auto pitchClass = ((note % 12) + 12) % 12;
            const auto expected =
                c.switches[pitchClass] == 'x' ? ZELaudio::NoteState::allowed : ZELaudio::NoteState::skipped;
            // Stops at the first wrong note, as a wrong mapping could otherwise report up to 144
            // failures per case.
            ASSERT_EQ (rig.tuner->getNoteState (note), expected) << "note " << note;
        }
    }
}

// Missing ids read as 0 (reference), as row 0 (voice range) or as a skipped note; a free
// voice-range value is truncated toward zero and held to the table.
TEST (TunerParamsAdapter, MissingParametersAndOutOfTableValues)
{
    ParameterStateOwner sparse (sparseLayout());
    auto adapter = std::make_shared<PSOLA_Tuner::ParamsAdapter> (sparse.state);
    const auto detector = PSOLA_Tuner::ParamsAdapter::detectorSettings (adapter);
    const auto tuner = PSOLA_Tuner::ParamsAdapter::tunerSettings (adapter);
    const auto corrector = PSOLA_Tuner::ParamsAdapter::correctorSettings (adapter);
    adapter.reset(); // the views keep the adapter alive

    EXPECT_EQ (tuner->getNoteState (60), ZELaudio::NoteState::allowed) << "C is bound";
    EXPECT_EQ (tuner->getNoteState (62), ZELaudio::NoteState::skipped) << "D is missing";
    // Exact comparison is right here: the fallback is a plain 0, not a converted value.
    EXPECT_EQ (tuner->getReferenceFrequency(), 0.0f);
    EXPECT_EQ (detector->getReferenceFrequency(), 0.0f);
    EXPECT_EQ (tuner->getPitchShift(), 0.0f);
    EXPECT_FALSE (tuner->isShiftInKey());
    EXPECT_EQ (corrector->getRetuneTime(), 0.0f);

    struct Case
    {
        float raw;
        float lowest, highest;
    };
    // 6.9 is cut to row 6 and 9 is held to the last row, with the same answer; -0.9 is cut to 0
    // and -3 held to 0; 2.5 reads row 2.
    const Case cases[] = { { 1.0f, 57, 89 }, { 6.9f, 36, 69 }, { 9.0f, 36, 69 }, { -0.9f, 36, 84 },
                           { -3.0f, 36, 84 }, { 2.5f, 53, 84 } };
    // This is the atomic the state keeps for the parameter; storing into it skips the range
    // conversion, so the adapter meets the raw number.
    auto* range = sparse.state.getRawParameterValue (ParameterIds::tunerVoiceRange);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.raw);
        range->store (c.raw);
        EXPECT_EQ (detector->getLowestNote(), c.lowest);
        EXPECT_EQ (detector->getHighestNote(), c.highest);
        // The tuner shares the detector's upper limit, as a whole note.
        EXPECT_EQ (tuner->getHighestNote(), (int) c.highest);
    }
}
