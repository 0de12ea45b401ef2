// The auto-doppler field's editing: hover, the pointer's drags and the arrow keys while a handle is
// held, with the animations that show which guide belongs to the handle under the pointer.
#include "effects/surround/doppler/auto_doppler_field.h"

#include "effects/surround/doppler/field_editing.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace AutoDopplerHelpers;

namespace {

// These radii have the same values as kGuideRadius and kRotationCircle in the drawing code. The
// drawing code shows each circle once its spread stops, so each spread grows to the size of the
// circle that then appears.
constexpr int kEntryRadius = 46;
constexpr int kRotationRadius = 23;
// This is a pixel tolerance. It is converted into a world length at the current zoom before
// curvatureThrough uses it.
constexpr double kTolerancePixels = 1.7;
// The vertex offset changes by this much for each arrow-key press.
constexpr int kVertexStep = 10;

bool isCurvatureHandle(int handle)
{
    return handle == CAutoDopplerField::kCurvature0 || handle == CAutoDopplerField::kCurvature1;
}

} // namespace

void CAutoDopplerField::startCurvatureStretches(bool reverse)
{
    // The stretches run from the current handle pixels. These must already be recalculated, or the
    // lines start from the old positions. reverse plays the animation back toward the vertex.
    const QPoint vertex = handlePixel(kVertex);
    m_curvatureStretch0.animate(kAnimationDuration, vertex, handlePixel(kCurvature0), reverse);
    m_curvatureStretch1.animate(kAnimationDuration, vertex, handlePixel(kCurvature1), reverse);
}

void CAutoDopplerField::startRotationSpread(bool reverse)
{
    m_rotationSpread.animate(kAnimationDuration, handlePixel(kVertex), kRotationRadius, reverse);
}

void CAutoDopplerField::startEntrySpread(bool reverse)
{
    m_entrySpread.animate(kAnimationDuration, handlePixel(kVertex), kEntryRadius, reverse);
}

// Moving onto a handle from empty space shows its guide; moving off it to empty space takes the guide
// back; moving straight from one handle to another starts nothing. Frozen while dragging.
void CAutoDopplerField::updateHover(QPoint position)
{
    if (m_dragging) {
        return;
    }
    const int previous = m_hovered;
    m_hovered = hitTest(position);
    if (previous == kNone) {
        if (isCurvatureHandle(m_hovered)) {
            startCurvatureStretches(false);
        } else if (m_hovered == kRotation) {
            startRotationSpread(false);
        }
    } else if (m_hovered == kNone) {
        if (isCurvatureHandle(previous)) {
            startCurvatureStretches(true);
        } else if (previous == kRotation) {
            startRotationSpread(true);
        }
    }
}

void CAutoDopplerField::enterField()
{
    // The guard keeps a press that follows an enter event from restarting the entry spread.
    if (!m_pointerInside) {
        m_pointerInside = true;
        startEntrySpread(false);
    }
}

void CAutoDopplerField::enterEvent(QEnterEvent*)
{
    enterField();
}

void CAutoDopplerField::leaveEvent(QEvent*)
{
    // Leaving the field clears the hover and reverses only the entry spread. A curvature or
    // rotation animation is not reversed here.
    if (m_pointerInside) {
        m_pointerInside = false;
        m_hovered = kNone;
        startEntrySpread(true);
    }
}

void CAutoDopplerField::mousePressEvent(QMouseEvent* event)
{
    // A press can arrive without an earlier enter event. enterField covers that case.
    enterField();
    if (event->button() == Qt::LeftButton) {
        // The pending recalculation runs before the hit test, so the hit rectangles match the
        // geometry of the last edit.
        recalculateIfPending();
        // Dragging starts even when the press misses every handle. In that case m_pressed is
        // kNone, and moves only request recalculations.
        m_dragging = true;
        m_lastMouse = event->position().toPoint();
        m_pressed = hitTest(m_lastMouse);
        // When the press lands on a handle that was not hovered, its guide animation starts here.
        // The hover is then set to the pressed handle, so the release can reverse that animation.
        if (m_pressed != m_hovered) {
            if (isCurvatureHandle(m_pressed)) {
                startCurvatureStretches(false);
            } else if (m_pressed == kRotation) {
                startRotationSpread(false);
            }
            m_hovered = m_pressed;
        }
    }
    paintField();
}

void CAutoDopplerField::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMouse = event->position().toPoint();
    m_pointerInside = true;
    // After an arrow key has edited during a press, pointer moves no longer edit until the
    // release.
    if (m_keyboardEditing) {
        return;
    }
    if (m_dragging) {
        if (m_pressed != kNone && isBound()) {
            editWithPointer(m_lastMouse);
        }
        // Coalesced: the moves of one event-loop turn cost one recalculation and one repaint.
        requestRecalculate();
        return;
    }
    updateHover(m_lastMouse);
    paintField();
}

void CAutoDopplerField::editWithPointer(QPoint position)
{
    // The path is rebuilt from the stored parameters (rotation in degrees, the curvature of the
    // current code, the offset), not from m_shown. Each move therefore bends or turns the path as
    // it stands in memory.
    const TrajectoryPoint pointer = m_mapping.toWorld(position);
    const int code = curvatureCode();
    const DopplerPath path = DopplerPath::fromDegrees(rotation(), curvatureOfCode(code), offset());
    switch (m_pressed) {
    case kCurvature0:
    case kCurvature1: {
        const std::optional<double> k =
            FieldEditing::curvatureThrough(path, pointer, m_mapping.worldLength(kTolerancePixels));
        // Within the tolerance of the vertex's cross line the present code is written again as it is.
        if (k.has_value()) {
            setCurvature(*k);
        } else {
            setCurvatureCode(code);
        }
        break;
    }
    case kVertex:
        // The vertex jumps to the pointer's world position. It is not moved relative to where the
        // drag was grabbed.
        setOffset(pointer);
        break;
    case kRotation:
        setRotation(FieldEditing::rotationToward(path, code, pointer));
        break;
    default:
        break;
    }
}

void CAutoDopplerField::mouseReleaseEvent(QMouseEvent* event)
{
    // The pending recalculation runs first, so the hit test below uses the final geometry of the
    // drag.
    recalculateIfPending();
    m_lastMouse = event->position().toPoint();
    // Moves during a drag set m_pointerInside to true even outside the widget. Here it is taken
    // again from where the button was released.
    m_pointerInside = rect().contains(m_lastMouse);
    m_dragging = false;
    m_pressed = kNone;
    m_keyboardEditing = false;
    const int hit = hitTest(m_lastMouse);
    // The guide animation is reversed only when the release is over empty space. Released over a
    // handle, the hover moves to that handle with no animation.
    if (hit == kNone) {
        if (isCurvatureHandle(m_hovered)) {
            startCurvatureStretches(true);
        } else if (m_hovered == kRotation) {
            startRotationSpread(true);
        }
    }
    m_hovered = hit;
    paintField();
}

void CAutoDopplerField::keyPressEvent(QKeyEvent* event)
{
    // Keys are taken only while the button is held. Otherwise they are ignored and passed on to
    // the parent.
    if (!m_dragging) {
        event->ignore();
        return;
    }
    editWithKey(event->key());
    // A recalculation is requested even when the key changed nothing.
    requestRecalculate();
}

void CAutoDopplerField::editWithKey(int key)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow || m_pressed == kNone || !isBound()) {
        return;
    }
    // Keyboard editing starts on any arrow key with a held handle, including Left or Right on a
    // curvature handle, which changes nothing. Pointer edits stay blocked until the release.
    m_keyboardEditing = true;
    // Up and Right give +1; Down and Left give -1.
    const int up = key == Qt::Key_Up || key == Qt::Key_Right ? 1 : -1;
    switch (m_pressed) {
    case kCurvature0:
    case kCurvature1:
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            setCurvatureCode(curvatureCode() + up);
        }
        break;
    case kVertex:
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // For example, an offset x of 30 becomes 40 with Right and 20 with Left.
            setOffsetX(offsetX() + up * kVertexStep);
        } else {
            setOffsetY(offsetY() + up * kVertexStep);
        }
        break;
    case kRotation:
        setRotation(FieldEditing::stepRotation(rotation(), up));
        break;
    default:
        break;
    }
}
