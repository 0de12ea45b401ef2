#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

class TGetSetDataInterface;

// The bulk data types: which blocks of the console's memory travel as bulk dumps, how they are
// numbered, and the messages that carry them. Plain C++ shared by the memory API and the console
// emulator, so that both sides number and frame blocks the same way.

// One row of number ranges of a bulk data type. A table ends with a row whose first number is
// negative.
struct BulkRange {
    int32_t first;
    int32_t last; // -1: open
    int32_t base;
    int32_t kind;
};

// The kinds of a row.
enum EBulkRangeKind : int32_t {
    kBulkUndoEntry = 0,      // 8192: the library's undo entry (entry 0)
    kBulkEntries = 2,        // stored entries of a library
    kBulkBlocks = 6,         // blocks of a collection, plug-in card data
    kBulkCurrent = 7,        // 256: the current settings (edit buffer)
    kBulkChannelCurrent = 8, // current settings of single channels or units
};

namespace Bulk {
constexpr int kMaxBlock = 3072;        // raw data bytes per dump message
constexpr int kRequestLength = 16;
constexpr int kUndoNumber = 8192;
constexpr int kCurrentNumber = 256;
constexpr int kChannelCurrentBase = 8448; // 0x2100 + 128 × channel kind
constexpr int kLongestDump = 3538;     // 'N': 25 header bytes, 3511 encoded bytes, checksum and F7
constexpr int kNoLibraryCode = 255;

// The header lengths of a dump message: 19 for ordinary letters, 21 for 'a', 25 for 'N'.
constexpr int dumpHeaderLength(int letter) { return letter == 'a' ? 21 : letter == 'N' ? 25 : 19; }

// Bulk request (16 bytes) into buffer: F0 43 2n 7E, the identifier ("LM  8C12" when null), the letter,
// the console number in two 7-bit bytes, F7.
int buildRequest(uint8_t* buffer, int device, int letter, int consoleNumber, const char* identifier = nullptr);
// The header of a dump message into buffer (dumpHeaderLength bytes): F0 43 0n 7E, the byte count, the
// identifier, the letter, the console number and the letter's block fields.
int buildDumpHeader(uint8_t* buffer, int device, int letter, int consoleNumber, int blockIndex, int lastBlockIndex,
                    int byteCount, const char* identifier = nullptr);
// Number of dump messages for size bytes of data (at least one: an empty block is sent as one empty
// dump by the console).
constexpr int blockCount(int size) { return size <= 0 ? 1 : (size + kMaxBlock - 1) / kMaxBlock; }
// The complete dump message of block blockIndex of data (kMaxBlock bytes per block).
std::vector<uint8_t> dumpMessage(int device, int letter, int consoleNumber, std::span<const uint8_t> data,
                                 int blockIndex, const char* identifier = nullptr);

// A bulk request of this device (exactly 16 bytes, the standard identifier): the letter and the
// console number; false otherwise.
bool readRequest(std::span<const uint8_t> message, int device, int& letter, int& consoleNumber);
} // namespace Bulk

// How an accessor reaches its data: the memory's library or collection of the memory index, the
// scene memory, the automix store or the plug-in card arrays.
enum class EBulkAccessorFamily { kLibrary, kCollection, kScene, kAutomix, kPluginCard };

// One bulk data type. The table part is constant; the accessor belongs to the item. The reassembly
// fields collect the blocks of an incoming dump; whoever owns the items guards them (the memory API
// with its lock).
class BulkItem {
public:
    int memoryIndex = 0;
    uint8_t libraryCode = Bulk::kNoLibraryCode;
    uint8_t typeCode = 0;
    uint8_t fileOrder = 0;
    uint8_t transferOrder = 0;
    int numberOffset = 0;
    const BulkRange* ranges = nullptr; // ends with a row whose first number is negative
    std::unique_ptr<TGetSetDataInterface> accessor;
    std::vector<uint8_t> reassembly;   // decoded bytes of the dump being received
    int blockCount = 0;                // blocks received into it so far
    int reassemblyNumber = -1;         // the number k of that dump
    int reassemblyLastBlock = 0;       // its last block index
    const char* name = "";             // untranslated; the memory API's context translates it
    char letter = 0;
    int answerTimeout = 5000;
    EBulkAccessorFamily family = EBulkAccessorFamily::kLibrary;

    BulkItem();
    ~BulkItem();
    BulkItem(BulkItem&&) noexcept;
    BulkItem& operator=(BulkItem&&) noexcept;

    // The rows as a span (without the end row).
    std::span<const BulkRange> rows() const;
    // The row that holds k; nullptr when none does.
    const BulkRange* rowOf(int k) const;
    // True when the row of k has a base below 256, also for numbers in no row.
    bool isEntryNumber(int k) const;
    // The number as the accessor takes it: k in entry rows and outside every row, 0 for the 8192 row,
    // the channel kind in current rows.
    int accessorNumber(int k) const;
    // k minus the row's base (k outside every row: k).
    int indexInRange(int k) const;
    // The console's number of block k: k above 255; k - 1 for the library letters; k otherwise.
    int consoleNumber(int k) const;
    int numberFromConsole(int consoleNumber) const;
    // The record id of block k in files: k minus the number offset below 256, else k; and back.
    int recordId(int k) const;
    int numberOfRecordId(int id) const;
    // Empties the reassembly.
    void resetReassembly();
};

// The table row of one data type (exposed for tests and for the emulator).
struct BulkTypeRow {
    char letter;
    const char* name;
    uint8_t typeCode;
    uint8_t order;
    int numberOffset;
    uint8_t libraryCode;
    int memoryIndex;
    int answerTimeout;
    EBulkAccessorFamily family;
    const BulkRange* ranges;
};
std::span<const BulkTypeRow> bulkTypeTable();

// The map from letter to item. Items are built with their table fields and without accessors.
using BulkItems = std::map<int, BulkItem>;
BulkItems makeBulkItems();

// The channel kind of the current row starting at first (256-768 and from 8448, 128 numbers per
// kind); -1 for other rows.
int bulkChannelKindOfRow(int first);
