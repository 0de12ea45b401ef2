#pragma once

#include "link/bulk/bulk_types.h"

#include <cstdint>
#include <vector>

class CAutomixLibrary;
class CCollectionBase;
class CLibraryBase;
class CMixerMemory;

// What the accessors of the bulk data types work on: the parameter memory with its libraries and
// collections, the automix store, the plug-in effect card arrays, and the lock that guards them.
// The memory API provides it for the editor, the console emulator for its own memory.
class IBulkDataHost {
public:
    // The recursive lock around every accessor operation (a host without one does nothing).
    virtual void lockBulkData() = 0;
    virtual void unlockBulkData() = 0;
    // The parameter memory; null while there is none.
    virtual CMixerMemory* bulkMemory() = 0;
    // The automix store; null when the host has none.
    virtual CAutomixLibrary* bulkAutomix() = 0;
    // Plug-in effect card array 0-2; null for other numbers.
    virtual std::vector<uint8_t>* pluginCardBlock(int number) = 0;
    // The marks that data stored from outside carry: every consumer but the console transmitter.
    virtual uint32_t bulkWriteMarks() const = 0;
    // Told after an accessor changed stored data (under the lock).
    virtual void bulkDataWritten() {}

protected:
    ~IBulkDataHost() = default;
};

// Reads and writes the blocks of one bulk data type. Every operation takes the host's lock itself,
// except the automix setData, which runs under the caller's lock (callers of the memory API hold it
// there anyway). Results are the parameter memory's 16-bit result codes.
class TGetSetDataInterface {
public:
    virtual ~TGetSetDataInterface() = default;

    // Copies the block into buffer; *length is the buffer size on entry and, for compressed current
    // data (and the automix and plug-in card blocks), the data size on return.
    virtual int getData(bool current, int accessorNumber, int index, uint8_t* buffer, int* length, int firstOfRow,
                        bool compressed) = 0;
    // Bytes needed for the block; 0 when there is no data.
    virtual int dataSize(bool current, int accessorNumber, int firstOfRow) = 0;
    // Stores the block with the host's write marks.
    virtual int setData(bool current, int accessorNumber, int index, const uint8_t* data, int length,
                        bool compressed) = 0;
    // True for the library, collection and scene families: an empty dump of one of their entries
    // erases it.
    virtual bool isItemLibrary() const = 0;

    // The largest block that setData can take for a number (its record at the largest layout, the
    // worst-case compressed size, the automix capacity); incoming dumps are refused beyond it.
    virtual int maxDataSize(bool current, int accessorNumber, int firstOfRow) = 0;
    // Erases a stored entry (protection removed first) with the host's write marks; kMemErrRange
    // for data that are no entries.
    virtual int eraseEntry(int accessorNumber) = 0;
    // Whether a stored entry holds data.
    virtual bool entryUsed(int accessorNumber) = 0;
};

// The accessor of a row of the table: made for every item by makeBulkAccessors.
void makeBulkAccessors(BulkItems& items, IBulkDataHost& host);

// The scene memory's accessor (bulk_scene_accessor.h) needs the scene memory in slot 0 of the memory's
// libraries; without it every scene block answers kMemErrNotReady (dataSize 0).
