/*
 * Holds the constant table of bulk data types with their number ranges, and turns it into the
 * letter-keyed BulkItems. BulkItem methods map a bulk number k onto the numbers other parts use:
 * rowOf finds the row that holds k, and from that row come the accessor number, the index in the
 * row, the console number and the file record id. The Bulk functions frame sysex messages.
 * dumpMessage cuts data into kMaxBlock-byte blocks, 7-bit packs one block after the header, and
 * appends a checksum and the end byte. readRequest parses the 16-byte request that buildRequest
 * writes.
 */
#include "link/bulk/bulk_types.h"

#include "link/bulk/bulk_accessors.h"
#include "link/sysex/sysex_protocol.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A last number of -1 makes a row hold only its first number (see rowOf).
constexpr int32_t kOpen = -1;
// The terminator: rows() counts rows until it meets a negative first number.
constexpr BulkRange kEnd = {-1, -1, -1, -1};
// The undo row's base of -1 is below 256, so isEntryNumber treats 8192 as an entry number;
// accessorNumber still maps it to 0 by its first number.
constexpr BulkRange kUndoRow = {Bulk::kUndoNumber, kOpen, -1, kBulkUndoEntry};

// The current channel rows of the channel libraries: 0x2100 + 128 × channel kind, one number per
// channel of the kind (96 inputs, 8 buses, 12 AUX, 8 matrices, 2 stereo).
#define CALVAN_CHANNEL_ROWS                                                                                          \
    {8448, 8543, 8448, kBulkChannelCurrent}, {8576, 8583, 8576, kBulkChannelCurrent},                               \
        {8704, 8715, 8704, kBulkChannelCurrent}, {8832, 8839, 8832, kBulkChannelCurrent},                           \
        {8960, 8961, 8960, kBulkChannelCurrent}

// clang-format off
//                                       first  last  base  kind
constexpr BulkRange kKeysRanges[]     = {{0,     7,    0,    kBulkBlocks}, kEnd};
// Block rows have base 0, so accessorNumber and indexInRange both pass k through unchanged.
constexpr BulkRange kLayerRanges[]    = {{0,     3,    0,    kBulkBlocks}, kEnd};
constexpr BulkRange kSingleRanges[]   = {{256,   256,  256,  kBulkBlocks}, kEnd};
constexpr BulkRange kCardRanges[]     = {{0,     2,    0,    kBulkBlocks}, kEnd};
// The entry rows have base 0, so a stored scene's accessor number is k itself. The 256 row yields
// channel kind 0 through bulkChannelKindOfRow.
constexpr BulkRange kSceneRanges[]    = {{2,     100,  0,    kBulkEntries},
                                         {102,   200,  0,    kBulkEntries},
                                         {256,   256,  256,  kBulkCurrent},
                                         kUndoRow,
                                         {8448,  8448, 8448, kBulkChannelCurrent}, kEnd};
// CALVAN_CHANNEL_ROWS expands to five rows here, one per channel kind, between the undo row and
// the terminator.
constexpr BulkRange kEQRanges[]       = {{41,    200,  0,    kBulkEntries}, kUndoRow, CALVAN_CHANNEL_ROWS, kEnd};
constexpr BulkRange kGateRanges[]     = {{5,     128,  0,    kBulkEntries}, kUndoRow,
                                         {8448,  8543, 8448, kBulkChannelCurrent}, kEnd};
constexpr BulkRange kCompRanges[]     = {{37,    128,  0,    kBulkEntries}, kUndoRow, CALVAN_CHANNEL_ROWS, kEnd};
constexpr BulkRange kEffectRanges[]   = {{68,    128,  0,    kBulkEntries}, kUndoRow,
                                         {8448,  8455, 8448, kBulkChannelCurrent}, kEnd};
constexpr BulkRange kGEQRanges[]      = {{2,     129,  0,    kBulkEntries}, kUndoRow,
                                         {8448,  8453, 8448, kBulkChannelCurrent}, kEnd};
// Each channel kind appears twice, once from 256 and once from 8448, and both map to the same
// kind: 384 and 8576 both give kind 1.
constexpr BulkRange kChannelRanges[]  = {{3,     129,  0,    kBulkEntries}, kUndoRow,
                                         {256,   351,  256,  kBulkChannelCurrent},
                                         {384,   391,  384,  kBulkChannelCurrent},
                                         {512,   523,  512,  kBulkChannelCurrent},
                                         {640,   647,  640,  kBulkChannelCurrent},
                                         {768,   769,  768,  kBulkChannelCurrent},
                                         CALVAN_CHANNEL_ROWS, kEnd};
constexpr BulkRange kPatchRanges[]    = {{2,     33,   0,    kBulkEntries},
                                         {256,   256,  256,  kBulkCurrent},
                                         kUndoRow,
                                         {8448,  8448, 8448, kBulkChannelCurrent}, kEnd};
// The automix type has neither an undo row nor single-channel rows.
constexpr BulkRange kAutomixRanges[]  = {{1,     16,   0,    kBulkEntries},
                                         {256,   256,  256,  kBulkCurrent}, kEnd};

using F = EBulkAccessorFamily;
// The data types in the order of their letters. Order: file order and transfer order (equal).
constexpr BulkTypeRow kBulkTypes[] = {
    // letter name                         type  order offset code memory time-out family        ranges
    {'C', "Control Collection",            0x70, 17,  0,    255,  5,     5000,   F::kCollection, kSingleRanges},
    {'E', "Effect Library",                0x34, 6,   0,    4,    6,     5000,   F::kLibrary,    kEffectRanges},
    {'F', "GEQ Library",                   0x36, 7,   1,    5,    5,     5000,   F::kLibrary,    kGEQRanges},
    {'G', "Gate Library",                  0x32, 3,   0,    2,    2,     5000,   F::kLibrary,    kGateRanges},
    {'H', "Channel Library",               0x35, 5,   1,    6,    1,     5000,   F::kLibrary,    kChannelRanges},
    {'I', "User Define Plugins",           0x42, 13,  0,    255,  7,     5000,   F::kCollection, kKeysRanges},
    {'J', "Bus to Stereo Library",         0x39, 8,   1,    9,    9,     5000,   F::kLibrary,    kPatchRanges},
    {'K', "Surround Monitor Library",      0x3A, 11,  1,    10,   10,    5000,   F::kLibrary,    kPatchRanges},
    {'L', "User Define Layer",             0x41, 12,  0,    255,  6,     5000,   F::kCollection, kLayerRanges},
    {'N', "Plug-in effect card data",      0xF0, 18,  -4,   255,  12,    5000,   F::kPluginCard, kCardRanges},
    {'O', "Output Patch Library",          0x38, 10,  1,    8,    8,     5000,   F::kLibrary,    kPatchRanges},
    {'P', "Program Collection",            0x60, 16,  0,    255,  4,     5000,   F::kCollection, kSingleRanges},
    {'Q', "EQ Library",                    0x31, 2,   0,    1,    4,     5000,   F::kLibrary,    kEQRanges},
    {'R', "Input Patch Library",           0x37, 9,   1,    7,    7,     5000,   F::kLibrary,    kPatchRanges},
    {'S', "Setup Memory",                  0x50, 0,   0,    255,  9,     5000,   F::kCollection, kSingleRanges},
    {'U', "User Assignable Layer",         0x44, 15,  0,    255,  11,    5000,   F::kCollection, kLayerRanges},
    {'V', "User Define Keys",              0x43, 14,  0,    255,  8,     5000,   F::kCollection, kKeysRanges},
    {'Y', "Comp Library",                  0x33, 4,   0,    3,    3,     5000,   F::kLibrary,    kCompRanges},
    {'a', "Automix Data",                  0x20, 19,  0,    11,   11,    180000, F::kAutomix,    kAutomixRanges},
    {'m', "Scene Memory Library",          0x10, 1,   1,    0,    0,     5000,   F::kScene,      kSceneRanges},
};
// clang-format on
#undef CALVAN_CHANNEL_ROWS

bool isLibraryLetter(int letter)
{
    return Sysex::isBulkItemLetter(letter);
}

// Exactly kBulkIdentifierLength bytes are copied with the top bit cleared, so a given identifier
// must be at least that long; no terminator is looked for.
void putIdentifier(uint8_t* out, const char* identifier)
{
    const char* name = identifier != nullptr ? identifier : Sysex::kBulkIdentifier;
    for (size_t i = 0; i < Sysex::kBulkIdentifierLength; ++i) {
        out[i] = uint8_t(name[i] & 0x7F);
    }
}

} // namespace

std::span<const BulkTypeRow> bulkTypeTable()
{
    return kBulkTypes;
}

// Example: 8704 gives (8704 - 8448) / 128 = 2, and 512 gives (512 - 256) / 128 = 2. The undo
// number 8192 lies between the two bands and gives -1.
int bulkChannelKindOfRow(int first)
{
    if (first >= Bulk::kChannelCurrentBase) {
        return (first - Bulk::kChannelCurrentBase) / 128;
    }
    if (first >= Bulk::kCurrentNumber && first <= 768) {
        return (first - Bulk::kCurrentNumber) / 128;
    }
    return -1;
}

// ---- BulkItem ------------------------------------------------------------------------------------

BulkItem::BulkItem() = default;
// These are defined here, where TGetSetDataInterface is complete, because destroying the
// unique_ptr accessor needs the complete type.
BulkItem::~BulkItem() = default;
BulkItem::BulkItem(BulkItem&&) noexcept = default;
BulkItem& BulkItem::operator=(BulkItem&&) noexcept = default;

// A null table gives an empty span; otherwise the span stops before the terminator.
std::span<const BulkRange> BulkItem::rows() const
{
    if (ranges == nullptr) {
        return {};
    }
    size_t count = 0;
    while (ranges[count].first >= 0) {
        ++count;
    }
    return {ranges, count};
}

// The undo row (8192, open) holds only 8192: the single-channel rows from 8448 follow it.
const BulkRange* BulkItem::rowOf(int k) const
{
    // The first matching row wins. An open row matches only its first number, so in the EQ table
    // 8192 hits the undo row, while 8704 falls into the channel row from 8704.
    for (const BulkRange& row : rows()) {
        if (row.last < 0 ? k == row.first : k >= row.first && k <= row.last) {
            return &row;
        }
    }
    return nullptr;
}

// Numbers in no row count as entry numbers, so callers treat unknown numbers like stored entries.
bool BulkItem::isEntryNumber(int k) const
{
    const BulkRange* row = rowOf(k);
    return row == nullptr || row->base < Bulk::kCurrentNumber;
}

// Examples for the Channel Library: k = 50 gives 50; k = 8192 gives 0; k = 390 lies in the row
// from 384 and gives kind 1; k = 8710 gives kind 2.
int BulkItem::accessorNumber(int k) const
{
    const BulkRange* row = rowOf(k);
    if (row == nullptr) {
        return k;
    }
    if (row->first == Bulk::kUndoNumber) {
        return 0;
    }
    if (row->base < Bulk::kCurrentNumber) {
        return k;
    }
    return bulkChannelKindOfRow(row->first);
}

// Example: in the EQ table, k = 8710 lies in the row based at 8704 and gives 6; entry numbers give
// k itself because their base is 0.
int BulkItem::indexInRange(int k) const
{
    const BulkRange* row = rowOf(k);
    return row == nullptr ? k : k - row->base;
}

// For a library letter, k = 2 becomes console number 1. Numbers from 256 up pass through
// unchanged.
int BulkItem::consoleNumber(int k) const
{
    return k < Bulk::kCurrentNumber && isLibraryLetter(letter) ? k - 1 : k;
}

int BulkItem::numberFromConsole(int number) const
{
    return Sysex::bulkNumberFromConsole(letter, number);
}

// The offset applies only below 256. Channel Library (offset 1): k = 3 gives record 2. Plug-in
// card data (offset -4): k = 0 gives record 4. numberOfRecordId reverses both.
int BulkItem::recordId(int k) const
{
    return k < Bulk::kCurrentNumber ? k - numberOffset : k;
}

int BulkItem::numberOfRecordId(int id) const
{
    return id < Bulk::kCurrentNumber ? id + numberOffset : id;
}

// shrink_to_fit gives back the memory of a large finished dump; a reassemblyNumber of -1 marks
// that no dump is being collected.
void BulkItem::resetReassembly()
{
    reassembly.clear();
    reassembly.shrink_to_fit();
    blockCount = 0;
    reassemblyNumber = -1;
    reassemblyLastBlock = 0;
}

// fileOrder and transferOrder both come from the one order column. Accessors stay empty until
// makeBulkAccessors runs. The map iterates by letter, not by order.
BulkItems makeBulkItems()
{
    BulkItems items;
    for (const BulkTypeRow& row : kBulkTypes) {
        BulkItem item;
        item.memoryIndex = row.memoryIndex;
        item.libraryCode = row.libraryCode;
        item.typeCode = row.typeCode;
        item.fileOrder = row.order;
        item.transferOrder = row.order;
        item.numberOffset = row.numberOffset;
        item.ranges = row.ranges;
        item.name = row.name;
        item.letter = row.letter;
        item.answerTimeout = row.answerTimeout;
        item.family = row.family;
        items.emplace(row.letter, std::move(item));
    }
    return items;
}

// ---- Messages --------------------------------------------------------------------------------------

namespace Bulk {

// The buffer must hold kRequestLength bytes. The console number is split into two 7-bit bytes: 300
// becomes 2 and 44. Bits above 14 are lost.
int buildRequest(uint8_t* buffer, int device, int letter, int consoleNumber, const char* identifier)
{
    buffer[0] = Sysex::kStart;
    buffer[1] = Sysex::kManufacturer;
    buffer[2] = Sysex::statusByte(Sysex::kClassBulkRequest, device);
    buffer[3] = Sysex::kBulkModelGroup;
    putIdentifier(buffer + 4, identifier);
    buffer[12] = uint8_t(letter & 0x7F);
    buffer[13] = uint8_t((consoleNumber >> 7) & 0x7F);
    buffer[14] = uint8_t(consoleNumber & 0x7F);
    buffer[15] = Sysex::kEnd;
    return kRequestLength;
}

// The byte count takes two 7-bit bytes. 'a' and 'N' carry the block index and the last block index
// as 14-bit pairs, and 'N' adds four zero bytes up to its 25-byte header. Other letters carry one
// 7-bit byte each, the last block index first.
int buildDumpHeader(uint8_t* buffer, int device, int letter, int consoleNumber, int blockIndex, int lastBlockIndex,
                    int byteCount, const char* identifier)
{
    buffer[0] = Sysex::kStart;
    buffer[1] = Sysex::kManufacturer;
    buffer[2] = Sysex::statusByte(Sysex::kClassBulkDump, device);
    buffer[3] = Sysex::kBulkModelGroup;
    buffer[4] = uint8_t((byteCount >> 7) & 0x7F);
    buffer[5] = uint8_t(byteCount & 0x7F);
    putIdentifier(buffer + 6, identifier);
    buffer[14] = uint8_t(letter & 0x7F);
    buffer[15] = uint8_t((consoleNumber >> 7) & 0x7F);
    buffer[16] = uint8_t(consoleNumber & 0x7F);
    if (letter == 'a' || letter == 'N') {
        buffer[17] = uint8_t((blockIndex >> 7) & 0x7F);
        buffer[18] = uint8_t(blockIndex & 0x7F);
        buffer[19] = uint8_t((lastBlockIndex >> 7) & 0x7F);
        buffer[20] = uint8_t(lastBlockIndex & 0x7F);
        if (letter == 'N') {
            std::fill(buffer + 21, buffer + 25, uint8_t(0));
        }
    } else {
        buffer[17] = uint8_t(lastBlockIndex & 0x7F);
        buffer[18] = uint8_t(blockIndex & 0x7F);
    }
    return dumpHeaderLength(letter);
}

// Example: 7000 bytes give 3 blocks, and block 2 starts at 6144 and holds 856 bytes. A blockIndex
// past the end clamps the start to data.size() and yields an empty block.
std::vector<uint8_t> dumpMessage(int device, int letter, int consoleNumber, std::span<const uint8_t> data,
                                 int blockIndex, const char* identifier)
{
    const int blocks = blockCount(int(data.size()));
    const size_t from = std::min(data.size(), size_t(blockIndex) * kMaxBlock);
    const std::span<const uint8_t> block = data.subspan(from, std::min(data.size() - from, size_t(kMaxBlock)));
    const int header = dumpHeaderLength(letter);
    // The size covers the header, the packed block, the checksum byte and the end byte.
    std::vector<uint8_t> message(size_t(header) + Sysex::packed7BitLength(block.size()) + 2);
    buildDumpHeader(message.data(), device, letter, consoleNumber, blockIndex, blocks - 1, 0, identifier);
    const size_t encoded = Sysex::pack7BitData(block, std::span<uint8_t>(message).subspan(size_t(header)));
    // The byte count runs from kBulkBodyOffset to the end of the packed data. It is known only
    // after packing, so the header is written again with it before the checksum is taken over
    // those same bytes.
    const int count = int(encoded) + header - int(Sysex::kBulkBodyOffset);
    buildDumpHeader(message.data(), device, letter, consoleNumber, blockIndex, blocks - 1, count, identifier);
    message[size_t(header) + encoded] =
        Sysex::checksum(std::span<const uint8_t>(message).subspan(Sysex::kBulkBodyOffset, size_t(count)));
    message[size_t(header) + encoded + 1] = Sysex::kEnd;
    return message;
}

bool readRequest(std::span<const uint8_t> message, int device, int& letter, int& consoleNumber)
{
    // Only the standard identifier is accepted, so a request built with a custom identifier is
    // rejected.
    if (message.size() != size_t(kRequestLength) || !Sysex::isWellFormed(message)
        || message[1] != Sysex::kManufacturer || message[2] != Sysex::statusByte(Sysex::kClassBulkRequest, device)
        || message[3] != Sysex::kBulkModelGroup
        || std::memcmp(message.data() + 4, Sysex::kBulkIdentifier, Sysex::kBulkIdentifierLength) != 0) {
        return false;
    }
    letter = message[12];
    consoleNumber = Sysex::read14(message[13], message[14]);
    return true;
}

} // namespace Bulk
