#pragma once

// The editor controller opens the dedicated editor of a unit's effect in its workspace, once per
// unit. A test program includes this header and instantiates FactoryOpenTest with pairs of effect
// type and the editor's class name.
#include "editor_fixture.h"

#include "shell/controller/editor_controller.h"
#include "shell/factory/window_controller.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <utility>

namespace EditorTest {

class FactoryOpenTest : public ::testing::TestWithParam<std::pair<int, const char*>> {};

// A unit of one effect type with a main window whose workspace the window controller opens into.
class FactoryUnit : public EditorBindingTest {
public:
    explicit FactoryUnit(int type)
        : EditorBindingTest(type)
    {
        mainWindow.resize(1000, 720);
        workspace = new QMdiArea(&mainWindow);
        mainWindow.setCentralWidget(workspace);
        mainWindow.show();
        TWindowController::of(*api).setWorkspace(workspace);
    }
    ~FactoryUnit() override
    {
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TestBody() override {}
    using EditorBindingTest::api;

    QMainWindow mainWindow;
    QMdiArea* workspace = nullptr;
};

TEST_P(FactoryOpenTest, TheControllerOpensTheUnitsEditor)
{
    const auto& [type, className] = GetParam();
    FactoryUnit unit(type);
    QWidget* editor = TEditorController::of(*unit.api).openEffectEditor(true, kUnit);
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->metaObject()->className(), className);
    EXPECT_EQ(editor->property("effectUnitId"), QVariant(kUnit));
    EXPECT_TRUE(editor->windowTitle().contains(QStringLiteral("[Unit 2]"))) << editor->windowTitle().toStdString();
    EXPECT_EQ(TEditorController::of(*unit.api).openEffectEditor(true, kUnit), editor) << "one editor per unit";
}

} // namespace EditorTest
