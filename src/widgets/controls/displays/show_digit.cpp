/*
 * Stores a value and draws it as a fixed number of digits onto a face picture kept as the erase
 * pixmap. Drawing happens at the next tick of a repeating timer, and only when the value changed.
 * The face is also rebuilt on show, on resize and on each change of picture, digit count or
 * spacing; paintEvent only paints the cached face. glyphs() turns the value into the glyph number
 * of each position.
 */
#include "widgets/controls/displays/show_digit.h"

#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdlib>

CShowDigit::CShowDigit(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
    , m_timer(new QTimer(this))
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setFocusPolicy(Qt::ClickFocus);
    connect(m_timer, &QTimer::timeout, this, &CShowDigit::timerUpdate);
    // The timer starts with the default interval of 30 ms.
    m_timer->start(m_updateInterval);
}

CShowDigit::~CShowDigit() = default;

std::vector<int> CShowDigit::glyphs(int value, int digits)
{
    std::vector<int> out(size_t(std::max(0, digits)), 0);
    // Widening to long long before llabs keeps the magnitude of the most negative int
    // representable.
    long long magnitude = std::llabs(static_cast<long long>(value));
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        *it = int(magnitude % 10);
        magnitude /= 10;
    }
    if (value < 0 && !out.empty()) {
        out.front() = -1;
    }
    return out;
}

void CShowDigit::setValue(int value)
{
    if (value != m_value) {
        m_value = value;
        // Only the flag is set; the timer tick does the drawing.
        m_dirty = true;
    }
}

void CShowDigit::timerUpdate()
{
    if (m_dirty) {
        m_dirty = false;
        redraw();
    }
}

void CShowDigit::setDigitImage(const QPixmap& picture)
{
    m_digitImage = picture;
    redraw();
}

void CShowDigit::setDigits(int digits)
{
    m_digits = digits;
    redraw();
}

void CShowDigit::setDigitInterval(int pixels)
{
    m_digitInterval = pixels;
    redraw();
}

void CShowDigit::setUpdateInterval(int milliseconds)
{
    m_updateInterval = milliseconds;
    m_timer->setInterval(milliseconds);
}

void CShowDigit::showEvent(QShowEvent* event)
{
    redraw();
    QWidget::showEvent(event);
}

void CShowDigit::resizeEvent(QResizeEvent* event)
{
    redraw();
    QWidget::resizeEvent(event);
}

// The face: the parent's picture under the control, then the digits.
void CShowDigit::redraw()
{
    // A widget without area has nothing to draw onto.
    if (width() <= 0 || height() <= 0) {
        return;
    }
    QPixmap face = composeBase();
    {
        QPainter painter(&face);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        if (m_digitImage.isNull()) {
            drawText(painter);
        } else {
            drawGlyphs(painter);
        }
    }
    ++m_redraws;
    setErasePixmap(face);
}

// From the rightmost position leftwards; a sign is a bar across the middle of its glyph cell.
void CShowDigit::drawGlyphs(QPainter& painter) const
{
    const int w = m_digitImage.width();
    const int h = m_digitImage.height() / 10;
    if (h <= 0) {
        return;
    }
    // Centres the glyph row with rounding: height 30 and glyph height 21 give int(15 - 10.5 + 0.5)
    // = 5.
    const int y = int(height() * 0.5 - h * 0.5 + 0.5);
    const std::vector<int> shown = glyphs(m_value, m_digits);
    // Starts one interval past the right edge so the first step leaves the rightmost glyph flush:
    // width 100, glyph width 10 and interval 1 put it at 101 - 11 = 90.
    int x = width() + m_digitInterval;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        x -= w + m_digitInterval;
        if (*it < 0) {
            // The bar is a tenth of the glyph height, at least one pixel, centred in the cell and
            // in the pen colour.
            painter.fillRect(QRect(x, y + h / 2 - std::max(1, h / 10) / 2, w, std::max(1, h / 10)), painter.pen().color());
        } else {
            // The row of glyph d starts at d * h in the strip.
            painter.drawPixmap(QPoint(x, y), m_digitImage, QRect(0, *it * h, w, h));
        }
    }
}

void CShowDigit::drawText(QPainter& painter) const
{
    if (m_digits <= 0) {
        return;
    }
    // The field width pads with leading spaces but never cuts a longer value, so text can show
    // more digits than the glyph path.
    const QString text = QStringLiteral("%1").arg(m_value, m_digits);
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignRight | Qt::AlignVCenter, text);
}

void CShowDigit::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // Paints only the cached face; redraw() builds it.
    paintBackground(painter);
}
