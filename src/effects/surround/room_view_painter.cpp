/*
 * Paints the room position view onto a QPainter from a RoomViewModel and a RoomViewState. paint()
 * runs a fixed sequence: room, grid, glow, rubber band, outline, header, indicators, path, then
 * the items back to front, with the overlays slipped in between them. The model is only read. The
 * state is also written: paintPath rebuilds the path handles that paintItem draws afterwards, and
 * the beams and control guide move a fading-in fade to shown once it reaches past the field.
 * Pictures are vertical strips of equally sized frames, and frame() picks one of them by index.
 */
#include "effects/surround/room_view_painter.h"

#include "effects/surround/room_view_hits.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

using RoomGeometry::Position;

namespace {

// Fixed RGB colours for the room fill, the grid lines, the header text, the highlights, the
// arrows, the beams and the loudspeakers.
const QColor kRoomFill(124, 127, 179);
const QColor kOuterGrid(36, 52, 97);
const QColor kInnerGrid(99, 105, 168);
const QColor kAxis(41, 48, 118);
const QColor kHeaderText(174, 207, 255);
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kWhite(255, 255, 255);
const QColor kSegment(150, 176, 253);
const QColor kSourceArrow(2, 255, 0);
const QColor kListenerArrow(248, 139, 225);
const QColor kSourceBeam(72, 255, 109);
const QColor kLoudspeaker(64, 19, 84);

// A point picture frame is 19 pixels square, so drawing it at pixel minus 9 centres it (19 = 2 × 9
// + 1). The handles below work the same way with 9 and 4.
constexpr int kPointSize = 19;
constexpr int kHalfPoint = 9;
constexpr int kPainterHandleSize = 9;
constexpr int kHalfHandle = 4;
constexpr int kIndicatorTop = 306;
// Extra loudspeaker turns in degrees for surround modes 0-3, added to the fixed 0, 30 and 330
// around the listener. A value of -1 marks an empty slot.
constexpr int kSurroundLoudspeakers[4][3] = {{120, 240, -1}, {180, -1, -1}, {120, 240, -1}, {120, 180, 240}};

// The direction parameters of the source, the listener and the start.
constexpr int kDirectionParameter[3] = {3, 7, 18};
// Effect parameter numbers. 4 is nonzero when the source shows its arrow, and 9 gives the
// centimetre scale. 19 says which point travels. When 20 is 2 the path loops back to the start.
// When 24 is nonzero the segments are curved.
constexpr int kPainterSourceHasDirection = 4;
constexpr int kPainterRoomSize = 9;
constexpr int kPainterTravelling = 19;
constexpr int kPlayback = 20;
constexpr int kLoopPlayback = 2;
constexpr int kCurved = 24;

// R(a, b, c) in floating point: (-a, -b) turned clockwise on screen by c degrees.
QPointF rotated(double a, double b, double degrees)
{
    // The vector is taken in polar form with the angle measured by atan2(-a, -b). Adding (360 -
    // degrees) turns it, so rotated(0, -1, 90) gives angle 270° and returns (-1, 0).
    const double length = std::sqrt(a * a + b * b);
    const double angle = std::atan2(-a, -b) + (360 - degrees) * std::numbers::pi / 180.0;
    return {length * std::sin(angle), length * std::cos(angle)};
}

QPoint rounded(QPointF point)
{
    // Adds 0.5 and truncates, which rounds halves up for non-negative coordinates: 2.5 becomes 3.
    return {int(point.x() + 0.5), int(point.y() + 0.5)};
}

// The rectangle given by left, top, width, height as outlines cover it: width and height pixels.
void outline(QPainter& painter, int left, int top, int width, int height)
{
    // A one-pixel pen drawRect covers one pixel more than its width and height, so outline(p, 10,
    // 10, 5, 5) passes 4 and covers columns 10-14.
    painter.drawRect(left, top, width - 1, height - 1);
}

int degreesMod(int value)
{
    // The C++ % operator keeps the sign of its left operand, so the value is shifted by 360 and
    // reduced again. For example, -30 gives 330 and 400 gives 40.
    return ((value % 360) + 360) % 360;
}

} // namespace

// Holds references to the painter, model, state, pictures and rubber band pixmap, so all of them
// must outlive the painter. The field is the square drawing area, and m_scale converts positions
// using room size parameter 9.
RoomViewPainter::RoomViewPainter(QPainter& painter, const RoomViewModel& model, RoomViewState& state,
                                 const Pictures& pictures, const QPixmap& rubberBand, const QFont& font)
    : m_painter(painter)
    , m_model(model)
    , m_state(state)
    , m_pictures(pictures)
    , m_rubberBand(rubberBand)
    , m_font(font)
    , m_field(RoomGeometry::kFieldOrigin, RoomGeometry::kFieldOrigin, RoomGeometry::kFieldSize, RoomGeometry::kFieldSize)
    , m_scale(RoomGeometry::centimetreScale(model.values()[kPainterRoomSize]))
{
    // Only the painter's own copy of the font is resized. Header and label text is drawn at 9
    // points.
    m_font.setPointSize(9);
}

void RoomViewPainter::paint()
{
    // The order sets the stacking: room, grid and glow go underneath everything. paintPath must
    // come before paintItems, because it rebuilds the path handles that the path item draws.
    paintRoom();
    paintGrid();
    paintInnerGlow();
    if (!m_state.rubberBand.isEmpty()) {
        // The rubber band pixmap covers the whole field but shows only inside the state's rubber
        // band rectangle. Clipping is switched off again so the later steps are not cut.
        m_painter.setClipRect(m_state.rubberBand);
        m_painter.drawPixmap(m_field.topLeft(), m_rubberBand);
        m_painter.setClipping(false);
    }
    // The room outline is drawn after the glow so it stays on top, and it turns cyan while the
    // room item is dragged.
    m_painter.setPen(dragged(RoomViewState::kRoomItem) ? kCyan : kWhite);
    m_painter.setBrush(Qt::NoBrush);
    const QRect room = m_model.room().rect;
    // QRect's right and bottom are inclusive, so shrinking by one makes the outline cover exactly
    // the room's pixels.
    m_painter.drawRect(room.adjusted(0, 0, -1, -1));
    paintHeader();
    paintIndicators();
    paintPath();
    paintItems();
}

void RoomViewPainter::paintRoom()
{
    const QRect room = m_model.room().rect;
    m_painter.setPen(QPen(Qt::black));
    m_painter.setBrush(kRoomFill);
    m_painter.drawRect(room.adjusted(0, 0, -1, -1));
}

void RoomViewPainter::paintGrid()
{
    // Grid lines lie every metre out from the field centre in both directions, and stop at the
    // field edges. The field is square, so each position serves one vertical and one horizontal
    // line. For example, with centre 160 and step 37.5, j = 1 gives 122.5 + 0.5, drawn at 123.
    const float step = float(m_model.pixelsPerMetre());
    const float centre = float(RoomGeometry::kFieldCentre);
    for (int j = 1; centre - float(j) * step >= float(m_field.left()); ++j) {
        paintGridLine(int(centre - float(j) * step + 0.5f), true);
        paintGridLine(int(centre - float(j) * step + 0.5f), false);
    }
    for (int j = 1; centre + float(j) * step <= float(m_field.right()); ++j) {
        paintGridLine(int(centre + float(j) * step + 0.5f), true);
        paintGridLine(int(centre + float(j) * step + 0.5f), false);
    }
    const QRect room = m_model.room().rect;
    const int middle = RoomGeometry::kFieldCentre;
    // The axes run through the field centre inside the room, leaving out the outline pixels at
    // each end.
    m_painter.setPen(kAxis);
    m_painter.drawLine(room.left() + 1, middle, room.right() - 1, middle);
    m_painter.drawLine(middle, room.top() + 1, middle, room.bottom() - 1);
}

// One grid line across the field: inside the room lighter; outside it, and beyond a room shorter
// than the field, darker.
void RoomViewPainter::paintGridLine(int at, bool vertical)
{
    // low and high are the room's edges along the line's position axis. across0 and across1 are
    // the room's extent along the line itself.
    const QRect room = m_model.room().rect;
    const int low = vertical ? room.left() : room.top();
    const int high = vertical ? room.right() : room.bottom();
    const int across0 = vertical ? room.top() : room.left();
    const int across1 = vertical ? room.bottom() : room.right();
    const int first = m_field.left();
    const int last = m_field.right();
    auto line = [&](QColor colour, int from, int to) {
        m_painter.setPen(colour);
        if (vertical) {
            m_painter.drawLine(at, from, at, to);
        } else {
            m_painter.drawLine(from, at, to, at);
        }
    };
    // A line that misses the room spans the whole field in the darker colour.
    if (at < low || at > high) {
        line(kOuterGrid, first, last);
        return;
    }
    // A line lying on a room edge is skipped, because the room outline already covers it.
    if (at == low || at == high) {
        return;
    }
    // Inside the room the line stops one pixel short of the outline. The dark stubs beyond the
    // room are drawn only when the room's span along the line, counted inclusively, is smaller
    // than the field.
    line(kInnerGrid, across0 + 1, across1 - 1);
    if (across1 - across0 + 1 < RoomGeometry::kFieldSize) {
        line(kOuterGrid, first, across0 - 1);
        line(kOuterGrid, across1 + 1, last);
    }
}

void RoomViewPainter::paintInnerGlow()
{
    // The glow appears only while the pointer is inside the view.
    if (!m_state.pointerInside) {
        return;
    }
    const QRect room = m_model.room().rect;
    const int l = room.left();
    const int t = room.top();
    const int r = room.right();
    const int b = room.bottom();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QColor(51, 56, 85));
    // Nested rings step inward, starting just inside the outline. The first covers columns l + 1
    // to r - 1, and each later ring starts one pixel further in with its own pen.
    outline(m_painter, l + 1, t + 1, r - l - 1, b - t - 1);
    m_painter.setPen(QColor(68, 71, 116));
    m_painter.drawLine(l + 2, t + 2, r - 1, t + 2);
    m_painter.setPen(QColor(74, 78, 125));
    outline(m_painter, l + 2, t + 3, r - l - 2, b - t - 3);
    m_painter.setPen(QColor(86, 91, 139));
    outline(m_painter, l + 3, t + 4, r - l - 3, b - t - 4);
    m_painter.setPen(QColor(95, 99, 150));
    outline(m_painter, l + 4, t + 5, r - l - 5, b - t - 6);
    m_painter.setPen(QColor(106, 110, 167));
    outline(m_painter, l + 5, t + 6, r - l - 7, b - t - 8);
}

std::pair<int, int> RoomViewPainter::headerPair(const RoomViewModel& model, const RoomViewState& state)
{
    // The header pairs listener (left) with source (right) by default. A single selected path
    // point, or the start while its arrow is dragged, replaces whichever of the two is travelling;
    // when nothing travels, the pair stays as it is.
    int left = RoomViewModel::kListener;
    int right = RoomViewModel::kSource;
    const int travelling = model.values()[kPainterTravelling];
    const auto takePlace = [&](int item) {
        if (travelling == RoomViewModel::kSourceTravels) {
            right = item;
        } else if (travelling == RoomViewModel::kListenerTravels) {
            left = item;
        }
    };
    // Drag target 11 is the start's arrow (kSourceArrow + 2).
    if (model.dragTarget() == RoomViewModel::kSourceArrow + 2) {
        takePlace(RoomViewModel::kStart);
        return {left, right};
    }
    // zOrder runs front to back, so the first selected point found is the topmost one, and the
    // search stops there even when it changes nothing. For example, if the source travels and key
    // 1 is the only selection, the result is {listener, key 1}.
    for (int item : state.zOrder) {
        if (item < RoomViewModel::kPointCount && model.selected(item)) {
            if (item >= RoomViewModel::kStart && model.selectedCount() == 1) {
                takePlace(item);
            }
            break;
        }
    }
    return {left, right};
}

void RoomViewPainter::paintHeader()
{
    const auto [w, v] = headerPair(m_model, m_state);
    const Position pw = m_model.shownPosition(w);
    const Position pv = m_model.shownPosition(v);
    // Distance in centimetres between the shown positions at the room's scale.
    const int dist = RoomGeometry::distanceCentimetres(pw, pv, m_scale);
    const auto angleText = [&](int self, Position at, Position other) {
        // Keys get "---", because direction() only covers the source, the listener and the start.
        // Coinciding points also get "---", because they have no bearing.
        if (self > RoomViewModel::kStart || dist < 1) {
            return QStringLiteral("---");
        }
        return QString::number(RoomGeometry::relativeAngle(at, direction(self), other));
    };
    // The name strip has one 46 × 18 frame per item, so the item number selects the name.
    frame(kLeftName, QPoint(21, 3), w, QSize(46, 18));
    m_painter.setFont(m_font);
    m_painter.setPen(kHeaderText);
    const int align = Qt::AlignRight | Qt::AlignBottom;
    m_painter.drawText(QRect(QPoint(64, 5), QPoint(99, 15)), align, angleText(w, pw, pv));
    // Centimetres are shown as metres with two decimals: 1234 prints "12.34" and 305 prints
    // "3.05".
    m_painter.drawText(QRect(QPoint(129, 5), QPoint(164, 15)), align,
                       QStringLiteral("%1.%2").arg(dist / 100).arg(dist % 100, 2, 10, QLatin1Char('0')));
    m_painter.drawText(QRect(QPoint(173, 5), QPoint(208, 15)), align, angleText(v, pv, pw));
    frame(kRightName, QPoint(256, 3), v, QSize(46, 18));
}

void RoomViewPainter::paintIndicators()
{
    const std::array<bool, 3> modes = {m_state.shiftMode, m_state.controlMode, m_state.altMode};
    for (int index = 0; index < 3; ++index) {
        // Frame 0 means the mode is on and 1 means off. Frame 2 is used whenever the pointer is
        // outside. The three pictures are consecutive and sit 56 pixels apart, at x = 21, 77 and
        // 133.
        const int state = !m_state.pointerInside ? 2 : (modes[size_t(index)] ? 0 : 1);
        frame(Picture(kShiftIndicator + index), QPoint(21 + 56 * index, kIndicatorTop), state, QSize(48, 13));
    }
}

QColor RoomViewPainter::segmentPen() const
{
    // The path is yellow while it is dragged or its handle is hovered. It is cyan when the start
    // and every visible key are selected; hidden keys do not count.
    if (dragged(RoomViewState::kPathItem) || (m_state.pointerInside && m_state.pathHandleHover)) {
        return kYellow;
    }
    bool all = m_model.selected(RoomViewModel::kStart);
    for (int key : {RoomViewModel::kKey1, RoomViewModel::kKey2}) {
        all = all && (!m_model.visible(key) || m_model.selected(key));
    }
    return all ? kCyan : kSegment;
}

void RoomViewPainter::paintPath()
{
    // The handles are rebuilt on every paint. When the start is hidden or no key is visible, the
    // list stays empty and the path item draws no handles.
    m_state.pathHandles.clear();
    const bool key1 = m_model.visible(RoomViewModel::kKey1);
    const bool key2 = m_model.visible(RoomViewModel::kKey2);
    if (!m_model.visible(RoomViewModel::kStart) || (!key1 && !key2)) {
        return;
    }
    const int s = RoomViewModel::kStart;
    const int k1 = RoomViewModel::kKey1;
    const int k2 = RoomViewModel::kKey2;
    const bool curve = m_model.values()[kCurved] != 0;
    struct Segment {
        int from, to, before, after, third;
        bool curve;
    };
    std::vector<Segment> segments;
    // A looping path with both keys closes the triangle start, key 1, key 2. On a three-point loop
    // the previous point, the next point and the third point of each segment are all the same
    // point.
    if (key1 && key2 && m_model.values()[kPlayback] == kLoopPlayback) {
        segments = {{s, k1, k2, k2, k2, curve}, {k1, k2, s, s, s, curve}, {k2, s, k1, k1, k1, curve}};
    } else if (key1 && key2) {
        segments = {{s, k1, k1, k2, k2, curve}, {k1, k2, s, k1, s, curve}};
    } else {
        // With one key there is a single straight segment. It has no third point, so its label
        // side comes from its heading.
        segments = {{s, key1 ? k1 : k2, -1, -1, -1, false}};
    }
    m_painter.setClipRect(m_field);
    m_painter.setPen(segmentPen());
    for (const Segment& segment : segments) {
        paintSegment(segment.from, segment.to, segment.before, segment.after, segment.curve);
    }
    // paintSegment pushes exactly one handle per segment, so pathHandles[index] is the handle of
    // segments[index]. Labels appear only on segments touching a selected end.
    for (size_t index = 0; index < segments.size(); ++index) {
        const Segment& segment = segments[index];
        if (m_model.selected(segment.from) || m_model.selected(segment.to)) {
            paintLabel(segment.from, segment.to, segment.third, m_state.pathHandles[index]);
        }
    }
    m_painter.setClipping(false);
}

// A straight line, or a Catmull-Rom curve through from and to with the outer control points.
void RoomViewPainter::paintSegment(int from, int to, int before, int after, bool curve)
{
    const QPoint p1 = m_model.pixel(from);
    const QPoint p2 = m_model.pixel(to);
    if (!curve) {
        // A straight segment keeps its midpoint as the handle.
        m_painter.drawLine(p1, p2);
        m_state.pathHandles.push_back((p1 + p2) / 2);
        return;
    }
    const QPointF p0 = m_model.pixel(before);
    const QPointF p3 = m_model.pixel(after);
    const QPointF d = QPointF(p2 - p1);
    // The step count is a tenth of the pixel length, truncated, doubled and clamped to 2-50, so it
    // is always even. A length of 137 gives 13 × 2 = 26 steps, and a length of 5 gives 2.
    const int n = std::clamp(int(0.1f * std::sqrt(float(d.x() * d.x() + d.y() * d.y()))) * 2, 2, 50);
    QPoint previous;
    QPointF middle;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        // These are the Catmull-Rom weights. At t = 0, w1 = 0.5 × (-1) × (-2) = 1 and the others
        // are 0, so the curve starts exactly at p1.
        const float w0 = -0.5f * t * (t - 1) * (t - 1);
        const float w1 = 0.5f * (t - 1) * (3 * t * t - 2 * t - 2);
        const float w2 = 0.5f * t * (4 * t + 1 - 3 * t * t);
        const float w3 = 0.5f * t * t * (t - 1);
        const QPointF point = p0 * w0 + QPointF(p1) * w1 + QPointF(p2) * w2 + p3 * w3;
        const QPoint here = rounded(point);
        if (i > 0) {
            m_painter.drawLine(previous, here);
        }
        // Because n is even, i = n / 2 is t = 0.5. That midpoint, truncated, becomes the segment's
        // handle.
        if (i == n / 2) {
            middle = point;
        }
        previous = here;
    }
    // t never reaches 1 in the loop, so a last line closes the curve exactly at p2.
    m_painter.drawLine(previous, p2);
    m_state.pathHandles.push_back(QPoint(int(middle.x()), int(middle.y())));
}

// The distance of a segment beside its midpoint, on the side away from the third point (or to the
// left of a segment heading up), kept inside the field.
void RoomViewPainter::paintLabel(int from, int to, int third, QPoint middle)
{
    const Position a = m_model.shownPosition(from);
    const Position b = m_model.shownPosition(to);
    const int dist = RoomGeometry::distanceCentimetres(a, b, m_scale);
    // f is the segment's heading in degrees, from the model's arctangent of the coordinate
    // differences. The two candidate label centres lie 12 pixels to either side along g = f - 180,
    // with a horizontal shift added.
    const int f = degreesMod(630 - RoomGeometry::arcTangent(b.fr - a.fr, b.lr - a.lr));
    const int g = f - 180;
    const int shift = RoomGeometry::rotate(10, 0, -g).x();
    const QPoint first = middle + RoomGeometry::rotate(-12, 0, g) - QPoint(shift, 0);
    const QPoint second = middle + RoomGeometry::rotate(12, 0, g) + QPoint(shift, 0);
    bool takeFirst = f < 180;
    if (third >= 0) {
        const QPoint k = m_model.pixel(third) - m_model.pixel(from);
        // When there is a third point, it is turned into the segment's frame, and the label takes
        // the side away from it.
        takeFirst = RoomGeometry::rotate(k.x(), k.y(), -g).x() > 0;
    }
    // The label box spans 12 pixels either side of its centre and 5 above and below.
    const auto box = [](QPoint centre) { return QRect(centre - QPoint(12, 5), centre + QPoint(12, 5)); };
    const auto touchesItem = [&](QPoint centre) {
        for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
            if (RoomViewHits::touches(m_model, item, box(centre))) {
                return true;
            }
        }
        return false;
    };
    const QPoint chosen = takeFirst ? first : second;
    const QPoint other = takeFirst ? second : first;
    QPoint centre = chosen;
    // The label moves to the other side when its box leaves the field, or when it touches a point
    // mark and the other side does not.
    if (!m_field.contains(box(chosen)) || (touchesItem(chosen) && !touchesItem(other))) {
        centre = other;
    }
    // The final centre is clamped, which keeps the label inside the field even when both sides
    // fail.
    centre.setX(std::clamp(centre.x(), 33, 289));
    centre.setY(std::clamp(centre.y(), 26, 296));
    m_painter.setPen(kYellow);
    m_painter.setFont(m_font);
    m_painter.drawText(box(centre), Qt::AlignCenter,
                       QStringLiteral("%1.%2").arg(dist / 100).arg(dist % 100, 2, 10, QLatin1Char('0')));
}

bool RoomViewPainter::pointOn(int item) const
{
    // Points count as "on" when selected. The room and path items count when dragged.
    if (item < RoomViewModel::kPointCount) {
        return m_model.selected(item);
    }
    return dragged(item);
}

void RoomViewPainter::paintItems()
{
    bool overlays = false;
    // Items are painted back to front, since zOrder index 0 is in front. The overlays are painted
    // once, as soon as the next item is selected or dragged, or after the front item. Every item
    // painted after that point covers the beams and guides.
    for (int index = RoomViewState::kItemCount - 1; index >= 0; --index) {
        paintItem(m_state.zOrder[size_t(index)]);
        const bool next = index > 0 && pointOn(m_state.zOrder[size_t(index - 1)]);
        if (!overlays && (next || index == 0)) {
            paintOverlays();
            overlays = true;
        }
    }
}

void RoomViewPainter::paintItem(int item)
{
    const bool outside = !m_state.pointerInside;
    switch (item) {
    case RoomViewModel::kSource:
        paintPoint(item, kSourceIcon, kSourceGhost);
        break;
    case RoomViewModel::kListener:
        paintPoint(item, kListenerIcon, kListenerGhost);
        break;
    case RoomViewState::kRoomItem: {
        if (outside) {
            break;
        }
        const QRect room = m_model.room().rect;
        const int state = dragged(item) ? 0 : 1;
        // The corner handles use frame 0 while the room is dragged and frame 1 otherwise.
        for (QPoint corner : {room.topLeft(), room.topRight(), room.bottomLeft(), room.bottomRight()}) {
            frame(kCornerHandle, corner - QPoint(kHalfHandle, kHalfHandle), state, QSize(kPainterHandleSize, kPainterHandleSize));
        }
        break;
    }
    case RoomViewState::kPathItem:
        if (outside) {
            break;
        }
        for (int index = 0; index < int(m_state.pathHandles.size()); ++index) {
            const QPoint handle = m_state.pathHandles[size_t(index)];
            // While the path is dragged only the grabbed handle shows, in frame 0. Otherwise every
            // handle inside the field shows in frame 1.
            const bool grabbed = dragged(item) && index == m_state.grabbedHandle;
            if ((dragged(item) && !grabbed) || !m_field.contains(handle)) {
                continue;
            }
            frame(kPathHandle, handle - QPoint(kHalfHandle, kHalfHandle), grabbed ? 0 : 1, QSize(kPainterHandleSize, kPainterHandleSize));
        }
        break;
    default:
        // The remaining items are the start and the two keys.
        paintPathPoint(item);
        break;
    }
}

void RoomViewPainter::paintPoint(int item, Picture icon, Picture ghost)
{
    if (!m_model.visible(item)) {
        return;
    }
    const bool outside = !m_state.pointerInside;
    const QPoint shown = m_model.pixel(item);
    const QPoint stored = m_model.storedPixel(item);
    if (item == RoomViewModel::kListener) {
        const int d = direction(item);
        m_painter.setClipRect(m_field);
        // The loudspeakers sit at the listener's direction plus each turn. Surround mode 3, for
        // example, gives 0, 30, 120, 180, 240 and 330.
        std::vector<int> turns = {0, 30};
        const int mode = m_model.values().surroundMode;
        if (mode >= 0 && mode < 4) {
            for (int turn : kSurroundLoudspeakers[mode]) {
                if (turn >= 0) {
                    turns.push_back(turn);
                }
            }
        }
        turns.push_back(330);
        for (int turn : turns) {
            paintLoudspeaker(shown, d + turn);
        }
        m_painter.setClipping(false);
    }
    // A ghost marks the stored position whenever it differs from the position shown inside the
    // room.
    if (stored != shown) {
        frame(ghost, stored - QPoint(kHalfPoint, kHalfPoint), outside ? 1 : 0, QSize(kPointSize, kPointSize));
    }
    // The frame is 0 for selected or candidate points, 4 for a hovered ghost and 2 otherwise.
    // Outside the pointer shifts 0 and 2 to 1 and 3; state 4 only arises inside.
    int state = 2;
    if (m_model.selected(item) || m_state.candidates[size_t(item)]) {
        state = 0;
    } else if (!outside && m_state.ghostHover[size_t(item)]) {
        state = 4;
    }
    if (state != 4 && outside) {
        ++state;
    }
    frame(icon, shown - QPoint(kHalfPoint, kHalfPoint), state, QSize(kPointSize, kPointSize));
    // The source arrow appears only when parameter 4 is set, while the listener always has one.
    // Drag targets 9 and 10 turn them cyan.
    if (item == RoomViewModel::kSource && m_model.values()[kPainterSourceHasDirection] != 0) {
        paintArrow(0, dragged(RoomViewModel::kSourceArrow) ? kCyan : kSourceArrow);
    } else if (item == RoomViewModel::kListener) {
        paintArrow(1, dragged(RoomViewModel::kSourceArrow + 1) ? kCyan : kListenerArrow);
    }
}

void RoomViewPainter::paintPathPoint(int item)
{
    if (!m_model.visible(item)) {
        return;
    }
    const bool listener = m_model.values()[kPainterTravelling] == RoomViewModel::kListenerTravels;
    // Start, key 1 and key 2 take consecutive pictures after the start picture of whichever point
    // travels.
    const Picture picture = Picture((listener ? kListenerStart : kSourceStart) + item - RoomViewModel::kStart);
    int state = m_model.selected(item) || m_state.candidates[size_t(item)] ? 0 : 2;
    state += m_state.pointerInside ? 0 : 1;
    frame(picture, m_model.pixel(item) - QPoint(kHalfPoint, kHalfPoint), state, QSize(kPointSize, kPointSize));
    // The start arrow appears only when the model built it, and turns cyan while target 11 is
    // dragged.
    if (item == RoomViewModel::kStart && m_model.hasArrow(2)) {
        paintArrow(2, dragged(RoomViewModel::kSourceArrow + 2) ? kCyan : kWhite);
    }
}

void RoomViewPainter::paintArrow(int arrow, QColor colour)
{
    const std::array<QPoint, 3>& corners = m_model.arrow(arrow);
    m_painter.setPen(colour);
    m_painter.setBrush(colour);
    m_painter.drawPolygon(corners.data(), 3);
}

// A loudspeaker 2.5 metres from the listener in the direction, facing it; a dot when too small to
// show the cone and box.
void RoomViewPainter::paintLoudspeaker(QPoint at, int turn)
{
    // u is 2 cm in pixels. The cone and box need u ≥ 0.25, that is at least 12.5 pixels per metre.
    // At 20 pixels per metre, u = 0.4 and the speaker stands 50 pixels out with a cone 10.6 pixels
    // wide.
    const double s = m_model.pixelsPerMetre();
    const double u = s * 0.02;
    m_painter.setPen(kLoudspeaker);
    m_painter.setBrush(kLoudspeaker);
    const QPointF p(at);
    if (u >= 0.25) {
        const double near = -2.5 * s;
        const auto shape = [&](std::array<std::pair<double, double>, 4> corners) {
            QPolygonF polygon;
            for (auto [a, b] : corners) {
                polygon << p + rotated(a, b, turn);
            }
            m_painter.drawPolygon(polygon);
        };
        shape({{{-13.25 * u, near}, {13.25 * u, near}, {5 * u, near - 8.5 * u}, {-5 * u, near - 8.5 * u}}});
        shape({{{-5 * u, near - 9.5 * u}, {5 * u, near - 9.5 * u}, {5 * u, near - 14.5 * u}, {-5 * u, near - 14.5 * u}}});
        return;
    }
    // Below that scale a dot of int(20u) pixels, 4 at 10 pixels per metre, is placed 8u beyond the
    // 2.5 metres.
    const QPointF o = rotated(0, -2.5 * s - 8 * u, turn);
    const int size = int(20 * u);
    m_painter.drawEllipse(int(p.x() + o.x() - 8 * u + 0.5), int(p.y() + o.y() - 8 * u + 0.5), size, size);
}

void RoomViewPainter::paintOverlays()
{
    // paintBeam uses each fade index as an item index for pixel() and direction(), so these three
    // fades must equal the source, listener and start numbers.
    for (int fade : {RoomViewState::kSourceBeam, RoomViewState::kListenerBeam, RoomViewState::kStartBeam}) {
        if (m_state.fadeState[size_t(fade)] != RoomViewState::kHidden) {
            paintBeam(fade);
        }
    }
    if (m_state.fadeState[RoomViewState::kControlGuide] != RoomViewState::kHidden) {
        paintControlGuide();
    }
    if (m_state.fadeState[RoomViewState::kAltGuide] != RoomViewState::kHidden) {
        paintAltGuide();
    }
    if (m_state.fadeState[RoomViewState::kCorners] != RoomViewState::kHidden) {
        paintDiagonals();
    }
    // The beams and guides leave clip rectangles behind, so clipping is switched off for the items
    // that follow.
    m_painter.setClipping(false);
}

// A beam along the facing direction from 22 pixels out, growing by 40 pixels a level while fading.
void RoomViewPainter::paintBeam(int fade)
{
    const QPoint p = m_model.pixel(fade);
    const int d = direction(fade);
    const QPoint near = p + RoomGeometry::rotate(0, -22, d);
    const QPoint far = p + RoomGeometry::rotate(0, -400, d);
    m_painter.setPen(fade == RoomViewState::kSourceBeam ? kSourceBeam : kYellow);
    QRect clip = m_field;
    // While fading, the clip reaches 40 pixels per level: level 3 shows the beam out to 120
    // pixels. A fade-in whose reach leaves the field becomes shown, and that paint draws the whole
    // beam.
    if (m_state.fading(fade)) {
        const QPoint reach = p + RoomGeometry::rotate(0, -40 * m_state.fadeLevel[size_t(fade)], d);
        if (m_state.fadeState[size_t(fade)] == RoomViewState::kFadingIn && !m_field.contains(reach)) {
            m_state.fadeState[size_t(fade)] = RoomViewState::kShown;
        } else {
            clip = QRect(near, reach).normalized() & m_field;
        }
    }
    m_painter.setClipRect(clip);
    m_painter.drawLine(far, near);
}

void RoomViewPainter::paintControlGuide()
{
    const int fade = RoomViewState::kControlGuide;
    const bool fading = m_state.fading(fade);
    // A fade-out draws from the snapshot, so the guide stays where it was even if the transform
    // set changes meanwhile.
    const auto& set = m_state.fadeState[fade] == RoomViewState::kFadingOut ? m_model.transformSnapshot()
                                                                            : m_model.transformSet();
    const QPoint c = m_model.transformCentre().pixel;
    const bool single = m_model.selectedCount() == 1;
    const double reach = m_state.fadeLevel[fade] * 21.875;
    bool anyInside = false;
    m_painter.setPen(kYellow);
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        const QPoint q = set[size_t(item)].pixel;
        if (!m_model.selected(item) || q == c) {
            continue;
        }
        // e is the unit vector from the centre toward the point. A single selection draws a full
        // line through the centre. Several selections draw rays from the centre past each point.
        const double theta = std::atan2(double(q.x() - c.x()), double(q.y() - c.y()));
        const QPointF e(std::sin(theta), std::cos(theta));
        const QPoint end = rounded(QPointF(c) - 400 * e);
        QRect clip = m_field;
        // A fade grows 21.875 pixels per level from the centre, so level 8 reaches 175 pixels. The
        // fade-in ends when no end of any reach is still inside the field.
        if (fading) {
            const QPoint f = rounded(QPointF(c) + reach * e);
            const QPoint n = single ? rounded(QPointF(c) - reach * e) : c;
            anyInside = anyInside || m_field.contains(f) || (single && m_field.contains(n));
            clip = QRect(n, f).normalized() & m_field;
        }
        m_painter.setClipRect(clip);
        m_painter.drawLine(rounded(QPointF(c) + 400 * e), single ? end : c);
    }
    if (fading && !anyInside && m_state.fadeState[fade] == RoomViewState::kFadingIn) {
        m_state.fadeState[fade] = RoomViewState::kShown;
    }
}

void RoomViewPainter::paintAltGuide()
{
    const int fade = RoomViewState::kAltGuide;
    const bool fading = m_state.fading(fade);
    const auto& set = m_state.fadeState[fade] == RoomViewState::kFadingOut ? m_model.transformSnapshot()
                                                                            : m_model.transformSet();
    const RoomViewModel::Placement centre = m_model.transformCentre();
    const QPoint c = centre.pixel;
    m_painter.setPen(kYellow);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setClipRect(m_field);
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        const Position q = set[size_t(item)].coordinate;
        if (!m_model.selected(item) || q == centre.coordinate) {
            continue;
        }
        // The coordinate differences are scaled before the radius is taken. A difference of 10 in
        // lr gives 2550, and a radius of int(20.08 + 0.5) = 20 pixels.
        const double dLR = (q.lr - centre.coordinate.lr) * 255.0;
        const double dFR = (q.fr - centre.coordinate.fr) * 255.0;
        const int length = int(std::sqrt(dLR * dLR + dFR * dFR));
        // The fading factor is one sixteenth of the full one, so the radius grows with the level
        // and matches the full radius at level 16.
        const int radius = fading ? int(length * m_state.fadeLevel[fade] * double(0.000492126f) + 0.5)
                                  : int(length * double(0.007874016f) + 0.5);
        m_painter.drawEllipse(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    }
}

void RoomViewPainter::paintDiagonals()
{
    const int fade = RoomViewState::kCorners;
    const QRect room = m_model.room().rect;
    m_painter.setPen(kYellow);
    if (m_state.fading(fade)) {
        // rest counts the levels still missing. The clip shrinks inward by rest/32 of the room's
        // width and height from each side. For example, a width of 200 with rest 8 cuts 50 pixels
        // per side.
        const int rest = RoomViewState::kFullLevel - m_state.fadeLevel[fade];
        const int dx = (room.right() - room.left()) * rest / 32;
        const int dy = (room.bottom() - room.top()) * rest / 32;
        m_painter.setClipRect(room.adjusted(dx, dy, -dx, -dy));
    } else {
        m_painter.setClipping(false);
    }
    m_painter.drawLine(room.topLeft(), room.bottomRight());
    m_painter.drawLine(room.topRight(), room.bottomLeft());
}

void RoomViewPainter::frame(Picture picture, QPoint topLeft, int index, QSize size)
{
    // The frame index selects a row of the strip: index 2 with a height of 19 reads from y = 38.
    const QPixmap& pixmap = m_pictures[size_t(picture)];
    m_painter.drawPixmap(topLeft, pixmap, QRect(QPoint(0, index * size.height()), size));
}

int RoomViewPainter::direction(int item) const
{
    // Only items 0-2 have a direction parameter. Callers pass the source, the listener or the
    // start only.
    return m_model.values()[kDirectionParameter[item]];
}

bool RoomViewPainter::dragged(int item) const
{
    // Items and drag targets share one numbering, so the room and path items and the arrow targets
    // 9-11 are tested the same way.
    return m_model.dragTarget() == item;
}
