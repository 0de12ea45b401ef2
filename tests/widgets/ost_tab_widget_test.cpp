/*
 * Tests COstTabWidget through its tab bar: the default titles and tab width, how retitling numbers
 * new tabs, which tab changes emit tabChanged, and how the anchor settings resize the widget, its
 * child stack and its bar. Clicks go to the centre of a tab's area as the bar reports it.
 */
#include "widgets/chrome/ost_tab_bar.h"
#include "widgets/chrome/ost_tab_widget.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tab areas are in the tab bar's own coordinates, which is what QTest::mouseClick on the bar
// expects.
QPoint centreOfTab(const COstTabWidget& tabs, int index)
{
    return tabs.tabBar()->tabArea(index).center();
}

} // namespace

TEST(OstTabWidget, DefaultTitlesGiveFiveTabsAndAClickEmitsTheIndexOnce)
{
    QWidget parent;
    parent.resize(700, 300);
    COstTabWidget tabs(&parent, "tabs");
    tabs.setGeometry(0, 0, 680, 280);
    ASSERT_EQ(tabs.tabBar()->titles(),
              (QStringList{"INPUT", "OUTPUT", "INSERT", "EFFECT", "DIRECT OUT"}));
    EXPECT_EQ(tabs.tabWidth(), 130);
    EXPECT_EQ(tabs.currentTab(), -1);
    tabs.setTitleString(QStringLiteral("INPUT;OUTPUT;INSERT;EFFECT;DIRECT OUT"));
    // Retitling replaces the five default tabs with new ones whose identifiers follow theirs, so
    // the third new tab gets 7, as it does again in the second test.
    EXPECT_EQ(tabs.tabBar()->tabId(2), 7) << "identifiers keep counting";

    QSignalSpy changes(&tabs, &COstTabWidget::tabChanged);
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, centreOfTab(tabs, 2));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).toInt(), 2);
    EXPECT_EQ(tabs.currentTab(), 2);
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, centreOfTab(tabs, 2));
    EXPECT_EQ(changes.count(), 1) << "the current tab again";
}

TEST(OstTabWidget, IdentifiersSurviveRetitlingAndRemovalOfAllTabs)
{
    COstTabWidget tabs;
    tabs.setTitleString(QString());
    EXPECT_EQ(tabs.tabBar()->count(), 0);
    EXPECT_TRUE(tabs.tabBar()->titles().isEmpty());
    tabs.setTitleString(QStringLiteral("A;;B;C"));
    ASSERT_EQ(tabs.tabBar()->count(), 3);
    const int idOfC = tabs.tabBar()->tabId(2);
    EXPECT_EQ(idOfC, 7) << "five default tabs, then A and B";
    QSignalSpy changes(&tabs, &COstTabWidget::tabChanged);
    // Identifier 2 belonged to a default tab that the first retitle removed, so the last change
    // emits -1 and leaves no current tab.
    tabs.changeTabWithInternalId(idOfC);
    tabs.changeTab(1);
    tabs.changeTabWithInternalId(2);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    EXPECT_EQ(changes.at(1).at(0).toInt(), 1);
    EXPECT_EQ(changes.at(2).at(0).toInt(), -1) << "an identifier of a removed tab";
    EXPECT_EQ(tabs.currentTab(), -1);
}

TEST(OstTabWidget, AnchorsFollowTheParentAndMoveTheStack)
{
    QWidget parent;
    parent.resize(300, 200);
    COstTabWidget tabs(&parent, "tabs");
    tabs.setGeometry(0, 0, 100, 100);
    parent.show(); // hidden widgets defer their resize events
    tabs.setAnchorMarginRight(10);
    // The margin turns the parent's 300x200 into 290x190; later parent resizes change nothing
    // until setAnchor(true).
    EXPECT_EQ(tabs.size(), QSize(290, 190)) << "a margin stretches once even without the anchor";
    parent.resize(500, 400);
    EXPECT_EQ(tabs.size(), QSize(290, 190)) << "not anchored";
    tabs.setAnchor(true);
    parent.resize(800, 600);
    EXPECT_EQ(tabs.size(), QSize(790, 590));

    auto* stack = new QStackedWidget(&tabs);
    stack->setGeometry(8, 28, 50, 50);
    tabs.setWidgetStackAnchor(true);
    tabs.resize(600, 400);
    // The expected sizes keep the stack's (8, 28) offset and leave 10 pixels at the right and
    // bottom: 600 − 8 − 10 = 582 and 400 − 28 − 10 = 362.
    EXPECT_EQ(stack->size(), QSize(582, 362));
    EXPECT_EQ(tabs.tabBar()->size(), QSize(590, 20));
}
