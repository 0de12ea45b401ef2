#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QLabel>
#include <QPixmap>

class QTimer;

// What the multi-state picture toggles share. The pictures form a sequence split into
// nImageCategories categories of equal length; within the current category (setCurrentImage) the
// first picture is off, the last is on and those between are animation frames. The toggle is
//
// - HorizontalSwitch / VerticalSwitch: a slide switch; the press picks the frame under the pointer,
//   dragging to either end switches (and writes) at once, a release elsewhere animates to an end;
// - Simple: a click toggles through the animation (a tracking picture may show while pressed);
// - Push: momentary, on while the mouse button is held; with memLinkMode OutState each click steps
//   the parameter through outStateNum out states instead;
// - Simple2: the press animates towards the frame trackingStateIndex and writes "on" when it gets
//   there; the release toggles through the animation.
//
// The parameter holds 0 or 1 (or the out state). A refresh shows the value without writing it back
// but still announces a changed state (stateChanged, not in Push operation). Animations step every
// frameDelay milliseconds. A toggle without pictures or categories shows nothing and animates
// nothing. User-interface thread; process() called elsewhere posts one refresh.
class CToggleControlBase : public QLabel, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(operMode operation READ operation WRITE setOperation)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(int frameDelay READ frameDelay WRITE setFrameDelay)
    Q_PROPERTY(QPixmap trackingState READ trackingState WRITE setTrackingState)
    Q_PROPERTY(int trackingStateIndex READ trackingStateIndex WRITE setTrackingStateIndex)
    Q_PROPERTY(TMemLinkMode memLinkMode READ memLinkMode WRITE setMemLinkMode)
    Q_PROPERTY(int outStateNum READ outStateNum WRITE setOutStateNum)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    enum operMode : int { HorizontalSwitch = 0, VerticalSwitch = 1, Simple = 2, Push = 3, Simple2 = 4 };
    Q_ENUM(operMode)
    enum TMemLinkMode : int { ButtonState = 0, OutState = 1 };
    Q_ENUM(TMemLinkMode)

    explicit CToggleControlBase(QWidget* parent = nullptr, const char* name = nullptr);
    ~CToggleControlBase() override;

    operMode operation() const { return m_operation; }
    TMemLinkMode memLinkMode() const { return m_memLinkMode; }
    int currentImage() const { return m_currentImage; }
    int currentFrame() const { return m_currentFrame; }
    int currentOutState() const { return m_currentOutState; }
    bool isDragging() const { return m_dragging; }
    // Frames per category; 0 when there is no picture or no category.
    int framesPerCategory() const;
    QTimer* animationTimer() const { return m_animTimer; }
    QTimer* trackingTimer() const { return m_trackTimer; }
    // The frame under a point of the control (switch modes).
    int frameAt(const QPoint& point) const;

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    int nImageCategories() const { return m_categories; }
    QPixmap trackingState() const { return m_trackingState; }
    int frameDelay() const { return m_frameDelay; }
    int trackingStateIndex() const { return m_trackingStateIndex; }
    void setOperation(const operMode operation) { m_operation = operation; }
    // Selects a category and shows the state's picture of it.
    void setCurrentImage(int category);
    void setnImageCategories(int count) { m_categories = count; }
    void setFrameDelay(int milliseconds) { m_frameDelay = milliseconds; }
    void setTrackingState(const QPixmap& picture) { m_trackingState = picture; }
    void setTrackingStateIndex(int frame) { m_trackingStateIndex = frame; }
    // Shows a changed state, announces it and writes it (unless refreshing).
    void setState(bool on);
    bool getState() const { return m_state; }
    void toggleState() { setState(!m_state); }
    void animProc();
    void UpdateAnim(int frame);
    void animProcToTrackingState();
    void UpdateAnimToTrackingState(int frame);
    void setStateUnderTracking(bool on);
    int outStateNum() const { return m_outStateNum; }
    void setOutStateNum(int count) { m_outStateNum = count; }
    void setMemLinkMode(const TMemLinkMode mode) { m_memLinkMode = mode; }
    // Stores the out state (clamped) and writes it.
    void setCurrentOutState(int state);
    void toggleOutState();

Q_SIGNALS:
    void stateChanged(bool on);
    void pushed();
    void pressed();
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // The number of pictures in the sequence.
    virtual int pictureCount() const = 0;
    // Shows picture index of the sequence; false when it cannot be shown.
    virtual bool showPicture(int index) = 0;
    // The announced and written form of the state (the state itself unless inverted).
    virtual bool reportedState(bool state) const { return state; }
    // Whether a press at this point is taken; false ignores it.
    virtual bool acceptPress(const QPoint& point);
    // Simple operation: shows the pressed look.
    virtual void showPressedLook() {}
    // The area a switch measures the pointer in; the whole control by default.
    virtual QRect switchArea() const { return rect(); }
    virtual bool mirrorsFrames() const { return false; }
    // A switch-mode release that none of the standard cases handled.
    virtual void releaseUnhandled(const QPoint& point) { (void)point; }
    // Shows the state's picture of the current category.
    void showState();
    void showFrameOfCategory(int frame);
    void startAnimation(bool on);

private:
    void startTracking();
    void releaseSwitch(const QPoint& point);
    void writeState(int value);

    QPixmap m_trackingState;
    QTimer* m_animTimer = nullptr;
    QTimer* m_trackTimer = nullptr;
    operMode m_operation = HorizontalSwitch;
    TMemLinkMode m_memLinkMode = ButtonState;
    int m_currentImage = 0;
    int m_categories = 1;
    int m_grabFrame = 0;
    int m_animTarget = 0;
    int m_currentFrame = 0;
    int m_frameDelay = 50;
    int m_trackingStateIndex = 0;
    int m_trackTarget = 0;
    int m_outStateNum = 2;
    int m_currentOutState = 0;
    bool m_state = false;
    bool m_dragging = false;
    bool m_stateAtPress = false;
};
