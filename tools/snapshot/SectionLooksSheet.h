#pragma once

#include <juce_graphics/juce_graphics.h>

// A review sheet of every section view look at a few values and states, in one theme.
juce::Image renderSectionLooksSheet (bool dark);
