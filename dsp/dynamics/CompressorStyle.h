#pragma once

// The four characters of the compressor: gain-computer curve, look-ahead, style shelf
// and saturation. Index order is the order of the style choice.
namespace CompressorStyle
{
enum Index
{
    clean = 0,
    analogue = 1,
    tube = 2,
    dynamic = 3,
    numStyles
};

struct Settings
{
    float ratio;
    float kneeDb;
    bool lookAhead;
    float shelfHz; // high shelf of the style; 0 dB for the styles without one
    float shelfGainDb;
};

inline constexpr Settings table[numStyles] = {
    { 6.0f, 32.0f, false, 6200.0f, 0.0f },  // "Clean"
    { 8.0f, 24.0f, false, 6200.0f, 3.0f },  // "Analogue"
    { 20.0f, 60.0f, false, 5500.0f, 4.0f }, // "Tube"
    { 10.0f, 24.0f, true, 6200.0f, 0.0f },  // "Dynamic"
};

constexpr bool isValid (int index) noexcept { return index >= 0 && index < numStyles; }
constexpr bool hasShelf (int index) noexcept { return index == analogue || index == tube; }
} // namespace CompressorStyle
