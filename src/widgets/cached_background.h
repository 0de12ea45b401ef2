#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;
class QWidget;

// The background of a control painted over its parent's picture (Qt 3's erase pixmap and background
// origin). A control derives from this next to its Qt base and gets:
//
// - its own erase picture: the composed face of the control (the parent's picture under it, then
//   its own images), which it paints in paintEvent and which the control's children see as their
//   parent's picture;
// - parentBackground(): the part of the parent's picture that lies under the control, tiled from
//   the control's position in the parent, made once per parent picture, position, size and device
//   pixel ratio and kept until one of those changes.
//
// A parent's picture is its erase picture when it is such a control, else the texture of its palette
// background brush (how a window shows its background picture in Qt 6: setWindowPicture). Widgets
// without either have no picture; their children then draw only their own images.
class CachedBackground {
public:
    explicit CachedBackground(QWidget* self);
    virtual ~CachedBackground();

    CachedBackground(const CachedBackground&) = delete;
    CachedBackground& operator=(const CachedBackground&) = delete;

    const QPixmap& erasePixmap() const { return m_erase; }
    // Installs the control's face and schedules a repaint.
    void setErasePixmap(const QPixmap& picture);

    // The parent's picture under the control, of the control's size; null when the parent has none.
    QPixmap parentBackground() const;
    // A picture of the control's size (device-pixel ratio included) holding parentBackground(), or
    // transparent where there is none: the start of a composed face.
    QPixmap composeBase() const;
    // Draws the erase picture, or the parent's picture when there is none yet.
    void paintBackground(QPainter& painter) const;

    // The background picture of any widget (see above); null when it has none.
    static QPixmap backgroundPictureOf(const QWidget* widget);
    // Gives a window (or any plain widget) a background picture that children find and that fills
    // its own background.
    static void setWindowPicture(QWidget* widget, const QPixmap& picture);

private:
    QWidget* m_self;
    QPixmap m_erase;
    // The cached slice and what it was made from.
    mutable QPixmap m_slice;
    mutable qint64 m_sliceSource = 0;
    mutable QPoint m_slicePos;
    mutable QSize m_sliceSize;
    mutable qreal m_sliceRatio = 0;
};
