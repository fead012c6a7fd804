/*
 * Paints the shared section frame and then a centred title in a colour that follows the theme.
 */
#include "gui/views/PlaceholderView.h"

#include "gui/kit/CustomTypefaces.h"

PlaceholderView::PlaceholderView (ViewFrameContext& viewContext, Setup setup, juce::String sectionTitle)
    : SectionView (viewContext, std::move (setup)), title (std::move (sectionTitle))
{
}

void PlaceholderView::paint (juce::Graphics& g)
{
    // The frame must come first, because its body fill would cover the title.
    SectionView::paint (g);
    g.setColour (juce::Colour (darkMode ? 0xFF929AA5 : 0xFF555D6A));
    g.setFont (getInterSemiBoldFont().withHeight (13.0f));
    g.drawText (isExtra ? "EXTRA " + title : title, juce::Rectangle<int> (0, 170, getWidth(), 30),
                juce::Justification::centred, true);
}
