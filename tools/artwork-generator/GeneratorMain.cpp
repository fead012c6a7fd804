// Rasterises the editor's SVG sources into PNG pictures of exact pixel sizes, one per row of
// the picture table. Runs without a display.
// Usage: zel_artwork_generator <picture table> <source folder> <output folder>
#include "PictureTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Draws the SVG's own canvas (its viewBox) stretched over the whole image, so transparent
// margins around the artwork are kept.
juce::Image rasterise (const juce::XmlElement& svg, int width, int height, juce::String& error)
{
    auto drawable = juce::Drawable::createFromSVG (svg);
    // A null drawable stays null through the cast, so one check covers both a failed parse and a
    // drawable of another kind.
    auto* canvas = dynamic_cast<juce::DrawableComposite*> (drawable.get());
    if (canvas == nullptr)
    {
        error = "not an SVG picture";
        return {};
    }
    const auto area = canvas->getContentArea();
    // An empty area has no scale that would map it onto the image.
    if (area.isEmpty())
    {
        error = "the SVG has no canvas size";
        return {};
    }

    // The image starts cleared to transparent. The software type keeps its pixels in plain memory,
    // so no display is involved.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the image is returned.
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Each axis scales on its own: a 100 by 50 canvas drawn into 200 by 200 grows twofold
        // across and fourfold down.
        const auto toImage = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                 .getTransformToFit (area, juce::Rectangle<float> ((float) width, (float) height));
        drawable->draw (g, 1.0f, toImage);
    }
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream continues at the end of an existing file, so without this the new PNG would
    // follow the old bytes.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: zel_artwork_generator <picture table> <source folder> <output folder>\n";
        // Exit code 2 means wrong usage; failures while working return 1.
        return 2;
    }
    // Relative arguments resolve against the working directory, and absolute ones are taken as
    // they are.
    const juce::File table (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File sources (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File outputs (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    // Keeps the framework alive until main returns, so it outlasts the drawing below.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::String error;
    const auto rows = parsePictureTable (table.loadFileAsString(), error);
    // A table that cannot be read loads as empty text and ends up here as "no rows".
    if (error.isNotEmpty() || rows.empty())
    {
        std::cerr << table.getFullPathName() << ": " << (error.isNotEmpty() ? error : "no rows") << "\n";
        return 1;
    }
    // A folder that already exists counts as success.
    if (! outputs.createDirectory())
    {
        std::cerr << "cannot create " << outputs.getFullPathName() << "\n";
        return 1;
    }

    // The first failure ends the run; pictures written before it stay in the output folder.
    for (const auto& row : rows)
    {
        const auto source = sources.getChildFile (row.source);
        auto svg = juce::XmlDocument::parse (source);
        if (svg == nullptr)
        {
            std::cerr << source.getFullPathName() << ": not readable XML\n";
            return 1;
        }
        // error is still empty at this point, and rasterise fills it whenever it returns an
        // invalid image.
        const auto image = rasterise (*svg, row.width, row.height, error);
        if (! image.isValid())
        {
            std::cerr << source.getFullPathName() << ": " << error << "\n";
            return 1;
        }
        const auto output = outputs.getChildFile (row.output);
        if (! writePng (image, output))
        {
            std::cerr << "cannot write " << output.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
