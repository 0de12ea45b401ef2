#include "editor_fixture.h"

#include "shell/controller/editor_controller.h"
#include "shell/factory/window_controller.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace EditorTest;

namespace {

// The editor controller opens the dedicated editor of a unit's effect in its workspace.
class FactoryOpenTest : public ::testing::TestWithParam<std::pair<int, const char*>> {};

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

} // namespace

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

INSTANTIATE_TEST_SUITE_P(Compressors, FactoryOpenTest,
                         ::testing::Values(std::pair{52, "SSComp"}, std::pair{53, "SSCompSingle"}, std::pair{54, "DBX160"},
                                           std::pair{55, "DBX160s"}));
