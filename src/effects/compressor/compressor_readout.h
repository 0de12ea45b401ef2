#pragma once

#include <QString>

class CDial;
class CLabelDisplay;

// The readout under a compressor dial: the dial's value text as the memory gives it, shown whole
// apart from its column blanks and a trailing unit (letters or "%" after the number: "-  20dB" shows
// "-20"). Digits, signs, points and ratio colons are never cut; a text ending in "INF" or a word
// alone ("Off") is shown as it stands.
class CCompressorReadout {
public:
    // kWindowType: the window's own type; kFitted: an outline type sized to the label's height and
    // narrowed (down to six pixels) until the text fits its width, for labels smaller than the
    // window's type.
    enum EType { kWindowType, kFitted };

    static QString shownText(const QString& text);
    // The label follows the dial's value texts.
    static void connect(CDial* dial, CLabelDisplay* label, EType type);
};
