/*
 * Sets up a slider of 0..126 centred on 63 and converts between raw values and pan texts.
 * updateValueText writes one text for both display and edit. drawValueText swaps in centerImage
 * only at the exact centre. textToValue reads a centre word, a side-labelled number or a plain
 * number, and keeps the current value for anything it cannot read.
 */
#include "widgets/controls/sliders/edit_pan.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kPanMaximum = 126;
constexpr int kPanCentre = 63;
constexpr int kPanMaxLength = 6;

} // namespace

CEditPan::CEditPan(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEditSlider(parent, name, flags)
{
    setValueLabel(QString());
    setFormatLabel(tr("%0.0f"));
    setMaxValue(kPanMaximum);
    setRangeDiv(1);
    // The shown value is the raw value minus 63: raw 0 reads -63 and raw 126 reads +63.
    setRangeOffset(-kPanCentre);
    setMaxLength(kPanMaxLength);
    updateValueText(value());
}

CEditPan::~CEditPan() = default;

void CEditPan::setCenterImage(const QPixmap& picture)
{
    m_centerImage = picture;
    refreshFace();
}

void CEditPan::updateValueText(int value)
{
    // Raw 51 reads "L12", 70 reads "R7" and 63 reads the centre label. With an empty negative
    // label, 51 reads "-12".
    const long long distance = static_cast<long long>(value) + rangeOffset();
    QString text;
    if (distance == 0) {
        text = m_centerLabel;
    } else if (distance < 0) {
        text = m_negativeLabel.isEmpty() ? QString::number(distance) : m_negativeLabel + QString::number(-distance);
    } else {
        text = m_positiveLabel + QString::number(distance);
    }
    setTexts(text, text);
}

void CEditPan::drawValueText(QPainter& painter)
{
    if (rangeOffset() == -value() && !m_centerImage.isNull()) {
        const QSizeF picture = m_centerImage.deviceIndependentSize();
        // The picture is centred on the whole widget, not on the display area.
        const int x = static_cast<int>(std::trunc(width() * 0.5 - picture.width() * 0.5));
        const int y = static_cast<int>(std::trunc(height() * 0.5 - picture.height() * 0.5));
        painter.drawPixmap(x, y, m_centerImage);
        return;
    }
    CEditSlider::drawValueText(painter);
}

int CEditPan::typedValue(const QString& number, int sign) const
{
    bool whole = false;
    long long reading = number.toLongLong(&whole);
    if (!whole) {
        // A number with a decimal point reads 0; digits beyond the long range are held at its end.
        const bool decimal = number.contains(QLatin1Char('.'));
        reading = decimal ? 0 : (number.startsWith(QLatin1Char('-')) ? INT_MIN : INT_MAX);
    }
    // "L10" gives -10 - (-63) = 53.
    const long long result = sign * reading - static_cast<long long>(rangeOffset());
    return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

int CEditPan::textToValue(const QString& text)
{
    if (text.isEmpty()) {
        return value();
    }
    // Only the first character is compared, so any text starting with c matches. The test runs
    // before the side labels, so it takes precedence when a label starts with the same letter.
    if (!m_centerLabel.isEmpty() && text.at(0).toCaseFolded() == m_centerLabel.at(0).toCaseFolded()) {
        return -rangeOffset();
    }
    const struct {
        const QString& label;
        int sign;
    } sides[] = {{m_negativeLabel, -1}, {m_positiveLabel, 1}};
    // The negative label is tried first.
    for (const auto& side : sides) {
        if (!side.label.isEmpty() && text.startsWith(side.label, Qt::CaseInsensitive)) {
            QString rest = text.mid(side.label.size());
            // isDecimalNumber trims the rest, so "R 7" reads as 7; a rest that is not a number
            // keeps the current value.
            return isDecimalNumber(rest) ? typedValue(rest, side.sign) : value();
        }
    }
    QString whole = text;
    // A plain "-12" gives -12 + 63 = 51.
    return isDecimalNumber(whole) ? typedValue(whole, 1) : value();
}
