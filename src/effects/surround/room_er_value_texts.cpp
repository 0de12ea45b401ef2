#include "effects/surround/room_er_value_texts.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace RoomErValueTexts {

namespace {

constexpr int kSquareAspect = 30;
// How far from a whole aspect step a typed ratio may compute and still be that step.
constexpr double kStepTolerance = 1e-9;
constexpr int kThru = 101;
constexpr int kLastFrequency = 100;

constexpr std::array<const char*, 102> kHighCutTexts = {
#include "effects/surround/high_cut_texts.inc"
};

// The frequency of a table entry in Hz: its number, times 1000 when a "k" follows it.
double entryFrequency(int index)
{
    const QString text = QString::fromLatin1(kHighCutTexts[size_t(index)]);
    const int kilo = text.indexOf(QLatin1Char('K'), 1, Qt::CaseInsensitive);
    if (kilo < 0) {
        return text.toDouble();
    }
    return text.left(kilo).toDouble() * 1000.0;
}

// The typed frequency in Hz; false when the text is no number.
bool typedFrequency(const QString& text, double& frequency)
{
    QString number = text;
    double scale = 1.0;
    if (!number.isEmpty() && number.back().toUpper() == QLatin1Char('K')) {
        number.chop(1);
        scale = 1000.0;
    }
    if (!isDecimalNumber(number)) {
        return false;
    }
    frequency = number.toDouble() * scale;
    return true;
}

} // namespace

bool isDecimalNumber(QString& text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    int at = 0;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
        ++at;
    }
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (text[at].isDigit()) {
            digits = true;
        } else if (text[at] == QLatin1Char('.') && !point && at + 1 < text.size()) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool aspectLookup(QString& text, int value)
{
    if (value == kSquareAspect) {
        text = QStringLiteral("1/1");
    } else if (value < kSquareAspect) {
        text = QString::asprintf("1/%0.1f", (kSquareAspect - value) * 0.1 + 1);
    } else {
        text = QString::asprintf("%0.1f/1", (value - kSquareAspect) * 0.1 + 1);
    }
    return true;
}

bool aspectSetup(QString& text, int& value)
{
    double numerator = 0.0;
    double denominator = 1.0;
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash > 0) {
        QString before = text.left(slash);
        QString after = text.mid(slash + 1);
        if (!isDecimalNumber(after) || !isDecimalNumber(before)) {
            return false;
        }
        numerator = before.toDouble();
        denominator = after.toDouble();
        if (!(denominator > 0.0)) {
            return false;
        }
    } else {
        QString whole = text;
        if (!isDecimalNumber(whole)) {
            return false;
        }
        numerator = whole.toDouble();
    }
    if (!(numerator > 0.0)) {
        return false;
    }
    // Truncated toward zero: a text between two steps takes the one toward 0 ("1.16" 31, "1/1.25"
    // 27). A result within rounding error of a whole step is that step: the decimal texts the field
    // shows are not exact in binary ("1/1.1" computes as 28.999...), and each reads back as its own
    // value.
    const double ratio = numerator / denominator;
    const double steps = ratio >= 1.0 ? (ratio - 1.0) * 10.0 : -(denominator / numerator - 1.0) * 10.0;
    const double exact = kSquareAspect + steps;
    const double nearest = std::round(exact);
    value = int(std::fabs(exact - nearest) < kStepTolerance ? nearest : std::trunc(exact));
    return true;
}

bool highCutLookup(QString& text, int value)
{
    if (value < 0 || value > kThru) {
        return false;
    }
    text = QString::fromLatin1(kHighCutTexts[size_t(value)]);
    return true;
}

bool highCutSetup(QString& text, int& value)
{
    if (!text.isEmpty() && text.front().toUpper() == QLatin1Char('T')) {
        value = kThru;
        return true;
    }
    double target = 0.0;
    if (!typedFrequency(text, target)) {
        return false;
    }
    int passed = 0;
    for (int entry = 1; entry <= kLastFrequency; ++entry) {
        if ((entryFrequency(entry) + entryFrequency(entry - 1)) / 2.0 > target) {
            break;
        }
        ++passed;
    }
    value = passed;
    return true;
}

} // namespace RoomErValueTexts
