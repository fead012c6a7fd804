/*
 * Builds the Setup that SectionView's constructor consumes, taking the parameter ids from the
 * section's own context. The compressor and EQ versions also load their carousel pictures, while
 * the other three return an empty list. Pictures have to be added before the Setup reaches
 * SectionView, which moves them into its carousel.
 */
#include "gui/views/SectionSetups.h"

#include "gui/kit/KitAssets.h"

namespace
{
// The line break is fixed after the section name: "FX" gives "...reset all FX" on the first line
// and "parameters to..." on the second.
juce::String resetQuestion (const juce::String& section)
{
    return "Are you sure you want to reset all " + section + "\nparameters to their default values?";
}
} // namespace

namespace SectionSetups
{
SectionView::Setup dynamics (DynamicsViewContext& context)
{
    // The frame follows the compressor's bypass and style alone, though the question names the
    // de-esser too. Which parameters are reset is decided by the context's resetList, not by this
    // text.
    const auto& ids = context.ids().compressor;
    SectionView::Setup setup { ids[CompressorParameter::bypass], ids[CompressorParameter::style],
                               "Are you sure you want to reset all Compressor and De-Esser parameters to their "
                               "default values?",
                               {} };
    // One card per compressor style, in the order of its choices.
    for (const auto picture : { KitAssets::Picture::compressorStyleClean, KitAssets::Picture::compressorStyleAnalogue,
                                KitAssets::Picture::compressorStyleTube, KitAssets::Picture::compressorStyleDynamic })
        setup.pictures.push_back (KitAssets::picture (picture));
    return setup;
}

SectionView::Setup eq (EqViewContext& context)
{
    // A picture carries no name or id here, so its position is its only tie to a style.
    const auto& ids = context.ids();
    SectionView::Setup setup { ids[EqParameter::bypass], ids[EqParameter::style], resetQuestion ("EQ"), {} };
    // One card per style, in the order of the style choice.
    for (const auto picture : { KitAssets::Picture::eqStyleClassic, KitAssets::Picture::eqStylePop,
                                KitAssets::Picture::eqStyleModern, KitAssets::Picture::eqStyleVintage })
        setup.pictures.push_back (KitAssets::picture (picture));
    return setup;
}

SectionView::Setup distortion (DistortionViewContext& context)
{
    const auto& ids = context.ids();
    // The values fill Setup in the order of its fields. The first two are both id strings, so
    // swapping them would still compile but would tie the switch to the model choice.
    return { ids[DistortionParameter::bypass], ids[DistortionParameter::model],
             "Are you sure you want to reset all\nDistortion parameters to their default values?", {} };
}

SectionView::Setup time (TimeViewContext& context)
{
    const auto& ids = context.ids();
    return { ids[TimeParameter::bypass], ids[TimeParameter::reverbType],
             "Are you sure you want to reset all Reverb and\nDelay parameters to their default values?", {} };
}

SectionView::Setup fx (FxViewContext& context)
{
    const auto& ids = context.ids();
    return { ids[FxParameter::bypass], ids[FxParameter::model], resetQuestion ("FX"), {} };
}
} // namespace SectionSetups
