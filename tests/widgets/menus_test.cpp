/*
 * Exercises the menu widgets. The pull-down menu shows one band of a picture strip, steps and
 * checks its items, and follows a value bound through the console emulator. The popup menu object
 * must stay open on a release outside it. The animated menu frame reveals its picture two pixels
 * per tick. The image combo box chooses items from its popup list. MenuMemAPI gives a test a
 * memory API with no parent that shuts itself down on destruction, and the helpers build filled
 * pixmaps or write them as PNG files into a temporary folder for the path-based setters.
 */
#include "widgets/menus/anim_menu.h"
#include "widgets/menus/combo_box_images.h"
#include "widgets/menus/combo_popup.h"
#include "widgets/menus/menu_object.h"
#include "widgets/menus/pull_down_menu.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace LinkTest;

namespace {

class MenuMemAPI : public TMemAPI {
public:
    MenuMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // shutDown is called from the derived destructor, while the object is still a MenuMemAPI and
    // before the TMemAPI destructor runs.
    ~MenuMemAPI() override { shutDown(); }
};

QPixmap filled(int width, int height, const QColor& colour)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

// Writes a picture file into a folder and answers its name.
QString writePicture(const QTemporaryDir& folder, const QString& name, const QPixmap& picture)
{
    // The result of save is not checked. The bare name is answered so the menu can join it to its
    // path prefix.
    picture.save(folder.filePath(name), "PNG");
    return name;
}

} // namespace

// ---- Pull-down menu ------------------------------------------------------------------------------

TEST(PullDownMenu, StripEntriesShowTheirBandAndFitTheLabel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CPullDownMenu menu;
    menu.setnSubImages(9);
    menu.setPathPrefix(folder.path() + QLatin1Char('/'));
    // Nine entries over a 252-row strip make bands 252 / 9 = 28 rows high. Entry 4 starts at 4 *
    // 28 = 112, and the menu takes the band's size of 40 by 28.
    menu.setImageList(writePicture(folder, QStringLiteral("zoom_strip.png"), filled(40, 252, Qt::darkCyan)));
    EXPECT_EQ(menu.entryCount(), 9);
    QSignalSpy values(&menu, &CPullDownMenu::valueChanged);
    menu.setCurrentImage(4);
    EXPECT_EQ(menu.shownBand(), QRect(0, 112, 40, 28));
    EXPECT_EQ(menu.height(), 28);
    EXPECT_EQ(menu.width(), 40);
    ASSERT_EQ(values.count(), 1);
    // Repeating the current entry, or passing 9 or -1 (valid entries are 0 to 8), emits nothing
    // more, so valueChanged fires exactly once.
    menu.setCurrentImage(4);
    menu.setCurrentImage(9);
    menu.setCurrentImage(-1);
    EXPECT_EQ(values.count(), 1);
}

TEST(PullDownMenu, SteppingStaysInsideAndTheCheckFollows)
{
    CPullDownMenu menu;
    menu.setnSubImages(3);
    // The empty item between x1 and x2 is dropped, leaving three ids for three sub-images. The
    // first id is checked from the start.
    menu.setMenuItemList(QStringLiteral("x1;;x2;x4"));
    ASSERT_EQ(menu.menuIds().size(), 3);
    EXPECT_TRUE(menu.isChecked(menu.menuIds().at(0)));
    // Stepping stops at both ends: dec at 0 stays at 0, and three incs from 0 stop at 2. The check
    // mark moves with the current image and leaves the old entry.
    menu.decMenu();
    EXPECT_EQ(menu.currentImage(), 0);
    menu.incMenu();
    menu.incMenu();
    menu.incMenu();
    EXPECT_EQ(menu.currentImage(), 2) << "no wrap at the last entry";
    EXPECT_TRUE(menu.isChecked(menu.menuIds().at(2)));
    EXPECT_FALSE(menu.isChecked(menu.menuIds().at(0)));
    // indexChanged and triggering the first menu action both select their entry and move the check
    // to it.
    menu.indexChanged(1);
    EXPECT_EQ(menu.currentImage(), 1);
    EXPECT_TRUE(menu.isChecked(menu.menuIds().at(1)));
    menu.menu()->actions().at(0)->trigger();
    EXPECT_EQ(menu.currentImage(), 0);
    EXPECT_TRUE(menu.isChecked(menu.menuIds().at(0)));
    EXPECT_FALSE(menu.isChecked(menu.menuIds().at(1)));
    // An empty item list is ignored, and the three old ids remain.
    menu.setMenuItemList(QString());
    EXPECT_EQ(menu.menuIds().size(), 3) << "an empty list leaves the old menu";
}

TEST(PullDownMenu, BoundValueSelectsTheItemOfItsPosition)
{
    ConsoleCable cable;
    auto api = std::make_unique<MenuMemAPI>();
    cable.connect(*api);
    QWidget window;
    auto* menu = new CPullDownMenu(&window, "zoom");
    menu->setnSubImages(4);
    menu->setMenuItemList(QStringLiteral("A;B;C;D"));
    menu->setNamedAddress(QStringLiteral("FEkChannelInput"));
    // Value 2 for element 105 is written before binding. After bindMemoryProxies and a drained
    // cable, the menu shows item 2 with its check.
    api->setValue(105, 0, 1, 2, MemApiTest::kLocal, 0);
    api->bindMemoryProxies(&window, 1);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(menu->currentImage(), 2);
    EXPECT_TRUE(menu->isChecked(menu->menuIds().at(2)));
    // 9 lies beyond the four items A to D (positions 0 to 3), so the menu keeps item 2.
    api->setValue(105, 0, 1, 9, MemApiTest::kLocal, 0);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(menu->currentImage(), 2) << "a value beyond the items";
    // incMenu from 2 sends 3 the other way. The test waits until the console's element 105 holds
    // 3, so the change travels from the widget to the console.
    menu->incMenu();
    ASSERT_TRUE(waitUntil([&] { return cable.console.memory().element(105)->value(1, 0) == 3; }));
}

TEST(MenuObject, ReleaseOutsideKeepsItOpen)
{
    QWidget owner;
    owner.resize(40, 20);
    owner.show();
    CMenuObject menu(&owner);
    menu.addAction(QStringLiteral("x1"));
    menu.showUnder(&owner);
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.owner(), &owner);
    // A release at (-10, -10) lies outside the menu and must not close it, so the test closes the
    // menu itself afterwards.
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

// ---- Animated menu -------------------------------------------------------------------------------

TEST(AnimMenu, OpensTwoPixelsPerTickAndClosesBack)
{
    CAnimMenu frame;
    frame.setCloseImage(filled(60, 40, Qt::darkGray));
    frame.setMoveImage(filled(60, 40, Qt::gray));
    frame.setOpenImage(filled(60, 40, Qt::lightGray));
    EXPECT_EQ(frame.size(), QSize(60, 40));
    QSignalSpy states(&frame, &CAnimMenu::stateChanged);
    QSignalSpy shown(&frame, &CAnimMenu::showMenu);
    // startAnimation from the closed state begins opening. Each animProc raises revealOffset by 2,
    // and for 20 ticks the state stays AnimOpening with no showMenu yet.
    frame.startAnimation();
    ASSERT_TRUE(frame.isAnimating());
    for (int tick = 1; tick <= 20; ++tick) {
        frame.animProc();
        EXPECT_EQ(frame.revealOffset(), 2 * tick);
        EXPECT_EQ(frame.state(), CAnimMenu::AnimOpening);
    }
    EXPECT_TRUE(shown.isEmpty());
    // Twenty ticks reach 40, the picture's height, so the 21st tick finishes. The state becomes
    // AnimOpen, the animation stops, showMenu(true) is emitted once, and stateChanged has fired
    // twice, for opening and then open.
    frame.animProc();
    EXPECT_EQ(frame.state(), CAnimMenu::AnimOpen);
    EXPECT_FALSE(frame.isAnimating());
    ASSERT_EQ(states.count(), 2);
    EXPECT_EQ(states.at(0).at(0).value<CAnimMenu::AnimWindowStatus>(), CAnimMenu::AnimOpening);
    EXPECT_EQ(states.at(1).at(0).value<CAnimMenu::AnimWindowStatus>(), CAnimMenu::AnimOpen);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown.first().at(0).toBool());
    // A tick while no animation runs changes nothing.
    frame.animProc();
    EXPECT_EQ(states.count(), 2) << "no tick without a running animation";

    // Starting again from open closes the menu. The state turns to AnimClosing and showMenu(false)
    // is emitted at the start. The loop is capped at 100 ticks, so a closing that never ends fails
    // instead of hanging.
    frame.startAnimation();
    EXPECT_EQ(frame.state(), CAnimMenu::AnimClosing);
    EXPECT_FALSE(shown.last().at(0).toBool());
    int ticks = 0;
    while (frame.isAnimating() && ticks < 100) {
        frame.animProc();
        ++ticks;
    }
    EXPECT_EQ(frame.state(), CAnimMenu::AnimClosed);
    EXPECT_EQ(frame.revealOffset(), 0);
}

TEST(AnimMenu, SetOpenJumpsWithoutAnimation)
{
    CAnimMenu frame;
    frame.setCloseImage(filled(30, 24, Qt::darkGray));
    QSignalSpy shown(&frame, &CAnimMenu::showMenu);
    // setOpen jumps straight to the end state: revealOffset becomes 24, the close picture's
    // height. Each call emits showMenu once with its flag.
    frame.setOpen(true);
    EXPECT_EQ(frame.state(), CAnimMenu::AnimOpen);
    EXPECT_EQ(frame.revealOffset(), 24);
    frame.setOpen(false);
    EXPECT_EQ(frame.state(), CAnimMenu::AnimClosed);
    ASSERT_EQ(shown.count(), 2);
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    EXPECT_FALSE(shown.at(1).at(0).toBool());
}

// ---- Image combo box -----------------------------------------------------------------------------

class ComboTest : public ::testing::Test {
protected:
    // The box is a child of a shown 120 by 60 window, 17 rows high, with a 40 by 102 item strip.
    ComboTest()
    {
        window.resize(120, 60);
        box = new CComboBoxImages(&window, "speedUnit");
        box->setGeometry(10, 10, 40, 17);
        box->setItemImage(filled(40, 102, Qt::darkBlue));
        window.show();
    }

    QWidget window;
    CComboBoxImages* box = nullptr;
};

TEST_F(ComboTest, ThreeItemsOfTheirBands)
{
    // 102 rows at 17 per band make six bands, and itemCount answers 3 for them. A null pixmap
    // gives 0. For item 2 the shown band starts at 85 = 5 * 17, the sixth band.
    EXPECT_EQ(ComboPopup::itemCount(box->itemImage(), 17), 3);
    EXPECT_EQ(ComboPopup::itemCount(QPixmap(), 17), 0);
    box->setCurrentItem(2);
    EXPECT_EQ(box->shownBand(), QRect(0, 85, 40, 17));
}

TEST_F(ComboTest, ClickOnAnItemChoosesIt)
{
    QSignalSpy listChanged(box->list(), &ComboPopup::changed);
    QSignalSpy boxChanged(box, &CComboBoxImages::changed);
    QSignalSpy activated(box, &CComboBoxImages::activated);
    // A click on the box opens the list at 43 by 54. A click at y 2 * 17 + 5 = 39 lands on item 2.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(box->list()->isVisible());
    EXPECT_EQ(box->list()->size(), QSize(43, 54));
    // Choosing emits the list's changed, the box's changed and activated(2) once each, and then
    // hides the list.
    QTest::mouseClick(box->list(), Qt::LeftButton, {}, QPoint(10, 2 * 17 + 5));
    EXPECT_EQ(box->currentItem(), 2);
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(boxChanged.count(), 1);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().at(0).toInt(), 2);
    EXPECT_FALSE(box->list()->isVisible());
    EXPECT_EQ(ComboPopup::itemText(2), QStringLiteral("mph"));
}

TEST_F(ComboTest, ListKeysWrapAndARightClickOutsideCloses)
{
    // Keys in the list wrap: with nothing highlighted, Up goes to the last item 2, and Down from 2
    // goes to 0.
    box->list()->popupUnder(box);
    QTest::keyClick(box->list(), Qt::Key_Up);
    EXPECT_EQ(box->list()->highlightedItem(), 2) << "from none, up wraps to the last";
    QTest::keyClick(box->list(), Qt::Key_Down);
    EXPECT_EQ(box->list()->highlightedItem(), 0) << "down from the last wraps to the first";
    // A right click on an item keeps the list open. A right click at (42, 53), the list's last
    // pixel, closes it without activating anything.
    QTest::mouseClick(box->list(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box->list()->isVisible()) << "a right click on an item does nothing";
    QSignalSpy activated(box, &CComboBoxImages::activated);
    QTest::mouseClick(box->list(), Qt::RightButton, {}, QPoint(42, 53));
    EXPECT_FALSE(box->list()->isVisible());
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(ComboTest, BoxKeysStepOnlyAfterTheListWasOpened)
{
    QSignalSpy activated(box, &CComboBoxImages::activated);
    // Before the list has ever been opened, Down moves only the list's current item, to 1. The box
    // stays at 0 and nothing is activated.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->list()->currentItem(), 1);
    EXPECT_EQ(box->currentItem(), 0) << "before the first opening only the list's item moves";
    EXPECT_EQ(activated.count(), 0);
    // After one open and hide, box keys step the box itself. Down from 2 stays at the last item 2
    // yet still emits activated(2), and Up then goes to 1.
    box->list()->popupUnder(box);
    box->list()->hide();
    box->setCurrentItem(2);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentItem(), 2);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().at(0).toInt(), 2);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentItem(), 1);
}
