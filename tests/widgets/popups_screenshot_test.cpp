/*
 * Builds small windows of the console's custom widgets on a dark palette, renders them, saves each
 * render as a named screenshot and checks colours and positions in chosen regions. A popup grid or
 * list is grabbed separately from the window and painted onto a shared canvas at its offset from
 * the window, so that one image shows both. Some tests join a TMemAPI to a console emulator so
 * that values come from memory, as they do in the popup tests. The pixel checks compare against
 * the colours that darkForm sets and the colours of the pictures drawn here.
 */
#include "widgets/chrome/decoration_panel.h"
#include "widgets/chrome/ost_tab_bar.h"
#include "widgets/chrome/ost_tab_widget.h"
#include "widgets/chrome/sw_guard.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/choosers/popup_item.h"
#include "widgets/controls/choosers/popup_label.h"
#include "widgets/controls/panner/surround.h"
#include "widgets/menus/anim_menu.h"
#include "widgets/menus/combo_box_images.h"
#include "widgets/menus/combo_popup.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace LinkTest;

namespace {

constexpr int kInputSurround = 36;
const QColor kFormColour(0x52, 0x5D, 0x73);
const QColor kReadoutColour(120, 255, 120);

class ShotMemAPI : public TMemAPI {
public:
    ShotMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~ShotMemAPI() override { shutDown(); }
};

// Auto-fill makes the window paint its background in kFormColour, which several checks and canvas
// fills compare against. The Button, ButtonText and Highlight colours reappear in the grid checks
// below.
void darkForm(QWidget& window)
{
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, kFormColour);
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Button, QColor(16, 16, 16));
    colours.setColor(QPalette::ButtonText, QColor(165, 207, 211));
    colours.setColor(QPalette::Highlight, QColor(90, 160, 230));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::BrightText, Qt::white);
    window.setPalette(colours);
    window.setAutoFillBackground(true);
}

} // namespace

TEST(PopupsScreenshot, SurroundPannerWithItsPositionReadout)
{
    ConsoleCable cable;
    auto api = std::make_unique<ShotMemAPI>();
    cable.connect(*api);
    QWidget window;
    darkForm(window);
    window.setFixedSize(288, 310);
    auto* panner = new CSurround(&window, "se_surround_widget");
    panner->setPixmapBgnd(NS_Utilities::loadPixmap(QStringLiteral("6710_SE_5-1.png")));
    panner->setPixmapMain(NS_Utilities::loadPixmap(QStringLiteral("6711_SE_5-2.png")));
    panner->move(10, 10);
    panner->setNamedAddress(QStringLiteral("FEkInputSurround"));
    auto* readout = new QLabel(&window);
    readout->setGeometry(10, 284, 268, 18);
    readout->setAlignment(Qt::AlignCenter);
    readout->setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 9));
    readout->setStyleSheet(QStringLiteral("background: rgb(16, 16, 16); color: rgb(120, 255, 120);"));
    QObject::connect(panner, &CSurround::textualPositionChange, readout, &QLabel::setText);
    // The two values, -20 and 10, are written before binding; the readout then has to show "L20
    // F10".
    api->setValue(kInputSurround, 5, 0, -20, MemApiTest::kLocal, 0);
    api->setValue(kInputSurround, 6, 0, 10, MemApiTest::kLocal, 0);
    api->bindMemoryProxies(&window, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(cable.drain(*api));
    ASSERT_EQ(readout->text(), QStringLiteral("L20 F10"));

    const Screenshot shot = Screenshot::of(window, QStringLiteral("surround_panner"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(panner->size(), QSize(268, 268));
    // The puck's rectangle is the main pixmap placed at the pixel of the current position and
    // moved into window coordinates.
    const QRect puck = QRect(panner->pixelOfValue(panner->position()), panner->pixmapMain().size()).translated(panner->pos());
    EXPECT_LT(puck.center().x(), panner->geometry().center().x()) << "left of the middle";
    // In this picture, front is towards the top, so a front value puts the puck above the middle.
    EXPECT_LT(puck.center().y(), panner->geometry().center().y()) << "front is above the middle";
    EXPECT_FALSE(shot.isBlank(puck));
    EXPECT_GT(shot.distinctColours(panner->geometry()), 3);
    EXPECT_TRUE(shot.hasColourNear(kReadoutColour, 60, readout->geometry()));
}

TEST(PopupsScreenshot, OpenChooserUnderItsButton)
{
    QWidget window;
    darkForm(window);
    window.setFixedSize(470, 80);
    auto* chooser = new CPopup(&window, "inputPatch");
    chooser->setGeometry(10, 8, 60, 16);
    chooser->setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    // The 24 labels are NONE followed by AD1 to AD23.
    QStringList labels{QStringLiteral("NONE")};
    for (int i = 1; i <= 23; ++i) {
        labels << QStringLiteral("AD%1").arg(i);
    }
    chooser->setLabels(labels.join(QLatin1Char(';')));
    chooser->setSelection(5);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    chooser->dynamicPopup();
    CPopupItem* grid = chooser->grid();
    ASSERT_NE(grid, nullptr);
    // The grid and each cell get the window's palette and have their looks polished again. The
    // checks below then look for the Highlight colour, darker for the current cell, and the Button
    // colour.
    grid->setPalette(window.palette());
    for (CPopupLabel* cell : grid->cells()) {
        cell->setPalette(window.palette());
        cell->polishLooks();
    }
    grid->popup();
    grid->hover(8);
    ASSERT_TRUE(flushPostedEvents());

    // The window with the open grid where it stands on the screen.
    const QPoint gridAt = grid->pos() - window.mapToGlobal(QPoint(0, 0));
    // The canvas is tall enough for the grid under the window, and it is filled first so any area
    // that neither grab covers has the form colour.
    QImage canvas(window.width(), qMax(window.height(), gridAt.y() + grid->height()), QImage::Format_RGB32);
    canvas.fill(kFormColour);
    {
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, window.grab());
        painter.drawPixmap(gridAt, grid->grab());
    }
    const Screenshot shot = Screenshot::ofImage(canvas, QStringLiteral("popup_chooser_open"));
    ASSERT_TRUE(shot.saved());
    // The chooser's top is at 8 and its height is 16, so the grid starts at y 24.
    EXPECT_EQ(gridAt, QPoint(10, 24)) << "under the button";
    const QRect current = grid->cell(5)->geometry().translated(gridAt);
    const QRect hovered = grid->cell(8)->geometry().translated(gridAt);
    const QRect other = grid->cell(14)->geometry().translated(gridAt);
    EXPECT_TRUE(shot.hasColourNear(QColor(90, 160, 230).darker(200), 8, current));
    EXPECT_TRUE(shot.hasColourNear(QColor(90, 160, 230), 8, hovered));
    EXPECT_TRUE(shot.hasColourNear(QColor(16, 16, 16), 8, other));
    EXPECT_GT(shot.distinctColours(other), 1) << "the cell's text";
    EXPECT_TRUE(shot.hasColourNear(QColor(165, 207, 211), 40, chooser->geometry())) << "the button's text";
    grid->close();
}

TEST(PopupsScreenshot, TabHeaderOnTheDecorationPanel)
{
    QWidget window;
    darkForm(window);
    window.setFixedSize(760, 300);
    auto* panel = new CDecorationPanel(&window, "deco");
    panel->setAlignClient(true);
    auto* tabs = new COstTabWidget(&window, "tabs");
    darkForm(*tabs);
    tabs->setEnblFontColor(Qt::white);
    tabs->setDisablFontColor(QColor(160, 160, 160));
    tabs->setGeometry(8, 14, 660, 270);
    tabs->setAnchorMarginRight(92);
    tabs->setAnchorMarginBottom(16);
    // Tab 2 is made current before showing so its look can be told from the others'.
    tabs->changeTab(2);
    auto* guard = new CSwGuard(&window, "guard");
    guard->setGeometry(20, 250, 200, 14);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(flushPostedEvents());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("ost_tab_widget"));
    ASSERT_TRUE(shot.saved());
    // 760 − 8 − 92 = 660 and 300 − 14 − 16 = 270, so the margins match the set geometry and the
    // anchor leaves it as it is.
    EXPECT_EQ(tabs->geometry(), QRect(8, 14, 660, 270));
    const QRect bar = tabs->tabBar()->geometry().translated(tabs->pos());
    // The tab areas are shrunk inward so the colour checks miss each tab's edges.
    const QRect currentTab = tabs->tabBar()->tabArea(2).translated(bar.topLeft()).adjusted(6, 3, -6, -2);
    const QRect otherTab = tabs->tabBar()->tabArea(0).translated(bar.topLeft()).adjusted(6, 6, -6, -2);
    EXPECT_TRUE(shot.hasColourNear(kFormColour, 2, currentTab));
    EXPECT_TRUE(shot.hasColourNear(Qt::white, 60, currentTab)) << "the current title";
    EXPECT_TRUE(shot.hasColourNear(QColor(49, 48, 49), 2, otherTab));
    EXPECT_TRUE(shot.hasColourNear(QColor(160, 160, 160), 60, otherTab)) << "another title";
    // x 740 lies to the right of the tab widget, which ends at 667, on the decoration panel.
    EXPECT_EQ(shot.at(740, 150), QColor(0x7B, 0x79, 0x7B)) << "the panel's second area";
    EXPECT_LE(tabs->tabBar()->tabArea(4).right() + bar.left(), tabs->geometry().right()) << "the last tab is cut off";
}

namespace {

// The speed-unit strip of the auto-doppler editor: six bands of the box's height, the units in the
// odd ones.
QPixmap unitStrip(int width, int bandHeight)
{
    // Item k is drawn in band 2k + 1, so only items 0 to 2 fall inside the six bands.
    QPixmap strip(width, 6 * bandHeight);
    strip.fill(QColor(16, 16, 16));
    QPainter painter(&strip);
    painter.setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    painter.setPen(kReadoutColour);
    for (int item = 0; item < ComboPopup::kTexts; ++item) {
        painter.drawText(QRect(0, (2 * item + 1) * bandHeight, width, bandHeight), Qt::AlignCenter,
                         ComboPopup::itemText(item));
    }
    return strip;
}

QPixmap slidingPicture(int width, int height, const QColor& colour, const QString& text)
{
    // Each picture gets its own fill colour, so a single pixel shows which picture is drawn there.
    QPixmap picture(width, height);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    // With a one-pixel pen, drawRect covers width + 1 pixels, hence the − 1 to keep the border
    // inside.
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

} // namespace

TEST(PopupsScreenshot, SpeedUnitListAndSlidingMenu)
{
    QWidget window;
    darkForm(window);
    window.setFixedSize(200, 110);
    auto* box = new CComboBoxImages(&window, "speedUnit");
    box->setGeometry(10, 10, 48, 17);
    box->setItemImage(unitStrip(48, 17));
    // Item 1 makes the box show a unit from the strip, which the readout-colour check in the box
    // then finds.
    box->setCurrentItem(1);
    auto* frame = new CAnimMenu(&window, "reverbMenu");
    frame->setCloseImage(slidingPicture(100, 60, QColor(40, 44, 56), QStringLiteral("ROOM")));
    frame->setMoveImage(slidingPicture(100, 60, QColor(70, 110, 150), QStringLiteral("MENU")));
    frame->setOpenImage(slidingPicture(100, 60, QColor(70, 110, 150), QStringLiteral("MENU")));
    frame->move(90, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->list()->setPalette(window.palette());
    box->list()->popupUnder(box);
    // Two Down presses move the highlight, and the highlighted-row check below looks one 17-pixel
    // row from the list's top.
    QTest::keyClick(box->list(), Qt::Key_Down);
    QTest::keyClick(box->list(), Qt::Key_Down);
    ASSERT_TRUE(flushPostedEvents());
    // Twelve ticks of the opening, without the event loop running meanwhile.
    frame->startAnimation();
    // animProc is called directly, so the offset depends only on the number of ticks; twelve ticks
    // should give the 24 the test expects.
    for (int tick = 0; tick < 12; ++tick) {
        frame->animProc();
    }

    EXPECT_EQ(box->list()->pos(), box->mapToGlobal(QPoint(0, box->height()))) << "under the box";
    const QPoint listAt = box->mapTo(&window, QPoint(0, box->height()));
    QImage canvas(window.size(), QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, window.grab());
        painter.drawPixmap(listAt, box->list()->grab());
    }
    const Screenshot shot = Screenshot::ofImage(canvas, QStringLiteral("menus_speed_unit_and_sliding_menu"));
    ASSERT_TRUE(shot.saved());
    EXPECT_TRUE(shot.hasColourNear(kReadoutColour, 40, box->geometry())) << "the box shows its unit";
    // The row starts 17 pixels down and is inset by 2 on each side.
    const QRect highlighted = QRect(listAt + QPoint(2, 17 + 2), QSize(44, 13));
    EXPECT_TRUE(shot.hasColourNear(QColor(90, 160, 230), 8, highlighted)) << "the highlighted row";
    EXPECT_EQ(frame->revealOffset(), 24);
    // The frame starts at y 10 and the reveal offset is 24, so y 15 lies in the sliding picture
    // and y 60 below it.
    EXPECT_EQ(shot.at(140, 10 + 5), QColor(70, 110, 150)) << "the sliding picture above the reveal line";
    EXPECT_EQ(shot.at(140, 10 + 50), QColor(40, 44, 56)) << "the closed picture below it";
    box->list()->close();
}
