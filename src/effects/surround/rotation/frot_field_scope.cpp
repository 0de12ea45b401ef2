/*
 * Shows the rotating field as an ellipse on the room picture, with handles for radius, ratio,
 * offset and degree. It reads these values from the effect's parameters and writes them back when
 * a handle is dragged, or when an arrow key is pressed during a drag. The edit mode (current
 * values, key 1, key 2) picks which parameter numbers are read and written; the notifiers built in
 * attach call the setters, which decode the stored values into the shown ones and repaint.
 * Hovering a handle animates guide lines out from the field's centre, a press starts a drag
 * measured from recorded start values, and the release ends it. Each paint recomputes the handle
 * positions from the shown values and checks the hover against them again.
 */
#include "effects/surround/rotation/frot_field_scope.h"

#include "effects/surround/rotation/frot_tables.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"
#include "ui_support/utilities.h"
#include "ui_support/utilities_pictures.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace FrotScopeGeometry;

namespace {

// The room picture holds six frames stacked vertically, two per room layout: the one for the
// pointer inside the room and, one frame lower, the one for the pointer outside.
constexpr int kRoomFrames = 6;
// One speaker frame per degree of facing, picked by the clamped facing angle in drawSpeakers.
constexpr int kSpeakerFrames = 360;
// Handle strips hold the pressed picture in frame 0 and the normal one in frame 1.
constexpr int kHandleFrames = 2;
// Bound of the shown radius (1..63) and of the shown offset (-63..63); a stored offset is the
// shown one plus 63, so 0..126.
constexpr int kLimit = 63;
// Bounds the ratio key steps: 30 steps move the simulated pointer 210 pixels from the press, and
// further presses are passed on.
constexpr int kKeyStepLimit = 30;
constexpr int kKeyStepPixels = 7;
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kFieldColour(175, 170, 227);
const QColor kDirection(174, 199, 255);
const QColor kGuide(225, 225, 0);
const QColor kDim(100, 110, 50);

// The parameter numbers by edit mode (current, key 1, key 2).
constexpr int kRadiusNumbers[3] = {5, 12, 13};
constexpr int kRatioNumbers[3] = {6, 16, 17};
constexpr int kOffsetXNumbers[3] = {7, 20, 24};
constexpr int kOffsetYNumbers[3] = {8, 21, 25};
constexpr int kDegreeNumber = 1;
constexpr int kRunModeNumber = 9;
constexpr int kRotationModeNumber = 30;

// A picture with the colour of one key pixel transparent; opaque black is the key when the pixel lies
// outside the picture.
QPixmap maskedPicture(const QString& name, QPoint key)
{
    // A picture that gives a null image is returned without a mask.
    QPixmap picture = NS_Utilities::loadPixmap(name);
    const QImage image = picture.toImage();
    if (image.isNull())
        return picture;
    const QRgb colour = image.rect().contains(key) ? image.pixel(key) : qRgb(0, 0, 0);
    picture.setMask(QBitmap::fromImage(image.createMaskFromColor(colour, Qt::MaskInColor)));
    return picture;
}

int decodeRadius(int value)
{
    // Stored 0..62 becomes shown 1..63: 0 gives 1, 62 gives 63, and anything above is clamped to
    // 63.
    return std::clamp(value + 1, 1, kLimit);
}

int decodeOffset(int value)
{
    // Stored 0..126 becomes shown -63..63: 70 gives 7 and 0 gives -63.
    return std::clamp(value - kLimit, -kLimit, kLimit);
}

// The speaker directions of a surround mode.
QList<int> speakerDirections(int mode)
{
    // Angles added to the field's degree in drawSpeakers: modes 0 and 2 give five, mode 3 six, any
    // other mode four.
    if (mode == 0 || mode == 2)
        return {330, 30, 240, 120, 0};
    if (mode == 3)
        return {330, 30, 240, 120, 0, 180};
    return {330, 30, 0, 180};
}

QRect handleBox(QPoint centre)
{
    // An 11 by 11 hit box centred on a handle, used to test the pointer in updateHover.
    return {centre - QPoint(5, 5), QSize(11, 11)};
}

} // namespace

CFrotFieldScope::CFrotFieldScope(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    setObjectName(QString::fromLatin1(name));
    // Click focus lets the arrow keys reach keyPressEvent once the scope has been clicked, and
    // mouse tracking gives hover without a button held.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_dataTimer.setInterval(kDataInterval);
    connect(&m_dataTimer, &QTimer::timeout, this, &CFrotFieldScope::getDataTimerSlot);
    m_room = NS_Utilities::loadPixmap(QStringLiteral("frot_bak_fid.png"));
    m_speakerActive = maskedPicture(QStringLiteral("frot_obj_spk_act.png"), QPoint(0, 0));
    m_speakerInactive = maskedPicture(QStringLiteral("frot_obj_spk_ina.png"), QPoint(0, 0));
    m_handleDegree = maskedPicture(QStringLiteral("frot_hnd_deg.png"), QPoint(8, 10));
    m_handleOffset = maskedPicture(QStringLiteral("frot_hnd_ofs.png"), QPoint(8, 10));
    m_handleRadius = maskedPicture(QStringLiteral("frot_hnd_rad.png"), QPoint(8, 10));
    m_handleRatio = maskedPicture(QStringLiteral("frot_hnd_rrt.png"), QPoint(8, 10));
    // The degree guide circle and eight guide lines: 0..3 along the two diagonals, 4 and 5
    // horizontal, 6 and 7 vertical, as startGuides aims them.
    m_circle = std::make_unique<CCircleDegreeAnimation>(this, kYellow);
    for (auto& line : m_lines)
        line = std::make_unique<AutoDopplerHelpers::CLineStretchAnimation>(this, kYellow, 1);
    // Handle positions must exist before the first hover test.
    updateHandles();
}

CFrotFieldScope::~CFrotFieldScope() = default;

void CFrotFieldScope::attach()
{
    if (!isBound())
        return;
    // Earlier notifiers are deleted so that attaching again leaves no duplicates.
    for (auto& list : m_lists) {
        qDeleteAll(list);
        list.clear();
    }
    const char* readers[4] = {SLOT(setRadius(int)), SLOT(setRratio(int)), SLOT(setOffsetX(int)), SLOT(setOffsetY(int))};
    // One list per edit mode, each holding the radius, ratio, x and y offset notifiers in that
    // order; only list 0 also holds the degree, since the degree is edited only in mode 0.
    for (int mode = 0; mode < 3; ++mode) {
        const int numbers[4] = {kRadiusNumbers[mode], kRatioNumbers[mode], kOffsetXNumbers[mode], kOffsetYNumbers[mode]};
        for (int i = 0; i < 4; ++i)
            m_lists[mode].append(createNotifier(memoryAPI(), this, effectAddress(numbers[i]), channel(), readers[i]));
    }
    m_lists[0].append(createNotifier(memoryAPI(), this, effectAddress(kDegreeNumber), channel(), SLOT(setDegree(int))));
    // The rotation and run mode notifiers are kept in no list, so process never records them.
    createNotifier(memoryAPI(), this, effectAddress(kRotationModeNumber), channel(), SLOT(setRotMode(int)));
    createNotifier(memoryAPI(), this, effectAddress(kRunModeNumber), channel(), SLOT(setRunMode(int)));
}

// A snapshot holds exactly the values the scope edits in its mode.
void CFrotFieldScope::process(const UINT8* data, int operation, UInt32)
{
    // Records only a store on the GUI thread of a bound scope; data carries a QDataStream pointer
    // rather than raw bytes.
    if (operation != procStore || data == nullptr || !NS_Utilities::isGuiThread() || !isBound())
        return;
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    // Only the current mode's list is recorded, so only mode 0 includes the degree.
    for (CSimpleNotifier* watcher : std::as_const(m_lists[std::clamp(m_editMode, 0, 2)])) {
        ParamValueRecord record;
        record.fromProxy(ParamAddress{watcher->element(), watcher->parameter(), watcher->channel(), watcher->area()},
                         watcher->value(), stream, -1);
    }
}

int CFrotFieldScope::radiusNumber() const
{
    // Modes outside 0..2 are clamped here and in the other three number getters.
    return kRadiusNumbers[std::clamp(m_editMode, 0, 2)];
}

int CFrotFieldScope::ratioNumber() const
{
    return kRatioNumbers[std::clamp(m_editMode, 0, 2)];
}

int CFrotFieldScope::offsetXNumber() const
{
    return kOffsetXNumbers[std::clamp(m_editMode, 0, 2)];
}

int CFrotFieldScope::offsetYNumber() const
{
    return kOffsetYNumbers[std::clamp(m_editMode, 0, 2)];
}

// A changed value (or any while keys adjust) is shown; while playing the data timer repaints.
void CFrotFieldScope::showValue(int& shown, int value)
{
    // While keys adjust, an unchanged value still repaints, so every key step shows.
    if (shown == value && !m_keyAdjusting)
        return;
    shown = value;
    // While the effect plays with no drag, the data timer does the repainting instead.
    if (!playing() || m_drag != kNoDrag)
        update();
}

void CFrotFieldScope::setRadius(int)
{
    showValue(m_radius, decodeRadius(effectValue(radiusNumber())));
}

void CFrotFieldScope::setRratio(int)
{
    showValue(m_ratio, std::clamp(effectValue(ratioNumber()), 0, kMaxRatio));
}

void CFrotFieldScope::setOffsetX(int)
{
    showValue(m_offsetX, decodeOffset(effectValue(offsetXNumber())));
}

void CFrotFieldScope::setOffsetY(int)
{
    showValue(m_offsetY, decodeOffset(effectValue(offsetYNumber())));
}

void CFrotFieldScope::setDegree(int)
{
    // Outside mode 0 the degree is held at 0 without a repaint.
    if (m_editMode != 0) {
        m_degree = 0;
        return;
    }
    const int value = effectValue(kDegreeNumber);
    if (value == m_degree && !m_keyAdjusting)
        return;
    m_degree = value;
    // A pointer drag of the degree repaints in dragTo itself, and a playing scope with no drag is
    // repainted by the data timer; only the other cases update here.
    const bool degreeDragByPointer = m_drag == kDragDegree && !m_keyAdjusting;
    if (!degreeDragByPointer && !(playing() && m_drag == kNoDrag))
        update();
}

void CFrotFieldScope::readValues()
{
    // The setters ignore their argument and read through effectValue, so 0 is passed; setEditMode
    // calls this to switch every shown value to the new mode's parameters.
    setRadius(0);
    setRratio(0);
    setOffsetX(0);
    setOffsetY(0);
    setDegree(0);
}

void CFrotFieldScope::setSurrMode(int mode)
{
    m_surroundMode = mode;
    update();
}

void CFrotFieldScope::virtSpViewChg(bool on)
{
    m_speakers = on;
    update();
}

void CFrotFieldScope::mOverRadiBtnSlot(bool on)
{
    m_radiusButton = on;
    update();
}

void CFrotFieldScope::mOverOffsBtnSlot(bool on)
{
    m_offsetButton = on;
    update();
}

void CFrotFieldScope::mOverDegBtnSlot(bool on)
{
    m_degreeButton = on;
    update();
}

void CFrotFieldScope::mOverRRatBtnSlot(bool on)
{
    m_ratioButton = on;
    update();
}

void CFrotFieldScope::setDegreeStep(int step)
{
    // At least 1, so the degree step in arrowKey is never zero.
    m_degreeStep = std::max(1, step);
}

void CFrotFieldScope::setOffsetDirt(int direction)
{
    // Direction 1 or 2 picks which offset guide line drawHandles draws bright.
    m_offsetDirection = direction;
    update();
}

void CFrotFieldScope::setRotMode(int)
{
    m_rotationMode = effectValue(kRotationModeNumber);
    update();
}

void CFrotFieldScope::setEditMode(int mode)
{
    m_editMode = std::clamp(mode, 0, 2);
    readValues();
    update();
}

void CFrotFieldScope::setRunMode(int)
{
    m_runMode = effectValue(kRunModeNumber);
    // The data timer is re-checked after every run mode change.
    updateDataTimer();
}

// The data timer runs only while the effect plays and the scope is visible.
void CFrotFieldScope::updateDataTimer()
{
    if (playing() && isVisible()) {
        if (!m_dataTimer.isActive())
            m_dataTimer.start();
    } else {
        m_dataTimer.stop();
    }
}

void CFrotFieldScope::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateDataTimer();
}

void CFrotFieldScope::hideEvent(QHideEvent* event)
{
    // Stopping on hide keeps the timer from repainting a hidden scope; showEvent starts it again.
    m_dataTimer.stop();
    QWidget::hideEvent(event);
}

void CFrotFieldScope::getDataTimerSlot()
{
    // A drag repaints through dragTo, so the timer skips it.
    if (m_drag == kNoDrag)
        update();
}

int CFrotFieldScope::displayDegree() const
{
    // In a rotation mode other than 0 the degree is warped by the ratio through the arc-to-polar
    // table; mode 0 shows it as stored.
    return m_rotationMode != 0 ? FrotTables::warpAngle(m_ratio, m_degree, FrotTables::arcToPolar()) : m_degree;
}

void CFrotFieldScope::updateHandles()
{
    m_centre = centre(m_offsetX, m_offsetY);
    const Ellipse e = ellipse(m_radius, m_ratio);
    // The shown values give the centre, radii and handle positions; the radii also size the degree
    // guide circle.
    m_handles = handleCentres(m_centre, int(e.rx), int(e.ry), displayDegree());
    m_circleSize = QSize(int(e.rx), int(e.ry));
}

// ---- Pointer ---------------------------------------------------------------------------------------------

// At most one handle, the lowest under the pointer, is hovered.
void CFrotFieldScope::updateHover()
{
    if (!m_inside)
        return;
    bool found = false;
    for (int i = 0; i < kHandleCount; ++i) {
        const bool in = handleBox(m_handles[size_t(i)]).contains(m_pointer);
        bool& hover = m_hover[size_t(i)];
        // The first handle containing the pointer takes the hover; a later handle also under the
        // pointer is cleared without a reverse guide or repaint.
        if (in && !found) {
            found = true;
            if (!hover) {
                hover = true;
                // Guides animate only when no drag is under way, forward on entering a handle and
                // reversed on leaving it.
                if (m_drag == kNoDrag)
                    startGuides(i, false);
                update();
            }
        } else if (in) {
            hover = false;
        } else if (hover) {
            hover = false;
            if (m_drag == kNoDrag)
                startGuides(i, true);
            update();
        }
    }
}

void CFrotFieldScope::startGuides(int handle, bool reverse)
{
    const QPoint c = m_centre;
    const int w = width();
    const int h = height();
    // Points where lines from the centre meet the widget's edges: 0..3 lie on the diagonals x + y
    // = cx + cy and y - x = cy - cx, so centre (100, 80) and width 300 give (300, -120) for 0 and
    // (0, 180) for 2; 4..7 lie on the horizontal and vertical through the centre.
    const QPoint targets[8] = {QPoint(w, c.x() + c.y() - w), QPoint(0, c.y() - c.x()), QPoint(0, c.x() + c.y()),
                               QPoint(w, c.y() + w - c.x()), QPoint(5, c.y()), QPoint(w, c.y()),
                               QPoint(c.x(), 5), QPoint(c.x(), h)};
    // Radius handles animate all four diagonal half-lines, each ratio pair its own axis, the
    // degree handle the circle in mode 0 only, and the offset handle nothing.
    if (handle <= kRadiusLowerRight) {
        for (int i = 0; i < 4; ++i)
            m_lines[size_t(i)]->animate(kGuideDuration, c, targets[i], reverse);
    } else if (handle == kRatioRight || handle == kRatioLeft) {
        m_lines[4]->animate(kGuideDuration, c, targets[4], reverse);
        m_lines[5]->animate(kGuideDuration, c, targets[5], reverse);
    } else if (handle == kRatioBottom || handle == kRatioTop) {
        m_lines[6]->animate(kGuideDuration, c, targets[6], reverse);
        m_lines[7]->animate(kGuideDuration, c, targets[7], reverse);
    } else if (handle == kDegree && m_editMode == 0) {
        m_circle->animate(kGuideDuration, c, m_circleSize.width(), m_circleSize.height(), reverse);
    }
}

void CFrotFieldScope::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    const bool inside = insideRoom(m_pointer);
    // Crossing the room's border repaints, since the room frame and the handles depend on it.
    if (inside != m_inside) {
        m_inside = inside;
        update();
    }
    updateHover();
    // While keys adjust, pointer moves do not drag, so a key-driven value is not overwritten; with
    // no drag dragTo does nothing.
    if (!m_keyAdjusting && m_inside)
        dragTo(m_pointer);
    QWidget::mouseMoveEvent(event);
}

void CFrotFieldScope::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press first releases any handle still held, then presses the hovered one and records the
    // press point and the start values the drag is measured from.
    for (int i = 0; i < kHandleCount; ++i) {
        bool& pressed = m_pressed[size_t(i)];
        if (pressed) {
            pressed = false;
            update();
            continue;
        }
        if (!m_hover[size_t(i)])
            continue;
        pressed = true;
        m_press = event->position().toPoint();
        // In the key modes the degree handle is pressed but starts no drag.
        if (i == kDegree) {
            if (m_editMode == 0) {
                m_drag = kDragDegree;
                m_startA = effectValue(kDegreeNumber);
            }
        } else if (i == kOffset) {
            m_drag = kDragOffset;
            m_startA = effectValue(offsetXNumber());
            m_startB = effectValue(offsetYNumber());
        } else if (i <= kRadiusLowerRight) {
            m_drag = kDragRadius;
            m_startA = effectValue(radiusNumber());
        } else {
            // Ratio handles up to kRatioLeft drag the width and the rest the height; both record
            // radius and ratio.
            m_drag = i <= kRatioLeft ? kDragWidth : kDragHeight;
            m_startA = effectValue(radiusNumber());
            m_startB = effectValue(ratioNumber());
        }
        update();
    }
}

void CFrotFieldScope::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < kHandleCount; ++i) {
        if (!m_pressed[size_t(i)])
            continue;
        m_pressed[size_t(i)] = false;
        // Release also ends any key adjustment and clears its step counts.
        m_keyAdjusting = false;
        m_keySteps = 0;
        m_committedSteps = 0;
        m_drag = kNoDrag;
        // If the pointer left the handle during the drag, its guides run back now, since
        // updateHover starts none while dragging.
        if (!m_hover[size_t(i)])
            startGuides(i, true);
        update();
    }
}

void CFrotFieldScope::leaveEvent(QEvent* event)
{
    m_inside = false;
    m_hover.fill(false);
    m_pressed.fill(false);
    update();
    QWidget::leaveEvent(event);
}

// The drag of the held handle to a pointer position: the shown value follows at once, then it is
// written.
void CFrotFieldScope::dragTo(QPoint pointer)
{
    const QPoint delta = pointer - m_press;
    int handle = 0;
    // The first pressed handle; with none pressed it ends at kHandleCount.
    while (handle < kHandleCount && !m_pressed[size_t(handle)])
        ++handle;
    switch (m_drag) {
    case kDragRadius: {
        const int value = dragRadius(handle, delta, m_startA, effectValue(radiusNumber()), m_ratio);
        // dragRadius returns the stored value and the shown radius is one more: stored 9 shows 10.
        m_radius = value + 1;
        // repaint draws at once, before the write, so the ellipse follows the pointer without
        // waiting for the notifier.
        repaint();
        setEffectValue(radiusNumber(), value);
        break;
    }
    case kDragWidth:
    case kDragHeight: {
        const RatioDrag result = dragRatio(handle, m_drag == kDragWidth ? delta.x() : delta.y(), m_startA, m_startB);
        m_ratio = result.ratio;
        m_radius = result.radius + 1;
        repaint();
        // Each parameter is written only when it differs from its stored value.
        if (effectValue(radiusNumber()) != result.radius)
            setEffectValue(radiusNumber(), result.radius);
        if (effectValue(ratioNumber()) != result.ratio)
            setEffectValue(ratioNumber(), result.ratio);
        break;
    }
    case kDragOffset: {
        const QPoint offset = dragOffset(delta, m_startA, m_startB);
        // dragOffset returns stored offsets 0..126; the shown ones are 63 less, so 0 shows -63.
        m_offsetX = offset.x() - kLimit;
        m_offsetY = offset.y() - kLimit;
        repaint();
        setEffectValue(offsetXNumber(), offset.x());
        setEffectValue(offsetYNumber(), offset.y());
        break;
    }
    case kDragDegree:
        if (m_editMode == 0) {
            // The degree comes from the pointer's direction from the centre, the rotation mode,
            // the ratio and the step, and is shown and written.
            m_degree = dragDegree(m_centre, pointer, m_rotationMode, m_ratio, m_degreeStep);
            repaint();
            setEffectValue(kDegreeNumber, m_degree);
        }
        break;
    default:
        break;
    }
}

// ---- Keys ------------------------------------------------------------------------------------------------

void CFrotFieldScope::keyPressEvent(QKeyEvent* event)
{
    // Without a drag, keys go to the base class.
    if (m_drag == kNoDrag) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // Arrows along the dragged ratio axis go to ratioKey, left and right for width, up and down
    // for height; every other key goes to arrowKey, which refuses all keys during width and height
    // drags.
    const bool ratioAxis = (m_drag == kDragWidth && (key == Qt::Key_Left || key == Qt::Key_Right))
        || (m_drag == kDragHeight && (key == Qt::Key_Up || key == Qt::Key_Down));
    const bool handled = ratioAxis ? ratioKey(key) : arrowKey(key);
    if (!handled) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Set only when a key was used, so unchanged notifier values still repaint and pointer moves
    // stop dragging until release.
    m_keyAdjusting = true;
}

// The ratio drag as if the pointer stood 7 pixels per key step from the press, at most 30 steps.
bool CFrotFieldScope::ratioKey(int key)
{
    // A key other than the last one resets the steps to the last count that changed a value: if
    // the third of three Right presses changed nothing, 2 are committed and Left starts again from
    // 2.
    if (key != m_lastKey) {
        m_keySteps = m_committedSteps;
        m_lastKey = key;
    }
    if (std::abs(m_keySteps) >= kKeyStepLimit)
        return false;
    // Right and Down count up, Left and Up count down.
    m_keySteps += (key == Qt::Key_Right || key == Qt::Key_Down) ? 1 : -1;
    // Ratio and radius packed into one number, to see whether either changed.
    const int before = effectValue(ratioNumber()) * 1000 + effectValue(radiusNumber());
    const QPoint moved = m_drag == kDragWidth ? QPoint(m_keySteps * kKeyStepPixels, 0) : QPoint(0, m_keySteps * kKeyStepPixels);
    m_keyAdjusting = true;
    // The steps are replayed as a pointer drag 7 pixels each from the press point: 3 steps of a
    // width drag use press + (21, 0).
    dragTo(m_press + moved);
    if (effectValue(ratioNumber()) * 1000 + effectValue(radiusNumber()) != before)
        m_committedSteps = m_keySteps;
    return true;
}

bool CFrotFieldScope::arrowKey(int key)
{
    const int up = key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0;
    const int right = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
    if (up == 0 && right == 0)
        return false;
    switch (m_drag) {
    case kDragRadius:
        if (up == 0)
            return false;
        // Only Up and Down move the radius, by 1 within 1..63 shown; the stored value is one less.
        m_radius = std::clamp(m_radius + up, 1, kLimit);
        setEffectValue(radiusNumber(), m_radius - 1);
        return true;
    case kDragOffset:
        // Up raises the shown y offset and Right the x offset; both are written as stored values,
        // 63 higher.
        m_offsetY = std::clamp(m_offsetY + up, -kLimit, kLimit);
        m_offsetX = std::clamp(m_offsetX + right, -kLimit, kLimit);
        setEffectValue(offsetXNumber(), m_offsetX + kLimit);
        setEffectValue(offsetYNumber(), m_offsetY + kLimit);
        return true;
    case kDragDegree:
        if (m_editMode != 0)
            return false;
        // Up or Right turns one step forward, Down or Left one back, wrapped into 0..359: 355 + 10
        // gives 5, 5 - 10 gives 355; the shown degree waits for the notifier.
        setEffectValue(kDegreeNumber, ((m_degree + (up + right) * m_degreeStep) % 360 + 360) % 360);
        return true;
    default:
        return false;
    }
}

// ---- Drawing ---------------------------------------------------------------------------------------------

void CFrotFieldScope::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    // Without a memory API only the background is drawn.
    if (memoryAPI() == nullptr)
        return;
    // Clips to the round room, a circle of radius kClipRadius around kRoomCentre.
    painter.setClipRegion(QRegion(QRect(kRoomCentre - QPoint(kClipRadius, kClipRadius), QSize(2 * kClipRadius + 1, 2 * kClipRadius + 1)),
                                  QRegion::Ellipse));
    if (!m_room.isNull()) {
        const int frameHeight = m_room.height() / kRoomFrames;
        // Modes 0 and 2 use frames 2 and 3, mode 3 frames 4 and 5, other modes 0 and 1, the second
        // of each pair for the pointer outside; mode 3 with the pointer outside draws frame 5.
        int frame = (m_surroundMode == 0 || m_surroundMode == 2) ? 2 : m_surroundMode == 3 ? 4 : 0;
        if (!m_inside)
            ++frame;
        painter.drawPixmap(kRoomCentre - QPoint(m_room.width() / 2, frameHeight / 2), m_room,
                           QRect(0, frame * frameHeight, m_room.width(), frameHeight));
    }
    drawField(painter);
    for (int i : {4, 5, 6, 7, 0, 1, 2, 3})
        m_lines[size_t(i)]->draw(&painter);
    m_circle->draw(&painter);
}

void CFrotFieldScope::drawField(QPainter& painter)
{
    // Handles are recomputed from the shown values on every paint.
    updateHandles();
    const Ellipse e = ellipse(m_radius, m_ratio);
    const bool offsetHover = m_hover[kOffset] && m_inside && m_drag == kNoDrag;
    QColor colour = kFieldColour;
    // Yellow while the offset handle is hovered with no drag or the radius button is hovered, cyan
    // while the offset handle is pressed with the pointer inside.
    if (offsetHover || m_radiusButton)
        colour = kYellow;
    else if (m_pressed[kOffset] && m_inside)
        colour = kCyan;
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is one pixel larger than the diameters, so the outline spans both radii about
    // the centre.
    painter.drawEllipse(QRect(int(m_centre.x() - e.rx), int(m_centre.y() - e.ry), 1 + int(2 * e.rx), 1 + int(2 * e.ry)));
    drawHandles(painter, int(e.rx), int(e.ry));
    // Speakers sit on a ring 9 pixels outside the field.
    if (m_speakers)
        drawSpeakers(painter, e.rx + 9, e.ry + 9);
    // Hover is checked again, since the handles may have moved under a still pointer.
    updateHover();
}

void CFrotFieldScope::drawHandles(QPainter& painter, int rx, int ry)
{
    const QPoint c = m_centre;
    const int w = width();
    const int h = height();
    const bool idle = m_drag == kNoDrag;
    painter.setPen(QPen(kGuide, 1));
    if (m_offsetButton) {
        // Direction 1 brightens the vertical line to the room centre's height and 2 the horizontal
        // line to its x; any other value leaves both dim.
        painter.setPen(QPen(m_offsetDirection == 1 ? kGuide : kDim, 1));
        painter.drawLine(c, QPoint(c.x(), kRoomCentre.y()));
        painter.setPen(QPen(m_offsetDirection == 2 ? kGuide : kDim, 1));
        painter.drawLine(c, QPoint(kRoomCentre.x(), c.y()));
        painter.setPen(QPen(kGuide, 1));
    }
    if (m_inside && (m_drag == kNoDrag || m_drag == kDragOffset))
        drawHandle(painter, m_handleOffset, kOffset);
    const bool radiusHover = m_hover[0] || m_hover[1] || m_hover[2] || m_hover[3];
    bool radiusRunning = false;
    for (int i = 0; i < 4; ++i)
        radiusRunning = radiusRunning || m_lines[size_t(i)]->isRunning();
    if (m_inside && (idle || m_drag == kDragRadius)) {
        // Static diagonals replace the animated ones once those have stopped, and at once during a
        // radius drag.
        if (((radiusHover && idle) || m_drag == kDragRadius) && (!radiusRunning || m_drag == kDragRadius)) {
            painter.drawLine(QPoint(w, c.x() + c.y() - w), QPoint(0, c.x() + c.y()));
            painter.drawLine(QPoint(0, c.y() - c.x()), QPoint(w, c.y() + w - c.x()));
        }
        for (int i = 0; i < 4; ++i)
            drawHandle(painter, m_handleRadius, i);
    }
    const bool widthHover = (m_hover[kRatioRight] || m_hover[kRatioLeft]) && idle;
    if (widthHover || m_drag == kDragWidth || m_ratioButton) {
        // With the ratio button hovered the line spans only the field; otherwise it runs the full
        // width once the guide animations end, or during a width drag.
        if (m_ratioButton)
            painter.drawLine(QPoint(c.x() - rx, c.y()), QPoint(c.x() + rx, c.y()));
        else if ((!m_lines[4]->isRunning() && !m_lines[5]->isRunning()) || m_drag == kDragWidth)
            painter.drawLine(QPoint(5, c.y()), QPoint(w, c.y()));
    }
    if (m_inside && (idle || m_drag == kDragWidth)) {
        drawHandle(painter, m_handleRatio, kRatioRight);
        drawHandle(painter, m_handleRatio, kRatioLeft);
    }
    const bool heightHover = (m_hover[kRatioBottom] || m_hover[kRatioTop]) && idle;
    if (heightHover || m_drag == kDragHeight || m_ratioButton) {
        if (m_ratioButton)
            painter.drawLine(QPoint(c.x(), c.y() - ry), QPoint(c.x(), c.y() + ry));
        else if ((!m_lines[6]->isRunning() && !m_lines[7]->isRunning()) || m_drag == kDragHeight)
            painter.drawLine(QPoint(c.x(), 5), QPoint(c.x(), h));
    }
    if (m_inside && (idle || m_drag == kDragHeight)) {
        drawHandle(painter, m_handleRatio, kRatioBottom);
        drawHandle(painter, m_handleRatio, kRatioTop);
    }
    const int d = displayDegree();
    const QPointF ray = rayOnEllipse(rx, ry, d);
    if (m_degreeButton && m_editMode == 0) {
        // The degree line runs 420 pixels from the centre, with 0 pointing up and angles growing
        // clockwise, as sin gives x and minus cos gives y.
        const double radians = d * 3.14159265 / 180;
        painter.drawLine(c, QPoint(int(c.x() + 420 * std::sin(radians)), int(c.y() - 420 * std::cos(radians))));
        painter.setPen(QPen(kDim, 1));
        painter.drawLine(c, QPoint(c.x(), 0));
        const int diameter = std::min(rx, ry);
        // Qt arc angles are sixteenths of a degree counted counter-clockwise from 3 o'clock: 1440
        // is 12 o'clock and the span -16 * d sweeps d degrees clockwise, so d = 90 ends at 3
        // o'clock.
        painter.drawArc(QRect(c.x() - diameter / 2, c.y() - diameter / 2, diameter, diameter), 1440, -16 * d);
    } else {
        QColor colour = kDirection;
        if (m_hover[kOffset] && m_inside && idle)
            colour = kYellow;
        else if (m_pressed[kOffset] && m_inside)
            colour = kCyan;
        painter.setPen(QPen(colour, 2));
        // The ray's y counts upward, so it is subtracted.
        painter.drawLine(c, QPoint(int(c.x() + ray.x()), int(c.y() - ray.y())));
    }
    if (m_inside && (idle || m_drag == kDragDegree) && m_editMode == 0) {
        if ((m_hover[kDegree] || m_pressed[kDegree]) && (!m_circle->isRunning() || m_drag == kDragDegree)) {
            painter.setPen(QPen(kYellow, 1));
            // A static circle rx by ry, the size the animation ends at, drawn once the animation
            // has stopped or while dragging.
            painter.drawEllipse(QRect(c.x() - rx / 2, c.y() - ry / 2, rx, ry));
        }
        drawHandle(painter, m_handleDegree, kDegree);
    }
}

void CFrotFieldScope::drawHandle(QPainter& painter, const QPixmap& strip, int handle)
{
    if (strip.isNull())
        return;
    const int frameHeight = strip.height() / kHandleFrames;
    const int frame = m_pressed[size_t(handle)] ? 0 : 1;
    const QPoint centre = m_handles[size_t(handle)];
    painter.drawPixmap(centre - QPoint(strip.width() / 2, frameHeight / 2), strip,
                       QRect(0, frame * frameHeight, strip.width(), frameHeight));
}

// The speakers on a ring around the field, each facing its centre.
void CFrotFieldScope::drawSpeakers(QPainter& painter, double rx, double ry)
{
    const QPixmap& strip = m_inside ? m_speakerActive : m_speakerInactive;
    if (strip.isNull())
        return;
    const int frameHeight = strip.height() / kSpeakerFrames;
    const auto warp = [this](int angle) {
        return m_rotationMode != 0 ? FrotTables::warpAngle(m_ratio, angle, FrotTables::arcToPolar()) : angle;
    };
    for (int direction : speakerDirections(m_surroundMode)) {
        int g = m_degree + direction;
        // One subtraction is enough for a degree in 0..359, as the sum stays below 720: 350 + 30
        // gives 20.
        if (g > 359)
            g -= 360;
        const QPointF ray = rayOnEllipse(rx, ry, warp(g));
        // Each speaker faces the opposite angle, warped like its position and clamped to a frame:
        // an unwarped g of 20 selects frame 200.
        const int facing = std::clamp(warp(g < 180 ? g + 180 : g - 180), 0, kSpeakerFrames - 1);
        painter.drawPixmap(QPoint(int(m_centre.x() + ray.x() - strip.width() / 2), int(m_centre.y() - ray.y() - frameHeight / 2)),
                           strip, QRect(0, facing * frameHeight, strip.width(), frameHeight));
    }
}
