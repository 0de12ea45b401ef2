/*
 * Checks how the master section's stereo tool sits in a dock of the host window. It covers where
 * the dock starts, which areas and features it allows, and that it survives the host being hidden
 * or minimised while a user close deletes both dock and tool. It also checks that title-bar drags
 * move the dock only between left and right, and that a loaded layout waits for the event loop
 * before it is applied. Each test asserts drain() after every step that posts work, so later
 * checks see a settled state, and screenshots confirm that the docked area is painted.
 */
#include "shell/embedding/dock_window.h"
#include "shell/windows/stereo_tool.h"
#include "shell_fixture.h"
#include "support/screenshot.h"

#include <QDockWidget>
#include <QPointer>

using namespace ShellTest;
using namespace WindowFactory;
using LinkTest::waitUntil;

namespace {

// Adds to the workspace fixture an opener for the master section and a drag helper that moves a
// dock by mouse events alone.
class DockWindowTest : public WorkspaceTest {
protected:
    // Opens the tool through the window factory with the master-section kind and the arguments as
    // they stand; a null result means nothing was opened, which every test asserts against.
    StereoTool* openMaster()
    {
        return openWindow<StereoTool>(nullptr, MasterSection, -1, &api, nullptr, nullptr, nullptr);
    }

    enum EEdge { kTop, kBottom, kLeft, kRight };
    // A point just inside one edge of the host window's dock layout, half way along it.
    QPoint nearEdge(EEdge edge) const
    {
        // Top and bottom targets take their x from the workspace's centre and their y from its
        // edges, so they land over the workspace's middle. Left and right take x from the main
        // window's own edges: in a window 1000 pixels wide, kRight is x 990.
        const QRect central = workspace->geometry();
        constexpr int kInside = 10;
        switch (edge) {
        case kTop: return {central.center().x(), central.top() + kInside};
        case kBottom: return {central.center().x(), central.bottom() - kInside};
        case kLeft: return {kInside, central.center().y()};
        case kRight: return {mainWindow.width() - kInside, central.center().y()};
        }
        // Unreached for the four enumerators; it keeps every path returning a value.
        return {};
    }

    // The user takes the dock by its title bar, drags it in steps to a point of the host window and
    // lets go there. Answers whether the dock came off its place while it was dragged.
    bool dragTitleTo(QDockWidget& dock, QPoint target)
    {
        constexpr int kSteps = 8;
        // A third of the way across, and half way between the dock's top and its content widget's
        // top, which puts the press on the title bar above the content.
        const QPoint grip(dock.width() / 3, dock.widget()->geometry().top() / 2);
        const QPoint start = dock.mapToGlobal(grip);
        const QPoint end = mainWindow.mapToGlobal(target);
        QTest::mousePress(&dock, Qt::LeftButton, {}, grip);
        bool pickedUp = false;
        for (int step = 1; step <= kSteps; ++step) {
            // Each step goes a fraction step/kSteps of the way. From (0,0) to (80,40), step 1
            // reaches (10,5) and step 8 the end. The global point is mapped into the dock on each
            // step because a floating dock moves under the mouse.
            QTest::mouseMove(&dock, dock.mapFromGlobal(start + (end - start) * step / kSteps));
            // Once seen, floating stays true, so a dock that floats mid-drag and docks again by
            // the last step still counts as picked up.
            pickedUp = pickedUp || dock.isFloating();
        }
        // The release is at the target, where the dock either docks or, for a refused area,
        // returns to its old place.
        QTest::mouseRelease(&dock, Qt::LeftButton, {}, dock.mapFromGlobal(end));
        return pickedUp;
    }
};

} // namespace

TEST_F(DockWindowTest, TheMasterSectionDocksAtTheRightAsMaster)
{
    StereoTool* master = openMaster();
    ASSERT_NE(master, nullptr);
    // qobject_cast answers null unless the tool's dock is a CDockWindow, which stops the test
    // before any member is used.
    auto* dock = qobject_cast<CDockWindow*>(master->dockWindow());
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(drain());
    EXPECT_EQ(dock->objectName(), "Stereo Dock Window");
    EXPECT_EQ(dock->windowTitle(), "Master");
    // The master starts on the right, may not go to the top or bottom, and may not float; the drag
    // test below depends on all three.
    EXPECT_EQ(mainWindow.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_FALSE(dock->isFloating());
    EXPECT_TRUE(dock->features().testFlag(QDockWidget::DockWidgetClosable));
    EXPECT_FALSE(dock->features().testFlag(QDockWidget::DockWidgetFloatable));
    EXPECT_FALSE(dock->isAreaAllowed(Qt::TopDockWidgetArea));
    EXPECT_FALSE(dock->isAreaAllowed(Qt::BottomDockWidgetArea));
    EXPECT_TRUE(dock->isAreaAllowed(Qt::LeftDockWidgetArea));
    EXPECT_TRUE(master->isVisible());
    // The dock's left edge lies past the workspace's last pixel column.
    EXPECT_GT(dock->x(), workspace->x() + workspace->width() - 1) << "right of the workspace";

    const Screenshot shot = Screenshot::of(mainWindow, QStringLiteral("master_dock"));
    ASSERT_TRUE(shot.saved());
    // The dock's rectangle in main-window coordinates, the frame of the screenshot's pixels.
    const QRect dockArea(dock->mapTo(&mainWindow, QPoint(0, 0)), dock->size());
    EXPECT_FALSE(shot.isBlank(dockArea));
    // More than four colours tells painted controls apart from a plain fill.
    EXPECT_GT(shot.distinctColours(dockArea), 4);
}

TEST_F(DockWindowTest, HidingOrMinimisingTheHostKeepsItTheUsersCloseDeletesIt)
{
    // QPointer goes null when its object is deleted, which is how deletion is seen here.
    QPointer<StereoTool> master = openMaster();
    ASSERT_NE(master, nullptr);
    QPointer<QDockWidget> dock = master->dockWindow();
    ASSERT_TRUE(drain());

    // showNormal comes between minimise and hide so the hide starts from a normal window; each
    // drain delivers the state changes before the next.
    mainWindow.showMinimized();
    ASSERT_TRUE(drain());
    mainWindow.showNormal();
    mainWindow.hide();
    ASSERT_TRUE(drain());
    mainWindow.show();
    ASSERT_TRUE(drain());
    ASSERT_FALSE(dock.isNull()) << "the host's hide and minimise keep the dock";
    EXPECT_FALSE(master.isNull());
    EXPECT_TRUE(dock->isVisible());

    // Unlike the host's hide, the dock's own close deletes the dock and the tool with it, and the
    // controller's editor list ends empty.
    dock->close();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(dock.isNull());
    EXPECT_TRUE(master.isNull()) << "the master section goes with its dock";
    EXPECT_TRUE(controller().editorList().isEmpty());

    // Opening again after the delete gives a fresh tool with its own dock.
    QPointer<StereoTool> reopened = openMaster();
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->dockWindow(), nullptr) << "a new tool with a new dock";
}

TEST_F(DockWindowTest, TheUserDragsTheDockToTheLeftAndBackButNotToTheTopOrBottom)
{
    StereoTool* master = openMaster();
    ASSERT_NE(master, nullptr);
    QPointer<QDockWidget> dock = master->dockWindow();
    ASSERT_TRUE(drain());
    struct Drag {
        const char* to;
        EEdge edge;
        Qt::DockWidgetArea lands;
    };
    // Order matters. Top and bottom are tried from the right, then again after the move left, and
    // the last drag returns the dock to the right. A refused area leaves the dock where it was
    // before that drag.
    const Drag drags[] = {
        {"top", kTop, Qt::RightDockWidgetArea},
        {"bottom", kBottom, Qt::RightDockWidgetArea},
        {"left", kLeft, Qt::LeftDockWidgetArea},
        {"top", kTop, Qt::LeftDockWidgetArea},
        {"bottom", kBottom, Qt::LeftDockWidgetArea},
        {"right", kRight, Qt::RightDockWidgetArea},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.to);
        // The dock must float along the way; otherwise a case could pass without the dock having
        // moved at all.
        ASSERT_TRUE(dragTitleTo(*dock, nearEdge(drag.edge))) << "the title bar takes the dock along";
        // Let go, the dock settles into its area (or slides back where it was) and never floats.
        ASSERT_TRUE(waitUntil([&] { return !dock->isFloating(); }));
        ASSERT_TRUE(drain());
        EXPECT_EQ(mainWindow.dockWidgetArea(dock), drag.lands);
        const QRect onScreen(dock->mapTo(&mainWindow, QPoint(0, 0)), dock->size());
        // Landing left means ending at or before the workspace's left edge; landing right means
        // starting at or past its right edge.
        if (drag.lands == Qt::LeftDockWidgetArea)
            EXPECT_LE(onScreen.right(), workspace->x()) << "left of the workspace";
        else
            EXPECT_GE(onScreen.left(), workspace->geometry().right()) << "right of the workspace";
        EXPECT_EQ(dock->widget(), master);
        EXPECT_TRUE(master->isVisible());
        if (drag.edge == kLeft) {
            const Screenshot shot = Screenshot::of(mainWindow, QStringLiteral("master_dock_left"));
            ASSERT_TRUE(shot.saved());
            EXPECT_FALSE(shot.isBlank(onScreen));
        }
    }
}

TEST_F(DockWindowTest, TheDockLayoutSurvivesSaveAndLoad)
{
    StereoTool* master = openMaster();
    ASSERT_NE(master, nullptr);
    QDockWidget* dock = master->dockWindow();
    ASSERT_TRUE(drain());
    // Moves the dock to the left by hand so the saved layout differs from the default right.
    mainWindow.addDockWidget(Qt::LeftDockWidgetArea, dock);
    ASSERT_TRUE(drain());
    ASSERT_EQ(mainWindow.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    QVariant saved;
    // A save returns 0 and stores the layout as a byte array.
    ASSERT_EQ(master->savePrivateData(saved), 0);
    ASSERT_EQ(saved.typeId(), QMetaType::QByteArray);

    // After the kill and a drain, a new master docks on the right again, which shows the load
    // below is what moves it.
    master->kill();
    ASSERT_TRUE(drain());
    StereoTool* again = openMaster();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(drain());
    ASSERT_EQ(mainWindow.dockWidgetArea(again->dockWindow()), Qt::RightDockWidgetArea);
    // The area is checked both before and after the drain: still right straight after the load,
    // left only once the event loop has run.
    ASSERT_EQ(again->loadPrivateData(saved), 0);
    EXPECT_EQ(mainWindow.dockWidgetArea(again->dockWindow()), Qt::RightDockWidgetArea)
        << "a load only keeps the layout; it is applied later on the user-interface thread";
    ASSERT_TRUE(drain());
    EXPECT_EQ(mainWindow.dockWidgetArea(again->dockWindow()), Qt::LeftDockWidgetArea);
}

TEST_F(DockWindowTest, WithoutADockALoadedLayoutIsKeptAndNotApplied)
{
    // Built directly, not through the factory, so it has no dock to apply a layout to.
    StereoTool tool(nullptr);
    tool.loadPrivateData(QVariant(QByteArray("layout")));
    ASSERT_TRUE(drain());
    // applyLayout answers false when it applies nothing.
    EXPECT_FALSE(tool.applyLayout());
    QVariant saved;
    tool.savePrivateData(saved);
    EXPECT_EQ(saved.toByteArray(), QByteArray("layout")) << "the bytes stay for the next save";
}
