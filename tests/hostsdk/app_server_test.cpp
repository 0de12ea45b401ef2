#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CAppServer, InstanceAndReleaseCountReferencesOfOneServer)
{
    CAppServer& first = CAppServer::Instance();
    const int base = first.useCount();
    CAppServer& second = CAppServer::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.useCount(), base + 1);
    second.release();
    first.release();
    EXPECT_EQ(first.useCount(), base - 1);

    // Releases without references never take the count below zero.
    for (int i = 0; i < base + 3; ++i)
        first.release();
    EXPECT_EQ(first.useCount(), 0);
    CAppServer::Instance();
    EXPECT_EQ(first.useCount(), 1);
    first.release();
}

// The user-interface thread is the application's; every thread gets the same answer, and the
// marshalling target lives there.
TEST(CAppServer, NamesTheApplicationsThreadAsTheUserInterfaceThread)
{
    QThread* appThread = QCoreApplication::instance()->thread();
    CAppServer& server = CAppServer::Instance();
    EXPECT_EQ(server.guiThread(), appThread);
    EXPECT_TRUE(isGuiThread());

    QThread* seenFromWorker = nullptr;
    bool workerIsGui = true;
    QObject* targetFromWorker = nullptr;
    std::jthread worker([&] {
        seenFromWorker = CAppServer::Instance().guiThread();
        CAppServer::Instance().release();
        workerIsGui = isGuiThread();
        targetFromWorker = CAppServer::MS();
    });
    worker.join();
    EXPECT_EQ(seenFromWorker, appThread);
    EXPECT_FALSE(workerIsGui);
    EXPECT_EQ(targetFromWorker, CAppServer::MS());
    ASSERT_NE(CAppServer::MS(), nullptr);
    EXPECT_EQ(CAppServer::MS()->thread(), appThread);
    server.release();
}

// Busy preparation shows the wait cursor until control is back in the event loop.
TEST(CAppServer, BusyPreparationShowsTheWaitCursorUntilTheEventLoopRuns)
{
    const int before = CAppServer::busyActionCount();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    CAppServer::PrepareForBusyAction(nullptr);
    CAppServer::PrepareForBusyAction(nullptr); // nested calls do not stack cursors
    EXPECT_EQ(CAppServer::busyActionCount(), before + 2);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // From another thread it is only counted.
    std::jthread worker([] { CAppServer::PrepareForBusyAction(nullptr); });
    worker.join();
    EXPECT_EQ(CAppServer::busyActionCount(), before + 3);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
