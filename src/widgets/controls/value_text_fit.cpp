/*
 * Shortens a value readout's text to fit a pixel width. fitted runs the four shortening steps in a
 * fixed order, measuring the current text before each one and stopping at the first text that
 * fits, so a text that already fits is never altered. Each later step works on the output of the
 * earlier ones, and a step returns its input unchanged when its pattern does not apply.
 */
#include "widgets/controls/value_text_fit.h"

#include <array>

namespace {

QString withoutBlanks(const QString& text)
{
    QString shorter = text;
    shorter.remove(u' ');
    return shorter;
}

// "16.00" -> "16", "1.50" -> "1.5"; a text that does not end in a decimal fraction stays.
QString withoutTrailingZeros(const QString& text)
{
    const qsizetype point = text.lastIndexOf(u'.');
    // A point at the very start, or one after a non-digit, is not a decimal point, so "v.1" stays
    // as it is.
    if (point < 0 || point == 0 || !text[point - 1].isDigit()) {
        return text;
    }
    for (qsizetype i = point + 1; i < text.size(); ++i) {
        if (!text[i].isDigit()) {
            return text;
        }
    }
    qsizetype end = text.size();
    while (end > point + 1 && text[end - 1] == u'0') {
        --end;
    }
    // "16.00" trims down to the point and gives "16", while "1.50" keeps one digit and gives
    // "1.5".
    return end == point + 1 ? text.left(point) : text.left(end);
}

QString withoutPointsBetweenLetters(const QString& text)
{
    QString shorter;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool between = i > 0 && i + 1 < text.size() && text[i - 1].isLetter() && text[i + 1].isLetter();
        if (!(text[i] == u'.' && between)) {
            shorter.append(text[i]);
        }
    }
    return shorter;
}

} // namespace

QString ValueTextFit::withoutUnit(const QString& text)
{
    qsizetype unit = text.size();
    while (unit > 0 && text[unit - 1].isLetter()) {
        --unit;
    }
    qsizetype number = unit;
    while (number > 0 && text[number - 1] == u' ') {
        --number;
    }
    // The text stays whole when it has no trailing letters, when it is only letters, or when its
    // letters do not follow a digit (blanks skipped); so "dB" and "L.SHELF" stay.
    if (unit == text.size() || number == 0 || !text[number - 1].isDigit()) {
        return text;
    }
    // The letters before "Hz" are kept: in "1.25kHz" the unit starts at 'k', giving "1.25" + "k".
    // A bare "Hz" of only two letters is dropped whole.
    if (text.size() - unit > 2 && text.endsWith(QLatin1String("Hz"))) {
        return text.left(number) + text.mid(unit, text.size() - unit - 2);
    }
    return text.left(number);
}

QString ValueTextFit::fitted(const QString& text, const QFontMetrics& metrics, int room)
{
    using Step = QString (*)(const QString&);
    static constexpr std::array<Step, 4> kSteps{&ValueTextFit::withoutUnit, &withoutBlanks, &withoutTrailingZeros,
                                               &withoutPointsBetweenLetters};
    QString shown = text;
    for (Step step : kSteps) {
        // The width is checked before each step, so after the last step the text is returned even
        // if it is still too wide.
        if (metrics.horizontalAdvance(shown) <= room) {
            break;
        }
        shown = step(shown);
    }
    return shown;
}
