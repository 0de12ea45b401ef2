#pragma once

#include "windows/library_setup/operators/lib_operator_basic.h"

#include "memory/libraries/library_base.h"

#include <QMap>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

// The console side of a library list for the libraries of kinds 1-8: the parameter memory's library
// as the editor's mirror holds it. Every access to the library is made under the memory API's lock;
// each change is recorded for undo and then told to the console: a single change as one library
// operation message, the changes of a multi-entry operation as one synchronisation of exactly the
// touched entries when the operation is committed (and only while the console is online).
//
// The entry operations are written once against the entry store (the store... functions below), so
// that the scene and automix operators only say how their own store does each step.
//
// Without a memory API that is a TMemAPI there is no library, and every operation answers 0 (false,
// no data) and does nothing.
class CLibOperatorIntGen : public CLibOperatorBasic {
    Q_OBJECT

public:
    // The library operation codes sent with TMemAPIBasic::sendLibraryOperation.
    static constexpr int kCodeRecall = 0x1000;
    static constexpr int kCodeStore = 0x1020;
    static constexpr int kCodeTitle = 0x1040;
    static constexpr int kCodeClear = 0x1060;
    static constexpr int kCodeProtect = 0x1400;
    static constexpr int kCodePatchLink = 0x1420;
    // Marks passed to the parameter memory: every consumer.
    static constexpr int kAllMarks = 4095;

    CLibOperatorIntGen(ILibraryOperatorOwner* owner, int libraryKind);
    ~CLibOperatorIntGen() override;

    int clearEntry(int entry, bool unprotectFirst) override;
    bool isProtected(int entry) override;
    int setProtected(int entry, bool on) override;
    QString title(int entry) override;
    int setTitle(int entry, const QString& text) override;
    bool hasData(int entry) override;
    bool isReadOnly(int entry) override;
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
    // A move rewrites every entry of the affected span: refused (kMemErrProtected, nothing written)
    // when any of them is protected, which would refuse its write and leave an entry lost and another
    // duplicated.
    int moveBlock(int from, int to, int count) override;
    int entryCount() override;
    // Marks the memory API's document modified, then libraryChanged.
    void notifyChanged(int entry) override;

    int operationNesting() const { return m_nesting; }

protected:
    // Sends a library operation, only while no multi-entry operation is open.
    void sendOperation(int channelKind, int index, int entry, int code);
    void markTouched(int entry);
    // Opens the dedicated editor of an effect unit after a recall into it (effect library only).
    void afterEffectRecall(uint32_t target);
    bool isOnline() const;
    // Makes a change to one entry under the lock, its undo record taken before: a refusal answers
    // its result and leaves the undo stack as it was; success hands the record on and repaints the
    // entry's row.
    int changeEntry(int entry, std::unique_ptr<undoObject> undo, const std::function<int()>& change);

    // ---- The entry store ------------------------------------------------------------------------------
    // Whether there is a store (here the library of the operator's kind); without one the entry
    // operations answer 0 (false, no data) and do nothing.
    virtual bool hasStore();
    // The store's own steps, each called under the memory API's lock and only when hasStore().
    virtual bool storeHasData(int entry);
    virtual bool storeIsProtected(int entry);
    virtual int storeSetProtected(int entry, bool on);
    virtual int storeClear(int entry, bool unprotectFirst);
    // The entry's title and a NUL.
    virtual int storeTitle(int entry, CLibraryBase::Title& out);
    virtual int storeSetTitle(int entry, std::string_view text);
    virtual int storeEntrySize(int entry);
    virtual int storeRecordSize();
    // The target's current data as one entry image into buffer; length := the image's bytes.
    virtual int storePackCurrent(uint32_t target, std::span<uint8_t> buffer, uint32_t& length);
    virtual int storeRecallImage(uint32_t target, int marks, std::span<const uint8_t> image, bool withUndo);

    // The undo record of a recall of an image into target; null when such a recall is not undone
    // from the library list.
    virtual std::unique_ptr<undoObject> recallUndoRecord(uint32_t target);
    // What follows a recall of an image into target: the console is brought up to date.
    virtual void afterImageRecall(uint32_t target, bool withUndo);
    // What follows a title change, before the console is told: the memory API's task is woken so that
    // every title shown is read again.
    virtual void afterTitleChange();

private:
    int m_nesting = 0;
    std::unique_ptr<QMap<int, bool>> m_touched;
};
