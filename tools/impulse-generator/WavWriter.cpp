/*
 * Assembles a complete PCM WAVE file in memory and writes it in one go, and builds the metadata
 * chunks a caller can place in it. Content is built from the inside out, because each size field
 * stands before the bytes it counts: samples first, then the chunks, then the RIFF wrapper.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace
{
// Lowest byte first: 44100 (0xAC44) in four bytes becomes 44 AC 00 00.
void put (std::vector<unsigned char>& out, std::uint32_t value, int numBytes)
{
    for (int b = 0; b < numBytes; ++b)
        out.push_back ((unsigned char) ((value >> (8 * b)) & 0xff));
}

void putText (std::vector<unsigned char>& out, const std::string& text, std::size_t fieldBytes)
{
    // Short text is padded with zeros and long text is cut, so the field width never varies.
    for (std::size_t i = 0; i < fieldBytes; ++i)
        out.push_back (i < text.size() ? (unsigned char) text[i] : 0);
}

void putChunk (std::vector<unsigned char>& out, const std::string& id, const std::vector<unsigned char>& bytes)
{
    putText (out, id, 4);
    put (out, (std::uint32_t) bytes.size(), 4);
    out.insert (out.end(), bytes.begin(), bytes.end());
    // Chunks start on even offsets. The padding byte is not counted in the chunk's size: 3 bytes
    // are stored with size 3 but take up 4.
    if ((bytes.size() & 1) != 0)
        out.push_back (0);
}
} // namespace

bool writeWav (const std::string& path, const WavLayout& layout, const std::vector<std::vector<double>>& channels)
{
    if (channels.empty() || (layout.bitsPerSample != 16 && layout.bitsPerSample != 24))
        return false;

    const auto numChannels = (std::uint32_t) channels.size();
    const auto numFrames = channels[0].size();
    const auto bytesPerSample = (std::uint32_t) layout.bitsPerSample / 8;
    // 32767 for 16 bits and 8388607 for 24.
    const auto fullScale = (double) ((1 << (layout.bitsPerSample - 1)) - 1);

    std::vector<unsigned char> format;
    put (format, 1, 2); // PCM
    put (format, numChannels, 2);
    put (format, (std::uint32_t) layout.sampleRate, 4);
    put (format, (std::uint32_t) layout.sampleRate * numChannels * bytesPerSample, 4);
    put (format, numChannels * bytesPerSample, 2);
    put (format, (std::uint32_t) layout.bitsPerSample, 2);

    std::vector<unsigned char> data;
    data.reserve (numFrames * numChannels * bytesPerSample);
    for (std::size_t i = 0; i < numFrames; ++i)
    {
        for (const auto& channel : channels)
        {
            // The range is symmetric, so -1.0 at 16 bits becomes -32767, and louder input is
            // clipped instead of wrapping round.
            const auto value = std::clamp (std::round (channel[i] * fullScale), -fullScale, fullScale);
            // put keeps the low bytes of the two's complement value: -1 in 24 bits is FF FF FF.
            put (data, (std::uint32_t) (std::int32_t) value, (int) bytesPerSample);
        }
    }

    std::vector<unsigned char> body;
    putText (body, "WAVE", 4);
    putChunk (body, "fmt ", format);
    for (const auto& chunk : layout.metadata)
        putChunk (body, chunk.id, chunk.bytes);
    putChunk (body, "data", data);

    std::vector<unsigned char> file;
    putText (file, "RIFF", 4);
    // Counts "WAVE" and all chunks, but not the eight bytes of "RIFF" and this field.
    put (file, (std::uint32_t) body.size(), 4);
    file.insert (file.end(), body.begin(), body.end());

    std::ofstream stream (path, std::ios::binary | std::ios::trunc);
    stream.write (reinterpret_cast<const char*> (file.data()), (std::streamsize) file.size());
    // A failed open also ends here as false, since writing to a failed stream does nothing.
    return (bool) stream;
}

WavChunk broadcastExtension (const std::string& description)
{
    WavChunk chunk{ "bext", {} };
    auto& out = chunk.bytes;
    // Readers find the fields by offset, so their order and widths must stay: a description over
    // 256 bytes is cut rather than moving the rest.
    putText (out, description, 256);
    putText (out, "ZEL impulse generator", 32); // originator
    putText (out, "", 32);                      // originator reference
    putText (out, "2024-01-01", 10);
    putText (out, "00:00:00", 8);
    put (out, 0, 4); // time reference, low and high
    put (out, 0, 4);
    put (out, 1, 2);             // version
    putText (out, "", 64 + 190); // UMID and reserved
    return chunk;
}

WavChunk junkChunk (int numBytes)
{
    return { "junk", std::vector<unsigned char> ((std::size_t) numBytes, 0) };
}
