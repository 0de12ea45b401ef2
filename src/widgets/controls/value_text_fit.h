#pragma once

#include <QFontMetrics>
#include <QString>

// How a value readout shows a text wider than its room. It is shortened step by step, each step
// only while the text is still too wide, keeping what it says:
// 1. without its unit: the letters after its last digit, and the blanks before them ("-32.30dB" as
//    "-32.30", "16.0 Hz" as "16.0"); a "k" before "Hz" stays, as it scales the number ("1.25kHz"
//    as "1.25k");
// 2. without blanks ("- 91.9" as "-91.9");
// 3. without the zeros that end a decimal fraction ("16.00" as "16");
// 4. without the points between letters ("L.SHELF" as "LSHELF").
// A text that fits is shown whole.
class ValueTextFit {
public:
    static QString withoutUnit(const QString& text);
    static QString fitted(const QString& text, const QFontMetrics& metrics, int room);
};
