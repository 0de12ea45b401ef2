#pragma once

class CachedBackground;
class QPainter;
class QPixmap;
class QRegion;
class QWidget;

// A control that paints its whole face over the picture under it (its parent's picture, or its own
// erase picture) needs nothing of its parent painted beneath it. While that picture leaves no pixel
// of the control transparent, the control is marked opaque (Qt::WA_OpaquePaintEvent): an update of
// the control then repaints the control alone, not its parent and the siblings that lie under it,
// and a repaint of the parent leaves out the control's rectangle. What the window shows is the same
// either way. A control becomes opaque at its first paint over such a picture and is painted once
// more, with its parent, when it stops being opaque. User-interface thread.
class OpaqueFace {
public:
    OpaqueFace() = delete;

    // Draws the picture as CachedBackground::paintBackground does and follows its opacity.
    static void paintBackground(const CachedBackground& control, QWidget& widget, QPainter& painter);
    // Draws the parent's picture under the control (CachedBackground::parentBackground) and follows
    // its opacity.
    static void paintParentBackground(const CachedBackground& control, QWidget& widget, QPainter& painter);

    // Whether picture has no transparent pixel (false for a null picture).
    static bool isOpaque(const QPixmap& picture);
    // Whether picture, drawn at the origin of widget, covers it with opaque pixels.
    static bool covers(const QPixmap& picture, const QWidget& widget);
    // The picture in a format without transparency when none of its pixels is transparent, else the
    // picture itself; the same pixels either way. A widget filled with such a picture is opaque to Qt,
    // which then paints nothing under it.
    static QPixmap opaqueCopy(const QPixmap& picture);
    // Draws picture at the origin over region (of the painted widget) only, one rectangle of the
    // region at a time: each draw is then a plain copy of pixels. One draw clipped to a region of
    // many rectangles goes through Qt's span filler instead, which splits a tall picture over Qt's
    // thread pool and waits for it. The same pixels either way.
    static void drawPicture(QPainter& painter, const QRegion& region, const QPixmap& picture);
    // Marks widget opaque or not; a widget no longer opaque is painted again with what lies under it.
    static void setOpaque(QWidget& widget, bool opaque);
};
