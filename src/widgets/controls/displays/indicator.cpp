/*
 * A value read-out that refresh() shows for displayTime ms after each armed change, using one
 * QObject timer per change. The absolute and alternate displays keep it open in between. m_pending
 * counts the timers and open displays that are outstanding. Each timer or display end calls
 * hideIfLast() before lowerPending(), so the one that finds the count at 1 or below hides the
 * widget. drawFace() draws the value as a sub-picture, as glyphs from a font picture, or as
 * formatted text.
 */
#include "widgets/controls/displays/indicator.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTimerEvent>

#include <algorithm>

CIndicator::CIndicator(QWidget* parent, const char* name)
    : QFrame(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    hide();
}

CIndicator::~CIndicator() = default;

bool CIndicator::isSafeFormat(const QString& format)
{
    // Plain text and %% around exactly one conversion of a double.
    static const QRegularExpression single(
        QStringLiteral("^(?:[^%]|%%)*%[-+ #0]*[0-9]{0,3}(?:\\.[0-9]{0,3})?[fFeEgG](?:[^%]|%%)*$"));
    return single.match(format).hasMatch();
}

QString CIndicator::valueText() const
{
    QString text;
    // A lookup function that returns true overrides the format.
    if (m_lookup && m_lookup(text, m_value)) {
        return text;
    }
    // A divisor of 0 leaves the value undivided instead of dividing by zero; for example, value
    // 250 with divisor 10, offset 0 and format "%0.1f" gives "25.0".
    const double x = m_valueDiv == 0 ? double(m_value) + m_valueOffset
                                     : double(m_value) / m_valueDiv + m_valueOffset;
    const QString format = isSafeFormat(m_valueFormat) ? m_valueFormat : QStringLiteral("%0.0f");
    return QString::asprintf(format.toLatin1().constData(), x);
}

void CIndicator::setImage(const QPixmap& picture)
{
    m_image = picture;
    refresh();
}

void CIndicator::setnSubImages(int count)
{
    m_nSubImages = count;
    refresh();
}

void CIndicator::setFontImage(const QPixmap& picture)
{
    m_fontImage = picture;
    refresh();
}

void CIndicator::setFontLetter(const QString& letters)
{
    m_fontLetter = letters;
    refresh();
}

void CIndicator::setFontOffset(const QPoint& offset)
{
    m_fontOffset = offset;
    refresh();
}

void CIndicator::setFontOffsetRight(bool on)
{
    m_fontOffsetRight = on;
    refresh();
}

void CIndicator::setValueFormat(const QString& format)
{
    m_valueFormat = format;
    refresh();
}

void CIndicator::setValueDiv(int divisor)
{
    m_valueDiv = divisor;
    refresh();
}

void CIndicator::setValueOffset(int offset)
{
    m_valueOffset = offset;
    refresh();
}

void CIndicator::setValue(int value)
{
    m_value = value;
    // Only the first value can leave the read-out unarmed, and only when ignoreFirstSet is on;
    // every later value arms it.
    if (m_seen) {
        m_armed = true;
    } else {
        m_seen = true;
        m_armed = !m_ignoreFirstSet;
    }
    refresh();
}

void CIndicator::setPosition(const QPoint& position)
{
    m_position = position;
    // setGeometry() stores the origin, so positions are relative to it.
    move(m_origin + position);
}

void CIndicator::setGeometry(const QRect& rect)
{
    QFrame::setGeometry(rect);
    m_origin = rect.topLeft();
}

void CIndicator::setGeometry(int x, int y, int w, int h)
{
    setGeometry(QRect(x, y, w, h));
}

// Each refresh while armed extends the visible time by its own timer.
void CIndicator::refresh()
{
    if (!isEnabled()) {
        return;
    }
    // While a display is open, or before the read-out is armed, a change only repaints and starts
    // no timer.
    if (m_absolute || m_alternate || !m_armed) {
        if (isVisible()) {
            repaintNow();
        }
        return;
    }
    // Each armed change adds one pending display and starts one timer. For example, two quick
    // changes give pending 2; the first timer leaves the widget shown and lowers the count to 1,
    // and the second hides it.
    ++m_pending;
    if (isVisible()) {
        repaintNow();
    } else {
        show();
    }
    startTimer(m_displayTime);
}

void CIndicator::show()
{
    // The constructor hides the widget, and this check keeps it hidden until a change or a display
    // has counted itself in pending.
    if (m_pending <= 0) {
        return;
    }
    QFrame::show();
}

void CIndicator::displayBegin(bool* open)
{
    // A display that is already open is not counted twice.
    if (*open) {
        return;
    }
    m_armed = true;
    // A disabled indicator is still armed but is never counted or shown.
    if (!isEnabled()) {
        return;
    }
    ++m_pending;
    *open = true;
    show();
}

void CIndicator::absDisplayBegin()
{
    displayBegin(&m_absolute);
}

void CIndicator::altDisplayBegin()
{
    displayBegin(&m_alternate);
}

void CIndicator::hideIfLast()
{
    if (!m_absolute && !m_alternate && m_pending <= 1) {
        hide();
    }
}

void CIndicator::lowerPending()
{
    m_pending = std::max(0, m_pending - 1);
}

void CIndicator::absDisplayEnd()
{
    if (!m_absolute) {
        return;
    }
    m_absolute = false;
    // hideIfLast() reads the count before it is lowered, so a count of 1 means this display was
    // the only one left.
    hideIfLast();
    lowerPending();
}

// The read-out lingers displayTime ms after a drag and then hides through the timer.
void CIndicator::altDisplayEnd()
{
    if (!m_alternate) {
        return;
    }
    m_alternate = false;
    // The pending count added by altDisplayBegin() is lowered later, by timerEvent().
    startTimer(m_displayTime);
}

void CIndicator::timerEvent(QTimerEvent* event)
{
    // Each timer is killed on its first event, so it acts only once.
    killTimer(event->timerId());
    hideIfLast();
    lowerPending();
}

void CIndicator::repaintNow()
{
    repaint();
}

void CIndicator::drawFace(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    const QColor background = palette().color(backgroundRole());
    painter.setPen(background);
    painter.setBrush(background);
    painter.drawRect(0, 0, w, h);
    const QBrush brush = palette().brush(backgroundRole());
    if (brush.style() == Qt::TexturePattern && !brush.texture().isNull()) {
        painter.drawTiledPixmap(QRect(0, 0, w, h), brush.texture());
    }
    painter.setPen(palette().color(foregroundRole()));
    // The sub-picture is used only when the value indexes an existing one; for example, a picture
    // 200 high with 10 sub-images gives slices 20 high, and value 3 draws y 60 to 79, centred.
    if (!m_image.isNull() && m_nSubImages > 0 && m_value >= 0 && m_value < m_nSubImages) {
        const int sub = m_image.height() / m_nSubImages;
        const int iw = m_image.width();
        painter.drawPixmap(QPoint((w - iw) / 2, (h - sub) / 2), m_image, QRect(0, m_value * sub, iw, sub));
        return;
    }
    const QString text = valueText();
    if (!m_fontImage.isNull() && !m_fontLetter.isEmpty()) {
        drawFontText(painter, text);
        return;
    }
    painter.setFont(font());
    if (m_fontOffsetRight) {
        // With fontOffsetRight set, the text is right-aligned and the x offset becomes an inset
        // from the right edge.
        painter.drawText(QRect(QPoint(0, m_fontOffset.y()), QPoint(w - 1 - m_fontOffset.x(), h - 1)),
                         Qt::AlignRight | Qt::AlignTop, text);
    } else {
        painter.drawText(QRect(m_fontOffset, QPoint(w - 1, h - 1)), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

// A character without a glyph is drawn as text in its glyph cell.
void CIndicator::drawFontText(QPainter& painter, const QString& text) const
{
    const int w = m_fontImage.width();
    // Each glyph cell is the full picture width, and the height is the picture height split evenly
    // by letter count; for example, 240 px with the 20 default letters gives 12, and '5' is drawn
    // from y 60.
    const int h = m_fontImage.height() / int(m_fontLetter.size());
    painter.setFont(font());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters are placed at a fixed pitch of one glyph width, starting at the font offset.
        const QPoint at(m_fontOffset.x() + w * int(i), m_fontOffset.y());
        const qsizetype glyph = m_fontLetter.indexOf(text[i]);
        if (glyph >= 0 && h > 0) {
            painter.drawPixmap(at, m_fontImage, QRect(0, int(glyph) * h, w, h));
        } else {
            // If the picture is shorter than the letter count, h is 0 and every character falls
            // back to text, with a cell at least 1 high.
            painter.drawText(QRect(at, QSize(w, std::max(h, 1))), Qt::AlignCenter, QString(text[i]));
        }
    }
}

// Drawn from the present value and settings whenever Qt asks, so a read-out shown later never shows
// an older value.
void CIndicator::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    drawFace(painter);
}
