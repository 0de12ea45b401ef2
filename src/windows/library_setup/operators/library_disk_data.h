#pragma once

#include "windows/library_setup/operators/library_entry_data.h"

#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QDataStream;
class UndoMacro;
class undoObject;

// The Library window's library document: for every library kind a table of entries as a library file
// carries them, with the kind's file name, and the window's library undo stack.
//
// Item i of a kind's table stands for the console entry (first entry number + i): the console's
// presets and undo buffer are never in a library file. A library file is one chunk container of the
// kind's data type, one block per item with data, numbered with the console's entry number.
//
// Reading validates the whole file into scratch before it changes the table: a file that is not a
// library file of the current kind, or that is cut short, changes nothing and answers a result code
// with a message. Entries that fail their checks (a record of the wrong length or with a bad
// checksum, an automix blob with a short header) are kept but marked invalid.
//
// The undo stack holds at most two records; undoLast executes the newest without removing it, and
// because executing records the opposite change, a second undo takes the first back.
//
// User-interface thread only.
class LibraryDiskData : public QObject {
    Q_OBJECT

public:
    static constexpr int kUndoDepth = 2;

    // The results of read and write besides 0.
    enum EFileResult : int {
        kFileOk = 0,
        kFileNotLibrary = 1, // no chunk container, or one whose blocks are cut short
        kFileWrongKind = 2,  // a library file of another kind
        kFileWriteFailed = 3,
        kFileNoKind = 4,     // the current kind has no library file
    };

    // One table per (kind, entry count), in the order given; the first is current.
    explicit LibraryDiskData(const std::vector<std::pair<int, int>>& kindsAndCounts);
    // The tables of the Library window's tabs, with every entry the console has per kind.
    LibraryDiskData();
    ~LibraryDiskData() override;

    // The tab order of the Library window and the user entries the console has per kind.
    static std::vector<std::pair<int, int>> standardKinds();
    // The chunk container data type of a kind; 0 for a kind without library files.
    static int dataTypeOfKind(int kind);
    static int firstEntryNumberOfKind(int kind);
    // "." + "Q7" + the kind's letter; empty for a kind without library files.
    static QString fileExtensionOfKind(int kind);

    // ---- Tables -------------------------------------------------------------------------------------

    // Clears the undo stack, then makes the first table of that kind current (none: no change).
    void selectKind(int kind);
    int currentKind() const;
    int itemCount() const;
    // Every item of the current table that has data becomes empty (no undo record, no signal).
    void eraseCurrentKind();

    // Replaces an item by a copy of the bytes (empty when data is null) after recording an undo
    // record; nothing outside the table.
    void setEntry(int index, const uint8_t* data, int length);
    // Puts a saved item back as it was (bytes and validity), after recording an undo record.
    void restoreEntry(int index, const LibraryEntryData& item);
    // The item's bytes for an edit in place, after recording an undo record and announcing the
    // change; null outside the table or for an item without data.
    uint8_t* entryForWrite(int index);
    const uint8_t* entryData(int index) const;
    int entrySize(int index) const;
    bool hasEntryData(int index) const;
    // Whether the item's data passed the checks of the file it came from.
    bool isEntryValid(int index) const;
    const LibraryEntryData* item(int index) const;

    void setFileName(const QString& name);
    QString fileName() const;
    // "No File" while the file name is empty, else the part after the last "/".
    QString displayName() const;
    int firstEntryNumber() const;

    // ---- Library files ----------------------------------------------------------------------------

    // Writes the current table as a library file, raw. kFileWriteFailed when an item cannot be
    // written (nothing is written then) or the stream fails.
    int write(QDataStream& stream);
    // Reads a library file of the current kind into the current table; items no block names keep
    // their content. Blocks outside the table are skipped. On failure nothing changes and
    // lastError() says why. A file that does not start as a chunk container is refused after its
    // first 24 bytes, and one larger than any library before more is read.
    int read(QDataStream& stream);
    QString lastError() const { return m_lastError; }

    // ---- Undo stack -------------------------------------------------------------------------------

    // Takes the record: into the open group, else onto the stack (the oldest goes when it is full).
    void pushUndo(undoObject* record);
    // Opens a group of records that is undone as one step; a group opened inside it joins it.
    void beginUndoMacro();
    // Closes the group: pushes it when any of its records restores data, else deletes it.
    void endUndoMacro();
    bool hasUndo() const { return !m_undoStack.empty(); }
    // Executes the newest record, which stays on the stack.
    void undoLast();
    void clearUndo();
    int undoCount() const { return static_cast<int>(m_undoStack.size()); }
    const undoObject* newestUndo() const { return m_undoStack.empty() ? nullptr : m_undoStack.back().get(); }

Q_SIGNALS:
    // An item changed through setEntry or entryForWrite.
    void dataChanged(int index);

private:
    struct KindTable {
        int kind = 0;
        std::vector<LibraryEntryData> items;
        QString fileName;
    };

    KindTable* current() { return m_current < m_tables.size() ? &m_tables[m_current] : nullptr; }
    const KindTable* current() const { return m_current < m_tables.size() ? &m_tables[m_current] : nullptr; }
    LibraryEntryData* itemAt(int index);
    const LibraryEntryData* itemAt(int index) const;
    void recordUndoOf(int index);

    std::vector<KindTable> m_tables;
    size_t m_current = 0;
    std::deque<std::shared_ptr<undoObject>> m_undoStack;
    std::unique_ptr<UndoMacro> m_openMacro;
    int m_macroDepth = 0;
    QString m_lastError;
};
