#pragma once

#include <QList>
#include <QStringList>
#include <QTabBar>

class COstTabWidget;

// The painted row of a COstTabWidget: equal tabs of tabWidth pixels, the current one standing 4
// pixels higher in the page colour, the others dark. Each tab added gets the next identifier of the
// bar's own counter, which removing the tabs does not reset, so identifiers and indexes differ once
// the titles are set a second time. A click on a tab announces its identifier (selected).
class COstTabBar : public QTabBar {
    Q_OBJECT

public:
    static constexpr int kHeight = 20;

    explicit COstTabBar(COstTabWidget* owner);
    ~COstTabBar() override;

    int tabWidth() const { return m_tabWidth; }
    void setTabWidth(int width);
    const QStringList& titles() const { return m_titles; }
    // Adds a tab (its own text "_") with the next identifier and its title.
    void addTitledTab(const QString& title);
    void removeAllTabs();
    // The identifier of the tab at an index (-1 for none), and the index of an identifier (-1).
    int tabId(int index) const;
    int indexOf(int id) const;
    // The tab shown as current (-1 for none).
    int currentTab() const { return m_current; }
    void setCurrentTab(int index);
    // The hit rectangle of a tab.
    QRect tabArea(int index) const;

Q_SIGNALS:
    void selected(int id);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void paintTab(QPainter& painter, int index) const;

    QStringList m_titles;
    QList<int> m_ids;
    int m_nextId = 0;
    int m_tabWidth = 130;
    int m_current = -1;
    COstTabWidget* m_owner;
};
