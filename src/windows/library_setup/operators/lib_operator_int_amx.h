#pragma once

#include "windows/library_setup/operators/lib_operator_int_gen.h"

class CAutomixLibrary;

// The console side of the automix list: the memory API's automix store. Entry images are compressed
// automix blobs; slot 0 is the console's current automix, slots 1-16 the library. A store is the
// console's own (the editor fetches it afterwards), so only its undo record and message are made
// here. Swaps and moves inside the list rearrange only the slot order, which is then sent whole.
class CLibOperatorIntAmx : public CLibOperatorIntGen {
    Q_OBJECT

public:
    explicit CLibOperatorIntAmx(ILibraryOperatorOwner* owner);

    int entryCount() override;
    int packCurrent(uint32_t target, uint8_t* buffer, int size, int& outSize) override;
    int recallWithUndo(uint32_t target, const uint8_t* data, int size, int marks, bool withUndo) override;
    int recall(uint32_t target, int entry, int marks) override;
    int store(uint32_t target, int entry) override;
    int clearEntry(int entry, bool unprotectFirst) override;
    bool isProtected(int entry) override;
    int setProtected(int entry, bool on) override;
    QString title(int entry) override;
    int setTitle(int entry, const QString& text) override;
    bool hasData(int entry) override;
    bool isReadOnly(int entry) override;
    int queryEntry(int& out, int entry, int element, int parameter, int channel) override;
    int entrySize(int entry) override;
    int recordSize() override;
    int indexTableSize() override;
    void indexTable(uint8_t* buffer) override;
    void setIndexTable(const uint8_t* data) override;
    int exchangeEntries(CLibOperatorBasic* source, int sourceEntry, int entry) override;
    int moveBlock(int from, int to, int count) override;

private:
    CAutomixLibrary* automix() const;
};
