/*
 * Keeps the view's copy of the effect parameters and derives what the view draws and edits: stored
 * and shown positions, pixels, the room, path point visibility and arrows. It also holds
 * selection, drag and transform state. refresh rebuilds all of it in a fixed order, turns source
 * and listener toward their travel, and returns those turns. The origins, transform set, snapshot
 * and rotation angles are recorded at a press, so edits work from fixed origins about a transform
 * centre.
 */
#include "effects/surround/room_view_model.h"

#include <algorithm>

using RoomGeometry::Position;

namespace {

constexpr int kSourceLR = 1;
constexpr int kSourceDirection = 3;
constexpr int kSourceHasDirection = 4;
constexpr int kListenerLR = 5;
constexpr int kListenerDirection = 7;
constexpr int kRoomSize = 9;
constexpr int kRoomShape = 10;
constexpr int kSourceDirectionMode = 13;
constexpr int kListenerDirectionMode = 14;
constexpr int kStartDirection = 18;
constexpr int kTravelling = 19;
constexpr int kKey1Time = 22;
constexpr int kKey2Time = 23;
constexpr int kStartPosition = 30;
// Direction mode 1: the point turns toward its direction of travel.
constexpr int kFollowsTravel = 1;

// Caps a source or listener coordinate at 126.
int limitStored(int value)
{
    return std::min(value, RoomGeometry::kCoordinateMaximum);
}

int directionParameter(int item)
{
    return item == RoomViewModel::kSource ? kSourceDirection : kListenerDirection;
}

int directionModeParameter(int item)
{
    return item == RoomViewModel::kSource ? kSourceDirectionMode : kListenerDirectionMode;
}

} // namespace

std::vector<RoomViewModel::Turn> RoomViewModel::refresh(const Parameters& values, bool mayTurn)
{
    // Positions are marked before the new values land, so renewMovedPoints can tell which points
    // moved.
    for (int item = 0; item < kPointCount; ++item) {
        m_before[size_t(item)] = markPosition(item);
    }
    m_values = values;
    decodePositions();
    std::vector<Turn> turns;
    for (int item : {kSource, kListener}) {
        // Turning comes before remember, so the history still ends at the previous position when
        // the heading is taken. The room is placed before the arrows because they use the point
        // pixels.
        turnToward(item, mayTurn, turns);
        remember(item);
    }
    m_pixelsPerMetre = RoomGeometry::pixelsPerMetre(m_values[kRoomSize]);
    placeRoom();
    updatePath();
    buildArrows();
    m_loaded = true;
    return turns;
}

void RoomViewModel::decodePositions()
{
    for (int item : {kSource, kListener}) {
        const int lr = item == kSource ? kSourceLR : kListenerLR;
        // The limited values go back into m_values too, so the copy matches what is shown.
        m_values[lr] = limitStored(m_values[lr]);
        m_values[lr + 1] = limitStored(m_values[lr + 1]);
        m_stored[size_t(item)] = {m_values[lr], m_values[lr + 1]};
    }
    for (int item = kStart; item < kPointCount; ++item) {
        // Packed as LR * 127 + FR: 8064 gives (63, 63).
        m_stored[size_t(item)] = RoomGeometry::decodePacked(m_values[kStartPosition + item - kStart]);
    }
}

bool RoomViewModel::turnToward(int item, bool mayTurn, std::vector<Turn>& turns)
{
    const History& history = m_history[size_t(item)];
    const Position now = m_stored[size_t(item)];
    // There is no turn unless turning is allowed, the mode follows travel, there is history, and
    // the point has moved since the newest entry. The heading runs from the oldest kept entry:
    // (60, 60) to (63, 60) is a move of +3 LR.
    if (!mayTurn || m_values[directionModeParameter(item)] != kFollowsTravel || history.count == 0
        || now == history.entries[0]) {
        return false;
    }
    const Position oldest = history.entries[size_t(history.count - 1)];
    const int direction = m_values[directionParameter(item)];
    const int turned = RoomGeometry::autoTurn(direction, now.lr - oldest.lr, now.fr - oldest.fr);
    if (turned == direction) {
        return false;
    }
    m_values[directionParameter(item)] = turned;
    turns.push_back({item, turned});
    return true;
}

void RoomViewModel::remember(int item)
{
    History& history = m_history[size_t(item)];
    const Position now = m_stored[size_t(item)];
    // entries[0] is the newest. A repeat is skipped so standing still does not fill the history,
    // and the shift drops the oldest entry once count reaches kHistoryLength.
    if (history.count > 0 && now == history.entries[0]) {
        return;
    }
    std::copy_backward(history.entries.begin(), history.entries.end() - 1, history.entries.end());
    history.entries[0] = now;
    history.count = std::min(history.count + 1, kHistoryLength);
}

void RoomViewModel::placeRoom()
{
    m_room = RoomGeometry::roomExtent(m_values[kRoomShape]);
    for (int item = 0; item < kPointCount; ++item) {
        const Position stored = m_stored[size_t(item)];
        // Source and listener are shown clamped into the room, while path points are shown where
        // stored. The stored pixels of those two are kept separately for hit tests.
        m_shown[size_t(item)] = item <= kListener ? RoomGeometry::limitToRoom(stored, m_room) : stored;
        m_pixel[size_t(item)] = RoomGeometry::pixelOf(m_shown[size_t(item)]);
    }
    for (int item : {kSource, kListener}) {
        m_storedPixel[size_t(item)] = RoomGeometry::pixelOf(m_stored[size_t(item)]);
    }
}

void RoomViewModel::updatePath()
{
    const int key1 = m_values[kKey1Time];
    const int key2 = m_values[kKey2Time];
    const bool on = pathOn();
    m_visible[kStart] = on;
    m_visible[kKey1] = on && key1 != 0;
    // Key 2 shows when it differs from a nonzero key 1, or when it is nonzero with key 1 at 0:
    // key1 5 with key2 5 hides it.
    m_visible[kKey2] = on && ((key1 != 0 && key2 != key1) || (key1 == 0 && key2 != 0));
    for (int item = kStart; item < kPointCount; ++item) {
        // Hidden path points are deselected so transforms skip them.
        if (!m_visible[size_t(item)]) {
            m_selected[size_t(item)] = false;
        }
    }
}

void RoomViewModel::buildArrows()
{
    const int travelling = m_values[kTravelling];
    const bool startTurns = (travelling == kSourceTravels && m_values[kSourceDirectionMode] == kFollowsTravel)
                            || (travelling == kListenerTravels && m_values[kListenerDirectionMode] == kFollowsTravel);
    // All three arrows are built, and m_hasArrow decides which exist. The start arrow exists only
    // with the path on and the travelling point turning with travel.
    m_hasArrow = {m_values[kSourceHasDirection] != 0, true, pathOn() && startTurns};
    m_arrows[0] = RoomGeometry::directionArrow(m_pixel[kSource], m_values[kSourceDirection]);
    m_arrows[1] = RoomGeometry::directionArrow(m_pixel[kListener], m_values[kListenerDirection]);
    m_arrows[2] = RoomGeometry::directionArrow(m_pixel[kStart], m_values[kStartDirection]);
}

int RoomViewModel::selectedCount() const
{
    return int(std::count(m_selected.begin(), m_selected.end(), true));
}

void RoomViewModel::setSelected(int item, bool on)
{
    if (item >= 0 && item < kPointCount) {
        m_selected[size_t(item)] = on;
    }
}

bool RoomViewModel::isDragged(int item) const
{
    return m_dragTarget == item || (item == kSource && m_dragTarget == kStoredSource)
           || (item == kListener && m_dragTarget == kStoredListener);
}

RoomViewModel::Placement RoomViewModel::placementOf(int item) const
{
    // Source and listener are moved from their stored position unless the drag grabbed the shown
    // one.
    if (item <= kListener && m_dragTarget != item) {
        return {m_storedPixel[size_t(item)], m_stored[size_t(item)]};
    }
    return {m_pixel[size_t(item)], m_shown[size_t(item)]};
}

void RoomViewModel::renewMovedPoints()
{
    for (int item = 0; item < kPointCount; ++item) {
        // Points moved by a refresh and not under the pointer get fresh origins and, when
        // selected, a fresh transform entry, so the next edit starts from where they now are.
        if (markPosition(item) == m_before[size_t(item)] || isDragged(item)) {
            continue;
        }
        if (m_selected[size_t(item)]) {
            m_transform[size_t(item)] = placementOf(item);
        }
        m_origins[size_t(item)] = placementOf(item);
    }
    m_snapshot = m_transform;
    m_pressTarget = kNoTarget;
}

RoomViewModel::Placement RoomViewModel::transformCentre() const
{
    const bool source = m_selected[kSource];
    const bool listener = m_selected[kListener];
    const bool path = m_selected[kStart] || m_selected[kKey1] || m_selected[kKey2];
    const int travelling = m_values[kTravelling];
    const Placement listenerStored{m_storedPixel[kListener], m_stored[kListener]};
    const Placement sourceStored{m_storedPixel[kSource], m_stored[kSource]};
    // Selecting only one of source and listener scales and rotates about the other's stored
    // position, unless that other travels along a selected path. With only path points selected,
    // the centre is the one that does not travel. Otherwise it is the field centre: pixel (161,
    // 161), coordinate (63, 63).
    if (source && !listener && (travelling != kListenerTravels || !path)) {
        return listenerStored;
    }
    if (listener && !source && (travelling != kSourceTravels || !path)) {
        return sourceStored;
    }
    if (!source && !listener && path && travelling == kSourceTravels) {
        return listenerStored;
    }
    if (!source && !listener && path && travelling == kListenerTravels) {
        return sourceStored;
    }
    return {QPoint(RoomGeometry::kFieldCentre, RoomGeometry::kFieldCentre),
            Position{RoomGeometry::kCoordinateCentre, RoomGeometry::kCoordinateCentre}};
}

void RoomViewModel::renewTransformSet()
{
    for (int item = 0; item < kPointCount; ++item) {
        if (m_selected[size_t(item)]) {
            m_transform[size_t(item)] = placementOf(item);
        }
    }
    m_snapshot = m_transform;
}

void RoomViewModel::recordOrigins(QPoint pointer)
{
    for (int item = 0; item < kPointCount; ++item) {
        if (m_selected[size_t(item)]) {
            m_origins[size_t(item)] = placementOf(item);
        }
    }
    m_rotationStart = RoomGeometry::bearing(transformCentre().pixel, pointer);
    // Reached starts equal to start, so the first rotation of a drag has base 0.
    m_rotationReached = m_rotationStart;
}
