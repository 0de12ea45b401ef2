#pragma once

#include <QString>
#include <QtGlobal>

#include <string_view>

class QPixmap;

// How effect parameters become text: the effect parameter model implements it.
class IEffectParameterTexts {
public:
    virtual ~IEffectParameterTexts() = default;
    // The effect unit effect editors address, for controls that do not name one (channel -2).
    virtual int currentEffectUnit() const = 0;
    // The text (and for picture parameters the image) of effect parameter `index` of a unit.
    virtual void formatEffectParameter(int unit, int index, QString& text, QPixmap& image, int value) = 0;
};

// The value texts and display formats: how every value control turns its raw value into text.
//
// A control carries a value-text kind (its `tableId`):
// - kinds below -99 and above 4095 name an effect parameter (formatted by IEffectParameterTexts);
// - kinds -10 to -1 are fixed numeric formats;
// - every other kind names a table of texts, one per value, with the table's name shown for a value
//   outside it. Kinds 6 and 7 have one table per sampling rate and follow the console's rate on every
//   lookup. A kind that names no table shows the value as a plain number.
//
// The tables are constant, built once for the whole process on first use; every operation is
// const and may run on any thread. A table is an array of text pointers ended by a null pointer and
// followed by the table's name, valid for the life of the process.
class TValueTexts {
public:
    static constexpr int kEffectChannelCurrentUnit = -2;

    // Kind 5 on a bus, AUX, matrix or stereo channel shows the output fader's texts.
    static constexpr int kInputFaderKind = 5;
    static constexpr int kOutputFaderKind = 15;
    static constexpr int kFirstOutputChannel = 96;
    static constexpr int kLastOutputChannel = 125;

    TValueTexts();

    // The key of a kind's table: kinds 6 and 7 combine with the sampling rate in kHz (6441, 6480,
    // 6882, 6960 and 7441-7960), every other kind is its own key.
    static int tableKey(int kind, double samplingFrequency);
    static bool isEffectKind(int kind) { return kind < -99 || kind > 4095; }
    // The effect parameter a kind names: -kind - 101 for a negative kind, else its low byte.
    static int effectIndexOfKind(int kind) { return kind < 0 ? -(kind + 101) : kind & 0xFF; }

    // The table of a kind; the pan table (kind 4) for a kind that names none.
    const char* const* valueTextTable(int kind, double samplingFrequency) const;
    // Texts of a kind's table before its end; 0 for a kind that names none.
    int valueTextCount(int kind, double samplingFrequency) const;
    // The meter scale table of a key, and its last index (count - 1); null and 0 for an unknown key.
    const quint16* scaleTable(int key, int& lastIndex) const;

    // The text of a table or numeric kind. flags bit 0 selects the "HARD" form of kind -3. An effect
    // kind has no text here (empty).
    QString formatValue(int channel, int kind, int value, int flags, double samplingFrequency) const;
    // Every kind: effect kinds through `effects` (the unit is `channel`, or the current unit for
    // channel -2); without an effect model they show "INF". Writes the image only for effect pictures.
    // Always true.
    bool formatValue(int channel, int kind, QString& text, QPixmap& image, int value, int flags,
                     double samplingFrequency, IEffectParameterTexts* effects) const;

    // The display of an effect parameter from the effect model's answer: `result` is its result word,
    // `valueText` the parameter's 8-character value text. Bits 0x20, 0x40 or 0x80 ask for a picture
    // "%03d.png" of value, value + 100 (0x40) or value + 200 (0x80), whose file name is also the text;
    // result 1 shows the value text ("%s BPM" for the tempo, index 66); anything else "INF". The text
    // is white-space simplified.
    struct EffectParameterDisplay {
        QString text;
        QString pictureFile; // empty unless a picture is asked for
    };
    static EffectParameterDisplay effectParameterDisplay(int result, std::string_view valueText, int index,
                                                         int value);
};
