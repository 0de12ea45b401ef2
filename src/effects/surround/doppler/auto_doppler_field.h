#pragma once

#include "effects/surround/doppler/atdp_mem_proxy.h"
#include "effects/surround/doppler/circle_spread_animation.h"
#include "effects/surround/doppler/field_geometry.h"
#include "effects/surround/doppler/field_mapping.h"
#include "effects/surround/doppler/field_pictures.h"
#include "effects/surround/doppler/line_stretch_animation.h"
#include "widgets/cached_background.h"

#include <QList>
#include <QPolygon>
#include <QTimer>
#include <QWidget>

class CSimpleNotifier;

// The top view of the auto-doppler editor: the listener at the centre, the source's parabolic path
// with its start, transit, end and current positions, a grid, the transit point's bearing and
// distance, a scale legend, and four handles with which the user bends (curvature handles 0 and 1),
// moves (vertex handle 2) and turns (rotation handle 3) the path. Bound to "FEkEffect/" of its unit.
//
// Geometry (the per-frame trajectory in the trajectory store, the polyline, the handle positions) is
// computed when parameters or the zoom change, never per repaint: the editor window calls
// recalculate() or calcPoints(). While a handle is dragged, every pointer move writes its parameter at
// once and asks for a recalculation; the requests are coalesced into one per repaint. Its store
// operation writes the path's four parameters (vertex x and y, rotation, curvature), so that the
// memory API's filter records each drag at its press, and each run of arrow keys, as one undo step.
//
// The painter reads nothing from the memory API: what the key points need (online state, time
// reference, the source's position, the transit point) is refreshed when the watched parameters or
// the online state change. The rewind of the console's current frame that the source position may
// ask for is written after the refresh, from the event loop. User-interface thread only.
class CAutoDopplerField : public QWidget, public CachedBackground, public AutoDopplerHelpers::CATDPMemProxy {
    Q_OBJECT

public:
    enum Handle { kCurvature0 = 0, kCurvature1 = 1, kVertex = 2, kRotation = 3, kNone = 4 };
    static constexpr int kAnimationDuration = 150;
    static const QRect kFieldRect;

    explicit CAutoDopplerField(QWidget* parent = nullptr, const char* name = nullptr);
    ~CAutoDopplerField() override;

    void attach() override;

    // An immediate repaint.
    virtual void paintField();
    // calcPoints(), the handle positions, the transit bearing and distance, the polyline and the hover
    // state; then a repaint.
    void recalculate();
    // Runs a recalculation asked for by an edit, if one is pending.
    void recalculateIfPending();
    bool recalculationPending() const { return m_recalculateTimer.isActive(); }

    // The handle whose hit rectangle contains a widget point (kNone outside the field).
    int hitTest(QPoint point) const;
    // The pixel of a handle.
    QPoint handlePixel(int handle) const;

    const AutoDopplerHelpers::FieldMapping& mapping() const { return m_mapping; }
    const FieldPictures& pictures() const { return m_pictures; }
    int pressedHandle() const { return m_pressed; }
    int hoveredHandle() const { return m_hovered; }
    bool isDragging() const { return m_dragging; }
    bool isPointerInside() const { return m_pointerInside; }
    bool isKeyboardEditing() const { return m_keyboardEditing; }
    int transitBearing() const { return m_transitBearing; }
    int transitDistance() const { return m_transitDistance; }
    int airAbsorption() const { return m_airAbsorption; }
    // The background pattern the zoom and the air absorption select (0-10).
    int patternIndex() const;
    bool startFound() const { return m_startFound; }
    bool endFound() const { return m_endFound; }
    const QPolygon& pathPolyline() const { return m_polyline; }
    const QList<CSimpleNotifier*>& keptWatchers() const { return m_watchers; }

    AutoDopplerHelpers::CCircleSpreadAnimation& entrySpread() { return m_entrySpread; }
    AutoDopplerHelpers::CCircleSpreadAnimation& rotationSpread() { return m_rotationSpread; }
    AutoDopplerHelpers::CLineStretchAnimation& curvatureStretch(int index)
    {
        return index == 0 ? m_curvatureStretch0 : m_curvatureStretch1;
    }
    // Gives all four animations one clock.
    void setAnimationClock(const AutoDopplerHelpers::AnimationClock& clock);

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void getZoom(double factor);
    void setZoom(double value);
    void setZoom(int value);
    void zoomFitAct();
    bool setAirAbsorption(int airAbs);
    void setSpeed();
    void setTimeCode();
    void calcPoints();
    // A watched parameter or the online state changed: the key points are refreshed, then a repaint.
    void valueChange();

Q_SIGNALS:
    void setZoomSlider(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The drawing layers, in the order paintEvent calls them (texts to handles).
    virtual void drawTexts(QPainter& painter);
    virtual void drawLegend(QPainter& painter);
    virtual void drawPattern(QPainter& painter);
    virtual void drawListener(QPainter& painter);
    virtual void drawGrid(QPainter& painter);
    virtual void drawPath(QPainter& painter);
    virtual void drawKeyPoints(QPainter& painter);
    virtual void drawHandles(QPainter& painter);
    virtual void drawVertexGuide(QPainter& painter);
    virtual void drawRotationCircle(QPainter& painter);
    virtual void drawCurvatureGuides(QPainter& painter);

private:
    // What the painter shows of the parameters, read outside painting.
    struct Shown {
        AutoDopplerHelpers::DopplerPath path;
        int curvatureCode = 64;
        AutoDopplerHelpers::TrajectoryPoint transit{0, 50};
        AutoDopplerHelpers::TrajectoryPoint source;
        bool bound = false;
        bool online = false;
        int timeReference = 0;
    };

    bool isBound() const;
    void readPath();
    void refreshKeyPoints();
    void writePendingRewind();
    void updateGeometry();
    void updateHover(QPoint position);
    void requestRecalculate();
    void startCurvatureStretches(bool reverse);
    void startRotationSpread(bool reverse);
    void startEntrySpread(bool reverse);
    void enterField();
    void editWithPointer(QPoint position);
    void editWithKey(int key);
    QPoint pixelOf(AutoDopplerHelpers::TrajectoryPoint world) const { return m_mapping.toPixel(world); }
    void drawPicture(QPainter& painter, const QPixmap& picture, QPoint at) const;

    AutoDopplerHelpers::FieldMapping m_mapping;
    FieldPictures m_pictures;
    QList<CSimpleNotifier*> m_watchers;
    QList<CSimpleNotifier*> m_followers;
    Shown m_shown;
    int m_pressed = kNone;
    int m_hovered = kNone;
    int m_transitBearing = 0;
    int m_transitDistance = 0;
    int m_airAbsorption = 0;
    bool m_dragging = false;
    bool m_pointerInside = false;
    bool m_keyboardEditing = false;
    bool m_startFound = false;
    bool m_endFound = false;
    bool m_rewindPending = false;
    QPoint m_lastMouse;
    FieldGeometry::CurvatureHandles m_curvatureHandles;
    AutoDopplerHelpers::TrajectoryPoint m_rotationHandle;
    QPolygon m_polyline;
    QTimer m_recalculateTimer;
    QMetaObject::Connection m_onlineConnection;
    AutoDopplerHelpers::CCircleSpreadAnimation m_entrySpread;
    AutoDopplerHelpers::CCircleSpreadAnimation m_rotationSpread;
    AutoDopplerHelpers::CLineStretchAnimation m_curvatureStretch0;
    AutoDopplerHelpers::CLineStretchAnimation m_curvatureStretch1;
};
