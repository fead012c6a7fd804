#pragma once

#include "dsp/eq/EQ.h"

#include <vector>

// Measurement helpers of the EQ tests: impulse responses, their magnitude at any
// frequency, and an independent model of the expected response built from textbook
// biquad formulas (double precision, evaluated analytically).
namespace EqTest
{
// Prepares the EQ afresh (clear filters) for a mono stream and returns its response to a
// unit impulse, processed in blocks.
std::vector<float> impulseResponse (EQ& eq, double sampleRate, int length = 32768, int blockSize = 512);

// Magnitude in dB of the response at a frequency (a DFT evaluated at exactly that frequency).
double magnitudeDb (const std::vector<float>& response, double frequencyHz, double sampleRate);

struct Section
{
    enum Kind
    {
        peak,
        lowShelf,
        highShelf,
        highPass, // second-order Butterworth
        lowPass   // second-order Butterworth
    };

    Kind kind;
    double frequencyHz;
    double q = 0.70710678;
    double gainDb = 0.0;
};

// Magnitude in dB of a cascade of sections at a frequency.
double modelDb (const std::vector<Section>& sections, double frequencyHz, double sampleRate);

// Log-spaced frequencies from 20 Hz to just below 0.45 x the sample rate.
std::vector<double> frequencyGrid (double sampleRate, int pointsPerOctave = 6);

// Largest deviation in dB between the measured response and the model over the grid from
// 40 Hz up (at 48 kHz; the bound scales with the rate). Below that, single-precision biquads (the coefficients of a 20 Hz cut sit
// within 1e-5 of their poles) drift from the exact design by up to a few tenths of a dB.
double worstDeviationDb (const std::vector<float>& response, const std::vector<Section>& model, double sampleRate);

// The model of the EQ section as its parameters and style describe it, with the default
// stage flags (low shelf and high cut off).
struct Bands
{
    double lowCutHz = 80.0;
    double lowPeakHz = 210.0, lowPeakDb = 0.0, lowPeakQ = 0.3;
    double lowMidHz = 1000.0, lowMidDb = 0.0, lowMidQ = 0.56;
    double midHighHz = 4000.0, midHighDb = 0.0, midHighQ = 0.42;
    double highShelfHz = 11000.0, highShelfDb = 0.0;
    double styleBand1Hz = 120.0, styleBand1Db = 0.0, styleBand2Hz = 7400.0, styleBand2Db = 0.0;
    double styleBandQ = 6.0;
};
std::vector<Section> sectionModel (const Bands& bands);
} // namespace EqTest
