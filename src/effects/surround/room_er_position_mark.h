#pragma once

#include <QObject>

#include <array>

// The process-wide store of the ten position marks of the room editors: each mark keeps up to five
// positions (LR, FR, 0-126 each). Every open room editor sees the same marks; they live as long as
// the library and are never saved. Mark numbers are 0-9. Every change is announced with
// markChanged(mark), also when an invalid mark number or a sixth position changes nothing, so
// that all views repaint alike. User-interface thread only.
class CRoomERPositionMark : public QObject {
    Q_OBJECT

public:
    static constexpr int kMarkCount = 10;
    static constexpr int kPositionsPerMark = 5;

    // The one store, made on first use (before the first room editor).
    static CRoomERPositionMark& instance();

    void clearMark(int mark);
    // Appends (lr, fr) while the mark holds fewer than five positions.
    void addPosition(int mark, int lr, int fr);
    // 0 for an invalid mark.
    int positionCount(int mark) const;
    // The coordinate of stored position k; -1 for an invalid mark or a k outside 0..count-1.
    int positionLR(int mark, int k) const;
    int positionFR(int mark, int k) const;

Q_SIGNALS:
    void markChanged(int mark);

private:
    CRoomERPositionMark() = default;

    struct Mark {
        int count = 0;
        std::array<int, kPositionsPerMark> lr{};
        std::array<int, kPositionsPerMark> fr{};
    };
    static bool isValid(int mark) { return mark >= 0 && mark < kMarkCount; }
    const Mark* storedAt(int mark, int k) const;

    std::array<Mark, kMarkCount> m_marks{};
};
