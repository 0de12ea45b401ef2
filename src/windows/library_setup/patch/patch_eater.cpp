/*
 * Event filter that sizes its grid to the watched parent on each resize, but only while the grid
 * still exists and is anchored.
 */
#include "windows/library_setup/patch/patch_eater.h"

#include "windows/library_setup/patch/patch_matrix.h"

#include <QEvent>

TPatchEater::TPatchEater(CPatchMatrix* grid)
    : QObject(grid)
    , m_grid(grid)
{
}

bool TPatchEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && !m_grid.isNull() && m_grid->anchor()) {
        m_grid->fitToParent();
    }
    return QObject::eventFilter(watched, event);
}
