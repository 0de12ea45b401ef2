/*
 * Builds a widget of a given kind, fills its background with a fixed panel colour, and paints the
 * kind's title centred in it. It keeps the first memory API it is given.
 */
#include "shell/windows/placeholder_window.h"

#include "shell/windows/editor_window_kind.h"

#include <QPainter>

namespace {

const QColor kPanel(0x3a, 0x3f, 0x44);
const QColor kText(0xe8, 0xe8, 0xe0);

} // namespace

TPlaceholderWindow::TPlaceholderWindow(QWidget* parent, const char* name, Qt::WindowFlags flags, int kind)
    : QWidget(parent, flags)
    , m_kind(kind)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    // A kind with no row in the title table gets an empty title.
    setWindowTitle(editorWindowTitle(kind));
    // With the background auto-filled, Qt paints the panel colour before paintEvent runs, so only
    // the text is drawn here.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kPanel);
    setPalette(colours);
}

void TPlaceholderWindow::postInitialize(TMemAPIBasic& api)
{
    if (m_api == nullptr)
        m_api = &api;
}

QSize TPlaceholderWindow::sizeHint() const
{
    // The size hint is fixed at 320x200, whatever the kind or title.
    return {320, 200};
}

void TPlaceholderWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kText);
    painter.drawText(rect(), Qt::AlignCenter, editorWindowTitle(m_kind));
}
