/*
 * Places an inner horizontal slider under a painted caption. The inner slider holds the value and
 * the caption as its name; its value changes and presses are routed back to this component, which
 * repaints and picks the text to show.
 */
#include "gui/views/eq/LowCutSlider.h"

#include "gui/kit/CustomTypefaces.h"

namespace
{
constexpr int sliderHeight = 40;
} // namespace

LowCutSlider::LowCutSlider (const juce::String& caption)
    : captionFont (getBaiJamjureeBoldFont().withPointHeight (10.5f).withExtraKerningFactor (0.08f))
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setName (caption);
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The look is declared after the slider and so destroyed before it, which is why the
    // destructor must detach it.
    slider.setLookAndFeel (&look);
    slider.onValueChange = [this] { repaint(); };
    // Brings the inner slider's presses to the handlers below, which also receive presses on the
    // outer frame.
    slider.addMouseListener (this, false);
}

LowCutSlider::~LowCutSlider()
{
    slider.removeMouseListener (this);
    slider.setLookAndFeel (nullptr);
}

void LowCutSlider::resized()
{
    const auto w = getWidth();
    const auto h = juce::jmin (getHeight(), sliderHeight);
    // At 144 by 64 the slider takes x = 5, y = 24, 134 wide and 40 high. A smaller height shrinks
    // the slider rather than pushing it above the top.
    slider.setBounds (5, getHeight() - h, juce::jmax (0, w - 10), h);
}

// Only the inner slider's presses count; the outer frame has no value of its own.
void LowCutSlider::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != &slider)
        return;
    pressed = true;
    repaint();
}

void LowCutSlider::mouseUp (const juce::MouseEvent& event)
{
    if (event.eventComponent != &slider)
        return;
    pressed = false;
    repaint();
}

juce::String LowCutSlider::captionText() const
{
    // The fraction is cut, not rounded: 79.9 shows as 79Hz.
    if (pressed)
        return juce::String ((int) slider.getValue()) + "Hz";
    return slider.getName();
}

void LowCutSlider::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (darkMode ? 0xFF929AA5 : 0xFF555D6A));
    g.setFont (captionFont);
    g.drawText (captionText(), juce::Rectangle<int> (0, 7, getWidth(), 20), juce::Justification::centred, true);
}

// The caller owns the attachment and must destroy it before this control, because it refers to the
// inner slider.
std::unique_ptr<juce::SliderParameterAttachment> LowCutSlider::attach (ViewFrameContext& context, const juce::String& id)
{
    if (auto* parameter = context.parameterState().getParameter (id))
        return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, context.undoManager());
    return {};
}

void LowCutSlider::setDarkMode (bool dark)
{
    darkMode = dark;
    // Setting the look's fields redraws nothing by itself, hence the repaints at the end.
    look.darkMode = dark;
    look.trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBFC8D4);
    look.valueColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF555D6A);
    repaint();
    slider.repaint();
}
