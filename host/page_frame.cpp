/*
 * A plain widget that hands its whole rect to a callback on each resize, after the base class's
 * handling.
 */
#include "page_frame.h"

THostPageFrame::THostPageFrame(std::function<void(const QRect&)> resized, QWidget* parent)
    : QWidget(parent)
    , m_resized(std::move(resized))
{
    setObjectName(QStringLiteral("OstrelPageFrame"));
}

void THostPageFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_resized)
        m_resized(rect());
}
