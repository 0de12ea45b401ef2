/*
 * Keeps the ten position marks in the one static instance. The two mutators bounds-check the mark
 * number and then always signal. The readers fall back to 0 or -1 outside the stored range.
 */
#include "effects/surround/room_er_position_mark.h"

CRoomERPositionMark& CRoomERPositionMark::instance()
{
    static CRoomERPositionMark store;
    return store;
}

void CRoomERPositionMark::clearMark(int mark)
{
    if (isValid(mark)) {
        m_marks[size_t(mark)].count = 0;
    }
    emit markChanged(mark);
}

void CRoomERPositionMark::addPosition(int mark, int lr, int fr)
{
    if (isValid(mark) && m_marks[size_t(mark)].count < kPositionsPerMark) {
        Mark& stored = m_marks[size_t(mark)];
        // count is the next free slot, so positions keep the order in which they were added.
        stored.lr[size_t(stored.count)] = lr;
        stored.fr[size_t(stored.count)] = fr;
        ++stored.count;
    }
    emit markChanged(mark);
}

int CRoomERPositionMark::positionCount(int mark) const
{
    return isValid(mark) ? m_marks[size_t(mark)].count : 0;
}

const CRoomERPositionMark::Mark* CRoomERPositionMark::storedAt(int mark, int k) const
{
    // Shared check for both coordinate readers; slots past count still hold values from before a
    // clearMark, which only resets count, and are never returned.
    if (!isValid(mark) || k < 0 || k >= m_marks[size_t(mark)].count) {
        return nullptr;
    }
    return &m_marks[size_t(mark)];
}

int CRoomERPositionMark::positionLR(int mark, int k) const
{
    const Mark* stored = storedAt(mark, k);
    return stored != nullptr ? stored->lr[size_t(k)] : -1;
}

int CRoomERPositionMark::positionFR(int mark, int k) const
{
    const Mark* stored = storedAt(mark, k);
    return stored != nullptr ? stored->fr[size_t(k)] : -1;
}
