// A file read while windows are open: the mixer layer's strips and the master section show what the
// file holds as soon as it is read, with the console offline, so that nothing but the read itself can
// bring the windows up to date; and the read sends the console nothing.
#include "shell_fixture.h"

#include "fuzz_memory_api.h"
#include "link_thread_fixture.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/tables/element_numbers.h"
#include "menu_path.h"
#include "shell/controller/editor_controller.h"
#include "shell/document/editor_session.h"
#include "support/screenshot.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/sliders/fader.h"
#include "windows/mixer/channel_strip.h"

#include <QImage>
#include <QLabel>
#include <QMenuBar>

namespace read_into_open_windows_test {

namespace {

using namespace ShellTest;
using LinkTest::waitUntil;

constexpr int kInputFader = 27;
constexpr int kStripPosition = 1;

class ReadIntoOpenWindowsTest : public WorkspaceTest {
protected:
    ReadIntoOpenWindowsTest()
    {
        // The console is on the cable but sends nothing of its own: no heartbeat, no meters.
        cable.connect(api);
        TEditorController::of(api).buildMenuBar(workspace, mainWindow.menuBar());
        TEditorSession::of(api);
    }
    ~ReadIntoOpenWindowsTest() override
    {
        api.stopMemAPITask();
        api.setMidiOutput(nullptr);
    }

    void trigger(const char* path)
    {
        QString error;
        ASSERT_TRUE(triggerMenuPath(*mainWindow.menuBar(), QString::fromLatin1(path), &error)) << qPrintable(error);
        ASSERT_TRUE(drain());
    }

    ChannelStrip* strip() const
    {
        return workspace->findChild<ChannelStrip*>(QStringLiteral("ChannelStrip%1").arg(kStripPosition));
    }
    CFader* fader() const { return strip()->formWidget<CFader>(QStringLiteral("fader")); }
    CNameEditor* nameField() const { return strip()->formWidget<CNameEditor>(QStringLiteral("chName_display")); }
    QLabel* sceneNumber() const { return mainWindow.findChild<QLabel*>(QStringLiteral("scene_display")); }
    int editFlag() { return api.getValue(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0); }

    // What the windows show: the strip's fader handle, its name field and the scene number.
    struct Shown {
        QRect handle;
        QString name;
        QString scene;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const { return {fader()->sliderRect(), nameField()->text(), sceneNumber()->text()}; }

    // The user drags the strip's fader up and types a name into its name field.
    void editTheStrip()
    {
        const QPoint start = fader()->sliderRect().center();
        QTest::mousePress(fader(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(fader(), start - QPoint(0, 60));
        QTest::mouseRelease(fader(), Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 60));
        nameField()->setFocus();
        nameField()->selectAll();
        QTest::keyClicks(nameField(), QStringLiteral("Kick"));
        QTest::keyClick(nameField(), Qt::Key_Return);
    }

    // Parameter changes and bulk dumps the console received from the given message on; the
    // requests for meters and data that a session's ports bring along change nothing there.
    int valuesSentSince(size_t first) const
    {
        int values = 0;
        for (size_t i = first; i < cable.atConsole.size(); ++i) {
            const LinkTest::Bytes& message = cable.atConsole[i];
            const uint8_t kind = message.size() > 2 ? uint8_t(message[2] & 0xF0) : Sysex::kClassRequest;
            values += kind == Sysex::kClassData || kind == Sysex::kClassBulkDump ? 1 : 0;
        }
        return values;
    }

    LinkTest::ConsoleCable cable;
};

QString text(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

TEST_F(ReadIntoOpenWindowsTest, TheOpenWindowsShowWhatTheFileHoldsOnceItIsRead)
{
    const struct {
        const char* name;
        int mode;
    } readers[] = {
        {"console file", TMemAPIBasic::kDocumentConsoleFile},
        {"editor file", TMemAPIBasic::kDocumentEditorFile},
        {"host document", TMemAPIBasic::kDocumentHost},
    };
    // Written while no window is open, so that reading them reopens none: the windows open now stay.
    std::vector<QByteArray> files;
    for (const auto& reader : readers)
        files.push_back(FuzzSupport::writeDocument(api, reader.mode));
    trigger("Windows/Layer/Main View");
    trigger("Windows/Master");
    ASSERT_NE(strip(), nullptr);
    ASSERT_NE(sceneNumber(), nullptr);
    const int channel = strip()->channel();
    const int fileLevel = api.getValue(kInputFader, 0, channel);
    const Shown fromFile = shown();
    ASSERT_EQ(fromFile.scene, QStringLiteral(" 00 ")) << "the scene unedited";
    const QImage faderPicture = fader()->grab().toImage();
    const QImage scenePicture = sceneNumber()->grab().toImage();

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(readers[i].name);
        editTheStrip();
        ASSERT_TRUE(drain());
        ASSERT_NE(api.getValue(kInputFader, 0, channel), fileLevel);
        ASSERT_EQ(editFlag(), 1) << "the edit marks the scene edited";
        const Shown edited = shown();
        ASSERT_NE(edited.handle, fromFile.handle);
        ASSERT_EQ(edited.name, QStringLiteral("Kick"));
        ASSERT_EQ(edited.scene, QStringLiteral(" 00."));
        const size_t sentBefore = cable.atConsole.size();

        ASSERT_EQ(FuzzSupport::readDocument(api, files[i], readers[i].mode), 0);
        EXPECT_EQ(api.getValue(kInputFader, 0, channel), fileLevel);
        EXPECT_EQ(editFlag(), 0);
        EXPECT_TRUE(waitUntil([&] { return shown() == fromFile; }))
            << "shown: " << text(shown().name).toStdString() << " " << text(shown().scene).toStdString()
            << " handle at " << shown().handle.y() << ", the file's at " << fromFile.handle.y();
        EXPECT_TRUE(fader()->grab().toImage() == faderPicture) << "the fader drawn as the file has it";
        EXPECT_TRUE(sceneNumber()->grab().toImage() == scenePicture) << "the scene number drawn unedited";
        ASSERT_TRUE(cable.roundTrip());
        EXPECT_EQ(valuesSentSince(sentBefore), 0) << "the read sends the console nothing";
    }
    EXPECT_TRUE(Screenshot::of(mainWindow, QStringLiteral("read_into_open_windows")).saved());
}

} // namespace

} // namespace read_into_open_windows_test
