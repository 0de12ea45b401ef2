/*
 * Implements a bound multi-state toggle whose pictures are split into equal groups of frames, one
 * group per category. showState shows the first frame of the current category when off and the
 * last when on. The operation mode decides the mouse behaviour: the switch modes map the pointer
 * to a frame and follow drags, Push is on while held, and Simple and Simple2 animate frame by
 * frame on timers until an end frame sets the state. setState writes through BoundControl, and
 * process shows values that come back from memory. The timers are created on first use as children
 * of the widget.
 */
#include "widgets/controls/buttons/toggle_control_base.h"

#include "widgets/controls/bound_control.h"

#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <optional>

CToggleControlBase::CToggleControlBase(QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setScaledContents(false);
    setNumDefaultKind(0);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CToggleControlBase::~CToggleControlBase()
{
    detach();
}

int CToggleControlBase::framesPerCategory() const
{
    // Worked: 12 pictures in 3 categories give 4 frames each; 10 pictures give 3 each and the last
    // picture is never used.
    const int count = pictureCount();
    if (m_categories < 1 || count < 1) {
        return 0;
    }
    return count / m_categories;
}

// ---- Showing -----------------------------------------------------------------------------------------

void CToggleControlBase::showState()
{
    const int per = framesPerCategory();
    if (per <= 0) {
        return;
    }
    // With 4 frames, category 1 shows picture 4 when off and picture 7 when on, setting the
    // current frame to 0 or 3.
    const int index = m_state ? (m_currentImage + 1) * per - 1 : m_currentImage * per;
    if (showPicture(index)) {
        m_currentFrame = index % per;
    }
}

void CToggleControlBase::showFrameOfCategory(int frame)
{
    const int per = framesPerCategory();
    if (per > 0) {
        showPicture(m_currentImage * per + frame);
    }
}

void CToggleControlBase::setCurrentImage(int category)
{
    m_currentImage = category;
    showState();
}

// ---- Value and state ---------------------------------------------------------------------------------

void CToggleControlBase::attach()
{
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
}

// The thread is tested first: off the user-interface thread only the memory API pointer is read.
void CToggleControlBase::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    const int value = BoundControl::operationValue(*this, data, operation, BoundControl::kWithoutNominal);
    // Only a refresh holds the reentrancy guard, for the whole state change below.
    std::optional<ReentrancyGuard> guard;
    if (operation == procRefresh) {
        guard.emplace(*this);
    }
    // A Push button linked to the output state takes the value as its output state and writes it
    // back, clamped.
    if (m_operation == Push && m_memLinkMode == OutState) {
        setCurrentOutState(value);
    } else {
        setState(reportedState(value != 0));
    }
}

void CToggleControlBase::writeState(int value)
{
    BoundControl::writeEdit(*this, value);
}

void CToggleControlBase::setState(bool on)
{
    // An unchanged state returns before any picture, signal or write.
    if (on == m_state) {
        return;
    }
    m_state = on;
    showState();
    const bool reported = reportedState(m_state);
    // A Push button emits no stateChanged; its state only lasts while the mouse is down.
    if (m_operation != Push) {
        emit stateChanged(reported);
    }
    // In output-state mode a Push button writes nothing here; the release advances the output
    // state instead.
    if (m_operation == Push && m_memLinkMode == OutState) {
        return;
    }
    writeState(m_operation == Push ? int(m_state) : int(reported));
}

void CToggleControlBase::setCurrentOutState(int state)
{
    // Worked: with 3 output states, 5 becomes 2 and -1 becomes 0; with none, every value becomes
    // 0.
    m_currentOutState = std::clamp(state, 0, std::max(0, m_outStateNum - 1));
    writeState(m_currentOutState);
}

void CToggleControlBase::toggleOutState()
{
    // Wraps around: with 3 output states the sequence is 0, 1, 2, 0.
    const int next = m_currentOutState + 1 >= m_outStateNum ? 0 : m_currentOutState + 1;
    setCurrentOutState(next);
}

// ---- Animations --------------------------------------------------------------------------------------

void CToggleControlBase::startAnimation(bool on)
{
    const int per = framesPerCategory();
    if (per <= 0) {
        return;
    }
    if (m_animTimer == nullptr) {
        m_animTimer = new QTimer(this);
        connect(m_animTimer, &QTimer::timeout, this, &CToggleControlBase::animProc);
    }
    // A running animation keeps its target, so a second call does not reverse it.
    if (!m_animTimer->isActive()) {
        // The target lies one past an end frame, so stepping never stops short of it; UpdateAnim
        // ends the run at the end frame.
        m_animTarget = on ? per : -1;
        m_animTimer->start(m_frameDelay);
    }
}

void CToggleControlBase::animProc()
{
    if (m_animTimer == nullptr || !m_animTimer->isActive()) {
        return;
    }
    // Worked: with 4 frames and target 4, a run from frame 0 shows 1 and 2, then reaches 3, stops
    // and sets the state on.
    m_currentFrame += m_animTarget >= m_currentFrame ? 1 : -1;
    UpdateAnim(m_currentFrame);
}

// An animation that ends shows the state's picture also when the state is already there: a Simple2
// press writes "on" while it shows its tracking frame, and a bound control hears of that write at
// once, so the release animation finds the state on and must still take the picture there.
void CToggleControlBase::UpdateAnim(int frame)
{
    const int per = framesPerCategory();
    const bool running = m_animTimer != nullptr && m_animTimer->isActive();
    if (frame <= 0) {
        // A frame reached while no animation runs is left unshown.
        if (running) {
            m_animTimer->stop();
            setState(false);
            showState();
        }
    } else if (frame >= per - 1) {
        if (running) {
            m_animTimer->stop();
            setState(true);
            showState();
        }
    } else {
        // Intermediate frames only change the picture, not the state.
        showFrameOfCategory(frame);
        m_currentFrame = frame;
    }
}

void CToggleControlBase::startTracking()
{
    const int per = framesPerCategory();
    if (per <= 0) {
        return;
    }
    if (m_trackTimer == nullptr) {
        m_trackTimer = new QTimer(this);
        connect(m_trackTimer, &QTimer::timeout, this, &CToggleControlBase::animProcToTrackingState);
    }
    if (!m_trackTimer->isActive()) {
        // The tracking index is held inside the category: with 4 frames an index of 7 becomes 3.
        m_trackTarget = std::clamp(m_trackingStateIndex, 0, per - 1);
        m_trackTimer->start(m_frameDelay);
    }
}

void CToggleControlBase::animProcToTrackingState()
{
    if (m_trackTimer == nullptr || !m_trackTimer->isActive()) {
        return;
    }
    // One frame per tick toward the target; at the target the frame stays.
    if (m_currentFrame < m_trackTarget) {
        ++m_currentFrame;
    } else if (m_currentFrame > m_trackTarget) {
        --m_currentFrame;
    }
    UpdateAnimToTrackingState(m_currentFrame);
}

void CToggleControlBase::UpdateAnimToTrackingState(int frame)
{
    // Reaching the target stops the timer and writes "on" once; the frame is shown either way.
    if (frame == m_trackTarget && m_trackTimer != nullptr && m_trackTimer->isActive()) {
        m_trackTimer->stop();
        setStateUnderTracking(true);
    }
    showFrameOfCategory(frame);
}

// The value is written, but the state shows it only when it comes back from the memory (or when
// the release animation ends).
void CToggleControlBase::setStateUnderTracking(bool on)
{
    // Only Simple2 tracks, and a state it already has is not written again.
    if (m_operation != Simple2 || on == m_state) {
        return;
    }
    // Turning off takes effect at once; turning on waits for the value to come back.
    if (m_state) {
        m_state = on;
    }
    writeState(int(on));
}

// ---- Mouse -------------------------------------------------------------------------------------------

int CToggleControlBase::frameAt(const QPoint& point) const
{
    const int per = framesPerCategory();
    if (per <= 0) {
        return 0;
    }
    const QRect area = switchArea();
    const bool vertical = m_operation == VerticalSwitch;
    const int coordinate = vertical ? point.y() - area.top() : point.x() - area.left();
    const int length = vertical ? area.height() : area.width();
    int frame = per - 1;
    // Worked: with 4 frames over 100 pixels, 0 to 24 give frame 0, 25 to 49 frame 1, 50 to 74
    // frame 2 and the rest frame 3; negative positions give frame 0.
    for (int i = 0; i < per; ++i) {
        if (coordinate < (i + 1) * length / per) {
            frame = i;
            break;
        }
    }
    // A vertical switch counts from the bottom, so its top gives the last frame.
    if (vertical) {
        frame = per - 1 - frame;
    }
    return mirrorsFrames() ? per - 1 - frame : frame;
}

bool CToggleControlBase::acceptPress(const QPoint& point)
{
    (void)point;
    return true;
}

void CToggleControlBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons are ignored, so the event goes on to the parent.
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    if (!acceptPress(point)) {
        return;
    }
    // Kept for Simple and Simple2, whose release animates away from the state the press found.
    m_stateAtPress = m_state;
    switch (m_operation) {
    case HorizontalSwitch:
    case VerticalSwitch:
        m_grabFrame = frameAt(point);
        m_dragging = true;
        emit pressed();
        break;
    case Push:
        setState(true);
        emit pressed();
        break;
    case Simple:
        showPressedLook();
        emit pushed();
        emit pressed();
        break;
    case Simple2:
        startTracking();
        emit pushed();
        emit pressed();
        break;
    }
}

void CToggleControlBase::mouseMoveEvent(QMouseEvent* event)
{
    const bool switchMode = m_operation == HorizontalSwitch || m_operation == VerticalSwitch;
    if (m_dragging && switchMode) {
        const int per = framesPerCategory();
        m_grabFrame = frameAt(event->position().toPoint());
        // Dragging onto an end frame sets the state at once; intermediate frames only change the
        // picture.
        if (m_grabFrame <= 0) {
            setState(false);
        } else if (m_grabFrame >= per - 1) {
            setState(true);
        } else {
            showFrameOfCategory(m_grabFrame);
            m_currentFrame = m_grabFrame;
        }
    }
    QLabel::mouseMoveEvent(event);
}

void CToggleControlBase::releaseSwitch(const QPoint& point)
{
    const int per = framesPerCategory();
    const int frame = m_grabFrame;
    // Released on the far end opposite the state, or on an intermediate frame after a drag, the
    // switch animates; any other release goes to releaseUnhandled.
    if (frame == 0 && m_state) {
        startAnimation(false);
    } else if (frame == per - 1 && !m_state) {
        startAnimation(true);
    } else if (frame > 0 && frame < per - 1 && m_dragging) {
        startAnimation(!m_state);
    } else {
        releaseUnhandled(point);
    }
}

void CToggleControlBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    switch (m_operation) {
    case Push:
        // pushed is emitted only for a release inside the widget, but the state goes off either
        // way.
        if (rect().contains(point)) {
            emit pushed();
        }
        setState(false);
        if (m_memLinkMode == OutState) {
            toggleOutState();
        }
        break;
    case HorizontalSwitch:
    case VerticalSwitch:
        releaseSwitch(point);
        break;
    case Simple:
    case Simple2:
        // The state at the press: a tracking write that came back meanwhile must not turn the click
        // into a switch-off.
        startAnimation(!m_stateAtPress);
        break;
    }
    // Dragging ends after the release is handled, since releaseSwitch reads it.
    m_dragging = false;
    emit released();
    QLabel::mouseReleaseEvent(event);
}
