#pragma once

// A memory API with the console emulator on the other end of an in-process cable, a host main window
// with the editor's workspace held by the window controller, and a small editor built on the frame:
// a red panel and a label on a grey form, which the tests open for a unit through the shell's
// window opener.
#include "link_thread_fixture.h"

#include "effects/frame/effect_editor_frame.h"
#include "link/effects_model/effect_elements.h"
#include "link/memapi/mem_api.h"
#include "shell/factory/window_controller.h"
#include "shell/factory/window_factory.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace FrameTest {

constexpr int kOwnType = 56;
constexpr int kTestKind = 13;

class TestEditor : public CEffectEditorFrame {
    Q_OBJECT

public:
    static constexpr QSize kDesigned{300, 200};

    explicit TestEditor(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {})
        : CEffectEditorFrame(parent, name, flags, kOwnType, kDesigned, kToolFlags)
    {
        setAutoFillBackground(true);
        QPalette grey = palette();
        grey.setColor(QPalette::Window, QColor(90, 90, 90));
        setPalette(grey);
        panel = new QWidget(this);
        panel->setGeometry(20, 20, 100, 100);
        panel->setAutoFillBackground(true);
        QPalette red = panel->palette();
        red.setColor(QPalette::Window, QColor(210, 20, 20));
        panel->setPalette(red);
        folded = new QLabel(QStringLiteral("folded"), this);
        folded->setGeometry(150, 20, 100, 30);
        languageChange();
        finishConstruction(name);
    }

    void languageChange() override { setWindowTitle(QStringLiteral("Test Editor")); }

    QWidget* panel = nullptr;
    QLabel* folded = nullptr;
    int initCalls = 0;
    int setUpCalls = 0;
    int workingRefreshes = 0;

protected:
    void initEditor() override { ++initCalls; }
    void setUpForUnit() override { ++setUpCalls; }
    void refreshWhileWorking() override
    {
        ++workingRefreshes;
        folded->hide();
    }
};

class FrameMemAPI : public TMemAPI {
public:
    FrameMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~FrameMemAPI() override { shutDown(); }
};

// Counts the refresh events delivered to an object.
class RefreshEventCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == CEffectEditorFrame::EditorRefreshEventType)
            ++count;
        return QObject::eventFilter(watched, event);
    }
    std::atomic<int> count{0};
};

class FrameFixture : public ::testing::Test {
protected:
    FrameFixture()
    {
        cable.connect(*api);
        mainWindow.resize(1000, 720);
        workspace = new QMdiArea(&mainWindow);
        mainWindow.setCentralWidget(workspace);
        mainWindow.show();
        TWindowController::of(*api).setWorkspace(workspace);
    }

    ~FrameFixture() override
    {
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A change made at the console, waited for until the memory API has it.
    void setAtConsole(int parameter, int unit, int value)
    {
        cable.console.setParameter(EffectElements::kEffect, parameter, unit, value);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return memoryValue(parameter, unit) == value; }));
    }
    int memoryValue(int parameter, int unit) const
    {
        return api->getValue(EffectElements::kEffect, parameter, unit);
    }
    // Loads the editor's effect into a unit and starts it, on both sides.
    void loadOwnEffect(int unit)
    {
        setAtConsole(EffectElements::kEffectType, unit, kOwnType);
        setAtConsole(EffectElements::kEffectUtility, unit, 1);
    }

    // Opens the editor of a unit as the shell's opener does, then refreshes it as the opener slot does.
    TestEditor* openForUnit(int unit)
    {
        const int id = ~unit;
        TestEditor* editor = WindowFactory::openWindow<TestEditor>(&id, kTestKind, -1, api.get(), nullptr, nullptr,
                                                                   nullptr);
        if (editor != nullptr)
            editor->effectChanged();
        return editor;
    }

    static void turnEventLoop()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<FrameMemAPI> api = std::make_unique<FrameMemAPI>();
    QMainWindow mainWindow;
    QMdiArea* workspace = nullptr;
};

} // namespace FrameTest
