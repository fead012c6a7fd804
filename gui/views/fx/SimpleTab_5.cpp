/*
 * Builds the simple FX view around one table that pairs each control with its parameter and its
 * effect page. The constructor styles the controls, attaches them to their parameters and then
 * shows the current page. Later an arrow click calls showSelectedEffect directly, while a model
 * change heard by parameterChanged goes through pageSwitch to reach the message thread. Both
 * routes read the choice afresh, so running twice for one change gives the same result.
 */
#include "gui/views/fx/SimpleTab_5.h"
#include "gui/views/ViewKnobs.h"

namespace
{
using Page = FxModelPages::Page;
using P = FxParameter;
} // namespace

SimpleTab_5::SimpleTab_5 (Context& viewContext)
    : SectionView (viewContext, FxModelPages::setup (viewContext)),
      fxContext (viewContext)
{
    auto& fx = fxContext;
    // Styling, page switching and tear-down walk this table. A control without a row would neither
    // follow the page nor be released from its look in the destructor.
    controls = {
        { &scale, P::scale, Page::harmony },
        { &doublerLevel, P::doubleLevel, Page::doubler },
        { &phoneLevel, P::phoneLevel, Page::phone },
        { &chorusLevel, P::chorusLevel, Page::chorus },
        { &ampLevel, P::ampLevel, Page::amplifier },
        { &harmonyLevel, P::harmonyLevel, Page::harmony },
        { &phaserLevel, P::phaserLevel, Page::phaser },
        { &keyBox, P::key, Page::harmony },
    };

    const auto& ids = fx.ids();
    for (auto& control : controls)
    {
        // keyBox is the one entry that is not a slider; the cast gives null for it, and it is
        // styled on its own below.
        auto* slider = dynamic_cast<juce::Slider*> (control.component);
        if (slider == nullptr)
            continue;
        ViewKnobs::makeRotary (*slider, &largeLook);
    }
    // The loop above treated scale like the level knobs, so its own style and look must be set
    // after it to last.
    scale.setSliderStyle (juce::Slider::LinearHorizontal);
    scale.setLookAndFeel (&scaleLook);

    addAndMakeVisible (keyBox);
    keyBox.setLookAndFeel (&comboLook);
    keyBox.setTextWhenNothingSelected ("Key");
    // The items go in before keyAttachment is made, because the attachment selects one of them by
    // position as soon as it is created.
    FxModelPages::fillWithChoices (keyBox, fx, ids[P::key]);
    keyBox.setEnabled (! isBypassed());

    for (auto* slider : { &doublerLevel, &phoneLevel, &chorusLevel, &ampLevel, &harmonyLevel, &phaserLevel })
        for (auto& control : controls)
            if (control.component == slider)
                sliderAttachments.push_back (addSlider (*slider, ids[control.parameter]));
    if (auto* key = fx.parameterState().getParameter (ids[P::key]))
        keyAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*key, keyBox, fx.undoManager());
    sliderAttachments.push_back (addSlider (scale, ids[P::scale]));

    // The frame already hears the model; the scale is heard and ignored.
    fx.parameterState().addParameterListener (ids[P::scale], this);
    carousel.activeDotColour = FxModelPages::activeDotColour;

    doublerLevel.setHelpText ("Controls the level of the doubler effect.");
    phoneLevel.setHelpText ("Controls the level of the phone effect.");
    chorusLevel.setHelpText ("Controls the level of the chorus effect.");
    ampLevel.setHelpText ("Controls the level of the amplifier effect.");
    harmonyLevel.setHelpText ("Controls the level of the harmonizer effect.");
    keyBox.setHelpText ("Sets the key of the harmonizer.");
    scale.setHelpText ("Sets the Harmonizer scale to Major or Minor.");
    phaserLevel.setHelpText ("Controls the level of the phaser effect.");

    // Whatever visibility the set-up left behind, from here on only the controls of the current
    // page show.
    hideAllEffects();
    showSelectedEffect();
}

SimpleTab_5::~SimpleTab_5()
{
    // Both listeners go while pageSwitch still exists: parameterChanged can come from another
    // thread and uses it, and the members are destroyed right after this body.
    auto& state = fxContext.parameterState();
    state.removeParameterListener (fxContext.ids()[P::scale], this);
    state.removeParameterListener (fxContext.ids()[P::model], this);
    sliderAttachments.clear();
    keyAttachment.reset();
    for (auto& control : controls)
        control.component->setLookAndFeel (nullptr);
}

void SimpleTab_5::hideAllEffects()
{
    for (auto& control : controls)
        control.component->setVisible (false);
}

void SimpleTab_5::showSelectedEffect()
{
    hideAllEffects();
    // No row carries Page::none, so a choice text without a page leaves every control in the table
    // hidden.
    const auto page = FxModelPages::currentPage (fxContext);
    for (auto& control : controls)
        if (control.page == page)
            control.component->setVisible (true);
    resized();
}

void SimpleTab_5::layoutControls()
{
    const auto inner = juce::jmax (getWidth() - 4, 0);
    // Together the two steps take 58 from the width, 29 for each side, which centres the square
    // knob: a width of 189 gives k = 131, from x 29 to 160. Below 58 the size stays 0 instead of
    // going negative.
    const auto k = juce::jmax (inner - 54, 0);
    // The six knobs share one place, since at most one of them is visible at a time.
    for (auto* knob : { &doublerLevel, &phoneLevel, &chorusLevel, &ampLevel, &harmonyLevel, &phaserLevel })
        knob->setBounds (29, 257, k, k);
    keyBox.setBounds (15, 173, 159, 36);
    scale.setBounds (19, 443, 150, 35);
}

void SimpleTab_5::themeChanged (bool dark)
{
    largeLook.setDarkMode (dark);
    scaleLook.setDarkMode (dark);
}

void SimpleTab_5::viewButtonClicked (juce::Button& button)
{
    if (&button == &carousel.leftArrowButton || &button == &carousel.rightArrowButton)
        showSelectedEffect();
}

void SimpleTab_5::controlsEnabledChanged (bool enabled)
{
    keyBox.setEnabled (enabled);
}

void SimpleTab_5::parameterChanged (const juce::String& parameterID, float)
{
    // This may run off the message thread, so no component is touched here; request() decides when
    // the switch happens.
    if (parameterID == fxContext.ids()[P::model])
        pageSwitch.request();
}
