/*
 * Turns a control's raw value into display text. formatValue first sends effect kinds away (empty
 * text here, or IEffectParameterTexts in the second overload), formats kinds -10 to -1 in
 * numericText, and otherwise looks the value up in a constant table from ValueTextTables. The
 * table key comes from tableKey, which lets kinds 6 and 7 follow the sampling rate.
 * effectParameterDisplay stands apart: it turns the effect model's result word and value text into
 * a text and an optional picture file name. No state is kept; the constructor only forces the
 * tables to be built.
 */
#include "link/texts/value_texts.h"

#include "link/texts/value_text_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Kinds whose table depends on the sampling rate; tableKey folds the rate into their key.
constexpr int kShortDurationKind = 6;
constexpr int kLongDurationKind = 7;
// Effect parameter index whose value text gets " BPM" appended in effectParameterDisplay.
constexpr int kTempoIndex = 66;

// Bits of the effect model's result word.
constexpr int kEffectSuccess = 0x01;
// Any one of these bits asks for a picture; 0x40 and 0x80 also shift the picture number.
constexpr int kPictureBits = 0x20 | 0x40 | 0x80;
constexpr int kPicturePlus100 = 0x40;
constexpr int kPicturePlus200 = 0x80;

// v x 0.1 with one decimal, computed in integers ("-12.5").
QString tenths(int value)
{
    // Widened to long long before taking the magnitude, so the most negative int still has a
    // positive magnitude.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    // The sign is written apart because integer division drops it below one unit: -5 gives
    // magnitude 5, then "0" and "5", so "-0.5".
    return QStringLiteral("%1%2.%3").arg(value < 0 ? QStringLiteral("-") : QString()).arg(magnitude / 10).arg(magnitude % 10);
}

// Kind -10 and any kind not listed fall through to a plain number.
QString numericText(int kind, int value, int flags, double samplingFrequency)
{
    switch (kind) {
    case -1:
        return tenths(value) + QStringLiteral("dB");
    case -2:
        return QStringLiteral("%1ms").arg(value);
    case -3:
        // With flag bit 0 the value is shown as it is and 0 reads "HARD".
        if ((flags & 1) != 0) {
            return value == 0 ? QStringLiteral("HARD") : QString::number(value);
        }
        // Otherwise the text is value + 1 in dB, computed in long long so the largest int does not
        // overflow: value 5 gives "6dB".
        return QStringLiteral("%1dB").arg(static_cast<long long>(value) + 1);
    case -4:
        return QStringLiteral("%1dB").arg(value);
    case -5:
    case -8:
        // Positive values get an explicit "+", and negative ones carry their own "-": 12 gives
        // "+12%", 0 gives "0%".
        return QStringLiteral("%1%2%").arg(value > 0 ? QStringLiteral("+") : QString()).arg(value);
    case -6:
        // The negated test also catches NaN, which a plain "<= 0" test would let through.
        if (!(samplingFrequency > 0)) {
            return QString::number(value);
        }
        // At a rate of 48, a value of 48 gives 48 / 4.8 = "10.0".
        return QString::asprintf("%0.1f", value / (samplingFrequency * 0.1));
    case -7:
        if (!(samplingFrequency > 0)) {
            return QString::number(value);
        }
        // At a rate of 48, a value of 96 gives "2.0ms".
        return QString::asprintf("%0.1fms", value / samplingFrequency);
    case -9:
        return tenths(value);
    default:
        return QString::number(value);
    }
}

} // namespace

TValueTexts::TValueTexts()
{
    // Build the tables now, off the first display.
    ValueTextTables::keys();
}

int TValueTexts::tableKey(int kind, double samplingFrequency)
{
    if (kind != kShortDurationKind && kind != kLongDurationKind) {
        return kind;
    }
    // A rate outside any sensible range gives a key that names no table.
    if (!(samplingFrequency > 0 && samplingFrequency < 1000)) {
        // For example, kind 6 with rate 0 gives key 6000.
        return kind * 1000;
    }
    // The rate times ten, truncated. The small epsilon keeps a product that comes out a hair below
    // a whole number from dropping one: rate 44.1 gives 441, so key 6441.
    return kind * 1000 + static_cast<int>(std::floor(samplingFrequency * 10 + 1e-9));
}

const char* const* TValueTexts::valueTextTable(int kind, double samplingFrequency) const
{
    const ValueTextTables::TextTable table = ValueTextTables::find(tableKey(kind, samplingFrequency));
    // An unknown key gives null texts, so the caller always gets some table.
    return table.texts != nullptr ? table.texts : ValueTextTables::find(4).texts;
}

int TValueTexts::valueTextCount(int kind, double samplingFrequency) const
{
    // An unknown key yields a default TextTable, whose count is 0.
    return ValueTextTables::find(tableKey(kind, samplingFrequency)).count;
}

const quint16* TValueTexts::scaleTable(int key, int& lastIndex) const
{
    const ValueTextTables::ScaleTable table = ValueTextTables::findScale(key);
    if (table.values == nullptr || table.count <= 0) {
        lastIndex = 0;
        return nullptr;
    }
    lastIndex = table.count - 1;
    return table.values;
}

QString TValueTexts::formatValue(int channel, int kind, int value, int flags, double samplingFrequency) const
{
    // Effect kinds get text only from the overload that takes an effect model.
    if (isEffectKind(kind)) {
        return {};
    }
    if (kind >= -10 && kind <= -1) {
        return numericText(kind, value, flags, samplingFrequency);
    }
    if (kind == kInputFaderKind && channel >= kFirstOutputChannel && channel <= kLastOutputChannel) {
        kind = kOutputFaderKind;
    }
    const ValueTextTables::TextTable table = ValueTextTables::find(tableKey(kind, samplingFrequency));
    // A kind that names no table shows the raw number.
    if (table.texts == nullptr) {
        return QString::number(value);
    }
    // Past the end marker stands the table's name.
    const int index = value < 0 || value >= table.count ? table.count + 1 : value;
    return QString::fromLatin1(table.texts[index]);
}

bool TValueTexts::formatValue(int channel, int kind, QString& text, QPixmap& image, int value, int flags,
                              double samplingFrequency, IEffectParameterTexts* effects) const
{
    if (!isEffectKind(kind)) {
        text = formatValue(channel, kind, value, flags, samplingFrequency);
        return true;
    }
    if (effects == nullptr) {
        text = QStringLiteral("INF");
        return true;
    }
    // Channel -2 means whichever unit the effect model currently addresses.
    const int unit = channel == kEffectChannelCurrentUnit ? effects->currentEffectUnit() : channel;
    effects->formatEffectParameter(unit, effectIndexOfKind(kind), text, image, value);
    return true;
}

TValueTexts::EffectParameterDisplay TValueTexts::effectParameterDisplay(int result, std::string_view valueText,
                                                                        int index, int value)
{
    EffectParameterDisplay display;
    // Picture bits win over result 1, so result 0x21 still shows a picture.
    if ((result & kPictureBits) != 0) {
        long long number = value;
        // With both 0x40 and 0x80 set, only 100 is added. Value 5 with 0x40 gives "105.png"; with
        // 0x20 alone it gives "005.png".
        if ((result & kPicturePlus100) != 0) {
            number += 100;
        } else if ((result & kPicturePlus200) != 0) {
            number += 200;
        }
        display.pictureFile = QString::asprintf("%03lld.png", number);
        display.text = display.pictureFile;
    } else if (result == kEffectSuccess) {
        // At most eight characters, ending early at a NUL.
        const std::string_view shown = valueText.substr(0, std::min<size_t>(valueText.find('\0'), 8));
        display.text = QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
        if (index == kTempoIndex) {
            display.text += QStringLiteral(" BPM");
        }
    } else {
        display.text = QStringLiteral("INF");
    }
    // Trims the ends and collapses inner runs of white space, so a padded "120     " plus " BPM"
    // shows as "120 BPM".
    display.text = display.text.simplified();
    return display;
}
