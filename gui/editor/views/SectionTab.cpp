/*
 * Builds a section's tab in two steps: a number picks the section, whose context, parameter ids,
 * reset question and title are gathered into one bundle, and the constructor then moves that
 * bundle into the view. Painting adds the title over the shared frame, in a colour and wording
 * that follow state inherited from the frame.
 */
#include "gui/editor/views/SectionTab.h"

#include "gui/editor/MainViewContexts.h"
#include "gui/kit/CustomTypefaces.h"

namespace
{
juce::String resetQuestion (const juce::String& section)
{
    return "Are you sure you want to reset all " + section + "\nparameters to their default values?";
}

SectionTab::Parts frameFor (int kind, ZELBasePluginAudioProcessor& processor, bool isExtra)
{
    switch (kind)
    {
        case 0:
        {
            auto context = MainViewContexts::makeDynamics (processor, isExtra);
            // The bypass and style ids sit one level down, in the compressor group; the other
            // kinds read theirs straight from ids().
            const auto& ids = context->ids().compressor;
            SectionView::Setup setup { ids[CompressorParameter::bypass], ids[CompressorParameter::style],
                                       resetQuestion ("Dynamics"), {} };
            return { std::move (context), std::move (setup), "DYNAMICS" };
        }
        case 1:
        {
            auto context = MainViewContexts::makeEq (processor, isExtra);
            const auto& ids = context->ids();
            SectionView::Setup setup { ids[EqParameter::bypass], ids[EqParameter::style], resetQuestion ("EQ"), {} };
            return { std::move (context), std::move (setup), "EQ" };
        }
        case 2:
        {
            auto context = MainViewContexts::makeDistortion (processor, isExtra);
            const auto& ids = context->ids();
            SectionView::Setup setup { ids[DistortionParameter::bypass], ids[DistortionParameter::model],
                                       resetQuestion ("Saturation"), {} };
            return { std::move (context), std::move (setup), "SATURATION" };
        }
        case 3:
        {
            auto context = MainViewContexts::makeTime (processor, isExtra);
            const auto& ids = context->ids();
            SectionView::Setup setup { ids[TimeParameter::bypass], ids[TimeParameter::reverbType],
                                       resetQuestion ("Time"), {} };
            return { std::move (context), std::move (setup), "TIME" };
        }
        // Kind 4 lands here, and so does any number outside 0 to 3, so an unknown kind gives an FX
        // tab rather than a null context.
        default:
        {
            auto context = MainViewContexts::makeFx (processor, isExtra);
            const auto& ids = context->ids();
            SectionView::Setup setup { ids[FxParameter::bypass], ids[FxParameter::model], resetQuestion ("FX"), {} };
            return { std::move (context), std::move (setup), "FX" };
        }
    }
}

} // namespace

SectionTab::SectionTab (ZELBasePluginAudioProcessor& processor, bool extra, int kind)
    : SectionTab (frameFor (kind, processor, extra))
{
}

// The context has to be in place first: SectionView takes *ownedContext, and the order of the base
// classes builds the holder before the view and destroys it after.
SectionTab::SectionTab (Parts parts)
    : OwnedViewContext { std::move (parts.context) },
      SectionView (*ownedContext, std::move (parts.setup)),
      title (std::move (parts.title))
{
}

void SectionTab::paint (juce::Graphics& g)
{
    SectionView::paint (g);
    g.setColour (juce::Colour (darkMode ? 0xFF929AA5 : 0xFF555D6A));
    g.setFont (getInterSemiBoldFont().withHeight (13.0f));
    // On the extra set the EQ tab reads EXTRA EQ, centred in a full-width band from y 170 to 200.
    g.drawText (isExtra ? "EXTRA " + title : title, juce::Rectangle<int> (0, 170, getWidth(), 30),
                juce::Justification::centred, true);
}
