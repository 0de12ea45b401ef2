// The editor's property page in a host window: activation places the editor's workspace in the
// window, calls from other threads are carried to the user-interface thread, and the page reports
// and follows the size the host gives it.
#include "e2e_fixture.h"
#include "menu_path.h"

#include "link/memapi/editor_settings.h"
#include "link/memapi/mem_api_basic.h"
#include "memory/base/mem_result.h"
#include "platform/property_page.h"
#include "platform/task_memory.h"
#include "support/screenshot.h"

#include <QDockWidget>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <atomic>
#include <thread>

namespace {

using namespace E2E;

class PropertyPageTest : public EditorTest {
protected:
    PropertyPageTest()
    {
        void* object = nullptr;
        EXPECT_EQ(module().createInstance(kPageClass, IID_IPropertyPage, &object), S_OK);
        page = static_cast<IPropertyPage*>(object);
        window.resize(800, 600);
        window.show();
    }

    ~PropertyPageTest() override
    {
        if (page) {
            page->SetObjects(0, nullptr);
            page->Release();
        }
    }

    void giveConnectedEditor()
    {
        ASSERT_EQ(editor.createEditor(), S_OK);
        ASSERT_EQ(editor.connect(), S_OK);
        IUnknown* objects[] = {editor.editor()};
        ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    }

    QSize pageSize()
    {
        PROPPAGEINFO info;
        EXPECT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.cb, 28u);
        EXPECT_EQ(fromOleString(info.pszTitle), QStringLiteral("Calvan"));
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
        return QSize(info.size.cx, info.size.cy);
    }

    HWND windowHandle() { return HWND(window.winId()); }

    // The editor in a main window: the workspace in its middle, the editor's menus in its menu bar,
    // and the master section, opened from the Windows menu, docked at its right as "Master".
    static void expectEditorIn(QMainWindow& mainWindow)
    {
        auto* workspace = qobject_cast<QMdiArea*>(mainWindow.centralWidget());
        ASSERT_NE(workspace, nullptr);
        EXPECT_EQ(workspace->objectName(), QStringLiteral("Calvan"));
        QStringList menus;
        for (QAction* action : mainWindow.menuBar()->actions())
            menus.append(action->text());
        EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Windows", "&Synchronization", "&View", "Help"}));
        QString error;
        ASSERT_TRUE(triggerMenuPath(*mainWindow.menuBar(), QStringLiteral("Windows/Master"), &error))
            << qPrintable(error);
        auto* dock = mainWindow.findChild<QDockWidget*>(QStringLiteral("Stereo Dock Window"));
        ASSERT_NE(dock, nullptr) << "the master section docks in the editor's main window";
        EXPECT_EQ(dock->windowTitle(), QStringLiteral("Master"));
        EXPECT_EQ(mainWindow.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        EXPECT_TRUE(dock->isVisible());
    }

    static constexpr int kOstrlWindow = 414;

    // The page active in the host window, the console online and window control from the console on;
    // answers the workspace.
    QMdiArea* activateForConsoleRequests()
    {
        giveConnectedEditor();
        if (page->Activate(windowHandle(), &rect, FALSE) != S_OK)
            return nullptr;
        if (!waitUntil([this] { return memAPI()->hasHeartbeat(); }))
            return nullptr;
        memAPI()->settings().setValue(TEditorSettings::WindowControlFromConsole, true);
        return qobject_cast<QMdiArea*>(window.centralWidget());
    }

    // The console asks for a window: it writes one of its window-request parameters and reports it,
    // in one message. Each message is a request: the emulator reports a change of the value as it
    // stores it, so the value is reported again only when it stayed.
    void consoleRequest(int parameter, int value)
    {
        if (ports->console().setParameter(kOstrlWindow, parameter, 0, value) != kMemOk)
            ports->console().reportParameter(kOstrlWindow, parameter, 0);
    }

    static constexpr int kOstrlWinTime = 4;
    // The frames of the time display (the window of kOstrlWinTime) in the workspace.
    static QList<QMdiSubWindow*> timeDisplaysIn(QMdiArea& workspace)
    {
        return framesOf(workspace, QStringLiteral("Calvan;27"));
    }

    // The page active for the console's requests, and the time display that one of them opened, active
    // in the workspace once the link is quiet; null when a step failed.
    QMdiSubWindow* timeDisplayTheConsoleOpened(QMdiArea*& workspace)
    {
        workspace = activateForConsoleRequests();
        if (workspace == nullptr)
            return nullptr;
        consoleRequest(kOstrlWinTime, 1);
        QMdiArea& area = *workspace;
        if (!waitUntil([&] { return timeDisplaysIn(area).size() == 1; }) || !drain())
            return nullptr;
        QMdiSubWindow* frame = timeDisplaysIn(area).first();
        return area.activeSubWindow() == frame ? frame : nullptr;
    }

    // The workspace's frames that hold an editor window of the name ("Calvan;<kind>").
    static QList<QMdiSubWindow*> framesOf(QMdiArea& workspace, const QString& name)
    {
        QList<QMdiSubWindow*> frames;
        for (QMdiSubWindow* frame : workspace.subWindowList()) {
            if (frame->widget() != nullptr && frame->widget()->objectName() == name)
                frames.append(frame);
        }
        return frames;
    }

    // The main window the editor made inside a host frame.
    static QMainWindow* wrapperIn(QWidget& frame)
    {
        for (auto* window : frame.findChildren<QMainWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QByteArray(window->metaObject()->className()) == "CForeignWindowWrapper")
                return window;
        }
        return nullptr;
    }

    QMainWindow window;
    IPropertyPage* page = nullptr;
    const RECT rect{0, 0, 800, 600};
};

TEST_F(PropertyPageTest, ActivationPlacesTheEditorsWorkspaceInTheHostWindow)
{
    giveConnectedEditor();
    ASSERT_EQ(page->Activate(windowHandle(), &rect, FALSE), S_OK);
    auto* workspace = qobject_cast<QMdiArea*>(window.centralWidget());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->objectName(), QStringLiteral("Calvan"));
    EXPECT_TRUE(workspace->isVisible());

    // A second activation changes nothing.
    EXPECT_EQ(page->Activate(windowHandle(), &rect, FALSE), S_OK);
    EXPECT_EQ(window.centralWidget(), workspace);

    EXPECT_EQ(page->Show(3), E_INVALIDARG);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page->Show(SW_HIDE), S_OK);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(page->Show(SW_SHOW), S_OK);
    EXPECT_TRUE(window.isVisible());

    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_FALSE(window.isVisible()) << "the main window is closed";
}

TEST_F(PropertyPageTest, TheHostsOwnMainWindowHoldsTheEditorAndTheMasterDock)
{
    giveConnectedEditor();
    ASSERT_EQ(page->Activate(windowHandle(), &rect, FALSE), S_OK);
    expectEditorIn(window);
    EXPECT_EQ(wrapperIn(window), nullptr) << "a main window of the host is used as it is";
}

TEST_F(PropertyPageTest, AHostFrameIsWrappedAndTheWrapperHoldsTheEditorAndTheMasterDock)
{
    window.hide();
    window.setWindowTitle(QStringLiteral("Ostrel - Calvan"));
    window.resize(1024, 768);
    auto* frame = new QWidget;
    window.setCentralWidget(frame);
    window.show();
    const RECT place{0, 0, frame->width(), frame->height()};
    giveConnectedEditor();
    ASSERT_EQ(page->Activate(HWND(frame->winId()), &place, FALSE), S_OK);
    QPointer<QMainWindow> wrapper = wrapperIn(*frame);
    ASSERT_FALSE(wrapper.isNull()) << "a frame is no main window: the editor wraps it";
    EXPECT_EQ(wrapper->geometry(), frame->rect()) << "the wrapper fills the frame";
    EXPECT_TRUE(wrapper->isVisible());
    expectEditorIn(*wrapper);
    EXPECT_TRUE(window.menuBar()->actions().isEmpty()) << "the host's own menu bar is left alone";

    ASSERT_TRUE(drain());
    const Screenshot shot = Screenshot::of(window, QStringLiteral("host_editor_wrapped_master"));
    ASSERT_TRUE(shot.saved());
    auto* dock = wrapper->findChild<QDockWidget*>(QStringLiteral("Stereo Dock Window"));
    ASSERT_NE(dock, nullptr);
    const QRect dockArea(dock->mapTo(&window, QPoint(0, 0)), dock->size());
    EXPECT_FALSE(shot.isBlank(dockArea));
    EXPECT_GT(shot.distinctColours(dockArea), 4);

    const RECT smaller{0, 0, 900, 700};
    ASSERT_EQ(page->Move(&smaller), S_OK);
    EXPECT_EQ(wrapper->geometry(), QRect(0, 0, 900, 700));

    EXPECT_EQ(page->Deactivate(), S_OK);
    ASSERT_FALSE(wrapper.isNull());
    EXPECT_FALSE(wrapper->isVisible());
    EXPECT_EQ(wrapper->parentWidget(), nullptr) << "taken out of the host's frame at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wrapper.isNull()) << "closed: the wrapper deletes itself";
    EXPECT_TRUE(frame->isVisible()) << "the host's frame and window stay";
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PropertyPageTest, TheMainMixerLayerViewOpensInTheWorkspace)
{
    // The host's own window size: a whole layer fits.
    window.resize(1024, 768);
    const RECT large{0, 0, 1024, 768};
    giveConnectedEditor();
    ASSERT_EQ(page->Activate(windowHandle(), &large, FALSE), S_OK);
    auto* workspace = qobject_cast<QMdiArea*>(window.centralWidget());
    ASSERT_NE(workspace, nullptr);
    const QList<QMdiSubWindow*> frames = workspace->subWindowList();
    ASSERT_EQ(frames.size(), 1);
    QWidget* layerView = frames[0]->widget();
    ASSERT_NE(layerView, nullptr);
    EXPECT_EQ(layerView->objectName(), QStringLiteral("Calvan;23"));
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("Layer"));
    EXPECT_EQ(workspace->currentSubWindow(), frames[0]);
    for (int position = 0; position < 24; ++position)
        EXPECT_NE(layerView->findChild<QWidget*>(QStringLiteral("ChannelStrip%1").arg(position)), nullptr) << position;
    EXPECT_TRUE(workspace->viewport()->rect().contains(frames[0]->geometry())) << "the view fits the workspace";

    ASSERT_TRUE(drain());
    const Screenshot shot = Screenshot::of(window, QStringLiteral("host_editor_layer_window"));
    ASSERT_TRUE(shot.saved());
    const QRect view = frames[0]->geometry().translated(workspace->mapTo(&window, QPoint(0, 0)));
    // The lit green ON keys of 24 input strips.
    EXPECT_GE(shot.countNear(QColor(124, 204, 140), 16, view), 24 * 20);
}

TEST_F(PropertyPageTest, ActivationFillsTheMenuBarAndTheConsoleOpensAndClosesThePatchEditor)
{
    QMdiArea* workspace = activateForConsoleRequests();
    ASSERT_NE(workspace, nullptr);
    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus.append(action->text());
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Windows", "&Synchronization", "&View", "Help"}));

    constexpr int kOstrlWinPatch = 2;
    const auto patchEditors = [workspace] { return framesOf(*workspace, QStringLiteral("Calvan;25")).size(); };
    consoleRequest(kOstrlWinPatch, 1);
    ASSERT_TRUE(waitUntil([&] { return patchEditors() == 1; })) << "the console's request opens the window";
    ASSERT_TRUE(drain());
    EXPECT_EQ(patchEditors(), 1) << "exactly one path reacts to the request";
    consoleRequest(kOstrlWinPatch, 1);
    EXPECT_TRUE(waitUntil([&] { return patchEditors() == 0; })) << "the same request again closes it";
}

// The paths of every item of a menu and its submenus (submenus filled as they open), in menu order.
QStringList itemPaths(QMenu& menu, const QString& prefix)
{
    emit menu.aboutToShow();
    QStringList paths;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QString path = prefix + QLatin1Char('/') + action->text().remove(QLatin1Char('&'));
        if (action->menu() != nullptr)
            paths += itemPaths(*action->menu(), path);
        else
            paths.append(path);
    }
    return paths;
}

// The items of the Windows menu, then Tile, Cascade, Close and Close All, round after round, as a user
// would choose them: some rounds straight after each other (the windows closed by one round still
// wait for their deferred deletion while the next opens its own), some with the console's answers
// and the deletions in between. Every round opens each kind of window; the Library tabs and the
// effect units take turns, so that the rounds together choose every item of the menu (all at once
// would pass the desktop's window limit). At the end the editor is closed (page, connection,
// object) while the windows of the last round still wait for their deletion: no window or control
// may outlive the memory API it is bound to. The sanitizer build checks every access.
TEST_F(PropertyPageTest, EveryWindowOpensAndClosesRoundAfterRoundAndTheEditorClosesBehindThem)
{
    constexpr int kRounds = 10;
    window.resize(1024, 768);
    const RECT large{0, 0, 1024, 768};
    giveConnectedEditor();
    ASSERT_EQ(page->Activate(windowHandle(), &large, FALSE), S_OK);
    ASSERT_TRUE(waitUntil([this] { return memAPI()->hasHeartbeat(); }));
    auto* workspace = qobject_cast<QMdiArea*>(window.centralWidget());
    ASSERT_NE(workspace, nullptr);
    QMenu* windows = nullptr;
    for (QAction* action : window.menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Windows"))
            windows = action->menu();
    }
    ASSERT_NE(windows, nullptr);
    const QStringList arrangements = {"Windows/Tile", "Windows/Cascade", "Windows/Close", "Windows/Close All"};
    QStringList kinds;
    QStringList libraries;
    QStringList effectUnits;
    for (const QString& path : itemPaths(*windows, QStringLiteral("Windows"))) {
        if (arrangements.contains(path))
            continue;
        if (path.startsWith(QStringLiteral("Windows/Library/")))
            libraries.append(path);
        else if (path.startsWith(QStringLiteral("Windows/Effect Editor/")) && !path.endsWith(QStringLiteral("/Generic Editor")))
            effectUnits.append(path);
        else
            kinds.append(path);
    }
    ASSERT_GE(kinds.size(), 10) << qPrintable(kinds.join(", "));
    ASSERT_GE(libraries.size(), 10) << qPrintable(libraries.join(", "));
    ASSERT_GE(effectUnits.size(), 8) << qPrintable(effectUnits.join(", "));
    const auto openFrames = [workspace] {
        int count = 0;
        for (QMdiSubWindow* frame : workspace->subWindowList())
            count += frame->isVisible() ? 1 : 0;
        return count;
    };
    const auto choose = [this](const QString& path) {
        QString error;
        EXPECT_TRUE(triggerMenuPath(*window.menuBar(), path, &error)) << qPrintable(error);
    };

    // No question or warning may stop the rounds: one that comes up is a failure, and is closed.
    QTimer modalWatch;
    QObject::connect(&modalWatch, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            ADD_FAILURE() << "a dialog came up: " << qPrintable(box != nullptr ? box->text() : modal->windowTitle());
            modal->close();
        }
    });
    modalWatch.start(100);

    QSet<QString> chosen;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QStringList openers = kinds;
        openers.append(libraries[round % libraries.size()]);
        for (int unit = 2 * round; unit < 2 * round + 2; ++unit)
            openers.append(effectUnits[unit % effectUnits.size()]);
        for (const QString& path : openers) {
            choose(path);
            chosen.insert(path);
        }
        EXPECT_GE(openFrames(), 10) << "the windows of the menu are open";
        if (round % 3 == 1) {
            // The console answers what the windows asked for, and the windows closed in the round
            // before are deleted: the windows opened since stay open.
            const int opened = openFrames();
            ASSERT_TRUE(drain());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(openFrames(), opened) << "no window opened after Close All went with the closed ones";
        }
        for (const QString& path : arrangements)
            choose(path);
        EXPECT_EQ(openFrames(), 0) << "Close All closed every window";
    }
    EXPECT_EQ(chosen.size(), kinds.size() + libraries.size() + effectUnits.size()) << "every item was chosen";
    for (const QString& path : kinds)
        choose(path);
    choose(QStringLiteral("Windows/Close All"));

    const QPointer<QMdiArea> area = workspace;
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    editor.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!area.isNull()) {
        EXPECT_TRUE(area->findChildren<QMdiSubWindow*>().isEmpty()) << "no editor window is left behind";
    }
}

TEST_F(PropertyPageTest, AWindowTheConsoleOpenedKeepsItsStateInTheConsolesRequest)
{
    QMdiArea* workspace = activateForConsoleRequests();
    ASSERT_NE(workspace, nullptr);
    const auto timeDisplays = [workspace] { return timeDisplaysIn(*workspace); };
    consoleRequest(kOstrlWinTime, 1);
    ASSERT_TRUE(waitUntil([&] { return timeDisplays().size() == 1; })) << "the console's request opens the window";
    QMdiSubWindow* frame = timeDisplays().first();
    const auto request = [this] { return memAPI()->getValue(kOstrlWindow, kOstrlWinTime, 0); };

    frame->hide();
    EXPECT_EQ(request(), 0) << "hidden";
    frame->show();
    EXPECT_EQ(request(), 1) << "shown";
    ASSERT_TRUE(drain());
    EXPECT_EQ(timeDisplays().size(), 1) << "the state written opened and closed no window";
    EXPECT_EQ(request(), 1);
}

// The notice of a state the editor wrote itself may reach the window requests' notifiers late: while
// another thread holds the memory API with its notifications deferred (a patch reset does), the
// notice is posted and arrives after the write. Such a notice is no request of the console: the
// window the user hid and showed again stays, and the console's next request toggles it once.
TEST_F(PropertyPageTest, TheLateNoticeOfAWindowsOwnStateIsNoConsoleRequest)
{
    QMdiArea* workspace = nullptr;
    const QPointer<QMdiSubWindow> frame = timeDisplayTheConsoleOpened(workspace);
    ASSERT_NE(frame, nullptr) << "the console's request opens the window";
    const auto timeDisplays = [workspace] { return timeDisplaysIn(*workspace); };
    TMemAPIBasic* api = memAPI();
    const auto request = [api] { return api->getValue(kOstrlWindow, kOstrlWinTime, 0); };

    api->lock();
    api->beginDeferredNotification();
    frame->hide();
    frame->show();
    workspace->setActiveSubWindow(frame);
    api->endDeferredNotification();
    api->unlock();
    ASSERT_TRUE(drain());
    ASSERT_FALSE(frame.isNull()) << "the notices of the states written closed no window";
    EXPECT_EQ(timeDisplays(), QList<QMdiSubWindow*>{frame}) << "and opened none";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(request(), 0) << "shown";

    consoleRequest(kOstrlWinTime, 1);
    EXPECT_TRUE(waitUntil([&] { return timeDisplays().isEmpty(); })) << "the request closes the active window";
    ASSERT_TRUE(drain());
    EXPECT_TRUE(timeDisplays().isEmpty()) << "and toggles it only once";
}

// A request of the console has arrived and its notice still waits for the user-interface thread when
// a window writes its own state at the same address. The openers refuse everything while the state is
// written, so the request is not served by the notice of that write but by its own, afterwards.
TEST_F(PropertyPageTest, ARequestThatArrivesAsTheWindowWritesItsStateIsServedAfterwards)
{
    QMdiArea* workspace = nullptr;
    QMdiSubWindow* frame = timeDisplayTheConsoleOpened(workspace);
    ASSERT_NE(frame, nullptr) << "the console's request opens the window";
    const auto timeDisplays = [workspace] { return timeDisplaysIn(*workspace); };
    TMemAPIBasic* api = memAPI();

    const int before = api->windowRequestCount(kOstrlWinTime);
    consoleRequest(kOstrlWinTime, 1);
    ASSERT_TRUE(TestWait::pollUntil([&] { return api->windowRequestCount(kOstrlWinTime) > before; }))
        << "the request arrived while this thread's events wait";
    frame->hide();
    frame->show();
    workspace->setActiveSubWindow(frame);
    EXPECT_TRUE(waitUntil([&] { return timeDisplays().isEmpty(); })) << "the request closes the active window";
    ASSERT_TRUE(drain());
    EXPECT_TRUE(timeDisplays().isEmpty());
}

// Each message of the console is one request, however the messages arrive: two sent back to back,
// which reach the editor before it serves the first, open the window and close it again.
TEST_F(PropertyPageTest, EachOfTheConsolesRequestsTogglesTheWindowOnce)
{
    QMdiArea* workspace = activateForConsoleRequests();
    ASSERT_NE(workspace, nullptr);
    const auto timeDisplays = [workspace] { return timeDisplaysIn(*workspace).size(); };
    consoleRequest(kOstrlWinTime, 1);
    consoleRequest(kOstrlWinTime, 1);
    ASSERT_TRUE(drain());
    EXPECT_EQ(timeDisplays(), 0) << "opened and closed";
    consoleRequest(kOstrlWinTime, 1);
    EXPECT_TRUE(waitUntil([&] { return timeDisplays() == 1; })) << "the next request opens it";
    ASSERT_TRUE(drain());
    EXPECT_EQ(timeDisplays(), 1);
}

TEST_F(PropertyPageTest, WithoutAnEditorNothingIsBuilt)
{
    EXPECT_EQ(page->Activate(windowHandle(), &rect, FALSE), E_UNEXPECTED);
    EXPECT_EQ(window.centralWidget(), nullptr);
    EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED) << "no main window";
    EXPECT_EQ(page->Move(nullptr), E_FAIL);
    EXPECT_EQ(page->GetPageInfo(nullptr), E_INVALIDARG);
    EXPECT_EQ(page->Help(nullptr), E_NOTIMPL);
    EXPECT_EQ(page->TranslateAccelerator(nullptr), E_NOTIMPL);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(page->Apply(), S_OK);

    // An editor that was never connected has no memory API yet.
    ASSERT_EQ(editor.createEditor(), S_OK);
    IUnknown* objects[] = {editor.editor()};
    page->SetObjects(1, objects);
    EXPECT_EQ(page->Activate(windowHandle(), &rect, FALSE), E_UNEXPECTED);
    EXPECT_EQ(page->Activate(windowHandle(), nullptr, FALSE), E_UNEXPECTED);
}

TEST_F(PropertyPageTest, PageSizeFollowsTheHostOnceTheEditorHasAMemoryApi)
{
    EXPECT_EQ(pageSize(), QSize(996, 716));
    giveConnectedEditor();
    EXPECT_EQ(pageSize(), QSize(996, 716)) << "before the first Move";
    const RECT moved{10, 20, 1210, 820};
    ASSERT_EQ(page->Move(&moved), S_OK);
    EXPECT_EQ(pageSize(), QSize(1200, 800));
    const RECT inverted{10, 20, 0, 820};
    ASSERT_EQ(page->Move(&inverted), S_OK);
    EXPECT_EQ(pageSize(), QSize(996, 716)) << "a rectangle of negative width";
    ASSERT_EQ(page->Move(&moved), S_OK);

    // Two objects are ignored: the page keeps its editor.
    IUnknown* two[] = {editor.editor(), editor.editor()};
    EXPECT_EQ(page->SetObjects(2, two), S_OK);
    EXPECT_EQ(pageSize(), QSize(1200, 800));
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(pageSize(), QSize(996, 716));
}

TEST_F(PropertyPageTest, CallsFromAHostThreadReturnAtOnceAndRunOnTheUserInterfaceThread)
{
    giveConnectedEditor();
    std::atomic<HRESULT> activated{E_FAIL};
    std::atomic<HRESULT> moved{E_FAIL};
    const RECT place{0, 0, 640, 480};
    std::jthread worker([&] {
        activated = page->Activate(windowHandle(), &rect, FALSE);
        moved = page->Move(&place);
    });
    worker.join(); // the calls did not wait for the user-interface thread
    EXPECT_EQ(activated.load(), S_OK);
    EXPECT_EQ(moved.load(), S_OK);
    EXPECT_EQ(window.centralWidget(), nullptr) << "nothing ran yet";

    EXPECT_TRUE(waitUntil([&] { return qobject_cast<QMdiArea*>(window.centralWidget()) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return window.size() == QSize(640, 480); }));

    std::jthread deactivate([&] { page->Deactivate(); });
    deactivate.join();
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
}

} // namespace
