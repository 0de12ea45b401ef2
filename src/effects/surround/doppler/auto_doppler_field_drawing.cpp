// The auto-doppler field's painting: every layer on every repaint, from what the field keeps (the
// geometry, the zoom and the key points refreshed outside painting). Nothing here reads or writes the
// memory API.
#include "effects/surround/doppler/auto_doppler_field.h"

#include <QPainter>

#include <cmath>

using namespace AutoDopplerHelpers;

namespace {

// Each layer's colours. drawPath compares its chosen colour with kPathColour to decide whether the
// travelled section gets its own colour, so the hover and drag colours must stay different from
// it.
const QColor kTextColour(174, 207, 255);
const QColor kGridColour(42, 62, 105);
const QColor kPathColour(110, 110, 180);
const QColor kTravelledColour(175, 170, 227);
const QColor kDrawingYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kDrawingGreen(33, 155, 57);

// The bearing and distance texts are right-aligned: these are the x positions where their right
// edges end. kTextBaseline is their shared baseline.
constexpr int kTextBaseline = 16;
constexpr int kBearingRight = 118;
constexpr int kDistanceRight = 179;
constexpr QPoint kLegendAt(216, 268);
constexpr int kTextPointSize = 9;
constexpr int kGuideRadius = 46;
constexpr int kRotationCircle = 23;
// The time-reference value for which drawKeyPoints treats the field as not live, even while
// online.
constexpr int kReferenceTimeNone = 2;

// Inclusive on all four sides, so a point exactly on the box edge counts as inside.
bool withinWorldBox(TrajectoryPoint point)
{
    constexpr double box = FieldMapping::kWorldBox;
    return point.x >= -box && point.x <= box && point.y >= -box && point.y <= box;
}

} // namespace

// The layers are painted in order, each over the ones before. A pending recalculation runs first,
// so the polyline, the handles and the bearing painted here match the latest parameter writes
// rather than those of the previous repaint.
void CAutoDopplerField::paintEvent(QPaintEvent*)
{
    recalculateIfPending();
    QPainter painter(this);
    // The parent's cached background is used when there is one; otherwise the window colour of the
    // palette fills the widget.
    const QPixmap windowPicture = parentBackground();
    if (windowPicture.isNull()) {
        painter.fillRect(rect(), palette().window());
    } else {
        painter.drawPixmap(0, 0, windowPicture);
    }
    drawTexts(painter);
    drawLegend(painter);
    drawPattern(painter);
    // The texts, the legend and the pattern are drawn before the clip is set. From here on,
    // everything is confined to the field, including grid lines and path segments that run past
    // it.
    painter.setClipRect(kFieldRect);
    drawListener(painter);
    drawGrid(painter);
    drawPath(painter);
    // The four animations are drawn after the path, so they lie over it. The guides that replace
    // them once they stop are drawn next.
    m_entrySpread.draw(&painter);
    m_rotationSpread.draw(&painter);
    m_curvatureStretch0.draw(&painter);
    m_curvatureStretch1.draw(&painter);
    drawVertexGuide(painter);
    drawRotationCircle(painter);
    drawCurvatureGuides(painter);
    drawKeyPoints(painter);
    drawHandles(painter);
}

// A picture centred on the point it marks.
void CAutoDopplerField::drawPicture(QPainter& painter, const QPixmap& picture, QPoint at) const
{
    // The offset is the picture pixel that lands on the point. By default it is half the size: a
    // 20x14 picture uses (10,7). A 10x10 picture uses (4,4) instead of (5,5). An 11x11 picture
    // uses (5,5), its middle pixel.
    QPoint offset(picture.width() / 2, picture.height() / 2);
    if (picture.size() == QSize(10, 10)) {
        offset = QPoint(4, 4);
    } else if (picture.size() == QSize(11, 11)) {
        offset = QPoint(5, 5);
    }
    painter.drawPixmap(at - offset, picture);
}

void CAutoDopplerField::drawTexts(QPainter& painter)
{
    QFont font = painter.font();
    font.setPointSize(kTextPointSize);
    painter.setFont(font);
    painter.setPen(kTextColour);
    const QFontMetrics metrics(font);
    // When the transit distance is zero or negative, three dashes are shown instead of a bearing.
    const QString bearing =
        m_transitDistance <= 0 ? QStringLiteral("---") : QString::asprintf("%d", m_transitBearing);
    // The distance is kept in tenths. For example, 123 is shown as "12.3" and -15 as "-1.5". The
    // tenth digit is taken with std::abs, so a negative remainder does not print its own minus
    // sign.
    const QString distance = QString::asprintf("%d.%01d", m_transitDistance / 10, std::abs(m_transitDistance % 10));
    // The x position is the right edge minus the text's advance, so "5" and "123" both end at the
    // same column.
    painter.drawText(kBearingRight - metrics.horizontalAdvance(bearing), kTextBaseline, bearing);
    painter.drawText(kDistanceRight - metrics.horizontalAdvance(distance), kTextBaseline, distance);
}

void CAutoDopplerField::drawLegend(QPainter& painter)
{
    // The legend shows the first level whose zoom row's grid spacing is not below the current
    // spacing, or the last level if none is. For example, with row spacings 10, 20 and 50 and a
    // current spacing of 20, level 1 is shown.
    int level = 0;
    while (level < FieldMapping::kLevelCount - 1 && FieldMapping::zoomRow(level).gridSpacing < m_mapping.gridSpacing()) {
        ++level;
    }
    painter.drawPixmap(kLegendAt, m_pictures.legend(level));
}

void CAutoDopplerField::drawPattern(QPainter& painter)
{
    // patternIndex() picks one of the background patterns. It is drawn at the field's top-left
    // corner.
    painter.drawPixmap(kFieldRect.topLeft(), m_pictures.pattern(patternIndex()));
}

void CAutoDopplerField::drawListener(QPainter& painter)
{
    // The listener picture depends on whether the pointer is inside the field. It is centred on
    // the world origin.
    drawPicture(painter, m_pictures.listener(m_pointerInside), pixelOf({0, 0}));
}

// The lines through the listener are left out; lines wholly outside the field are skipped.
void CAutoDopplerField::drawGrid(QPainter& painter)
{
    // Each loop starts at -box and adds the spacing until it reaches +box, so no line is drawn at
    // +box. For example, with a box of 100 and a spacing of 25, the vertical lines fall at -100,
    // -75, -50, -25, 25, 50 and 75. The zero test is exact, so only a step that lands exactly on 0
    // is skipped.
    constexpr double box = FieldMapping::kWorldBox;
    const double spacing = m_mapping.gridSpacing();
    painter.setPen(QPen(kGridColour, 1, Qt::SolidLine));
    for (double x = -box; x < box; x += spacing) {
        const QPoint top = pixelOf({x, box});
        // A line is tested only by the pixel where it crosses the top (or the left) of the world
        // box. It is then drawn across the full box, and the clip set in paintEvent trims it to
        // the field.
        if (x != 0 && top.x() >= kFieldRect.left() && top.x() <= kFieldRect.right()) {
            painter.drawLine(top, pixelOf({x, -box}));
        }
    }
    for (double y = -box; y < box; y += spacing) {
        const QPoint left = pixelOf({-box, y});
        if (y != 0 && left.y() >= kFieldRect.top() && left.y() <= kFieldRect.bottom()) {
            painter.drawLine(left, pixelOf({box, y}));
        }
    }
}

// The travelled section (start to end) stands out while nothing is dragged and the vertex handle is
// not under the pointer; while it is, the whole path takes the handle's colour.
void CAutoDopplerField::drawPath(QPainter& painter)
{
    QColor colour = kPathColour;
    // A dragged vertex makes the path cyan. A hovered vertex makes it yellow, but only while
    // nothing is dragged.
    if (m_dragging && m_pressed == kVertex) {
        colour = kCyan;
    } else if (!m_dragging && m_hovered == kVertex) {
        colour = kDrawingYellow;
    }
    const bool plain = colour == kPathColour;
    const QPoint start = pixelOf(startPoint());
    const QPoint end = pixelOf(endPoint());
    QPen pen(colour, 3, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRect widget = rect();
    // The pen colour carries from segment to segment. With the plain colour, it switches to the
    // travelled colour at the segment whose first vertex is the start pixel, and back at the
    // segment whose first vertex is the end pixel. If neither pixel is a vertex of the polyline,
    // the whole path keeps the plain colour.
    for (qsizetype i = 0; i + 1 < m_polyline.size(); ++i) {
        const QPoint from = m_polyline[i];
        const QPoint to = m_polyline[i + 1];
        if (plain && (from == start || from == end)) {
            pen.setColor(from == start ? kTravelledColour : kPathColour);
            painter.setPen(pen);
        }
        // A segment is drawn only if at least one of its endpoints lies in the widget.
        if (widget.contains(from) || widget.contains(to)) {
            painter.drawLine(from, to);
        }
    }
}

void CAutoDopplerField::drawVertexGuide(QPainter& painter)
{
    // The guide is hidden while the entry spread is still running, while the pointer is outside,
    // and while the vertex itself is being dragged.
    if (m_entrySpread.isRunning() || !m_pointerInside || (m_dragging && m_pressed == kVertex)) {
        return;
    }
    const QPoint vertex = handlePixel(kVertex);
    const bool curvatureHovered = m_hovered == kCurvature0 || m_hovered == kCurvature1;
    painter.setPen(QPen(curvatureHovered ? kDrawingYellow : kDrawingGreen, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(vertex.x() - kGuideRadius, vertex.y() - kGuideRadius, 2 * kGuideRadius, 2 * kGuideRadius);
    const double a = m_shown.path.angle;
    // Screen y grows downward, so an angle of 0 points the line straight up. An angle of pi/2
    // gives (46, 0), pointing right.
    QPoint direction(int(kGuideRadius * std::sin(a)), int(-kGuideRadius * std::cos(a)));
    // Codes below 64 turn the line the other way. 64, the default in Shown, keeps it.
    if (m_shown.curvatureCode < 64) {
        direction = -direction;
    }
    painter.setPen(QPen(kDrawingGreen, 1, Qt::SolidLine));
    painter.drawLine(vertex, vertex + direction);
}

void CAutoDopplerField::drawRotationCircle(QPainter& painter)
{
    // The circle appears only once the rotation spread has stopped, so it does not overlap the
    // animation while it grows.
    if (m_rotationSpread.isRunning() || m_hovered != kRotation) {
        return;
    }
    const QPoint vertex = handlePixel(kVertex);
    painter.setPen(QPen(kDrawingYellow, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(vertex.x() - kRotationCircle, vertex.y() - kRotationCircle, 2 * kRotationCircle,
                        2 * kRotationCircle);
}

void CAutoDopplerField::drawCurvatureGuides(QPainter& painter)
{
    // Only the first stretch is tested. Both stretches are always started together with the same
    // duration.
    if (m_curvatureStretch0.isRunning() || (m_hovered != kCurvature0 && m_hovered != kCurvature1)) {
        return;
    }
    const QPoint vertex = handlePixel(kVertex);
    painter.setPen(QPen(kDrawingYellow, 1, Qt::SolidLine));
    painter.drawLine(vertex, handlePixel(kCurvature0));
    painter.drawLine(vertex, handlePixel(kCurvature1));
}

// Online (and with a time reference) the source's current position is shown as well; offline the
// start and end are shown only within the world box.
void CAutoDopplerField::drawKeyPoints(QPainter& painter)
{
    if (!m_shown.bound) {
        return;
    }
    // Live requires both the online state and a time reference other than kReferenceTimeNone.
    // Offline, a start or end outside the world box is not drawn. The transit is drawn whenever
    // the field is bound.
    const bool live = m_shown.online && m_shown.timeReference != kReferenceTimeNone;
    const TrajectoryPoint start = startPoint();
    const TrajectoryPoint end = endPoint();
    if (m_startFound && (live || withinWorldBox(start))) {
        drawPicture(painter, m_pictures.keyPoint(FieldPictures::kStart), pixelOf(start));
    }
    drawPicture(painter, m_pictures.keyPoint(FieldPictures::kTransit), pixelOf(m_shown.transit));
    if (m_endFound && (live || withinWorldBox(end))) {
        drawPicture(painter, m_pictures.keyPoint(FieldPictures::kEnd), pixelOf(end));
    }
    if (live) {
        drawPicture(painter, m_pictures.keyPoint(FieldPictures::kSource), pixelOf(m_shown.source));
    }
}

void CAutoDopplerField::drawHandles(QPainter& painter)
{
    // The handles are hidden during the entry spread. They are also hidden when the pointer is
    // outside, unless a handle is still pressed.
    if (m_entrySpread.isRunning() || (!m_pointerInside && m_pressed == kNone)) {
        return;
    }
    // The active pictures are used only while a handle is actually held. A drag that began on
    // empty space leaves m_pressed at kNone, so all four handles are drawn inactive.
    const bool active = m_dragging && m_pressed != kNone;
    for (int handle = kCurvature0; handle <= kRotation; ++handle) {
        bool shown = true;
        // Holding a curvature handle shows both curvature handles. Holding any other handle shows
        // only that one. With nothing pressed, all four are shown.
        if (m_pressed == kCurvature0 || m_pressed == kCurvature1) {
            shown = handle == kCurvature0 || handle == kCurvature1;
        } else if (m_pressed != kNone) {
            shown = handle == m_pressed;
        }
        if (shown) {
            drawPicture(painter, m_pictures.handle(handle, active), handlePixel(handle));
        }
    }
}
