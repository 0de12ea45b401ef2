#pragma once

#include "windows/library_setup/operators/lib_operator_basic.h"

#include "memory/libraries/library_base.h"

#include <functional>
#include <span>
#include <string_view>

// The file side of a library list for kinds 1-8: the current table of the library document. Entries
// are byte images in the document (entry = item index = row); titles, protect flags and stored
// values are read and written inside them with the record functions of the console's library of the
// same kind (library()). Nothing is sent to the console from here: recall and store go through the partner
// list's console operator.
//
// Edits are made on a copy and replace the item only once they succeeded (with the document's undo
// record), so a refused edit changes nothing. An entry whose data failed the checks of the file it
// came from, or that the console's library would not take, is never handed on: reading it,
// recalling it or editing it answers its error (kMemErrBadData for a failed file check).
class CLibOperatorFileGen : public CLibOperatorBasic {
    Q_OBJECT

public:
    CLibOperatorFileGen(ILibraryOperatorOwner* owner, int libraryKind);

    int clearEntry(int entry, bool unprotectFirst) override;
    bool isProtected(int entry) override;
    int setProtected(int entry, bool on) override;
    QString title(int entry) override;
    int setTitle(int entry, const QString& text) override;
    bool hasData(int entry) override;
    bool isReadOnly(int entry) override;
    // Data that failed the checks of its file or that the console's library would not take.
    bool isDamaged(int entry) override;
    int queryEntry(int& out, int entry, int element, int parameter, int channel) override;
    int rowToEntry(int row) override;
    int entryToRow(int entry) override;
    int recall(uint32_t target, int entry, int marks) override;
    int store(uint32_t target, int entry) override;
    int readEntry(int entry, uint8_t* buffer, int size) override;
    int writeEntry(int entry, const uint8_t* data, int size, bool ignoreProtection) override;
    int packCurrent(uint32_t target, uint8_t* buffer, int size, int& outSize) override;
    int recallWithUndo(uint32_t target, const uint8_t* data, int size, int marks, bool withUndo) override;
    int entrySize(int entry) override;
    int recordSize() override;
    void beginOperation() override;
    void endOperation(bool commit) override;
    int entryCount() override;

protected:
    // The entry's bytes, empty without data.
    std::span<const uint8_t> entryBytes(int entry) const;
    // kMemErrNoData without data, kMemErrBadData for an entry that failed the checks of its file,
    // else what checkImage answers.
    int usableEntry(int entry);
    // Whether the console's library takes the image as it stands (a record of a known layout version,
    // of that version's length, with its checksum); the scene and automix images are checked by the
    // console's scene memory and automix store when they arrive there.
    virtual int checkImage(std::span<const uint8_t> bytes);
    // Edits a copy of the entry; when the edit answers 0 the copy replaces the entry (undo record,
    // signal) and the row is repainted. Answers the edit's result.
    int editEntry(int entry, const std::function<int(std::span<uint8_t>)>& edit);

    // Where titles and protect flags live in an image: the record functions of the console's library
    // of the kind (library()), unless the kind keeps them elsewhere. Called only when hasRecords().
    virtual bool hasRecords();
    virtual bool recordProtected(std::span<const uint8_t> bytes);
    virtual int putRecordProtected(std::span<uint8_t> bytes, bool on);
    virtual int recordTitle(std::span<const uint8_t> bytes, CLibraryBase::Title& out);
    // kMemErrSize for an image too short to hold the title.
    virtual int putRecordTitle(std::span<uint8_t> bytes, std::string_view text);
};
