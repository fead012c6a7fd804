/*
 * Checks how the note keyboard turns presses and drags into changes of the twelve note switches,
 * which keys the voice range lets through, what gets painted, and how the tuner display follows a
 * note over time. Most keyboard tests go through KeyboardRig, which opens an editor, switches the
 * tuner on and counts gestures, and hands notes straight to the keys. Painting tests read pixels
 * from a snapshot. The display is fed tick by tick, first with made-up values and then with a
 * synthetic voice run through the processor. The last test sends real mouse positions through a
 * window on the desktop.
 */
#include "core/ids/TunerIds.h"
#include "tests/gui/editor/EditorRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Counts the change gestures that reach the note switches.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // Counts just the start of a gesture, so a begin and end pair adds one.
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    int gestures = 0;
};

struct KeyboardRig
{
    // The keyboard is disabled while the tuner is bypassed, so bypass goes off here. A test that
    // wants the disabled state must turn it on again itself.
    KeyboardRig()
    {
        panel = &rig.open().tuningPanel;
        for (int pc = 0; pc < 12; ++pc)
            noteSwitch (pc)->addListener (&counter);
        rig.harness.setParameter (ParameterIds::tunerBypass, 0.0f);
    }

    // The counter is declared after the rig and so is destroyed before it. Without this the
    // parameters would keep a pointer to a dead listener.
    ~KeyboardRig()
    {
        for (int pc = 0; pc < 12; ++pc)
            noteSwitch (pc)->removeListener (&counter);
    }

    juce::RangedAudioParameter* noteSwitch (int pitchClass)
    {
        return rig.harness.processor.apvts.getParameter (getTunerNoteID (pitchClass));
    }
    // The parameter value is normalised, so 0.5 splits off from on.
    bool isOn (int pitchClass) { return noteSwitch (pitchClass)->getValue() >= 0.5f; }
    void setAll (bool on)
    {
        for (int pc = 0; pc < 12; ++pc)
            noteSwitch (pc)->setValueNotifyingHost (on ? 1.0f : 0.0f);
        // Zeroed last, so that a test counts from a known state whatever the loop above caused.
        counter.gestures = 0;
    }
    void setVoiceRange (float index) { rig.harness.setParameter (ParameterIds::tunerVoiceRange, index); }

    NoteSelectorKeyboard::Keys& keys() { return panel->noteKeyboard.getKeys(); }
    // The position can stay fixed because press() and dragTo() pass the note separately. Hit
    // testing is left to the windowed test at the end.
    juce::MouseEvent event() { return pressOn (keys(), { 1.0f, 1.0f }); }
    void press (int note) { keys().mouseDownOnKey (note, event()); }
    void dragTo (int note) { keys().mouseDraggedToKey (note, event()); }

    EditorRig rig;
    TuningPanel* panel = nullptr;
    GestureCounter counter;
};

juce::Image paintKeyboard (NoteSelectorKeyboard& keyboard)
{
    // A scale of 1 makes one image pixel equal one component unit, so key positions can be used as
    // pixel positions.
    return keyboard.createComponentSnapshot (keyboard.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST (NoteSelectorKeyboard, PressFlipsAPitchClassAndADragSetsThePassedKeysToItsState)
{
    KeyboardRig k;
    k.setAll (true);

    // The pitch class is the note modulo 12: 48 gives 0, which is also the class of 36, 60 and 72.
    k.press (48); // C3
    EXPECT_FALSE (k.isOn (0)) << "every C changes with C3";
    EXPECT_EQ (k.counter.gestures, 1);
    for (const auto note : { 36, 48, 60, 72 })
        EXPECT_FALSE (k.keys().isNoteOn (note)) << note;

    // The press turned C off, so this drag turns keys off. 50 is pitch class 2 and 49 is 1, which
    // adds two gestures to the one from the press. 62 and 60 fall on classes 2 and 0 again and add
    // none, hence 3.
    k.dragTo (50);
    k.dragTo (49);
    k.dragTo (62); // D again: already off
    k.dragTo (60); // C: already off
    EXPECT_FALSE (k.isOn (2));
    EXPECT_FALSE (k.isOn (1));
    EXPECT_TRUE (k.isOn (4)) << "keys not passed keep their state";
    EXPECT_EQ (k.counter.gestures, 3) << "keys already in the drag's state send no gesture";

    // 61 is pitch class 1, switched off by the drag above. C was not passed this time and stays
    // off.
    k.press (61); // C# is off: the press turns it on and the drag follows
    k.dragTo (50);
    EXPECT_TRUE (k.isOn (1));
    EXPECT_TRUE (k.isOn (2));
    EXPECT_FALSE (k.isOn (0));
}

TEST (NoteSelectorKeyboard, KeysOutsideTheVoiceRangeAndADisabledKeyboardChangeNothing)
{
    // In the first three rows the press lies outside the range but the drag ends inside it, so
    // they also show that a refused press starts no drag. In the last row both notes are in range,
    // and only the bypass can stop them.
    struct Case
    {
        const char* name;
        float voiceRange;
        bool disabled;
        int press, dragTo;
    };
    const Case cases[] = {
        { "bass: a press above 69 and the drag after it", 6.0f, false, 70, 60 },
        { "bass: the top key", 6.0f, false, 83, 50 },
        { "soprano: below 57", 1.0f, false, 56, 60 },
        { "tuner bypassed: an in-range key", 0.0f, true, 60, 62 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each row, so a switch changed by one row cannot hide in the next.
        KeyboardRig k;
        k.setAll (true);
        k.setVoiceRange (c.voiceRange);
        if (c.disabled)
            k.rig.harness.setParameter (ParameterIds::tunerBypass, 1.0f);
        ASSERT_EQ (k.keys().isEnabled(), ! c.disabled);

        k.press (c.press);
        k.dragTo (c.dragTo);
        for (int pc = 0; pc < 12; ++pc)
            EXPECT_TRUE (k.isOn (pc)) << pc;
        EXPECT_EQ (k.counter.gestures, 0);
    }
}

TEST (NoteSelectorKeyboard, VoiceRangeRowsAndOutOfTableValues)
{
    // Both limits are inclusive. For index 1, 57 and 89 must be in range while 56 and 90 must be
    // out.
    struct Case
    {
        float rawIndex;
        int lowestIn, highestIn;
    };
    // 7 and above use the Bass row; the parameter clamps what it is given below 0.
    const Case cases[] = { { 0.0f, 36, 84 }, { 1.0f, 57, 89 }, { 2.0f, 53, 84 }, { 3.0f, 50, 81 },
                           { 4.0f, 45, 79 }, { 5.0f, 41, 74 }, { 6.0f, 36, 69 } };
    KeyboardRig k;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rawIndex);
        k.setVoiceRange (c.rawIndex);
        EXPECT_FALSE (k.keys().isNoteInVoiceRange (c.lowestIn - 1));
        EXPECT_TRUE (k.keys().isNoteInVoiceRange (c.lowestIn));
        EXPECT_TRUE (k.keys().isNoteInVoiceRange (c.highestIn));
        EXPECT_FALSE (k.keys().isNoteInVoiceRange (c.highestIn + 1));
    }
}

TEST (NoteSelectorKeyboard, LightsTheAimedKeyAndVeilsKeysOutOfRange)
{
    KeyboardRig k;
    k.setAll (true);
    k.setVoiceRange (6.0f); // Bass, 36 to 69
    auto& keyboard = k.panel->noteKeyboard;
    auto& keys = k.keys();
    // The test writes the tuner's published note directly, so no audio is needed. -1 stands for no
    // note.
    auto& published = k.rig.harness.processor.tuner.publishedNote;

    // Lower part of a white key, clear of labels and black keys, in the keyboard's pixels.
    const auto whiteKeyPoint = [&keys] (int note)
    {
        // The middle of the key at 80 % of the height. Positions come in the coordinates of the
        // keys, and the 6 added on both axes moves them into the snapshot of the whole keyboard.
        // The point suits white keys only, so the notes used below are C, D, F, G and E.
        const auto x = keys.getKeyStartPosition (note) + keys.getKeyWidth() / 2.0f;
        return juce::Point<int> (juce::roundToInt (x) + 6, juce::roundToInt (keys.getHeight() * 0.8f) + 6);
    };
    // An unlit white key is also high in blue, so the limit on red is what tells a lit key from
    // it.
    const auto isBlue = [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 130; };
    const auto isDark = [] (juce::Colour c) { return c.getBrightness() < 0.5f; };

    published = -1;
    auto image = paintKeyboard (keyboard);
    EXPECT_FALSE (isBlue (image.getPixelAt (whiteKeyPoint (60).x, whiteKeyPoint (60).y)));
    EXPECT_FALSE (isDark (image.getPixelAt (whiteKeyPoint (67).x, whiteKeyPoint (67).y))) << "G4 is in range";
    EXPECT_TRUE (isDark (image.getPixelAt (whiteKeyPoint (76).x, whiteKeyPoint (76).y))) << "E5 lies above the bass";

    published = 60;
    image = paintKeyboard (keyboard);
    EXPECT_TRUE (isBlue (image.getPixelAt (whiteKeyPoint (60).x, whiteKeyPoint (60).y))) << "C4 is aimed at";
    EXPECT_FALSE (isBlue (image.getPixelAt (whiteKeyPoint (62).x, whiteKeyPoint (62).y)));

    // 77 lies above the bass limit of 69, like the dark key 76 before, so a blue pixel here shows
    // that lighting wins over the veil.
    published = 77; // out of range: lit all the same, without the veil
    image = paintKeyboard (keyboard);
    EXPECT_TRUE (isBlue (image.getPixelAt (whiteKeyPoint (77).x, whiteKeyPoint (77).y)));
    published = -1;
}

TEST (NoteSelectorKeyboard, OverlayIsRenderedOncePerSize)
{
    KeyboardRig k;
    auto& keyboard = k.panel->noteKeyboard;
    // The counter is compared with its value at the start, so the test does not depend on it
    // beginning at zero.
    const auto before = keyboard.getOverlayRenders();
    paintKeyboard (keyboard);
    paintKeyboard (keyboard);
    EXPECT_EQ (keyboard.getOverlayRenders(), before + 1);
    // A size unlike the one the panel gave it must cause exactly one more render, however often it
    // is painted afterwards.
    keyboard.setSize (600, 80);
    paintKeyboard (keyboard);
    paintKeyboard (keyboard);
    EXPECT_EQ (keyboard.getOverlayRenders(), before + 2);
}

TEST (TunerDisplay, StateMachineOverTicks)
{
    // NaN marks a tick without a usable pitch.
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    struct Tick
    {
        int note;
        float pitch;
    };
    struct Case
    {
        const char* name;
        std::vector<Tick> ticks;
        int lastNote;
        bool active;
        float deviationMin, deviationMax;
    };
    // Tick sequences are put together from n equal ticks and joined end to end.
    const auto repeat = [] (Tick t, int n) { return std::vector<Tick> (static_cast<size_t> (n), t); };
    const auto join = [] (std::vector<Tick> a, const std::vector<Tick>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };
    // Each tick moves the shown deviation an eighth of the way to its target: a first tick of 60.4
    // on note 60 gives 0.4 / 8 = 0.05. After 60 ticks less than a thousandth of the distance is
    // left, so 57.3 on 57 reads just under 0.3. A pitch of 56.2 on 57 is -0.8 off and is held at
    // -0.5. A note of -1 is a miss, and the sixteenth in a row ends the active state without
    // clearing the last note.
    const Case cases[] = {
        { "no voice: inactive from the first tick", { { -1, none } }, -1, false, 0.0f, 0.0f },
        { "a note sharp by 30 cents", repeat ({ 57, 57.3f }, 60), 57, true, 0.29f, 0.3f },
        { "flat beyond half a semitone pins at -0.5", repeat ({ 57, 56.2f }, 80), 57, true, -0.5f, -0.49f },
        { "one tick eases an eighth of the way", { { 60, 60.4f } }, 60, true, 0.049f, 0.051f },
        { "a NaN pitch eases back while active", join (repeat ({ 57, 57.4f }, 60), repeat ({ 57, none }, 60)), 57, true,
          0.0f, 0.001f },
        { "15 misses: still active", join ({ { 64, 64.0f } }, repeat ({ -1, none }, 15)), 64, true, -0.01f, 0.01f },
        { "16 misses: inactive, the last note kept", join ({ { 64, 64.0f } }, repeat ({ -1, none }, 16)), 64, false,
          -0.01f, 0.01f },
        { "one note makes it active again",
          join (join ({ { 64, 64.0f } }, repeat ({ -1, none }, 30)), { { 65, 65.0f } }), 65, true, -0.01f, 0.01f },
    };

    EditorRig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh display per row, because the smoothed value, the miss count and the last note
        // carry over from tick to tick.
        TunerDisplay display (rig.harness.processor);
        for (const auto& t : c.ticks)
            display.advance (t.note, t.pitch);
        EXPECT_EQ (display.getLastNote(), c.lastNote);
        EXPECT_EQ (display.isActive(), c.active);
        EXPECT_GE (display.getSmoothedDeviation(), c.deviationMin);
        EXPECT_LE (display.getSmoothedDeviation(), c.deviationMax);
    }
}

// End to end: a voice through the processor lights its key and shows its note and deviation.
TEST (TunerDisplay, AVoiceThroughTheProcessorLightsItsKeyAndShowsItsNote)
{
    constexpr double rate = 48000.0;
    EditorRig rig (false);
    rig.harness.prepare (rate, 512, 1, 1);
    rig.harness.isolateSection (0, false);
    rig.harness.setParameter (ParameterIds::tunerBypass, 0.0f);
    rig.harness.setParameter (ParameterIds::tunerQuality, 0.0f);
    auto& panel = rig.open().tuningPanel;

    struct Case
    {
        double midi;
        int note;
        bool sharp;
    };
    // 57.3 lies 0.3 above 57 and must read sharp. 64.75 is nearest to 65, lies 0.25 below it and
    // must read flat.
    for (const auto& c : { Case { 57.3, 57, true }, Case { 64.75, 65, false } })
    {
        SCOPED_TRACE (c.midi);
        rig.harness.process (
            TestSignals::voiceLikeSteady (TestSignals::midiToHz (c.midi), rate, static_cast<int> (1.0 * rate)));
        EXPECT_EQ (rig.harness.processor.tuner.publishedNote.load(), c.note);
        // Here tick() takes note and pitch from the processor. At an eighth per tick, 40 ticks
        // cover over 99 % of the way.
        for (int tick = 0; tick < 40; ++tick)
            panel.tunerDisplay.tick();
        EXPECT_EQ (panel.tunerDisplay.getLastNote(), c.note);
        EXPECT_TRUE (panel.tunerDisplay.isActive());
        // The two checks together also reject a deviation near zero: anything from -0.05 to 0.05
        // fails one of them, whichever way the voice is off.
        EXPECT_EQ (panel.tunerDisplay.getSmoothedDeviation() > 0.05f, c.sharp);
        EXPECT_EQ (panel.tunerDisplay.getSmoothedDeviation() < -0.05f, ! c.sharp);

        auto& keys = panel.noteKeyboard.getKeys();
        // The same spot as in the painting test above. Both notes, A and F, are white keys as it
        // requires.
        const auto x = juce::roundToInt (keys.getKeyStartPosition (c.note) + keys.getKeyWidth() / 2.0f) + 6;
        const auto y = juce::roundToInt (keys.getHeight() * 0.8f) + 6;
        const auto pixel = paintKeyboard (panel.noteKeyboard).getPixelAt (x, y);
        EXPECT_TRUE (pixel.getBlue() > 200 && pixel.getRed() < 130) << pixel.toDisplayString (true);
    }
}

// The same through the framework's mouse handling: hit testing finds the keys under a press and
// a drag along the lower edge (white keys only). The framework asks the window whether a key is
// really under the mouse, so this needs a display (run under Xvfb).
TEST (WindowedNoteSelectorKeyboard, MouseDragAcrossWhiteKeysSwitchesThemOff)
{
    KeyboardRig k;
    k.setAll (true);
    k.panel->setVisible (true);
    k.rig.editor->setVisible (true);
    // Puts the editor in a native window of its own, and the pump below gives that window time to
    // appear before the mouse events.
    k.rig.editor->addToDesktop (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    auto& keys = k.keys();
    // At 90 % of the height the point lies below the black keys, so hit testing can find white
    // keys only.
    const auto y = keys.getHeight() * 0.9f;
    const auto at = [&keys, y] (int note)
    { return juce::Point<float> (keys.getKeyStartPosition (note) + keys.getKeyWidth() / 2.0f, y); };

    keys.mouseDown (pressOn (keys, at (48)));
    for (const auto note : { 50, 52 })
        keys.mouseDrag (pressOn (keys, at (note)));
    keys.mouseUp (pressOn (keys, at (52)));

    // 48, 50 and 52 are the pitch classes 0, 2 and 4. The black keys between them, 1 and 3, must
    // not be caught by the drag.
    for (const auto pc : { 0, 2, 4 })
        EXPECT_FALSE (k.isOn (pc)) << pc;
    for (const auto pc : { 1, 3, 5, 7 })
        EXPECT_TRUE (k.isOn (pc)) << pc;
    EXPECT_EQ (k.counter.gestures, 3);
    EXPECT_EQ (k.rig.harness.processor.tuner.publishedNote.load(), -1) << "no note is played";
}
