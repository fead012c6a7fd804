/*
 * Walks a PNG once, chunk by chunk, checking each before using it and gathering the IDAT bodies
 * into one buffer. Only after the walk is that buffer inflated and its size and row filters
 * compared with what the header promised. The helpers above isSoundPng supply the CRC, the
 * big-endian reads and the channel count behind the row size.
 */
#include "gui/kit/PngCheck.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace
{
const std::array<uint32_t, 256>& crcTable()
{
    static const auto table = []
    {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n)
        {
            auto c = n;
            // Eight steps of the reflected CRC-32 polynomial, one per bit. For n = 128, seven
            // shifts leave 1 and the eighth step gives 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t crcOf (const uint8_t* bytes, size_t size)
{
    auto c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = crcTable()[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian (const uint8_t* p)
{
    // Each byte is widened before shifting, so a high first byte can't run into the sign bit of an
    // int.
    return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]);
}

int channelsOf (int colourType)
{
    switch (colourType)
    {
        case 0:
            return 1; // grey
        case 2:
            return 3; // RGB
        case 4:
            return 2; // grey and alpha
        case 6:
            return 4; // RGBA
        default:
            // Palette images (type 3) also land here; zero channels makes the header check refuse
            // them.
            return 0;
    }
}
} // namespace

bool isSoundPng (const void* data, size_t size)
{
    static constexpr uint8_t signature[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (bytes == nullptr || size < sizeof (signature) || std::memcmp (bytes, signature, sizeof (signature)) != 0)
        return false;

    uint32_t width = 0, height = 0;
    int channels = 0;
    juce::MemoryBlock imageStream;
    bool sawHeader = false, sawEnd = false;

    for (size_t at = sizeof (signature); at < size;)
    {
        // Twelve bytes are the length, type and CRC around an empty body. Anything after IEND is
        // refused too.
        if (sawEnd || size - at < 12)
            return false;
        const auto length = bigEndian (bytes + at);
        // Subtracting from what is left, rather than adding to length, can't wrap, because the
        // line above ensured at least 12 bytes.
        if (length > size - at - 12)
            return false;
        const auto* type = bytes + at + 4;
        const auto* body = type + 4;
        // The CRC covers the four type bytes and the body, but not the length.
        if (crcOf (type, length + 4) != bigEndian (body + length))
            return false;

        const juce::String name (reinterpret_cast<const char*> (type), 4);
        if (! sawHeader)
        {
            if (name != "IHDR" || length != 13)
                return false;
            width = bigEndian (body);
            height = bigEndian (body + 4);
            channels = channelsOf (body[9]);
            if (width == 0 || height == 0 || width > 16384 || height > 16384 || body[8] != 8 || channels == 0
                || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            sawHeader = true;
        }
        else if (name == "IDAT")
            imageStream.append (body, length);
        else if (name == "IEND")
            sawEnd = true;

        at += 12 + length;
    }
    if (! sawEnd || imageStream.isEmpty())
        return false;

    // Each row starts with a filter byte. At the 16384 limit with four channels, the total is
    // 1073758208 bytes, which still fits the int casts below.
    const auto rowBytes = size_t (width) * size_t (channels) + 1;
    const auto expected = rowBytes * height;
    // The spare byte exposes a stream that is too long: a 2 by 2 RGBA image expects 18 bytes, and
    // a longer one reads 19.
    juce::MemoryBlock rows (expected + 1);
    juce::GZIPDecompressorInputStream inflater (new juce::MemoryInputStream (imageStream, false), true,
                                                juce::GZIPDecompressorInputStream::zlibFormat);
    const auto got = inflater.read (rows.getData(), (int) rows.getSize());
    if (got != (int) expected)
        return false;

    const auto* row = static_cast<const uint8_t*> (rows.getData());
    for (uint32_t y = 0; y < height; ++y)
        if (row[size_t (y) * rowBytes] > 4)
            return false;
    return true;
}
