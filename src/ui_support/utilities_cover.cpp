/*
 * Covers an editor window with a washed-out picture of itself, or takes the cover away. The cover
 * is a child widget found again by its object name. showCover grabs the window's picture before it
 * hides the window's other direct children, so the picture still shows them.
 */
#include "ui_support/utilities_cover.h"

#include "ui_support/utilities_pictures.h"

#include <QPalette>
#include <QWidget>

namespace NS_Utilities {

namespace {

QWidget* findCover(QWidget* window)
{
    // findChild searches all descendants, not only direct children.
    return window->findChild<QWidget*>(kCoverWidgetName);
}

void showDirectChildren(QWidget* window, const QWidget* except, bool show)
{
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child widgets that are windows of their own (such as dialogs) are left alone, and so is
        // the cover.
        if (widget != nullptr && widget != except && !widget->isWindow())
            widget->setVisible(show);
    }
}

void showCover(QWidget* window, QWidget* cover)
{
    QPixmap washed;
    // The washed-out grab becomes the background brush of the cover's palette.
    grabWashedOut(window, &washed);
    QPalette palette = cover->palette();
    palette.setBrush(cover->backgroundRole(), QBrush(washed));
    cover->setPalette(palette);
    cover->setAutoFillBackground(true);
    cover->setGeometry(0, 0, window->width(), window->height());
    cover->show();
    cover->raise();
    showDirectChildren(window, cover, false);
}

} // namespace

void coverEditorWindow(bool cover, QWidget* window, bool close)
{
    if (window == nullptr)
        return;
    QWidget* coverWidget = findCover(window);
    if (close) {
        // Deleting a null pointer does nothing, so this also works when no cover was made.
        delete coverWidget;
        coverWidget = nullptr;
        if (cover)
            window->deleteLater();
        else
            window->show();
        return;
    }
    if (!cover) {
        if (coverWidget != nullptr)
            coverWidget->hide();
        // Every direct child is shown again, including any that was hidden before the cover went
        // up.
        showDirectChildren(window, coverWidget, true);
        return;
    }
    if (coverWidget == nullptr) {
        coverWidget = new QWidget(window);
        coverWidget->setObjectName(kCoverWidgetName);
        coverWidget->hide();
    }
    // A cover already shown is left as it is, with no new grab.
    if (coverWidget->isVisibleTo(window))
        return;
    showCover(window, coverWidget);
}

} // namespace NS_Utilities
