#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class CAutomixLibrary;
class CLibraryBase;
class ILibraryOperatorOwner;
class LibraryDiskData;
class TMemAPI;
class TMemAPIBasic;
class undoObject;

// The operations a library list makes on its numbered entries, whether the list shows one of the
// console's libraries (console side) or the entries of a library file held by the Library window's
// library document (file side). This class holds what every kind shares: the range checks, swap,
// paste, copy to many and block move, the grouping of their undo records into one step, the current
// target of a recall or store, and the notifications. The concrete classes provide the rest.
//
// Entries are the library's own numbers; rows are the list's 0-based rows (rowToEntry, entryToRow).
// Results are the parameter memory's result codes (0 success, kMemErrRange -1, kMemErrReadOnly -5,
// kMemErrProtected -11, kMemErrNoSpace -15, kMemErrNoData -17, ...).
//
// Every change records how to undo it before it is made, and hands the record to the undo holder
// only once the change has succeeded: a refused change leaves the undo stack as it was.
//
// User-interface thread only. The base's own operations take no lock; operators take the memory
// API's lock (locked) around each access to the parameter memory and never hold it while they send,
// synchronise, emit a signal or call out to the owning list.
class CLibOperatorBasic : public QObject {
    Q_OBJECT

public:
    using EntryList = QList<quint16>;

    // A recall or store target: low 16 bits the channel kind (0 input, 1 bus, 2 AUX, 3 matrix,
    // 4 stereo), high 16 bits the index within it (the GEQ or effect unit, channel kind 0).
    static constexpr uint32_t makeTarget(int channelKind, int index)
    {
        return (uint32_t(index) << 16) | (uint32_t(channelKind) & 0xFFFF);
    }
    static constexpr int targetKind(uint32_t target) { return int(target & 0xFFFF); }
    static constexpr int targetIndex(uint32_t target) { return int(target >> 16); }

    enum EProtection : bool {
        kRespectProtection = false,
        kIgnoreProtection = true,
    };
    enum EUnprotect : bool {
        kKeepProtection = false,
        kUnprotectFirst = true,
    };
    enum ECommit : bool {
        kDiscard = false,
        kCommit = true,
    };

    static constexpr int kSceneKind = 0;
    static constexpr int kGateKind = 2;
    static constexpr int kGEQKind = 5;
    static constexpr int kEffectKind = 6;
    static constexpr int kAutomixKind = 11;
    static constexpr int kNotReady = -3;

    // The title of an entry without data.
    static QString noDataTitle();

    CLibOperatorBasic(ILibraryOperatorOwner* owner, int libraryKind);
    ~CLibOperatorBasic() override;

    void setMemoryAPI(TMemAPIBasic* api) { m_api = api; }
    TMemAPIBasic* memoryAPI() const { return m_api; }
    void setUndoHolder(LibraryDiskData* holder) { m_undoHolder = holder; }
    LibraryDiskData* undoHolder() const { return m_undoHolder; }
    int libraryKind() const { return m_kind; }
    ILibraryOperatorOwner* owner() const { return m_owner; }

    // ---- Entry operations -------------------------------------------------------------------------

    virtual int recallToCurrent(int entry, int marks);
    virtual int storeFromCurrent(int entry);
    virtual int clearEntry(int entry, bool unprotectFirst) = 0;
    virtual bool isProtected(int entry) = 0;
    virtual int setProtected(int entry, bool on) = 0;
    // Only scenes carry patch links: every other library answers 0 and refuses a change
    // (kMemErrNotReady).
    virtual int inputPatchLink(int entry);
    virtual int setInputPatchLink(int entry, int link);
    virtual int outputPatchLink(int entry);
    virtual int setOutputPatchLink(int entry, int link);
    // 16 characters; "[   No Data!   ]" when there is none.
    virtual QString title(int entry) = 0;
    virtual int setTitle(int entry, const QString& text) = 0;
    virtual bool hasData(int entry) = 0;
    virtual bool isReadOnly(int entry) = 0;
    // An entry that holds data which cannot be used (a file entry that failed its checks): it is
    // never handed on, and every operation but overwriting or clearing it is refused. False here.
    virtual bool isDamaged(int entry);
    // One parameter value stored inside the entry; kMemErrNoData when the entry is empty.
    virtual int queryEntry(int& out, int entry, int element, int parameter, int channel) = 0;

    // ---- Multi-entry operations and their checks ---------------------------------------------------

    // Exchanges the source's entry with this operator's entry; libraryMoved for the entry's row.
    virtual int swapEntry(CLibOperatorBasic* source, int sourceEntry, int entry);
    // Moves count entries starting at from to stand before entry to.
    virtual int moveEntries(int from, int to, int count);
    // The source entries, in order, into the entries from first on.
    virtual int pasteEntries(CLibOperatorBasic* source, const EntryList& sourceEntries, int first);
    // One source entry into every listed entry (the caller groups the undo records).
    virtual int copyEntryToMany(CLibOperatorBasic* source, int sourceEntry, const EntryList& entries);
    virtual int checkSwap(CLibOperatorBasic* source, int sourceEntry, int entry);
    virtual int checkMove(int from, int to, int count);
    virtual int checkPaste(const EntryList& entries, int first);
    virtual int checkRange(const EntryList& entries, int first);
    // Shortens the list to the entries that fit from first on.
    virtual void clipToCount(EntryList& entries, int first);
    // Opens one undo step for this operator and the other (null or this: this one only).
    virtual void beginUndoGroup(CLibOperatorBasic* other);
    virtual void endUndoGroup(CLibOperatorBasic* other);
    // Hands a record to the undo holder; without one the record is deleted.
    virtual void pushUndo(undoObject* record);
    virtual void rowsToEntries(EntryList& rows);
    virtual int rowToEntry(int row) = 0;
    virtual int entryToRow(int entry) = 0;
    virtual uint32_t currentTarget();

    // ---- Entry images -------------------------------------------------------------------------------

    virtual int recall(uint32_t target, int entry, int marks) = 0;
    virtual int store(uint32_t target, int entry) = 0;
    virtual int readEntry(int entry, uint8_t* buffer, int size) = 0;
    virtual int writeEntry(int entry, const uint8_t* data, int size, bool ignoreProtection) = 0;
    // The console's current data of the target as one entry image (console side only).
    virtual int packCurrent(uint32_t target, uint8_t* buffer, int size, int& outSize) = 0;
    // An entry image given as bytes recalled into the target (console side only).
    virtual int recallWithUndo(uint32_t target, const uint8_t* data, int size, int marks, bool withUndo) = 0;
    virtual int entrySize(int entry) = 0;
    // The buffer size packCurrent needs.
    virtual int recordSize() = 0;
    // A multi-entry operation: while it is open no single-operation message is sent, and a commit
    // hands the touched entries to the console together.
    virtual void beginOperation() = 0;
    virtual void endOperation(bool commit) = 0;
    // The scene directory or the automix slot order; 0 bytes (nothing read or written) for every
    // other library.
    virtual int indexTableSize();
    virtual void indexTable(uint8_t* buffer);
    virtual void setIndexTable(const uint8_t* data);
    virtual int exchangeEntries(CLibOperatorBasic* source, int sourceEntry, int entry);
    virtual int moveBlock(int from, int to, int count);
    virtual CLibOperatorBasic* partnerOperator();
    virtual int entryCount() = 0;
    // libraryChanged with the entry's row.
    virtual void notifyChanged(int entry);

Q_SIGNALS:
    void libraryChanged(int row);
    void libraryMoved(int row, int numMoved);

protected:
    // Runs access under the memory API's lock and answers its result.
    template <class Access>
    auto locked(Access access)
    {
        Lock lock(m_api);
        return access();
    }

    // The memory API when it is the editor's own (null otherwise), and from it the parameter
    // memory's library of the operator's kind and the automix store: null without one.
    TMemAPI* api() const;
    CLibraryBase* library() const;
    CAutomixLibrary* automix() const;

    // A stored title (NUL-terminated within capacity bytes) as text.
    static QString titleText(const char* text, size_t capacity);

    bool anyReadOnly(int a, int b);
    bool anyProtected(int a, int b);
    // The last entry of a block move's affected span.
    static int moveSpanEnd(int from, int to, int count) { return from < to ? to - 1 : from + count - 1; }

private:
    // Takes the memory API's lock for its lifetime (nothing without a memory API).
    class Lock {
    public:
        explicit Lock(TMemAPIBasic* api);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        TMemAPIBasic* m_api;
    };

    ILibraryOperatorOwner* m_owner;
    int m_kind;
    TMemAPIBasic* m_api = nullptr;
    LibraryDiskData* m_undoHolder = nullptr;
};
