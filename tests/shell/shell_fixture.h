#pragma once

// A memory API without a port and a host main window with the editor's workspace, as the property
// page leaves them, with the controller holding the workspace.
#include "link/memapi/mem_api.h"
#include "link/support/mem_api_drain.h"
#include "shell/factory/window_controller.h"
#include "shell/factory/window_factory.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

namespace ShellTest {

class ShellMemAPI : public TMemAPI {
public:
    ShellMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~ShellMemAPI() override { shutDown(); }
};

class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest()
    {
        mainWindow.setWindowTitle(QStringLiteral("Ostrel"));
        mainWindow.resize(1000, 720);
        workspace = new QMdiArea(&mainWindow);
        workspace->setObjectName(QStringLiteral("Calvan"));
        mainWindow.setCentralWidget(workspace);
        mainWindow.show();
        mainWindow.activateWindow();
        (void)QTest::qWaitForWindowActive(&mainWindow, 2000);
        controller().setWorkspace(workspace);
    }

    ~WorkspaceTest() override
    {
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        EXPECT_TRUE(drain());
    }

    TWindowController& controller() { return TWindowController::of(api); }

    // Lets the memory API finish what is under way and the event loop deliver what was posted to
    // it, deferred deletions included (closed windows go).
    bool drain()
    {
        const bool drained = LinkTest::drain(api);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return drained && LinkTest::flushPostedEvents();
    }

    QMdiSubWindow* activeSubWindow() const { return workspace->currentSubWindow(); }

    ShellMemAPI api;
    QMainWindow mainWindow;
    QMdiArea* workspace = nullptr;
};

} // namespace ShellTest
