/*
 * Shows the picture, the name and a row of dots for the selected choice of a parameter, and steps
 * through the choices with two arrows. bindChoiceParameter comes first: it loads the names and
 * registers the panel as listener. An arrow click stores the new index and sends it to the host,
 * while a change from elsewhere arrives in parameterChanged. Both meet in currentIndex, which
 * paint reads. A change on another thread only sets repaintPending, and the timer turns that into
 * a repaint.
 */
#include "gui/kit/carousel/SlidingImagePanel.h"

#include "gui/kit/CustomTypefaces.h"

namespace
{
const juce::Colour otherDotColour { 0xFF4C596A };
const juce::Colour veilColour { 0xFF1F2229 };
} // namespace

SlidingImagePanel::SlidingImagePanel (std::vector<juce::Image> images, juce::AudioProcessorValueTreeState& state)
    : SlidingImagePanel (std::move (images), state, {})
{
}

SlidingImagePanel::SlidingImagePanel (std::vector<juce::Image> images, juce::AudioProcessorValueTreeState& state,
                                      juce::Image kept)
    : pictures (std::move (images)), keptPicture (std::move (kept)), valueTreeState (state)
{
    addAndMakeVisible (leftArrowButton);
    addAndMakeVisible (rightArrowButton);
    for (auto* arrow : { &leftArrowButton, &rightArrowButton })
    {
        arrow->addListener (this);
        // Holding an arrow down steps again after 300 ms, then about every 100 ms.
        arrow->setRepeatSpeed (300, 100);
        arrow->setToggleable (false);
    }
    leftArrowLAF.pointsLeft = true;
    leftArrowButton.setLookAndFeel (&leftArrowLAF);
    rightArrowButton.setLookAndFeel (&rightArrowLAF);

    nameFont = getBaiJamjureeBoldFont().withPointHeight (11.0f);
    nameFont.setExtraKerningFactor (0.07f);
    startTimer (30);
}

SlidingImagePanel::~SlidingImagePanel()
{
    // Unregistering comes first, so parameter changes stop reaching the panel before the rest is
    // taken down.
    if (parameterID.isNotEmpty())
        valueTreeState.removeParameterListener (parameterID, this);
    stopTimer();
    leftArrowButton.removeListener (this);
    rightArrowButton.removeListener (this);
    // JUCE requires that no component still points to a look-and-feel when that is destroyed, so
    // both arrows let go here.
    leftArrowButton.setLookAndFeel (nullptr);
    rightArrowButton.setLookAndFeel (nullptr);
}

void SlidingImagePanel::bindChoiceParameter (juce::AudioParameterChoice& parameter)
{
    // Binding again drops the old parameter first; otherwise the panel would stay registered with
    // both.
    if (parameterID.isNotEmpty())
        valueTreeState.removeParameterListener (parameterID, this);
    parameterID = parameter.getParameterID();
    valueTreeState.addParameterListener (parameterID, this);
    currentIndex = parameter.getIndex();
    const auto names = parameter.getAllValueStrings();
    choiceCount = names.size();
    choiceNames.assign (names.begin(), names.end());
    repaint();
}

// Pushes the panel's index into the given parameter, converted to the 0 to 1 range that
// setValueNotifyingHost expects.
void SlidingImagePanel::applyIndexToParameter (juce::RangedAudioParameter& parameter)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (static_cast<float> (currentIndex.load())));
}

void SlidingImagePanel::setDarkMode (bool dark)
{
    darkMode = dark;
    nameTextColour = juce::Colour (dark ? 0xFFC0CBDA : 0xFFE5EBF4);
    backgroundTopColour = juce::Colour (dark ? 0xFF2E343E : 0xFFC1CBD8);
    backgroundBottomColour = juce::Colour (dark ? 0x26FFFFFF : 0xFFFFFFFF);
}

void SlidingImagePanel::buttonClicked (juce::Button* button)
{
    const auto index = currentIndex.load();
    // Both ends wrap: with 4 choices, left from 0 gives 3 and right from 3 gives 0.
    if (button == &leftArrowButton)
        currentIndex = (index > 0 ? index : choiceCount) - 1;
    else if (button == &rightArrowButton)
        currentIndex = index < choiceCount - 1 ? index + 1 : 0;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (valueTreeState.getParameter (parameterID)))
        choice->setValueNotifyingHost (choice->convertTo0to1 (static_cast<float> (currentIndex.load())));
    repaint();
}

void SlidingImagePanel::parameterChanged (const juce::String& changedID, float)
{
    if (changedID != parameterID)
        return;
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (valueTreeState.getParameter (parameterID));
    if (choice == nullptr)
        return;
    currentIndex = choice->getIndex();
    // The callback can run on a thread other than the message thread, where repaint must not be
    // called, so the flag defers it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
    else
        repaintPending = true;
}

void SlidingImagePanel::timerCallback()
{
    // exchange reads and clears the flag in one step, so a change arriving just after it is kept
    // for the next tick.
    if (repaintPending.exchange (false))
        repaint();
}

void SlidingImagePanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The left arrow takes its width first: a 50 px panel gives left 30 and right 20, so the two
    // never overlap.
    const auto left = juce::jmin (w, 30);
    leftArrowButton.setBounds (0, 0, left, h);
    const auto right = juce::jmin (w - left, 30);
    rightArrowButton.setBounds (w - right, 0, right, h);
}

void SlidingImagePanel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto wf = static_cast<float> (w), hf = static_cast<float> (h);

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, wf, hf, 15.0f);
    g.reduceClipRegion (outline);
    g.setGradientFill (juce::ColourGradient (backgroundTopColour, (float) (w / 2), 0.0f, backgroundBottomColour,
                                             (float) (w / 2), hf, false));
    g.fillRect (getLocalBounds());

    if (! isEnabled())
    {
        g.setColour (veilColour);
        g.fillRoundedRectangle (2.0f, 3.0f, juce::jmax (wf - 4.0f, 0.0f), juce::jmax (hf - 6.0f, 0.0f), 12.0f);
        return;
    }

    const auto index = currentIndex.load();
    // With fewer pictures than choices, the name and dots are still drawn.
    if (index >= 0 && index < (int) pictures.size() && pictures[(size_t) index].isValid())
        g.drawImage (pictures[(size_t) index],
                     { 2.0f, 2.0f, juce::jmax (wf - 4.0f, 0.0f), juce::jmax (hf - 4.0f, 0.0f) },
                     juce::RectanglePlacement::stretchToFit);

    if (index >= 0 && index < choiceCount)
    {
        g.setFont (nameFont);
        g.setColour (nameTextColour);
        g.drawText (choiceNames[(size_t) index].toUpperCase(), juce::Rectangle<int> (0, 63, w, 25),
                    juce::Justification::centred, true);
    }

    const auto n = choiceCount;
    // The n dots of 6 px with 6 px gaps take 12n - 6 px: for n = 4 that is 42, so the row starts
    // 21 px left of the middle.
    const auto x0 = w / 2 - (6 * (n - 1) + 6 * n) / 2;
    const auto y = h - 18;
    for (int i = 0; i < n; ++i)
    {
        g.setColour (i == index ? activeDotColour : otherDotColour);
        g.fillEllipse (static_cast<float> (x0 + 12 * i), static_cast<float> (y), 6.0f, 6.0f);
    }
}
