/*
 * A steady synthetic voice is run through the plug-in twice and the median pitch of the output is
 * measured. The first pass shows that the note comes through at its own pitch; the second follows
 * after Harmony is picked and set through the view's controls. With voice 2 off and the dry level
 * at 0, the second measurement should find the harmony voice alone.
 */
#include "tests/gui/views/fx/FxViewRig.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/PressEvents.h"

#include <gtest/gtest.h>

// Picking "Harmony" in the advanced view and setting its page makes the plug-in sing the
// chosen interval, measured on its output.
namespace
{
constexpr double rate = 48000.0;

// Measures channel 0 between the two times, and gives nothing if fewer than four voiced pitches
// are found. The end is limited to the buffer's length, but the start is not, so it must lie
// inside the buffer.
std::optional<double> medianPitchHz (const juce::AudioBuffer<float>& buffer, double fromSeconds, double toSeconds)
{
    const auto start = (int) (fromSeconds * rate);
    const auto length = juce::jmin (buffer.getNumSamples(), (int) (toSeconds * rate)) - start;
    const auto pitches = PitchTrack::voicedPitches (
        PitchTrack::track (buffer.getReadPointer (0) + start, length, rate, 2048, 512, 80.0, 1000.0));
    if (pitches.size() < 4)
        return std::nullopt;
    return PitchTrack::median (pitches);
}

} // namespace

TEST (FxViewSound, PickingHarmonyAddsTheVoiceAtTheChosenInterval)
{
    FxViewRig<AdvancedTab_5> rig;
    rig.harness.isolateSection (4, false);
    auto& view = rig.build();
    // D4 sung a little sharp: the voice lands on the key's note a fifth up, A4.
    const auto sung = TestSignals::voiceLikeSteady (TestSignals::midiToHz (62.3), rate, (int) (2.5 * rate), 0.5f, 2);
    const auto sungHz = TestSignals::midiToHz (62.3);
    // Shifting 62.3 by seven semitones would give 69.3, which is 30 cents above this target and
    // far outside the 3 cent tolerance, so the test also proves that the voice is tuned to the
    // key.
    const auto fifthHz = TestSignals::midiToHz (69.0);

    rig.harness.settle();
    const auto before = medianPitchHz (rig.harness.process (sung), 0.5, 2.5);
    ASSERT_TRUE (before.has_value());
    EXPECT_NEAR (TestSignals::centsBetween (*before, sungHz), 0.0, 3.0);

    // Four steps lead from the first model to index 4, Harmony.
    for (int step = 0; step < 4; ++step)
    {
        view.carousel.rightArrowButton.triggerClick();
        runMessageLoop (20);
    }
    ASSERT_EQ (rig.modelIndex(), 4);
    ASSERT_TRUE (view.keyBox.isVisible());

    view.keyBox.setSelectedId (3, juce::sendNotificationSync);           // D
    view.scale.setValue (0.0, juce::sendNotificationSync);               // major
    view.voice1Interval.setValue (4.0, juce::sendNotificationSync);      // a fifth up
    view.voice2Switch.setToggleState (true, juce::sendNotificationSync); // voice 2 off
    view.spread.setValue (0.0, juce::sendNotificationSync);
    view.harmonyLevel.setValue (100.0, juce::sendNotificationSync);
    // The shift press on the harmony knob brings up the dry level, which is then set to 0 to keep
    // the sung note out of the measurement.
    view.mouseDown (shiftPressOn (view.harmonyLevel));
    ASSERT_TRUE (view.dryLevel.isVisible());
    view.dryLevel.setValue (0.0, juce::sendNotificationSync);
    rig.harness.settle();

    const auto output = rig.harness.process (sung);
    const auto voiced = medianPitchHz (output, 1.2, 2.5);
    ASSERT_TRUE (voiced.has_value());
    EXPECT_NEAR (TestSignals::centsBetween (*voiced, fifthHz), 0.0, 3.0) << *voiced << " Hz";
    // A correct pitch says nothing about loudness, so the level is checked as well.
    EXPECT_GT (TestSignals::rmsDb (output, 1, (int) (1.2 * rate)), -30.0f);
}
