#pragma once

#include "effects/surround/doppler/line_stretch_animation.h"
#include "effects/surround/rotation/circle_degree_animation.h"
#include "effects/surround/rotation/frot_mem_proxy.h"
#include "effects/surround/rotation/frot_scope_geometry.h"
#include "widgets/cached_background.h"

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class CSimpleNotifier;

// The graphical editor of the field-rotation effect: the room with the speakers of the surround mode
// and on it the sound field as an ellipse (centre the offset, size the radius, shape the ratio) with
// its direction line (the degree). Ten handles on the ellipse drag the radius (0-3), the offset (4),
// the ratio by width (5, 6) or height (7, 8) and the degree (9, current values only); while a handle
// is held the arrow keys fine-tune its value. Every change is written at once.
//
// The edit mode selects the values shown and edited: 0 the current values, 1 key 1, 2 key 2 (the
// degree then shows 0 and cannot be edited). While the effect plays (run mode 1) and the scope is
// visible, a 45 ms data timer repaints it and value changes do not repaint by themselves.
// User-interface thread only.
class CFrotFieldScope : public QWidget, public CachedBackground, public CFrotMemProxy {
    Q_OBJECT

public:
    static constexpr int kSize = 312;
    static constexpr int kDataInterval = 45;
    static constexpr int kGuideDuration = 200;
    enum DragKind { kNoDrag = 0, kDragRadius, kDragWidth, kDragHeight, kDragOffset, kDragDegree };

    explicit CFrotFieldScope(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFrotFieldScope() override;

    void attach() override;

    int radius() const { return m_radius; }
    int ratio() const { return m_ratio; }
    int offsetX() const { return m_offsetX; }
    int offsetY() const { return m_offsetY; }
    int degree() const { return m_degree; }
    int editMode() const { return m_editMode; }
    int dragKind() const { return m_drag; }
    int degreeStep() const { return m_degreeStep; }
    bool isInside() const { return m_inside; }
    bool isHovered(int handle) const { return m_hover[size_t(handle)]; }
    bool isPressed(int handle) const { return m_pressed[size_t(handle)]; }
    // The centre of a handle's 11 x 11 box as last painted or computed.
    QPoint handleCentre(int handle) const { return m_handles[size_t(handle)]; }
    QTimer* dataTimer() { return &m_dataTimer; }
    // Recomputes the handle positions from the shown values (as a paint does).
    void updateHandles();

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setRadius(int value);
    void setRratio(int value);
    void setOffsetX(int value);
    void setOffsetY(int value);
    void setDegree(int value);
    void setSurrMode(int mode);
    void virtSpViewChg(bool on);
    void mOverRadiBtnSlot(bool on);
    void mOverOffsBtnSlot(bool on);
    void mOverDegBtnSlot(bool on);
    void mOverRRatBtnSlot(bool on);
    void setDegreeStep(int step);
    void setOffsetDirt(int direction);
    void setRotMode(int value);
    void setEditMode(int mode);
    void setRunMode(int value);
    void getDataTimerSlot();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The parameter numbers of a quantity in the current edit mode.
    int radiusNumber() const;
    int ratioNumber() const;
    int offsetXNumber() const;
    int offsetYNumber() const;
    bool playing() const { return m_runMode == 1; }
    void showValue(int& shown, int value);
    void readValues();
    void updateDataTimer();
    void updateHover();
    void startGuides(int handle, bool reverse);
    void dragTo(QPoint pointer);
    bool ratioKey(int key);
    bool arrowKey(int key);
    int displayDegree() const;

    void drawField(QPainter& painter);
    void drawHandles(QPainter& painter, int rx, int ry);
    void drawSpeakers(QPainter& painter, double rx, double ry);
    void drawHandle(QPainter& painter, const QPixmap& strip, int handle);

    QTimer m_dataTimer;
    QPixmap m_room;
    QPixmap m_speakerActive;
    QPixmap m_speakerInactive;
    QPixmap m_handleDegree;
    QPixmap m_handleOffset;
    QPixmap m_handleRadius;
    QPixmap m_handleRatio;
    QList<CSimpleNotifier*> m_lists[3];
    int m_drag = kNoDrag;
    int m_radius = 1;
    int m_ratio = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_degree = 0;
    int m_surroundMode = 0;
    int m_degreeStep = 1;
    bool m_inside = false;
    bool m_speakers = true;
    std::array<bool, FrotScopeGeometry::kHandleCount> m_hover{};
    std::array<bool, FrotScopeGeometry::kHandleCount> m_pressed{};
    std::array<QPoint, FrotScopeGeometry::kHandleCount> m_handles{};
    QPoint m_pointer{298, 298};
    QPoint m_press;
    int m_startA = 0;
    int m_startB = 0;
    QPoint m_centre = FrotScopeGeometry::kRoomCentre;
    bool m_radiusButton = false;
    bool m_offsetButton = false;
    bool m_degreeButton = false;
    bool m_ratioButton = false;
    bool m_keyAdjusting = false;
    int m_keySteps = 0;
    int m_committedSteps = 0;
    int m_lastKey = 0;
    int m_editMode = 0;
    int m_rotationMode = 0;
    int m_offsetDirection = 1;
    int m_runMode = 0;
    QSize m_circleSize{1, 1};
    std::unique_ptr<CCircleDegreeAnimation> m_circle;
    std::array<std::unique_ptr<AutoDopplerHelpers::CLineStretchAnimation>, 8> m_lines;
};
