#pragma once

// Writes linear-PCM RIFF/WAVE files with extra metadata chunks before the data.
#include <string>
#include <vector>

struct WavChunk
{
    std::string id; // four characters
    std::vector<unsigned char> bytes;
};

struct WavLayout
{
    int sampleRate = 44100;
    int bitsPerSample = 24;         // 16 or 24
    std::vector<WavChunk> metadata; // written between "fmt " and "data"
};

// channels[c][i] in -1 ... 1, all channels of one length. False when the file could not
// be written.
bool writeWav (const std::string& path, const WavLayout& layout, const std::vector<std::vector<double>>& channels);

// A Broadcast Wave "bext" chunk (602 bytes) with a fixed date, so output is reproducible.
WavChunk broadcastExtension (const std::string& description);
WavChunk junkChunk (int numBytes);
