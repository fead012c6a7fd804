#pragma once

#include <cstddef>

// JUCE 7.0.5's PNG reader does not survive a libpng error (its error handler returns into
// libpng), so PNG data goes to it only when it is sound throughout: every chunk's length and
// CRC, a plain 8-bit non-interlaced header (the kind our generator writes), an image stream
// that inflates to exactly its rows, and a known filter on every row.
bool isSoundPng (const void* data, size_t size);
