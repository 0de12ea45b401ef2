#include "widgets/controls/displays/label_display.h"

#include "widgets/controls/value_text_fit.h"
#include "widgets/interval_service.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {

const QString kInfinityText = QStringLiteral("INF");
// The host's dot font drew infinity at U+20AC; its substitutes draw the euro sign there, so the
// infinity sign itself is shown.
constexpr QChar kInfinityGlyph(0x221E);

} // namespace

CLabelDisplay::CLabelDisplay(QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // Qt 3's default horizontal alignment was "auto"; Qt 6's is left, which centring replaces.
    setAlignment((alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter);
    setFocusPolicy(Qt::ClickFocus);
}

CLabelDisplay::~CLabelDisplay() = default;

void CLabelDisplay::altDisplayBegin()
{
    ++m_depth;
    redisplay();
}

// One timer per end, so that overlapping drags each unwind after their own interval.
void CLabelDisplay::altDisplayEnd()
{
    startTimer(IntervalService::current().interval(IntervalService::kAltDisplayLinger));
}

void CLabelDisplay::timerEvent(QTimerEvent* event)
{
    killTimer(event->timerId());
    --m_depth;
    redisplay();
}

// A text wider than the label is shown without its unit, so that its number is never cut.
QString CLabelDisplay::fitted(const QString& text) const
{
    return ValueTextFit::fitted(text, fontMetrics(), contentsRect().width() - 2 * margin());
}

// Shown again even when the text on screen is the same: the display it belongs to changed.
void CLabelDisplay::redisplay()
{
    m_pictures[size_t(mode())] = QPixmap();
    QLabel::setText(fitted(m_texts[size_t(mode())]));
    update();
    m_showingPicture = false;
}

void CLabelDisplay::setText(const QString& text)
{
    QString shown = text;
    const qsizetype at = shown.indexOf(kInfinityText);
    if (at >= 0) {
        shown.replace(at, kInfinityText.size(), kInfinityGlyph);
    }
    m_pictures[size_t(mode())] = QPixmap();
    if (!m_showingPicture && m_texts[size_t(mode())] == shown) {
        return;
    }
    m_texts[size_t(mode())] = shown;
    QLabel::setText(fitted(shown));
    update();
    m_showingPicture = false;
}

// A new size or font may make the remembered text fit or no longer fit.
void CLabelDisplay::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void CLabelDisplay::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refit();
    }
}

void CLabelDisplay::refit()
{
    if (!m_showingPicture && !m_texts[size_t(mode())].isEmpty()) {
        QLabel::setText(fitted(m_texts[size_t(mode())]));
    }
}

void CLabelDisplay::setPixmap(const QPixmap& picture)
{
    QPixmap& remembered = m_pictures[size_t(mode())];
    if (!m_showingPicture || remembered.cacheKey() != picture.cacheKey()) {
        remembered = picture;
        QLabel::setPixmap(picture);
        update();
    }
    m_showingPicture = true;
}

// A text that ends in "INF" carries no unit ("-INF" of the level tables): it is shown whole, so that
// the label does not show "-I".
void CLabelDisplay::setTextNoUnit(const QString& text)
{
    if (text.endsWith(kInfinityText)) {
        setText(text);
        return;
    }
    setText(text.left(std::max<qsizetype>(0, text.size() - 2)));
}

// ---- Painting --------------------------------------------------------------------------------------

bool CLabelDisplay::plainText() const
{
    const Qt::TextFormat format = textFormat();
    return !m_showingPicture && pixmap().isNull()
        && (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(QLabel::text())));
}

CLabelDisplay::FaceSource CLabelDisplay::faceSource() const
{
    return {QLabel::text(), font(),       size(),         palette().cacheKey(), isEnabled(), int(alignment()),
            frameStyle(),   lineWidth(),  midLineWidth(), margin(),             indent(),    devicePixelRatioF()};
}

void CLabelDisplay::paintEvent(QPaintEvent* event)
{
    if (!plainText()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QBrush paper = palette().brush(backgroundRole());
    if (!autoFillBackground() || paper.style() != Qt::SolidPattern || !paper.isOpaque()) {
        paintFace(painter);
        return;
    }
    FaceSource source = faceSource();
    if (m_face.isNull() || !(source == m_faceSource)) {
        m_face = QPixmap(size() * source.ratio);
        m_face.setDevicePixelRatio(source.ratio);
        m_face.fill(paper.color());
        QPainter facePainter(&m_face);
        facePainter.setFont(font());
        paintFace(facePainter);
        m_faceSource = std::move(source);
    }
    painter.drawPixmap(0, 0, m_face);
}

// The frame, then the text in the area a plain-text label gives it: inside the frame and the
// margin, indented, aligned.
void CLabelDisplay::paintFace(QPainter& painter)
{
    drawFrame(&painter);
    const QString shown = QLabel::text();
    if (shown.isEmpty()) {
        return;
    }
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int align = int(QStyle::visualAlignment(direction, alignment()));
    int indentation = indent();
    if (indentation < 0 && frameWidth() != 0) {
        indentation = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    }
    if (indentation > 0) {
        if (align & Qt::AlignLeft) {
            area.setLeft(area.left() + indentation);
        }
        if (align & Qt::AlignRight) {
            area.setRight(area.right() - indentation);
        }
        if (align & Qt::AlignTop) {
            area.setTop(area.top() + indentation);
        }
        if (align & Qt::AlignBottom) {
            area.setBottom(area.bottom() - indentation);
        }
    }
    QStyleOption option;
    option.initFrom(this);
    const int flags = align | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), shown, foregroundRole());
}
