/*
 * Reads one HarmonySettings object through the detector, corrector and tuner interfaces and checks
 * that what is set on the object comes back from whichever interface asks for it. Reference and
 * tolerance are pulled through pointers to atomics, while pitch shift and note mask are handed
 * over as plain values. A second test changes the mask and asks the tuner interface for the
 * resulting note states.
 */
#include "pitch/harmony/HarmonySettings.h"

#include <gtest/gtest.h>

#include <memory>

using ZELaudio::HarmonySettings;
using ZELaudio::NoteState;

// The engine reads one object through three interfaces; each must see the same voice.
TEST (HarmonySettings, EachInterfaceSeesTheVoice)
{
    auto settings = std::make_shared<HarmonySettings>();
    std::shared_ptr<ZELaudio::OfflinePitchDetector::Settings> detector = settings;
    std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> corrector = settings;
    std::shared_ptr<ZELaudio::AutoTuner::Settings> tuner = settings;

    // The two note ranges, which one class cannot declare directly.
    EXPECT_EQ (detector->getLowestNote(), 36.0f);
    EXPECT_EQ (detector->getHighestNote(), 84.0f);
    EXPECT_EQ (tuner->getLowestNote(), 36);
    EXPECT_EQ (tuner->getHighestNote(), 84);
    EXPECT_EQ (corrector->getRetuneTime(), 0.04f);
    EXPECT_EQ (corrector->getTransitionTime(), 0.04f);

    // Before the push installs the tuner's values.
    EXPECT_EQ (detector->getReferenceFrequency(), 440.0f);
    EXPECT_EQ (tuner->getReferenceFrequency(), 440.0f);
    EXPECT_EQ (tuner->getTolerance(), 0.28f);

    // The settings work from these addresses, so both atomics must outlive the getter calls that
    // follow.
    std::atomic<float> reference { 432.5f }, tolerance { 0.6f };
    settings->setReferenceSource (&reference);
    settings->setToleranceSource (&tolerance);
    settings->setPitchShift (-7.0f);
    EXPECT_EQ (detector->getReferenceFrequency(), 432.5f);
    EXPECT_EQ (tuner->getReferenceFrequency(), 432.5f);
    EXPECT_EQ (tuner->getTolerance(), 0.6f);
    EXPECT_EQ (tuner->getPitchShift(), -7.0f);

    // Read live: a later change of the source is seen at once.
    reference = 447.0f;
    EXPECT_EQ (tuner->getReferenceFrequency(), 447.0f);
    // Null takes the source away, and the getter falls back to 440 instead of keeping the last
    // 447.
    settings->setReferenceSource (nullptr);
    EXPECT_EQ (tuner->getReferenceFrequency(), 440.0f);
}

// A note's bit is its number modulo 12, with negatives wrapped upwards: 71 reads bit 11, and -13,
// whose C++ remainder is -1, reads bit 11 as well.
TEST (HarmonySettings, NoteStatesFollowTheMask)
{
    struct Case
    {
        const char* name;
        int mask;
        int note;
        NoteState expected;
    };
    const Case cases[] = {
        { "default mask: C allowed", HarmonySettings::allNotes, 60, NoteState::allowed },
        { "default mask: F# allowed", HarmonySettings::allNotes, 66, NoteState::allowed },
        { "mask 0: C skipped", 0, 60, NoteState::skipped },
        { "mask 0: B skipped", 0, 71, NoteState::skipped },
        { "note 60 reads bit 0", 1 << 0, 60, NoteState::allowed },
        { "note 61 does not read bit 0", 1 << 0, 61, NoteState::skipped },
        { "note -1 reads bit 11", 1 << 11, -1, NoteState::allowed },
        { "note -1 does not read bit 0", 1 << 0, -1, NoteState::skipped },
        { "note -13 reads bit 11", 1 << 11, -13, NoteState::allowed },
        { "note 0 reads bit 0", 1 << 0, 0, NoteState::allowed },
    };
    // One object serves the whole table, so setNoteMask has to replace the previous mask, not add
    // to it.
    HarmonySettings settings;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings.setNoteMask (c.mask);
        const ZELaudio::AutoTuner::Settings& tuner = settings;
        EXPECT_EQ (tuner.getNoteState (c.note), c.expected);
    }
}
