#include "gui/kit/KitAssets.h"

namespace KitAssets
{
juce::Image picture (Picture) { return {}; }
std::unique_ptr<juce::Drawable> vector (Vector) { return {}; }
} // namespace KitAssets
