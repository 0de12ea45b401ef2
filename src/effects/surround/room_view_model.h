#pragma once

#include "effects/surround/room_geometry.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

// What the room position view shows, rebuilt from the effect parameters of its unit on every
// refresh, without widgets or a memory API: the source and the listener (stored positions and the
// positions shown inside the room), the path's start and key positions, the room, the direction
// arrows, the selection and the travel history behind the automatic turning.
class RoomViewModel {
public:
    enum Item : int { kSource = 0, kListener = 1, kStart = 2, kKey1 = 3, kKey2 = 4 };
    static constexpr int kPointCount = 5;
    static constexpr int kHistoryLength = 4;
    // Drag and press targets beyond the items 0-6: the stored positions, the arrows, nothing.
    static constexpr int kStoredSource = 7;
    static constexpr int kStoredListener = 8;
    static constexpr int kSourceArrow = 9;
    static constexpr int kNoTarget = 12;
    // Values of the travelling point (kEffectParam19).
    static constexpr int kSourceTravels = 0;
    static constexpr int kNothingTravels = 1;
    static constexpr int kListenerTravels = 2;

    // The effect parameters of the unit by their number 1-32 (index 0 unused), and the surround mode.
    struct Parameters {
        std::array<int, 33> effect{};
        int surroundMode = 0;
        int operator[](int number) const { return effect[size_t(number)]; }
        int& operator[](int number) { return effect[size_t(number)]; }
    };

    // A direction the automatic turning wrote: the point (source or listener) and its new direction.
    struct Turn {
        int item = kSource;
        int direction = 0;
        bool operator==(const Turn&) const = default;
    };

    // A point at the start of an edit, or as scaling and rotation move it.
    struct Placement {
        QPoint pixel;
        RoomGeometry::Position coordinate;
    };

    // Reads the values (steps of the value refresh up to the values counting as loaded). With
    // mayTurn the source and the listener turn toward their heading of travel when their direction
    // mode asks for it; the turns are returned for the caller to write, and the model already shows
    // them. The travel history is kept in every case.
    std::vector<Turn> refresh(const Parameters& values, bool mayTurn);
    // The edit bookkeeping after a refresh that is not shown at once: points that moved and are
    // not being dragged get their transform entry and origin renewed; the press target becomes none.
    void renewMovedPoints();
    // Whether a point's position (stored for source and listener) changed in the last refresh.
    bool moved(int item) const { return markPosition(item) != m_before[size_t(item)]; }

    const Parameters& values() const { return m_values; }
    bool loaded() const { return m_loaded; }
    RoomGeometry::Position storedPosition(int item) const { return m_stored[size_t(item)]; }
    RoomGeometry::Position shownPosition(int item) const { return m_shown[size_t(item)]; }
    QPoint pixel(int item) const { return m_pixel[size_t(item)]; }
    QPoint storedPixel(int item) const { return m_storedPixel[size_t(item)]; }
    const RoomGeometry::RoomExtent& room() const { return m_room; }
    double pixelsPerMetre() const { return m_pixelsPerMetre; }
    bool visible(int item) const { return m_visible[size_t(item)]; }
    bool pathOn() const { return m_values[19] != kNothingTravels; }
    // The arrow of the source (0), the listener (1) or the start (2); hasArrow answers whether it is
    // built now.
    bool hasArrow(int arrow) const { return m_hasArrow[size_t(arrow)]; }
    const std::array<QPoint, 3>& arrow(int arrow) const { return m_arrows[size_t(arrow)]; }
    int historyCount(int item) const { return m_history[size_t(item)].count; }

    bool selected(int item) const { return m_selected[size_t(item)]; }
    int selectedCount() const;
    void setSelected(int item, bool on);
    int pressTarget() const { return m_pressTarget; }
    void setPressTarget(int target) { m_pressTarget = target; }
    int dragTarget() const { return m_dragTarget; }
    void setDragTarget(int target) { m_dragTarget = target; }

    // The centre of scaling and rotation and the points those move (see the view's editing).
    Placement transformCentre() const;
    void renewTransformSet();
    const std::array<Placement, kPointCount>& transformSet() const { return m_transform; }
    const std::array<Placement, kPointCount>& transformSnapshot() const { return m_snapshot; }
    const std::array<Placement, kPointCount>& origins() const { return m_origins; }
    // Records the origins of the selected points, and the pointer's bearing around the centre as the
    // rotation's start and the rotation reached.
    void recordOrigins(QPoint pointer);
    int rotationStart() const { return m_rotationStart; }
    int rotationReached() const { return m_rotationReached; }
    void setRotationReached(int degrees) { m_rotationReached = degrees; }

    // The position a mark keeps for a point: stored for source and listener, decoded for the others.
    RoomGeometry::Position markPosition(int item) const { return item <= kListener ? m_stored[size_t(item)] : m_shown[size_t(item)]; }

private:
    struct History {
        std::array<RoomGeometry::Position, kHistoryLength> entries{};
        int count = 0;
    };

    void decodePositions();
    bool turnToward(int item, bool mayTurn, std::vector<Turn>& turns);
    void remember(int item);
    void placeRoom();
    void updatePath();
    void buildArrows();
    bool isDragged(int item) const;
    Placement placementOf(int item) const;

    Parameters m_values;
    std::array<RoomGeometry::Position, kPointCount> m_stored{};
    std::array<RoomGeometry::Position, kPointCount> m_shown{};
    std::array<RoomGeometry::Position, kPointCount> m_before{};
    std::array<QPoint, kPointCount> m_pixel{};
    std::array<QPoint, 2> m_storedPixel{};
    RoomGeometry::RoomExtent m_room;
    double m_pixelsPerMetre = 0.0;
    std::array<bool, kPointCount> m_visible{true, true, false, false, false};
    std::array<bool, kPointCount> m_selected{};
    std::array<bool, 3> m_hasArrow{};
    std::array<std::array<QPoint, 3>, 3> m_arrows{};
    std::array<History, 2> m_history{};
    std::array<Placement, kPointCount> m_transform{};
    std::array<Placement, kPointCount> m_snapshot{};
    std::array<Placement, kPointCount> m_origins{};
    int m_rotationStart = 0;
    int m_rotationReached = 0;
    int m_pressTarget = kNoTarget;
    int m_dragTarget = kNoTarget;
    bool m_loaded = false;
};
