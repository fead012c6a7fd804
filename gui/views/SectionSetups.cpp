#include "gui/views/SectionSetups.h"

namespace
{
juce::String resetQuestion (const juce::String& section)
{
    return "Are you sure you want to reset all " + section + "\nparameters to their default values?";
}
} // namespace

namespace SectionSetups
{
SectionView::Setup dynamics (DynamicsViewContext& context)
{
    const auto& ids = context.ids().compressor;
    return { ids[CompressorParameter::bypass], ids[CompressorParameter::style], resetQuestion ("Dynamics"), {} };
}

SectionView::Setup eq (EqViewContext& context)
{
    const auto& ids = context.ids();
    return { ids[EqParameter::bypass], ids[EqParameter::style], resetQuestion ("EQ"), {} };
}

SectionView::Setup distortion (DistortionViewContext& context)
{
    const auto& ids = context.ids();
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
