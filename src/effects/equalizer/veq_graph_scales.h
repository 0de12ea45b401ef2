#pragma once

#include <QString>

#include <vector>

// The equaliser graph's coordinate maps and scales, as pure functions. Pixel results are truncated
// toward zero. Inputs without a meaning (a frequency that is not positive, an empty range or size)
// answer the start of the axis instead of an undefined number.
namespace VEQGraphScales {

// Pixel of frequency f on a logarithmic axis fmin..fmax over w pixels, and back.
int freqToPixel(double f, double fmin, double fmax, int w);
double pixelToFreq(double p, double fmin, double fmax, int w);
// Pixel of gain g (dB) on a linear axis from top down to bottom over h pixels, and back.
int dbToPixel(double g, double top, double bottom, int h);
double pixelToDb(double p, double top, double bottom, int h);

struct SGainMark {
    int y;        // the tick's row in the widget
    QString text; // right-aligned left of the tick
};
// The nine gain marks from top to bottom.
std::vector<SGainMark> gainScale(double top, double bottom);
// The text of one gain value: whole decibels while the range reaches 10 dB, else one decimal.
QString gainLabel(double value, double top, double bottom);

struct SFrequencyMark {
    int x;        // the tick's column in the widget
    bool major;   // a 4-pixel tick with a label, else a 2-pixel tick
    QString text; // "20", "1k", ...; empty for a minor tick
};
std::vector<SFrequencyMark> frequencyScale(double fmin, double fmax);

} // namespace VEQGraphScales
