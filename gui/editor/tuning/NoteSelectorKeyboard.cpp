/*
 * Draws and runs a keyboard of switches for the tuner's note parameters. The on/off state lives in
 * those parameters alone: a press or drag goes through toggleNote into the parameter, and drawing
 * a key reads it back, so a change made by the host shows up without a listener. A timer keeps the
 * keys repainting for that. The outer component fits the keys into a frame, paints the frame
 * beneath them and lays a cached picture of corners and shadows over them.
 */
#include "gui/editor/tuning/NoteSelectorKeyboard.h"

#include "core/ids/TunerIds.h"
#include "pitch/tables/PitchTables.h"

#include <cmath>

namespace
{
// Both limits lie on octave borders: 83 - 36 + 1 = 48 keys, which is four octaves of seven white
// keys. resized divides by those 28 white keys, so a change of range needs a change there too.
constexpr int lowestKey = 36;
constexpr int highestKey = 83;
// Alpha 0xB8 is about 72 per cent, so a veiled key still shows faintly whether it is on.
const juce::Colour veil { 0xB8262B31 };
const juce::Colour frameTop { 0xFFF6F9FC };
const juce::Colour frameBottom { 0xFFBCC6D2 };

// The remainder keeps the sign of the note in C++, so 12 is added before the second one: -1 gives
// -1, then 11. Note 60 gives 0.
int pitchClassOf (int note)
{
    return ((note % 12) + 12) % 12;
}
} // namespace

// ---------------------------------------------------------------------------------------------

NoteSelectorKeyboard::Keys::Refresher::Refresher (Keys& owner)
    : keys (&owner)
{
    // Timer callbacks come from the message loop, so the first tick cannot arrive while Keys is
    // still being constructed on that thread.
    startTimer (33);
}

// Refresher is the last member of Keys and so is destroyed first: the timer has stopped before the
// other members go.
NoteSelectorKeyboard::Keys::Refresher::~Refresher()
{
    stopTimer();
}

void NoteSelectorKeyboard::Keys::Refresher::timerCallback()
{
    keys->repaint();
}

// The base that holds keyboardState is listed ahead of MidiKeyboardComponent in the class.
// Swapping the two would hand the keyboard a reference to a state not yet constructed.
NoteSelectorKeyboard::Keys::Keys (ZELBasePluginAudioProcessor& owner)
    : MidiKeyboardComponent (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard),
      processor (owner),
      state (owner.apvts),
      refresher (*this)
{
    setAvailableRange (lowestKey, highestKey);
    setScrollButtonsVisible (false);
    setOctaveForMiddleC (4);
    setBlackNoteWidthProportion (0.6f);
    setBlackNoteLengthProportion (0.62f);
}

NoteSelectorKeyboard::Keys::~Keys() = default;

// Keys an octave apart share one parameter: 36, 48 and 60 are all pitch class 0. The result is
// null when the state has no such parameter, so callers must check it.
juce::RangedAudioParameter* NoteSelectorKeyboard::Keys::getNoteParameter (int midiNote) const
{
    return state.getParameter (getTunerNoteID (pitchClassOf (midiNote)));
}

// getValue is normalised, so on means the upper half of 0 to 1. A note without a parameter counts
// as off.
bool NoteSelectorKeyboard::Keys::isNoteOn (int midiNote) const
{
    const auto* parameter = getNoteParameter (midiNote);
    return parameter != nullptr && parameter->getValue() >= 0.5f;
}

// Turns the voice range parameter into an index into the table of ranges and tests the note
// against that entry, both ends included. Without the parameter the first entry applies.
bool NoteSelectorKeyboard::Keys::isNoteInVoiceRange (int midiNote) const
{
    auto index = 0;
    if (const auto* parameter = state.getParameter (ParameterIds::tunerVoiceRange))
        index = static_cast<int> (parameter->convertFrom0to1 (parameter->getValue()));
    // The clamp keeps an index beyond the table from reading outside it; the table must have at
    // least one entry. Its order has to match the order of the parameter's values.
    const auto& range = ZELaudio::voiceRanges[static_cast<size_t> (
        juce::jlimit (0, static_cast<int> (ZELaudio::voiceRanges.size()) - 1, index))];
    return range.lowestNote <= midiNote && midiNote <= range.highestNote;
}

// Sets a state rather than flipping it, and does nothing if the note already has it. A drag that
// stays on a key or crosses the same pitch class in another octave therefore sends the host no
// repeated edits.
void NoteSelectorKeyboard::Keys::toggleNote (int midiNote, bool on)
{
    auto* parameter = getNoteParameter (midiNote);
    if (parameter == nullptr || isNoteOn (midiNote) == on)
        return;
    // The gesture calls tell the host where one user edit starts and ends. Each key changed during
    // a drag is an edit of its own.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

// Starts a drag and fixes what it will do. Returning false on each path tells the base class not
// to play the key.
bool NoteSelectorKeyboard::Keys::mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent&)
{
    if (! isEnabled())
    {
        // Forgetting the drag here keeps later movement of the same press from changing notes,
        // even if the keyboard is enabled again meanwhile.
        dragActive = false;
        return false;
    }
    // A press outside the voice range disarms the whole drag, so in-range keys reached afterwards
    // stay as they are.
    dragActive = isNoteInVoiceRange (midiNoteNumber);
    if (! dragActive)
        return false;
    // The target is the opposite of the pressed key's state and holds for the whole drag. If the
    // key has no parameter the target is on: toggleNote skips this key, but the drag can still
    // switch others on.
    dragTargetState = getNoteParameter (midiNoteNumber) == nullptr || ! isNoteOn (midiNoteNumber);
    toggleNote (midiNoteNumber, dragTargetState);
    // Shows the change at once instead of at the next timer tick.
    repaint();
    return false;
}

// Uses the target chosen by the press. Pressing C while it is on makes the target off; moving to D
// and back to C leaves both off, where flipping would have turned C on again.
bool NoteSelectorKeyboard::Keys::mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent&)
{
    if (! isEnabled() || ! dragActive || ! isNoteInVoiceRange (midiNoteNumber))
        return false;
    toggleNote (midiNoteNumber, dragTargetState);
    repaint();
    return false;
}

// Each key drawn loads the note afresh, so it may change between two keys of one repaint; the next
// tick puts that right. The comparison is with the exact note, so the same pitch class in other
// octaves stays unlit.
int NoteSelectorKeyboard::Keys::currentNote() const
{
    return processor.tuner.publishedNote.load();
}

void NoteSelectorKeyboard::Keys::drawHatching (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (path);
    g.setColour (colour);
    const auto bounds = path.getBounds();
    const auto height = bounds.getHeight();
    for (auto x0 = bounds.getX() - height; x0 < bounds.getRight(); x0 += 5.0f)
        g.drawLine (x0, bounds.getBottom(), x0 + height, bounds.getY(), 1.0f);
}

// Paints in layers: body, hover tint, edges, label, then the veil over them. The current note
// takes precedence over on and off, and is neither tinted nor veiled. The base class's pressed
// flag and colours are ignored.
void NoteSelectorKeyboard::Keys::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool,
                                                bool isOver, juce::Colour, juce::Colour)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto current = note == currentNote();
    const auto on = isNoteOn (note);
    const auto inRange = isNoteInVoiceRange (note);
    const auto hover = isOver && inRange;
    const juce::Rectangle<float> body (x + 0.5f, y, juce::jmax (0.0f, w - 1.0f), h);

    if (current)
    {
        // A linear gradient runs one way only, so the glow from the centre takes two fills. The
        // first fades towards the left edge and leaves the right half flat; the second is clipped
        // to the right half and fades the other way.
        const auto centre = body.getCentreX();
        g.setGradientFill ({ juce::Colour (0xFF67B8FF), centre, y, juce::Colour (0xFF3AA3FF), body.getX(), y, false });
        g.fillRect (body);
        // Ends with this branch, so the edges and label drawn later are not confined to the right
        // half.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (
            juce::Rectangle<float> (centre, y, body.getRight() - centre, h).getSmallestIntegerContainer());
        g.setGradientFill (
            { juce::Colour (0xFF67B8FF), centre, y, juce::Colour (0xFF3AA3FF), body.getRight(), y, false });
        g.fillRect (body);
    }
    else if (on)
    {
        g.setGradientFill ({ juce::Colour (0xFFFDFDFE), x, y, juce::Colour (0xFFE6EAF0), x, y + h, false });
        g.fillRect (body);
    }
    else
    {
        g.setGradientFill ({ juce::Colour (0xFFBEC5CD), x, y, juce::Colour (0xFF9DA5AF), x, y + h, false });
        g.fillRect (body);
        juce::Path bodyPath;
        bodyPath.addRectangle (body);
        drawHatching (g, bodyPath, juce::Colour (0x24000000));
    }

    if (hover && ! current)
    {
        g.setColour (juce::Colour (on ? 0x14000000 : 0x18FFFFFF));
        g.fillRect (body);
    }

    g.setColour (juce::Colour (0x30303C4C));
    g.fillRect (x + w - 1.0f, y, 1.0f, h);
    g.setColour (juce::Colour (0x66FFFFFF));
    g.fillRect (x + 0.5f, y, 1.0f, h);

    // Labels the Cs only: 36, 48, 60 and 72 read C2, C3, C4 and C5, because the last argument puts
    // middle C in octave 4.
    if (pitchClassOf (note) == 0)
    {
        g.setColour (juce::Colour (current ? 0xFF0A477A : (on ? 0xFF6F7A88 : 0xFF59626E)));
        // Follows the key width up to a cap: a 10 px key gets a 9 px font, and from about 13.3 px
        // upwards it stays at 12.
        g.setFont (juce::Font (juce::jmin (0.9f * getKeyWidth(), 12.0f)));
        g.drawText (juce::MidiMessage::getMidiNoteName (note, true, true, 4),
                    juce::Rectangle<float> (x + 4.0f, y, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 5.0f)),
                    juce::Justification::bottomLeft, false);
    }

    if (! inRange && ! current)
    {
        g.setColour (veil);
        g.fillRect (area);
    }
}

// Blurring is costly and the keys repaint constantly, so the shadow is rendered once and reused
// while the key's rounded size stays the same. Zoom or a new layout that alters that size renders
// it again.
void NoteSelectorKeyboard::Keys::drawBlackKeyShadow (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto kw = juce::roundToInt (area.getWidth());
    const auto kh = juce::roundToInt (area.getHeight());
    if (! shadowCache.isValid() || kw != shadowWidth || kh != shadowHeight)
    {
        shadowWidth = kw;
        shadowHeight = kh;
        // The 24 extra pixels leave a margin of 12 on each side. A kernel of 13 reaches 6 px from
        // its centre, so the blur fades out inside the image.
        juce::Image shape (juce::Image::ARGB, kw + 24, kh + 24, true);
        {
            juce::Graphics sg (shape);
            juce::Path path;
            const auto fw = static_cast<float> (kw);
            const auto fh = static_cast<float> (kh);
            path.addRoundedRectangle (12.0f, 12.0f, fw, fh, juce::jmin (fw / 2.0f, 3.0f), juce::jmin (fh / 2.0f, 3.0f),
                                      false, false, true, true);
            sg.setColour (juce::Colours::black);
            sg.fillPath (path);
        }
        // The kernel reads neighbouring source pixels while it writes, so the result needs an
        // image of its own.
        juce::Image blurred (juce::Image::ARGB, kw + 24, kh + 24, true);
        juce::ImageConvolutionKernel kernel (13);
        kernel.createGaussianBlur (6.0f);
        kernel.applyToImage (blurred, shape, shape.getBounds());
        shadowCache = blurred;
    }
    g.setOpacity (0.55f);
    // The margin is 12 px but the image moves back by just 10 and 9, which drops the shadow 2 px
    // right of the key and 3 px below it.
    g.drawImageAt (shadowCache, juce::roundToInt (area.getX()) - 10, juce::roundToInt (area.getY()) - 9);
    g.setOpacity (1.0f);
}

// Builds the key from a shadow, a dark body and a smaller face on top, whose fill shows the state;
// the current note recolours the body as well. Rounded corners are at the bottom only.
void NoteSelectorKeyboard::Keys::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool,
                                                bool isOver, juce::Colour)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto current = note == currentNote();
    const auto on = isNoteOn (note);
    const auto inRange = isNoteInVoiceRange (note);
    const auto hover = isOver && inRange;

    juce::Path outline;
    outline.addRoundedRectangle (x, y, w, h, juce::jmin (w / 2.0f, 3.0f), juce::jmin (h / 2.0f, 3.0f), false, false,
                                 true, true);
    // The face is inset by 12 per cent at each side and ends at nine tenths of the height, leaving
    // the body visible as a front edge. A key 20 by 50 gets a face 15.2 wide, from 1 to 45 px
    // down.
    const juce::Rectangle<float> face (x + 0.12f * w, y + 1.0f, 0.76f * w, juce::jmax (0.0f, 0.9f * h - 1.0f));
    juce::Path facePath;
    facePath.addRoundedRectangle (face.getX(), face.getY(), face.getWidth(), face.getHeight(),
                                  juce::jmin (face.getWidth() / 2.0f, 2.0f), juce::jmin (face.getHeight() / 2.0f, 2.0f),
                                  false, false, true, true);

    drawBlackKeyShadow (g, area);

    g.setGradientFill ({ juce::Colour (0xFF2C2C30), x, y, juce::Colour (0xFF050506), x, y + h, false });
    g.fillPath (outline);

    if (current)
    {
        g.setGradientFill ({ juce::Colour (0xFF3AA3FF), x, y, juce::Colour (0xFF0F64AB), x, y + h, false });
        g.fillPath (outline);
        g.setGradientFill (
            { juce::Colour (0xE667B8FF), x, face.getY(), juce::Colour (0xFF3AA3FF), x, face.getBottom(), false });
        g.fillPath (facePath);
    }
    else if (on)
    {
        g.setGradientFill (
            { juce::Colour (0xFF4A4A50), x, face.getY(), juce::Colour (0xFF1A1A1D), x, face.getBottom(), false });
        g.fillPath (facePath);
        // A sheen that fades out 45 per cent of the way across. It stops 4 px above the face's
        // bottom, clear of corners rounded by at most 2 px.
        g.setGradientFill ({ juce::Colour (0x33FFFFFF), face.getX(), y, juce::Colour (0x00FFFFFF),
                             face.getX() + 0.45f * face.getWidth(), y, false });
        g.fillRect (face.getX(), face.getY(), face.getWidth(), juce::jmax (0.0f, face.getHeight() - 4.0f));
    }
    else
    {
        g.setGradientFill (
            { juce::Colour (0xFF6A7078), x, face.getY(), juce::Colour (0xFF4B5058), x, face.getBottom(), false });
        g.fillPath (facePath);
        drawHatching (g, facePath, juce::Colour (0x30FFFFFF));
    }

    g.setColour (juce::Colour (current ? 0x99FFFFFF : 0x26FFFFFF));
    g.fillRect (x + 2.0f, y + h - 1.5f, w - 4.0f, 1.0f);

    const auto top = juce::Colour (current ? 0xAAFFFFFF : (on ? 0x55FFFFFF : 0x40FFFFFF));
    g.setGradientFill ({ top, x, y, juce::Colour (0x4CFFFFFF), x, y + h, false });
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    if (hover && ! current)
    {
        g.setColour (juce::Colour (0x22FFFFFF));
        g.fillPath (outline);
    }
    // The veil fills the outline, not the rectangle, so it does not darken the white keys at the
    // rounded corners.
    if (! inRange && ! current)
    {
        g.setColour (veil);
        g.fillPath (outline);
    }
}

// ---------------------------------------------------------------------------------------------

NoteSelectorKeyboard::NoteSelectorKeyboard (ZELBasePluginAudioProcessor& processor)
    : keys (std::make_unique<Keys> (processor))
{
    addAndMakeVisible (*keys);
}

NoteSelectorKeyboard::~NoteSelectorKeyboard() = default;

// Leaves 6 px around the keys, the same inset renderOverlay draws to, and sizes the white keys so
// that 28 fill the width. A width of 890 gives 878 for the keys and about 31.4 px each.
void NoteSelectorKeyboard::resized()
{
    const auto keysWidth = juce::jmax (0, getWidth() - 12);
    keys->setBounds (6, 6, keysWidth, juce::jmax (0, getHeight() - 12));
    keys->setKeyWidth (static_cast<float> (keysWidth) / 28.0f);
    overlayCache = {};
}

void NoteSelectorKeyboard::paint (juce::Graphics& g)
{
    const auto w2 = static_cast<float> (juce::jmax (0, getWidth() - 2));
    const auto h2 = static_cast<float> (juce::jmax (0, getHeight() - 2));
    g.setGradientFill ({ frameTop, 0.0f, 1.0f, frameBottom, 0.0f, h2 + 1.0f, false });
    g.fillRoundedRectangle (1.0f, 1.0f, w2, h2, 12.0f);
    g.setColour (juce::Colour (0x66000000));
    g.drawRoundedRectangle (1.0f, 1.0f, w2, h2, 12.0f, 1.0f);
    g.setColour (juce::Colour (0xAAFFFFFF));
    // One pixel further in than the dark outline, so its radius is one smaller, which keeps the
    // two curves parallel.
    g.drawRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, w2 - 2.0f), juce::jmax (0.0f, h2 - 2.0f), 11.0f, 1.0f);
}

// Runs after the keys have painted, since it has to cover their square corners. Each repaint of
// the keys passes through here as well, so the costly per-pixel work is kept in an image.
void NoteSelectorKeyboard::paintOverChildren (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // An image needs a width and height above zero.
    if (w <= 0 || h <= 0)
        return;
    if (! overlayCache.isValid() || overlayCache.getWidth() != w || overlayCache.getHeight() != h)
    {
        overlayCache = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics og (overlayCache);
        renderOverlay (og, w, h);
        ++overlayRenders;
    }
    g.drawImageAt (overlayCache, 0, 0);
}

void NoteSelectorKeyboard::renderOverlay (juce::Graphics& g, int width, int height) const
{
    const auto kw = static_cast<float> (juce::jmax (0, width - 12));
    const auto kh = static_cast<float> (juce::jmax (0, height - 12));

    // Corner mask: the band between the keys' square and their rounded outline.
    juce::Path mask;
    mask.addRectangle (5.5f, 5.5f, kw + 1.0f, kh + 1.0f);
    mask.addRoundedRectangle (6.0f, 6.0f, kw, kh, 9.5f);
    // With the even-odd rule the overlap of the two shapes cancels out, leaving the corners and a
    // half-pixel rim. The gradient matches the one in paint, so the corners blend into the frame.
    mask.setUsingNonZeroWinding (false);
    g.setGradientFill (
        { frameTop, 0.0f, 1.0f, frameBottom, 0.0f, static_cast<float> (juce::jmax (0, height - 2)) + 1.0f, false });
    g.fillPath (mask);

    // Inner shadow along the top, left and right edges of the keys.
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (6.0f, 6.0f, kw, kh, 9.5f);
        g.reduceClipRegion (clip);
        const auto iw = juce::jmax (1, juce::roundToInt (kw));
        const auto ih = juce::jmax (1, juce::roundToInt (kh));
        juce::Image shadow (juce::Image::ARGB, iw, ih, true);
        const auto halfW = static_cast<float> (iw) / 2.0f;
        // The box used for the distance is 200 px taller than the keys, so its bottom edge lies
        // far below them and casts no shadow.
        const auto cy = static_cast<float> (ih + 200) / 2.0f;
        for (int py = 0; py < ih; ++py)
        {
            // Weakens the shadow downwards: full strength at the top, about 0.35 halfway, near
            // zero at the bottom.
            const auto fall = std::pow (1.0f - static_cast<float> (py) / static_cast<float> (ih), 1.5f);
            for (int px = 0; px < iw; ++px)
            {
                // These lines give the signed distance to a rounded box, negative inside. With a
                // width of 100 and a height of 80, pixel (0, 40) has qx = 9 and qy = -31, so d = 9
                // - 9.5 = -0.5.
                const auto qx = std::abs (static_cast<float> (px) + 0.5f - halfW) - (halfW - 9.5f);
                const auto qy = std::abs (static_cast<float> (py) + 0.5f - cy) - (cy - 9.5f);
                const auto outside = std::hypot (juce::jmax (qx, 0.0f), juce::jmax (qy, 0.0f));
                const auto d = outside + juce::jmin (juce::jmax (qx, qy), 0.0f) - 9.5f;
                // The shadow runs from the edge to 20 px inside. For d = -0.5, t is 0.025 and a is
                // 0.927 * 0.6 * 0.354, about 0.197, which gives alpha 50.
                const auto t = juce::jlimit (0.0f, 1.0f, -d / 20.0f);
                const auto a = std::pow (1.0f - t, 3.0f) * 0.6f * fall;
                const auto alpha = a <= 0.0f ? 0 : (a >= 1.0f ? 255 : juce::roundToInt (255.0f * a));
                shadow.setPixelAt (px, py,
                                   juce::Colour (static_cast<juce::uint8> (0), 0, 0, static_cast<juce::uint8> (alpha)));
            }
        }
        g.drawImageAt (shadow, 6, 6);
    }

    // A soft dark band just below the keys.
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (1.0f, 1.0f, static_cast<float> (juce::jmax (0, width - 2)),
                                  static_cast<float> (juce::jmax (0, height - 2)), 12.0f);
        g.reduceClipRegion (clip);
        const auto iw = juce::jmax (1, juce::roundToInt (kw));
        juce::Image band (juce::Image::ARGB, iw, 5, true);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < iw; ++c)
            {
                // Counts pixels from the nearer end, so the band fades in over 19 px on both
                // sides; the cubic below smooths that ramp.
                const auto u = juce::jlimit (0.0f, 1.0f, static_cast<float> (juce::jmin (c, iw - 1 - c)) / 19.0f);
                // Away from the ends the five rows get alpha 102, 82, 61, 41 and 20.
                const auto alpha =
                    juce::jmin (255, juce::roundToInt ((3.0f - 2.0f * u) * u * u
                                                       * (1.0f - static_cast<float> (r) / 5.0f) * 102.0f));
                band.setPixelAt (
                    c, r, juce::Colour (static_cast<juce::uint8> (0x10), 0x1A, 0x2A, static_cast<juce::uint8> (alpha)));
            }
        g.drawImageAt (band, 6, juce::roundToInt (kh + 6.0f));
    }

    // Drawn last so that the line covers the seam between corner mask and keys.
    g.setColour (juce::Colour (0x88000000));
    g.drawRoundedRectangle (6.0f, 6.0f, kw, kh, 9.5f, 1.0f);
}
