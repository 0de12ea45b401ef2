/*
 * Scroll area around the grid canvas that turns scroll-bar moves into position signals and refits
 * the title frames whenever its viewport is resized. A change on either bar emits contentsMoving
 * with both current values. The grid connects that signal back to contentsXYMoving, which splits
 * it into the one-axis signals that the title canvases follow.
 */
#include "windows/library_setup/patch/matrix_view.h"

#include "windows/library_setup/patch/matrix_geometry.h"
#include "windows/library_setup/patch/patch_matrix.h"

#include <QEvent>
#include <QScrollBar>

CMatrixView::CMatrixView(MatrixGeometry* geometry, QWidget* parent, const char* name)
    : QScrollArea(parent)
    , m_geometry(geometry)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // The canvas keeps the size the grid's layout gives it, so the area scrolls across it instead
    // of stretching it.
    setWidgetResizable(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CMatrixView::contentsMoved);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CMatrixView::contentsMoved);
}

bool CMatrixView::scrollBarPolicy(int mode, Qt::ScrollBarPolicy* policy)
{
    switch (mode) {
    case 0:
        *policy = Qt::ScrollBarAsNeeded;
        return true;
    case 1:
        *policy = Qt::ScrollBarAlwaysOff;
        return true;
    case 2:
        *policy = Qt::ScrollBarAlwaysOn;
        return true;
    default:
        return false;
    }
}

void CMatrixView::contentsMoved()
{
    emit contentsMoving(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CMatrixView::contentsXYMoving(int x, int y)
{
    emit contentsXMoving(x);
    emit contentsYMoving(y);
}

bool CMatrixView::viewportEvent(QEvent* event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    // The base class handles the resize first, so the refit reads the new viewport size. Without
    // an owner, nothing is refitted.
    if (event->type() == QEvent::Resize && m_geometry->owner != nullptr) {
        m_geometry->owner->fitTitleFramesToViewport();
    }
    return handled;
}
