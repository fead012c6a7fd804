#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

// Holds the keyboard state the framework's keyboard needs, so it exists before the keyboard.
struct NoteSelectorKeyboardState
{
    juce::MidiKeyboardState keyboardState;
};

// Four octaves (MIDI 36 to 83) on which the user switches the tuner's allowed pitch classes:
// a press flips the key's pitch class in every octave, a drag sets the in-range keys it passes
// to the press's state. Keys outside the voice range are veiled and ignore the mouse; the key
// the tuner aims at is lit. Plays no notes. Message thread only; repaints every 33 ms.
class NoteSelectorKeyboard : public juce::Component
{
public:
    class Keys : private NoteSelectorKeyboardState, public juce::MidiKeyboardComponent
    {
    public:
        explicit Keys (ZELBasePluginAudioProcessor& processor);
        ~Keys() override;

        juce::RangedAudioParameter* getNoteParameter (int midiNote) const;
        bool isNoteInVoiceRange (int midiNote) const;
        void toggleNote (int midiNote, bool on);
        bool isNoteOn (int midiNote) const;

        bool mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent&) override;
        bool mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent&) override;
        void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                            juce::Colour lineColour, juce::Colour textColour) override;
        void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                            juce::Colour noteFillColour) override;

    private:
        struct Refresher : private juce::Timer
        {
            explicit Refresher (Keys& owner);
            ~Refresher() override;
            void timerCallback() override;
            Keys* keys;
        };

        void drawBlackKeyShadow (juce::Graphics&, juce::Rectangle<float> area);
        static void drawHatching (juce::Graphics&, const juce::Path&, juce::Colour);
        int currentNote() const;

        ZELBasePluginAudioProcessor& processor;
        juce::AudioProcessorValueTreeState& state;
        juce::Image shadowCache;
        int shadowWidth = 0, shadowHeight = 0;
        bool dragTargetState = true;
        bool dragActive = false;
        Refresher refresher;
    };

    explicit NoteSelectorKeyboard (ZELBasePluginAudioProcessor& processor);
    ~NoteSelectorKeyboard() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    Keys& getKeys() noexcept { return *keys; }
    // How often the overlay was rendered (it is rebuilt only when the size changes).
    int getOverlayRenders() const noexcept { return overlayRenders; }

private:
    void renderOverlay (juce::Graphics&, int width, int height) const;

    std::unique_ptr<Keys> keys;
    juce::Image overlayCache;
    int overlayRenders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteSelectorKeyboard)
};
