/*
 * Paints a custom tab row for COstTabWidget while keeping QTabBar's tab count in step with its own
 * lists. For each tab, index i in QTabBar, m_ids and m_titles refers to the same tab. Mouse
 * handling is replaced entirely: a left click only emits the tab's identifier. The owner turns
 * that identifier back into an index and calls setCurrentTab, which is what moves the highlight.
 */
#include "widgets/chrome/ost_tab_bar.h"

#include "widgets/chrome/ost_tab_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kBarColour(82, 93, 115);
const QColor kOtherTabColour(49, 48, 49);
constexpr int kTitleFontPixels = 11;

} // namespace

COstTabBar::COstTabBar(COstTabWidget* owner)
    : QTabBar(owner)
    , m_owner(owner)
{
    // The bar never takes focus and draws no base line of its own. With expanding off, every tab
    // keeps the width from tabSizeHint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
}

COstTabBar::~COstTabBar() = default;

void COstTabBar::setTabWidth(int width)
{
    m_tabWidth = width;
    update();
}

void COstTabBar::addTitledTab(const QString& title)
{
    // QTabBar's own text is never shown; paintTab draws the title from m_titles instead.
    addTab(QStringLiteral("_"));
    m_ids.append(m_nextId++);
    m_titles.append(title);
}

void COstTabBar::removeAllTabs()
{
    // The tabs are removed from the end. m_nextId is left alone, so after two sets of five titles
    // the tabs at indexes 0 to 4 have identifiers 5 to 9.
    while (count() > 0) {
        removeTab(count() - 1);
    }
    m_ids.clear();
    m_titles.clear();
}

int COstTabBar::tabId(int index) const
{
    return index >= 0 && index < m_ids.size() ? m_ids.at(index) : -1;
}

int COstTabBar::indexOf(int id) const
{
    return int(m_ids.indexOf(id));
}

void COstTabBar::setCurrentTab(int index)
{
    // The index is stored even when it is out of range. QTabBar's current index changes only for a
    // valid index.
    m_current = index;
    if (index >= 0 && index < count()) {
        setCurrentIndex(index);
    }
    update();
}

QRect COstTabBar::tabArea(int index) const
{
    // For example, with a width of 130, tab 2 covers x from 260 to 389 and rows 0 to 19, in the
    // bar's own coordinates.
    return QRect(m_tabWidth * index, 0, m_tabWidth, kHeight);
}

QSize COstTabBar::tabSizeHint(int index) const
{
    (void)index;
    return QSize(m_tabWidth, kHeight);
}

void COstTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (int index = 0; index < int(m_ids.size()); ++index) {
        if (tabArea(index).contains(event->position().toPoint())) {
            // The base class is never called, so QTabBar's own current index does not change on a
            // click.
            emit selected(m_ids.at(index));
            return;
        }
    }
}

// The bar's own drag and release handling would move or re-select tabs behind the owner's back.
void COstTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void COstTabBar::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void COstTabBar::paintTab(QPainter& painter, int index) const
{
    const int w = m_tabWidth;
    const int x = w * index;
    const bool current = index == m_current;
    const QColor fill = current ? m_owner->palette().color(QPalette::Window) : kOtherTabColour;
    const QColor title = current ? m_owner->enblFontColor() : m_owner->disablFontColor();
    // The current tab starts at row 2 and runs to row 19, covering both baseline rows in its span.
    // The other tabs start 4 rows lower and stop at row 18, so the baseline at row 19 stays
    // visible below them.
    const int g = current ? 0 : 4;
    const int f = current ? 18 : 13;
    painter.fillRect(QRect(QPoint(x + 4, g + 2), QPoint(x + w - 3, g + 1 + f)), fill);
    painter.setPen(title);
    painter.drawText(QRect(QPoint(x + 4, g + 4), QPoint(x + w - 3, g + 1 + f)), Qt::AlignHCenter | Qt::AlignVCenter,
                     m_titles.value(index));
    // The outline goes up the left side, across a 3-pixel bevel, along the top, down the right
    // bevel and back to row 19.
    const QPoint outline[] = {{x + 3, 19}, {x + 3, g + 4}, {x + 6, g + 1}, {x + w - 5, g + 1}, {x + w - 2, g + 4},
                              {x + w - 2, 19}};
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPolyline(outline, 6);
}

void COstTabBar::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    QFont font = this->font();
    font.setPixelSize(kTitleFontPixels);
    painter.setFont(font);
    painter.fillRect(rect(), kBarColour);
    painter.setPen(palette().color(QPalette::WindowText));
    // The two-pixel baseline at rows 18 and 19 is drawn before the tabs, so the current tab's fill
    // can cover it.
    painter.drawLine(0, 18, width() - 1, 18);
    painter.drawLine(0, 19, width() - 1, 19);
    for (int index = 0; index < int(m_titles.size()); ++index) {
        paintTab(painter, index);
    }
}
