#pragma once

#include "effects/surround/room_view_editing.h"
#include "effects/surround/room_view_model.h"
#include "effects/surround/room_view_state.h"
#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QTimer>

#include <array>

class CSimpleNotifier;

// The central graphic of the room early-reflection editor: a square field seen from above with the
// room, the source and the listener with their directions and the path of the travelling point, bound
// to the effect parameters of one unit. This class holds the binding, the value refresh and the
// position marks; its model (RoomViewModel) is rebuilt from the memory API on every refresh.
//
// The view's own writes (the automatic turning) happen while it does not accept notifications and
// are followed by its own refresh.
//
// Its disabledUI flag stays set, so that the memory API's filter passes it by as Qt runs the
// filters; the view runs them again itself around each event with the flag cleared. A drag is
// thus snapshotted at its press, and a burst of arrow keys is delivered by the filter between two
// snapshots (the filter hands the key back while the flag is clear, and the view then handles key
// presses only). While the pointer is over the view it grabs the keyboard; a key that a menu
// accelerator takes starts a new undo action, and the focus moving to another widget or window
// drops the hover and the grab as if the pointer had left. User-interface thread only.
class CRoomERPositionView : public QFrame, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    static constexpr int kMarkCount = 10;

    explicit CRoomERPositionView(QWidget* parent = nullptr, const char* name = nullptr);
    ~CRoomERPositionView() override;

    // Replaces the watchers of an earlier attach (deleting them), so that a re-bound view follows
    // only its current unit.
    void attach() override;

    using TMemProxy::namedAddress;

    const RoomViewModel& model() const { return m_model; }
    RoomViewModel& model() { return m_model; }
    // The watchers whose values a store writes, in their order.
    const QList<CSimpleNotifier*>& keptWatchers() const { return m_keptWatchers; }
    int watcherCount() const { return int(m_watchers.size()); }
    bool notificationsAccepted() const { return m_acceptNotifications; }

    int markCount(int mark) const;
    int markLR(int mark, int k) const;
    int markFR(int mark, int k) const;
    bool markLit(int mark) const { return isMark(mark) && m_markLit[size_t(mark)]; }
    bool markHighlighted(int mark) const { return isMark(mark) && m_markHighlighted[size_t(mark)]; }

    // The pictures of the points, handles, indicators and cursor, by file name, as drawn.
    QPixmap picture(const QString& name) const;
    const QPixmap& rubberBand() const { return m_rubberBand; }

    const RoomViewState& state() const { return m_state; }
    RoomViewState& state() { return m_state; }
    // Starts a highlight fading in or out (from where it stands) and the repaint timer that drives it.
    void startFade(int fade, bool in);
    bool fadeTimerRunning() const { return m_fadeTimer.isActive(); }
    int fadeInterval() const { return m_fadeTimer.interval(); }

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void valueChange();
    void valueChange(bool atOnce);
    void setMark(int mark);
    void lightsOffMark(int mark);
    void lightsOnMark(int mark);
    void highlightMark(int mark);
    void markChange(int mark);

Q_SIGNALS:
    void markChanged(int mark);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static bool isMark(int mark) { return mark >= 0 && mark < kMarkCount; }
    // Event routing (room_er_position_view_routing.cpp).
    void runFilters(QEvent* event);
    void routeKeyPress(QKeyEvent* event);
    void routeKeyRelease(QKeyEvent* event);
    void handleKey(QKeyEvent* event);
    void noteOfferedKey(const QKeyEvent* event);
    void checkOfferedKey();
    void followFocus(bool on);
    void focusMoved(QWidget* old, QWidget* now);
    RoomViewModel::Parameters readParameters() const;
    void writeTurns(const std::vector<RoomViewModel::Turn>& turns);
    void setMarkDisplay(int mark, bool lit, bool highlighted);
    void loadPictures();
    void advanceFades();
    // Pointer and keys: each reports whether a repaint is needed.
    bool syncModes(Qt::KeyboardModifiers modifiers);
    bool pointerLeft();
    bool enterMode(Qt::Key key);
    bool leaveMode(Qt::Key key);
    bool selectOnly(int item);
    void raiseItem(int item);
    void lowerItem(int item);
    bool updateRubberBand();
    bool updateHover();
    void pressPoint(int item, int target);
    void pressArrow(int arrow);
    void pressCorner();
    void pressPath(int handle);
    int findPressTarget();
    bool releaseRubberBand();
    bool pointerOnDragTarget() const;
    int modeTransform() const;
    // Editing: each reports whether it wrote something.
    bool write(const RoomViewEditing::Writes& writes);
    bool dragSelection();
    bool moveSelection(int dLR, int dFR);
    bool scaleSelection(double factor);
    bool rotateSelection(int degrees);
    bool turnArrowToPointer();
    bool dragRoomShape();
    bool arrowKey(int key);
    bool scaleKey(int key, int reference);
    void grabbedSwitchesToStored();
    void paintMarks(QPainter& painter) const;

    RoomViewModel m_model;
    QList<CSimpleNotifier*> m_watchers;
    QList<CSimpleNotifier*> m_keptWatchers;
    std::array<QPixmap, 18> m_pictures;
    QPixmap m_rubberBand;
    std::array<bool, kMarkCount> m_markLit{};
    std::array<bool, kMarkCount> m_markHighlighted{};
    bool m_acceptNotifications = true;
    RoomViewState m_state;
    QTimer m_fadeTimer;
    // The key handler ran for the key press being routed.
    bool m_keyHandled = false;
    // A key offered to the accelerators that has not arrived as a key press (yet).
    int m_offeredKey = 0;
};
