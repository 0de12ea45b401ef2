// The editor's property page in a host window: activation places the editor's workspace in the
// window, calls from other threads are carried to the user-interface thread, and the page reports
// and follows the size the host gives it.
#include "e2e_fixture.h"

#include "link/memapi/editor_settings.h"
#include "link/memapi/mem_api_basic.h"
#include "platform/property_page.h"
#include "platform/task_memory.h"
#include "support/screenshot.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>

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

    settle();
    const Screenshot shot = Screenshot::of(window, QStringLiteral("host_editor_layer_window"));
    ASSERT_TRUE(shot.saved());
    const QRect view = frames[0]->geometry().translated(workspace->mapTo(&window, QPoint(0, 0)));
    // The lit green ON keys of 24 input strips.
    EXPECT_GE(shot.countNear(QColor(124, 204, 140), 16, view), 24 * 20);
}

TEST_F(PropertyPageTest, ActivationFillsTheMenuBarAndTheConsoleOpensAndClosesThePatchEditor)
{
    giveConnectedEditor();
    ASSERT_EQ(page->Activate(windowHandle(), &rect, FALSE), S_OK);
    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus.append(action->text());
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Windows", "&Synchronization", "&View", "Help"}));
    auto* workspace = qobject_cast<QMdiArea*>(window.centralWidget());
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitUntil([this] { return memAPI()->hasHeartbeat(); }));
    memAPI()->settings().setValue(TEditorSettings::WindowControlFromConsole, true);

    constexpr int kOstrlWindow = 414;
    constexpr int kOstrlWinPatch = 2;
    const auto patchEditors = [workspace] {
        int count = 0;
        for (QMdiSubWindow* frame : workspace->subWindowList())
            count += frame->widget() != nullptr && frame->widget()->objectName() == QStringLiteral("Calvan;25");
        return count;
    };
    const auto request = [this](int value) {
        ports->console().setParameter(kOstrlWindow, kOstrlWinPatch, 0, value);
        ports->console().reportParameter(kOstrlWindow, kOstrlWinPatch, 0);
    };
    request(1);
    ASSERT_TRUE(waitUntil([&] { return patchEditors() == 1; })) << "the console's request opens the window";
    settle();
    EXPECT_EQ(patchEditors(), 1) << "exactly one path reacts to the request";
    request(1);
    EXPECT_TRUE(waitUntil([&] { return patchEditors() == 0; })) << "the same request again closes it";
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
    std::thread worker([&] {
        activated = page->Activate(windowHandle(), &rect, FALSE);
        moved = page->Move(&place);
    });
    worker.join(); // the calls did not wait for the user-interface thread
    EXPECT_EQ(activated.load(), S_OK);
    EXPECT_EQ(moved.load(), S_OK);
    EXPECT_EQ(window.centralWidget(), nullptr) << "nothing ran yet";

    EXPECT_TRUE(waitUntil([&] { return qobject_cast<QMdiArea*>(window.centralWidget()) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return window.size() == QSize(640, 480); }));

    std::thread deactivate([&] { page->Deactivate(); });
    deactivate.join();
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
}

} // namespace
