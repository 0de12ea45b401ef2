#include "shell/embedding/dock_window.h"
#include "shell/windows/stereo_tool.h"
#include "shell_fixture.h"
#include "support/screenshot.h"

#include <QDockWidget>
#include <QPointer>

using namespace ShellTest;
using namespace WindowFactory;

namespace {

class DockWindowTest : public WorkspaceTest {
protected:
    StereoTool* openMaster()
    {
        return openWindow<StereoTool>(nullptr, MasterSection, -1, &api, nullptr, nullptr, nullptr);
    }
};

} // namespace

TEST_F(DockWindowTest, TheMasterSectionDocksAtTheRightAsMaster)
{
    StereoTool* master = openMaster();
    ASSERT_NE(master, nullptr);
    auto* dock = qobject_cast<CDockWindow*>(master->dockWindow());
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(drain());
    EXPECT_EQ(dock->objectName(), "Stereo Dock Window");
    EXPECT_EQ(dock->windowTitle(), "Master");
    EXPECT_EQ(mainWindow.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_FALSE(dock->isFloating());
    EXPECT_TRUE(dock->features().testFlag(QDockWidget::DockWidgetClosable));
    EXPECT_FALSE(dock->features().testFlag(QDockWidget::DockWidgetFloatable));
    EXPECT_FALSE(dock->isAreaAllowed(Qt::TopDockWidgetArea));
    EXPECT_FALSE(dock->isAreaAllowed(Qt::BottomDockWidgetArea));
    EXPECT_TRUE(dock->isAreaAllowed(Qt::LeftDockWidgetArea));
    EXPECT_TRUE(master->isVisible());
    EXPECT_GT(dock->x(), workspace->x() + workspace->width() - 1) << "right of the workspace";

    const Screenshot shot = Screenshot::of(mainWindow, QStringLiteral("master_dock"));
    ASSERT_TRUE(shot.saved());
    const QRect dockArea(dock->mapTo(&mainWindow, QPoint(0, 0)), dock->size());
    EXPECT_FALSE(shot.isBlank(dockArea));
    EXPECT_GT(shot.distinctColours(dockArea), 4);
}

TEST_F(DockWindowTest, HidingOrMinimisingTheHostKeepsItTheUsersCloseDeletesIt)
{
    QPointer<StereoTool> master = openMaster();
    ASSERT_NE(master, nullptr);
    QPointer<QDockWidget> dock = master->dockWindow();
    ASSERT_TRUE(drain());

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

    dock->close();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(dock.isNull());
    EXPECT_TRUE(master.isNull()) << "the master section goes with its dock";
    EXPECT_TRUE(controller().editorList().isEmpty());

    QPointer<StereoTool> reopened = openMaster();
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->dockWindow(), nullptr) << "a new tool with a new dock";
}

TEST_F(DockWindowTest, TheDockLayoutSurvivesSaveAndLoad)
{
    StereoTool* master = openMaster();
    ASSERT_NE(master, nullptr);
    QDockWidget* dock = master->dockWindow();
    ASSERT_TRUE(drain());
    mainWindow.addDockWidget(Qt::LeftDockWidgetArea, dock);
    ASSERT_TRUE(drain());
    ASSERT_EQ(mainWindow.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    QVariant saved;
    ASSERT_EQ(master->savePrivateData(saved), 0);
    ASSERT_EQ(saved.typeId(), QMetaType::QByteArray);

    master->kill();
    ASSERT_TRUE(drain());
    StereoTool* again = openMaster();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(drain());
    ASSERT_EQ(mainWindow.dockWidgetArea(again->dockWindow()), Qt::RightDockWidgetArea);
    ASSERT_EQ(again->loadPrivateData(saved), 0);
    EXPECT_EQ(mainWindow.dockWidgetArea(again->dockWindow()), Qt::RightDockWidgetArea)
        << "a load only keeps the layout; it is applied later on the user-interface thread";
    ASSERT_TRUE(drain());
    EXPECT_EQ(mainWindow.dockWidgetArea(again->dockWindow()), Qt::LeftDockWidgetArea);
}

TEST_F(DockWindowTest, WithoutADockALoadedLayoutIsKeptAndNotApplied)
{
    StereoTool tool(nullptr);
    tool.loadPrivateData(QVariant(QByteArray("layout")));
    ASSERT_TRUE(drain());
    EXPECT_FALSE(tool.applyLayout());
    QVariant saved;
    tool.savePrivateData(saved);
    EXPECT_EQ(saved.toByteArray(), QByteArray("layout")) << "the bytes stay for the next save";
}
