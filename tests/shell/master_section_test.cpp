// The master section in the host window, opened from the menus, with the console emulator behind:
// it docks beside the workspace as wide as its panel without changing the host window's height, and
// its STEREO/SURR switch shows the view the strips show, also after the section was closed and opened
// again and after a session saved in surround view was opened. The view is the editor's own setting:
// a key that changes it stores it and announces it once, and the console hears nothing of it.
#include "shell_fixture.h"

#include "fake_shell_dialogs.h"
#include "link_thread_fixture.h"
#include "menu_path.h"
#include "shell/controller/editor_controller.h"
#include "shell/document/editor_session.h"
#include "shell/windows/channel_group.h"
#include "shell/windows/stereo_tool.h"
#include "support/screenshot.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QMenuBar>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using namespace ShellTest;
using namespace WindowFactory;
using LinkTest::waitUntil;

constexpr int kSceneSurroundMode = 19; // parameter 0: 0 stereo, 1 3-1, 2 5.1, 3 6.1
constexpr int kSurround51 = 2;

class MasterSectionTest : public WorkspaceTest {
protected:
    MasterSectionTest()
    {
        cable.connect(api);
        recordViewAnnouncements();
        mainWindow.resize(1024, 768);
        commands().buildMenuBar(workspace, mainWindow.menuBar());
        session().setDialogs(&dialogs);
        controller().setDialogs(&dialogs);
        EXPECT_TRUE(drain());
    }
    ~MasterSectionTest() override
    {
        session().setDialogs(nullptr);
        // The cable goes before the memory API that sends down it.
        api.stopMemAPITask();
        api.setMidiOutput(nullptr);
    }

    TEditorController& commands() { return TEditorController::of(api); }
    TEditorSession& session() { return TEditorSession::of(api); }

    void trigger(const char* path)
    {
        QString error;
        EXPECT_TRUE(triggerMenuPath(*mainWindow.menuBar(), QString::fromLatin1(path), &error)) << qPrintable(error);
        ASSERT_TRUE(drain());
    }
    StereoTool* master() { return findWindow<StereoTool>(controller().editorList()); }
    MainMixerLayerWindow* layer() { return findWindow<MainMixerLayerWindow>(controller().editorList()); }
    // The user closes the master section with its dock's close button.
    void closeMaster()
    {
        QPointer<StereoTool> tool = master();
        ASSERT_NE(tool, nullptr);
        tool->dockWindow()->close();
        ASSERT_TRUE(drain());
        ASSERT_TRUE(tool.isNull());
    }
    void click(const char* button)
    {
        ASSERT_NE(master(), nullptr);
        auto* key = master()->formWidget<QAbstractButton>(QString::fromLatin1(button));
        ASSERT_NE(key, nullptr);
        ASSERT_TRUE(key->isVisible()) << button;
        QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
        ASSERT_TRUE(drain());
    }

    // One key of the view switch is lit, the one of the view the strips show.
    void expectView(ESoundSelector view)
    {
        ASSERT_NE(master(), nullptr);
        ASSERT_NE(layer(), nullptr);
        EXPECT_EQ(layer()->channelGroup()->isSurroundShown(), view == kSoundSurround);
        EXPECT_EQ(master()->formWidget<QAbstractButton>(QStringLiteral("surrRadioButton"))->isChecked(),
                  view == kSoundSurround);
        EXPECT_EQ(master()->formWidget<QAbstractButton>(QStringLiteral("stereoRadioButton"))->isChecked(),
                  view == kSoundStereo);
    }

    // The console mixes in 5.1, so the switch offers the surround view.
    void consoleInSurround()
    {
        api.setValue(kSceneSurroundMode, 0, 0, kSurround51, api.localMarks(), 0);
        ASSERT_TRUE(drain());
    }

    // What the memory API announces about the view, in order.
    void recordViewAnnouncements()
    {
        QObject::connect(&api, &TMemAPIBasic::surroundModeChanged, &recorder, [this](ESoundSelector mode) {
            announced.push_back("surroundModeChanged(" + std::to_string(int(mode)) + ")");
        });
        QObject::connect(&api, &TMemAPIBasic::surroundModeActivated, &recorder,
                         [this] { announced.push_back("surroundModeActivated"); });
        QObject::connect(&api, &TMemAPIBasic::stereoModeActivated, &recorder,
                         [this] { announced.push_back("stereoModeActivated"); });
    }
    bool storedSurround() const { return api.settings().flag(TEditorSettings::kFlagSurroundMode); }

    LinkTest::ConsoleCable cable;
    FakeShellDialogs dialogs;
    QTemporaryDir directory;
    QObject recorder;
    std::vector<std::string> announced;
};

const std::vector<std::string> kSurroundAnnounced{"surroundModeChanged(1)", "surroundModeActivated"};
const std::vector<std::string> kStereoAnnounced{"surroundModeChanged(0)", "stereoModeActivated"};

TEST_F(MasterSectionTest, TheHostKeepsItsHeightAndTheDockIsAsWideAsThePanel)
{
    const QSize host = mainWindow.size();
    trigger("Windows/Layer/Main View");
    trigger("Windows/Master");
    ASSERT_NE(master(), nullptr);
    ASSERT_TRUE(drain());
    EXPECT_EQ(mainWindow.size(), host);
    const QWidget* panel = master()->formWidget(QStringLiteral("m_container"));
    EXPECT_EQ(master()->width(), panel->width()) << "no band beside the panel";
    EXPECT_GE(master()->height(), panel->height()) << "every control shown";
    EXPECT_EQ(master()->dockWindow()->widget(), master());
}

TEST_F(MasterSectionTest, TheViewSwitchShowsTheStripsViewAlsoWhenOpenedAgain)
{
    consoleInSurround();
    trigger("Windows/Layer/Main View");
    trigger("Windows/Master");
    expectView(kSoundStereo);

    for (const ESoundSelector view : {kSoundSurround, kSoundStereo}) {
        SCOPED_TRACE(view == kSoundSurround ? "surround" : "stereo");
        click(view == kSoundSurround ? "surrRadioButton" : "stereoRadioButton");
        expectView(view);
        closeMaster();
        trigger("Windows/Master");
        expectView(view);
        if (view == kSoundSurround) {
            const Screenshot shot = Screenshot::of(mainWindow, QStringLiteral("master_section_surround"));
            ASSERT_TRUE(shot.saved());
            EXPECT_FALSE(shot.isBlank());
        }
    }
}

TEST_F(MasterSectionTest, TheViewKeysStoreTheViewAndAnnounceEachChangeOnce)
{
    consoleInSurround();
    trigger("Windows/Layer/Main View");
    trigger("Windows/Master");
    ASSERT_TRUE(cable.drain(api));
    cable.atConsole.clear();
    struct Click {
        const char* key;
        ESoundSelector view;
        std::vector<std::string> announces;
    };
    const Click clicks[] = {
        {"surrRadioButton", kSoundSurround, kSurroundAnnounced},
        {"surrRadioButton", kSoundSurround, {}}, // the view it shows already
        {"stereoRadioButton", kSoundStereo, kStereoAnnounced},
        {"stereoRadioButton", kSoundStereo, {}},
    };
    for (const Click& press : clicks) {
        SCOPED_TRACE(press.key);
        announced.clear();
        click(press.key);
        ASSERT_TRUE(cable.drain(api));
        EXPECT_EQ(storedSurround(), press.view == kSoundSurround);
        EXPECT_EQ(api.settings().value(TEditorSettings::SoundMode).toInt(), int(press.view));
        EXPECT_EQ(announced, press.announces);
        expectView(press.view);
        EXPECT_TRUE(cable.atConsole.empty()) << "the view is the editor's own, not the console's";
    }
}

TEST_F(MasterSectionTest, ASessionSavedInSurroundViewOpensInSurroundView)
{
    consoleInSurround();
    trigger("Windows/Layer/Main View");
    trigger("Windows/Master");
    click("surrRadioButton");
    const QString path = directory.filePath(QStringLiteral("surround.QRX"));
    dialogs.saveNames = {path};
    trigger("File/Save Session");
    ASSERT_TRUE(QFileInfo::exists(path));

    click("stereoRadioButton");
    expectView(kSoundStereo);
    announced.clear();
    dialogs.openNames = {path};
    trigger("File/Open Session...");
    ASSERT_TRUE(waitUntil([this] { return master() != nullptr && layer() != nullptr; }));
    ASSERT_TRUE(drain());
    expectView(kSoundSurround);
    EXPECT_TRUE(storedSurround());
    // Every window the session reopens is told the view, surround each time.
    ASSERT_FALSE(announced.empty());
    std::vector<std::string> everyTime;
    while (everyTime.size() < announced.size())
        everyTime.insert(everyTime.end(), kSurroundAnnounced.begin(), kSurroundAnnounced.end());
    EXPECT_EQ(announced, everyTime);
    EXPECT_TRUE(dialogs.warnings.isEmpty()) << qPrintable(dialogs.warnings.join(QLatin1Char('\n')));
}

} // namespace
