/*
 * Owns the tab bar, places it 5 pixels in from the left and keeps it 10 pixels narrower than
 * itself. A click on the bar reaches changeTab through the bar's identifier. changeTab updates the
 * bar's highlight and emits tabChanged, and the window switches pages in response. Size follows
 * from two sources: the filter on the parent calls anchorToParent, and resizeEvent calls
 * adjustToSize, which resizes the bar and, if anchored, the page stack.
 */
#include "widgets/chrome/ost_tab_widget.h"

#include "widgets/chrome/ost_tab_bar.h"
#include "widgets/chrome/ost_tab_eater.h"

#include <QPainter>

namespace {

const QColor kFrameSurround(82, 93, 115);

} // namespace

COstTabWidget::COstTabWidget(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_eater(std::make_unique<TOstTabEater>(this))
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent != nullptr) {
        parent->installEventFilter(m_eater.get());
    }
    m_bar = new COstTabBar(this);
    m_bar->move(5, 0);
    m_bar->resize(width(), COstTabBar::kHeight);
    // The title colours start from the palette: the current tab's title uses WindowText and the
    // other tabs' titles use Window.
    m_enblFontColor = palette().color(QPalette::WindowText);
    m_disablFontColor = palette().color(QPalette::Window);
    setTitleString(QString::fromLatin1(kDefaultTitles));
    connect(m_bar, &COstTabBar::selected, this, &COstTabWidget::changeTabWithInternalId);
}

COstTabWidget::~COstTabWidget()
{
    if (parentWidget() != nullptr) {
        parentWidget()->removeEventFilter(m_eater.get());
    }
}

int COstTabWidget::tabWidth() const
{
    return m_bar->tabWidth();
}

void COstTabWidget::setTitleString(const QString& titles)
{
    m_titleString = titles;
    m_bar->removeAllTabs();
    // Empty pieces are dropped, so "A;;B" gives two tabs. The new tabs get new identifiers, and
    // the stored current index is applied again even if it is now out of range.
    for (const QString& title : titles.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        m_bar->addTitledTab(title);
    }
    m_bar->setCurrentTab(m_currentTab);
}

void COstTabWidget::setTabWidth(int width)
{
    m_bar->setTabWidth(width);
}

void COstTabWidget::setEnblFontColor(const QColor& colour)
{
    m_enblFontColor = colour;
    m_bar->update();
}

void COstTabWidget::setDisablFontColor(const QColor& colour)
{
    m_disablFontColor = colour;
    m_bar->update();
}

void COstTabWidget::setAnchor(bool on)
{
    m_anchor = on;
    // anchorToParent does not check anchor(), so this setter and both margin setters resize the
    // widget even while it is unanchored.
    anchorToParent();
}

void COstTabWidget::setAnchorMarginRight(int margin)
{
    m_anchorMarginRight = margin;
    anchorToParent();
}

void COstTabWidget::setAnchorMarginBottom(int margin)
{
    m_anchorMarginBottom = margin;
    anchorToParent();
}

void COstTabWidget::setWidgetStackAnchor(bool on)
{
    m_widgetStackAnchor = on;
    adjustToSize();
}

void COstTabWidget::setWidgetStackMarginRight(int margin)
{
    m_widgetStackMarginRight = margin;
    adjustToSize();
}

void COstTabWidget::setWidgetStackMarginBottom(int margin)
{
    m_widgetStackMarginBottom = margin;
    adjustToSize();
}

void COstTabWidget::anchorToParent()
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    // For example, in an 800 by 600 parent, at position (10, 40) with margins of 10, the widget
    // becomes 780 by 550.
    resize(parent->width() - m_anchorMarginRight - x(), parent->height() - m_anchorMarginBottom - y());
}

QWidget* COstTabWidget::findWidgetStack() const
{
    for (QObject* child : children()) {
        // The check goes by class name, and the first match in child order wins.
        if (child->inherits("QStackedWidget") && child->isWidgetType()) {
            return static_cast<QWidget*>(child);
        }
    }
    return nullptr;
}

void COstTabWidget::changeTab(int index)
{
    // Skipping an unchanged index means tabChanged is not emitted twice for the same tab.
    if (index == m_currentTab) {
        return;
    }
    m_currentTab = index;
    m_bar->setCurrentTab(index);
    update();
    emit tabChanged(index);
}

void COstTabWidget::changeTabWithInternalId(int id)
{
    // An identifier the bar no longer holds maps to -1. That clears the highlight and is announced
    // like any other index.
    changeTab(m_bar->indexOf(id));
}

void COstTabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    adjustToSize();
}

void COstTabWidget::adjustToSize()
{
    m_bar->resize(width() - 10, COstTabBar::kHeight);
    // repaint draws the bar at once rather than scheduling it, so the bar matches its new width
    // within this resize.
    m_bar->repaint();
    if (!m_widgetStackAnchor) {
        return;
    }
    if (QWidget* stack = findWidgetStack()) {
        // This uses the same arithmetic as anchorToParent, with the stack's own position inside
        // this widget.
        stack->resize(width() - m_widgetStackMarginRight - stack->x(), height() - m_widgetStackMarginBottom - stack->y());
    }
}

// A frame with bevelled corners below the tabs, filled with the page colour. The widget's backing
// store is the off-screen picture.
void COstTabWidget::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), kFrameSurround);
    const int w = width() - 1;
    const int h = height() - 1;
    // The top edge at row 19 runs along the bar's baseline. Each corner is cut by a 2-pixel bevel.
    const QPoint outline[] = {{3, 19},     {w - 3, 19},    {w - 1, 21}, {w - 1, h - 3},
                              {w - 3, h - 1}, {3, h - 1}, {1, h - 3}, {1, 21}};
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawPolygon(outline, 8, Qt::WindingFill);
}
