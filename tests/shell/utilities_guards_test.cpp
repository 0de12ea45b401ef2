/*
 * Tests the shell's small helpers on their own: modifier flags turned into button-state bits, the
 * desktop window limit and how windows are counted against it, closing an open popup,
 * deleteAndNull, and opening a help document. FakeShellDialogs takes the place of real message
 * boxes and of the desktop viewer. Its warnings, captions and desktopOpened lists show what a
 * helper would have shown or opened, and desktopOpens decides whether the viewer succeeds.
 */
#include "ui_support/utilities.h"

#include "fake_shell_dialogs.h"
#include "support/event_wait.h"

#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace NS_Utilities;

TEST(ModifierBitsTest, ShiftControlAndAltGiveTheToolkitsButtonStateBits)
{
    struct Row {
        bool shift, control, alt;
        int bits;
    };
    // Shift, control and alt are separate bits 0x100, 0x200 and 0x400, so combinations add up:
    // shift with alt gives 0x100 + 0x400 = 0x500, and all three give 0x700.
    const Row rows[] = {
        {false, false, false, 0x000}, {true, false, false, 0x100}, {false, true, false, 0x200},
        {false, false, true, 0x400},  {true, false, true, 0x500},  {true, true, true, 0x700},
    };
    for (const Row& row : rows)
        EXPECT_EQ(modifierBits(row.shift, row.control, row.alt), row.bits) << row.bits;
}

TEST(WindowLimitTest, AWindowAboveTheLimitIsDeletedWithAMessage)
{
    FakeShellDialogs dialogs;
    QPointer<QWidget> window = new QWidget;
    // One above kDesktopWindowLimit makes checkWindowLimit delete the window and return null. The
    // QPointer turning null proves the deletion.
    EXPECT_EQ(checkWindowLimit(window, QStringLiteral("Calvan"), &dialogs, kDesktopWindowLimit + 1), nullptr);
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(dialogs.warnings.size(), 1);
    EXPECT_EQ(dialogs.warnings[0], QStringLiteral("No more editor windows can be opened at this time.\n\n"
                                                  "Please try closing other windows, and try again."));
    EXPECT_EQ(dialogs.captions[0], QStringLiteral("Calvan"));
}

TEST(WindowLimitTest, AtTheLimitTheWindowIsKeptSilently)
{
    FakeShellDialogs dialogs;
    QWidget window;
    // At exactly the limit, the same pointer comes back and no warning is raised, so only counts
    // above the limit are refused.
    EXPECT_EQ(checkWindowLimit(&window, QStringLiteral("Calvan"), &dialogs, kDesktopWindowLimit), &window);
    EXPECT_TRUE(dialogs.warnings.isEmpty());
}

TEST(WindowLimitTest, TheDesktopCountIncludesTopLevelWindowsAndTheirWindows)
{
    const int before = countDesktopWindows();
    QWidget top;
    QWidget tool(&top, Qt::Tool);
    QWidget plain(&top);
    // Both the tool window and the plain child count along with their top-level window, giving
    // three more than before.
    EXPECT_EQ(countDesktopWindows(), before + 3);
}

TEST(ActivePopupTest, AnOpenPopupMenuIsClosed)
{
    // With no popup open, the call still returns true.
    EXPECT_TRUE(closeActivePopup());
    QMenu menu;
    menu.addAction(QStringLiteral("Layer"));
    menu.popup(QPoint(10, 10));
    // Waits until the toolkit reports the menu as the active popup, so the close below acts on a
    // popup that is really shown.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, TestWait::kDeadlineMilliseconds));
    EXPECT_TRUE(closeActivePopup());
    EXPECT_FALSE(menu.isVisible());
}

TEST(DeleteAndNullTest, ClearsThePointerBeforeTheObjectGoes)
{
    struct Probe {
        Probe** seen;
        Probe*& owner;
        ~Probe() { *seen = owner; }
    };
    // seen starts non-null so that its turning null proves the destructor read owner, a reference
    // to pointer itself, after deleteAndNull had already cleared it.
    Probe* seen = reinterpret_cast<Probe*>(1);
    Probe* pointer = nullptr;
    pointer = new Probe{&seen, pointer};
    deleteAndNull(pointer);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(seen, nullptr);
    // A second call on the already null pointer must leave it null.
    deleteAndNull(pointer);
    EXPECT_EQ(pointer, nullptr);
}

TEST(HelpDocumentTest, AMissingDocumentGivesAClearMessage)
{
    FakeShellDialogs dialogs;
    const QString name = QStringLiteral("CALVAN_NO_SUCH_MANUAL.pdf");
    // No such file exists, so nothing reaches the viewer and the single warning names the full
    // path that helpDocumentPath builds.
    EXPECT_FALSE(openHelpDocument(nullptr, name, nullptr, &dialogs));
    EXPECT_TRUE(dialogs.desktopOpened.isEmpty());
    ASSERT_EQ(dialogs.warnings.size(), 1);
    const QString path = helpDocumentPath(name, nullptr);
    EXPECT_EQ(dialogs.warnings[0],
              QStringLiteral("Failed to load \"%1\" help document.\n\nPlease try re-installing the package.\n").arg(path));
    EXPECT_EQ(dialogs.captions[0], QStringLiteral("Marvik Ostrel"));
}

TEST(HelpDocumentTest, ThePresentDocumentNextToTheModuleGoesToTheDesktopViewer)
{
    FakeShellDialogs dialogs;
    const QString path = helpDocumentPath(QStringLiteral("OST_CLVN_TEST.pdf"), nullptr);
    QFile file(path);
    // An empty file at the module's help path is enough for the document to count as present.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(openHelpDocument(nullptr, QStringLiteral("OST_CLVN_TEST.pdf"), nullptr, &dialogs));
    EXPECT_EQ(dialogs.desktopOpened, QStringList{path});
    // With desktopOpens false the fake viewer fails, and openHelpDocument then returns false with
    // one warning.
    dialogs.desktopOpens = false;
    EXPECT_FALSE(openHelpDocument(nullptr, QStringLiteral("OST_CLVN_TEST.pdf"), nullptr, &dialogs));
    EXPECT_EQ(dialogs.warnings.size(), 1);
    QFile::remove(path);
}

} // namespace
