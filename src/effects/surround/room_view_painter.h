#pragma once

#include "effects/surround/room_view_model.h"
#include "effects/surround/room_view_state.h"

#include <QFont>
#include <QPixmap>

#include <array>

class QPainter;

// Draws the room position view from its model and state: the room with its metre grid, the header
// with the angles and the distance of two items, the mode indicators, the path with its distance
// labels, the items back to front with the highlight overlays under the first selected or dragged
// one. Refills the state's path handles. Advancing the fades is the caller's.
class RoomViewPainter {
public:
    // The pictures in the order the view loads them.
    enum Picture : int {
        kSourceIcon, kListenerIcon, kSourceGhost, kListenerGhost, kSourceStart, kSourceKey1, kSourceKey2,
        kListenerStart, kListenerKey1, kListenerKey2, kCornerHandle, kPathHandle, kShiftIndicator,
        kControlIndicator, kAltIndicator, kLeftName, kRightName, kPictureCount
    };
    using Pictures = std::array<QPixmap, 18>;

    RoomViewPainter(QPainter& painter, const RoomViewModel& model, RoomViewState& state, const Pictures& pictures,
                    const QPixmap& rubberBand, const QFont& font);

    void paint();

    // The two items of the header, left (w) and right (v).
    static std::pair<int, int> headerPair(const RoomViewModel& model, const RoomViewState& state);

private:
    void paintRoom();
    void paintGrid();
    void paintGridLine(int at, bool vertical);
    void paintInnerGlow();
    void paintHeader();
    void paintIndicators();
    void paintPath();
    void paintSegment(int from, int to, int before, int after, bool curve);
    void paintLabel(int from, int to, int third, QPoint middle);
    void paintItems();
    void paintItem(int item);
    void paintPoint(int item, Picture icon, Picture ghost);
    void paintPathPoint(int item);
    void paintArrow(int arrow, QColor colour);
    void paintLoudspeaker(QPoint at, int direction);
    void paintOverlays();
    void paintBeam(int fade);
    void paintControlGuide();
    void paintAltGuide();
    void paintDiagonals();
    void frame(Picture picture, QPoint topLeft, int index, QSize size);
    int direction(int item) const;
    bool dragged(int item) const;
    bool pointOn(int item) const;
    QColor segmentPen() const;

    QPainter& m_painter;
    const RoomViewModel& m_model;
    RoomViewState& m_state;
    const Pictures& m_pictures;
    const QPixmap& m_rubberBand;
    QFont m_font;
    QRect m_field;
    int m_scale = 0;
};
