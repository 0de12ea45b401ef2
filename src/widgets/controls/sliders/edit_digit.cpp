/*
 * Shows and edits a slider value as a zero-padded number of m_digits digits, offset by
 * rangeOffset. Drawing cuts one tenth of digitImage's height per digit and places the cells from
 * the right edge of the text area leftward; without a picture it falls back to plain text. Typing
 * works only on the edit text. beginTextEdit takes the start value at the first face drawn while
 * editing. typeDigit, Backspace and Delete shift digits through the edit text. commitTyping, on
 * Return or lost focus, parses the text back into a value, while Escape rebuilds the text from the
 * value.
 */
#include "widgets/controls/sliders/edit_digit.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kDigitPictures = 10;

} // namespace

CEditDigit::CEditDigit(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEditSlider(parent, name, flags)
{
    setLineEditWanted(false);
    setRange(-32768, 32767);
    updateValueText(value());
}

CEditDigit::~CEditDigit() = default;

void CEditDigit::setDigitImage(const QPixmap& picture)
{
    m_digitImage = picture;
    refreshFace();
}

void CEditDigit::setDigits(int count)
{
    // Counts outside 1..9 are held at the ends: 0 gives 1 and 12 gives 9.
    m_digits = std::clamp(count, 1, kMostDigits);
    updateValueText(value());
    refreshFace();
}

void CEditDigit::setDigitInterval(int pixels)
{
    m_digitInterval = pixels;
    refreshFace();
}

int CEditDigit::digitLimit() const
{
    int limit = 1;
    for (int digit = 0; digit < m_digits; ++digit) {
        limit *= 10;
    }
    return limit;
}

int CEditDigit::shownNumber() const
{
    // The sum is taken in 64 bits. With 2 digits a sum of 150 shows 99, and any negative sum shows
    // 0.
    const long long number = static_cast<long long>(value()) + rangeOffset();
    return static_cast<int>(std::clamp<long long>(number, 0, digitLimit() - 1));
}

QString CEditDigit::zeroPadded(long long number) const
{
    // The number is padded to m_digits places, so 3 digits turn 7 into "007". Wider numbers are
    // not cut, and a negative number keeps its sign.
    return QString::asprintf("%0*lld", m_digits, number);
}

void CEditDigit::updateValueText(int value)
{
    // Unlike shownNumber, the text is not held to the digit range.
    const QString text = zeroPadded(static_cast<long long>(value) + rangeOffset());
    setTexts(text, text);
}

void CEditDigit::drawValueText(QPainter& painter)
{
    // Each digit picture is a tenth of the strip's height: a strip 200 pixels tall gives cells of
    // 20.
    const int cellHeight = m_digitImage.height() / kDigitPictures;
    if (m_digitImage.isNull() || m_digitImage.width() == 0) {
        CEditSlider::drawValueText(painter);
        return;
    }
    const QRect area = textArea();
    const int cellWidth = m_digitImage.width();
    // The cell is centred vertically, rounded half up. An area 30 tall with cells of 20 gives an
    // offset of 5 from the top.
    const int top = static_cast<int>(std::trunc(area.height() * 0.5 - cellHeight * 0.5 + 0.5)) + area.top();
    int number = shownNumber();
    int right = area.right() + 1;
    // The lowest digit is drawn first at the right. Places beyond the number's length show the
    // picture for 0.
    for (int cell = 0; cell < m_digits; ++cell) {
        const int digit = number % 10;
        number /= 10;
        right -= cellWidth;
        // A strip under 10 pixels tall draws nothing, but the spacing still moves left.
        if (cellHeight > 0) {
            painter.drawPixmap(right, top, m_digitImage, 0, cellHeight * digit, cellWidth, cellHeight);
        }
        right -= m_digitInterval;
    }
}

int CEditDigit::valueFromDrag(const QPoint& point, int hint)
{
    if (hint <= 0) {
        // Callers that pass -1 get half the limit as the hint: 3 digits give 500.
        hint = digitLimit() / 2;
    }
    return CEditSlider::valueFromDrag(point, hint);
}

// Typing starts at the first face drawn while editing: the start value is taken then.
int CEditDigit::beginTextEdit(QPainter& painter)
{
    if (!m_typingStarted) {
        m_typingStarted = true;
        m_typedCount = 0;
        m_startValue = value();
        updateValueText(m_startValue);
    }
    const QRect area = textArea();
    const QRect bounds = painter.boundingRect(area, Qt::AlignRight | Qt::AlignVCenter, editText());
    const QColor fill = paletteHighlightColor().isValid() ? paletteHighlightColor() : palette().windowText().color();
    const QColor ink = paletteHighlightedTextColor().isValid() ? paletteHighlightedTextColor() : palette().window().color();
    painter.fillRect(bounds, fill);
    painter.setPen(ink);
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, editText());
    return bounds.width();
}

void CEditDigit::typeDigit(QChar digit)
{
    // The count stops at m_digits, so further digits push the oldest one out on the left.
    if (m_typedCount < m_digits) {
        ++m_typedCount;
    }
    // With 3 digits, typing 4, 2, 7 and 1 gives "004", "042", "427" and then "271".
    const QString shifted = (editText() + digit).right(m_typedCount).rightJustified(m_digits, QLatin1Char('0'));
    // The display text stays as it was; only the edit text changes.
    setTexts(displayText(), shifted);
    refreshFace();
}

void CEditDigit::commitTyping()
{
    setEditing(false);
    m_typingStarted = false;
    bool ok = false;
    // Text that does not parse reads 0, which sets the value to -rangeOffset.
    const long long typed = editText().toLongLong(&ok);
    // The offset is taken off to return to the raw value, held within int before
    // CEditSlider::setValue.
    CEditSlider::setValue(static_cast<int>(std::clamp<long long>(typed - rangeOffset(), INT_MIN, INT_MAX)));
    updateValueText(value());
    refreshFace();
}

void CEditDigit::keyPressEvent(QKeyEvent* event)
{
    if (!editing()) {
        CEditSlider::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        typeDigit(QChar('0' + (key - Qt::Key_0)));
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Backspace and Delete shift the digits right and bring in a 0: "427" becomes "042".
        setTexts(displayText(), QStringLiteral("0") + editText().left(m_digits - 1));
        refreshFace();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commitTyping();
    } else if (key == Qt::Key_Escape) {
        setEditing(false);
        m_typingStarted = false;
        updateValueText(value());
        refreshFace();
    } else {
        // Other keys are left to propagate to the parent.
        event->ignore();
    }
}

void CEditDigit::focusOutEvent(QFocusEvent* event)
{
    // Losing focus while typing commits the typed digits rather than cancelling them.
    if (editing()) {
        commitTyping();
    }
    CEditSlider::focusOutEvent(event);
}
