// Rearranging the console side of the Library window by dragging, against the console emulator:
// undoing a swap or a block move in the scene and automix lists restores the order and keeps the
// user's selection, and a block dropped across a protected entry is refused with the reason.
#include "window_drag.h"
#include "window_fixture.h"

#include "link/memapi/editor_settings.h"
#include "link/notifiers/simple_notifier.h"
#include "memory/tables/element_numbers.h"
#include "memory/elements/mixer_memory.h"
#include "memory/scenes/scene_memory.h"
#include "widgets/controls/buttons/on_off_button.h"

#include <QList>

#include <functional>
#include <vector>

using namespace LibraryWindowTest;

namespace {

constexpr int kSceneTab = 0;
constexpr int kGateTab = 2;
constexpr int kAutomixTab = 9;
constexpr int kInputGate = 29;
constexpr int kGateAttack = 6;
constexpr int kFirstUserGateRow = 4;
constexpr int kInputFader = 27;

class LibraryConsoleListTest : public LibraryWindowFixture {
protected:
    LibraryConsoleListTest() { setting(TEditorSettings::StoreConfirmation, 0); }

    COnOffButton* button(const char* name) const { return window->findChild<COnOffButton*>(QString::fromLatin1(name)); }
    void clickButton(const char* name) { clickLibraryButton(button(name)); }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const quint16 row : window->consolePanel()->list()->selectedRowList()) {
            rows.append(row);
        }
        return rows;
    }
    QList<int> rowsWithData()
    {
        QList<int> rows;
        for (int row = 0; row < consoleList().count(); ++row) {
            if (consoleList().rowHasData(row)) {
                rows.append(row);
            }
        }
        return rows;
    }
    static std::vector<uint8_t> sceneDirectory(const CMixerMemory& memory)
    {
        const auto* scenes = dynamic_cast<const CSceneMemory*>(memory.libraries()[0]);
        std::vector<uint8_t> directory(scenes->directorySize());
        scenes->readDirectory(directory);
        return directory;
    }
    // The gate attack stored in a console row.
    int storedAttack(int row)
    {
        int value = -1;
        consoleList().libraryOperator()->queryEntry(value, row + 1, kInputGate, kGateAttack, 0);
        return value;
    }
};

TEST_F(LibraryConsoleListTest, UndoingAMoveInTheSceneListKeepsTheUsersSelection)
{
    goOnline();
    window->changeTab(kSceneTab);
    clickRows(consoleList(), 2, 3);
    clickButton("store_button");
    // Scene 0 (row 0) is the console's initial scene.
    const QList<int> stored{0, 2, 3};
    ASSERT_EQ(rowsWithData(), stored);
    const std::vector<uint8_t> original = sceneDirectory(*api->mixerMemory());
    struct Case {
        const char* name;
        int first, last;
        std::function<QPoint()> dropAt;
        Qt::KeyboardModifiers modifiers;
        QList<int> moved;    // rows with data after the drop
        QList<int> selected; // the rows the drop selected
    };
    const Case cases[] = {
        {"swap", 2, 2, [&] { return centreOfRow(consoleList(), 5); }, Qt::ShiftModifier, {0, 3, 5}, {5}},
        {"block move", 2, 3, [&] { return lineAboveRow(consoleList(), 7); }, {}, {0, 5, 6}, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickRows(consoleList(), c.first, c.last);
        dragAndDrop(consoleList(), consoleList(), c.dropAt(), c.modifiers);
        ASSERT_EQ(rowsWithData(), c.moved);
        ASSERT_EQ(selectedRows(), c.selected);
        const int blocksBefore = api->count("sendLibraryBlock");

        clickButton("undo_button");

        EXPECT_EQ(rowsWithData(), stored);
        EXPECT_EQ(sceneDirectory(*api->mixerMemory()), original);
        EXPECT_EQ(selectedRows(), c.selected) << "only the user's rows stay selected";
        EXPECT_EQ(api->count("sendLibraryBlock"), blocksBefore + 1);
        EXPECT_TRUE(LinkTest::waitUntil([&] { return sceneDirectory(cable.console.memory()) == original; }))
            << "the console has the restored order";

        // CLEAR acts on the selection only: it holds no data now, so nothing is cleared.
        clickButton("clear_button");
        EXPECT_EQ(dialogs.criticals, QStringList{"Selected Library is empty."});
        EXPECT_EQ(rowsWithData(), stored);
        dialogs.criticals.clear();
    }
}

TEST_F(LibraryConsoleListTest, UndoingASwapInTheAutomixListKeepsTheUsersSelection)
{
    window->changeTab(kAutomixTab);
    clickRow(consoleList(), 1);
    dragAndDrop(consoleList(), consoleList(), centreOfRow(consoleList(), 4), Qt::ShiftModifier);
    ASSERT_EQ(selectedRows(), QList<int>{4});
    clickButton("undo_button");
    EXPECT_EQ(selectedRows(), QList<int>{4});
    EXPECT_TRUE(dialogs.criticals.isEmpty()) << dialogs.criticals.join(';').toStdString();
}

// Undoing a store puts the scene's old data back into the entry recalled last, so the current scene
// differs from it again: the scene is shown edited at once, with the console offline and so nothing
// else going on that could bring the observers up to date.
TEST_F(LibraryConsoleListTest, UndoingAStoreOverTheLastSceneShowsTheSceneEditedAtOnce)
{
    window->changeTab(kSceneTab);
    CSimpleNotifier editFlag;
    editFlag.setNamedAddress(QStringLiteral("00kBackupMemoryScene/kMemSceneEditFlag"));
    bindNotifier(api.get(), &editFlag, 0);
    int shown = -1;
    QObject::connect(&editFlag, &CSimpleNotifier::valueChanged, [&shown](int value) { shown = value; });
    const auto flag = [this] { return api->getValue(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0); };
    clickRows(consoleList(), 3, 3);
    clickButton("store_button");
    api->setValue(kInputFader, 0, 0, 600, api->allMarks(), 0);
    ASSERT_TRUE(cable.drain(*api));
    ASSERT_EQ(flag(), 1) << "the fader moved away from the stored scene";
    clickButton("store_button");
    ASSERT_TRUE(cable.drain(*api));
    ASSERT_EQ(flag(), 0) << "the scene as stored";
    ASSERT_EQ(shown, 0);

    clickButton("undo_button");
    EXPECT_EQ(flag(), 1) << "the entry holds the fader's old level again";
    EXPECT_TRUE(LinkTest::waitUntil([&] { return shown == 1; })) << "shown: " << shown;
    EXPECT_FALSE(api->isConsoleOnline());
}

TEST_F(LibraryConsoleListTest, ABlockDroppedAcrossAProtectedEntryIsRefusedWithTheReason)
{
    goOnline();
    window->changeTab(kGateTab);
    const int first = kFirstUserGateRow;
    for (int row = first; row < first + 4; ++row) {
        api->setValue(kInputGate, kGateAttack, 0, 10 + row, api->localMarks(), 0);
        clickRow(consoleList(), row);
        clickButton("store_button");
    }
    struct Case {
        const char* name;
        bool protectSecond;
        QStringList messages;
        QList<int> attacks; // rows first .. first + 3 after the drop
    };
    const Case cases[] = {
        {"across a protected entry", true, {"Protected."}, {14, 15, 16, 17}},
        {"nothing protected", false, {}, {16, 17, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickRow(consoleList(), first + 1);
        if (c.protectSecond != (consoleList().rowStatus(first + 1) == CLibraryList::kRowProtected)) {
            clickButton("protect_button");
        }
        const int synchronizationsBefore = api->count("synchronize");
        dialogs.criticals.clear();

        clickRows(consoleList(), first + 2, first + 3);
        dragAndDrop(consoleList(), consoleList(), lineAboveRow(consoleList(), first));

        EXPECT_EQ(dialogs.criticals, c.messages) << dialogs.criticals.join(';').toStdString();
        QList<int> attacks;
        for (int row = first; row < first + 4; ++row) {
            attacks.append(storedAttack(row));
        }
        EXPECT_EQ(attacks, c.attacks);
        EXPECT_EQ(api->count("synchronize"), synchronizationsBefore + (c.messages.isEmpty() ? 1 : 0))
            << "a refused move sends nothing";
    }
    EXPECT_TRUE(noBoxUnderLock());
}

} // namespace
