#pragma once

#include "windows/library_setup/operators/lib_operator_int_indexed.h"

// The console side of the automix list: the memory API's automix store. Entry images are compressed
// automix blobs; slot 0 is the console's current automix, slots 1-16 the library. A store is the
// console's own (the editor fetches it afterwards), so only its undo record and message are made
// here. A recall of an image is not undone from the list.
class CLibOperatorIntAmx : public CLibOperatorIntIndexed {
    Q_OBJECT

public:
    explicit CLibOperatorIntAmx(ILibraryOperatorOwner* owner);

    int entryCount() override;
    int recall(uint32_t target, int entry, int marks) override;
    int store(uint32_t target, int entry) override;
    bool isReadOnly(int entry) override;
    int queryEntry(int& out, int entry, int element, int parameter, int channel) override;

protected:
    bool hasStore() override;
    bool storeHasData(int entry) override;
    bool storeIsProtected(int entry) override;
    int storeSetProtected(int entry, bool on) override;
    int storeClear(int entry, bool unprotectFirst) override;
    int storeTitle(int entry, CLibraryBase::Title& out) override;
    // An empty slot answers kMemErrNoData before anything else.
    int storeSetTitle(int entry, std::string_view text) override;
    int storeEntrySize(int entry) override;
    int storeRecordSize() override;
    int storePackCurrent(uint32_t target, std::span<uint8_t> buffer, uint32_t& length) override;
    int storeRecallImage(uint32_t target, int marks, std::span<const uint8_t> image, bool withUndo) override;
    std::unique_ptr<undoObject> recallUndoRecord(uint32_t target) override;
    // Automix titles are shown by no parameter: nothing to wake.
    void afterTitleChange() override;

    uint32_t tableSize() override;
    void readTable(uint8_t* buffer) override;
    int writeTable(const uint8_t* data) override;
    int swapInTable(int a, int b) override;
    int moveInTable(int from, int to, int count) override;
};
