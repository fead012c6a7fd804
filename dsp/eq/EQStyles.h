#pragma once

// The four EQ styles: the band frequencies a style change writes, the band shapes it
// sets, the gains the master amount gives each band, and the style-band compensation of
// "Pop" and "Vintage". Indices: 0 "Classic", 1 "Pop", 2 "Modern", 3 "Vintage".
namespace EQStyles
{
constexpr int numStyles = 4;

struct Frequencies // Hz
{
    float lowCut, lowPeak, lowMid, midHigh, highShelf;
};

struct Shape
{
    float lowPeakQ, lowMidQ, midHighQ;
    bool setsStyleBands;
    float styleBand1Frequency, styleBand2Frequency, styleBandQ;
};

struct MasterGains // dB
{
    float lowPeak, lowMid, midHigh, highShelf;
};

bool isStyle (int style);

// style must satisfy isStyle.
const Frequencies& frequencies (int style);
const Shape& shape (int style);
MasterGains masterGains (int style, float amountPercent);

// True for the styles whose hidden bands answer boosts of the low peak and mid high.
bool compensates (int style);
float styleBand1GainDb (float lowPeakGainDb);
float styleBand2GainDb (float midHighGainDb);
} // namespace EQStyles
