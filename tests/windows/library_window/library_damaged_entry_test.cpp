// Library file entries that fail their checks, opened in the Library window against the console
// emulator: their rows are marked as damaged, every use of them is refused with the reason and sends
// nothing to the console, and they can still be overwritten or cleared.
#include "window_drag.h"
#include "window_fixture.h"

#include "windows/library_setup/library_list/lib_list_item.h"
#include "windows/library_setup/library_list/lib_title_edit.h"
#include "windows/library_setup/operators/library_disk_data.h"

#include "link/memapi/editor_settings.h"
#include "memory/libraries/library_base.h"
#include "widgets/controls/buttons/on_off_button.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace library_damaged_entry_test {

using namespace LibraryWindowTest;

namespace {

// Tab index passed to changeTab; the setValue calls below use element 29, which the list tests
// show is the key "kInputGate".
constexpr int kGateTab = 2;
constexpr int kInputGate = 29;
constexpr int kGateAttack = 6;
// The stored and current values differ so that a recall is visible: the store captures 61, the
// value is then set to 7, and only a recall that went through brings 61 back.
constexpr int kStoredAttack = 61;
constexpr int kCurrentAttack = 7;
// File rows 0-3 hold a stored gate; the records of rows 1 and 3 fail their checksums, row 2's has a
// checksum but the length of no record version.
constexpr int kIntactRow = 0;
constexpr int kBadChecksumRow = 1;
constexpr int kWrongSizeRow = 2;
constexpr int kOtherBadChecksumRow = 3;
// Console row used as a source in the overwrite test; it is stored from the current settings
// before it is dragged.
constexpr int kFirstUserConsoleRow = 4;
// Console row that the drag actions aim at; each refused action must leave it without data.
constexpr int kEmptyConsoleRow = 10;
// The same text that showLibraryError gives for the last index of its message table.
const char* const kDamaged = "Selected Library is damaged.";

// Builds a library file whose rows 0-3 come from one store, damages three of them, saves it and
// reads it back, so every test sees the damage as it was loaded from disk.
class LibraryDamagedEntryTest : public LibraryWindowFixture {
protected:
    // Order matters: the gate must hold 61 before the store, the damage must be written before the
    // save, and 7 is set only after reopening, so the file holds 61 while the console holds 7.
    LibraryDamagedEntryTest()
    {
        // No question on store, so the setup store and the overwrite test run without answers;
        // recall still asks, so a refused recall that got as far as the question would show up in
        // confirmations.asked.
        setting(TEditorSettings::StoreConfirmation, 0);
        setting(TEditorSettings::RecallConfirmation, 1);
        window->changeTab(kGateTab);
        api->setValue(kInputGate, kGateAttack, 0, kStoredAttack, api->localMarks(), 0);
        focusRows(fileList(), kIntactRow, kOtherBadChecksumRow);
        button("store_button")->click();
        damageEntries();
        saveAndOpenAgain();
        api->setValue(kInputGate, kGateAttack, 0, kCurrentAttack, api->localMarks(), 0);
        // Drops whatever setup reported, so each test starts from empty dialog records.
        dialogs.criticals.clear();
        confirmations.asked.clear();
    }

    // Looks the button up by object name anywhere in the window; findChild returns null when no
    // child has that name.
    COnOffButton* button(const char* name) const { return window->findChild<COnOffButton*>(QString::fromLatin1(name)); }
    // Searches only the file panel, where the save and open buttons used by saveAndOpenAgain live.
    COnOffButton* fileButton(const char* name) const
    {
        return window->filePanel()->findChild<COnOffButton*>(QString::fromLatin1(name));
    }
    void clickButton(const char* name) { clickLibraryButton(button(name)); }
    // Copies the entry's raw bytes out of the document, from entryData for entrySize bytes, so a
    // test can compare them before and after an action.
    std::vector<uint8_t> entryBytes(int row) const
    {
        const LibraryDiskData* document = window->libraryDocument();
        return {document->entryData(row), document->entryData(row) + document->entrySize(row)};
    }

    // Whether the row's mark cell shows the picture's opaque pixels.
    bool rowShowsMark(int row, const QPixmap& mark)
    {
        CLibraryList& list = fileList();
        const QImage shown = list.viewport()->grab().toImage();
        const QImage expected = mark.toImage();
        // The mark cell starts kMarkX pixels right of the row's top-left corner and one pixel
        // below it, in viewport coordinates, which is what grab() captured.
        const QPoint origin = list.visualItemRect(list.item(row)).topLeft() + QPoint(CLibListItem::kMarkX, 1);
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QColor want = expected.pixelColor(x, y);
                // Only fully opaque pixels are compared, since partly transparent ones blend with
                // the row background; rgb() leaves alpha out of the comparison, and the first
                // mismatch ends the check.
                if (want.alpha() == 255 && shown.pixelColor(origin + QPoint(x, y)).rgb() != want.rgb()) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    // Rows 1 and 3 get their first byte changed without a new checksum, so their checksum check
    // fails; row 2 instead grows by two zero bytes and gets a fresh checksum, so only its length
    // is wrong.
    void damageEntries()
    {
        LibraryDiskData* document = window->libraryDocument();
        document->entryForWrite(kBadChecksumRow)[0] ^= 0x20;
        document->entryForWrite(kOtherBadChecksumRow)[0] ^= 0x20;
        std::vector<uint8_t> longer = entryBytes(kWrongSizeRow);
        longer.insert(longer.end(), {0, 0});
        // Must run after the insert: a checksum over the old bytes would make row 2 fail on its
        // checksum and not on its size, and the size path would go untested.
        CLibraryBase::updateRecordChecksum(longer);
        document->setEntry(kWrongSizeRow, longer.data(), int(longer.size()));
    }
    // Saves the document into the temporary folder, empties the list, then opens the saved file
    // again; the fake dialogs hand out the queued paths in place of asking.
    void saveAndOpenAgain()
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(QStringLiteral("damaged.Q7G"));
        dialogs.saveNames = {path};
        fileButton("cOnOffButton24")->click();
        fileButton("cOnOffButton22")->click();
        // The file list must be empty here, so whatever rows 0-3 hold afterwards can only have
        // come from reading the file back.
        ASSERT_FALSE(fileList().rowHasData(kIntactRow));
        dialogs.openNames = {path};
        fileButton("cOnOffButton21")->click();
        // Opening a file with damaged entries must itself raise no error; the refusals come only
        // when a row is used.
        ASSERT_TRUE(dialogs.criticals.isEmpty()) << dialogs.criticals.join(';').toStdString();
    }

    // The saved file lives here; QTemporaryDir removes the folder when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(LibraryDamagedEntryTest, DamagedRowsShowAWarningMark)
{
    // Row 4 was never stored, so it has no data; rows 1-3 are all damaged whether the checksum or
    // the size failed.
    const int expected[] = {CLibraryList::kRowWritable, CLibraryList::kRowDamaged, CLibraryList::kRowDamaged,
                            CLibraryList::kRowDamaged, CLibraryList::kRowNoData};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(fileList().rowStatus(row), expected[row]) << row;
        EXPECT_EQ(fileList().rowView(row).status, expected[row]) << row;
    }
    EXPECT_TRUE(rowShowsMark(kBadChecksumRow, CLibListItem::damagedPicture()));
    EXPECT_TRUE(rowShowsMark(kWrongSizeRow, CLibListItem::damagedPicture()));
    EXPECT_FALSE(rowShowsMark(kIntactRow, CLibListItem::damagedPicture()));
    // Row 2 was stored from the same gate as row 0, so equal titles show that a damaged row's
    // title is still read.
    EXPECT_EQ(fileList().rowView(kWrongSizeRow).title, fileList().rowView(kIntactRow).title)
        << "the title stays readable";
}

TEST_F(LibraryDamagedEntryTest, EveryUseOfADamagedRowIsRefusedWithTheReason)
{
    // Online, so any action that got through would reach the console and show up in callouts or in
    // the gate value.
    goOnline();
    struct Action {
        const char* name;
        std::function<void(int row)> run;
    };
    const Action actions[] = {
        {"recall",
         [&](int row) {
             clickRow(fileList(), row);
             clickButton("recall_button");
         }},
        {"protect",
         [&](int row) {
             clickRow(fileList(), row);
             clickButton("protect_button");
         }},
        {"title edit",
         [&](int row) {
             clickRow(fileList(), row);
             clickRow(fileList(), row);
         }},
        {"drag to the console",
         [&](int row) {
             clickRow(fileList(), row);
             dragAndDrop(fileList(), consoleList(), centreOfRow(consoleList(), kEmptyConsoleRow));
         }},
        {"swap with the console",
         [&](int row) {
             clickRow(fileList(), row);
             dragAndDrop(fileList(), consoleList(), centreOfRow(consoleList(), kEmptyConsoleRow), Qt::ShiftModifier);
         }},
    };
    // Two damaged rows times five actions give ten runs, each checked on its own.
    for (const int row : {kBadChecksumRow, kWrongSizeRow}) {
        for (const Action& action : actions) {
            SCOPED_TRACE(testing::Message() << action.name << " on row " << row);
            const std::vector<uint8_t> before = entryBytes(row);
            const size_t calloutsBefore = api->callouts.size();
            // Starting on another row makes the action's first click a fresh selection, so the
            // title-edit action's second click is the one that would open the editor.
            clickRow(fileList(), kIntactRow);
            dialogs.criticals.clear();
            confirmations.asked.clear();

            action.run(row);

            EXPECT_EQ(dialogs.criticals, QStringList{kDamaged}) << dialogs.criticals.join(';').toStdString();
            EXPECT_TRUE(dialogs.warnings.isEmpty()) << dialogs.warnings.join(';').toStdString();
            // Recall confirmation is on, so a recall refused only after its question would fail
            // here.
            EXPECT_TRUE(confirmations.asked.isEmpty()) << "refused before any question";
            EXPECT_FALSE(fileList().titleEditor()->isVisible());
            EXPECT_EQ(entryBytes(row), before);
            EXPECT_EQ(fileList().rowStatus(row), CLibraryList::kRowDamaged);
            EXPECT_FALSE(button("protect_button")->isChecked());
            EXPECT_FALSE(consoleList().rowHasData(kEmptyConsoleRow));
            // Still 7 and not 61: the damaged entry's values never reached the gate.
            EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 0), kCurrentAttack);
            EXPECT_EQ(api->callouts.size(), calloutsBefore) << "nothing reaches the console";
        }
    }
    EXPECT_TRUE(noBoxUnderLock());
}

TEST_F(LibraryDamagedEntryTest, TheIntactRowOfTheSameFileIsRecalled)
{
    // The intact row of the same reopened file must recall normally and set the gate back to 61.
    clickRow(fileList(), kIntactRow);
    confirmations.answers = {true};
    clickButton("recall_button");
    EXPECT_EQ(confirmations.asked, QStringList{"Recalling No. 5 - Are you sure ?"});
    EXPECT_TRUE(dialogs.criticals.isEmpty()) << dialogs.criticals.join(';').toStdString();
    EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 0), kStoredAttack);
}

TEST_F(LibraryDamagedEntryTest, ADamagedRowCanStillBeClearedOrOverwritten)
{
    // Clear works on a damaged row and leaves it empty.
    clickRow(fileList(), kBadChecksumRow);
    clickButton("clear_button");
    EXPECT_EQ(fileList().rowStatus(kBadChecksumRow), CLibraryList::kRowNoData);

    clickRow(fileList(), kWrongSizeRow);
    // Store confirmation is off, so the store overwrites row 2 at once and the row becomes
    // writable again.
    clickButton("store_button");
    EXPECT_EQ(fileList().rowStatus(kWrongSizeRow), CLibraryList::kRowWritable);

    // Console row 4 is stored first so that it holds data to drag onto damaged file row 3.
    clickRow(consoleList(), kFirstUserConsoleRow);
    clickButton("store_button");
    clickRow(consoleList(), kFirstUserConsoleRow);
    dragAndDrop(consoleList(), fileList(), centreOfRow(fileList(), kOtherBadChecksumRow));
    EXPECT_EQ(fileList().rowStatus(kOtherBadChecksumRow), CLibraryList::kRowWritable) << "a drop overwrites it";
    EXPECT_TRUE(dialogs.criticals.isEmpty()) << dialogs.criticals.join(';').toStdString();
}

} // namespace

} // namespace library_damaged_entry_test
